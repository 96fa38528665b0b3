// Looks of controls that only a few windows ask for: a text area's paragraph alignment and
// frame, and a list's cell text colour chosen by the program for each cell. Main thread only.
#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ListBox.h"

#include <functional>

namespace fw {

// Every paragraph of the area, the text set later included, takes the alignment.
void setTextAreaAlignment(DesktopTextArea &area, TextAlignments alignment);
// The frame around the area (on by default).
void setTextAreaBorder(DesktopTextArea &area, bool on);

// The colour of a cell's text, asked before each cell with a row is drawn; an empty function
// gives the style's colour back. The list forgets it when it goes.
using CellTextColour = std::function<Color(int row, int column)>;
void setCellTextColour(DesktopListBox &list, CellTextColour colour);
// The list's function, or an empty one.
CellTextColour cellTextColour(const DesktopListBox &list);
// The list goes: its function is dropped.
void forgetCellTextColour(const DesktopListBox &list);

}  // namespace fw
