// The language's spelling files and the spelling database: the compound-word errors, the
// language's own dictionary, the spelling report, and the user's spelling pairs. Main thread
// only.
#pragma once

#include "checking/CompoundWord.h"
#include "checking/TooltipDictionaryItem.h"
#include "platform/framework/FolderItem.h"

#include <QString>

#include <memory>
#include <vector>

class frmMain;

namespace fw {
class XMLDocument;
}  // namespace fw

class LayoutCheckControls;
class SettingsLoadingFacet;
class SettingsStoringFacet;
class SettingsTabsFacet;
class SpellingListsFacet;

class SpellingDataFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        SettingsLoadingFacet &settingsLoading;
        SettingsStoringFacet &settingsStoring;
        SettingsTabsFacet &settingsTabs;
        SpellingListsFacet &spellingLists;
    };

    // The compound-word errors of the language, built from "CompoundWords.xml".
    std::vector<CompoundWord> compoundWordList;
    QString compWordXML;  // text of the compound-word file as read
    std::shared_ptr<fw::XMLDocument> compWordXMLdoc;  // the parsed compound-word file
    fw::FolderItem dictionaryFile;  // the language's own dictionary file "TooltipDictionary.xml"
    std::shared_ptr<fw::XMLDocument> dictionaryXMLdoc;  // the parsed dictionary file
    fw::FolderItem spellingsReportFile;  // the language's "spellingsReport.xml"
    std::shared_ptr<fw::XMLDocument> spellingsReportXMLDoc;  // the parsed spelling report
    // The definitions of the language's own dictionary.
    std::vector<TooltipDictionaryItem> tooltipDictionaryList;
    // A compound-word file is present for the active language profile.
    bool useCompoundWords = false;
    // The profile's spelling report "spellingsReport.xml" into spellingsReportXMLDoc, made
    // (an empty SpellingCorrections document) when missing or empty; a report that is not
    // readable XML, or no regular file, is set aside under another name and a new one made.
    // The folder's entry is removed or set aside, never what a link there names. A report
    // that cannot be reached leaves no report in memory, so nothing is saved over it. Only
    // when the Check tab has its spelling list. Failures are logged, never raised.
    void LoadSpellingXML();
    // The compound-word file into compWordXML and compWordXMLdoc: the language folder's in
    // the Swedish-market edition when it has one, else the one in pomerelFolder when
    // usePomerel. A missing file leaves both as they were; text that is not XML leaves a new,
    // empty document. Only when the Check tab has its homophone list. Whether a file was read
    // into compWordXMLdoc in this call. Failures are logged, never raised.
    bool LoadCompWordXML();
    // The language's definitions "TooltipDictionary.xml" (pomerelFolder's when usePomerel and
    // it has one, else the program's resources) into dictionaryFile, dictionaryXMLdoc and
    // tooltipDictionaryList. An entry without its key or definition ends the reading, the
    // entries before it kept. Failures are logged, never raised.
    void LoadDictionaryXML();
    // Begins reading the file the next LoadDictionaryXML reads, on a thread, so that it takes
    // the entries read (and any failure, logged then) instead of reading: the settings load
    // asks during the voices' wait. A later LoadDictionaryXML of another file reads its own.
    void ReadDictionaryXMLAhead();
    // Whether a reading begun ahead has ended and waits to be taken.
    bool DictionaryXMLReadAheadDone() const;
    // Adds an earlier version's spelling list ("error=correction" lines) or homophone list
    // (XML) to a spelling database, on a connection of its own and in one transaction, each
    // entry unless the database holds it; true when it was committed (a list that does not
    // exist adds nothing and counts as merged), false when there is no database or the merge
    // failed (then nothing of it is kept). The list file stays. Never raise.
    bool MergeSpellings(const fw::FolderItem &listFile, const fw::FolderItem &databaseFile);
    bool MergeHomophones(const fw::FolderItem &listFile, const fw::FolderItem &databaseFile);
    // The spelling database and the spelling report.
    // The text with every apostrophe doubled, as inside a single-quoted SQL literal. Values
    // from documents, files and the user are bound as parameters instead, never quoted.
    static QString SanitiseSQLText(const QString &text);
    // Stores a user's pair in tbl_Spelling unless it is there: the misspelling lower-cased
    // and trimmed (as every lookup asks for it), the correction trimmed, under the interface
    // language when that is not the profile's. A pair with an empty word is not kept. A
    // newly stored pair joins lstSpellings, sorted by correction, once that list was read.
    // Failures are logged, never raised.
    void AddMisspelling(const QString &misspelling, const QString &correction);
    // Counts one more correction of misspelling by correction in the report in memory (add),
    // or removes the pair's first entry; both lower-cased and trimmed, and nothing done when
    // either is empty. Failures are logged, never raised.
    void UpdateSpellingsReportData(const QString &misspelling, const QString &correction, bool add);
    // Writes the report in memory to spellingsReportFile, replacing the file whole (never a
    // half-written report); the check session calls it at the end of each session and the
    // settings save at quit and profile switch. Whether it was written; failures are logged
    // under tag, never raised.
    bool SaveSpellingsReport(const char *tag = "frmMain.SaveSpellingsReport");

protected:
    struct DictionaryReading;
    // The reading begun by ReadDictionaryXMLAhead, until LoadDictionaryXML takes it.
    std::shared_ptr<DictionaryReading> dictionaryReadAhead_;
    // The definitions file LoadDictionaryXML reads.
    fw::FolderItem definitionsFile() const;

    explicit SpellingDataFacet(const Links &uses)
        : links(uses)
    { }
    ~SpellingDataFacet() = default;

private:
    Links links;
};

namespace facets {
// The SpellingDataFacet of the one main window, or of w (for code outside the facets).
SpellingDataFacet &spellingData();
SpellingDataFacet &spellingData(frmMain &w);
const SpellingDataFacet &spellingData(const frmMain &w);
}  // namespace facets
