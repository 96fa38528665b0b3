#include "mainwindow/SettingsStoringFacet.h"

#include "mainwindow/frmMain.h"

frmMain &SettingsStoringFacet::self()
{
    return static_cast<frmMain &>(*this);
}
