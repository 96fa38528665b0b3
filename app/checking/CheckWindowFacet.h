// The Check window's part of the main window. Nothing stored here yet; its methods come with the
// window.
#pragma once

class frmMain;

class CheckWindowFacet
{
protected:
    CheckWindowFacet() = default;
    ~CheckWindowFacet() = default;

private:
    frmMain &self();
};
