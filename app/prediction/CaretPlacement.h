// Where the prediction window stands when the caret of the application typed into is known:
// just below the line being typed, so the suggestions are read where the eyes already are.
// Pure functions over rectangles; the displays are read by the caller.
#pragma once

#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Screens.h"

#include <QRect>

#include <vector>

namespace prediction {

// The gap between the caret's line and the window, in points.
constexpr int kCaretGap = 4;

// The window's bounds (its outer size width × height kept) for a caret: its left edge at the
// caret, its top kCaretGap below the caret's line; above the line where the free area of the
// caret's display has no room below; moved back onto that area where it would stand past its
// right or left edge. With room neither below nor above, it stands at the bottom of the area.
fw::Rect BesideCaret(const QRect &caret, double width, double height, const QRect &available);

// A caret given in a display's pixels in the framework's points: each display's points are its
// pixels divided by its scale, from the display's own origin. displays: all of them, display 0
// first. The display whose pixels hold the caret's top left is also returned, display 0 when none
// does.
struct CaretOnDisplay
{
    QRect caret;
    int display = 0;
};
CaretOnDisplay CaretInPoints(const QRect &pixels, const std::vector<fw::DesktopDisplay> &displays);

}  // namespace prediction
