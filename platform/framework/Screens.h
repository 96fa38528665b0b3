// The displays: their count and, for each, its whole area and the area that panels and
// docks leave free, in global points with the origin at the main display's top left and y
// downwards. Display 0 is the main display. There is always at least one: without a screen
// (a broken session) one virtual 1280 × 800 display stands in. Main thread only.
#pragma once

#include <QRect>

namespace fw {

struct DesktopDisplay
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int AvailableLeft = 0;
    int AvailableTop = 0;
    int AvailableWidth = 0;
    int AvailableHeight = 0;
    double ScaleFactor = 1.0;

    // The number of displays, at least 1.
    static int DisplayCount();
    // The display at index; an index out of range gives display 0.
    static DesktopDisplay DisplayAt(int index);
    // The display holding the point, or the main display when none does.
    static int DisplayIndexAt(int x, int y);
};

}  // namespace fw
