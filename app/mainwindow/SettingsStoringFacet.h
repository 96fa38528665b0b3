// Settings storing and defaults: the preference folders, the legacy settings file stems and the
// portable settings file. Only the stored state so far; main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

class frmMain;

namespace macos {
class NSUserDefaultsMBS;
}

class DesktopWindow;
class LayoutPredictControls;
class PredictionDictionariesFacet;
class PronunciationFacet;
class SettingsLoadingFacet;
class SettingsTabsFacet;
class SpellingDataFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class SettingsStoringFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutPredictControls &predictControls;
        PredictionDictionariesFacet &predictionDictionaries;
        PronunciationFacet &pronunciation;
        SettingsLoadingFacet &settingsLoading;
        SettingsTabsFacet &settingsTabs;
        SpellingDataFacet &spellingData;
        fw::DesktopWindow &window;
    };

    // The program's folder in the user's Application Support folder, holding one resource folder
    // per language code.
    fw::FolderItem appSupportFolder;
    fw::FolderItem preferencesFolder;  // the user's Preferences folder
    // Stem of the legacy per-language settings file names; completed by the globals set-up.
    QString prefFileStart = QStringLiteral("com.vantra.Lectavo.");
    // Stem of the legacy common settings file name; completed by the globals set-up.
    QString prefFileStartNoLang = QStringLiteral("com.vantra.Lectavo.");
    fw::FolderItem usbPrefsFile;  // the portable settings file

    // Where the program keeps its files: the Preferences folder and the program's folder in
    // Application Support, made when missing (portable build: one folder "Preferences" beside
    // the program for both). The data folder of the older identifier takes the current name,
    // unless a current folder already holds data: then both stay. Logs its failure as
    // "frmMain.SetPrefsDir Error (" and keeps what it set before it.
    void SetPrefsDir();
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
    // Writes everything that must outlive the run or the active profile, each part under its
    // own guard ("frmMain.SaveSettings(1) Error (" … "(6)"): the settings keys (the portable
    // build's file instead of the store), the prediction dictionaries' open work, the spelling
    // report, "pronounce.txt" and the spelling database's connection. A part that fails is
    // logged and the others still run; without a store that is logged too. When the settings
    // keys cannot be written (the store's file or the portable file), the user is told once a
    // run, naming the folder, as every later change would be lost; during a quit, which waits
    // for no click, a note in the data folder keeps it for the next start.
    void SaveSettings();
    // Tells the user, once, that the settings could not be saved at the last quit (naming the
    // folder), when that quit left its note; the note goes.
    void TellSettingsNotSavedAtLastQuit();
    // The portable build: reads the portable settings file (made empty when missing) into
    // usbSettingsDictionary. A file that cannot be read is set aside under a name of its own
    // and the settings start anew; it is never overwritten.
    void LoadUSBSettingsDictionary();
    // The portable build: rewrites the portable settings file whole, in one step, from the
    // window's controls and properties; keeps the lines it does not write (other profiles,
    // hidden controls) and updates usbSettingsDictionary to what the file now holds. A failure
    // leaves the old file whole and is logged as "frmMain.SaveUSBSettings Error (". Whether
    // the file was written.
    bool SaveUSBSettings();

protected:
    explicit SettingsStoringFacet(const Links &uses)
        : links(uses)
    { }
    ~SettingsStoringFacet() = default;

private:
    frmMain &self();
    // Section (1) of the save in the regular build: every key, in the table's order. Whether
    // the store wrote them.
    bool saveToStore(macos::NSUserDefaultsMBS &store);
    // The message that the settings cannot be saved in folder; shown once a run (during a quit,
    // kept for the next start).
    void tellSettingsNotSaved(const fw::FolderItem &folder);

    bool toldSettingsNotSaved_ = false;
    Links links;
};

namespace facets {
// The SettingsStoringFacet of the one main window, or of w (for code outside the facets).
SettingsStoringFacet &settingsStoring();
SettingsStoringFacet &settingsStoring(frmMain &w);
const SettingsStoringFacet &settingsStoring(const frmMain &w);
}  // namespace facets
