#include "platform/macos/X11FrontApplicationSource.h"

#include "platform/macos/X11Connection.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

using X11FrontApplicationSourceTest = testsupport::LectavoTest;

// With or without a display, the same front application is reported once, and without a
// display nothing is.
TEST_F(X11FrontApplicationSourceTest, ReportsEachApplicationOnce)
{
    macos::X11FrontApplicationSource source;
    QStringList reported;
    source.Switched = [&](const QString &name) {
        reported.append(name);
    };
    source.poll();
    source.poll();
    if (!macos::x11Display()) {
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_EQ(macos::x11ActiveApplicationName(), "");
    } else {
        EXPECT_LE(reported.size(), 1);
    }
}

// A running program is named in full, also where the system keeps only 15 bytes of its name,
// whether it was started through a link of that name or is an executable of that name.
TEST_F(X11FrontApplicationSourceTest, ProgramsAreNamedInFull)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    struct Case
    {
        const char *name;
        bool copy;  // an executable of that name, else a link to one
    };
    for (const Case &c : { Case { "gnome-calculator", false }, Case { "epiphany-browser", true },
             Case { "kcalc", false }, Case { "qalculate-gtk", true } }) {
        const QString program = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.copy ? QFile::copy(sleep, program) : QFile::link(sleep, program));
        QProcess child;
        child.start(program, { QStringLiteral("30") });
        ASSERT_TRUE(child.waitForStarted(5000)) << c.name;
        const qint64 pid = child.processId();
        EXPECT_EQ(macos::applicationNameOfProcess(pid).toStdString(), c.name);
        child.kill();
        child.waitForFinished(5000);
        // A process that has gone has no name.
        EXPECT_EQ(macos::applicationNameOfProcess(pid), "") << c.name;
    }
    EXPECT_EQ(macos::applicationNameOfProcess(QCoreApplication::applicationPid()),
        QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(macos::applicationNameOfProcess(0), "");
}

}  // namespace
