// The spelling block: the profile's spelling database (copied on first use,
// never replaced), the spelling and homophone lists' settings, and the
// compound-word rules of the language.
#include "checking/CompoundWord.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsLoadingRules.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"
#include "platform/framework/XMLDocument.h"

#include <sqlite3.h>

namespace settingsload {

namespace {

constexpr Scope Top = Scope::TopLevel;
constexpr Scope Profile = Scope::Profile;
const QString kDatabaseName = QStringLiteral("Spellings.db");

// A file that is no database, a damaged one, or one without the spelling
// tables.
bool isDamagedDatabase(const fw::DatabaseException &e)
{
    const int primary = e.ExtendedCode() & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Earlier builds shipped English translations as the descriptions of the Swedish homophones
// ("engelska: and"), and a profile keeps the copy it was given: such a description gives way
// to the shipped one of the same word, or to none. A description the user wrote is kept.
void replaceShippedTranslations(fw::SQLiteDatabase &db, const fw::FolderItem &source)
{
    const QString translated = QStringLiteral("engelska: %");
    try {
        QStringList keys;
        for (fw::RowSet rows
             = db.SelectSQL(QStringLiteral("SELECT key FROM tbl_HPhones WHERE description LIKE ?"),
                 { translated });
             !rows.AfterLastRow(); rows.MoveToNextRow())
            keys.append(rows.ColumnAt(0).StringValue());
        if (keys.isEmpty())
            return;
        fw::SQLiteDatabase shipped;
        shipped.setDatabaseFile(source);
        shipped.Connect();
        for (const QString &key : keys) {
            fw::SQLValue description;
            fw::RowSet row = shipped.SelectSQL(
                QStringLiteral("SELECT description FROM tbl_HPhones WHERE key = ?"), { key });
            if (!row.AfterLastRow() && !row.ColumnAt(0).IsNull()
                && !row.ColumnAt(0).StringValue().startsWith(QStringLiteral("engelska: ")))
                description = row.ColumnAt(0).StringValue();
            row.Close();
            db.ExecuteSQL(QStringLiteral("UPDATE tbl_HPhones SET description = ? WHERE key = ? "
                                         "AND description LIKE ?"),
                { description, key, translated });
        }
        shipped.Close();
        GlobalMod::DebugPrint(QStringLiteral("Spellings db: %1 homophone descriptions of an "
                                             "earlier build replaced")
                                  .arg(keys.size()));
    } catch (const fw::Error &e) {
        // The user's database stays as it is (read-only, say); its old descriptions show.
        fw::reportFailure("frmMain.LoadSettings (Spellings and homophones)", e.number(),
            QStringLiteral("The descriptions of an earlier build could not be replaced: ")
                + e.message());
    }
}

}  // namespace

void SettingsLoader::spellingDatabase()
{
    // The old profile's connection never serves the new one, whatever happens
    // below.
    if (facets::settingsLoading(m_).spellingDB)
        facets::settingsLoading(m_).spellingDB->Close();
    facets::settingsLoading(m_).spellingDB.reset();

    const fw::FolderItem file = entryIn(profileFolder(), kDatabaseName);
    fw::FolderItem source = languageResources().Child(kDatabaseName);
    if (facets::settingsLoading(m_).usePomerel) {
        const fw::FolderItem pomerel
            = facets::settingsLoading(m_).pomerelFolder.Child(kDatabaseName);
        if (pomerel.Exists())
            source = pomerel;
    }
    copyWhenMissing(source, file);
    if (!file.Exists())
        return;  // no database for this language: the lists stay empty
    GlobalMod::DebugPrint(QStringLiteral("Reading spellings db: ") + file.NativePath());
    if (!connectSpellingDatabase(file, source))
        return;
    if (file.NativePath() != source.NativePath())
        replaceShippedTranslations(*facets::settingsLoading(m_).spellingDB, source);
}

// Opens file as the spelling database. A file that is damaged or lacks the
// tables is set aside and a fresh copy of source opened in its place, once; a
// file that is itself a copy of a damaged source is left as it is. Whether a
// connection was made.
bool SettingsLoader::connectSpellingDatabase(
    const fw::FolderItem &file, const fw::FolderItem &source)
{
    for (int attempt = 0;; ++attempt) {
        auto db = std::make_shared<fw::SQLiteDatabase>();
        db->setDatabaseFile(file);
        QString why;
        int number = 0;
        try {
            db->Connect();
            // The two tables every user of it reads.
            if (hasTables(*db, { { "tbl_Spelling", {} }, { "tbl_HPhones", {} } })) {
                // Read a few rows at a time, by keystrokes and Checks.
                db->BoundPageCache();
                facets::settingsLoading(m_).spellingDB = db;
                return true;
            }
            db->Close();
            number = WrongKindNumber;
            why = QStringLiteral("The spelling database lacks its tables");
        } catch (const fw::DatabaseIOError &e) {
            // The file cannot be reached now; it is left as it is for the next start.
            fw::reportFailure("frmMain.LoadSettings", e.number(), e.message());
            return false;
        } catch (const fw::DatabaseException &e) {
            if (!isDamagedDatabase(e))
                throw;
            number = e.number();
            why = QStringLiteral("The spelling database is damaged: ") + e.message();
        }
        // A copy of a damaged shipped database holds nothing of the user's: setting it
        // aside would only add one more copy at every start. It stays; the lists are empty.
        if (attempt > 0 || sameContents(file, source)) {
            fw::reportFailure("frmMain.LoadSettings (Spellings and homophones)", number,
                why + QStringLiteral("; it is the copy of “") + source.NativePath()
                    + QStringLiteral("”, which is damaged"));
            return false;
        }
        if (setAside(file, "frmMain.LoadSettings (Spellings and homophones)", number, why).isNull())
            return false;
        if (!copyWhenMissing(source, file))
            return false;
    }
}

void SettingsLoader::spellingList()
{
    splash(AppTexts::strLoadingSpellings());
    facets::checkControls(m_).lstSpellings.setColumnWidths(
        reader_->Text(Profile, QStringLiteral("spellingscolumnwidths"), QStringLiteral("50%,50%")));
    facets::spellingData(m_).LoadSpellingXML();
    facets::checkControls(m_).lstSpellings.RemoveAllRows();
    facets::spellingLists(m_).spellingsListLoaded = false;
}

void SettingsLoader::homophoneList()
{
    splash(AppTexts::strLoadingHomophones());
    const SettingsReader &r = *reader_;
    if (facets::checkControls(m_).lblHomophoneExample.Visible()) {
        facets::checkControls(m_).lblHomophoneExample.setTextColor(colourFromSetting(
            r.Colour(Top, QStringLiteral("homophonecolour"), fw::Color::RGB(0, 0, 255).value())));
    }
    facets::checkControls(m_).lstHomophones.setColumnWidths(r.Text(Profile,
        QStringLiteral("homophonecolumnwidths"),
        r.isPortable() ? QStringLiteral("5%, 20%, 40%, 150%") : QStringLiteral("5%,20%,40%,150%")));
}

void SettingsLoader::compoundWords()
{
    facets::spellingData(m_).compoundWordList.clear();
    const QString name = QStringLiteral("CompoundWords.xml");
    const bool available = (facets::settingsLoading(m_).usePomerel
                               && facets::settingsLoading(m_).pomerelFolder.Child(name).Exists())
        || (App::shared().currentTarget == LectavoType::Pomerel
            && languageResources().Child(name).Exists());
    facets::spellingData(m_).useCompoundWords = available;
    if (available) {
        // Only a document read now: an earlier load's belongs to another language or file.
        const bool read = facets::spellingData(m_).LoadCompWordXML();
        const fw::XMLNode root = read && facets::spellingData(m_).compWordXMLdoc
            ? facets::spellingData(m_).compWordXMLdoc->DocumentElement()
            : fw::XMLNode();
        if (root.isNull()) {
            // An empty or malformed file (its reading logged why) gives no rules at
            // all.
            facets::spellingData(m_).useCompoundWords = false;
        } else {
            // The text of the first match of a path: the value of its first child.
            auto first = [](const fw::XMLNode &node, const QString &path) {
                const std::vector<fw::XMLNode> found = node.XPath(path);
                if (found.empty() || found.front().FirstChild().isNull())
                    return QString();
                return found.front().FirstChild().Value();
            };
            for (const fw::XMLNode &rule : root.ChildElements(QStringLiteral("compound"))) {
                CompoundWord word;
                word.incorrect = first(rule, QStringLiteral("wrong/content"));
                word.correct = first(rule, QStringLiteral("correct/content"));
                word.example = first(rule, QStringLiteral("correct/example"));
                // A rule without its wrong form would find every empty word a compound error.
                if (fw::trim(word.incorrect).isEmpty())
                    continue;
                facets::spellingData(m_).compoundWordList.push_back(word);
            }
        }
    }
    GlobalMod::DebugPrint(QStringLiteral("useCompoundWords = ")
        + (facets::spellingData(m_).useCompoundWords ? QStringLiteral("True")
                                                     : QStringLiteral("False")));
}

}  // namespace settingsload
