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

    // The active language code while none is set (edition 3: "en-GB" for the English-interface
    // variant, else "sv"; other editions the interface language; the portable build sets none),
    // the stems of the legacy settings files and the window title (" Dev Build" outside final
    // builds). Logs the two titles.
    void SetGlobals();
    // Registers this run's default of every settings key, afresh from the state of the moment
    // (edition, tabs, language, displays, applications); the active profile's defaults under
    // its code. Nothing reaches the disk. A default that cannot be made is logged as
    // "frmMain.LoadDefaultSettings Error (" and left out; without a store nothing is registered.
    void LoadDefaultSettings();

protected:
    SettingsStoringFacet() = default;
    ~SettingsStoringFacet() = default;

private:
    frmMain &self();
};
