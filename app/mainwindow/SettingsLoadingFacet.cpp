#include "mainwindow/SettingsLoadingFacet.h"

#include "mainwindow/SettingsLoading.h"

void SettingsLoadingFacet::LoadSettings()
{
    settingsload::SettingsLoader(self()).run();
}
