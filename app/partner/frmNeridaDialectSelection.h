// The dialect selection sheet: the user picks a county, then the municipality closest to
// their dialect; OK adds it to the main window's dialect list (once, by its identifier), has
// the partner speller's configuration written, announces the change and restarts the
// services. One shared instance: OK and Cancel end it, the next opening reads the list anew.
// Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"

#include <QString>

#include <cstdint>
#include <functional>

class frmNeridaDialectSelection : public fw::DesktopWindow
{
public:
    frmNeridaDialectSelection();

    // Shows the sheet modally on parent (the main window when none is given) and returns
    // when it has closed.
    static void ShowModalOn(fw::DesktopWindow *parent = nullptr);
    // How often the sheet was shown, and what happens once it shows (tests act as the user
    // there; without it the user answers in the window).
    static inline int shownCount = 0;
    static inline std::function<void(frmNeridaDialectSelection &)> whileShown;

    void LoadCounties();
    void LoadMunicipals(std::int64_t countyIndex);
    void AddToDialectList();
    void cmbCounty_SelectionChanged();
    void btnOK_Pressed();
    void btnCancel_Pressed();

    fw::DesktopLabel &lblSelectDialect;
    fw::DesktopPopupMenu &cmbCounty;
    fw::DesktopPopupMenu &cmbMunicipals;
    fw::DesktopButton &btnOK;
    fw::DesktopButton &btnCancel;

protected:
    void Opening() override;
};
