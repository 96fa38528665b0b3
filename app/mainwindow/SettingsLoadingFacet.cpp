#include "mainwindow/SettingsLoadingFacet.h"

#include "mainwindow/frmMain.h"

frmMain &SettingsLoadingFacet::self()
{
    return static_cast<frmMain &>(*this);
}
