// Control sets: the members of one name found by index, one handler for all of them, members
// made at run time sharing it, and the faults a set refuses.
#include "platform/framework/ControlSet.h"

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/FwTestHelpers.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ControlSetTest = testsupport::LectavoTest;

// Supplies a window and a maker of radio buttons that all bear the name optSize and differ by
// index and top. Each case adds members first and then builds a ControlSet over the window, which
// gathers the controls of that name. The tops serve as marks that tell which member a lookup or a
// handler received.
struct Window
{
    fw::DesktopWindow window;
    fw::DesktopRadioButton &member(int index, int top)
    {
        auto &r = window.AddControl<fw::DesktopRadioButton>(QStringLiteral("optSize"));
        r.setIndex(index);
        r.setBounds(10, top, 100, 20);
        return r;
    }
};

TEST_F(ControlSetTest, MembersAreFoundByIndexAndShareOneHandlerThatReceivesThem)
{
    Window w;
    // Made in reverse, so that lookup by index and the order of making give different answers.
    w.member(1, 40);
    w.member(0, 10);
    w.window.AddControl<fw::DesktopCheckBox>(QStringLiteral("chkOther"));
    fw::ControlSet<fw::DesktopRadioButton> set(w.window, QStringLiteral("optSize"));
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set(0).Top(), 10);
    EXPECT_EQ(set(1).Top(), 40);
    EXPECT_EQ(set.members()[0]->Index(), 1);  // in the order they were made

    std::vector<std::pair<int, bool>> seen;
    set.ValueChanged = [&](fw::DesktopRadioButton &m) {
        seen.emplace_back(m.Index(), m.Value());
    };
    set(0).setValue(true);
    set(1).setValue(true);
    // One group: selecting 1 clears 0 first.
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>> { { 0, true }, { 0, false }, { 1, true } }));
    // The set holds indexes 0 and 1, so 2 must throw.
    EXPECT_THROW(set(2), fw::OutOfBoundsError);
}

TEST_F(ControlSetTest, AMemberMadeLaterJoinsAndGetsTheHandlerOfTheSet)
{
    Window w;
    w.member(0, 10);
    fw::ControlSet<fw::DesktopRadioButton> set(w.window, QStringLiteral("optSize"));
    int calls = 0;
    // Assigned before the late member exists. Member 0 has top 10, so a call for it would fail the
    // check inside.
    set.ValueChanged = [&](fw::DesktopRadioButton &m) {
        EXPECT_EQ(m.Top(), 70);
        ++calls;
    };
    // Index 2 leaves 1 unused: indexes in a set need not be consecutive.
    fw::DesktopRadioButton &late = set.adopt(w.member(2, 70));
    // Compares addresses, so the set must hand out the window's own control and not a copy.
    EXPECT_EQ(&set(2), &late);
    late.setValue(true);
    EXPECT_EQ(calls, 1);

    // A control of another name or window cannot join.
    auto &other = w.window.AddControl<fw::DesktopRadioButton>(QStringLiteral("optOther"));
    EXPECT_THROW(set.adopt(other), fw::Error);
    fw::DesktopWindow elsewhere;
    // Name and class both match here, so the other window alone must cause the refusal.
    auto &stranger = elsewhere.AddControl<fw::DesktopRadioButton>(QStringLiteral("optSize"));
    EXPECT_THROW(set.adopt(stranger), fw::Error);
    // A refused control leaves the set as it was, with members 0 and 2.
    EXPECT_EQ(set.Count(), 2);
}

TEST_F(ControlSetTest, ANameSharedWithAControlOfAnotherClassIsRefused)
{
    Window w;
    w.member(0, 10);
    // The set hands out its members as radio buttons, so a check box under the same name makes the
    // constructor throw instead of being skipped.
    w.window.AddControl<fw::DesktopCheckBox>(QStringLiteral("optSize"));
    EXPECT_THROW(
        (fw::ControlSet<fw::DesktopRadioButton>(w.window, QStringLiteral("optSize"))), fw::Error);
}

}  // namespace
