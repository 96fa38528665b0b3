// The About window: the program's icon, title with version, copyright, the consent to
// anonymous usage statistics (stored the moment it changes) and the privacy-policy link.
// Made anew for each showing by GlobalMod::ShowAbout; OK is the only way out. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"

class frmAbout : public fw::DesktopWindow
{
public:
    frmAbout();

    bool loading = false;  // true while Opening fills the controls

    void chkAllowGA_ValueChanged();
    void btnOK_Pressed();
    // A click on the consent text toggles the box; true: the click goes no further.
    bool lblAllowGA_MouseDown(int x, int y);
    // Opens the privacy policy; false.
    bool lblPrivacy_MouseDown(int x, int y);
    // Places the texts by the heights they need, the button and the window's height after them.
    void LayOutTexts();

    fw::DesktopCanvas &cnvIcon;
    fw::DesktopLabel &lblTitle;
    fw::DesktopLabel &lblCopyright;
    fw::DesktopCheckBox &chkAllowGA;
    fw::DesktopButton &btnOK;
    fw::DesktopLabel &lblAllowGA;
    fw::DesktopLabel &lblPrivacy;

protected:
    void Opening() override;
};
