/*
 * Holds an Xlib error handler in place for the object's lifetime: it ignores BadWindow and
 * BadDrawable, and hands other errors to the handler kept in previous.
 */
#include "XErrors.h"

#include <X11/Xlib.h>

namespace integration {

namespace {

XErrorHandler previous = nullptr;

int skip(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    return previous ? previous(display, error) : 0;
}

}  // namespace

SkipVanishedWindows::SkipVanishedWindows()
{
    previous = XSetErrorHandler(&skip);
}

SkipVanishedWindows::~SkipVanishedWindows()
{
    XSetErrorHandler(previous);
}

}  // namespace integration
