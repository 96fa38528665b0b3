// An Extras application of the same user running in another desktop session (a second login on
// another display) is none of this session's: choosing its entry does not raise it, and the quit
// list does not end it. The processes are copies of sleep, one told it runs on this program's
// display and one on another.
#include "app/core/ProcessTestSupport.h"
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "core/InstalledSoftwareFacet.h"
#include "extras/ExtrasLaunch.h"
#include "platform/macos/ProcessMBS.h"

namespace {

using processtest::ended;

class ExtrasSessionTest : public loadtest::SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        // This program's session: the display of a desktop no test ever opens.
        setEnv("DISPLAY", QStringLiteral(":59271"));
        programs = std::make_unique<processtest::DummyPrograms>(root());
        program = programs->program(QStringLiteral("Tool/tool"));
        macos::setFrontProcessActivator([this](std::int64_t pid) {
            activated.push_back(pid);
        });
    }
    void TearDown() override
    {
        programs.reset();
        macos::resetProcessState();
        SettingsLoadingTest::TearDown();
    }
    // The program started on display (its environment says so), sleeping a minute.
    std::int64_t startOn(const QString &display)
    {
        return programs->start(QStringLiteral("/usr/bin/env"),
            { QStringLiteral("DISPLAY=") + display, program, QStringLiteral("60") }, program);
    }

    std::unique_ptr<processtest::DummyPrograms> programs;
    QString program;
    std::vector<std::int64_t> activated;
};

TEST_F(ExtrasSessionTest, OnlyThisSessionsRunningApplicationComesToTheFront)
{
    const QString entry = path(QStringLiteral("tool.desktop"));
    {
        QFile f(entry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[Desktop Entry]\nType=Application\nName=Tool\nExec=" + program.toUtf8() + " 100\n");
    }
    startOn(QStringLiteral(":59272"));
    EXPECT_FALSE(extras::bringRunningToFront(fw::FolderItem(entry)))
        << "another display's instance is not this session's running one";
    EXPECT_TRUE(activated.empty());

    const std::int64_t ours = startOn(QStringLiteral(":59271.0"));
    EXPECT_TRUE(extras::bringRunningToFront(fw::FolderItem(entry)));
    EXPECT_EQ(activated, std::vector<std::int64_t> { ours });
}

TEST_F(ExtrasSessionTest, TheQuitListEndsOnlyThisSessionsProcesses)
{
    const std::int64_t theirs = startOn(QStringLiteral(":59272"));
    const std::int64_t ours = startOn(QStringLiteral(":59271"));
    const std::int64_t oursToo = startOn(QStringLiteral(":59271"));
    facets::installedSoftware(main()).KillProcess(fw::FolderItem(program));
    for (const std::int64_t pid : { ours, oursToo }) {
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return ended(pid);
        })) << pid;
    }
    fw::scheduler().pumpFor(50);
    EXPECT_FALSE(ended(theirs)) << "the other session's instance runs on";
}

}  // namespace
