/*
 * Tests how the program ends: a quit is only noted at first, and the next turn of the event loop
 * closes the open windows, newest first, and then sets the loop's exit code. Windows that write
 * their opening and closing into a shared list make the order visible, while clock().pumpOnce()
 * runs the pending work and loopExitCode() tells whether the loop was ended. That end is reached
 * from a direct quit, from Qt's quit event and, with auto quit allowed, from the closing of the
 * last window. Two smaller tests cover a close that comes through the widget and the ready file.
 */
#include "platform/framework/Application.h"

#include "platform/framework/DesktopWindow.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using ApplicationTest = testsupport::LectavoTest;

class RecordingWindow : public fw::DesktopWindow
{
public:
    // Keeps a reference to the list, so the list must be declared before the windows and outlive
    // them.
    RecordingWindow(std::vector<QString> &events, QString name)
        : fw::DesktopWindow(Kinds::Floating)
        , events_(events)
        , name_(std::move(name))
    { }

protected:
    void Opening() override { events_.push_back(name_ + QStringLiteral(".Opening")); }
    void Closing() override { events_.push_back(name_ + QStringLiteral(".Closing")); }

private:
    std::vector<QString> &events_;
    QString name_;
};

TEST_F(ApplicationTest, QuitClosesEveryWindowNewestFirstThenEndsTheLoop)
{
    std::vector<QString> events;
    RecordingWindow a(events, QStringLiteral("a")), b(events, QStringLiteral("b"));
    a.Show();
    b.Open();  // open but hidden still counts
    fw::quit(0);
    EXPECT_TRUE(fw::quitRequested());
    EXPECT_FALSE(loopExitCode()) << "quit must not close windows from inside the caller";
    clock().pumpOnce();
    EXPECT_EQ(
        events, (std::vector<QString> { "a.Opening", "b.Opening", "b.Closing", "a.Closing" }));
    EXPECT_EQ(loopExitCode(), 0);
    EXPECT_TRUE(fw::DesktopWindow::openWindows().empty());
}

// Kept open by its close box, as the prediction window hides itself, but not by a quit.
class KeptWindow : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;

protected:
    // True holds the window open: an ordinary close is refused, one that belongs to a quit goes
    // through.
    bool CancelClosing(bool appQuitting) override { return !appQuitting; }
};

// The session manager's end of a logout reaches the program as Qt's quit event: it takes the
// program's own quit, which a window kept for its close box does not hold.
TEST_F(ApplicationTest, TheWindowSystemsQuitIsTheProgramsOwnQuit)
{
    fw::installSessionEndHandler();
    fw::installSessionEndHandler();  // once is enough
    std::vector<QString> events;
    KeptWindow kept(events, QStringLiteral("kept"));
    RecordingWindow other(events, QStringLiteral("other"));
    kept.Show();
    other.Show();
    QEvent quitEvent(QEvent::Quit);
    // sendEvent runs the handler before it returns, so the request is already noted here, while
    // the windows wait for the pump.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quitEvent);
    EXPECT_TRUE(fw::quitRequested());
    clock().pumpOnce();
    EXPECT_EQ(events,
        (std::vector<QString> {
            "kept.Opening", "other.Opening", "other.Closing", "kept.Closing" }));
    EXPECT_EQ(loopExitCode(), 0);
    EXPECT_TRUE(fw::DesktopWindow::openWindows().empty());
}

TEST_F(ApplicationTest, ClosingTheLastWindowQuitsOnlyWithAutoQuit)
{
    std::vector<QString> events;
    {
        RecordingWindow w(events, QStringLiteral("w"));
        w.Show();
        w.Close();
        clock().pumpOnce();
        EXPECT_FALSE(loopExitCode());
    }
    fw::setAllowAutoQuit(true);
    RecordingWindow first(events, QStringLiteral("1")), second(events, QStringLiteral("2"));
    first.Show();
    second.Show();
    first.Close();
    clock().pumpOnce();
    EXPECT_FALSE(loopExitCode()) << "a window is still open";
    second.Close();
    second.Close();  // a second close raises nothing
    clock().pumpOnce();
    EXPECT_EQ(loopExitCode(), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("2.Closing")), 1);
}

TEST_F(ApplicationTest, WindowSystemCloseIsTheSameAsClose)
{
    std::vector<QString> events;
    RecordingWindow w(events, QStringLiteral("w"));
    w.Show();
    ASSERT_TRUE(w.Visible());
    w.widget()->close();
    EXPECT_TRUE(w.isClosed());
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(events.back(), QStringLiteral("w.Closing"));
}

TEST_F(ApplicationTest, ReadyFileIsWrittenOnlyWhenAsked)
{
    fw::announceReady();  // not set: nothing, no failure
    const QString file = path(QStringLiteral("tmp/ready"));
    qputenv("LECTAVO_READY_FILE", file.toUtf8());
    // The variable is looked up at the call, so the same function that did nothing above now
    // writes the file.
    fw::announceReady();
    // The environment is shared by the whole process and would reach later tests.
    qunsetenv("LECTAVO_READY_FILE");
    EXPECT_TRUE(QFile::exists(file));
}

}  // namespace
