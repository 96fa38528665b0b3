#include "input/FrontApplicationTracking.h"

#include "app/support/AppFixture.h"
#include "core/App.h"
#include "mainwindow/frmMain.h"
#include "platform/macos/ScriptHost.h"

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
        w.loading = false;
        w.wordExists = w.pagesExists = true;
        w.pagesVersion = 6.0;
        tracker = std::make_unique<MyCarbonApplicationEventsMBS>(w);
        tracker->Listen(source);
        tracker->ShowHideSettings = [this](bool show) {
            calls.append(show ? "show" : "hide");
        };
        tracker->UpdateToolbarStatus = [this] {
            calls.append("toolbar");
        };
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
    for (const Step &s : steps) {
        source.switchTo(s.front);
        const auto &g = GlobalMod::state();
        EXPECT_EQ(g.currentApplicationName, s.front);
        EXPECT_EQ(g.lastApplicationName, s.last) << s.front.toStdString();
        EXPECT_EQ(g.currentApplicationNameNotOurselves, s.notOurselves);
        EXPECT_EQ(w().currentApplicationType, s.kind) << s.front.toStdString();
        EXPECT_EQ(w().lectavoHasFocus, s.focus);
    }
    EXPECT_EQ(builds(QStringLiteral("frmMain.InitWordAppleScript")), 1);
    EXPECT_EQ(builds(QStringLiteral("frmMain.InitPagesAppleScript")), 1);
    EXPECT_EQ(builds(QStringLiteral("frmMain.InitPointPointAppleScript")), 1);
    EXPECT_TRUE(
        w().initialisedWordScript && w().initialisedPagesScript && w().initialisedPowerPointScript);
    EXPECT_EQ(host->permissionRequests(),
        (QStringList { "com.microsoft.Word", "com.microsoft.Word", "com.microsoft.Word",
            "com.apple.iWork.Pages", "com.microsoft.PowerPoint", "com.apple.TextEdit",
            "com.apple.iWork.Pages" }));
    // The settings close when the user leaves the program; the toolbar follows others only.
    EXPECT_EQ(calls.count("hide"), 2);
    EXPECT_EQ(calls.count("toolbar"), int(steps.size()) - 1);
}

TEST_F(FrontApplicationTrackingTest, StartUpAndEmptySwitchesAndOldPages)
{
    w().loading = true;
    w().echoWordText = QStringLiteral("hal");
    source.switchTo(QStringLiteral("Finder"));
    EXPECT_EQ(GlobalMod::state().currentApplicationName, "");
    EXPECT_EQ(w().echoWordText, "hal");
    w().loading = false;
    w().isDictating = true;
    w().bPredicting = true;
    tracker->ApplicationSwitched(QByteArray());
    EXPECT_EQ(calls, (QStringList { "dictation", "refresh:" }));
    EXPECT_EQ(w().echoWordText, "");
    EXPECT_EQ(GlobalMod::state().currentApplicationName, "");
    w().pagesVersion = 5.5;
    source.switchTo(QStringLiteral("Pages"));
    EXPECT_EQ(w().currentApplicationType, Kind::Other);
    EXPECT_FALSE(w().initialisedPagesScript);
    EXPECT_TRUE(host->permissionRequests().isEmpty());
    // Without Word nothing is built for Word or PowerPoint.
    w().wordExists = false;
    source.switchTo(QStringLiteral("Microsoft PowerPoint"));
    EXPECT_EQ(w().currentApplicationType, Kind::PowerPoint);
    EXPECT_FALSE(w().initialisedPowerPointScript);
    EXPECT_EQ(w().lectavoPowerpointScript, nullptr);
}

TEST_F(FrontApplicationTrackingTest, ARefusedPermissionIsLogged)
{
    host->refusePermission(QStringLiteral("com.microsoft.Word"));
    source.switchTo(QStringLiteral("Microsoft Word"));
    EXPECT_EQ(
        log().lines().filter(QStringLiteral("permission refused for com.microsoft.Word")).size(),
        1);
    EXPECT_TRUE(w().initialisedWordScript);
}

}  // namespace
