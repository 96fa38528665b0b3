#include "core/AppShellFacet.h"

#include "mainwindow/frmMain.h"

frmMain &AppShellFacet::self()
{
    return static_cast<frmMain &>(*this);
}
