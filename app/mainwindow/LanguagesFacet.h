// Languages, profiles and settings migration: the language profiles shown in the profile menu
// and the state of a profile change. Only the stored state so far; main thread only.
#pragma once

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

protected:
    LanguagesFacet() = default;
    ~LanguagesFacet() = default;

private:
    frmMain &self();
};
