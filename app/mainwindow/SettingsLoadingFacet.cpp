#include "mainwindow/SettingsLoadingFacet.h"

#include "mainwindow/SettingsLoading.h"

#include <algorithm>

void SettingsLoadingFacet::LoadSettings()
{
    settingsload::SettingsLoader(self()).run();
}

QVariantList SettingsLoadingFacet::extrasFilesToStore() const
{
    QVariantList out(extrasFiles.begin(), extrasFiles.end());
    // In the order of their places, each goes back where it was among what surrounds it.
    for (const HeldExtrasEntry &held : extrasFilesHeldBack)
        out.insert(std::min(qsizetype(held.index), out.size()), held.stored);
    return out;
}
