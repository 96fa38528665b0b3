#include "input/FrontApplicationTracking.h"

#include "app/support/AppFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "input/DictationFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/ScriptHost.h"
#include "prediction/PredictionFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/ToolbarFacet.h"

#include <QCoreApplication>

namespace {

using Kind = LectavoMod::CurrentApplications;

class FrontApplicationTrackingTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        auto h = std::make_unique<macos::DocumentScriptHost>();
        host = h.get();
        macos::setScriptHost(std::move(h));
        startApp();
        app->StageCode = 0;  // a development build logs every line
        frmMain &w = app->mainWindow();
        // The switches close the settings pane, which lets events run: the start-up must not
        // run then.
        facets::launch(w).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(w).loading = false;
        facets::installedSoftware(w).wordExists = facets::installedSoftware(w).pagesExists = true;
        facets::installedSoftware(w).pagesVersion = 6.0;
        // Word runs, as the office's Writer does while it listens.
        macos::registerScriptableApplication(std::make_shared<docapps::WordApplication>());
        tracker = std::make_unique<MyCarbonApplicationEventsMBS>(w);
        tracker->Listen(source);
        tracker->DictateEndSetText = [this] {
            calls.append("dictation");
        };
        tracker->RefreshPredictWindow = [this](const QString &typed) {
            calls.append("refresh:" + typed);
        };
    }
    void TearDown() override
    {
        tracker.reset();
        AppTest::TearDown();
    }
    int builds(const QString &tag)
    {
        return int(log().lines().filter(tag + QStringLiteral(" Applescript compiled OK")).size());
    }
    frmMain &w() { return app->mainWindow(); }

    macos::DocumentScriptHost *host = nullptr;
    macos::ManualFrontApplicationSource source;
    std::unique_ptr<MyCarbonApplicationEventsMBS> tracker;
    QStringList calls;
};

TEST_F(FrontApplicationTrackingTest, ASwitchSequenceSetsNamesAndKindAndBuildsEachLibraryOnce)
{
    struct Step
    {
        QString front;
        Kind kind;
        QString last;
        QString notOurselves;
        bool focus;
    };
    const QString self = GlobalMod::state().appTitle;
    const std::vector<Step> steps {
        { "Finder", Kind::Finder, "Finder", "Finder", false },
        { "Microsoft Word", Kind::Word, "Finder", "Microsoft Word", false },
        { self, Kind::Word, "Microsoft Word", "Microsoft Word", true },
        { "Microsoft Word", Kind::Word, self, "Microsoft Word", false },
        { "Pages", Kind::Pages, "Microsoft Word", "Pages", false },
        { "Microsoft PowerPoint", Kind::PowerPoint, "Pages", "Microsoft PowerPoint", false },
        { "TextEdit", Kind::Other, "Microsoft PowerPoint", "TextEdit", false },
        { "Safari", Kind::SafariOrOpera, "TextEdit", "Safari", false },
        { "calculator", Kind::Calculator, "Safari", "calculator", false },
        { "Pages", Kind::Pages, "calculator", "Pages", false },
        { "Something", Kind::Other, "Pages", "Something", false },
    };
    // The toolbar's Font button, shown: its menu shows again at each refresh of the toolbar.
    facets::toolbar(w()).LoadToolbar();
    ASSERT_TRUE(facets::toolbarButtons(w()).toolFont);
    facets::toolbarChoices(w()).toolFontShowing = true;
    LectavoMenu &menu = app->menu();
    for (const Step &s : steps) {
        SCOPED_TRACE(s.front.toStdString());
        const bool leavingTheProgram = facets::input(w()).lectavoHasFocus && !s.focus;
        facets::settingsWindow(w()).ShowHideSettings(true);
        ASSERT_TRUE(facets::settingsWindow(w()).settingsShown);
        menu.setVisible(QStringLiteral("mnuFont"), false);
        source.switchTo(s.front);
        const auto &g = GlobalMod::state();
        EXPECT_EQ(g.currentApplicationName, s.front);
        EXPECT_EQ(g.lastApplicationName, s.last);
        EXPECT_EQ(g.currentApplicationNameNotOurselves, s.notOurselves);
        EXPECT_EQ(facets::input(w()).currentApplicationType, s.kind);
        EXPECT_EQ(facets::input(w()).lectavoHasFocus, s.focus);
        // The settings close when the user leaves the program; the toolbar follows others
        // only.
        EXPECT_EQ(facets::settingsWindow(w()).settingsShown, !leavingTheProgram);
        EXPECT_EQ(menu.isVisible(QStringLiteral("mnuFont")), !s.focus);
        if (!s.focus) {
            EXPECT_EQ(facets::toolbarButtons(w()).toolFont->Enabled(),
                s.kind == Kind::Word || s.kind == Kind::Pages);
        }
    }
    EXPECT_EQ(builds(QStringLiteral("frmMain.InitWordAppleScript")), 1);
    EXPECT_EQ(builds(QStringLiteral("frmMain.InitPagesAppleScript")), 1);
    EXPECT_EQ(builds(QStringLiteral("frmMain.InitPointPointAppleScript")), 1);
    EXPECT_TRUE(facets::wordBridge(w()).initialisedWordScript
        && facets::pagesPowerPointBridge(w()).initialisedPagesScript
        && facets::pagesPowerPointBridge(w()).initialisedPowerPointScript);
    EXPECT_EQ(host->permissionRequests(),
        (QStringList { "com.microsoft.Word", "com.microsoft.Word", "com.microsoft.Word",
            "com.apple.iWork.Pages", "com.microsoft.PowerPoint", "com.apple.TextEdit",
            "com.apple.iWork.Pages" }));
}

// The X11 source reports Linux programs by executable name; those that play the parts of
// the browsers, Calculator and Finder get their kinds, whatever the letter case, and terminals
// and programs named only in part stay "other".
TEST_F(FrontApplicationTrackingTest, LinuxProgramsGetTheKindOfThePartTheyPlay)
{
    struct Case
    {
        const char *program;
        Kind kind;
    };
    const Case cases[] = {
        { "firefox", Kind::SafariOrOpera },
        { "firefox-esr", Kind::SafariOrOpera },
        { "Firefox-esr", Kind::SafariOrOpera },
        { "chromium", Kind::SafariOrOpera },
        { "google-chrome", Kind::SafariOrOpera },
        { "chrome", Kind::SafariOrOpera },
        { "epiphany-browser", Kind::SafariOrOpera },
        { "konqueror", Kind::SafariOrOpera },
        { "gnome-calculator", Kind::Calculator },
        { "kcalc", Kind::Calculator },
        { "galculator", Kind::Calculator },
        { "qalculate-gtk", Kind::Calculator },
        { "nautilus", Kind::Finder },
        { "nemo", Kind::Finder },
        { "thunar", Kind::Finder },
        { "Thunar", Kind::Finder },
        { "dolphin", Kind::Finder },
        { "pcmanfm", Kind::Finder },
        { "caja", Kind::Finder },
        { "xterm", Kind::Other },
        { "gnome-terminal-server", Kind::Other },
        { "gnome-calculato", Kind::Other },
        { "firefox-bin-helper", Kind::Other },
    };
    for (const Case &c : cases) {
        // Through another program each time, so that every row is a real switch.
        source.switchTo(QStringLiteral("gedit"));
        source.switchTo(QString::fromLatin1(c.program));
        EXPECT_EQ(facets::input(w()).currentApplicationType, c.kind) << c.program;
    }
    EXPECT_TRUE(host->permissionRequests().isEmpty());
}

// Writer's window in front before its office can be reached (one that does not listen yet, or
// has quit) is read as any other application's, from its selection, until Word comes within
// reach; and again when it goes.
TEST_F(FrontApplicationTrackingTest, WriterOutOfReachIsAnyOtherApplicationUntilItComes)
{
    macos::unregisterScriptableApplication(QStringLiteral("Microsoft Word"));
    source.switchTo(QStringLiteral("Microsoft Word"));
    EXPECT_EQ(facets::input(w()).currentApplicationType, Kind::Other);
    EXPECT_FALSE(
        facets::toolbarButtons(w()).toolFont && facets::toolbarButtons(w()).toolFont->Enabled());

    macos::registerScriptableApplication(std::make_shared<docapps::WordApplication>());
    tracker->WordReachChanged();
    EXPECT_EQ(facets::input(w()).currentApplicationType, Kind::Word);
    EXPECT_TRUE(facets::wordBridge(w()).initialisedWordScript);

    macos::unregisterScriptableApplication(QStringLiteral("Microsoft Word"));
    tracker->WordReachChanged();
    EXPECT_EQ(facets::input(w()).currentApplicationType, Kind::Other);

    // Another application in front: Word's coming changes nothing there.
    source.switchTo(QStringLiteral("Safari"));
    macos::registerScriptableApplication(std::make_shared<docapps::WordApplication>());
    tracker->WordReachChanged();
    EXPECT_EQ(facets::input(w()).currentApplicationType, Kind::SafariOrOpera);
}

// Closing the settings pane lets events run; a switch back to the program that comes in then
// is handled after the switch under way, so the program counts as in front at the end.
TEST_F(FrontApplicationTrackingTest, ASwitchWhileTheSettingsPaneClosesIsHandledAfterIt)
{
    const QString self = GlobalMod::state().appTitle;
    source.switchTo(self);
    facets::settingsWindow(w()).ShowHideSettings(true);
    ASSERT_TRUE(facets::settingsWindow(w()).settingsShown);
    int nested = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            ++nested;
            source.switchTo(self);
        },
        Qt::QueuedConnection);
    source.switchTo(QStringLiteral("gedit"));
    ASSERT_EQ(nested, 1);  // it came while the pane was closing
    EXPECT_FALSE(facets::settingsWindow(w()).settingsShown);
    const auto &g = GlobalMod::state();
    EXPECT_EQ(g.currentApplicationName, self);
    EXPECT_EQ(g.lastApplicationName, "gedit");
    EXPECT_EQ(g.currentApplicationNameNotOurselves, "gedit");
    EXPECT_TRUE(facets::input(w()).lectavoHasFocus);
}

TEST_F(FrontApplicationTrackingTest, StartUpAndEmptySwitchesAndOldPages)
{
    facets::launch(w()).loading = true;
    facets::input(w()).echoWordText = QStringLiteral("hal");
    source.switchTo(QStringLiteral("Finder"));
    EXPECT_EQ(GlobalMod::state().currentApplicationName, "");
    EXPECT_EQ(facets::input(w()).echoWordText, "hal");
    facets::launch(w()).loading = false;
    facets::dictation(w()).isDictating = true;
    facets::prediction(w()).bPredicting = true;
    tracker->ApplicationSwitched(QByteArray());
    EXPECT_EQ(calls, (QStringList { "dictation", "refresh:" }));
    EXPECT_EQ(facets::input(w()).echoWordText, "");
    EXPECT_EQ(GlobalMod::state().currentApplicationName, "");
    facets::installedSoftware(w()).pagesVersion = 5.5;
    source.switchTo(QStringLiteral("Pages"));
    EXPECT_EQ(facets::input(w()).currentApplicationType, Kind::Other);
    EXPECT_FALSE(facets::pagesPowerPointBridge(w()).initialisedPagesScript);
    EXPECT_TRUE(host->permissionRequests().isEmpty());
    // Without Word nothing is built for Word or PowerPoint.
    facets::installedSoftware(w()).wordExists = false;
    source.switchTo(QStringLiteral("Microsoft PowerPoint"));
    EXPECT_EQ(facets::input(w()).currentApplicationType, Kind::PowerPoint);
    EXPECT_FALSE(facets::pagesPowerPointBridge(w()).initialisedPowerPointScript);
    EXPECT_EQ(facets::pagesPowerPointBridge(w()).lectavoPowerpointScript, nullptr);
}

// The application in front as the program starts, and the program's own window coming up over
// it, are switches of the start-up: handled at its end, in their order, they make that
// application the one the toolbar's commands act on.
TEST_F(FrontApplicationTrackingTest, TheStartUpsSwitchesAreHandledAtItsEnd)
{
    facets::launch(w()).loading = true;
    for (const char *name : { "xterm", "mousepad", "mousepad", "Lectavo" })
        source.switchTo(QString::fromLatin1(name));
    const auto &g = GlobalMod::state();
    EXPECT_EQ(g.currentApplicationName, "");
    facets::launch(w()).loading = false;
    tracker->StartUpEnded();
    EXPECT_EQ(g.currentApplicationName, "Lectavo");
    EXPECT_EQ(g.lastApplicationName, "mousepad");
    EXPECT_EQ(g.currentApplicationNameNotOurselves, "mousepad");
    EXPECT_TRUE(facets::input(w()).lectavoHasFocus);
    // Each was handled once, and none is handled again.
    EXPECT_EQ(log().lines().filter("currentApplicationName = \"mousepad\"").size(), 1);
    tracker->StartUpEnded();
    EXPECT_EQ(log().lines().filter("currentApplicationName = \"mousepad\"").size(), 1);
    EXPECT_EQ(g.currentApplicationName, "Lectavo");
}

TEST_F(FrontApplicationTrackingTest, ARefusedPermissionIsLogged)
{
    host->refusePermission(QStringLiteral("com.microsoft.Word"));
    source.switchTo(QStringLiteral("Microsoft Word"));
    EXPECT_EQ(
        log().lines().filter(QStringLiteral("permission refused for com.microsoft.Word")).size(),
        1);
    EXPECT_TRUE(facets::wordBridge(w()).initialisedWordScript);
}

}  // namespace
