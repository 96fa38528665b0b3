// A window listed a moment ago may be gone when a test asks about it (a splash or a dialog
// closes while the windows are walked): the call then fails and the walk goes on. Any other
// error goes to the handler that was in place, as Xlib's own would. No X11 header here: its
// macros clash with Qt's and gtest's names in the files that include this one first.
#pragma once

namespace integration {

class SkipVanishedWindows
{
public:
    SkipVanishedWindows();
    ~SkipVanishedWindows();
    SkipVanishedWindows(const SkipVanishedWindows &) = delete;
    SkipVanishedWindows &operator=(const SkipVanishedWindows &) = delete;
};

}  // namespace integration
