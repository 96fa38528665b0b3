// The screen capture window on a real X server: a rectangle dragged with the mouse over a shown
// window is handed on in screen points with the picture of what lay under it, and Escape
// closes the window without a capture.
#include "../support/XServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own X server, runtime folder and client process. SetUp returns once the
// client has printed a line starting with "ready"; the test then sends pointer and key input
// through xdotool and follows the client's output with waitForLine. Client and xdotool are given
// the same DISPLAY, so the input lands on the screen the client draws on. Output is consumed as it
// is read, so a test has to wait for lines in the order they are printed.
class ScreenCaptureProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/debian-packages.txt lists it)";
        ASSERT_TRUE(x.start()) << "Xvfb could not start";
        ASSERT_TRUE(runtime.isValid());
        // The XDG rules want a runtime directory that only its owner can enter.
        QFile::setPermissions(
            runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("HOME"), runtime.path());
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(LECTAVO_CAPTURE_CLIENT), {});
        ASSERT_TRUE(client.waitForStarted(10000));
        ASSERT_TRUE(waitForLine("ready"));
    }
    void TearDown() override
    {
        // Runs after a skipped or failed SetUp too, when the client may never have been started.
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
    }
    // On success the matching line is lines.last(). The 30 seconds start afresh with each arrival
    // of output, so they limit silence and not the whole wait.
    bool waitForLine(const QByteArray &start)
    {
        while (true) {
            // Buffered lines go first: two may arrive together, and waitForReadyRead only reports
            // new data.
            while (client.canReadLine()) {
                const QByteArray line = client.readLine().trimmed();
                lines.append(QString::fromUtf8(line));
                if (line.startsWith(start))
                    return true;
            }
            if (!client.waitForReadyRead(30000))
                return false;
        }
    }
    void xdo(const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        p.setProcessEnvironment(env);
        p.start(xdotool, arguments);
        // A failed assertion here leaves xdo alone; the calling test carries on.
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    QString xdotool;
    testsupport::XServer x;
    QTemporaryDir runtime;
    QProcess client;
    QStringList lines;
};

TEST_F(ScreenCaptureProgramTest, ADraggedRectangleIsHandedOnWithWhatLayUnderIt)
{
    // From the lower right to the upper left over the red half of the window at 100, 100.
    xdo({ QStringLiteral("mousemove"), QStringLiteral("260"), QStringLiteral("240") });
    xdo({ QStringLiteral("mousedown"), QStringLiteral("1") });
    xdo({ QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200") });
    xdo({ QStringLiteral("mousemove"), QStringLiteral("140"), QStringLiteral("160") });
    xdo({ QStringLiteral("mouseup"), QStringLiteral("1") });
    ASSERT_TRUE(waitForLine("rect")) << lines.join(u'\n').toStdString();
    // The drag ends at its upper left, so the corner is the release point 140, 160 and the size
    // 260 - 140 = 120 by 240 - 160 = 80.
    EXPECT_EQ(lines.last(), QStringLiteral("rect 140 160 120 80"));
    ASSERT_TRUE(waitForLine("colour"));
    EXPECT_EQ(lines.last(), QStringLiteral("colour #ff0000"));
    EXPECT_TRUE(client.waitForFinished(10000));
}

TEST_F(ScreenCaptureProgramTest, EscapeClosesWithoutACapture)
{
    xdo({ QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200") });
    xdo({ QStringLiteral("key"), QStringLiteral("Escape") });
    ASSERT_TRUE(waitForLine("cancelled")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(client.waitForFinished(10000));
}

}  // namespace
