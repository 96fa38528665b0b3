#include "mainwindow/SettingsLoadingFacet.h"

#include "mainwindow/SettingsLoading.h"
#include "mainwindow/frmMain.h"

frmMain &SettingsLoadingFacet::self()
{
    return static_cast<frmMain &>(*this);
}

void SettingsLoadingFacet::LoadSettings()
{
    settingsload::SettingsLoader(self()).run();
}
