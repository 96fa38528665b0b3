// The web address dialog of the Extras editor: the user types or pastes an address; OK fetches
// the page's title and hands address and title to the editor, an invalid address is shown and
// selected for a correction; Cancel or Escape closes it. Shown as a sheet on the editor.
// Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"

class frmExtrasWebsite : public fw::DesktopWindow
{
public:
    frmExtrasWebsite();

    void btnOK_Pressed();
    void btnCancel_Pressed();

    fw::DesktopTextField &txtWeblink;
    fw::DesktopButton &btnOK;
    fw::DesktopButton &btnCancel;
    fw::DesktopLabel &lblWebsite;
};
