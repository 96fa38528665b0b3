// The main window's layout: the window's own properties (size, title, buttons, background
// colour group, menu bar) and every control of the toolbar window and its settings pane,
// made once with the window in five creation groups, in a fixed order, at fixed places in
// window coordinates, with captions in the interface language of that moment. The controls
// belong to the window; the facet holds one reference per control name (a control set: one
// set, indexed by member). Handlers of other subsystems are connected in frmMain's
// constructor by their facets. Main thread only.
#pragma once

#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"

#include <functional>

class frmMain;

namespace fw {
class DesktopWindow;
}

// Runs the window's layout step and makes the controls before the facet binds them.
class LayoutConstruction
{
protected:
    explicit LayoutConstruction(fw::DesktopWindow &window);
    ~LayoutConstruction() = default;
};

class LayoutFacet : private LayoutConstruction,
                    public LayoutWindowControls,
                    public LayoutHighlightControls,
                    public LayoutCheckControls,
                    public LayoutPredictControls,
                    public LayoutSpeechControls,
                    public LayoutViewControls,
                    public LayoutScanControls
{
public:
    // The window's layout step: background colour group, menu bar, then the window's
    // properties (550 by 440, hidden, not resizable, centred on the main screen).
    static void Layout(fw::DesktopWindow &window);
    // Makes every control, in creation groups 0 to 4. A failure ends its group at that
    // control, is logged as "frmMain.CreateControls (<group>) Error (" and goes on to the
    // window's construction; the later groups are not made.
    static void CreateControls(fw::DesktopWindow &window);

    // Tests: runs before each creation group with its number; what it throws fails the group.
    static std::function<void(int group)> &creationGroupHook();

protected:
    // window is the main window, which owns the controls.
    explicit LayoutFacet(fw::DesktopWindow &window);
    ~LayoutFacet() = default;
};

namespace facets {
// The LayoutFacet of the one main window, or of w (for code outside the facets).
LayoutFacet &layout();
LayoutFacet &layout(frmMain &w);
const LayoutFacet &layout(const frmMain &w);
}  // namespace facets
