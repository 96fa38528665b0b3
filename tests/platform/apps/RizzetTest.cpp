/*
 * Starts the built Rizzet program as a separate process and checks what it leaves behind: a line
 * per start in a record file, and the exit code. The tests steer it through environment variables,
 * which the child process inherits, so they must be set before the run. A last test reads the
 * bundle on disk without starting the program.
 */
#include "platform/framework/Process.h"
#include "platform/macos/Bundles.h"
#include "support/Fixture.h"

#include <QFile>

namespace {

const QString bundle = QStringLiteral(LECTAVO_BUILD_DIR)
    + QStringLiteral("/share/lectavo/Application Support/Vantra Software/Rizzet.app");
// Built from bundle, which has to stay defined above it: globals in one file are initialised in
// order.
const QString program = bundle + QStringLiteral("/Contents/MacOS/Rizzet");

class RizzetTest : public testsupport::LectavoTest
{
protected:
    // The variables belong to the whole test process; left set, they would steer the runs of later
    // tests.
    void TearDown() override
    {
        qunsetenv("RIZZET_RECORD_FILE");
        qunsetenv("XDG_STATE_HOME");
        LectavoTest::TearDown();
    }
    // A file that can't be opened reads as empty, which matches none of the expected records.
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(RizzetTest, EachStartIsRecordedWithItsArguments)
{
    const QString record = path(QStringLiteral("starts.log"));
    qputenv("RIZZET_RECORD_FILE", record.toUtf8());
    EXPECT_EQ(fw::Process::Run(program, { QStringLiteral("-silent") }).ExitCode, 0);
    EXPECT_EQ(fw::Process::Run(program, {}).ExitCode, 0);
    EXPECT_EQ(fw::Process::Run(program, { QStringLiteral("two words"), QString() }).ExitCode, 0);
    // Arguments are joined by tabs without quoting, so an empty one shows as a tab at the end of
    // its line.
    EXPECT_EQ(readAll(record), QByteArray("Rizzet\t-silent\nRizzet\nRizzet\ttwo words\t\n"));
}

TEST_F(RizzetTest, WithoutARecordFileItWritesIntoTheUsersStateFolder)
{
    qputenv("XDG_STATE_HOME", path(QStringLiteral("state")).toUtf8());
    EXPECT_EQ(fw::Process::Run(program, { QStringLiteral("-silent") }).ExitCode, 0);
    EXPECT_EQ(readAll(path(QStringLiteral("state/Vantra Software/Rizzet/starts.log"))),
        QByteArray("Rizzet\t-silent\n"));
}

TEST_F(RizzetTest, AnUnwritableRecordEndsWithAFailure)
{
    // The parent folder doesn't exist, so the file can't be created.
    qputenv("RIZZET_RECORD_FILE", path(QStringLiteral("no such folder/starts.log")).toUtf8());
    EXPECT_EQ(fw::Process::Run(program, {}).ExitCode, 1);
}

TEST(RizzetBundle, TheBuildInstallsItAsABundleWithItsInformation)
{
    EXPECT_TRUE(QFile::exists(program));
    EXPECT_EQ(macos::bundleOfExecutable(program).NativePath(), fw::FolderItem(bundle).NativePath());
    EXPECT_EQ(macos::bundleInfoText(fw::FolderItem(bundle), QStringLiteral("CFBundleIdentifier")),
        QStringLiteral("com.vantrasoftware.Rizzet"));
    EXPECT_EQ(macos::bundleInfoText(fw::FolderItem(bundle), QStringLiteral("CFBundleExecutable")),
        QStringLiteral("Rizzet"));
    EXPECT_FALSE(
        macos::bundleInfoText(fw::FolderItem(bundle), QStringLiteral("CFBundleShortVersionString"))
            .isEmpty());
}

}  // namespace
