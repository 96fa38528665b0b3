// A word's meanings and the synonyms of one of them from Word's thesaurus, asked by one-off
// scripts; its definition from the language's own list or from the system dictionary, which
// is asked only in a language it covers.
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/SpellingMod.h"
#include "checking/SpellingModParts.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "platform/framework/Guard.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/DictionaryServiceMBS.h"

namespace SpellingMod {

namespace {

// The line that every thesaurus script starts its work with.
QString synonymInfoLine(const QString &word)
{
    return QStringLiteral("      set synInfo to get synonym info object item to check ")
        + macos::scriptTextLiteral(word)
        + QStringLiteral(" language ID (language ID of selection)");
}

// The lines that return strtext, joined by "*" when it is a list, indented by indent blanks.
QStringList returnJoined(int indent)
{
    const QString in(indent, u' ');
    const QString deeper(indent + 2, u' ');
    return {
        in + QStringLiteral("if (count of strtext) > 0 then"),
        deeper + QStringLiteral("set defaultDelim to AppleScript's text item delimiters"),
        deeper + QStringLiteral("set strtext to text items of strtext"),
        deeper + QStringLiteral("set AppleScript's text item delimiters to \"*\""),
        deeper + QStringLiteral("set strtext to strtext as text"),
        deeper + QStringLiteral("set AppleScript's text item delimiters to defaultDelim"),
        deeper + QStringLiteral("return strtext"),
        in + QStringLiteral("else"),
        deeper + QStringLiteral("return strtext"),
        in + QStringLiteral("end if"),
    };
}

// Word's list answer: split at every "*", every piece kept in order, empty ones included.
QStringList splitAnswer(const QString &answer)
{
    return answer.split(u'*');
}

}  // namespace

QStringList MeaningsScript(const QString &word)
{
    return QStringList {
        QStringLiteral("try"),
        QStringLiteral("   tell application \"Microsoft Word\""),
        QStringLiteral("      set strtext to \"\""),
        synonymInfoLine(word),
        QStringLiteral("      set strtext to meanings of synInfo"),
    }
    + returnJoined(6) + QStringList { QStringLiteral("   end tell"), QStringLiteral("end try") };
}

QStringList SynonymsScript(const QString &word, std::int64_t meaning)
{
    const QString n = QString::number(meaning);
    return QStringList {
        QStringLiteral("try"),
        QStringLiteral("   tell application \"Microsoft Word\""),
        QStringLiteral("      set strtext to \"\""),
        synonymInfoLine(word),
        QStringLiteral("      set meaningcount to get meaning count of synInfo"),
        QStringLiteral("      if meaningcount >= ") + n + QStringLiteral(" then"),
        QStringLiteral("        set strtext to get synonym list from synInfo meaning index ") + n,
    }
    + returnJoined(8)
        + QStringList {
              QStringLiteral("      else"),
              QStringLiteral("        return strtext"),
              QStringLiteral("      end if"),
              QStringLiteral("   end tell"),
              QStringLiteral("end try"),
          };
}

void LoadDictionaryInfo(const QString &word)
{
    fw::guard("SpellingMod.LoadDictionaryInfo", [&] {
        if (currentAppFocused != LectavoMod::CurrentApplications::Word) {
            CheckItem &item = parts::currentItem();
            item.alternativesDict.clear();
            item.hasMeaning = false;
            return;
        }
        QStringList lines = MeaningsScript(word);
        const QString answer = GlobalMod::RunApplescript(lines);
        // Emptied only once Word has answered: a failure before leaves the item as it was.
        CheckItem &item = parts::currentItem();
        item.alternativesDict.clear();
        item.hasMeaning = !answer.isEmpty();
        if (item.hasMeaning)
            item.alternativesDict = splitAnswer(answer);
    });
}

std::optional<QStringList> GetSynonyms(const QString &word, std::int64_t meaning)
{
    std::optional<QStringList> result;
    fw::guard("SpellingMod.GetSynonyms", [&] {
        QStringList synonyms;
        if (facets::installedSoftware().wordExists
            && GlobalMod::IsProcessIDRunning(QStringLiteral("com.microsoft.Word"))) {
            QStringList lines = SynonymsScript(word, meaning);
            const QString answer = GlobalMod::RunApplescript(lines);
            if (!answer.isEmpty())
                synonyms = splitAnswer(answer);
        }
        result = std::move(synonyms);
    });
    return result;
}

QString GetDefinition(const QString &word)
{
    QString result;
    fw::guard("SpellingMod.GetDefinition", [&] {
        for (const TooltipDictionaryItem &item : facets::spellingData().tooltipDictionaryList) {
            if (item.word.compare(word, Qt::CaseInsensitive) == 0) {
                result = item.description;
                return;
            }
        }
    });
    return result;
}

QString GetAppleDefinition(const QString &word)
{
    QString result;
    fw::guard("SpellingMod.GetAppleDefinition", [&] {
        if (word.isEmpty())
            return;
        // Asked in the profile's language only: in English a Swedish "hus" or "sa" is a name
        // or an abbreviation, and its definition would mislead.
        if (!macos::DictionaryServiceMBS::coversLanguage(GlobalMod::state().appLanguage))
            return;
        result = macos::DictionaryServiceMBS::TextDefinition(word.toLower(), 0, word.size());
        if (result.isEmpty())
            result = macos::DictionaryServiceMBS::TextDefinition(word, 0, word.size());
    });
    return result;
}

}  // namespace SpellingMod
