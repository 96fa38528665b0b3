// The main window's layout: the controls other subsystems read and handle, created with the
// window. Only the controls used so far; the facets whose handlers serve them connect those
// in frmMain's constructor. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/ListBox.h"

namespace fw {
class DesktopWindow;
}

class LayoutFacet
{
public:
    // The pronunciation list: two columns (word to replace, new pronunciation), a heading row,
    // one row selectable at a time, no rows until the settings load them.
    fw::DesktopListBox &lstPronounce;
    // Below it: segment 0 adds a row, segment 1 removes the selected one (push buttons).
    fw::DesktopSegmentedButton &segAddRemovePronounce;
    // "Pause between words".
    fw::DesktopCheckBox &chkPause;

protected:
    // window is the main window, which owns the controls.
    explicit LayoutFacet(fw::DesktopWindow &window);
    ~LayoutFacet() = default;
};
