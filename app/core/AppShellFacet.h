// The application shell's part of the main window: what the application object, its menus,
// status items and Dock menu call on the main window. Nothing stored here yet; its methods come
// with the shell.
#pragma once

class frmMain;

class AppShellFacet
{
protected:
    AppShellFacet() = default;
    ~AppShellFacet() = default;

private:
    frmMain &self();
};
