/*
 * Opens and closes the settings pane by resizing the main window, keeps the window title to what
 * fits, and reports use of the pane to analytics. ShowHideSettings is the entry for both
 * directions and hands over to openPane or closePane, which share settingsShown, speedRateChanged
 * and the width remembered in the toolbar facet. The panel handlers, wired up by
 * connectSettingsWindowControls, all pass through panelChanged to LogSettingsTabChanged. The steps
 * pause and run pending events between size changes, so their order matters, and other handlers
 * can run in the middle of them.
 */
#include "mainwindow/SettingsWindowFacet.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "checking/SpellingListsFacet.h"
#include "checking/frmSpellingReport.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/MyNSColorPanelMBS.h"
#include "formatting/FormattingFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "prediction/PredictionTrainingFacet.h"
#include "prediction/WordInputFacet.h"
#include "prediction/frmEditPredictionDictionary.h"
#include "reading/PronunciationFacet.h"
#include "reading/ToolbarFacet.h"

#include <array>
#include <cmath>

namespace {

// The pauses of the opening and the title: the window system settles meanwhile.
constexpr std::int64_t settlePauseMs = 100;

QString yesNo(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The pane's least width while it is open, as the interface language gives it.
std::int64_t settingsWidth()
{
    // Text that is not a whole number converts to 0, and openPane then leaves the window's width
    // alone.
    return App::widthSettings().trimmed().toLongLong();
}

}  // namespace

// The handlers capture this, so the facet must stay alive and in place for as long as the controls
// can call them.
void SettingsWindowFacet::connectSettingsWindowControls()
{
    links.windowControls.btnClose.Pressed = [this] {
        btnClose_Pressed();
    };
    links.windowControls.tpSettings.PanelChanged = [this] {
        tpSettings_PanelChanged();
    };
    links.speechControls.tpSpeech.PanelChanged = [this] {
        tpSpeech_PanelChanged();
    };
    links.checkControls.tpCheck.PanelChanged = [this] {
        tpCheck_PanelChanged();
    };
    links.predictControls.tpPredict.PanelChanged = [this] {
        tpPredict_PanelChanged();
    };
}

// ---- Opening and closing ----

void SettingsWindowFacet::ShowHideSettings(bool show)
{
    // Both openPane and closePane call doEvents, which can deliver a press of the close button
    // half-way through; the flag makes such a nested request return at once.
    if (doingSettings || App::shared().isQuitting)
        return;
    // Cleared on every way out, a failure included: a pane that stayed "in progress" could
    // never be opened or closed again in this run.
    doingSettings = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done { doingSettings };
    fw::guard("frmMain.ShowHideSettings", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ShowHideSettings: ") + yesNo(show)
            + QStringLiteral(" bounds.height = ") + QString::number(links.window.Bounds().Height)
            + QStringLiteral(" height = ") + QString::number(links.window.Height()));
        if (show)
            openPane();
        else
            closePane();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ShowHideSettings: bounds.height = ")
            + QString::number(links.window.Bounds().Height) + QStringLiteral(" height = ")
            + QString::number(links.window.Height()));
    });
}

// Widens the window if needed, then sets the height, then lays out the controls, since the layout
// depends on the final width. The SettingsOpened event goes out before the height test, so it is
// sent even when the pane turns out to be open already.
void SettingsWindowFacet::openPane()
{
    frmMain &w = self();
    fw::Dictionary parameters;
    parameters.setValue(
        QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SettingsOpened"),
        QStringLiteral("Settings"), QStringLiteral("NA"), parameters);
    // Cleared on each opening, so that closePane reports only a speed changed during this one.
    speedRateChanged = false;
    // Cut to a whole number in the same way as HeightSet does it, so that a height set there
    // compares equal here.
    const auto openHeight = static_cast<std::int64_t>(maxSettingsHeight);
    if (links.window.Height() == openHeight) {
        settingsShown = true;
        return;
    }
    // For example, with a least width of 700 and a window 600 wide, oldWidth becomes 600, the
    // window goes to 700, and closePane brings it back to 600. The old width must be read before
    // WidthSet overwrites it. The title is chosen again because more of it may fit now.
    const std::int64_t least = settingsWidth();
    if (links.window.Width() < least) {
        links.toolbar.oldWidth = WidthGet(facets::window(w));
        WidthSet(facets::window(w), double(least));
        links.toolbar.settingsHaveChangedWidth = true;
        SetWindowTitle();
    }
    HeightSet(facets::window(w), maxSettingsHeight);
    fw::sleepMs(settlePauseMs);
    ResizeSettings();
    fw::doEvents();
    fw::sleepMs(settlePauseMs);
    // Set last, so handlers that run inside doEvents above still see the pane as not open.
    settingsShown = true;
}

// A window already 0 high only gets its flag put right; its width, title and helper windows are
// left as they are. Otherwise the size goes back first, then the title is fitted to the restored
// width.
void SettingsWindowFacet::closePane()
{
    frmMain &w = self();
    if (links.window.Height() == 0) {
        settingsShown = false;
        return;
    }
    HeightSet(facets::window(w), 0);
    if (links.toolbar.settingsHaveChangedWidth) {
        WidthSet(facets::window(w), double(links.toolbar.oldWidth));
        // The width is given back once; a later closing leaves a width the user chose alone.
        links.toolbar.settingsHaveChangedWidth = false;
    }
    SetWindowTitle();
    // While the program is still loading, the helper windows, the pronunciation check and the
    // speed report are all skipped.
    if (!links.launch.loading) {
        // The colour panel may not exist, so the pointer is tested before its visibility.
        if (links.formatting.cPanel && links.formatting.cPanel->Visible())
            links.formatting.cPanel->Close();
        if (links.spellingLists.frmSpellingReportOpen)
            frmSpellingReport::CloseReport();
        if (links.wordInput.frmEditPredictionDictionaryOpen)
            frmEditPredictionDictionary::CloseEditor();
        // Lets events raised by closing those windows run before the pronunciation tables are
        // checked.
        fw::doEvents();
        links.pronunciation.ValidateTables();
        // However often the slider moved, one event is sent, with the value it has at closing.
        if (speedRateChanged) {
            fw::Dictionary parameters;
            parameters.setValue(QStringLiteral("speed"), links.speechControls.sldSpeed.Value());
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SpeechSpeedSet"),
                QStringLiteral("Feature"), QStringLiteral("Speech"), parameters);
            speedRateChanged = false;
        }
    }
    settingsShown = false;
}

// Training is cancelled first and in any case, even when ShowHideSettings then ignores the request
// because another opening or closing is running.
void SettingsWindowFacet::btnClose_Pressed()
{
    fw::guard("frmMain.btnClose.Pressed", [&] {
        links.predictionTraining.CancelTraining();
        ShowHideSettings(false);
    });
}

// ---- Window sizes ----

std::int64_t SettingsWindowFacet::HeightGet(const fw::DesktopWindow &window)
{
    std::int64_t h = 0;
    fw::guard("frmMain.HeightGet", [&] {
        h = window.Height();
    });
    return h;
}

// Fractions are cut off, so 440.9 sets 440. Zero is accepted, as closePane needs it; a negative
// value or NaN fails the test and changes nothing.
void SettingsWindowFacet::HeightSet(fw::DesktopWindow &window, double value)
{
    fw::guard("frmMain.HeightSet", [&] {
        if (value >= 0)
            window.setHeight(static_cast<std::int64_t>(std::trunc(value)));
    });
}

std::int64_t SettingsWindowFacet::WidthGet(const fw::DesktopWindow &window)
{
    std::int64_t wd = 0;
    fw::guard("frmMain.WidthGet", [&] {
        wd = window.Width();
    });
    return wd;
}

// Follows the same rule as HeightSet: 700.9 sets 700, and a negative value or NaN is ignored.
void SettingsWindowFacet::WidthSet(fw::DesktopWindow &window, double value)
{
    fw::guard("frmMain.WidthSet", [&] {
        if (value >= 0)
            window.setWidth(static_cast<std::int64_t>(std::trunc(value)));
    });
}

// Takes at least 200 ms because of its two pauses, and runs pending events, so it does not belong
// in code that is called often.
void SettingsWindowFacet::SetWindowTitle()
{
    fw::guard("frmMain.SetWindowTitle", [&] {
        // A title fits when the window is at least 83 wider than the title's truncated text width:
        // a text 200.7 wide needs a window of 283. The window's width is read afresh at each test.
        const auto fits = [&](const QString &title) {
            return links.window.Width()
                >= static_cast<std::int64_t>(std::trunc(GlobalMod::GetStringWidth(title))) + 83;
        };
        // The pause comes before the measuring because openPane and closePane have just changed
        // the width.
        fw::sleepMs(settlePauseMs);
        const QString full = GlobalMod::state().appWindowTitle;
        const QString brief = GlobalMod::shownTitle();
        if (fits(full)) {
            links.window.setTitle(full);
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SetWindowTitle APPTITLE: ") + full);
        } else if (fits(brief)) {
            links.window.setTitle(brief);
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SetWindowTitle APPTITLE: ") + brief);
        } else {
            // Neither title fits, so the old one is cleared instead of being left in place.
            links.window.setTitle(QString());
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SetWindowTitle NOTHING"));
        }
        fw::doEvents();
        fw::sleepMs(settlePauseMs);
    });
}

// ---- List headings ----

void SettingsWindowFacet::LoadTableHeadings()
{
    fw::guard("frmMain.LoadTableHeadings", [&] {
        // Without a colour panel the lists still get their headings.
        if (links.formatting.cPanel)
            links.formatting.cPanel->setTitle(App::strColour());
        else
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.LoadTableHeadings: no colour panel to give a title"));
        // The tab character separates the columns within one heading text, so the order of the
        // parts is the order of the columns.
        const QChar tab = QLatin1Char('\t');
        links.speechControls.lstPronounce.setHeaderAt(fw::DesktopListBox::AllColumns,
            App::strOldPronunciation() + tab + App::strNewPronunciation());
        // The flags get their final values in LoadSettingsTabs and are all true before it, so that
        // must have run first. Under SE, once the Check panel is gone, both lists are skipped. The
        // first homophone column has a blank heading.
        if (links.settingsTabs.tabCheckShowing && links.settingsTabs.tabCheckHomophonesShowing)
            links.checkControls.lstHomophones.setHeaderAt(fw::DesktopListBox::AllColumns,
                QStringLiteral(" ") + tab + App::strHomophone() + tab + App::strAlternatives() + tab
                    + App::strDescription());
        if (links.settingsTabs.tabCheckShowing && links.settingsTabs.tabCheckSpellingsShowing)
            links.checkControls.lstSpellings.setHeaderAt(fw::DesktopListBox::AllColumns,
                App::strMisspeltWord() + tab + App::strCorrection());
    });
}

// ---- Panel changes ----

void SettingsWindowFacet::panelChanged(
    const char *tag, fw::DesktopTabPanel &panel, bool refreshCheck)
{
    // The tag only labels the debug line. The Check lists are refreshed before the report, and
    // only for tpSettings and tpCheck, whose handlers pass true.
    GlobalMod::DebugPrint(
        QString::fromLatin1(tag) + QLatin1Char(' ') + QString::number(panel.SelectedPanelIndex()));
    if (refreshCheck)
        links.spellingLists.RefreshCheckTab();
    LogSettingsTabChanged(panel.CaptionAt(panel.SelectedPanelIndex()));
}

void SettingsWindowFacet::tpSettings_PanelChanged()
{
    fw::guard("frmMain.tpSettings.PanelChanged", [&] {
        panelChanged("frmMain.tpSettings.PanelChanged", links.windowControls.tpSettings, true);
    });
}

void SettingsWindowFacet::tpSpeech_PanelChanged()
{
    fw::guard("frmMain.tpSpeech.PanelChanged", [&] {
        panelChanged("frmMain.tpSpeech.PanelChanged", links.speechControls.tpSpeech, false);
    });
}

void SettingsWindowFacet::tpCheck_PanelChanged()
{
    fw::guard("frmMain.tpCheck.PanelChanged", [&] {
        panelChanged("frmMain.tpCheck.PanelChanged", links.checkControls.tpCheck, true);
    });
}

void SettingsWindowFacet::tpPredict_PanelChanged()
{
    fw::guard("frmMain.tpPredict.PanelChanged", [&] {
        panelChanged("frmMain.tpPredict.PanelChanged", links.predictControls.tpPredict, false);
    });
}

void SettingsWindowFacet::LogSettingsTabChanged(const QString &caption)
{
    fw::guard("frmMain.LogSettingsTabChanged", [&] {
        // Panel changes made while the program starts are not reported.
        if (links.launch.loading)
            return;
        // Every panel's caption text, in the order in which a caption is matched: the first
        // text equal to the caption in the interface language gives the English title.
        using Text = QString (*)(const QString &);
        // The size must match the number of entries: with fewer functions than 19, the rest would
        // be null pointers and the loop would call them. When two texts are equal in the interface
        // language, the earlier entry wins, so the order affects what is reported.
        static const std::array<Text, 19> titles = { &App::strSpeech, &App::strVoice,
            &App::strPronounce, &App::strHighlight, &App::strView, &App::strCheckSettings,
            &NeridaMod::strNRProfile, &App::strHomophones, &NeridaMod::strNRUserWords,
            &NeridaMod::strNRSpellingReplacement, &App::strSpelling, &NeridaMod::strNRDialect,
            &NeridaMod::strNRDictionaries, &App::strPredict, &App::strWriting, &App::strGeneral,
            &App::strWindow, &App::strTraining, &App::strScan };
        // A caption that matches no entry is reported unchanged, in the interface language.
        QString english = caption;
        for (Text text : titles) {
            if (text(QString()) == caption) {
                english = text(QStringLiteral("en-GB"));
                break;
            }
        }
        GlobalMod::DebugPrint(QStringLiteral("tabTitle = ") + caption
            + QStringLiteral(" englishTabTitle = ") + english);
        fw::Dictionary parameters;
        parameters.setValue(QStringLiteral("settings_tab_selection"), english);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SettingsTabSelected"),
            QStringLiteral("Settings"), QStringLiteral("NA"), parameters);
    });
}
