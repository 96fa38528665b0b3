// The settings pane: the panels and menu items each edition keeps, opening and closing (the
// window's size, the usage events, calls that arrive meanwhile), the reports of panel
// changes and the lists' headings.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/mainwindow/LayoutFixture.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "core/MyNSColorPanelMBS.h"
#include "formatting/FormattingFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "reading/ToolbarFacet.h"
#include "reading/VoiceSelectionFacet.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using layouttest::text;

// Starts the application in one edition after another, drives its main window through the facets,
// and checks the controls, window sizes, menu items and usage events that result. SetUp diverts
// posted usage events into a vector, so a test can count them instead of sending them. A test
// calls startEdition before it touches main(), since the window belongs to the application made
// there. Tests of opening then bring the window to a known closed state with closedWindow, call
// ShowHideSettings and read back the size, the flags and the events. The tests of panels set the
// showing flags first and then call LoadSettingsTabs, which turns them into panels and menu items.
class SettingsPaneTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
        // Every reachability question gets the same answer, whatever host is asked about, so no
        // result depends on the network of the machine running the tests.
        macos::setReachabilityResponder([](const QString &) {
            return std::optional<std::uint32_t>(2);
        });
    }

    // Starts the edition with usage reporting allowed.
    void startEdition(LectavoType edition, const QString &language = QStringLiteral("en-GB"))
    {
        start(edition, language);
        GlobalMod::state().canUseGA = true;
        // The pane's own widths: the start-up and the toolbar's timed rebuild would fit the
        // window to the toolbar's buttons.
        facets::launch(main()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::windowControls(main()).tmrLoadToolbar.setRunMode(fw::Timer::RunModes::Off);
        // The store the toolbar's list reads its order from.
        macos::NSUserDefaultsMBS::resetAll();
        // The file has to go before the store is fetched below. An order saved by an earlier case
        // would otherwise be what the toolbar's list reads.
        QFile::remove(fw::SpecialFolder::Preferences().NativePath()
            + QStringLiteral("/com.vantrasoftware.Lectavo.plist"));
        macos::NSUserDefaultsMBS::setStandardIdentifier(
            QStringLiteral("com.vantrasoftware.Lectavo"));
        facets::settingsLoading(main()).userPrefs
            = macos::NSUserDefaultsMBS::standardUserDefaults();
    }

    // The pane closed, as the start-up leaves it, in a window of that width.
    void closedWindow(std::int64_t width)
    {
        frmMain &w = main();
        // Height 0 is what stands for a closed pane throughout these tests. The fields are set
        // directly, not through ShowHideSettings, so that preparing a test posts no event of its
        // own.
        facets::window(w).setWidth(width);
        facets::window(w).setHeight(0);
        facets::settingsWindow(w).settingsShown = false;
    }

    // The pointers lead into the events vector and hold only until the next event is recorded,
    // because push_back may move the elements. Read the result before doing anything that can post
    // again, and call this anew afterwards.
    std::vector<const GoogleAnalyticsMod::UsageEvent *> eventsNamed(const char *name) const
    {
        std::vector<const GoogleAnalyticsMod::UsageEvent *> found;
        for (const auto &e : events) {
            if (e.name == QLatin1String(name))
                found.push_back(&e);
        }
        return found;
    }

    // Captions come in panel order, so comparing the joined list checks the order of the panels as
    // well as which ones are left.
    static QStringList captions(const fw::DesktopTabPanel &panel)
    {
        QStringList list;
        for (int i = 0; i < panel.PanelCount(); ++i)
            list << panel.CaptionAt(i);
        return list;
    }

    // Oldest first, and not emptied within a test. Counts therefore add up over several openings:
    // an expected size of 1 after the third closing means the later ones added nothing.
    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

// ---- Panels and menu items by edition ----

struct EditionCase
{
    LectavoType edition;
    bool scan;  // toolScanShowing as the start-up leaves it
    QStringList tabs;
    // Captions of the pages left inside the Check panel. An empty list also stands for an edition
    // without that panel, and the expected Check flags are derived from it.
    QStringList checkPages;
    // Zero means the Predict panel itself is gone, which is how the expected tabPredictShowing is
    // worked out.
    int predictPages;
    // Zero-based place of Check among the panels left, or -1 when the edition has no such panel.
    std::int64_t checkIndex;
    // Only the items named in this list or the next are checked; an item in neither list may be in
    // either state.
    QStringList shownItems;
    QStringList hiddenItems;
};

// Runs LoadSettingsTabs once for each row of the table in a new application. With all six panels
// Check stands at 3. Leaving out Scan, which comes last, keeps it at 3, while Pomerel loses
// Highlight in front of it and so has Check at 2.
TEST_F(SettingsPaneTest, EachEditionKeepsItsPanelsPagesAndMenuItems)
{
    const QStringList all = { "Speech", "Highlight", "View", "Check", "Predict", "Scan" };
    const EditionCase cases[] = {
        { LectavoType::Main, true, all, { "Homophones", "Spelling" }, 3, 3,
            { "mnuFont", "mnuSpacing", "mnuHomophones", "mnuCheck", "mnuPredict", "mnuExtras",
                "mnuDictate", "mnuScan", "mnuScanFromPaper", "mnuPopupScanFromFile" },
            { "mnuDictionary" } },
        { LectavoType::Main, false, { "Speech", "Highlight", "View", "Check", "Predict" },
            { "Homophones", "Spelling" }, 3, 3, { "mnuPredict" }, { "mnuScan" } },
        { LectavoType::SE, true, { "Speech", "Highlight", "View", "Scan" }, {}, 0, -1,
            { "mnuDictate", "mnuScan" },
            { "mnuFont", "mnuSpacing", "mnuHomophones", "mnuCheck", "mnuDictionary", "mnuPredict",
                "mnuExtras", "mnuScanFromPaper", "mnuScanFromFile", "mnuPopupScanFromPaper",
                "mnuPopupScanFromFile" } },
        { LectavoType::Nerida, true, all, { "Homophones", "Spelling" }, 3, 3,
            { "mnuFont", "mnuPredict", "mnuExtras", "mnuDictate" },
            { "mnuDictionary", "mnuScanFromPaper", "mnuScanFromFile", "mnuPopupScanFromPaper",
                "mnuPopupScanFromFile" } },
        { LectavoType::Pomerel, true, { "Speech", "View", "Check", "Scan" },
            { "Homophones", "Spelling" }, 0, 2, { "mnuHomophones", "mnuCheck", "mnuScan" },
            { "mnuFont", "mnuSpacing", "mnuDictionary", "mnuPredict", "mnuExtras", "mnuDictate",
                "mnuPlay", "mnuStop", "mnuHover", "mnuSelect", "mnuReading" } },
        // The edition delivered: no scanning there.
        { LectavoType::Pomerel, false, { "Speech", "View", "Check" }, { "Homophones", "Spelling" },
            0, 2, { "mnuHomophones", "mnuCheck" },
            { "mnuScan", "mnuSaveAudio", "mnuPlay", "mnuReading" } },
    };
    for (const EditionCase &c : cases) {
        // The scan flag is part of the trace because the edition alone does not tell the rows
        // apart: Main and Pomerel each appear twice.
        SCOPED_TRACE(testing::Message() << "edition " << int(c.edition) << " scan " << c.scan);
        startEdition(c.edition);
        frmMain &w = main();
        // Both flags are overwritten before LoadSettingsTabs runs, since the panels are cut down
        // during that call and a later change would not be seen by it.
        facets::toolbarChoices(w).toolScanShowing = c.scan;
        facets::settingsTabs(w).tabScanShowing = c.scan;
        // Only the last row names mnuSaveAudio, and it expects the item hidden with this flag off.
        if (c.edition == LectavoType::Pomerel)
            facets::toolbarChoices(w).toolSaveAudioShowing = false;
        facets::settingsTabs(w).LoadSettingsTabs();

        EXPECT_EQ(
            text(captions(facets::windowControls(w).tpSettings).join(',')), text(c.tabs.join(',')));
        EXPECT_EQ(text(captions(facets::checkControls(w).tpCheck).join(',')),
            text(c.checkPages.join(',')));
        EXPECT_EQ(facets::predictControls(w).tpPredict.PanelCount(), c.predictPages);
        EXPECT_EQ(facets::settingsTabs(w).settingsTabCheckIndex, c.checkIndex);
        // With an index of -1 there is no caption to ask for. Otherwise the stored index and the
        // panel really found at that place must agree, since other code finds the Check panel by
        // this number.
        if (c.checkIndex >= 0) {
            EXPECT_EQ(
                text(facets::windowControls(w).tpSettings.CaptionAt(int(c.checkIndex))), "Check");
        }
        EXPECT_EQ(facets::settingsTabs(w).tabScanShowing, c.scan);
        EXPECT_EQ(facets::settingsTabs(w).tabPredictShowing, c.predictPages > 0);
        EXPECT_EQ(facets::settingsTabs(w).tabCheckShowing, !c.checkPages.isEmpty());
        EXPECT_EQ(facets::settingsTabs(w).tabHighlightShowing, c.tabs.contains("Highlight"));
        // Check begins with five pages and ends with Homophones and Spelling at most, so the flags
        // of these three pages must be off in every row, even where the panel itself stays.
        EXPECT_FALSE(facets::settingsTabs(w).tabCheckUserWordsShowing);
        EXPECT_FALSE(facets::settingsTabs(w).tabCheckDialectShowing);
        EXPECT_FALSE(facets::settingsTabs(w).tabCheckDictionariesShowing);
        EXPECT_EQ(facets::settingsTabs(w).tabCheckSpellingsShowing, !c.checkPages.isEmpty());
        for (const QString &item : c.shownItems)
            EXPECT_TRUE(app->menu().isVisible(item)) << text(item);
        for (const QString &item : c.hiddenItems)
            EXPECT_FALSE(app->menu().isVisible(item)) << text(item);
        // The partner's prediction options are gone in every edition.
        EXPECT_FALSE(facets::predictControls(w).chkGrammarCheck.Visible());
        EXPECT_FALSE(facets::predictControls(w).chkCorrectivePrediction.Visible());
        // Outside the main edition, and while the Scan panel shows, no scan result options.
        const bool resultOptions = c.edition == LectavoType::Main || !c.scan;
        // Worked through the table: SE with scanning expects the options hidden, while Pomerel
        // without scanning expects them still marked visible although its Scan panel has been
        // removed.
        EXPECT_EQ(facets::scanControls(w).chkViewResult.Visible(), resultOptions);
        EXPECT_EQ(facets::scanControls(w).optOpenScan(1).Visible(), resultOptions);
        // Only the Swedish-market edition drops the typing echo and mouse options.
        EXPECT_EQ(facets::speechControls(w).chkWords.Visible(), c.edition != LectavoType::Pomerel);
        EXPECT_EQ(
            facets::speechControls(w).chkHoverSafari.Visible(), c.edition != LectavoType::Pomerel);
        // The next row needs a new application and untouched globals. The reference w is dead from
        // here on, so nothing below may use it.
        app.reset();
        GlobalMod::resetState();
    }
}

// Both a full edition and one that already lacks Highlight are tried, to show that the two shifts
// add up.
TEST_F(SettingsPaneTest, AViewPanelLeftOutMovesTheCheckPanelsPlaceDownOneMore)
{
    for (LectavoType edition : { LectavoType::Main, LectavoType::Pomerel }) {
        SCOPED_TRACE(int(edition));
        startEdition(edition);
        frmMain &w = main();
        facets::toolbarChoices(w).toolScanShowing = false;
        facets::settingsTabs(w).tabViewShowing = false;
        facets::settingsTabs(w).LoadSettingsTabs();
        // Main is left with Speech, Highlight, Check, which puts Check at 2. Pomerel is left with
        // Speech, Check, which puts it at 1.
        const std::int64_t expected = edition == LectavoType::Main ? 2 : 1;
        EXPECT_EQ(facets::settingsTabs(w).settingsTabCheckIndex, expected);
        EXPECT_EQ(text(facets::windowControls(w).tpSettings.CaptionAt(int(expected))), "Check");
        EXPECT_FALSE(captions(facets::windowControls(w).tpSettings).contains("View"));
        app.reset();
        GlobalMod::resetState();
    }
}

// The steps that take panels out by position run only on a pane that still has all six. With one
// gone beforehand the positions would no longer fit, so the whole group is skipped: no panel goes,
// no flag changes and the typing options stay visible.
TEST_F(SettingsPaneTest, APaneWithoutItsSixPanelsLosesNoMorePanelsButStillItsPartnerPages)
{
    startEdition(LectavoType::Pomerel);
    frmMain &w = main();
    facets::toolbarChoices(w).toolScanShowing = false;
    // Position 5 is Scan, the last of the six, so the places of the other panels are as before.
    facets::windowControls(w).tpSettings.RemovePanelAt(5);
    facets::settingsTabs(w).LoadSettingsTabs();
    EXPECT_EQ(facets::windowControls(w).tpSettings.PanelCount(), 5);
    EXPECT_TRUE(facets::settingsTabs(w).tabHighlightShowing);
    EXPECT_TRUE(facets::settingsTabs(w).tabPredictShowing);
    // Highlight has stayed, so Check keeps its first place, 3, and not the 2 this edition normally
    // has.
    EXPECT_EQ(facets::settingsTabs(w).settingsTabCheckIndex, 3);
    EXPECT_TRUE(facets::speechControls(w).chkWords.Visible());
    EXPECT_EQ(facets::checkControls(w).tpCheck.PanelCount(),
        5);  // only the main edition's steps drop them regardless
    // The edition's menu table still applies.
    EXPECT_FALSE(app->menu().isVisible("mnuPredict"));
    EXPECT_TRUE(app->menu().isVisible("mnuCheck"));
}

// ---- Opening and closing ----

TEST_F(SettingsPaneTest, OpeningWidensANarrowWindowAndClosingGivesTheWidthBack)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    closedWindow(300);

    // 300 is narrower than the pane's 550, so the window grows to 550 and the earlier width is put
    // into oldWidth, from which the closing takes it back.
    facets::settingsWindow(w).ShowHideSettings(true);
    EXPECT_EQ(facets::window(w).Width(), 550);
    EXPECT_EQ(facets::window(w).Height(), 440);
    EXPECT_TRUE(facets::settingsWindow(w).settingsShown);
    EXPECT_EQ(facets::toolbar(w).oldWidth, 300);
    EXPECT_TRUE(facets::toolbar(w).settingsHaveChangedWidth);
    EXPECT_FALSE(facets::settingsWindow(w).doingSettings);
    // Laid out for the pane's width.
    EXPECT_EQ(facets::windowControls(w).btnClose.Left(), 423);
    EXPECT_EQ(facets::windowControls(w).btnClose.Top(), 410);
    ASSERT_EQ(eventsNamed("SettingsOpened").size(), 1u);

    facets::settingsWindow(w).ShowHideSettings(false);
    EXPECT_EQ(facets::window(w).Width(), 300);
    EXPECT_EQ(facets::window(w).Height(), 0);
    EXPECT_FALSE(facets::settingsWindow(w).settingsShown);
    EXPECT_FALSE(facets::settingsWindow(w).doingSettings);

    // A window at least as wide keeps its width, then and on closing.
    closedWindow(700);
    // 700 is already more than 550, so nothing is widened. The closing must then not bring back
    // the 300 remembered from the first round.
    facets::settingsWindow(w).ShowHideSettings(true);
    EXPECT_EQ(facets::window(w).Width(), 700);
    EXPECT_EQ(facets::windowControls(w).btnClose.Left(), 573);
    facets::settingsWindow(w).ShowHideSettings(false);
    EXPECT_EQ(facets::window(w).Width(), 700);
}

// Whether the pane counts as open is read from the window's height, not from settingsShown. The
// two halves each plant a value that a full opening or closing would replace, and check that it
// survives.
TEST_F(SettingsPaneTest, OpeningAnOpenPaneOnlyReportsAndClosingAClosedOneChangesNothing)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    facets::window(w).setWidth(600);
    facets::window(w).setHeight(440);
    // 1 is a marker. A new layout at width 600 would move the button to 473, so finding 1
    // afterwards proves that none took place.
    facets::windowControls(w).btnClose.setLeft(1);
    facets::settingsWindow(w).ShowHideSettings(true);
    EXPECT_TRUE(facets::settingsWindow(w).settingsShown);
    EXPECT_EQ(facets::windowControls(w).btnClose.Left(), 1);  // not laid out again
    EXPECT_EQ(eventsNamed("SettingsOpened").size(), 1u);

    closedWindow(600);
    // The flag says open while the height says closed. The request only corrects the flag; the
    // title set next would change if the full closing ran.
    facets::settingsWindow(w).settingsShown = true;
    facets::window(w).setTitle("kept");
    facets::settingsWindow(w).ShowHideSettings(false);
    EXPECT_FALSE(facets::settingsWindow(w).settingsShown);
    EXPECT_EQ(text(facets::window(w).Title()), "kept");
}

// A speed change made while the pane is open is remembered by the slider's handler and posted when
// the pane closes, with the value then set. Of the three changes here, 200 comes before the
// opening and 240 during a profile switch, so only 230 is ever posted.
TEST_F(SettingsPaneTest, OpeningReportsTheFrontApplicationAndAChangedSpeedIsReportedOnce)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    GlobalMod::state().currentApplicationNameNotOurselves = "TextEdit";
    closedWindow(550);
    facets::speechControls(w).sldSpeed.setValue(200);
    facets::voiceSelection(w).sldSpeed_ValueChanged();  // before the opening: not reported
    facets::settingsWindow(w).ShowHideSettings(true);
    const auto opened = eventsNamed("SettingsOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(text(opened[0]->category), "Settings");
    EXPECT_EQ(text(opened[0]->feature), "NA");
    EXPECT_EQ(text(opened[0]->parameters.Value("screen").toString()), "TextEdit");
    facets::speechControls(w).sldSpeed.setValue(230);
    facets::voiceSelection(w).sldSpeed_ValueChanged();
    facets::settingsWindow(w).ShowHideSettings(false);
    auto speed = eventsNamed("SpeechSpeedSet");
    ASSERT_EQ(speed.size(), 1u);
    EXPECT_EQ(text(speed[0]->category), "Feature");
    EXPECT_EQ(text(speed[0]->feature), "Speech");
    EXPECT_EQ(speed[0]->parameters.Value("speed").toInt(), 230);

    // The rate a profile switch brings is no change of the user's.
    facets::settingsWindow(w).ShowHideSettings(true);
    // The flag has to be up while the handler runs, because that is when a change is taken as the
    // user's or not. It is down again before the closing, so the closing itself takes its ordinary
    // path.
    facets::languages(w).switchingLanguageProfiles = true;
    facets::speechControls(w).sldSpeed.setValue(240);
    facets::voiceSelection(w).sldSpeed_ValueChanged();
    facets::languages(w).switchingLanguageProfiles = false;
    facets::settingsWindow(w).ShowHideSettings(false);
    EXPECT_EQ(eventsNamed("SpeechSpeedSet").size(), 1u);

    // A round without any change shows that the 230 was forgotten once posted; otherwise each
    // later closing would report it again.
    facets::settingsWindow(w).ShowHideSettings(true);
    facets::settingsWindow(w).ShowHideSettings(false);
    EXPECT_EQ(eventsNamed("SpeechSpeedSet").size(), 1u);
}

// The height goes to 0 even during loading, but the closing stops short of the steps after that:
// the colour panel stays open and the changed speed is not posted.
TEST_F(SettingsPaneTest, ClosingWhileSettingsLoadShrinksTheWindowButReportsAndClosesNothing)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    facets::formatting(w).cPanel = std::make_shared<MyNSColorPanelMBS>();
    closedWindow(550);
    facets::settingsWindow(w).ShowHideSettings(true);
    facets::formatting(w).cPanel->Show();
    facets::speechControls(w).sldSpeed.setValue(220);
    facets::voiceSelection(w).sldSpeed_ValueChanged();
    // Raised only after the slider's handler has run, so the change itself happens in ordinary
    // conditions and only the closing meets the loading state.
    facets::launch(w).loading = true;
    facets::settingsWindow(w).ShowHideSettings(false);
    EXPECT_EQ(facets::window(w).Height(), 0);
    EXPECT_TRUE(facets::formatting(w).cPanel->Visible());
    EXPECT_TRUE(eventsNamed("SpeechSpeedSet").empty());

    // The next closing with settings loaded closes the colour panel.
    facets::launch(w).loading = false;
    facets::settingsWindow(w).ShowHideSettings(true);
    facets::formatting(w).cPanel->Show();
    facets::settingsWindow(w).ShowHideSettings(false);
    EXPECT_FALSE(facets::formatting(w).cPanel->Visible());
}

// ShowHideSettings handles queued events halfway through, so a second request can arrive inside
// the first. doingSettings is up for that time and makes the inner call return at once; without it
// the closing would undo a half-finished opening.
TEST_F(SettingsPaneTest, ARequestArrivingDuringAnOpeningOrWhileQuittingIsIgnored)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    closedWindow(550);
    // Runs in the middle of the opening, when it lets queued events in.
    bool ran = false;
    // The queued call refers to locals of this test, so it must run before the test ends. Checking
    // ran afterwards confirms that, and also that the expectations inside were reached at all.
    fw::post([&] {
        ran = true;
        EXPECT_TRUE(facets::settingsWindow(w).doingSettings);
        facets::settingsWindow(w).ShowHideSettings(false);
    });
    facets::settingsWindow(w).ShowHideSettings(true);
    EXPECT_TRUE(ran);
    EXPECT_EQ(facets::window(w).Height(), 440);
    EXPECT_TRUE(facets::settingsWindow(w).settingsShown);
    EXPECT_FALSE(facets::settingsWindow(w).doingSettings);

    // While quitting, a request to close is dropped whole: the height stays 440.
    app->isQuitting = true;
    facets::settingsWindow(w).ShowHideSettings(false);
    EXPECT_EQ(facets::window(w).Height(), 440);
    app->isQuitting = false;
}

TEST_F(SettingsPaneTest, TheCloseButtonClosesThePane)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    closedWindow(400);
    facets::settingsWindow(w).ShowHideSettings(true);
    // The press goes through the button's own handler, so this covers the link from button to
    // ShowHideSettings, including the return from 550 to the earlier 400.
    facets::windowControls(w).btnClose.Press();
    EXPECT_EQ(facets::window(w).Height(), 0);
    EXPECT_EQ(facets::window(w).Width(), 400);
    EXPECT_FALSE(facets::settingsWindow(w).settingsShown);
}

// Tries the long title first, then the short one, and leaves the title empty when neither fits. A
// title fits when the window is at least as wide as its text plus 83: a text 120 wide needs 203,
// so it appears at 203 and not at 202.
TEST_F(SettingsPaneTest, TheTitleIsTheLongestThatFits)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    GlobalMod::state().appWindowTitle = "Lectavo for Schools";
    GlobalMod::state().appTitle = "Lectavo";
    const auto longNeeds
        = std::int64_t(GlobalMod::GetStringWidth(GlobalMod::state().appWindowTitle)) + 83;
    const auto shortNeeds
        = std::int64_t(GlobalMod::GetStringWidth(GlobalMod::state().appTitle)) + 83;
    // Keeps the four widths apart. If the two needs lay too close together, the second case could
    // not show the short title with room to spare.
    ASSERT_LT(shortNeeds, longNeeds - 1);
    struct Case
    {
        std::int64_t width;
        const char *title;
    };
    // Each limit is tried exactly and one below, which fixes the comparison as "at least" and not
    // "more than".
    for (const Case c :
        { Case { longNeeds, "Lectavo for Schools" }, Case { longNeeds - 1, "Lectavo" },
            Case { shortNeeds, "Lectavo" }, Case { shortNeeds - 1, "" } }) {
        facets::window(w).setWidth(c.width);
        facets::settingsWindow(w).SetWindowTitle();
        EXPECT_EQ(text(facets::window(w).Title()), c.title) << c.width;
    }
}

TEST_F(SettingsPaneTest, NegativeSizesLeaveTheWindowAsItIs)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    facets::window(w).setWidth(500);
    facets::window(w).setHeight(200);
    facets::settingsWindow(w).WidthSet(facets::window(w), -1);
    facets::settingsWindow(w).HeightSet(facets::window(w), -5);
    EXPECT_EQ(facets::settingsWindow(w).WidthGet(facets::window(w)), 500);
    EXPECT_EQ(facets::settingsWindow(w).HeightGet(facets::window(w)), 200);
    // Fractions are cut off, not rounded: 612.9 becomes 612, where rounding would give 613.
    facets::settingsWindow(w).WidthSet(facets::window(w), 612.9);
    EXPECT_EQ(facets::settingsWindow(w).WidthGet(facets::window(w)), 612);
}

// ---- Panel changes ----

TEST_F(SettingsPaneTest, APanelChangeIsReportedByItsEnglishTitle)
{
    // Swedish is chosen so that the captions on screen differ from the names reported; usage
    // figures would otherwise be split by language.
    startEdition(LectavoType::Main, QStringLiteral("sv"));
    frmMain &w = main();
    facets::settingsTabs(w).LoadSettingsTabs();
    // Guards the test itself: were the caption still English here, the expectations below would
    // pass without any translation back.
    ASSERT_NE(text(facets::windowControls(w).tpSettings.CaptionAt(3)), "Check");  // translated

    facets::windowControls(w).tpSettings.clickTab(
        int(facets::settingsTabs(w).settingsTabCheckIndex));
    // The third page inside the Predict panel. Inner panels post the same event and parameter as
    // the outer one, so only the title tells them apart.
    facets::predictControls(w).tpPredict.clickTab(2);
    facets::windowControls(w).tpSettings.clickTab(4);
    const auto selected = eventsNamed("SettingsTabSelected");
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(text(selected[0]->category), "Settings");
    EXPECT_EQ(text(selected[0]->feature), "NA");
    EXPECT_EQ(text(selected[0]->parameters.Value("settings_tab_selection").toString()), "Check");
    EXPECT_EQ(text(selected[1]->parameters.Value("settings_tab_selection").toString()), "Training");
    EXPECT_EQ(text(selected[2]->parameters.Value("settings_tab_selection").toString()), "Predict");
}

TEST_F(SettingsPaneTest, ACaptionOfNoPanelIsReportedAsItIsAndNothingIsReportedWhileLoading)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    // Called directly, since no panel carries such a caption. With no English title to be found
    // for it, the text goes out unchanged.
    facets::settingsWindow(w).LogSettingsTabChanged("Odd one");
    ASSERT_EQ(eventsNamed("SettingsTabSelected").size(), 1u);
    EXPECT_EQ(text(events.back().parameters.Value("settings_tab_selection").toString()), "Odd one");

    facets::launch(w).loading = true;
    facets::speechControls(w).tpSpeech.clickTab(1);
    EXPECT_EQ(eventsNamed("SettingsTabSelected").size(), 1u);
}

// ---- Headings ----

TEST_F(SettingsPaneTest, TheListsGetTheirHeadingsAndTheColourPanelItsTitle)
{
    // In Swedish, and compared with the application's own texts, so headings fixed in English
    // would fail.
    startEdition(LectavoType::Main, QStringLiteral("sv"));
    frmMain &w = main();
    facets::formatting(w).cPanel = std::make_shared<MyNSColorPanelMBS>();
    // Comes first because the headings of the Check lists depend on whether that panel is still
    // there.
    facets::settingsTabs(w).LoadSettingsTabs();
    facets::settingsWindow(w).LoadTableHeadings();
    EXPECT_EQ(facets::formatting(w).cPanel->Title(), App::strColour());
    EXPECT_EQ(facets::speechControls(w).lstPronounce.HeaderAt(0), App::strOldPronunciation());
    EXPECT_EQ(facets::speechControls(w).lstPronounce.HeaderAt(1), App::strNewPronunciation());
    // The first homophone column is headed by a single space, not by an empty text.
    EXPECT_EQ(facets::checkControls(w).lstHomophones.HeaderAt(0), " ");
    EXPECT_EQ(facets::checkControls(w).lstHomophones.HeaderAt(3), App::strDescription());
    EXPECT_EQ(facets::checkControls(w).lstSpellings.HeaderAt(0), App::strMisspeltWord());
    EXPECT_EQ(facets::checkControls(w).lstSpellings.HeaderAt(1), App::strCorrection());
}

TEST_F(SettingsPaneTest, WithoutAColourPanelOrACheckPanelTheOtherHeadingsStillCome)
{
    startEdition(LectavoType::SE);
    frmMain &w = main();
    facets::settingsTabs(w).LoadSettingsTabs();
    // Taken after the panels are cut down and before the headings are loaded, so any difference
    // can only come from LoadTableHeadings.
    const QString before = facets::checkControls(w).lstSpellings.HeaderAt(0);
    facets::settingsWindow(w).LoadTableHeadings();
    EXPECT_EQ(text(facets::speechControls(w).lstPronounce.HeaderAt(0)), "Word to Replace");
    EXPECT_EQ(facets::checkControls(w).lstSpellings.HeaderAt(0),
        before);  // no Check panel in this edition
    // A colour panel that does not exist has to be passed over quietly. An error caught and logged
    // on the way would show up here even if the headings came out right.
    EXPECT_TRUE(log().failures().isEmpty()) << text(log().failures().join('\n'));
}

}  // namespace
