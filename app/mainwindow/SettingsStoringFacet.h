// Settings storing and defaults: the preference folders, the legacy settings file stems and the
// portable settings file. Only the stored state so far; main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

class frmMain;

class SettingsStoringFacet
{
public:
    // The program's folder in the user's Application Support folder, holding one resource folder
    // per language code.
    fw::FolderItem appSupportFolder;
    fw::FolderItem preferencesFolder;  // the user's Preferences folder
    // Stem of the legacy per-language settings file names; completed by the globals set-up.
    QString prefFileStart = QStringLiteral("com.vantra.Lectavo.");
    // Stem of the legacy common settings file name; completed by the globals set-up.
    QString prefFileStartNoLang = QStringLiteral("com.vantra.Lectavo.");
    fw::FolderItem usbPrefsFile;  // the portable settings file

protected:
    SettingsStoringFacet() = default;
    ~SettingsStoringFacet() = default;

private:
    frmMain &self();
};
