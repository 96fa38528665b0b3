// Languages, profiles and settings migration: the language profiles shown in the profile menu
// and the state of a profile change. Only the stored state so far; main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <memory>
#include <vector>

class frmMain;
class MyNSButtonMBS;

class LanguagesFacet
{
public:
    // Dialect correction may be offered for the active language; set by the profile change.
    bool dialectEnabled = true;
    // The language-profile button beside the toolbar.
    std::shared_ptr<MyNSButtonMBS> languageButton;
    // The language codes of the profiles shown in the profile menu.
    std::vector<QString> languageProfileList;
    // A language-profile change is running; control handlers ignore changes meanwhile.
    bool switchingLanguageProfiles = false;

    // The active profile: the defaults registered (LoadDefaultSettings), then the profile list
    // and the profile in force read from the store (the Swedish-market edition: "sv", or
    // "en-GB" for its English variant). A stored code that is no language code is ignored.
    // Logs "frmMain.LoadLanguageProfiles"; failures are logged, never raised.
    void LoadLanguageProfiles();
    // Converts a settings file of an earlier version ("key=value" lines, UTF-8) into the store
    // once: into the active profile's dictionary (perLanguage) or the top level, then renames
    // the file so that it is not converted again. Failures are logged, never raised.
    void ConvertSettingsToPlist(const fw::FolderItem &file, bool perLanguage);
    // Moves the resource files of an earlier version into the profile folders; logs
    // "frmMain.ConvertResources". Never raises.
    void ConvertResources();
    // The interface-language chooser's rows (the system default, then each profile's code);
    // it and its label show only when a profile is Welsh. Never raises.
    void LoadUILanguageOptions();
    void ChangeLanguage(const QString &code);
    QString GetFlagEmoji(const QString &code);
    // The profiles a user of this interface language starts with, as comma-separated codes
    // ("da" gives "da,en-GB,de"); a code with no list of its own gives itself.
    QString GetDefaultLanguageListFromLanguage(const QString &languageCode);

protected:
    LanguagesFacet() = default;
    ~LanguagesFacet() = default;

private:
    frmMain &self();
};
