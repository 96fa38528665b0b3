/*
 * One function converts a caret from display pixels to points, the other places a window of a
 * given size beside a caret within a free area; neither keeps state.
 */
#include "prediction/CaretPlacement.h"

#include <algorithm>
#include <cmath>

namespace prediction {

fw::Rect BesideCaret(const QRect &caret, double width, double height, const QRect &available)
{
    const double areaLeft = available.x();
    const double areaTop = available.y();
    // Origin plus width, because QRect::right() is one less than the true edge.
    const double areaRight = double(available.x()) + available.width();
    const double areaBottom = double(available.y()) + available.height();
    double top = double(caret.y()) + caret.height() + kCaretGap;
    // With the area's bottom at 800, a caret at 700 that is 20 high and a window 100 high, 724 +
    // 100 overruns, so the top becomes 700 - 4 - 100 = 596.
    if (top + height > areaBottom) {
        const double above = double(caret.y()) - kCaretGap - height;
        // No room above either: at the bottom of the area, over the line if it must.
        top = above >= areaTop ? above : std::max(areaTop, areaBottom - height);
    }
    double left = caret.x();
    if (left + width > areaRight)
        left = areaRight - width;
    // Done last, so a window wider than the area keeps its left edge in view.
    left = std::max(left, areaLeft);
    return fw::Rect { left, top, width, height };
}

CaretOnDisplay CaretInPoints(const QRect &pixels, const std::vector<fw::DesktopDisplay> &displays)
{
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const fw::DesktopDisplay &d = displays[i];
        const double scale = d.ScaleFactor > 0 ? d.ScaleFactor : 1.0;
        const QRect inPixels(
            d.Left, d.Top, int(std::lround(d.Width * scale)), int(std::lround(d.Height * scale)));
        if (!inPixels.contains(pixels.topLeft()))
            continue;
        // At scale 1.5 and origin 1920, pixel 2220 becomes 1920 + 300 / 1.5 = 2120.
        const auto points = [&](int value, int origin) {
            return origin + int(std::lround((value - origin) / scale));
        };
        const int x = points(pixels.x(), d.Left);
        const int y = points(pixels.y(), d.Top);
        const int bottom = points(pixels.y() + pixels.height(), d.Top);
        return { QRect(x, y, std::max(1, int(std::lround(pixels.width() / scale))),
                     std::max(1, bottom - y)),
            int(i) };
    }
    // Also reached with an empty display list; the pixels come back unscaled.
    return { pixels, 0 };
}

}  // namespace prediction
