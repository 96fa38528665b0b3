// Settings loading: the values that the settings loading reads into the main window at start
// and after every change of language profile, and the stores it reads them from. Only the
// stored state so far, grouped by what it serves; main thread only.
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/FolderItem.h"

#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class frmMain;

namespace fw {
class Dictionary;
class SQLiteDatabase;
}  // namespace fw

namespace macos {
class NSUserDefaultsMBS;
}

class SettingsLoadingFacet
{
public:
    // Where the values come from: the preferences store (the application's user defaults),
    // made by the start-up, or in the portable build the portable settings dictionary.
    std::shared_ptr<macos::NSUserDefaultsMBS> userPrefs;
    std::shared_ptr<fw::Dictionary> usbSettingsDictionary;
    // Set by each loading once it has a source of stored values and has read past its opening
    // steps; the save at closing runs only then, so defaults never overwrite the user's settings.
    bool settingsRead = false;
    // The language folder inside the installed Swedish-market edition's application, and
    // whether it exists and its resources are used; the compound-word and dictionary loading
    // read from it.
    fw::FolderItem pomerelFolder;
    bool usePomerel = false;

    // The Extras list: one entry per application or web site, each a dictionary with "url"
    // and "title"; the paths opened when the settings are loaded; the paths of the
    // applications closed when the program quits.
    std::vector<QVariant> extrasFiles;
    std::vector<QVariant> extrasFilesOnStartup;
    std::vector<QVariant> extrasFilesOnQuit;
    // The stored Extras entries the list leaves out: an element without a text address, or an
    // application that cannot be found now (an unmounted disk). Each keeps its place in the
    // stored list and its stored value, in the order of their places, and is stored back with
    // the list, so that no load or save ever stores less than was read.
    struct HeldExtrasEntry
    {
        std::size_t index = 0;  // its place in the stored list
        QVariant stored;
    };
    std::vector<HeldExtrasEntry> extrasFilesHeldBack;
    // The Extras list as it is stored: extrasFiles with the held-back entries at their places.
    QVariantList extrasFilesToStore() const;

    // Speech: typed letters echoed with recorded letter sounds instead of the voice, the male
    // set (false: the female set), and the two sets' folders ("letter_sounds" then "Male" or
    // "Female" in the language's resource folder).
    bool characterWav = false;
    bool characterWavMale = true;
    fw::FolderItem wavSoundsFolderMale;
    fw::FolderItem wavSoundsFolderFemale;
    fw::FolderItem initialSaveAudioDir;  // the folder last used for saving audio

    // Reading and the Check window.
    // The reading highlight's background colour in the document.
    LectavoMod::HighlightColours readingHighlightBackColour = LectavoMod::HighlightColours::None;
    bool speakCheckOnHover = true;  // the Check window speaks its entries under the pointer
    bool frmCheckExpanded = true;  // the Check window opens expanded
    std::int64_t frmCheckLeft = 0;
    std::int64_t frmCheckTop = 0;
    // Where the applications are; found at start-up and kept in the settings.
    fw::FolderItem msWordLocation;
    fw::FolderItem applePagesLocation;

    // The partner dictionary window's place and size.
    std::int64_t frmNeridaDictionaryLeft = 0;
    std::int64_t frmNeridaDictionaryTop = 0;
    std::int64_t frmNeridaDictionaryWidth = 0;
    std::int64_t frmNeridaDictionaryHeight = 0;

    // The spelling database "Spellings.db" of the language.
    std::shared_ptr<fw::SQLiteDatabase> spellingDB;

    // Prediction: spell-check as you type. The prediction window's own settings are
    // PredictionSettingsFacet's, the toolbar's ToolbarChoicesFacet's.
    bool bSpelling = false;

    // Reads every setting and list of the active language profile, and the settings that all
    // profiles share, into the window's properties and controls: at start (loading set) and
    // after each change of profile (switchingLanguageProfiles set); it sets neither flag.
    // Each section runs under its own guard, so a failure costs that section only and is
    // logged as "frmMain.LoadSettings (<section>) Error (<n>): <message>"; a stored value of
    // the wrong kind costs that value only. Lets events run for the splash texts (at start)
    // and waits half a second for the voices. Main thread only; never raises.
    void LoadSettings();

protected:
    SettingsLoadingFacet() = default;
    ~SettingsLoadingFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The SettingsLoadingFacet of the one main window, or of w (for code outside the facets).
SettingsLoadingFacet &settingsLoading();
SettingsLoadingFacet &settingsLoading(frmMain &w);
const SettingsLoadingFacet &settingsLoading(const frmMain &w);
}  // namespace facets
