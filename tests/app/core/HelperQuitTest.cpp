// The maker's helper applications at quit: the program asks its own session's instance of the
// OCR application to quit (the processes it opened, and the one that holds the application's
// name on its session bus), and leaves alone an instance of another session and a program of
// another kind that holds the name. The helper is a stand-in copied into the OCR application's
// bundle beside the program; each process is known by its id, and the test ends its own.
#include "ProcessTestSupport.h"
#include "ShellTestSupport.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/DistributedNotificationCenter.h"
#include "platform/macos/Workspace.h"
#include "support/PrivateBus.h"
#include "support/ProgramLeakCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

using processtest::ended;
using testsupport::PrivateBus;

const QString ocravoName = QStringLiteral("com.vantrasoftware.Ocravo");

class HelperQuitTest : public shelltest::ShellTest
{
protected:
    static void SetUpTestSuite() { bus = PrivateBus::startForSuite(); }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        ShellTest::SetUp();
        if (!bus)
            GTEST_SKIP() << "no dbus-daemon for a session bus";
        macos::DistributedNotificationCenter::setDefaultBus(
            bus->connect(QStringLiteral("helper-quit-%1").arg(++connections)));
        bundle = fw::SpecialFolder::SharedApplicationData().NativePath()
            + QStringLiteral("/Vantra Software/Ocravo.app");
        ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS")));
        const QString program = bundle + QStringLiteral("/Contents/MacOS/Ocravo");
        ASSERT_TRUE(QFile::copy(QStringLiteral(LECTAVO_HELPER_APP), program));
        ASSERT_TRUE(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>CFBundleExecutable</key><string>Ocravo</string>"
                   "<key>CFBundleIdentifier</key><string>com.vantrasoftware.Ocravo</string>"
                   "</dict></plist>\n");
        info.close();
        ocravo = QFileInfo(program).canonicalFilePath();
    }
    void TearDown() override
    {
        for (const std::int64_t pid : started)
            ::kill(pid_t(pid), SIGKILL);
        macos::DistributedNotificationCenter::resetDefaultBus();
        ShellTest::TearDown();
    }

    QString record() { return path(QStringLiteral("helper-%1").arg(started.size())); }
    // The process id the helper wrote once it was ready (0 when it never was).
    std::int64_t readyPid(const QString &file)
    {
        const bool ready = testsupport::pumpUntil([&] {
            return QFile::exists(file);
        });
        QFile f(file);
        if (!ready || !f.open(QIODevice::ReadOnly))
            return 0;
        const std::int64_t pid = f.readAll().toLongLong();
        started.push_back(pid);
        return pid;
    }
    // A helper started from outside the program, on this session's bus (holding the name
    // when holdsName) or on none.
    std::int64_t startHelper(const QString &program, bool onTheBus, bool holdsName)
    {
        const QString file = record();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        testsupport::withoutSessionBus(env);
        if (onTheBus)
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        if (holdsName)
            env.insert(QStringLiteral("LECTAVO_HELPER_BUS_NAME"), ocravoName);
        env.insert(QStringLiteral("LECTAVO_HELPER_RECORD"), file);
        QProcess p;
        p.setProgram(program);
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        if (!p.startDetached())
            return 0;
        return readyPid(file);
    }
    // The helper as the program opens it for a scan.
    std::int64_t openHelper()
    {
        const QString file = record();
        setEnv("LECTAVO_HELPER_RECORD", file);
        macos::Workspace::openApplication(fw::FolderItem(bundle));
        return readyPid(file);
    }
    void quit()
    {
        start(LectavoType::Main);
        launch();
        fw::quit(0);
        clock().pumpOnce();
    }

    static PrivateBus *bus;
    static int connections;
    QString bundle;
    QString ocravo;  // the helper's program in the bundle, links followed
    std::vector<std::int64_t> started;
};

PrivateBus *HelperQuitTest::bus = nullptr;
int HelperQuitTest::connections = 0;

TEST_F(HelperQuitTest, TheSessionsOwnInstanceIsAskedToQuitAndAnotherSessionsIsNot)
{
    const std::int64_t opened = openHelper();
    const std::int64_t onTheBus = startHelper(ocravo, true, true);
    const std::int64_t elsewhere = startHelper(ocravo, false, false);
    ASSERT_GT(opened, 0);
    ASSERT_GT(onTheBus, 0);
    ASSERT_GT(elsewhere, 0);
    ASSERT_EQ(processtest::executableOf(onTheBus), ocravo);

    quit();
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return ended(opened);
    })) << "the instance the program opened runs on";
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return ended(onTheBus);
    })) << "the instance on the program's bus runs on";
    EXPECT_FALSE(ended(elsewhere)) << "another session's instance was ended";
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(HelperQuitTest, AProgramOfAnotherKindThatHoldsTheNameRunsOn)
{
    // The stand-in's own program, outside the bundle, takes the application's name.
    const std::int64_t squatter = startHelper(QStringLiteral(LECTAVO_HELPER_APP), true, true);
    const std::int64_t opened = openHelper();
    ASSERT_GT(squatter, 0);
    ASSERT_GT(opened, 0);

    quit();
    // Both were asked in one pass: once the opened one has ended, the other would have too.
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return ended(opened);
    }));
    EXPECT_FALSE(ended(squatter)) << "a program outside the bundle was asked to quit";
}

}  // namespace
