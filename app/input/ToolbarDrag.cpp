// The end of a user's drag of the toolbar window, on the scheduler's clock.
#include "input/ToolbarDrag.h"

#include <utility>

ToolbarDrag::~ToolbarDrag()
{
    if (pending_)
        fw::cancelCall(pending_);
}

bool ToolbarDrag::movedJustBefore() const
{
    return idleMoveAtMs_ >= 0 && fw::nowMs() - idleMoveAtMs_ <= kQuietMs;
}

void ToolbarDrag::pressed(bool onToolbar)
{
    if (state_ == State::Settling)
        end();
    state_ = State::Pressed;
    onToolbar_ = onToolbar;
    // A move read just before a press elsewhere is the window system's (the toolbar placed as
    // it shows, say, as the user starts a selection in another application).
    moved_ = onToolbar && movedJustBefore();
    idleMoveAtMs_ = -1;
}

void ToolbarDrag::pressedInOwnWindow()
{
    if (state_ == State::Settling)
        end();
    state_ = State::Idle;
    onToolbar_ = false;
    moved_ = false;
    idleMoveAtMs_ = -1;
}

bool ToolbarDrag::moved()
{
    switch (state_) {
    case State::Idle:
        idleMoveAtMs_ = fw::nowMs();
        return false;
    case State::Pressed:
        moved_ = true;
        return onToolbar_;
    case State::Settling:
        moved_ = true;
        settleIn(kQuietMs);
        return onToolbar_;
    }
    return false;
}

bool ToolbarDrag::released(
    bool pointerTravelled, bool onToolbar, std::function<void(bool moved)> ended)
{
    if (state_ == State::Settling)
        end();
    // A release with no press seen: the press came when the pointer seemed to be over one of
    // the program's own windows, as it may when it is read late. Its moves may still come.
    if (state_ == State::Idle) {
        onToolbar_ = false;
        moved_ = onToolbar && movedJustBefore();
        idleMoveAtMs_ = -1;
    }
    // Read late, a drag's press may lie off the toolbar while its release lies on the frame
    // where the window went.
    if (onToolbar && moved_)
        onToolbar_ = true;
    state_ = State::Settling;
    ended_ = std::move(ended);
    // A move seen already may be the last one. Without any, the window manager may still
    // report one: after a drag that took the pointer along, or after a press that was read
    // late (the pointer had left the toolbar by then, and it seems to have stayed put).
    settleIn(moved_ || (onToolbar_ && !pointerTravelled) ? kQuietMs : kReportMs);
    return onToolbar_;
}

void ToolbarDrag::settleIn(std::int64_t ms)
{
    if (pending_)
        fw::cancelCall(pending_);
    pending_ = fw::callLater(ms, [this] {
        pending_ = 0;
        end();
    });
}

void ToolbarDrag::end()
{
    if (pending_) {
        fw::cancelCall(pending_);
        pending_ = 0;
    }
    const bool moved = moved_;
    std::function<void(bool)> ended = std::exchange(ended_, {});
    state_ = State::Idle;
    onToolbar_ = false;
    moved_ = false;
    idleMoveAtMs_ = -1;
    if (ended)
        ended(moved);
}
