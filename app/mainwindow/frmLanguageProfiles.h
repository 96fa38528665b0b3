// The language profiles window: which of the shipped languages are profiles. One row a shipped
// language (check box, flag, name); the active profile's row and the interface language's row
// are locked and always checked. Closing the window, however it closes, stores the checked
// codes as the profile list and reloads the profiles. One shared instance (WindowInstance),
// shown over the main window. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"

#include <QStringList>

class frmLanguageProfiles : public fw::DesktopWindow
{
public:
    frmLanguageProfiles();

    // The codes a profile can have, in the order offered; only those whose resource folder
    // ships are shown.
    static const QStringList &candidateCodes();

    bool lstLanguages_CellPressed(int row, int column, int x, int y);
    bool lstLanguages_PaintCellBackground(fw::Graphics &g, int row, int column);
    void btnClose_Pressed();

    fw::DesktopListBox &lstLanguages;
    fw::DesktopButton &btnClose;
    fw::DesktopLabel &lblTitle;

protected:
    void Opening() override;
    void Closing() override;

private:
    bool locked(int row) const;
};
