// Homophone groups and descriptions from the spelling database, ignoring a homophone from now
// on, and the compound-word errors of the language's list.
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingMod.h"
#include "checking/SpellingModParts.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "reading/SegmentationFacet.h"
#include "reading/TextHelpersFacet.h"

namespace SpellingMod {

namespace {

// The text of a description that stands for none.
bool isNoDescription(const QString &text)
{
    // The match is exact and case-sensitive: only the whole text "(null)" counts as no
    // description.
    return text == QLatin1String("(null)");
}

}  // namespace

// Fills the current check item with the homophone group of a word. The database lookup goes by the
// argument, but the first alternative and the letter case come from the item's own word, so the
// item must already hold the word being checked. For an item word "THEIR" and a stored group
// "there, they're" the alternatives become THEIR, THERE, THEY'RE.
void LoadHomophoneInfo(const QString &word, bool highlight)
{
    fw::guard("SpellingMod.LoadHomophoneInfo", [&] {
        frmMain &m = facets::mainWindow();
        // Both flags are cleared here, so a verdict left from an earlier word does not stick. The
        // alternatives stay as they were and the Check window is not reloaded.
        if (word.isEmpty() || !facets::checkCommands(m).IsHomophone(word)) {
            parts::currentItem().isHomophone = false;
            parts::currentItem().isCompoundError = false;
            GlobalMod::DebugPrint(
                QStringLiteral("SpellingMod.LoadHomophoneInfo: ") + word + " IS NOT a homophone");
            return;
        }
        GlobalMod::DebugPrint(
            QStringLiteral("SpellingMod.LoadHomophoneInfo: ") + word + " IS a homophone");
        CheckItem &item = parts::currentItem();
        item.isHomophone = true;
        item.isCompoundError = false;
        // The word itself leads the list and replaces the old group, so there is one entry even
        // when the database is not open or its query fails.
        item.alternativesHp = { item.word };
        const LectavoMod::CaseType caseType = facets::textHelpers(m).GetCaseTypeFromWord(item.word);
        if (const std::shared_ptr<fw::SQLiteDatabase> db = facets::settingsLoading(m).spellingDB) {
            parts::databaseStep("SpellingMod.LoadHomophoneInfo", [&] {
                fw::RowSet rows
                    = db->SelectSQL(QStringLiteral("SELECT related FROM tbl_HPhones WHERE key = ?"),
                        { word.toLower() });
                for (; !rows.AfterLastRow(); rows.MoveToNextRow()) {
                    const QStringList pieces = rows.ColumnAt(0).StringValue().split(u',');
                    for (const QString &stored : pieces) {
                        QString piece = stored.trimmed();
                        if (caseType == LectavoMod::CaseType::TitleCase)
                            piece = TitlecaseSuggestion(piece);
                        else if (caseType == LectavoMod::CaseType::UpperCase)
                            piece = piece.toUpper();
                        // Letter case is ignored here, so a group that also names the checked
                        // word, or names a word twice over several rows, adds it once.
                        if (!item.alternativesHp.contains(piece, Qt::CaseInsensitive))
                            item.alternativesHp.append(piece);
                    }
                }
                rows.Close();
            });
        }
        // The colouring comes before the Check window is loaded, the same order that
        // LoadSpellingInfo keeps.
        if (highlight)
            HighlightCurrentWord();
        LoadCheckUI();
    });
}

// Looks in the compound-word list first and in the homophone table second, and passes what it
// finds through FormatHomophoneDescription. The result is empty for an empty word, for a word
// without an entry and after a database failure.
QString GetHomophoneDescription(const QString &word)
{
    return fw::guard("SpellingMod.GetHomophoneDescription", [&]() -> QString {
        if (word.isEmpty())
            return {};
        frmMain &m = facets::mainWindow();
        // A word known as a compound error is answered from the list alone: if no entry matches,
        // the result is empty and the database is not asked.
        if (facets::spellingData(m).useCompoundWords && facets::checkCommands(m).IsCompWord(word)) {
            for (const CompoundWord &entry : facets::spellingData(m).compoundWordList) {
                if (entry.incorrect.compare(word, Qt::CaseInsensitive) == 0)
                    return FormatHomophoneDescription(entry.example);
            }
            return {};
        }
        QString description;
        if (const std::shared_ptr<fw::SQLiteDatabase> db = facets::settingsLoading(m).spellingDB) {
            parts::databaseStep("SpellingMod.GetHomophoneDescription", [&] {
                fw::RowSet rows = db->SelectSQL(
                    QStringLiteral("SELECT description FROM tbl_HPhones WHERE key = ?"),
                    { word.toLower() });
                // Only the first row counts, should the key have several.
                if (!rows.AfterLastRow()) {
                    const QString stored = rows.ColumnAt(0).StringValue();
                    if (!isNoDescription(stored))
                        description = FormatHomophoneDescription(stored);
                }
                rows.Close();
            });
        }
        return description;
    });
}

// Breaks a stored description into lines for display. The copy is made before the guarded part, so
// a failure there still returns the text.
QString FormatHomophoneDescription(const QString &text)
{
    QString formatted = text;
    fw::guard("SpellingMod.FormatHomophoneDescription", [&] {
        if (facets::settingsLoading().usePomerel
            || App::shared().currentTarget == LectavoType::Pomerel) {
            // Each numbered sense starts a new line, the first one included: "1. fruit 2. colour"
            // becomes a line break, "1. fruit ", another line break and "2. colour".
            for (char digit = '1'; digit <= '9'; ++digit) {
                const QString sense = QLatin1Char(digit) + QStringLiteral(". ");
                formatted.replace(sense, u'\n' + sense);
            }
            return;
        }
        // Only the languages en and en-GB turn the " | " separator into an empty line; with
        // another language the text is returned unchanged.
        const QString language = GlobalMod::state().appLanguage;
        if (language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0
            || language.compare(QLatin1String("en-GB"), Qt::CaseInsensitive) == 0)
            formatted.replace(QStringLiteral(" | "), QStringLiteral("\n\n"));
    });
    return formatted;
}

// Marks the word as ignored in the database, unticks it in the homophone list to match, then moves
// the check on.
void IgnoreHomophone(const QString &word)
{
    fw::guard("SpellingMod.IgnoreHomophone", [&] {
        const QString key = word.toLower();
        GlobalMod::DebugPrint(QStringLiteral("SpellingMod.IgnoreHomophone: ") + key);
        frmMain &m = facets::mainWindow();
        const std::shared_ptr<fw::SQLiteDatabase> db = facets::settingsLoading(m).spellingDB;
        // Raised before anything has changed, so without a database the list keeps its tick and
        // the check does not move on.
        if (!db)
            throw fw::NilObjectError(QStringLiteral("The spelling database is not open"));
        // A failed update is only logged by databaseStep; the row is still unticked and the check
        // still goes on.
        parts::databaseStep("SpellingMod.IgnoreHomophone", [&] {
            db->ExecuteSQL(QStringLiteral("UPDATE tbl_HPhones SET ignore = ? WHERE key = ?"),
                { QStringLiteral("1"), key });
        });
        fw::DesktopListBox &list = facets::checkControls(m).lstHomophones;
        // Column 1 holds the word and column 0 its tick box; the search ends at the first matching
        // row.
        for (int row = 0; row < list.RowCount(); ++row) {
            if (list.CellTextAt(row, 1).compare(key, Qt::CaseInsensitive) == 0) {
                list.setCellCheckBoxValueAt(row, 0, false);
                break;
            }
        }
        MoveToNextError(true);
    });
}

// Returns true only when compound checking is on and the text is a known compound error. In the
// other cases, a failure included, it returns false; the two tests come before the item is
// touched, so a plain "no" leaves it unchanged.
bool LoadCompWordInfo(const QString &text)
{
    return fw::guard(
        "SpellingMod.LoadCompWordInfo",
        [&] {
            frmMain &m = facets::mainWindow();
            if (!facets::spellingData(m).useCompoundWords
                || !facets::checkCommands(m).IsCompWord(text))
                return false;
            parts::currentItem().word = text;
            // The item keeps the text as it was passed, while the lookup goes without the white
            // space around it.
            GetCompWordAlternatives(text.trimmed());
            return true;
        },
        false);
}

// Replaces the item's homophone alternatives with the correct form of a compound error. The first
// matching entry wins, so there is at most one alternative.
void GetCompWordAlternatives(const QString &text)
{
    fw::guard("SpellingMod.GetCompWordAlternatives", [&] {
        CheckItem &item = parts::currentItem();
        // Cleared before the search, so that a text without an entry ends with no alternatives and
        // no compound error.
        item.alternativesHp.clear();
        item.isCompoundError = false;
        if (text.trimmed().isEmpty())
            return;
        for (const CompoundWord &entry : facets::spellingData().compoundWordList) {
            if (entry.incorrect.compare(text, Qt::CaseInsensitive) == 0) {
                item.alternativesHp.append(
                    checkCapitalisedWord ? TitlecaseSuggestion(entry.correct) : entry.correct);
                item.isCompoundError = true;
                return;
            }
        }
    });
}

}  // namespace SpellingMod
