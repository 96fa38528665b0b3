// The rules the settings loading applies to what it reads, kept apart from the reading so that
// they can be checked case by case: the "word=text" lines of the phonetic rules and the word
// pictures, the tests that keep a stored window place on a usable display, the ranges of the
// stored window sizes, and stored colours. Pure functions; no state, no logging.
#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/Screens.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <utility>
#include <vector>

namespace settingsload {

// The pairs of a rules text: split into lines at each line feed, a line is a pair exactly when
// it holds one "=": the text before it and the text after it, neither trimmed (a carriage
// return before the line feed stays at the end of the second). Every other line, empty ones
// included, is passed over.
std::vector<std::pair<QString, QString>> parseSingleEqualsLines(const QString &text);

// Whether a stored place of the main window (its top-left corner) is refused on display d:
// below the display's bottom, left of its left edge or right of its right edge. A top above
// the display's top is allowed: that is the docked toolbar in the menu-bar band.
bool mainWindowPlaceRefused(const fw::DesktopDisplay &d, std::int64_t top, std::int64_t left);
// Whether a stored place of the Check or prediction window is refused on display d: the corner
// lies outside the display's whole area (edges included count as inside).
bool windowPlaceRefused(const fw::DesktopDisplay &d, std::int64_t top, std::int64_t left);

// A stored width or height of the prediction window: 220 when negative or beyond limit, else
// the value (the limit itself is allowed).
std::int64_t predictWindowExtent(std::int64_t value, std::int64_t limit);

// The partner dictionary window's stored place and size, each on its own range.
struct DictionaryWindowBounds
{
    std::int64_t top = 120;
    std::int64_t left = 100;
    std::int64_t width = 400;
    std::int64_t height = 300;
};
// top: 120 when 0 or less or beyond maxScreenHeight, else at least 34; left: 100 when 0 or less
// or beyond screenWidth; width: 400 likewise against screenWidth; height: 300 against
// maxScreenHeight.
DictionaryWindowBounds dictionaryWindowBounds(std::int64_t top, std::int64_t left,
    std::int64_t width, std::int64_t height, std::int64_t screenWidth,
    std::int64_t maxScreenHeight);

// A stored colour: the text of its integer value (decimal, or "&h" and hex digits), or the
// integer itself; the low 32 bits are the colour, transparency byte included. A text that
// gives no number is opaque black, as a failed conversion to an integer gives 0.
fw::Color colourFromSetting(const QVariant &stored);

}  // namespace settingsload
