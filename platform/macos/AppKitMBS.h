// Small appearance services of the kit: the system's alternating row colours and the icon of
// a file-system item. On Linux the row colours are the application palette's base and
// alternate base (they follow the desktop's style), and an icon is the bundle's own picture
// (Contents/Resources/AppIcon.png, or share/lectavo/Resources/Pictures/AppIcon.png of a
// program tree) or, without one, a generic application icon drawn with the initial of the
// bundle's name (of the program's name for the running program's tree). Main thread only.
#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/FolderItem.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

namespace macos {

struct NSColorMBS
{
    // The background colours of alternating rows, first for even rows; nullopt on a system
    // that has none.
    static std::optional<std::vector<fw::Color>> alternatingContentBackgroundColors();
};

// Tests: what alternatingContentBackgroundColors answers (nullptr: the palette's).
void setAlternatingColorsProvider(std::function<std::optional<std::vector<fw::Color>>()> p);

// The item's icon as a square bitmap of pixels × pixels (device pixel ratio 1). Raises
// fw::NilObjectError for nothing and fw::Error (EINVAL) for a size below 1.
QImage IconMBS(const fw::FolderItem &item, int pixels, int flags = 0);

}  // namespace macos
