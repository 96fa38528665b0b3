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
    moved_ = movedJustBefore();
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
        return true;
    case State::Settling:
        moved_ = true;
        settleIn(kQuietMs);
        return true;
    }
    return false;
}

bool ToolbarDrag::released(bool pointerTravelled, std::function<void(bool moved)> ended)
{
    if (state_ == State::Settling)
        end();
    // A release with no press seen: the press came when the pointer seemed to be over one of
    // the program's own windows, as it may when it is read late. Its moves may still come.
    if (state_ == State::Idle) {
        onToolbar_ = false;
        moved_ = movedJustBefore();
        idleMoveAtMs_ = -1;
    }
    state_ = State::Settling;
    ended_ = std::move(ended);
    // A move seen already may be the last one. Without any, the window manager may still
    // report one: after a drag that took the pointer along, or after a press that was read
    // late (the pointer had left the toolbar by then, and it seems to have stayed put).
    settleIn(moved_ || (onToolbar_ && !pointerTravelled) ? kQuietMs : kReportMs);
    return onToolbar_ || moved_;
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
