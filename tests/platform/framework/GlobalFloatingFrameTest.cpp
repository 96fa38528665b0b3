// The frame a window manager gives a window of the global floating kind (the prediction
// window): a title bar with no title where the window has none (Qt would name it after the
// program), a close button and nothing to minimise or maximise, as the window manager offers
// it (_NET_WM_ALLOWED_ACTIONS), its title bar above the content. Checked on a private X server
// with openbox, by this test program started again on that display; an ordinary window with
// the same buttons asked for can be minimised there, which shows that the check can fail.
#include "XDesktop.h"
#include "platform/framework/DesktopWindow.h"
#include "support/Fixture.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using xdesktop::Desktop;
using xdesktop::waitFor;
using xdesktop::XClient;

unsigned long xWindow(const fw::DesktopWindow &w)
{
    return static_cast<unsigned long>(w.widget()->winId());
}

// Shown, framed by the window manager and offered its actions.
bool framed(XClient &x, const fw::DesktopWindow &w)
{
    return waitFor(
        [&] {
            return w.widget()->isVisible() && x.frameOf(xWindow(w)) != x.placeOf(xWindow(w))
                && !x.atoms(xWindow(w), "_NET_WM_ALLOWED_ACTIONS").empty();
        },
        5000);
}

bool allows(XClient &x, const fw::DesktopWindow &w, const char *action)
{
    const std::vector<unsigned long> actions = x.atoms(xWindow(w), "_NET_WM_ALLOWED_ACTIONS");
    return std::find(actions.begin(), actions.end(), x.atom(action)) != actions.end();
}

// Runs in the program started on the private display (see the test below).
TEST(GlobalFloatingFrameChild, DISABLED_NoTitleACloseButtonAndNothingToMinimiseOrMaximise)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());

    fw::DesktopWindow palette(fw::DesktopWindow::Kinds::GlobalFloating);
    palette.setTitle(QString());
    palette.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    palette.setBounds(300, 200, 180, 140);
    palette.Show();
    ASSERT_TRUE(framed(x, palette));
    const unsigned long id = xWindow(palette);

    // What the window says and what the window manager shows on its title bar.
    EXPECT_EQ(x.text(id, "_NET_WM_NAME"), QByteArray());
    EXPECT_EQ(x.text(id, "WM_NAME"), QByteArray());
    EXPECT_TRUE(waitFor(
        [&] {
            return x.text(id, "_NET_WM_VISIBLE_NAME").value_or("?").isEmpty();
        },
        5000))
        << "the title bar shows \"" << x.text(id, "_NET_WM_VISIBLE_NAME").value_or("").data()
        << "\"";
    EXPECT_TRUE(allows(x, palette, "_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(allows(x, palette, "_NET_WM_ACTION_MOVE"));
    EXPECT_TRUE(allows(x, palette, "_NET_WM_ACTION_RESIZE"));
    EXPECT_FALSE(allows(x, palette, "_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE(allows(x, palette, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(allows(x, palette, "_NET_WM_ACTION_MAXIMIZE_VERT"));
    // The title bar stands above the content, which it does not cover.
    const QRect frame = x.frameOf(id);
    const QRect content = x.placeOf(id);
    EXPECT_GE(content.top() - frame.top(), 10) << "no title bar above the content";
    EXPECT_EQ(content.size(), QSize(180, 140));

    // A title given shows; taken away again, none shows.
    palette.setTitle(QStringLiteral("Edit"));
    EXPECT_TRUE(waitFor(
        [&] {
            return x.text(id, "_NET_WM_VISIBLE_NAME") == QByteArray("Edit");
        },
        5000));
    palette.setTitle(QString());
    EXPECT_TRUE(waitFor(
        [&] {
            return x.text(id, "_NET_WM_VISIBLE_NAME").value_or("?").isEmpty();
        },
        5000));
    // Hidden, its flags changed meanwhile, and shown again, it keeps both.
    palette.Hide();
    palette.setResizeable(false);
    palette.setResizeable(true);
    palette.Show();
    ASSERT_TRUE(framed(x, palette));
    EXPECT_EQ(x.text(xWindow(palette), "_NET_WM_NAME"), QByteArray());
    const std::vector<unsigned long> types = x.atoms(xWindow(palette), "_NET_WM_WINDOW_TYPE");
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), x.atom("_NET_WM_WINDOW_TYPE_TOOLBAR"));
    EXPECT_FALSE(allows(x, palette, "_NET_WM_ACTION_MINIMIZE"));

    // An ordinary window that asks for a close button alone can be minimised all the same.
    fw::DesktopWindow ordinary(fw::DesktopWindow::Kinds::Floating);
    ordinary.setHasMinimizeButton(false);
    ordinary.setHasMaximizeButton(false);
    ordinary.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    ordinary.setBounds(600, 200, 180, 140);
    ordinary.Show();
    ASSERT_TRUE(framed(x, ordinary));
    EXPECT_TRUE(allows(x, ordinary, "_NET_WM_ACTION_MINIMIZE"))
        << "openbox took a window's hints alone: the check above proves nothing";
}

using GlobalFloatingFrameTest = testsupport::LectavoTest;

TEST_F(GlobalFloatingFrameTest, NoTitleACloseButtonAndNothingToMinimiseOrMaximise)
{
    Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    xdesktop::runChildCases(desktop, QStringLiteral("GlobalFloatingFrameChild.*"), 1);
}

}  // namespace
