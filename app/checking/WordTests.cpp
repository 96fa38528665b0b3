// The main window's four word tests over the spelling database, the compound-word list and the
// system spell checker. A checker that cannot tell gives no verdict of "correct".
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingMod.h"
#include "checking/SpellingModParts.h"
#include "core/GlobalMod.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/macos/NSSpellCheckerMBS.h"

using macos::SpellingVerdict;

// Gives false unless the Check tab and its homophones part are both showing and the spelling
// database is open. Otherwise the lower-cased word is looked up by key, and the row counts as a
// homophone when its ignore column is 0; a word without a row keeps the false it started with.
bool CheckCommandsFacet::IsHomophone(const QString &word)
{
    return fw::guard(
        "frmMain.IsHomophone",
        [&] {
            if (!links.settingsTabs.tabCheckShowing || !links.settingsTabs.tabCheckHomophonesShowing
                || !links.settingsLoading.spellingDB)
                return false;
            bool homophone = false;
            SpellingMod::parts::databaseStep("frmMain.IsHomophone", [&] {
                fw::RowSet rows = links.settingsLoading.spellingDB->SelectSQL(
                    QStringLiteral("SELECT ignore FROM tbl_HPhones WHERE key = ?"),
                    { word.toLower() });
                // The key is unique; should several rows come, the last decides.
                for (; !rows.AfterLastRow(); rows.MoveToNextRow())
                    homophone = rows.ColumnAt(0).IntegerValue() == 0;
                rows.Close();
            });
            return homophone;
        },
        false);
}

// Needs the same two tabs as IsHomophone but no database: it walks the list in memory. The whole
// text must equal an entry's incorrect form, letter case aside; a longer text that merely contains
// one gives false.
bool CheckCommandsFacet::IsCompWord(const QString &text)
{
    return fw::guard(
        "frmMain.IsCompWord",
        [&] {
            if (!links.settingsTabs.tabCheckShowing
                || !links.settingsTabs.tabCheckHomophonesShowing)
                return false;
            const QString lower = text.toLower();
            for (const CompoundWord &entry : links.spellingData.compoundWordList) {
                if (entry.incorrect.toLower() == lower)
                    return true;
            }
            return false;
        },
        false);
}

// Asks the checker first and the ignore list second. A failure gives Unknown, and is reported
// under the tag of IsWordCorrectlySpelled, not of this method.
SpellingVerdict CheckCommandsFacet::WordSpellingVerdict(const QString &word)
{
    return fw::guard(
        "frmMain.IsWordCorrectlySpelled",
        [&] {
            if (word.isEmpty())
                return SpellingVerdict::Correct;
            // Must come before spellChecker is read. If there is still no checker, the error
            // raised here turns into Unknown through the guard.
            SpellingMod::SetupSpeller(false);
            if (!SpellingMod::spellChecker)
                throw fw::NilObjectError(QStringLiteral("There is no spell checker"));
            const std::optional<macos::TextRange> misspelt
                = SpellingMod::spellChecker->checkSpellingOfString(
                    word, 0, SpellingMod::GetDictionaryLanguage(), true);
            // A range of length 0 means that the checker found no fault. No range at all means
            // that it could not tell; that case goes on to the ignore list like a misspelling, and
            // ends as Unknown if the list lacks the word.
            if (misspelt && misspelt->length == 0)
                return SpellingVerdict::Correct;
            // Words the user chose to ignore count as correct, whatever the checker says.
            const QString lower = word.toLower();
            for (const QString &ignored : std::as_const(SpellingMod::spellCheckIgnoreList)) {
                if (ignored.toLower() == lower)
                    return SpellingVerdict::Correct;
            }
            return misspelt ? SpellingVerdict::Misspelt : SpellingVerdict::Unknown;
        },
        SpellingVerdict::Unknown);
}

// Folds three verdicts into two: Unknown gives false here, just like Misspelt. Callers that must
// tell them apart need WordSpellingVerdict.
bool CheckCommandsFacet::IsWordCorrectlySpelled(const QString &word)
{
    return WordSpellingVerdict(word) == SpellingVerdict::Correct;
}

// Gives the entry stripped of its surrounding punctuation, but only if a dot is left in it and the
// checker knows it in that form; otherwise an empty string.
QString CheckCommandsFacet::WordWithItsDots(const QString &entry)
{
    return fw::guard(
        "frmMain.WordWithItsDots",
        [&]() -> QString {
            const auto inWord = [](QChar c) {
                return c.isLetter() || c.isMark() || c.isDigit();
            };
            // Leading dots are dropped and trailing ones kept. For "(e.g.)," from stops at 1 and
            // to at 5, which leaves "e.g."; for "..." from runs to the end, so the word is empty
            // and holds no dot.
            qsizetype from = 0;
            qsizetype to = entry.size();
            while (from < to && !inWord(entry[from]))
                ++from;
            while (to > from && !inWord(entry[to - 1]) && entry[to - 1] != u'.')
                --to;
            const QString word = entry.mid(from, to - from);
            if (!word.contains(u'.'))
                return {};
            SpellingMod::SetupSpeller(false);
            if (!SpellingMod::spellChecker
                || !SpellingMod::spellChecker->isKnownWithDots(
                    word, SpellingMod::GetDictionaryLanguage()))
                return {};
            return word;
        },
        QString());
}

// Takes its answer from the corrections, not from WordSpellingVerdict. Joining with a star makes
// the comparison hold for a list of exactly the one marker: a second element would add "*" and
// more text. No list gives false.
bool CheckCommandsFacet::IsCorrectlySpelled(const QString &word)
{
    return fw::guard(
        "frmMain.IsCorrectlySpelled",
        [&] {
            // Only the verdict counts: the prediction asks at every word it learns, and the
            // guesses of a misspelt word would be made for nothing.
            const std::optional<QStringList> list
                = SpellingMod::GetMacSpellingCorrections(word, false);
            return list && list->join(u'*') == QLatin1String("@correct@");
        },
        false);
}
