// A settings folder that refuses the save at the quit (full, read-only) must not hold the
// program: the box that says so would wait for a click no one gives at a signal or a session's
// end. The running program gets SIGTERM with its box up and ends; the next start tells the
// user what was not saved.
#include "RunningProgram.h"
#include "Waiting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <csignal>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::waitUntil;

class SettingsNotSavedProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString problem = desktop.start();
        ASSERT_TRUE(problem.isEmpty()) << "the desktop did not come up: " << problem.toStdString();
        ASSERT_TRUE(home.valid());
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    // The store locks its file before every write: a folder where the lock file goes makes
    // each save fail, for the superuser too, as a full or read-only folder does.
    QString lockPath() const { return home.preferencesPath() + QStringLiteral(".lock"); }
    // The note the quit keeps for the next start, in the program's data folder; empty when
    // there is none.
    QString note() const
    {
        const QString data
            = QFileInfo(home.preferencesPath()).dir().filePath(QStringLiteral("../data"));
        QDirIterator it(data, { QStringLiteral("Settings not saved.txt") }, QDir::Files,
            QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    // The message boxes of the running program (file dialogs aside).
    std::vector<std::pair<Window, QString>> boxes()
    {
        return desktop.dialogsOf(program.processId());
    }

    Desktop desktop;
    ProgramHome home;
    QProcess program;
};

TEST_F(SettingsNotSavedProgramTest, ASignalEndsTheProgramWhenTheSaveFailsAndTheNextStartSaysSo)
{
    ASSERT_TRUE(home.start(program, desktop.display()))
        << QString::fromUtf8(program.readAllStandardError()).toStdString();
    QFile::remove(lockPath());
    ASSERT_TRUE(QDir().mkpath(lockPath()));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // Without a click the program would wait for good behind its box.
    const QString exit = integration::cleanExit(program, 30000);
    EXPECT_TRUE(exit.isEmpty()) << exit.toStdString();
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "the program waits behind its box";
    EXPECT_NE(note(), QString()) << "the quit kept nothing for the next start";

    // The folder takes the settings again; the next start says the last ones were lost.
    ASSERT_TRUE(QDir(lockPath()).removeRecursively());
    ASSERT_TRUE(home.start(program, desktop.display()))
        << QString::fromUtf8(program.readAllStandardError()).toStdString();
    ASSERT_TRUE(waitUntil(
        [&] {
            return !boxes().empty();
        },
        30000))
        << "the start did not say that the settings were not saved";
    const Window told = boxes().front().first;
    ASSERT_TRUE(desktop.activate(told));
    desktop.press(XK_Return);
    EXPECT_TRUE(waitUntil(
        [&] {
            return boxes().empty();
        },
        10000))
        << "the box did not go with its button";

    // Told once: the note the quit left is gone.
    EXPECT_EQ(note(), QString());
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 30000), QString());
}

}  // namespace
