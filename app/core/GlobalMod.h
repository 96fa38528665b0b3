// The program's general module: the log routine every failure line goes through, the
// painting of alternating list rows, and the module's state (kept in one struct, so each test
// starts from the defaults with resetState()). Main thread only, unless a routine says so.
#pragma once

#include "platform/framework/Color.h"

#include <QString>

namespace fw {
class DesktopListBox;
class Graphics;
}  // namespace fw

namespace GlobalMod {

struct State
{
    // The language code of the active language profile ("en-GB"): the name of its folder in
    // the program's Application Support folder and, followed by ".lproj", of its resources.
    QString appLanguage;
    // The two alternating background colours of list rows (even and odd row indexes).
    fw::Color rowColourEven = fw::Color::White();
    fw::Color rowColourOdd = fw::Color::RGB(244, 245, 245);
};

// The module's state.
State &state();
// Back to the defaults (tests).
void resetState();

// The program's one sink for diagnostic lines. A final build keeps only failure lines (those
// that contain " Error (", letter case ignored); other stages keep every line. Never throws.
void DebugPrint(const QString &message);

// Paints the background of a cell of row in list: nothing for the selected row (the list's
// selection colour shows), otherwise the whole cell in the even or odd row colour. A failure
// is logged; never throws.
void PaintListboxCellColour(const fw::DesktopListBox &list, fw::Graphics &g, int row);

}  // namespace GlobalMod
