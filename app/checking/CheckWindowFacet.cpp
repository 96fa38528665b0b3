#include "checking/CheckWindowFacet.h"

#include "mainwindow/frmMain.h"

frmMain &CheckWindowFacet::self()
{
    return static_cast<frmMain &>(*this);
}
