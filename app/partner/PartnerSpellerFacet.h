// The partner speller's user word lists on the main window: one XML document per language
// profile, "UserWordLists.xml" in the profile's folder, written whole by write-then-rename
// after every change. Their learning by the system spell checker is UserWordLearningFacet's,
// the settings pane's page UserWordListsPaneFacet's. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>
#include <QStringList>

#include <memory>

class frmMain;

namespace fw {
class Graphics;
class XMLDocument;
class XMLNode;
}  // namespace fw

class InputFacet;
class LayoutCheckControls;
class SettingsStoringFacet;
class SettingsTabsFacet;
class UserWordLearningFacet;

class PartnerSpellerFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        InputFacet &input;
        SettingsStoringFacet &settingsStoring;
        SettingsTabsFacet &settingsTabs;
        UserWordLearningFacet &userWordLearning;
    };

    // The file the user word lists of the active profile are kept in.
    static constexpr const char *userWordsFileName = "UserWordLists.xml";
    // The largest user word-list document read: lists typed or imported by one user for years
    // stay far below it.
    static constexpr qint64 maxUserWordsBytes = qint64(8) << 20;

    QString currentUserWord;  // the word selected in the user-word list
    // Identifier of the list the pane works on; "cat_none" when none is chosen.
    QString currentUserWordListID = QStringLiteral("cat_none");
    // A partner speller option or the dialect list was changed by the user.
    bool neridaSpellerSettingsChanged = false;
    QString spellerLanguageBeingInstalled;  // nothing uses it yet
    // The file of userWordsXMLdoc; nothing until the document is read.
    fw::FolderItem userWordsFile;
    // The user word lists of the active profile; nothing until they are read.
    std::shared_ptr<fw::XMLDocument> userWordsXMLdoc;

    // The group code of the active language ("nb" gives "nb_NO", "nn" "nn_NO", "en-GB" "en").
    QString GetUserWordsLanguageCode() const;
    bool DoesUserWordListExist(const QString &name);
    bool DoesUserListCategoryIDExist(const QString &listID);
    bool DoesUserWordListWordExist(const QString &listID, const QString &word);
    void AddUserWordListWord(const QString &listID, const QString &word);
    // Makes an activated list of that name; its new identifier ("" when it could not be made).
    QString AddUserWordList(const QString &name);
    // Removes the list and its words; the words the program taught for it alone are unlearnt.
    void RemoveUserWordList(const QString &listID);
    // Removes the word from the list; "*" removes every word of the list.
    void RemoveUserWordListWord(const QString &listID, const QString &word);
    void SetActivatedOnUserWordList(const QString &listID, bool activated);
    QStringList GetUserWordListWords(const QString &listID);
    std::int64_t GetUserWordListsWordCount(const QString &listID);
    // Stores the document and fills the pane's lists from it. reload: read the document anew
    // from its file (another profile's lists are never written over this one's); a document
    // not read yet, or read for another profile, is read in any case.
    void LoadUserWordsXML(bool reload);
    // Fills lstUserWords with the list's words (only where the pane has the user-words page).
    void LoadUserWordList(const QString &listID);
    // The identifiers of the active profile's lists, in document order.
    QStringList userWordListIDs();
    bool IsUserWordListActivated(const QString &listID);

    // The document as the learning and the pane work on it.
    // The document of the active profile, read when needed; nullptr when there is none.
    fw::XMLDocument *document();
    // The active group; made when the document has none.
    fw::XMLNode group(fw::XMLDocument &doc);
    void saveDocument();
    void updateRemoveSegment();
    bool fillingLists_ = false;  // the store is filling the pane's lists: no cell actions

protected:
    explicit PartnerSpellerFacet(const Links &uses)
        : links(uses)
    { }
    ~PartnerSpellerFacet() = default;

private:
    frmMain &self();
    void fillUserWordLists();
    QString loadedLanguage_;  // the profile whose document is in memory
    Links links;
};

namespace facets {
// The PartnerSpellerFacet of the one main window, or of w (for code outside the facets).
PartnerSpellerFacet &partnerSpeller();
PartnerSpellerFacet &partnerSpeller(frmMain &w);
const PartnerSpellerFacet &partnerSpeller(const frmMain &w);
}  // namespace facets
