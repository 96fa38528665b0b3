// The partner speller integration: the user word lists and the speller's option state. Only
// the stored state so far; main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <memory>

class frmMain;

namespace fw {
class XMLDocument;
}  // namespace fw

class PartnerSpellerFacet
{
public:
    QString currentUserWord;  // the word selected in the user-word list
    // Identifier of the selected user word list; "cat_none" when none is selected.
    QString currentUserWordListID = QStringLiteral("cat_none");
    // A partner speller option or the dialect list was changed; set by those options' handlers,
    // nothing reads it yet.
    bool neridaSpellerSettingsChanged = false;
    QString spellerLanguageBeingInstalled;  // nothing uses it yet
    fw::FolderItem userWordsFile;  // nothing uses it yet
    // The user word lists document of the partner edition.
    std::shared_ptr<fw::XMLDocument> userWordsXMLdoc;

protected:
    PartnerSpellerFacet() = default;
    ~PartnerSpellerFacet() = default;

private:
    frmMain &self();
};
