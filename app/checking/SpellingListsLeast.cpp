// The least of the spelling and homophone lists that the settings loading
// needs: the spelling report document, the compound-word file, the definition
// dictionary, and refilling the list on screen. Each routine guards itself and
// logs its failures.
#include "checking/SpellingListsFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"
#include "platform/framework/XMLDocument.h"

#include <sys/stat.h>

namespace {

// For an appLanguage of "en" this gives en.lproj inside the resources folder. The folder isn't
// checked here, so callers test the file they want with Exists().
fw::FolderItem languageResources()
{
    return fw::SpecialFolder::Resources().Child(
        GlobalMod::state().appLanguage + QStringLiteral(".lproj"));
}

// Whether the report's entry holds nothing to keep: an empty file, or a link to one.
bool holdsNothing(const fw::FolderItem &entry)
{
    struct stat st
    { };
    // stat follows a link, so the size is that of the file it names. The regular-file test keeps
    // out devices and folders, which can also report size 0. A missing entry makes stat fail and
    // gives false, leaving it to the caller's own Exists() test.
    return ::stat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

}  // namespace

// Leaves the parsed report in spellingsReportXMLDoc, creating or replacing the file on the way if
// needed. The member is assigned only after a successful parse, so any failure leaves the earlier
// document in place.
void SpellingListsFacet::LoadSpellingXML()
{
    fw::guard("frmMain.LoadSpellingXML", [&] {
        frmMain &m = self();
        if (!m.tabCheckShowing || !m.tabCheckSpellingsShowing)
            return;
        // The entry itself: what is removed or set aside is the profile's own, never what a
        // link there names (a file elsewhere, or a device).
        spellingsReportFile
            = settingsload::entryIn(m.appSupportFolder.Child(GlobalMod::state().appLanguage),
                QStringLiteral("spellingsReport.xml"));
        // The second pass exists for a report that would not parse. For example, pass 0 fails on
        // broken XML and sets the file aside, then pass 1 finds no file, writes a bare one and
        // reads that. If setting aside gives a null result the loop ends, so the unreadable file
        // is not overwritten.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Must come before the Exists() test, so that a removed file is written again in the
            // same pass. Empty text is not well-formed XML and would otherwise end up in the
            // parser.
            if (holdsNothing(spellingsReportFile))
                spellingsReportFile.Remove();  // nothing in it to keep: made afresh
            if (!spellingsReportFile.Exists()) {
                const auto out = fw::TextOutputStream::Create(spellingsReportFile);
                out->WriteLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
                out->WriteLine(QStringLiteral("<SpellingCorrections/>"));
                // Closed before the read below, which opens the same file by itself and needs the
                // two lines to be on disk.
                out->Close();
            }
            GlobalMod::DebugPrint(QStringLiteral("Reading spelling report file (1): ")
                + spellingsReportFile.NativePath());
            try {
                auto doc = std::make_shared<fw::XMLDocument>(
                    settingsload::readText(spellingsReportFile));
                spellingsReportXMLDoc = std::move(doc);
                return;
            } catch (const fw::Error &e) {
                // A read failure says nothing about the content, so the file stays where it is and
                // the error goes to the guard. So does any error on the second pass, when a fresh
                // start has already been tried.
                if (dynamic_cast<const fw::IOError *>(&e) || attempt > 0)
                    throw;
                // A report that is not readable XML is kept under another name; a new
                // one starts.
                if (settingsload::setAside(spellingsReportFile, "frmMain.LoadSpellingXML",
                        e.number(),
                        QStringLiteral("The spelling report cannot be read: ") + e.message())
                        .isNull())
                    return;
            }
        }
    });
}

// Keeps both the raw text and its parsed document. With the tab hidden or the file absent, it
// returns before touching either, so earlier values remain.
void SpellingListsFacet::LoadCompWordXML()
{
    fw::guard("frmMain.LoadCompWordXML", [&] {
        frmMain &m = self();
        if (!m.tabCheckShowing || !m.tabCheckHomophonesShowing)
            return;
        const QString name = QStringLiteral("CompoundWords.xml");
        const fw::FolderItem file = App::shared().currentTarget == LectavoType::Pomerel
            ? languageResources().Child(name)
            : m.pomerelFolder.Child(name);
        if (!file.Exists())
            return;
        GlobalMod::DebugPrint(QStringLiteral("Reading compound words file: ") + file.NativePath());
        compWordXML = settingsload::readText(file);
        // The member gets the new document before parsing. Empty text therefore leaves a document
        // with nothing loaded, not a null pointer, and a parse error doesn't bring the previous
        // document back.
        compWordXMLdoc = std::make_shared<fw::XMLDocument>();
        if (!compWordXML.isEmpty())
            compWordXMLdoc->LoadXml(compWordXML);
    });
}

// Rebuilds the word list and the document together from the current language's file. Both are
// emptied first, so a missing file leaves an empty list and a null document, not the entries of
// the language loaded before.
void SpellingListsFacet::LoadDictionaryXML()
{
    fw::guard("frmMain.LoadDictionaryXML", [&] {
        tooltipDictionaryList.clear();
        dictionaryFile = languageResources().Child(QStringLiteral("TooltipDictionary.xml"));
        dictionaryXMLdoc.reset();
        if (!dictionaryFile.Exists())
            return;
        GlobalMod::DebugPrint(
            QStringLiteral("Reading tooltip dictionary file: ") + dictionaryFile.NativePath());
        auto doc = std::make_shared<fw::XMLDocument>(settingsload::readText(dictionaryFile));
        const fw::XMLNode root = doc->DocumentElement();
        if (!root.isNull()) {
            for (const fw::XMLNode &entry : root.ChildElements()) {
                TooltipDictionaryItem item;
                const auto key = entry.XPath(QStringLiteral("key"));
                const auto definition = entry.XPath(QStringLiteral("definition"));
                // Only the first key and first definition of an entry count. An entry with a key
                // "cat" and no definition is still added, as "cat" with an empty description;
                // duplicates are kept in file order.
                item.word = key.empty() ? QString() : key.front().Text();
                item.description = definition.empty() ? QString() : definition.front().Text();
                tooltipDictionaryList.push_back(item);
            }
        }
        // Handed over last, so a failure while parsing or filling the list leaves dictionaryXMLdoc
        // null.
        dictionaryXMLdoc = std::move(doc);
    });
}

// Fills a list only when its panel is the one on screen, so it has to be called again when the
// selected panel changes.
void SpellingListsFacet::RefreshCheckTab()
{
    fw::guard("frmMain.RefreshCheckTab", [&] {
        frmMain &m = self();
        if (!m.tabCheckShowing || m.loading)
            return;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.RefreshCheckTab ")
            + QString::number(m.tpSettings.SelectedPanelIndex()));
        if (m.tpSettings.SelectedPanelIndex() != m.settingsTabCheckIndex)
            return;
        const int panel = m.tpCheck.SelectedPanelIndex();
        // Having no rows is what marks a list as not yet loaded. A filled list is never reread
        // here, while one whose table is empty is queried again on each refresh.
        if (m.tabCheckSpellingsShowing && panel == m.checkTabSpellingIndex
            && m.lstSpellings.RowCount() == 0)
            LoadSpellingList();
        if (m.tabCheckHomophonesShowing && panel == m.checkTabHomophoneIndex
            && m.lstHomophones.RowCount() == 0)
            LoadHomophoneList();
    });
}

// The old rows go before the database is checked, so without an open connection the list ends up
// empty and spellingsListLoaded keeps its value.
void SpellingListsFacet::LoadSpellingList()
{
    fw::guard("frmMain.LoadSpellingList", [&] {
        frmMain &m = self();
        m.lstSpellings.RemoveAllRows();
        if (!m.spellingDB || !m.spellingDB->IsConnected())
            return;
        // NOCASE puts "London" and "london" together, with error deciding the order between them.
        // SQLite folds only ASCII letters this way, so accented capitals sort apart from their
        // small forms.
        fw::RowSet rows = m.spellingDB->SelectSQL(
            QStringLiteral("SELECT error, correction FROM tbl_Spelling ORDER BY "
                           "correction COLLATE NOCASE, error"));
        for (; !rows.AfterLastRow(); rows.MoveToNextRow())
            m.lstSpellings.AddRow(
                QStringList { rows.ColumnAt(0).StringValue(), rows.ColumnAt(1).StringValue() });
        // Reached only once the rows are all added, and also when the query returned none.
        m.spellingsListLoaded = true;
    });
}

void SpellingListsFacet::LoadHomophoneList()
{
    fw::guard("frmMain.LoadHomophoneList", [&] {
        frmMain &m = self();
        m.lstHomophones.RemoveAllRows();
        if (!m.spellingDB || !m.spellingDB->IsConnected())
            return;
        fw::RowSet rows = m.spellingDB->SelectSQL(
            QStringLiteral("SELECT ignore, key, related, description FROM "
                           "tbl_HPhones ORDER BY key"));
        for (; !rows.AfterLastRow(); rows.MoveToNextRow()) {
            // Column 0 gets empty text because it becomes a check box. With ignore first in the
            // query, key, related and description have the same index in the result and in the
            // list.
            m.lstHomophones.AddRow(QStringList { QString(), rows.ColumnAt(1).StringValue(),
                rows.ColumnAt(2).StringValue(), rows.ColumnAt(3).StringValue() });
            const int row = m.lstHomophones.LastAddedRowIndex();
            m.lstHomophones.setCellTypeAt(row, 0, fw::DesktopListBox::CellTypes::CheckBox);
            // The box shows the opposite of the stored flag: ignore 0 is ticked, ignore 1 or any
            // other non-zero value is unticked. Code that writes the box back must invert it
            // again.
            m.lstHomophones.setCellCheckBoxValueAt(row, 0, rows.ColumnAt(0).IntegerValue() == 0);
        }
    });
}
