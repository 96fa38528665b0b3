// The one-line input window as far as the check's lookups open it, until the word input window
// is built (it replaces this file whole): each opening is logged and recorded, and the window
// counts as closed at once, with nothing entered. Main thread only.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace frmInput {

// What the window is opened with: its mode (2: a spelling suggestion for the Check window's
// word), its title and the text of its label lblName.
struct Opening
{
    std::int64_t inputType = 0;
    QString title;
    QString label;
};

// Shows the window modally; returns once it has closed.
void ShowModal(const Opening &opening);

// Every opening so far, in order (the tests' reset empties it).
inline std::vector<Opening> openings;

}  // namespace frmInput
