// The user word lists over their XML document:
//   wordGroups/group[@language]/{words/word{text,categoryIDs}, categories/category[@id]{name,
//   activated}, learnedWords/word}
// one document per language profile, with that profile's group. Each change is made in memory
// and stored whole at once; a document that cannot be read is set aside and a new one begins.
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "partner/NeridaModTexts.h"
#include "partner/PartnerSpellerFacet.h"
#include "partner/UserWordLearningFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Text.h"
#include "platform/framework/XMLDocument.h"

#include <QRegularExpression>

namespace {

// The id the selection falls back to when its list is removed. AddUserWordList builds its ids from
// numbers, so it gives none of its lists this one; an import skips a word stored under it,
// whichever list it is filling.
const QString kNone = QStringLiteral("cat_none");

// The text of an element's first child, "" when it has none.
QString firstChildValue(const fw::XMLNode &element)
{
    const fw::XMLNode child = element.FirstChild();
    return child.isNull() ? QString() : child.Value();
}

// The single child element of that name, or nothing when there is none or more than one.
fw::XMLNode single(const fw::XMLNode &element, const QString &name)
{
    // A doubled element counts as missing: a word entry with two text elements yields a null node
    // here, and the callers pass that entry over instead of guessing which one holds.
    const std::vector<fw::XMLNode> found = element.ChildElements(name);
    return found.size() == 1 ? found.front() : fw::XMLNode {};
}

// Finds or makes the element, so that a group read from disk without its words or categories can
// still take entries. The first one wins when there are several. A new element is in memory until
// the caller stores the document.
fw::XMLNode childElement(fw::XMLDocument &doc, fw::XMLNode parent, const QString &name)
{
    const std::vector<fw::XMLNode> found = parent.ChildElements(name);
    if (!found.empty())
        return found.front();
    return parent.AppendChild(doc.CreateElement(name));
}

// The element comes back unattached; the caller has to append it. Its text becomes the first
// child, which is where firstChildValue looks for it.
fw::XMLNode textElement(fw::XMLDocument &doc, const QString &name, const QString &text)
{
    fw::XMLNode element = doc.CreateElement(name);
    element.AppendChild(doc.CreateTextNode(text));
    return element;
}

}  // namespace

// Turns the profile's language into the code on its group element. The folder on disk keeps the
// profile's own name, so profile en-GB has a folder en-GB whose document holds group en. With
// another mapping, group() would no longer find the stored group and would begin an empty one.
QString PartnerSpellerFacet::GetUserWordsLanguageCode() const
{
    const QString language = GlobalMod::state().appLanguage;
    if (fw::textEquals(language, QStringLiteral("nb")))
        return QStringLiteral("nb_NO");
    if (fw::textEquals(language, QStringLiteral("nn")))
        return QStringLiteral("nn_NO");
    if (fw::textEquals(language, QStringLiteral("en-GB")))
        return QStringLiteral("en");
    return language;
}

fw::XMLDocument *PartnerSpellerFacet::document()
{
    // Reads from disk on first use, after a failed read and after a change of profile.
    // LoadUserWordsXML sets both the document and loadedLanguage_ before it fills the list boxes,
    // so the calls that come back here from the filling do not start another read.
    if (!userWordsXMLdoc || loadedLanguage_ != GlobalMod::state().appLanguage)
        LoadUserWordsXML(true);
    // May be null when the read failed, so callers test it. The member keeps ownership, and a
    // later reload replaces the document behind this pointer.
    return userWordsXMLdoc.get();
}

// Finds this profile's group or makes it, with the root element if need be. It may therefore
// change the document even for a caller that just wants to look something up, and it throws when
// the code is refused.
fw::XMLNode PartnerSpellerFacet::group(fw::XMLDocument &doc)
{
    const QString code = GetUserWordsLanguageCode();
    // The code goes into the document and is compared there; one that is no language code
    // (a profile folder's name typed by hand) is refused rather than matched loosely.
    static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z_-]+$"));
    if (!plainCode.match(code).hasMatch())
        throw fw::Error(EINVAL, QStringLiteral("“%1” is no language code").arg(code));
    fw::XMLNode root = doc.DocumentElement();
    if (root.isNull())
        root = doc.AppendChild(doc.CreateElement(QStringLiteral("wordGroups")));
    for (const fw::XMLNode &g : root.ChildElements(QStringLiteral("group"))) {
        if (g.GetAttribute(QStringLiteral("language")) == code)
            return g;
    }
    // A new group gets both containers at once, so the queries on words and categories find them
    // empty from the start.
    fw::XMLNode g = root.AppendChild(doc.CreateElement(QStringLiteral("group")));
    g.SetAttribute(QStringLiteral("language"), code);
    g.AppendChild(doc.CreateElement(QStringLiteral("words")));
    g.AppendChild(doc.CreateElement(QStringLiteral("categories")));
    return g;
}

// Compares list names, not ids. AddUserWordList does not ask this itself, so a caller that wants
// distinct names has to ask first, as the import does before it tries “name [2]”, “name [3]” and
// so on.
bool PartnerSpellerFacet::DoesUserWordListExist(const QString &name)
{
    return fw::guard("frmMain.DoesUserWordListExist", [&] {
        fw::XMLDocument *doc = document();
        if (!doc)
            return false;
        for (const fw::XMLNode &category :
            group(*doc).XPath(QStringLiteral("categories/category/name"))) {
            const fw::XMLNode text = category.FirstChild();
            if (!text.isNull() && fw::textEquals(text.Value(), name))
                return true;
        }
        return false;
    });
}

bool PartnerSpellerFacet::DoesUserListCategoryIDExist(const QString &listID)
{
    return fw::guard("frmMain.DoesUserListCategoryIDExist", [&] {
        fw::XMLDocument *doc = document();
        if (!doc)
            return false;
        for (const fw::XMLNode &category :
            group(*doc).XPath(QStringLiteral("categories/category"))) {
            // A category without children counts as no list, here as in userWordListIDs and
            // fillUserWordLists. AddUserWordList may therefore give its number out again.
            if (category.ChildCount() > 0
                && fw::textEquals(category.GetAttribute(QStringLiteral("id")), listID))
                return true;
        }
        return false;
    });
}

bool PartnerSpellerFacet::DoesUserWordListWordExist(const QString &listID, const QString &word)
{
    return fw::guard("frmMain.DoesUserWordListWordExist", [&] {
        fw::XMLDocument *doc = document();
        if (!doc)
            return false;
        for (const fw::XMLNode &entry : group(*doc).XPath(QStringLiteral("words/word"))) {
            const fw::XMLNode ids = single(entry, QStringLiteral("categoryIDs"));
            const fw::XMLNode text = single(entry, QStringLiteral("text"));
            if (ids.isNull() || text.isNull())
                continue;
            // The content of categoryIDs is compared whole, in spite of the plural: an entry
            // belongs to one list, and the same word in two lists is two entries.
            if (fw::textEquals(firstChildValue(ids), listID)
                && fw::textEquals(firstChildValue(text), word))
                return true;
        }
        return false;
    });
}

// Stores the word first and teaches it afterwards, so a word of a list that is not activated is
// kept without being accepted in checking.
void PartnerSpellerFacet::AddUserWordListWord(const QString &listID, const QString &word)
{
    fw::guard("frmMain.AddUserWordListWord", [&] {
        if (listID.isEmpty() || word.isEmpty())
            return;
        // The import makes this same test before it calls, so words already in the list bring up
        // no message box there.
        if (DoesUserWordListWordExist(listID, word)) {
            fw::MessageBox(NeridaMod::strNRErrorWordExists());
            return;
        }
        // The test above answers false when no document could be read, so that case has to be
        // caught here, before anything is appended.
        fw::XMLDocument *doc = document();
        if (!doc)
            throw fw::NilObjectError(QStringLiteral("The user word lists could not be read"));
        fw::XMLNode words = childElement(*doc, group(*doc), QStringLiteral("words"));
        fw::XMLNode entry = words.AppendChild(doc->CreateElement(QStringLiteral("word")));
        entry.AppendChild(textElement(*doc, QStringLiteral("text"), word));
        entry.AppendChild(textElement(*doc, QStringLiteral("categoryIDs"), listID));
        // With the document loaded and the profile unchanged, this writes the whole document and
        // rebuilds the list boxes from it. Each added word costs one such round.
        LoadUserWordsXML(false);
        // The rebuild selects the row of currentUserWordListID, which may be another list; this
        // moves the selection to the list that received the word.
        for (int row = 0; row < links.checkControls.lstUserWordLists.RowCount(); ++row) {
            if (links.checkControls.lstUserWordLists.RowTagAt(row).toString() == listID) {
                links.checkControls.lstUserWordLists.setSelectedRowIndex(row);
                break;
            }
        }
        // Only an activated list's words are accepted; the next pass teaches the others
        // once their list is activated.
        if (!IsUserWordListActivated(listID))
            return;
        links.userWordLearning.learnOwnWord(word);
        if (links.input.currentApplicationType == LectavoMod::CurrentApplications::Word)
            SpellingMod::AddWordToCustomWordDictionary(word);
    });
}

// Returns the id of the new list. ImportWordList takes an empty id to mean that no list was made,
// and stops.
QString PartnerSpellerFacet::AddUserWordList(const QString &name)
{
    return fw::guard("frmMain.AddUserWordList", [&] {
        fw::XMLDocument *doc = document();
        if (!doc)
            throw fw::NilObjectError(QStringLiteral("The user word lists could not be read"));
        fw::XMLNode g = group(*doc);
        int number = 1;
        // Takes the lowest free number: with cat_1 and cat_3 present the new list becomes cat_2.
        // Ids are thus used again after a removal, so a removed list's words must go with it, or
        // they would turn up in the next list given that id.
        while (DoesUserListCategoryIDExist(QStringLiteral("cat_") + QString::number(number)))
            ++number;
        const QString id = QStringLiteral("cat_") + QString::number(number);
        fw::XMLNode categories = childElement(*doc, g, QStringLiteral("categories"));
        fw::XMLNode category
            = categories.AppendChild(doc->CreateElement(QStringLiteral("category")));
        category.SetAttribute(QStringLiteral("id"), id);
        category.AppendChild(textElement(*doc, QStringLiteral("name"), name));
        // A new list starts activated. The value has to be exactly TRUE, since
        // IsUserWordListActivated compares it letter by letter, and SetActivatedOnUserWordList
        // needs this text node to write into.
        category.AppendChild(
            textElement(*doc, QStringLiteral("activated"), QStringLiteral("TRUE")));
        LoadUserWordsXML(false);
        return id;
    });
}

// Takes out the category and its words, then moves the selection, stores and refreshes, and last
// brings the taught words into line with what is left.
void PartnerSpellerFacet::RemoveUserWordList(const QString &listID)
{
    fw::guard("frmMain.RemoveUserWordList", [&] {
        if (fw::XMLDocument *doc = document()) {
            for (fw::XMLNode category : group(*doc).XPath(QStringLiteral("categories/category"))) {
                if (category.ChildCount() > 0
                    && fw::textEquals(category.GetAttribute(QStringLiteral("id")), listID))
                    category.Parent().RemoveChild(category);
            }
            // The asterisk stands for all words of the list. This call also stores the document,
            // by now without the category.
            RemoveUserWordListWord(listID, QStringLiteral("*"));
        }
        // Must come before the refresh below, which picks the row to select and the words to show
        // from currentUserWordListID.
        if (fw::textEquals(currentUserWordListID, listID))
            currentUserWordListID = kNone;
        LoadUserWordsXML(false);
        // The words the program taught for this list alone are no longer wanted.
        links.userWordLearning.LearnUnlearnWords();
    });
}

// Removes matching entries and stores the document, but leaves the list boxes and the taught words
// as they are; RemoveUserWordList sees to both after its call.
void PartnerSpellerFacet::RemoveUserWordListWord(const QString &listID, const QString &word)
{
    fw::guard("frmMain.RemoveUserWordListWord", [&] {
        fw::XMLDocument *doc = document();
        if (!doc)
            return;
        // An asterisk is a wildcard here, so it cannot name a single word.
        const bool every = word == QStringLiteral("*");
        for (fw::XMLNode entry : group(*doc).XPath(QStringLiteral("words/word"))) {
            const fw::XMLNode ids = single(entry, QStringLiteral("categoryIDs"));
            const fw::XMLNode text = single(entry, QStringLiteral("text"));
            // An entry without exactly one categoryIDs element belongs to no list that can be
            // told, and stays even when all words are removed.
            if (ids.isNull() || !fw::textEquals(firstChildValue(ids), listID))
                continue;
            // An entry of this list whose text is missing or doubled matches no word; it goes when
            // the whole list is emptied.
            if (every || (!text.isNull() && fw::textEquals(firstChildValue(text), word)))
                entry.Parent().RemoveChild(entry);
        }
        saveDocument();
    });
}

void PartnerSpellerFacet::SetActivatedOnUserWordList(const QString &listID, bool activated)
{
    fw::guard("frmMain.SetActivatedOnUserWordList", [&] {
        if (fw::XMLDocument *doc = document()) {
            for (const fw::XMLNode &category :
                group(*doc).XPath(QStringLiteral("categories/category"))) {
                if (category.ChildCount() == 0
                    || !fw::textEquals(category.GetAttribute(QStringLiteral("id")), listID))
                    continue;
                const std::vector<fw::XMLNode> flags
                    = category.ChildElements(QStringLiteral("activated"));
                // The flag is changed in its existing text node; a category that has none is left
                // as it is, and no flag is added.
                if (flags.empty() || flags.front().FirstChild().isNull())
                    continue;
                fw::XMLNode value = flags.front().FirstChild();
                value.setValue(activated ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            }
            saveDocument();
        }
        // Runs after the new flag is in the document, because a word's acceptance depends on
        // whether its list is activated.
        links.userWordLearning.LearnUnlearnWords();
    });
}

// True for a single activated element that reads exactly TRUE. A missing or doubled element,
// another spelling such as “true”, or an id without a category all count as not activated.
bool PartnerSpellerFacet::IsUserWordListActivated(const QString &listID)
{
    return fw::guard("frmMain.IsUserWordListActivated", [&] {
        fw::XMLDocument *doc = document();
        if (!doc)
            return false;
        for (const fw::XMLNode &category :
            group(*doc).XPath(QStringLiteral("categories/category"))) {
            if (!fw::textEquals(category.GetAttribute(QStringLiteral("id")), listID))
                continue;
            const fw::XMLNode flag = single(category, QStringLiteral("activated"));
            if (!flag.isNull() && firstChildValue(flag) == QStringLiteral("TRUE"))
                return true;
        }
        return false;
    });
}

QStringList PartnerSpellerFacet::userWordListIDs()
{
    return fw::guard("frmMain.userWordListIDs", [&] {
        QStringList ids;
        fw::XMLDocument *doc = document();
        if (!doc)
            return ids;
        for (const fw::XMLNode &category :
            group(*doc).XPath(QStringLiteral("categories/category"))) {
            if (category.ChildCount() > 0)
                ids << category.GetAttribute(QStringLiteral("id"));
        }
        return ids;
    });
}

// Gives the words in document order, leaving out entries with empty text. Repeated entries are not
// merged; AddUserWordListWord keeps them out when a word is added.
QStringList PartnerSpellerFacet::GetUserWordListWords(const QString &listID)
{
    return fw::guard("frmMain.GetUserWordListWords", [&] {
        QStringList words;
        fw::XMLDocument *doc = document();
        if (!doc)
            return words;
        for (const fw::XMLNode &entry : group(*doc).XPath(QStringLiteral("words/word"))) {
            const fw::XMLNode ids = single(entry, QStringLiteral("categoryIDs"));
            const fw::XMLNode text = single(entry, QStringLiteral("text"));
            if (ids.isNull() || text.isNull() || !fw::textEquals(firstChildValue(ids), listID))
                continue;
            const QString word = firstChildValue(text);
            if (!word.isEmpty())
                words << word;
        }
        return words;
    });
}

std::int64_t PartnerSpellerFacet::GetUserWordListsWordCount(const QString &listID)
{
    (void)listID;
    return 0;
}

void PartnerSpellerFacet::saveDocument()
{
    // After a failed read both members are empty, so a change made then cannot overwrite the lists
    // on disk.
    if (!userWordsXMLdoc || userWordsFile.isNull())
        return;
    userWordsXMLdoc->SaveXml(userWordsFile);
}

// Does one of two opposite things before it refreshes the list boxes. With reload, without a
// document or after a change of profile it reads from disk and drops what was in memory; otherwise
// it writes memory to disk. So false means “store and refresh” just as long as the profile is the
// one that was loaded.
void PartnerSpellerFacet::LoadUserWordsXML(bool reload)
{
    fw::guard("frmMain.LoadUserWordsXML", [&] {
        const QString language = GlobalMod::state().appLanguage;
        if (reload || !userWordsXMLdoc || loadedLanguage_ != language) {
            // Until this profile's lists are read, none are in memory: another profile's must
            // never be stored over them.
            userWordsXMLdoc.reset();
            userWordsFile = fw::FolderItem();
            loadedLanguage_ = language;
            if (links.settingsStoring.appSupportFolder.isNull() || language.isEmpty())
                throw fw::NilObjectError(
                    QStringLiteral("No profile folder for the user word lists"));
            const fw::FolderItem folder = links.settingsStoring.appSupportFolder.Child(language);
            if (!folder.Exists())
                folder.CreateFolder();
            const fw::FolderItem file
                = settingsload::entryIn(folder, QString::fromLatin1(userWordsFileName));
            // Read into a local document, and handed to the members once it has proved usable.
            // Leaving early by a throw or a return keeps them empty, which blocks saveDocument.
            auto doc = std::make_shared<fw::XMLDocument>();
            if (file.Exists()) {
                try {
                    doc->LoadXml(file, maxUserWordsBytes);
                    // A document that parses but has another root is treated like a broken one: it
                    // is set aside, not filled with word groups.
                    if (doc->DocumentElement().isNull()
                        || doc->DocumentElement().Name() != QStringLiteral("wordGroups"))
                        throw fw::XMLException(EINVAL, QStringLiteral("The root is no wordGroups"));
                } catch (const fw::IOError &) {
                    // Not reachable now: it stays for the next start, and nothing is stored.
                    throw;
                } catch (const fw::Error &e) {
                    // Lists that cannot be read are kept under another name; new ones begin.
                    if (settingsload::setAside(file, "frmMain.LoadUserWordsXML", e.number(),
                            QStringLiteral("The user word lists cannot be read: ") + e.message())
                            .isNull())
                        return;
                    // Reached when the old file has been moved out of the way. Had that failed,
                    // the return above would have left no document in memory, and the unreadable
                    // file untouched.
                    doc = std::make_shared<fw::XMLDocument>();
                }
            }
            userWordsXMLdoc = doc;
            userWordsFile = file;
            // Called for its effect: it makes the root and this profile's group where they are
            // missing. A new file is written at once below; in an existing file the added group is
            // stored with the next change.
            group(*doc);
            if (!file.Exists())
                saveDocument();
        } else {
            saveDocument();
        }
        fillUserWordLists();
    });
}

void PartnerSpellerFacet::fillUserWordLists()
{
    if (!userWordsXMLdoc)
        return;
    fw::DesktopListBox &lists = links.checkControls.lstUserWordLists;
    // Copied before the rows go, so that a change of currentUserWordListID during the rebuild does
    // not alter which row is looked for afterwards.
    const QString selected = currentUserWordListID;
    // Set while the rows are rebuilt and cleared before one is selected, so the selection below
    // already runs with it off.
    fillingLists_ = true;
    lists.RemoveAllRows();
    for (const fw::XMLNode &category :
        group(*userWordsXMLdoc).XPath(QStringLiteral("categories/category"))) {
        if (category.ChildCount() == 0)
            continue;
        const fw::XMLNode name = single(category, QStringLiteral("name"));
        // The first cell stays empty because it carries the check box for the activated flag; the
        // name is in the second.
        lists.AddRow(QStringList { QString(), name.isNull() ? QString() : name.Text() });
        const int row = lists.LastAddedRowIndex();
        // The tag ties a row to its list. Rows are looked up by this id, as names may be changed
        // or repeated.
        lists.setRowTagAt(row, category.GetAttribute(QStringLiteral("id")));
        const fw::XMLNode flag = single(category, QStringLiteral("activated"));
        lists.setCellCheckBoxValueAt(
            row, 0, !flag.isNull() && firstChildValue(flag) == QStringLiteral("TRUE"));
    }
    fillingLists_ = false;
    // When no row carries the id, as after the selected list was removed, this loop selects
    // nothing.
    for (int row = 0; row < lists.RowCount(); ++row) {
        if (lists.RowTagAt(row).toString() == selected) {
            lists.setSelectedRowIndex(row);
            break;
        }
    }
    LoadUserWordList(currentUserWordListID);
}

void PartnerSpellerFacet::LoadUserWordList(const QString &listID)
{
    fw::guard("frmMain.LoadUserWordList", [&] {
        // With the tab out of sight the box keeps its old rows, so the words have to be loaded
        // again when the tab is shown.
        if (!links.settingsTabs.tabCheckShowing || !links.settingsTabs.tabCheckUserWordsShowing)
            return;
        if (userWordsXMLdoc) {
            const int selected = links.checkControls.lstUserWords.SelectedRowIndex();
            links.checkControls.lstUserWords.RemoveAllRows();
            GlobalMod::DebugPrint(QStringLiteral("Loading user list: ") + listID);
            for (const QString &word : GetUserWordListWords(listID))
                links.checkControls.lstUserWords.AddRow(QStringList { word });
            // The selection is kept by position, not by word: with row 2 of five selected and that
            // word removed, row 2 now holds the word after it. If the last row was removed,
            // nothing is selected again.
            if (selected >= 0 && selected < links.checkControls.lstUserWords.RowCount())
                links.checkControls.lstUserWords.setSelectedRowIndex(selected);
        }
        updateRemoveSegment();
    });
}

// Allows removal while a word is selected. The two controls hold the segment at different places,
// index 2 in one and 1 in the other, and the one that is visible is set. It must run again
// whenever rows or selection change.
void PartnerSpellerFacet::updateRemoveSegment()
{
    const bool on = links.checkControls.lstUserWords.RowCount() > 0
        && links.checkControls.lstUserWords.SelectedRowIndex() >= 0;
    if (links.checkControls.segAddRemoveUserWords.Visible()) {
        links.checkControls.segAddRemoveUserWords.SegmentAt(2).Enabled = on;
        links.checkControls.segAddRemoveUserWords.Update();
    } else if (links.checkControls.segAddRemoveUserWordsSchool.Visible()) {
        links.checkControls.segAddRemoveUserWordsSchool.SegmentAt(1).Enabled = on;
        links.checkControls.segAddRemoveUserWordsSchool.Update();
    }
}
