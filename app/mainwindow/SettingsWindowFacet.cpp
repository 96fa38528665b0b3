#include "mainwindow/SettingsWindowFacet.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "checking/frmSpellingReport.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/MyNSColorPanelMBS.h"
#include "mainwindow/frmMain.h"
#include "partner/NeridaModTexts.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "prediction/frmEditPredictionDictionary.h"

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
    return App::widthSettings().trimmed().toLongLong();
}

}  // namespace

frmMain &SettingsWindowFacet::self()
{
    return static_cast<frmMain &>(*this);
}

void SettingsWindowFacet::connectSettingsWindowControls()
{
    frmMain &w = self();
    w.btnClose.Pressed = [this] {
        btnClose_Pressed();
    };
    w.tpSettings.PanelChanged = [this] {
        tpSettings_PanelChanged();
    };
    w.tpSpeech.PanelChanged = [this] {
        tpSpeech_PanelChanged();
    };
    w.tpCheck.PanelChanged = [this] {
        tpCheck_PanelChanged();
    };
    w.tpPredict.PanelChanged = [this] {
        tpPredict_PanelChanged();
    };
}

// ---- Opening and closing ----

void SettingsWindowFacet::ShowHideSettings(bool show)
{
    if (doingSettings || App::shared().isQuitting)
        return;
    frmMain &w = self();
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
            + QStringLiteral(" bounds.height = ") + QString::number(w.Bounds().Height)
            + QStringLiteral(" height = ") + QString::number(w.Height()));
        if (show)
            openPane();
        else
            closePane();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ShowHideSettings: bounds.height = ")
            + QString::number(w.Bounds().Height) + QStringLiteral(" height = ")
            + QString::number(w.Height()));
    });
}

void SettingsWindowFacet::openPane()
{
    frmMain &w = self();
    fw::Dictionary parameters;
    parameters.setValue(
        QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
    GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SettingsOpened"),
        QStringLiteral("Settings"), QStringLiteral("NA"), parameters);
    speedRateChanged = false;
    const auto openHeight = static_cast<std::int64_t>(maxSettingsHeight);
    if (w.Height() == openHeight) {
        settingsShown = true;
        return;
    }
    const std::int64_t least = settingsWidth();
    if (w.Width() < least) {
        w.oldWidth = WidthGet(w);
        WidthSet(w, double(least));
        w.settingsHaveChangedWidth = true;
        SetWindowTitle();
    }
    HeightSet(w, maxSettingsHeight);
    fw::sleepMs(settlePauseMs);
    ResizeSettings();
    fw::doEvents();
    fw::sleepMs(settlePauseMs);
    settingsShown = true;
}

void SettingsWindowFacet::closePane()
{
    frmMain &w = self();
    if (w.Height() == 0) {
        settingsShown = false;
        return;
    }
    HeightSet(w, 0);
    if (w.settingsHaveChangedWidth) {
        WidthSet(w, double(w.oldWidth));
        // The width is given back once; a later closing leaves a width the user chose alone.
        w.settingsHaveChangedWidth = false;
    }
    SetWindowTitle();
    if (!w.loading) {
        if (w.cPanel && w.cPanel->Visible())
            w.cPanel->Close();
        if (w.frmSpellingReportOpen)
            frmSpellingReport::CloseReport();
        if (w.frmEditPredictionDictionaryOpen)
            frmEditPredictionDictionary::CloseEditor();
        fw::doEvents();
        w.ValidateTables();
        if (speedRateChanged) {
            fw::Dictionary parameters;
            parameters.setValue(QStringLiteral("speed"), w.sldSpeed.Value());
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("SpeechSpeedSet"),
                QStringLiteral("Feature"), QStringLiteral("Speech"), parameters);
            speedRateChanged = false;
        }
    }
    settingsShown = false;
}

void SettingsWindowFacet::btnClose_Pressed()
{
    fw::guard("frmMain.btnClose.Pressed", [&] {
        self().CancelTraining();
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

void SettingsWindowFacet::WidthSet(fw::DesktopWindow &window, double value)
{
    fw::guard("frmMain.WidthSet", [&] {
        if (value >= 0)
            window.setWidth(static_cast<std::int64_t>(std::trunc(value)));
    });
}

void SettingsWindowFacet::SetWindowTitle()
{
    fw::guard("frmMain.SetWindowTitle", [&] {
        frmMain &w = self();
        const auto fits = [&](const QString &title) {
            return w.Width()
                >= static_cast<std::int64_t>(std::trunc(GlobalMod::GetStringWidth(title))) + 83;
        };
        fw::sleepMs(settlePauseMs);
        const QString full = GlobalMod::state().appWindowTitle;
        const QString brief = GlobalMod::state().appTitle;
        if (fits(full)) {
            w.setTitle(full);
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SetWindowTitle APPTITLE: ") + full);
        } else if (fits(brief)) {
            w.setTitle(brief);
            GlobalMod::DebugPrint(QStringLiteral("frmMain.SetWindowTitle APPTITLE: ") + brief);
        } else {
            w.setTitle(QString());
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
        frmMain &w = self();
        // Without a colour panel the lists still get their headings.
        if (w.cPanel)
            w.cPanel->setTitle(App::strColour());
        else
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.LoadTableHeadings: no colour panel to give a title"));
        const QChar tab = QLatin1Char('\t');
        w.lstPronounce.setHeaderAt(fw::DesktopListBox::AllColumns,
            App::strOldPronunciation() + tab + App::strNewPronunciation());
        if (tabCheckShowing && tabCheckHomophonesShowing)
            w.lstHomophones.setHeaderAt(fw::DesktopListBox::AllColumns,
                QStringLiteral(" ") + tab + App::strHomophone() + tab + App::strAlternatives() + tab
                    + App::strDescription());
        if (tabCheckShowing && tabCheckSpellingsShowing)
            w.lstSpellings.setHeaderAt(fw::DesktopListBox::AllColumns,
                App::strMisspeltWord() + tab + App::strCorrection());
    });
}

// ---- Panel changes ----

void SettingsWindowFacet::panelChanged(
    const char *tag, fw::DesktopTabPanel &panel, bool refreshCheck)
{
    GlobalMod::DebugPrint(
        QString::fromLatin1(tag) + QLatin1Char(' ') + QString::number(panel.SelectedPanelIndex()));
    if (refreshCheck)
        self().RefreshCheckTab();
    LogSettingsTabChanged(panel.CaptionAt(panel.SelectedPanelIndex()));
}

void SettingsWindowFacet::tpSettings_PanelChanged()
{
    fw::guard("frmMain.tpSettings.PanelChanged", [&] {
        panelChanged("frmMain.tpSettings.PanelChanged", self().tpSettings, true);
    });
}

void SettingsWindowFacet::tpSpeech_PanelChanged()
{
    fw::guard("frmMain.tpSpeech.PanelChanged", [&] {
        panelChanged("frmMain.tpSpeech.PanelChanged", self().tpSpeech, false);
    });
}

void SettingsWindowFacet::tpCheck_PanelChanged()
{
    fw::guard("frmMain.tpCheck.PanelChanged", [&] {
        panelChanged("frmMain.tpCheck.PanelChanged", self().tpCheck, true);
    });
}

void SettingsWindowFacet::tpPredict_PanelChanged()
{
    fw::guard("frmMain.tpPredict.PanelChanged", [&] {
        panelChanged("frmMain.tpPredict.PanelChanged", self().tpPredict, false);
    });
}

void SettingsWindowFacet::LogSettingsTabChanged(const QString &caption)
{
    fw::guard("frmMain.LogSettingsTabChanged", [&] {
        if (self().loading)
            return;
        // Every panel's caption text, in the order in which a caption is matched: the first
        // text equal to the caption in the interface language gives the English title.
        using Text = QString (*)(const QString &);
        static const std::array<Text, 19> titles = { &App::strSpeech, &App::strVoice,
            &App::strPronounce, &App::strHighlight, &App::strView, &App::strCheckSettings,
            &NeridaMod::strNRProfile, &App::strHomophones, &NeridaMod::strNRUserWords,
            &NeridaMod::strNRSpellingReplacement, &App::strSpelling, &NeridaMod::strNRDialect,
            &NeridaMod::strNRDictionaries, &App::strPredict, &App::strWriting, &App::strGeneral,
            &App::strWindow, &App::strTraining, &App::strScan };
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
