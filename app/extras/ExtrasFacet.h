// The Extras launcher's part of the main window. Nothing stored here yet (the Extras lists are
// read with the settings); its methods come with the launcher.
#pragma once

#include <QString>

class frmMain;

class ExtrasFacet
{
public:
    // Fills the Extras menus from the Extras list.
    void LoadExtrasMenus();

protected:
    ExtrasFacet() = default;
    ~ExtrasFacet() = default;

private:
    frmMain &self();
};
