// A window the program makes fixed-size keeps equal minimum and maximum sizes, its own size,
// which is what an X11 window manager reads before it lets the user drag the frame; every
// resize by code moves them with the size, and resizeable windows keep their own limits.
// Offscreen for the limits handed to the window system, and on a private X server with
// openbox (this test program started again on that display) for what the window manager
// makes of them: a drag of the corner, and resizes by code.
#include "XDesktop.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Toolbar.h"
#include "support/Fixture.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Sizes in failure messages as width x height.
inline void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << "x" << size.height();
}

namespace {

using xdesktop::Desktop;
using xdesktop::waitFor;
using xdesktop::XClient;

using FixedSizeWindowTest = testsupport::LectavoTest;

// The limits the window system is given for the window (those of its QWindow), and its size.
struct Limits
{
    QSize minimum;
    QSize maximum;
    QSize size;
};

Limits limitsOf(const fw::DesktopWindow &w)
{
    w.widget()->winId();
    const QWindow *handle = w.widget()->windowHandle();
    return { handle->minimumSize(), handle->maximumSize(), w.widget()->size() };
}

// A window set up as the Check window sets itself up: limits first, then fixed-size.
void makeLikeTheCheckWindow(fw::DesktopWindow &w)
{
    w.setWidth(689);
    w.setHeight(400);
    w.setMinimumWidth(64);
    w.setMinimumHeight(64);
    w.setMaximumWidth(689);
    w.setMaximumHeight(400);
    w.setHasCloseButton(false);
    w.setHasMinimizeButton(false);
    w.setHasMaximizeButton(false);
    w.setResizeable(false);
}

TEST_F(FixedSizeWindowTest, ItsLimitsAreItsSizeAndFollowEveryChangeOfItByCode)
{
    fw::DesktopWindow w(fw::DesktopWindow::Kinds::Floating);
    makeLikeTheCheckWindow(w);
    w.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    w.Show();
    // Bounds are of the frame, whose margins the platform gives.
    const QSize margins = w.widget()->frameGeometry().size() - w.widget()->size();
    const struct
    {
        const char *name;
        std::function<void()> change;
        QSize content;  // the content size afterwards
    } steps[] = {
        { "as made", [] {}, { 689, 400 } },
        { "narrower",
            [&] {
                w.setWidth(396);
            },
            { 396, 400 } },
        { "wider again",
            [&] {
                w.setWidth(687);
            },
            { 687, 400 } },
        { "lower",
            [&] {
                w.setHeight(378);
            },
            { 687, 378 } },
        { "taller than its maximum",
            [&] {
                w.setHeight(500);
            },
            { 687, 400 } },
        { "narrower than its minimum",
            [&] {
                w.setWidth(10);
            },
            { 64, 400 } },
        { "new bounds",
            [&] {
                w.setBounds(30, 40, 500 + margins.width(), 300 + margins.height());
            },
            { 500, 300 } },
        { "a lower maximum than its width",
            [&] {
                w.setMaximumWidth(450);
            },
            { 450, 300 } },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(w.Width(), step.content.width());
        EXPECT_EQ(w.Height(), step.content.height());
        const Limits l = limitsOf(w);
        EXPECT_EQ(l.size, step.content);
        EXPECT_EQ(l.minimum, l.size) << "the window manager could make it smaller";
        EXPECT_EQ(l.maximum, l.size) << "the window manager could make it larger";
    }
    EXPECT_TRUE(w.Visible());
}

TEST_F(FixedSizeWindowTest, AToolbarCountsInTheSizeItIsHeldAt)
{
    fw::DesktopWindow w(fw::DesktopWindow::Kinds::Floating);
    w.setBounds(50, 50, 300, 120);
    w.setResizeable(false);
    auto &bar = w.AddControl<fw::DesktopToolbar>(QStringLiteral("tlbMain"));
    fw::DesktopToolbarButton play;
    play.setCaption(QStringLiteral("Play"));
    bar.AddButton(&play);
    w.Show();
    ASSERT_GT(bar.BarHeight(), 0);
    EXPECT_EQ(w.Height(), 120) << "the content keeps its height below the new bar";
    Limits l = limitsOf(w);
    EXPECT_EQ(l.size, QSize(300, 120 + bar.BarHeight()));
    EXPECT_EQ(l.minimum, l.size);
    EXPECT_EQ(l.maximum, l.size);
    w.setHeight(80);
    l = limitsOf(w);
    EXPECT_EQ(w.Height(), 80);
    EXPECT_EQ(l.size, QSize(300, 80 + bar.BarHeight()));
    EXPECT_EQ(l.minimum, l.size);
    EXPECT_EQ(l.maximum, l.size);
}

TEST_F(FixedSizeWindowTest, AResizeableWindowKeepsItsOwnLimits)
{
    fw::DesktopWindow w;
    w.setBounds(0, 0, 300, 200);
    w.setMinimumWidth(150);
    w.setMinimumHeight(100);
    w.setMaximumWidth(689);
    w.setMaximumHeight(400);
    Limits l = limitsOf(w);
    EXPECT_EQ(l.minimum, QSize(150, 100));
    EXPECT_EQ(l.maximum, QSize(689, 400));

    w.setResizeable(false);
    l = limitsOf(w);
    EXPECT_EQ(l.minimum, QSize(300, 200));
    EXPECT_EQ(l.maximum, QSize(300, 200));

    // Resizeable again: its own limits come back, and its size stays.
    w.setResizeable(true);
    l = limitsOf(w);
    EXPECT_EQ(l.minimum, QSize(150, 100));
    EXPECT_EQ(l.maximum, QSize(689, 400));
    EXPECT_EQ(l.size, QSize(300, 200));
    w.setWidth(5000);
    EXPECT_EQ(w.Width(), 689) << "its own limits still bound a resize by code";
}

// ---- Under a window manager ----

// Waits until the window manager has framed the window, so that its place on screen is known
// to Qt.
bool waitFramed(const fw::DesktopWindow &w)
{
    return waitFor(
        [&] {
            return w.widget()->isVisible()
                && w.widget()->frameGeometry().top() < w.widget()->geometry().top();
        },
        5000);
}

unsigned long xid(const fw::DesktopWindow &w)
{
    return static_cast<unsigned long>(w.widget()->winId());
}

// The bottom right-hand corner of the frame, where a drag resizes a window: the last point of
// its border, which is the window manager's with or without a handle along the bottom (a press
// inside the window would be the program's).
QPoint frameCorner(const fw::DesktopWindow &w)
{
    return w.widget()->frameGeometry().bottomRight();
}

// Runs in the program started on the private display (see the test below).
TEST(FixedSizeChild, DISABLED_TheWindowManagerHoldsAFixedSizeWindowAtTheSizeTheProgramGivesIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());

    fw::DesktopWindow fixed(fw::DesktopWindow::Kinds::Floating);
    fixed.setTitle(QStringLiteral("Check"));
    makeLikeTheCheckWindow(fixed);
    fixed.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    fixed.setLeft(40);
    fixed.setTop(60);
    fixed.Show();

    fw::DesktopWindow resizeable(fw::DesktopWindow::Kinds::Document);
    resizeable.setTitle(QStringLiteral("Resizeable"));
    resizeable.setDefaultLocation(fw::DesktopWindow::Locations::Default);
    resizeable.setWidth(300);
    resizeable.setHeight(200);
    resizeable.setMinimumWidth(150);
    resizeable.setMinimumHeight(100);
    resizeable.setLeft(800);
    resizeable.setTop(60);
    resizeable.Show();
    ASSERT_TRUE(waitFramed(fixed));
    ASSERT_TRUE(waitFramed(resizeable));

    // What the window manager reads.
    const xdesktop::SizeHints fixedHints = x.normalHints(xid(fixed));
    EXPECT_EQ(fixedHints.minimum, QSize(689, 400));
    EXPECT_EQ(fixedHints.maximum, QSize(689, 400));
    const xdesktop::SizeHints ownHints = x.normalHints(xid(resizeable));
    EXPECT_EQ(ownHints.minimum, QSize(150, 100));
    EXPECT_EQ(ownHints.maximum, QSize(32000, 32000));

    // The user drags each window's corner inwards; the resizeable one's shows that a drag
    // there resizes, and, coming after, that the window manager is done with the first drag.
    // Each press makes its window the active one; the drag goes on once the window manager and
    // the program have both taken that in (a drag begun while the program takes it in is lost
    // now and then).
    ASSERT_TRUE(waitFor(
        [&] {
            return x.activeWindow() == xid(resizeable);
        },
        5000));
    const QPoint fixedCorner = frameCorner(fixed);
    EXPECT_TRUE(xdesktop::drag(x, fixedCorner, fixedCorner - QPoint(200, 150), [&] {
        return x.activeWindow() == xid(fixed) && fixed.widget()->isActiveWindow();
    })) << "the window manager took no press on the corner";
    // A drag that the window manager let pass is seen by the size it leaves, and done again.
    const QPoint ownTarget = frameCorner(resizeable) - QPoint(80, 60);
    std::string attempts;
    EXPECT_TRUE(xdesktop::dragUntil(
        x,
        [&] {
            return frameCorner(resizeable);
        },
        ownTarget,
        [&] {
            return x.activeWindow() == xid(resizeable) && resizeable.widget()->isActiveWindow();
        },
        [&] {
            return x.windowSize(xid(resizeable)) == QSize(220, 140)
                && resizeable.widget()->size() == QSize(220, 140);
        },
        &attempts))
        << "no drag resizes, so the check below proves nothing: the resizeable window is "
        << testing::PrintToString(x.windowSize(xid(resizeable))) << " after " << attempts;
    EXPECT_EQ(x.windowSize(xid(fixed)), QSize(689, 400));
    EXPECT_EQ(fixed.widget()->size(), QSize(689, 400));
    EXPECT_EQ(fixed.Width(), 689);
    EXPECT_EQ(fixed.Height(), 400);

    // The program's own resizes take effect, smaller and larger, and the limits follow.
    for (const QSize wanted : { QSize(396, 400), QSize(396, 378), QSize(687, 398) }) {
        SCOPED_TRACE(testing::PrintToString(wanted));
        fixed.setWidth(wanted.width());
        fixed.setHeight(wanted.height());
        EXPECT_TRUE(waitFor(
            [&] {
                return x.windowSize(xid(fixed)) == wanted && fixed.widget()->size() == wanted;
            },
            5000))
            << "the window manager gave it " << testing::PrintToString(x.windowSize(xid(fixed)))
            << ", the program has " << testing::PrintToString(fixed.widget()->size());
        const xdesktop::SizeHints hints = x.normalHints(xid(fixed));
        EXPECT_EQ(hints.minimum, wanted);
        EXPECT_EQ(hints.maximum, wanted);
    }
}

TEST_F(FixedSizeWindowTest, UnderAWindowManagerADragLeavesItsSizeAndTheProgramStillResizesIt)
{
    Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    xdesktop::runChildCases(desktop, QStringLiteral("FixedSizeChild.*"), 1);
}

}  // namespace
