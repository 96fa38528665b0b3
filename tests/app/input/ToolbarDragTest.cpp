// The user's drag of the toolbar window told from the window system's own placing, and the
// moment that drag ends, on the manual clock: one row per sequence of presses, moves and
// releases as the global monitor and the window report them.
#include "input/ToolbarDrag.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ToolbarDragTest = testsupport::LectavoTest;

// One step: "press" (on the toolbar's frame), "press elsewhere", "press own" (on the content
// of one of the program's windows), "move", "release" (elsewhere, the pointer travelled),
// "release on" (on the toolbar's frame, travelled), "release still" (it did not travel), or
// "wait N" (ms of the clock).
struct Case
{
    const char *name;
    std::vector<std::string> steps;
    std::vector<bool> movesCounted;  // moved()'s answer for each "move", in order
    bool releaseIsTheToolbars;  // released()'s answer for the last release
    std::int64_t endsAfterMs;  // when the drag ends after the last step; -1: it never does
    bool moved;  // what the drag's end says
};

TEST_F(ToolbarDragTest, OnlyTheUsersDragCountsAndItEndsOnceThePlaceHasSettled)
{
    const std::int64_t quiet = ToolbarDrag::kQuietMs;
    const std::int64_t report = ToolbarDrag::kReportMs;
    const std::vector<Case> cases {
        // The window manager placing the window at its first showing: no press came.
        { "placed by the window manager", { "move", "move" }, { false, false }, false, -1, false },
        // A window manager that reports the move while the button is held.
        { "moved during the drag", { "press", "move", "move", "release" }, { true, true }, true,
            quiet, true },
        // openbox reports where the drag put the window only after the release.
        { "moved after the release", { "press", "release", "wait 40", "move" }, { true }, true,
            quiet, true },
        { "reported late", { "press", "release", "wait 2500", "move" }, { true }, true, quiet,
            true },
        // A release that took the pointer along waits for the report, then ends unmoved.
        { "never reported", { "press", "release" }, {}, true, report, false },
        // A click on the title bar moves nothing and is over soon.
        { "a click on the frame", { "press", "release still" }, {}, true, quiet, false },
        // A press read once the pointer had left the toolbar: its moves still end in a docking
        // test, but they are not the user's, and its release is not the toolbar's: the window
        // manager placing the toolbar while the user makes a selection elsewhere looks alike.
        { "moved while a press elsewhere was held", { "press elsewhere", "move", "release" },
            { false }, false, quiet, true },
        { "a drag read late, reported after the release",
            { "press elsewhere", "release", "wait 40", "move" }, { false }, false, quiet, true },
        // Its release, read on the frame where the window went, is the toolbar's.
        { "a drag read late, released on the moved frame",
            { "press elsewhere", "move", "release on" }, { false }, true, quiet, true },
        // A selection in another application: its release is not the toolbar's, and no
        // report comes.
        { "a selection elsewhere", { "press elsewhere", "release" }, {}, false, report, false },
        // The press of a drag may be read once the pointer is where the drag ended.
        { "a click elsewhere", { "press elsewhere", "release still" }, {}, false, report, false },
        // A press on the program's own window: its release is never seen.
        { "a press on an own window", { "press own", "move" }, { false }, false, -1, false },
        // A release whose press was not seen (read where the pointer seemed to be over the
        // program's own window) is watched all the same.
        { "a release with no press seen", { "release", "wait 40", "move" }, { false }, false, quiet,
            true },
        // The window system's events and the monitor's are read in either order: a move read
        // just before a press or a release on the toolbar's frame is the drag's, one long
        // before is not, nor one before a press or a release elsewhere (the window manager's
        // first placing of the toolbar as the user starts a selection in another program).
        { "a move read just before the press", { "move", "wait 40", "press", "release" }, { false },
            true, quiet, true },
        { "a move read just before the release", { "move", "wait 40", "release on" }, { false },
            true, quiet, true },
        { "a move just before a press elsewhere",
            { "move", "wait 40", "press elsewhere", "release" }, { false }, false, report, false },
        { "a move just before a release elsewhere", { "move", "wait 40", "release" }, { false },
            false, report, false },
        { "a move long before the press", { "move", "wait 1000", "press elsewhere", "release" },
            { false }, false, report, false },
        // Once the drag has ended, the window manager's later moves count no more.
        { "a move after the end", { "press", "move", "release", "wait 150", "move" },
            { true, false }, true, -1, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarDrag drag;
        int ends = 0;
        bool endMoved = false;
        std::vector<bool> counted;
        bool releaseAnswer = false;
        std::int64_t lastStepAt = 0;
        int endsBeforeTheLastStep = 0;
        for (const std::string &step : c.steps) {
            endsBeforeTheLastStep = ends;
            if (step == "press") {
                drag.pressed(true);
            } else if (step == "press elsewhere") {
                drag.pressed(false);
            } else if (step == "press own") {
                drag.pressedInOwnWindow();
            } else if (step == "move") {
                counted.push_back(drag.moved());
            } else if (step.rfind("release", 0) == 0) {
                releaseAnswer
                    = drag.released(step != "release still", step == "release on", [&](bool moved) {
                          ++ends;
                          endMoved = moved;
                      });
                EXPECT_EQ(ends, 0) << "the end ran inside the release";
            } else if (step.rfind("wait ", 0) == 0) {
                clock().advance(std::stoll(step.substr(5)));
            }
            lastStepAt = clock().now();
        }
        EXPECT_EQ(counted, c.movesCounted);
        EXPECT_EQ(releaseAnswer, c.releaseIsTheToolbars);
        if (c.endsAfterMs < 0) {
            clock().advance(report * 2);
            // Nothing ends after the last step (a drag that ended before it, not again).
            EXPECT_EQ(ends, endsBeforeTheLastStep);
            EXPECT_FALSE(drag.underWay());
            continue;
        }
        clock().advance(lastStepAt + c.endsAfterMs - 1 - clock().now());
        EXPECT_EQ(ends, 0) << "ended before its place settled";
        EXPECT_TRUE(drag.underWay());
        clock().advance(1);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(endMoved, c.moved);
        EXPECT_FALSE(drag.underWay());
    }
}

TEST_F(ToolbarDragTest, EveryMoveWhileItSettlesPutsTheEndOff)
{
    ToolbarDrag drag;
    int ends = 0;
    drag.pressed(true);
    ASSERT_TRUE(drag.released(true, false, [&](bool) {
        ++ends;
    }));
    for (int i = 0; i < 5; ++i) {
        clock().advance(ToolbarDrag::kQuietMs - 10);
        EXPECT_TRUE(drag.moved());
    }
    EXPECT_EQ(ends, 0);
    clock().advance(ToolbarDrag::kQuietMs);
    EXPECT_EQ(ends, 1);
}

TEST_F(ToolbarDragTest, ANewPressEndsTheDragThatSettlesAndMayStartAnother)
{
    ToolbarDrag drag;
    std::vector<bool> ends;
    const auto record = [&](bool moved) {
        ends.push_back(moved);
    };
    drag.pressed(true);
    EXPECT_TRUE(drag.moved());
    ASSERT_TRUE(drag.released(true, false, record));
    // The user presses again at once: the first drag ends there, moved.
    drag.pressed(true);
    EXPECT_EQ(ends, std::vector<bool> { true });
    EXPECT_TRUE(drag.underWay());
    ASSERT_TRUE(drag.released(false, false, record));
    clock().advance(ToolbarDrag::kQuietMs);
    EXPECT_EQ(ends, (std::vector<bool> { true, false }));
    // A press elsewhere while a drag settles ends it too, and starts another.
    drag.pressed(true);
    ASSERT_TRUE(drag.released(true, false, record));
    drag.pressed(false);
    EXPECT_EQ(ends, (std::vector<bool> { true, false, false }));
    EXPECT_TRUE(drag.underWay());
    // So does a press on the program's own window, which starts none.
    ASSERT_FALSE(drag.released(true, false, record));
    drag.pressedInOwnWindow();
    EXPECT_EQ(ends, (std::vector<bool> { true, false, false, false }));
    EXPECT_FALSE(drag.underWay());
    EXPECT_FALSE(drag.moved());
}

TEST_F(ToolbarDragTest, ADragDestroyedWhileItSettlesEndsNothingLater)
{
    int ends = 0;
    {
        ToolbarDrag drag;
        drag.pressed(true);
        ASSERT_TRUE(drag.released(true, false, [&](bool) {
            ++ends;
        }));
    }
    clock().advance(ToolbarDrag::kReportMs * 2);
    EXPECT_EQ(ends, 0);
}

}  // namespace
