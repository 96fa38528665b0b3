#include "mainwindow/SettingsWindowFacet.h"

#include "mainwindow/frmMain.h"

frmMain &SettingsWindowFacet::self()
{
    return static_cast<frmMain &>(*this);
}
