// Options of controls that change what they do: the slider's live scrolling and steps, the
// list's scroll bars and the controls that stand on it, segment tips, and the Opening event of
// controls, raised when their window opens.
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/FwTestHelpers.h"
#include "platform/framework/ListBox.h"
#include "support/Fixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace {

using fwtest::settle;

using ControlOptionsTest = testsupport::LectavoTest;

// Sets up windows with controls, changes the controls' options through the fw setters and reads
// the result back from the fw getters or from the Qt widget underneath. Cases that depend on
// layout, scrolling or tab order show their window and call settle before they measure. The
// slider, segment and Opening cases never call Show. Both slider cases start from this one slider,
// at 180 in the range 55 to 305, and work out their expected values from its steps of 5 and 20.
fw::DesktopSlider &rateSlider(fw::DesktopWindow &w)
{
    auto &s = w.AddControl<fw::DesktopSlider>(QStringLiteral("sldSpeed"));
    s.setBounds(10, 10, 200, 26);
    s.setMinimumValue(55);
    s.setMaximumValue(305);
    s.setValue(180);
    s.setLineStep(5);
    s.setPageStep(20);
    return s;
}

TEST_F(ControlOptionsTest, ALiveSliderReportsEveryStepOfADragAndAnotherOnlyTheRelease)
{
    for (bool live : { true, false }) {
        SCOPED_TRACE(live ? "live" : "on release");
        fw::DesktopWindow w;
        fw::DesktopSlider &s = rateSlider(w);
        s.setAllowLiveScrolling(live);
        EXPECT_EQ(s.AllowLiveScrolling(), live);
        std::vector<int> values;
        // Assigned after rateSlider has set its starting value, so that 180 can't appear in the
        // list.
        s.ValueChanged = [&] {
            values.push_back(s.Value());
        };
        s.dragThumbTo(200);
        s.dragThumbTo(220);
        const std::vector<int> whileDragged
            = live ? std::vector<int> { 200, 220 } : std::vector<int> {};
        EXPECT_EQ(values, whileDragged);
        s.releaseThumb();
        // With live scrolling the release adds nothing, since 220 was already reported. Without it
        // the release reports 220 once and the passing 200 is lost.
        const std::vector<int> afterRelease
            = live ? std::vector<int> { 200, 220 } : std::vector<int> { 220 };
        EXPECT_EQ(values, afterRelease);
        EXPECT_EQ(s.Value(), 220);
    }
}

TEST_F(ControlOptionsTest, ArrowKeysMoveTheSliderByItsLineStepAndPageKeysByItsPageStep)
{
    fw::DesktopWindow w;
    fw::DesktopSlider &s = rateSlider(w);
    EXPECT_EQ(s.LineStep(), 5);
    EXPECT_EQ(s.PageStep(), 20);
    // sendEvent delivers the key to the widget before it returns, so the value can be read
    // straight away, with no shown or focused window.
    auto press = [&](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(s.widget(), &down);
    };
    press(Qt::Key_Right);
    EXPECT_EQ(s.Value(), 185);
    // The page step starts from where the arrow key left the slider: 185 + 20 = 205.
    press(Qt::Key_PageUp);
    EXPECT_EQ(s.Value(), 205);
    // 302 is less than one line step from the maximum: 302 + 5 would be 307, so the key must stop
    // at 305.
    s.setValue(302);
    press(Qt::Key_Right);
    EXPECT_EQ(s.Value(), 305);  // never beyond the range
    s.setTickMarkStyle(fw::DesktopSlider::TickMarkStyles::Both);
    EXPECT_EQ(s.TickMarkStyle(), fw::DesktopSlider::TickMarkStyles::Both);
}

TEST_F(ControlOptionsTest, ColumnsWiderThanTheListScrollSidewaysOnlyWithTheHorizontalBar)
{
    for (bool bar : { true, false }) {
        SCOPED_TRACE(bar ? "with the bar" : "without");
        fw::DesktopWindow w;
        w.setBounds(40, 40, 520, 300);
        auto &list = w.AddControl<fw::DesktopListBox>(QStringLiteral("lstHomophones"));
        list.setBounds(10, 10, 486, 226);
        list.setColumnCount(4);
        // The shares add up to 215%, so the columns need over twice the list's width. The space
        // after the first comma is deliberate input too: widths are read with or without it.
        list.setColumnWidths(QStringLiteral("5%, 20%,40%,150%"));
        list.setHasHorizontalScrollbar(bar);
        list.setHasVerticalScrollbar(false);
        list.AddRow(QStringLiteral("a\tb\tc\td"));
        w.Show();
        settle();
        int total = 0;
        for (int c = 0; c < 4; ++c)
            total += list.ColumnWidthAt(c);
        // Checked in both passes. Without the bar the columns must still be too wide, or its
        // absence would only show that they had been shrunk to fit.
        EXPECT_GT(total, list.Width());
        auto *view = qobject_cast<QAbstractScrollArea *>(list.widget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->horizontalScrollBar()->isVisible(), bar);
        EXPECT_FALSE(view->verticalScrollBar()->isVisible());
        EXPECT_EQ(list.HasHorizontalScrollbar(), bar);
    }
}

TEST_F(ControlOptionsTest, ResizableColumnsAndBorderFollowTheirSwitches)
{
    fw::DesktopWindow w;
    auto &list = w.AddControl<fw::DesktopListBox>(QStringLiteral("lstPronounce"));
    list.setColumnCount(2);
    EXPECT_TRUE(list.ColumnsResizable());
    EXPECT_TRUE(list.HasBorder());
    list.setColumnsResizable(false);
    list.setHasBorder(false);
    auto *view = qobject_cast<QTreeView *>(list.widget());
    ASSERT_NE(view, nullptr);
    // Fixed stops the user from dragging the section's edge but leaves resizing from code
    // possible, which the width check below relies on.
    EXPECT_EQ(view->header()->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(view->frameShape(), QFrame::NoFrame);
    // Code still sets the widths.
    list.setColumnWidths(QStringLiteral("30,40"));
    EXPECT_EQ(list.ColumnWidthAt(1), 40);
}

TEST_F(ControlOptionsTest, AControlOnAListKeepsItsPlaceWhenTheRowsScroll)
{
    fw::DesktopWindow w;
    w.setBounds(40, 40, 520, 300);
    auto &list = w.AddControl<fw::DesktopListBox>(QStringLiteral("lstSpellings"));
    list.setBounds(39, 69, 480, 217);
    for (int i = 0; i < 100; ++i)
        list.AddRow(QString::number(i));
    auto &wheel = w.AddControl<fw::DesktopProgressWheel>(QStringLiteral("waitSpellings"));
    wheel.setParent(&list);
    // The bounds count from the window's content, even with the list as parent. The list stands at
    // 39,69, so the wheel lies 224,100 inside it, yet it must map back to 263,169.
    wheel.setBounds(263, 169, 16, 16);
    w.Show();
    settle();
    auto where = [&] {
        return wheel.widget()->mapTo(w.contentWidget(), QPoint(0, 0));
    };
    EXPECT_EQ(where(), QPoint(263, 169));
    // A hundred rows are far more than 217 pixels can hold, so the list really scrolls here. A
    // wheel that moved with the rows would leave its place.
    list.setScrollPosition(50);
    settle();
    EXPECT_EQ(where(), QPoint(263, 169));
    EXPECT_TRUE(wheel.isShowing());
    // Only the list is hidden. The wheel stops showing because its parent does, without a call on
    // the wheel itself.
    list.setVisible(false);
    EXPECT_FALSE(wheel.isShowing());
    EXPECT_THROW(wheel.setParent(&list, 0), fw::Error);  // a list has no panels
}

TEST_F(ControlOptionsTest, ASegmentShowsItsOwnTipElseTheButtons)
{
    fw::DesktopWindow w;
    auto &s = w.AddControl<fw::DesktopSegmentedButton>(QStringLiteral("segAddRemoveUserWords"));
    for (int i = 0; i < 3; ++i)
        s.AddSegment({ QString(), {}, true, false, 28 });
    s.setTooltip(QStringLiteral("Words"));
    s.setSegmentTooltipAt(1, QStringLiteral("Import words from a document"));
    // Each segment is 28 wide, so segment 1 starts at 28 and x = 30 falls in it. The three end at
    // 3 * 28 = 84, which is the first x outside and gives -1.
    EXPECT_EQ(s.SegmentAtX(0), 0);
    EXPECT_EQ(s.SegmentAtX(30), 1);
    EXPECT_EQ(s.SegmentAtX(84), -1);
    EXPECT_EQ(s.TooltipAtX(40), QStringLiteral("Import words from a document"));
    // x = 10 lies in segment 0, which has no tip of its own, so the button's tip is used.
    EXPECT_EQ(s.TooltipAtX(10), QStringLiteral("Words"));
    // Tips follow their segments when one is removed.
    s.RemoveSegmentAt(0);
    EXPECT_EQ(s.SegmentTooltipAt(0), QStringLiteral("Import words from a document"));
    // Two segments are left after the removal, so index 5 is out of range and must throw, not be
    // ignored.
    EXPECT_THROW(s.setSegmentTooltipAt(5, QStringLiteral("x")), fw::Error);
}

// Records when the window's own Opening runs among those of its controls. The list is borrowed:
// order must be set before the window opens, and the list must live as long as it can be called.
class OpeningWindow : public fw::DesktopWindow
{
public:
    std::vector<QString> *order = nullptr;

protected:
    void Opening() override { order->push_back(QStringLiteral("window")); }
};

TEST_F(ControlOptionsTest, ControlsOpenOnceInTheirOrderBeforeTheirWindow)
{
    std::vector<QString> order;
    OpeningWindow w;
    w.order = &order;
    for (const char *name : { "lstUserWords", "segAddRemoveUserWords", "lblNote" }) {
        auto &c = w.AddControl<fw::DesktopLabel>(QLatin1String(name));
        // c is captured by reference, which binds to the control itself and not to the loop's
        // variable, so the handler stays usable after the iteration ends.
        c.Opening = [&order, &c, &w] {
            order.push_back(c.Name());
            // A control added meanwhile opens with nothing.
            if (c.Name() == QLatin1String("lstUserWords")) {
                // Adds to the window's controls while it is going through their Opening events.
                // The expected list has no "late", so the new control must neither disturb the
                // round nor join it.
                auto &late = w.AddControl<fw::DesktopLabel>(QStringLiteral("lblLate"));
                late.Opening = [&order] {
                    order.push_back(QStringLiteral("late"));
                };
            }
        };
    }
    w.Open();
    // The second call must raise no event again; the list would otherwise hold more than its four
    // entries.
    w.Open();
    EXPECT_EQ(order,
        (std::vector<QString> { QStringLiteral("lstUserWords"),
            QStringLiteral("segAddRemoveUserWords"), QStringLiteral("lblNote"),
            QStringLiteral("window") }));
}

}  // namespace

namespace {

TEST_F(ControlOptionsTest, TheTabOrderGivenBeforeTheFirstShowingHoldsOnceShownAndAfter)
{
    fw::DesktopWindow w;
    std::vector<fw::DesktopCheckBox *> boxes;
    // Box 1 gets tab index 2 and box 2 gets 1, so the expected chain 0, 2, 1, 3 differs from the
    // order in which the boxes were made.
    const int tabs[] = { 0, 2, 1, 3 };
    for (int i = 0; i < 4; ++i) {
        auto &b = w.AddControl<fw::DesktopCheckBox>(QStringLiteral("chk%1").arg(i));
        b.setBounds(10, 10 + 25 * i, 100, 20);
        b.setTabIndex(tabs[i]);
        boxes.push_back(&b);
    }
    // Whether Tab goes from a to b: the next widget in the chain that takes the focus.
    auto follows = [&](int a, int b) {
        // Qt's focus chain is a ring that also holds widgets which take no focus, so those are
        // skipped. The loop ends because the boxes themselves take the focus.
        QWidget *next = boxes[std::size_t(a)]->widget()->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        return next == boxes[std::size_t(b)]->widget();
    };
    w.Show();
    settle();
    EXPECT_TRUE(follows(0, 2));
    EXPECT_TRUE(follows(2, 1));
    EXPECT_TRUE(follows(1, 3));
    // Once shown, a change applies at once: 0, 2, 3, 1.
    boxes[1]->setTabIndex(5);
    EXPECT_TRUE(follows(2, 3));
    EXPECT_TRUE(follows(3, 1));
}

}  // namespace
