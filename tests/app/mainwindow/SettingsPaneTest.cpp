// The settings pane: the panels and menu items each edition keeps, opening and closing (the
// window's size, the usage events, calls that arrive meanwhile), the reports of panel
// changes and the lists' headings.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/mainwindow/LayoutFixture.h"
#include "core/LectavoMenu.h"
#include "core/MyNSColorPanelMBS.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using layouttest::text;

class SettingsPaneTest : public layouttest::LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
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
        main().tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        main().tmrLoadToolbar.setRunMode(fw::Timer::RunModes::Off);
        // The store the toolbar's list reads its order from.
        macos::NSUserDefaultsMBS::resetAll();
        QFile::remove(fw::SpecialFolder::Preferences().NativePath()
            + QStringLiteral("/com.vantrasoftware.Lectavo.plist"));
        macos::NSUserDefaultsMBS::setStandardIdentifier(
            QStringLiteral("com.vantrasoftware.Lectavo"));
        main().userPrefs = macos::NSUserDefaultsMBS::standardUserDefaults();
    }

    // The pane closed, as the start-up leaves it, in a window of that width.
    void closedWindow(std::int64_t width)
    {
        frmMain &w = main();
        w.setWidth(width);
        w.setHeight(0);
        w.settingsShown = false;
    }

    std::vector<const GoogleAnalyticsMod::UsageEvent *> eventsNamed(const char *name) const
    {
        std::vector<const GoogleAnalyticsMod::UsageEvent *> found;
        for (const auto &e : events) {
            if (e.name == QLatin1String(name))
                found.push_back(&e);
        }
        return found;
    }

    static QStringList captions(const fw::DesktopTabPanel &panel)
    {
        QStringList list;
        for (int i = 0; i < panel.PanelCount(); ++i)
            list << panel.CaptionAt(i);
        return list;
    }

    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

// ---- Panels and menu items by edition ----

struct EditionCase
{
    LectavoType edition;
    bool scan;  // toolScanShowing as the start-up leaves it
    QStringList tabs;
    QStringList checkPages;
    int predictPages;
    std::int64_t checkIndex;
    QStringList shownItems;
    QStringList hiddenItems;
};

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
        SCOPED_TRACE(testing::Message() << "edition " << int(c.edition) << " scan " << c.scan);
        startEdition(c.edition);
        frmMain &w = main();
        w.toolScanShowing = c.scan;
        w.tabScanShowing = c.scan;
        if (c.edition == LectavoType::Pomerel)
            w.toolSaveAudioShowing = false;
        w.LoadSettingsTabs();

        EXPECT_EQ(text(captions(w.tpSettings).join(',')), text(c.tabs.join(',')));
        EXPECT_EQ(text(captions(w.tpCheck).join(',')), text(c.checkPages.join(',')));
        EXPECT_EQ(w.tpPredict.PanelCount(), c.predictPages);
        EXPECT_EQ(w.settingsTabCheckIndex, c.checkIndex);
        if (c.checkIndex >= 0) {
            EXPECT_EQ(text(w.tpSettings.CaptionAt(int(c.checkIndex))), "Check");
        }
        EXPECT_EQ(w.tabScanShowing, c.scan);
        EXPECT_EQ(w.tabPredictShowing, c.predictPages > 0);
        EXPECT_EQ(w.tabCheckShowing, !c.checkPages.isEmpty());
        EXPECT_EQ(w.tabHighlightShowing, c.tabs.contains("Highlight"));
        EXPECT_FALSE(w.tabCheckUserWordsShowing);
        EXPECT_FALSE(w.tabCheckDialectShowing);
        EXPECT_FALSE(w.tabCheckDictionariesShowing);
        EXPECT_EQ(w.tabCheckSpellingsShowing, !c.checkPages.isEmpty());
        for (const QString &item : c.shownItems)
            EXPECT_TRUE(app->menu().isVisible(item)) << text(item);
        for (const QString &item : c.hiddenItems)
            EXPECT_FALSE(app->menu().isVisible(item)) << text(item);
        // The partner's prediction options are gone in every edition.
        EXPECT_FALSE(w.chkGrammarCheck.Visible());
        EXPECT_FALSE(w.chkCorrectivePrediction.Visible());
        // Outside the main edition, and while the Scan panel shows, no scan result options.
        const bool resultOptions = c.edition == LectavoType::Main || !c.scan;
        EXPECT_EQ(w.chkViewResult.Visible(), resultOptions);
        EXPECT_EQ(w.optOpenScan(1).Visible(), resultOptions);
        // Only the Swedish-market edition drops the typing echo and mouse options.
        EXPECT_EQ(w.chkWords.Visible(), c.edition != LectavoType::Pomerel);
        EXPECT_EQ(w.chkHoverSafari.Visible(), c.edition != LectavoType::Pomerel);
        app.reset();
        GlobalMod::resetState();
    }
}

TEST_F(SettingsPaneTest, AViewPanelLeftOutMovesTheCheckPanelsPlaceDownOneMore)
{
    for (LectavoType edition : { LectavoType::Main, LectavoType::Pomerel }) {
        SCOPED_TRACE(int(edition));
        startEdition(edition);
        frmMain &w = main();
        w.toolScanShowing = false;
        w.tabViewShowing = false;
        w.LoadSettingsTabs();
        const std::int64_t expected = edition == LectavoType::Main ? 2 : 1;
        EXPECT_EQ(w.settingsTabCheckIndex, expected);
        EXPECT_EQ(text(w.tpSettings.CaptionAt(int(expected))), "Check");
        EXPECT_FALSE(captions(w.tpSettings).contains("View"));
        app.reset();
        GlobalMod::resetState();
    }
}

TEST_F(SettingsPaneTest, APaneWithoutItsSixPanelsLosesNoMorePanelsButStillItsPartnerPages)
{
    startEdition(LectavoType::Pomerel);
    frmMain &w = main();
    w.toolScanShowing = false;
    w.tpSettings.RemovePanelAt(5);
    w.LoadSettingsTabs();
    EXPECT_EQ(w.tpSettings.PanelCount(), 5);
    EXPECT_TRUE(w.tabHighlightShowing);
    EXPECT_TRUE(w.tabPredictShowing);
    EXPECT_EQ(w.settingsTabCheckIndex, 3);
    EXPECT_TRUE(w.chkWords.Visible());
    EXPECT_EQ(w.tpCheck.PanelCount(), 5);  // only the main edition's steps drop them regardless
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

    w.ShowHideSettings(true);
    EXPECT_EQ(w.Width(), 550);
    EXPECT_EQ(w.Height(), 440);
    EXPECT_TRUE(w.settingsShown);
    EXPECT_EQ(w.oldWidth, 300);
    EXPECT_TRUE(w.settingsHaveChangedWidth);
    EXPECT_FALSE(w.doingSettings);
    // Laid out for the pane's width.
    EXPECT_EQ(w.btnClose.Left(), 423);
    EXPECT_EQ(w.btnClose.Top(), 410);
    ASSERT_EQ(eventsNamed("SettingsOpened").size(), 1u);

    w.ShowHideSettings(false);
    EXPECT_EQ(w.Width(), 300);
    EXPECT_EQ(w.Height(), 0);
    EXPECT_FALSE(w.settingsShown);
    EXPECT_FALSE(w.doingSettings);

    // A window at least as wide keeps its width, then and on closing.
    closedWindow(700);
    w.ShowHideSettings(true);
    EXPECT_EQ(w.Width(), 700);
    EXPECT_EQ(w.btnClose.Left(), 573);
    w.ShowHideSettings(false);
    EXPECT_EQ(w.Width(), 700);
}

TEST_F(SettingsPaneTest, OpeningAnOpenPaneOnlyReportsAndClosingAClosedOneChangesNothing)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    w.setWidth(600);
    w.setHeight(440);
    w.btnClose.setLeft(1);
    w.ShowHideSettings(true);
    EXPECT_TRUE(w.settingsShown);
    EXPECT_EQ(w.btnClose.Left(), 1);  // not laid out again
    EXPECT_EQ(eventsNamed("SettingsOpened").size(), 1u);

    closedWindow(600);
    w.settingsShown = true;
    w.setTitle("kept");
    w.ShowHideSettings(false);
    EXPECT_FALSE(w.settingsShown);
    EXPECT_EQ(text(w.Title()), "kept");
}

TEST_F(SettingsPaneTest, OpeningReportsTheFrontApplicationAndAChangedSpeedIsReportedOnce)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    GlobalMod::state().currentApplicationNameNotOurselves = "TextEdit";
    closedWindow(550);
    w.sldSpeed.setValue(200);
    w.sldSpeed_ValueChanged();  // before the opening: not reported
    w.ShowHideSettings(true);
    const auto opened = eventsNamed("SettingsOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(text(opened[0]->category), "Settings");
    EXPECT_EQ(text(opened[0]->feature), "NA");
    EXPECT_EQ(text(opened[0]->parameters.Value("screen").toString()), "TextEdit");
    w.sldSpeed.setValue(230);
    w.sldSpeed_ValueChanged();
    w.ShowHideSettings(false);
    auto speed = eventsNamed("SpeechSpeedSet");
    ASSERT_EQ(speed.size(), 1u);
    EXPECT_EQ(text(speed[0]->category), "Feature");
    EXPECT_EQ(text(speed[0]->feature), "Speech");
    EXPECT_EQ(speed[0]->parameters.Value("speed").toInt(), 230);

    w.ShowHideSettings(true);
    w.ShowHideSettings(false);
    EXPECT_EQ(eventsNamed("SpeechSpeedSet").size(), 1u);
}

TEST_F(SettingsPaneTest, ClosingWhileSettingsLoadShrinksTheWindowButReportsAndClosesNothing)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    w.cPanel = std::make_shared<MyNSColorPanelMBS>();
    closedWindow(550);
    w.ShowHideSettings(true);
    w.cPanel->Show();
    w.sldSpeed.setValue(220);
    w.sldSpeed_ValueChanged();
    w.loading = true;
    w.ShowHideSettings(false);
    EXPECT_EQ(w.Height(), 0);
    EXPECT_TRUE(w.cPanel->Visible());
    EXPECT_TRUE(eventsNamed("SpeechSpeedSet").empty());

    // The next closing with settings loaded closes the colour panel.
    w.loading = false;
    w.ShowHideSettings(true);
    w.cPanel->Show();
    w.ShowHideSettings(false);
    EXPECT_FALSE(w.cPanel->Visible());
}

TEST_F(SettingsPaneTest, ARequestArrivingDuringAnOpeningOrWhileQuittingIsIgnored)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    closedWindow(550);
    // Runs in the middle of the opening, when it lets queued events in.
    bool ran = false;
    fw::post([&] {
        ran = true;
        EXPECT_TRUE(w.doingSettings);
        w.ShowHideSettings(false);
    });
    w.ShowHideSettings(true);
    EXPECT_TRUE(ran);
    EXPECT_EQ(w.Height(), 440);
    EXPECT_TRUE(w.settingsShown);
    EXPECT_FALSE(w.doingSettings);

    app->isQuitting = true;
    w.ShowHideSettings(false);
    EXPECT_EQ(w.Height(), 440);
    app->isQuitting = false;
}

TEST_F(SettingsPaneTest, TheCloseButtonClosesThePane)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    closedWindow(400);
    w.ShowHideSettings(true);
    w.btnClose.Press();
    EXPECT_EQ(w.Height(), 0);
    EXPECT_EQ(w.Width(), 400);
    EXPECT_FALSE(w.settingsShown);
}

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
    ASSERT_LT(shortNeeds, longNeeds - 1);
    struct Case
    {
        std::int64_t width;
        const char *title;
    };
    for (const Case c :
        { Case { longNeeds, "Lectavo for Schools" }, Case { longNeeds - 1, "Lectavo" },
            Case { shortNeeds, "Lectavo" }, Case { shortNeeds - 1, "" } }) {
        w.setWidth(c.width);
        w.SetWindowTitle();
        EXPECT_EQ(text(w.Title()), c.title) << c.width;
    }
}

TEST_F(SettingsPaneTest, NegativeSizesLeaveTheWindowAsItIs)
{
    startEdition(LectavoType::Main);
    frmMain &w = main();
    w.setWidth(500);
    w.setHeight(200);
    w.WidthSet(w, -1);
    w.HeightSet(w, -5);
    EXPECT_EQ(w.WidthGet(w), 500);
    EXPECT_EQ(w.HeightGet(w), 200);
    w.WidthSet(w, 612.9);
    EXPECT_EQ(w.WidthGet(w), 612);
}

// ---- Panel changes ----

TEST_F(SettingsPaneTest, APanelChangeIsReportedByItsEnglishTitle)
{
    startEdition(LectavoType::Main, QStringLiteral("sv"));
    frmMain &w = main();
    w.LoadSettingsTabs();
    ASSERT_NE(text(w.tpSettings.CaptionAt(3)), "Check");  // translated

    w.tpSettings.clickTab(int(w.settingsTabCheckIndex));
    w.tpPredict.clickTab(2);
    w.tpSettings.clickTab(4);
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
    w.LogSettingsTabChanged("Odd one");
    ASSERT_EQ(eventsNamed("SettingsTabSelected").size(), 1u);
    EXPECT_EQ(text(events.back().parameters.Value("settings_tab_selection").toString()), "Odd one");

    w.loading = true;
    w.tpSpeech.clickTab(1);
    EXPECT_EQ(eventsNamed("SettingsTabSelected").size(), 1u);
}

// ---- Headings ----

TEST_F(SettingsPaneTest, TheListsGetTheirHeadingsAndTheColourPanelItsTitle)
{
    startEdition(LectavoType::Main, QStringLiteral("sv"));
    frmMain &w = main();
    w.cPanel = std::make_shared<MyNSColorPanelMBS>();
    w.LoadSettingsTabs();
    w.LoadTableHeadings();
    EXPECT_EQ(w.cPanel->Title(), App::strColour());
    EXPECT_EQ(w.lstPronounce.HeaderAt(0), App::strOldPronunciation());
    EXPECT_EQ(w.lstPronounce.HeaderAt(1), App::strNewPronunciation());
    EXPECT_EQ(w.lstHomophones.HeaderAt(0), " ");
    EXPECT_EQ(w.lstHomophones.HeaderAt(3), App::strDescription());
    EXPECT_EQ(w.lstSpellings.HeaderAt(0), App::strMisspeltWord());
    EXPECT_EQ(w.lstSpellings.HeaderAt(1), App::strCorrection());
}

TEST_F(SettingsPaneTest, WithoutAColourPanelOrACheckPanelTheOtherHeadingsStillCome)
{
    startEdition(LectavoType::SE);
    frmMain &w = main();
    w.LoadSettingsTabs();
    const QString before = w.lstSpellings.HeaderAt(0);
    w.LoadTableHeadings();
    EXPECT_EQ(text(w.lstPronounce.HeaderAt(0)), "Word to Replace");
    EXPECT_EQ(w.lstSpellings.HeaderAt(0), before);  // no Check panel in this edition
    EXPECT_TRUE(log().failures().isEmpty()) << text(log().failures().join('\n'));
}

}  // namespace
