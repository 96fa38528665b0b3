// The Extras launcher's part of the main window. Nothing stored here yet (the Extras lists are
// read with the settings); its methods come with the launcher.
#pragma once

class frmMain;

class ExtrasFacet
{
protected:
    ExtrasFacet() = default;
    ~ExtrasFacet() = default;

private:
    frmMain &self();
};
