// Windows: moves by code raise Moved, modal showing keeps the loop running and ends when the
// window closes, the shared instance is made on first use and ended on close without being
// destroyed inside its own event, CancelClosing keeps a window, and Return and Escape press
// the default and cancel buttons.
#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/FwTestHelpers.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/WindowInstance.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using WindowTest = testsupport::LectavoTest;

// Counts the calls of the two protected handlers, so that a test can tell a move from a change of
// size and see when neither was raised.
class MovingWindow : public fw::DesktopWindow
{
public:
    int moves = 0;
    int resizes = 0;

protected:
    void Moved() override { ++moves; }
    void Resized() override { ++resizes; }
};

TEST_F(WindowTest, MovesMadeByCodeRaiseMovedOnceTheWindowIsOpen)
{
    MovingWindow w;
    w.setBounds(10, 20, 300, 200);
    EXPECT_EQ(w.moves, 0) << "nothing is raised before the window opens";
    w.Open();
    // 10 to 50 and 20 to 60 are two moves; setting the top to 60 again changes nothing and raises
    // nothing, which leaves the count at 2.
    w.setLeft(50);
    w.setTop(60);
    w.setTop(60);
    EXPECT_EQ(w.moves, 2);
    EXPECT_EQ(w.Left(), 50);
    EXPECT_EQ(w.Top(), 60);
    w.setWidth(320);
    EXPECT_EQ(w.moves, 2) << "a change of size is no move";
    // Exactly one, so the size set before Open was not reported later either.
    EXPECT_EQ(w.resizes, 1);
    const fw::Rect b = w.Bounds();
    EXPECT_EQ(b.Width, 320);
    EXPECT_EQ(b.Height, 200);
    // Left and top both change here, yet one call raises Moved once, from 2 to 3. 70.9 becomes 70
    // and 250.7 becomes 250; rounding would give 71 and 251.
    w.setBounds(fw::Rect { 70.9, 80.2, 250.7, 150 });
    EXPECT_EQ(w.Left(), 70) << "fractions are dropped";
    EXPECT_EQ(w.Width(), 250);
    EXPECT_EQ(w.moves, 3);
}

TEST_F(WindowTest, SizesAreClampedToTheLimits)
{
    fw::DesktopWindow w;
    w.setMinimumWidth(150);
    w.setMaximumWidth(689);
    w.setMaximumHeight(400);
    // Both limits act in one call: a width of 100 is raised to 150, and a height of 500 is cut to
    // 400.
    w.setBounds(0, 0, 100, 500);
    EXPECT_EQ(w.Width(), 150);
    EXPECT_EQ(w.Height(), 400);
    w.setWidth(5000);
    EXPECT_EQ(w.Width(), 689);
}

class ModalWindow : public fw::DesktopWindow
{
public:
    ModalWindow()
        : fw::DesktopWindow(Kinds::ModalDialog)
    {
        setTitle(QStringLiteral("Input"));
        setBounds(0, 0, 415, 110);
    }
    int closings = 0;

protected:
    // Counts how often the window is told that it closes. One showing must end in exactly one
    // call.
    void Closing() override { ++closings; }
};

// The fixture's clock is driven by hand: the modal loop moves it on to the next call that is due,
// so the test takes no real time and can expect exact times.
TEST_F(WindowTest, AModalWindowReturnsWhenAScheduledCallClosesIt)
{
    ModalWindow w;
    int ticks = 0;
    fw::callLater(100, [&] {
        ++ticks;
    });
    fw::callLater(800, [&] {
        EXPECT_TRUE(w.isShownModal());
        EXPECT_TRUE(w.Visible());
        w.Close();
    });
    fw::callLater(5000, [&] {
        ++ticks;
    });  // after the window: must not have run
    w.ShowModal();
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(w.closings, 1);
    EXPECT_EQ(ticks, 1) << "the loop ran what came due while the window was shown, no more";
    // The clock stands at the call that closed the window and did not run on to the one at 5000.
    EXPECT_EQ(fw::nowMs(), 800);
    EXPECT_FALSE(w.isShownModal());
}

TEST_F(WindowTest, InRealTimeTheModalLoopRunsTimersUntilTheWindowCloses)
{
    // setScheduler hands back the scheduler it replaces, and the test keeps it to put it back at
    // the end. The inner block makes sure the window is gone before the real-time scheduler is.
    std::unique_ptr<fw::Scheduler> manual = fw::setScheduler(std::make_unique<fw::QtScheduler>());
    {
        ModalWindow w;
        int ticks = 0;
        fw::callLater(5, [&] {
            ++ticks;
        });
        fw::callLater(40, [&] {
            w.Close();
        });
        w.ShowModal();
        EXPECT_TRUE(w.isClosed());
        EXPECT_EQ(ticks, 1);
        // A real timer may come late but not early, so only a lower bound can be checked.
        EXPECT_GE(fw::nowMs(), 40);
    }
    fw::setScheduler(std::move(manual));
}

TEST_F(WindowTest, AModalWindowThatNothingCanCloseIsClosedAndLogged)
{
    ModalWindow w;
    // Nothing is scheduled, so by the hand-driven clock this loop could wait for ever. ShowModal
    // notices it, closes the window and logs its title.
    w.ShowModal();
    EXPECT_TRUE(w.isClosed());
    EXPECT_TRUE(fwtest::logged(log(), QStringLiteral("nothing left that could close \"Input\"")));
}

TEST_F(WindowTest, AWindowModalToAParentIsAttachedToIt)
{
    fw::DesktopWindow parent;
    parent.setBounds(100, 100, 500, 400);
    parent.Show();
    ModalWindow w;
    // The checks run from a scheduled call because ShowModalWithin returns only once the showing
    // is over, and the link to the parent is to be seen while it lasts. A failed ASSERT leaves
    // only this lambda, not the test.
    fw::callLater(10, [&] {
        ASSERT_NE(w.widget()->windowHandle(), nullptr);
        EXPECT_EQ(w.widget()->windowHandle()->transientParent(), parent.widget()->windowHandle());
        EXPECT_EQ(w.widget()->windowModality(), Qt::WindowModal);
        // Placed over the middle of its parent.
        EXPECT_EQ(w.Left(), parent.Left() + (parent.Width() - w.Width()) / 2);
        // With the sizes above, (400 - 110) / 2 = 145 below the parent's top at 100 gives 245.
        EXPECT_EQ(w.Top(), parent.Top() + (parent.Height() - w.Height()) / 2);
        w.Hide();
    });
    w.ShowModalWithin(parent);
    EXPECT_FALSE(w.isClosed()) << "hiding also ends the modal showing";
    EXPECT_FALSE(w.Visible());
}

// The loops are nested: the inner ShowModal is called from a scheduled call that the outer loop is
// running. Closing the inner window must end only the inner loop, or the outer one would return
// too early and the order would differ.
TEST_F(WindowTest, ClosingAWindowQuitsOnlyTheModalLoopOfThatWindow)
{
    ModalWindow outer, inner;
    std::vector<QString> order;
    fw::callLater(10, [&] {
        fw::callLater(10, [&] {
            order.push_back(QStringLiteral("close inner"));
            inner.Close();
        });
        inner.ShowModal();
        order.push_back(QStringLiteral("inner returned"));
        // Scheduled only after the inner loop has returned, so it is the outer loop that runs it.
        fw::callLater(10, [&] {
            outer.Close();
        });
    });
    outer.ShowModal();
    order.push_back(QStringLiteral("outer returned"));
    EXPECT_EQ(order, (std::vector<QString> { "close inner", "inner returned", "outer returned" }));
}

// A window of the shared-instance kind that tells when it is destroyed.
class frmInput : public fw::DesktopWindow
{
public:
    frmInput()
        : fw::DesktopWindow(Kinds::ModalDialog)
    {
        ++made;
        // The pointer is kept so that the tests can press the button; this class never deletes it.
        btnOK = &AddControl<fw::DesktopButton>(QStringLiteral("btnOK"));
        btnOK->setCaption(QStringLiteral("OK"));
        btnOK->Pressed = [this] {
            Close();
            // The window is closed but still whole until this handler has returned.
            stillWhole = btnOK->Caption() == QStringLiteral("OK") && destroyed == 0;
        };
    }
    ~frmInput() override { ++destroyed; }

    // The counts are static because they are read when the window itself is already gone. They
    // last from one test to the next, so each test sets them back first.
    static int made;
    static int destroyed;
    static bool stillWhole;
    int openings = 0;
    fw::DesktopButton *btnOK = nullptr;

protected:
    void Opening() override { ++openings; }
};
int frmInput::made = 0;
int frmInput::destroyed = 0;
bool frmInput::stillWhole = false;

TEST_F(WindowTest, TheSharedInstanceIsMadeOnFirstUseAndEndsWhenClosed)
{
    frmInput::made = frmInput::destroyed = 0;
    using Instance = fw::WindowInstance<frmInput>;
    EXPECT_EQ(Instance::existing(), nullptr) << "asking does not create";
    EXPECT_EQ(frmInput::made, 0);

    // The first get both makes the window and opens it; the later calls return the same object
    // without opening it again.
    frmInput &first = Instance::get();
    EXPECT_EQ(frmInput::made, 1);
    EXPECT_EQ(first.openings, 1);
    EXPECT_TRUE(first.Visible()) << "visible on open by default";
    EXPECT_EQ(&Instance::get(), &first);
    EXPECT_EQ(Instance::existing(), &first);

    first.btnOK->Press();  // closes the window from inside its own event
    EXPECT_TRUE(frmInput::stillWhole);
    // From here until the loop runs, the window is closed and no longer found as the instance, but
    // its memory is still valid.
    EXPECT_EQ(Instance::existing(), nullptr) << "a closed window is no instance";
    EXPECT_EQ(frmInput::destroyed, 0) << "destroyed later, from the event loop";
    // The deferred destruction happens in this turn of the loop. The reference "first" must not be
    // used after it.
    clock().pumpOnce();
    EXPECT_EQ(frmInput::destroyed, 1);

    // After a close, get makes a new window and does not open the old one again: the count of
    // openings belongs to the object and is 1 once more.
    frmInput &second = Instance::get();
    EXPECT_EQ(frmInput::made, 2);
    EXPECT_EQ(second.openings, 1);
    // Ends an instance that is still open, without a close from its own button. Its destruction is
    // checked only after a turn of the loop.
    Instance::reset();
    clock().pumpOnce();
    EXPECT_EQ(frmInput::destroyed, 2);
}

TEST_F(WindowTest, AWindowBusyInAnEventOutlivesTheDeferredDestruction)
{
    frmInput::made = frmInput::destroyed = 0;
    using Instance = fw::WindowInstance<frmInput>;
    frmInput &w = Instance::get();
    // Replaces the handler set by the constructor, so that the events are pumped between the
    // closing and the last use of the window.
    w.btnOK->Pressed = [&w] {
        w.Close();
        fw::doEvents();  // a pump inside the handler must not destroy the window under it
        EXPECT_EQ(frmInput::destroyed, 0);
        EXPECT_EQ(w.btnOK->Caption(), QStringLiteral("OK"));
    };
    w.btnOK->Press();
    // The pump inside the handler has passed the destruction over without losing it: the window is
    // still there after the handler, and the next turn of the loop destroys it.
    EXPECT_EQ(frmInput::destroyed, 0);
    clock().pumpOnce();
    EXPECT_EQ(frmInput::destroyed, 1);
}

// Records each question with its argument, true when the program is quitting, and answers with
// "keep", which a test can change between two attempts.
class KeepingWindow : public fw::DesktopWindow
{
public:
    bool keep = true;
    std::vector<bool> asked;

protected:
    bool CancelClosing(bool appQuitting) override
    {
        asked.push_back(appQuitting);
        return keep;
    }
};

TEST_F(WindowTest, CancelClosingKeepsTheWindowForTheCloseBoxAndForQuitting)
{
    KeepingWindow w;
    w.Show();
    w.widget()->close();  // the close box
    EXPECT_FALSE(w.isClosed());
    // quit only makes the request; the windows are asked when the loop next turns. A refusal
    // withdraws the request, so a later quit starts afresh.
    fw::quit(0);
    clock().pumpOnce();
    EXPECT_FALSE(w.isClosed());
    EXPECT_FALSE(loopExitCode()) << "a window that stays open stops the quitting";
    EXPECT_FALSE(fw::quitRequested());
    EXPECT_EQ(w.asked, (std::vector<bool> { false, true }));

    // The window now agrees, so the second request closes it and ends the loop with the code given
    // to quit.
    w.keep = false;
    fw::quit(0);
    clock().pumpOnce();
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(loopExitCode(), 0);
    w.Close();  // code closes without asking
    EXPECT_EQ(w.asked.size(), 3u);
}

// One button has both roles, so Return, Escape and Enter must press it once each. The second
// button is there to show that no key reaches a button without a role.
TEST_F(WindowTest, ReturnAndEscapePressTheDefaultAndCancelButtons)
{
    fw::DesktopWindow w;
    auto &close = w.AddControl<fw::DesktopButton>(QStringLiteral("btnClose"));
    close.setDefault(true);
    close.setCancel(true);
    auto &other = w.AddControl<fw::DesktopButton>(QStringLiteral("btnOther"));
    other.setLeft(100);
    int presses = 0, others = 0;
    close.Pressed = [&] {
        ++presses;
    };
    other.Pressed = [&] {
        ++others;
    };
    w.Show();
    for (int key : { Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter }) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.widget(), &e);
    }
    EXPECT_EQ(presses, 3);
    close.setEnabled(false);
    // With the default button disabled, Return does nothing at all; it does not go on to the other
    // button.
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.widget(), &e);
    EXPECT_EQ(presses, 3) << "a disabled default button is not pressed";
    EXPECT_EQ(others, 0);
}

// An exception from a handler stops at the control: Press returns as usual, and the log line is
// made of the control's name, the event, the error's number and its message.
TEST_F(WindowTest, AFailingHandlerIsLoggedUnderTheControlsName)
{
    fw::DesktopWindow w;
    auto &b = w.AddControl<fw::DesktopButton>(QStringLiteral("btnTrain"));
    b.Pressed = [] {
        throw fw::Error(12, QStringLiteral("no dictionary"));
    };
    b.Press();
    EXPECT_TRUE(
        fwtest::logged(log(), QStringLiteral("btnTrain.Pressed Error (12): no dictionary")));
}

// A cursor made from a picture shows over the window and over its controls (they have none of
// their own), the picture's pixels at the pointer with the hot spot on its point, until a
// standard shape takes its place.
TEST_F(WindowTest, APictureCursorShowsOverTheWindowAndItsControlsUntilAShapeReplacesIt)
{
    fw::DesktopWindow w;
    auto &canvas = w.PlaceControl<fw::DesktopCanvas>(QStringLiteral("cnvArea"), 0, 0, 100, 80);
    fw::Picture picture(24, 24);
    // The two marked points do not mirror each other, so a picture that was shifted or flipped on
    // its way into the cursor would not compare equal.
    picture.setPixelAt(3, 5, fw::Color::RGB(200, 10, 10));
    picture.setPixelAt(20, 2, fw::Color::Black());
    w.setMouseCursor(fw::PictureCursor(picture, 12, 7));
    for (QWidget *over : { w.widget(), canvas.widget() }) {
        const QCursor cursor = over->cursor();
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), QPoint(12, 7));
        // Both sides are brought to one format first, because a picture may come back from a
        // pixmap in another one and would then compare as different.
        EXPECT_EQ(cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            picture.image().convertToFormat(QImage::Format_ARGB32));
    }
    // A picture is not one of the named shapes, so the property reads Standard while the picture
    // is shown.
    EXPECT_EQ(w.MouseCursor(), fw::MouseCursors::Standard);

    w.setMouseCursor(fw::MouseCursors::Cross);
    EXPECT_EQ(canvas.widget()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(w.MouseCursor(), fw::MouseCursors::Cross);
}

TEST_F(WindowTest, KindsAndFlags)
{
    fw::DesktopWindow floating(fw::DesktopWindow::Kinds::GlobalFloating);
    EXPECT_TRUE(floating.widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    // This flag keeps the window from taking the keyboard when it is used, and the attribute below
    // keeps it from being activated when it is shown. A floating palette needs both to leave the
    // typing where it is.
    EXPECT_TRUE(floating.widget()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(floating.widget()->testAttribute(Qt::WA_ShowWithoutActivating));
    // A palette: a utility window with a close button and nothing to minimise or maximise.
    EXPECT_EQ(floating.widget()->windowType(), Qt::Tool);
    EXPECT_TRUE(floating.HasCloseButton());
    EXPECT_FALSE(floating.HasMinimizeButton());
    EXPECT_FALSE(floating.HasMaximizeButton());
    // The hint joins the bits for both buttons, so a result of zero means that neither is set.
    EXPECT_FALSE(floating.widget()->windowFlags() & Qt::WindowMinMaxButtonsHint);
    fw::DesktopWindow box(fw::DesktopWindow::Kinds::FramelessBox);
    EXPECT_TRUE(box.widget()->windowFlags() & Qt::FramelessWindowHint);
    // Mouse input passes through the box to whatever lies beneath it.
    EXPECT_TRUE(box.widget()->windowFlags() & Qt::WindowTransparentForInput);
    fw::DesktopWindow doc;
    doc.setHasCloseButton(false);
    EXPECT_FALSE(doc.widget()->windowFlags() & Qt::WindowCloseButtonHint);
    doc.Show();
    // Qt hides a window when its flags are changed, so the setter has to show it again if it was
    // visible.
    doc.setHasMinimizeButton(false);
    EXPECT_TRUE(doc.Visible()) << "changing the flags keeps a shown window shown";
}

}  // namespace
