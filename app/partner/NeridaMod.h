// The partner edition's module: its interface texts and what the Help and writing-templates
// commands read of it. Module state in one struct (resetState() for tests). Main thread only.
#pragma once

#include "platform/framework/Dictionary.h"
#include "platform/framework/FolderItem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace NeridaMod {

struct State
{
    bool isSchoolVersion = false;  // the school variant of the partner edition
    bool frmWizardIsShowing = false;  // the start-up wizard is open
    // The partner speller's configuration file, once located; nothing before.
    fw::FolderItem wendrikConfigFile;
    // The shipped list of counties and municipalities, once located.
    fw::FolderItem vellGeoLocationsFile;
    // The change notifications posted, by name, in order (the log of the run keeps them too).
    QStringList postedNotifications;
    // The partner component the writing-templates command calls first; nothing provides one.
    std::function<void()> LPKClass;
    // The partner's account site, whose templates page the command opens.
    QString accountSiteHost;
    // The results of the last grammar check for the partner grammar window, one per problem;
    // none (nullopt) when that check failed.
    std::optional<std::vector<fw::Dictionary>> neridaGrammarCheckDictionaries
        = std::vector<fw::Dictionary> {};
};

State &state();
void resetState();

// ---- The partner speller's configuration ----
// The change notification's name and object.
inline const QString wendrikConfigChanged = QStringLiteral("WendrikConfigDidChangeNotification");
inline const QString wendrikConfigObject = QStringLiteral("no.korvan.WendrikConfig");
// The configuration's folder below the maker's group container, and its name.
inline const QString wendrikConfigFolder
    = QStringLiteral("Data/Library/Application Support/Korvan/Wendrik");
inline const QString wendrikConfigName = QStringLiteral("WendrikConfig.plist");

// Locates the configuration (once a run), creates it when create is true and it is missing,
// and sets the spelling strategy once per user.
void InitSpellerSettingsFile(bool create);
// Creates the configuration with its 18 keys unless it exists.
void CreateSpellerSettingFile();
// Writes the dialect locations of the main window's dialect list, with the dialect options.
void SaveDialectListSettings();
// Announces a change of the configuration on the session bus.
void PostNeridaNotification(const QString &name, const QString &object);
// Ends the running spelling services, so that they read their configuration again.
void KillAllSpellers();
// What follows every change of the dialect list: the configuration written, its change
// posted, the services restarted.
void DialectListChanged();
// The same after a change of one of the speller options of the settings pane.
void SpellerOptionsChanged();
// Fills the main window's dialect list and the speller options from the configuration's
// stored locations and values, and has the services read it; nothing when there is no file.
void LoadDialectListSettings();

// ---- The shipped list of counties and municipalities ----
void InitGeoLocationsFile();
// The county names in the list's order (a county's position is its index); nullopt when the
// list is missing or cannot be read.
std::optional<QStringList> GetCounties();
// The county's municipalities, each "<name>/<identifier>", in order; empty when there are
// none or nothing can be read.
QStringList GetMunicipals(std::int64_t countyIndex);

// ---- The user word lists ----
// Opens the one-line input window for a new word of the current list.
void UserWordListWordAdd();
// Removes the word selected in the settings pane from the current list.
void UserWordListWordRemove();
// Fills the list from a Word document or a text file the user picks; an empty identifier
// makes a new list named after the file.
void ImportWordList(const QString &listID);
// The largest text file and the largest unpacked Word document text an import reads.
inline constexpr qint64 maxWordListFileBytes = qint64(32) << 20;
inline constexpr qint64 maxWordDocumentBytes = qint64(64) << 20;
// A Word document's text, a carriage return after each paragraph; raises fw::Error subclasses
// for a file that is no Word document or whose unpacked text is larger than maxBytes.
QString ReadWordDocumentText(const fw::FolderItem &file, qint64 maxBytes = maxWordDocumentBytes);
// The file's text: a Word document by its extension "docx" (any letter case), else text in
// the encoding its bytes show, a line holding bytes that are invalid there left out (and
// logged).
QString ReadWordListText(const fw::FolderItem &file);
// The words of an imported text: lower-cased, without punctuation, cut at white space.
QStringList SplitImportedWords(const QString &text);

QString strNRDictionary(const QString &language = {});
QString strNRStartupWizard(const QString &language = {});
QString strNRWritingTemplates(const QString &language = {});

}  // namespace NeridaMod
