// The Extras start list at the settings load: each desktop entry or program of the list
// starts from its own argument list; web addresses and missing applications open nothing.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "extras/ExtrasLaunch.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/Workspace.h"

#include <QProcess>

namespace {

// Each test writes desktop entries and stored lists first, calls load(), and then reads what the
// recorders and the front process activator took during it. The launches vector shows what the
// start list started, and openings shows what went to the workspace opener. The order matters:
// both lists and any process that counts as already running must be there before load().
class ExtrasStartListTest : public loadtest::SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        extras::setLaunchRecorder(&launches);
        macos::setWorkspaceRecorder(&openings);
    }
    void TearDown() override
    {
        // The recorder is a pointer to a member of this fixture, so it is cleared before the
        // fixture is destroyed; otherwise a later launch would write into a dead vector.
        extras::setLaunchRecorder(nullptr);
        SettingsLoadingTest::TearDown();
    }
    std::vector<extras::Launch> launches;
    std::vector<macos::WorkspaceRequest> openings;
};

TEST_F(ExtrasStartListTest, TheStartListsDesktopEntriesStartFromTheirArgumentLists)
{
    const QString entry = path(QStringLiteral("Applications/clock.desktop"));
    {
        // The inner block closes and flushes the file before load() reads it.
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The quotes keep "big face" as one argument, and %U, which stands for addresses handed to
        // the application, vanishes as there are none. The expected list is therefore --clock and
        // big face.
        f.write(
            "[Desktop Entry]\nType=Application\nName=Clock\nExec=true --clock \"big face\" %U\n");
    }
    store().setArrayValue(QStringLiteral("ExtrasFiles"),
        { QVariantMap { { QStringLiteral("url"), entry }, { QStringLiteral("title"), "Clock" } } });
    // Of the three items only the first may launch: the second is a web address and the third
    // names a file that is never created.
    store().setArrayValue(QStringLiteral("ExtrasFilesOnStartup"),
        { entry, QStringLiteral("https://example.org"), path(QStringLiteral("gone.desktop")) });
    load();
    // An ASSERT, as front() on an empty vector below would be undefined.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_TRUE(launches.front().program.endsWith(QStringLiteral("/true")));
    EXPECT_EQ(launches.front().arguments,
        (QStringList { QStringLiteral("--clock"), QStringLiteral("big face") }));
    EXPECT_TRUE(openings.empty()) << "nothing goes to the desktop's opener";
    ASSERT_EQ(facets::settingsLoading(main()).extrasFiles.size(), 1u);
}

TEST_F(ExtrasStartListTest, AStartListApplicationThatRunsAlreadyIsOnlyBroughtToTheFront)
{
    QProcess running;
    // The running process sleeps 30 and the entry's command sleeps 100, so the match cannot rest
    // on equal arguments.
    running.start(QStringLiteral("sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(running.waitForStarted(5000));
    std::vector<std::int64_t> activated;
    macos::setFrontProcessActivator([&](std::int64_t pid) {
        activated.push_back(pid);
    });
    const QString entry = path(QStringLiteral("Applications/sleeper.desktop"));
    {
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=Sleeper\nExec=sleep 100\n");
    }
    store().setArrayValue(QStringLiteral("ExtrasFiles"),
        { QVariantMap {
            { QStringLiteral("url"), entry }, { QStringLiteral("title"), "Sleeper" } } });
    store().setArrayValue(QStringLiteral("ExtrasFilesOnStartup"), { entry });
    load();
    // The process has to live through load(), and it is ended before the checks.
    running.kill();
    running.waitForFinished(5000);
    EXPECT_TRUE(launches.empty()) << "not started a second time";
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(ExtrasStartListTest, AnEntryWhoseCommandRunsAShellStartsAlsoWhileAnotherShellRuns)
{
    // The user's other shell runs the same program as the entry's command, yet it is no
    // process of that application.
    QProcess running;
    // The trailing true keeps sh itself alive: some shells replace themselves with the last
    // command of -c, which would leave only a sleep to be found.
    running.start(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("sleep 30; true") });
    ASSERT_TRUE(running.waitForStarted(5000));
    std::vector<std::int64_t> activated;
    macos::setFrontProcessActivator([&](std::int64_t pid) {
        activated.push_back(pid);
    });
    const QString entry = path(QStringLiteral("Applications/shelled.desktop"));
    {
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=Shelled\nExec=sh -c \"sleep 100\"\n");
    }
    store().setArrayValue(QStringLiteral("ExtrasFiles"),
        { QVariantMap {
            { QStringLiteral("url"), entry }, { QStringLiteral("title"), "Shelled" } } });
    store().setArrayValue(QStringLiteral("ExtrasFilesOnStartup"), { entry });
    load();
    running.kill();
    running.waitForFinished(5000);
    EXPECT_TRUE(activated.empty()) << "no other program was brought to the front";
    // Unlike the sleep entry above, a match on the program alone must not hold back this start.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches.front().arguments,
        (QStringList { QStringLiteral("-c"), QStringLiteral("sleep 100") }));
}

}  // namespace
