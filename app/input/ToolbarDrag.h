// A drag of the toolbar window by the user, told apart from the window system's own placing of
// the window (its first showing, a place the program sets): only a move that falls between a
// press of the left button on the toolbar's frame and the end of the drag it starts counts as
// the user's. The window manager may report where a drag put the window only after the release
// (openbox sends its final ConfigureNotify then), so the drag ends once the place has settled:
// a quiet spell after the last move, or, when none has come, a longer wait for the window
// manager's report (but for a click on the toolbar's frame). The press is told to lie on the
// toolbar from where the pointer is when the press is read, which may be late; and the window
// system's events and the monitor's come on separate connections and may be read in either
// order. So a move read just before a press or a release on the toolbar's frame counts for
// that drag, and a drag whose press was read elsewhere still ends in a docking test when the
// window moved in it; but its release is never the toolbar's (it may end a selection in
// another application, which the window manager's placing of the toolbar must not take).
// Main thread only.
#pragma once

#include "platform/framework/Scheduler.h"

#include <cstdint>
#include <functional>

class ToolbarDrag
{
public:
    // After a move, the place counts as settled when no other move comes within this (ms).
    static constexpr std::int64_t kQuietMs = 150;
    // After a release with no move yet, how long the window manager may take to report one
    // (ms).
    static constexpr std::int64_t kReportMs = 3000;

    ToolbarDrag() = default;
    ~ToolbarDrag();
    ToolbarDrag(const ToolbarDrag &) = delete;
    ToolbarDrag &operator=(const ToolbarDrag &) = delete;

    // A press of the left button outside the program's own windows' content; onToolbar when
    // the pointer was on the toolbar window's frame. A press while a drag settles ends that
    // drag first.
    void pressed(bool onToolbar);
    // A press on the content of one of the program's own windows: its release is not seen, so
    // it starts no drag; it ends one that settles.
    void pressedInOwnWindow();
    // The toolbar window moved: true when the move is the user's, in a drag pressed on the
    // toolbar's frame. A move in a drag pressed elsewhere is noted for its end only.
    bool moved();
    // The left button released, with whether the pointer travelled since the press and whether
    // the pointer is on the toolbar's frame now. True when the release is the toolbar's: pressed
    // on its frame; its handling ends there. Either way the drag ends once its place has
    // settled, and ended runs then from the event loop (never inside this call), with whether
    // the window moved in the drag. A release with no press before it (one read where the
    // pointer seemed to be over the program's own window) is watched as one pressed elsewhere.
    bool released(bool pointerTravelled, bool onToolbar, std::function<void(bool moved)> ended);

    // A press has come, and the drag it starts has not ended yet.
    bool underWay() const { return state_ != State::Idle; }
    // The window moved in the drag under way, which was pressed on the toolbar's frame.
    bool movedInDrag() const { return state_ != State::Idle && onToolbar_ && moved_; }

private:
    enum class State { Idle, Pressed, Settling };
    void settleIn(std::int64_t ms);
    void end();
    // A move came, with no drag under way, within kQuietMs before now.
    bool movedJustBefore() const;

    State state_ = State::Idle;
    bool onToolbar_ = false;
    bool moved_ = false;
    std::int64_t idleMoveAtMs_ = -1;  // the last move with no drag under way, on the clock
    fw::CallId pending_ = 0;
    std::function<void(bool moved)> ended_;
};
