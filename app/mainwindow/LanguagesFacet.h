// Languages, profiles and settings migration: the language profiles (the list the menus show
// and the active one), switching between them, the profile menu and the language button, the
// interface-language choice and the migration of an earlier version's settings and resource
// files. Main thread only; every routine logs its own failures and never raises.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class frmMain;

namespace fw {
class DesktopButton;
}

// The language button: a small button at the right end of the main window's top row (the
// toolbar's) showing the active profile's flag; a press pops up a copy of the profile menu.
class MyNSButtonMBS
{
public:
    explicit MyNSButtonMBS(fw::DesktopButton &button);
    fw::DesktopButton &button;
    QString title() const;
    void setTitle(const QString &title);
    bool hidden() const;
    void setHidden(bool hidden);
};

class DesktopWindow;
class CheckCommandsFacet;
class KeystrokesFacet;
class LaunchFacet;
class LayoutWindowControls;
class PredictionDictionariesFacet;
class PredictionTrainingFacet;
class SettingsLoadingFacet;
class SettingsStoringFacet;
class SettingsWindowFacet;
class SpellingDataFacet;
class VoiceSelectionFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class LanguagesFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        CheckCommandsFacet &checkCommands;
        KeystrokesFacet &keystrokes;
        LaunchFacet &launch;
        PredictionDictionariesFacet &predictionDictionaries;
        PredictionTrainingFacet &predictionTraining;
        SettingsLoadingFacet &settingsLoading;
        SettingsStoringFacet &settingsStoring;
        SettingsWindowFacet &settingsWindow;
        SpellingDataFacet &spellingData;
        VoiceSelectionFacet &voiceSelection;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
    };

    // Dialect correction may be offered: cleared while a profile switch reloads the settings.
    bool dialectEnabled = true;
    // The language button at the right end of the toolbar's row; nil until first made.
    std::shared_ptr<MyNSButtonMBS> languageButton;
    // Its size, in points, and the gap it keeps to the window's edge; the room it takes.
    static constexpr std::int64_t languageButtonWidth = 46;
    static constexpr std::int64_t languageButtonHeight = 23;
    static constexpr std::int64_t languageButtonGap = 4;
    static constexpr std::int64_t languageButtonRoom = languageButtonWidth + 2 * languageButtonGap;
    // The language codes of the profiles shown in the profile menu, in menu order.
    std::vector<QString> languageProfileList;
    // A profile switch is running.
    bool switchingLanguageProfiles = false;
    // The interface-language pop-up is being refilled by code: its selection is no choice.
    bool refillingUILanguage = false;

    // Settles the profile list and the active profile from the store (migrating a legacy
    // profile list file first) and refreshes the button, the menu and the interface-language
    // choice. The Swedish-market edition has no profiles: "sv" (or "en-GB" for its English
    // variant), the menu hidden.
    void LoadLanguageProfiles();
    // The profile code the next LoadLanguageProfiles makes active, read from the store alone
    // (nothing changes); empty when that depends on more than the store: the portable build,
    // the Swedish-market edition, older profile or settings files still to convert.
    QString profileAtNextLoad() const;
    // The profiles a user of this interface language starts with, as comma-separated codes
    // ("da" gives "da,en-GB,de"); a code with no list of its own gives itself.
    QString GetDefaultLanguageListFromLanguage(const QString &languageCode);
    // Adds or removes a profile and stores the list at once; reload runs LoadLanguageProfiles.
    void LanguageProfileAdd(const QString &code, bool reload);
    void LanguageProfileRemove(const QString &code, bool reload);

    // Switches the active profile: the settings are saved under the profile being left, the
    // new one's are loaded, and what shows the active profile follows. Ignored while loading
    // and while another switch runs.
    void ChangeLanguage(const QString &code);

    // Rebuilds the profile items of the profile menu before its "Edit..." item.
    void LoadLanguageMenus();
    // Makes, titles, shows or hides the language button (shown for two profiles or more).
    void ConfigureLanguageButton();
    // Places the language button at the toolbar's right end, centred in the bar's height, the
    // window widened when the toolbar's buttons would leave it no room.
    void PlaceLanguageButton();
    // Pops up a copy of the profile menu below the button.
    void languageButton_Pressed();

    // The flag emoji and the name in the interface language of a language code or name.
    QString GetFlagEmoji(const QString &code);

    // The interface-language pop-up (shown when Welsh is one of two or more profiles): the
    // system default and each profile, the stored choice selected.
    void LoadUILanguageOptions();
    // Stores the chosen interface language and relaunches the program.
    void cboUILanguage_SelectionChanged();

    // Converts a settings file of an earlier version ("key=value" lines, UTF-8) into the store
    // and deletes it; a file that was converted before is only deleted again.
    void ConvertSettingsToPlist(const fw::FolderItem &file, bool isLanguageFile);
    // Carries the active profile's resource files of an earlier version into its folder.
    void ConvertResources();

protected:
    explicit LanguagesFacet(const Links &uses)
        : links(uses)
    { }
    ~LanguagesFacet() = default;
    // Connects the interface-language pop-up; the window calls it once its controls exist.
    void connectLanguageControls();

private:
    frmMain &self();
    void storeProfileList();
    Links links;
};

namespace facets {
// The LanguagesFacet of the one main window, or of w (for code outside the facets).
LanguagesFacet &languages();
LanguagesFacet &languages(frmMain &w);
const LanguagesFacet &languages(const frmMain &w);
}  // namespace facets
