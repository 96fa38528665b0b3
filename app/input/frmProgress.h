// The small window that stands on the screen while speech is saved to an audio file: a
// spinning wheel, "Saving..." and, for the system synthesizer only, a Cancel button that stops
// the save. One shared instance: showing creates it when there is none, closing ends it, and
// closing when there is none does nothing (it never creates a window only to close it).
// Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"

namespace frmProgress {

class Window : public fw::DesktopWindow
{
public:
    Window();

    fw::DesktopProgressWheel &ProgressWheelMain;
    fw::DesktopLabel &lblSaving;
    fw::DesktopButton &btnCancel;

    // Marks the save cancelled, stops the engine and closes the window.
    void btnCancel_Pressed();

protected:
    void Opening() override;
};

// The open window, created (and shown) when there is none.
Window &Show();
// The open window, or nullptr; never creates one.
Window *Existing();
// Closes the open window, if there is one.
void Close();

}  // namespace frmProgress
