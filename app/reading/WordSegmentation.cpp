// The Word branch of the segmentation: one unit for each of Word's words, in Word's order,
// so that unit k stands for word k + 1 of the range being read. Alternative texts and symbols
// are built here, every other entry by the number pass below; both predict, from the current
// voice's engine, whether the engine raises a word event of its own for the entry. Also the
// date and hyphenated-number positions those rules ask for.
#include "core/AppTexts.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "reading/SegmentationFacet.h"
#include "reading/SegmentationText.h"
#include "reading/YieldPoint.h"
#include "scanning/MathsMod.h"

using segmentation::endsWithSpace;
using segmentation::isOneOf;

namespace {

bool isAltText(const QString &entry)
{
    return fw::textContains(entry, segmentation::kAltTextWordSplit)
        || fw::textContains(entry, segmentation::kAltTextFullStop);
}

void requireEntry(const QStringList &entries, std::int64_t index)
{
    if (index < 0 || index >= entries.size()) {
        throw fw::OutOfBoundsError(
            QStringLiteral("No entry %1 among %2").arg(index).arg(entries.size()));
    }
}

bool isDateSeparator(const QString &entry)
{
    return isOneOf(entry, { u"-", u"/" });
}

}  // namespace

void SegmentationFacet::splitWordDocument(
    const QString &text, WordItemList &units, YieldPoint &yield)
{
    QStringList wordList = documentWords(text, wordListFeed, "Word");
    // Word ends the range of a last sentence with its paragraph mark.
    if (!wordList.isEmpty() && wordList.last() == QStringLiteral("\n"))
        wordList.removeLast();

    QStringList entries;
    entries.reserve(wordList.size());
    for (const QString &word : std::as_const(wordList)) {
        entries.append(MathsMod::GetLanguageTextFromMathsCode(word, true));
        yield();
    }

    QString previous;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        const QString next = i + 1 < entries.size() ? entries.at(i + 1) : QString();
        auto unit = std::make_shared<WordItem>();
        unit->contentString = entry;
        if (isAltText(entry)) {
            // The alternative text's further words pass while its one word stays lit.
            unit->skipWordEventCount = voiceType() == VoiceTypes::Online
                ? 0
                : fw::split(entry, segmentation::kAltTextWordSplit).size() - 1;
        } else if (isSymbolOnly(entry)) {
            unit->highlightWordCount = wordSymbolCount(entries, i, previous, yield);
        } else {
            unit->highlightWordCount = wordNumberCount(entries, i, next, previous);
        }
        units.push_back(std::move(unit));
        previous = entry;
        yield();
    }
}

bool SegmentationFacet::isListedSymbol(const QString &trimmedEntry, YieldPoint &yield)
{
    // The rows are read as they stand now: an event at a yield point may change them.
    const fw::DesktopListBox &rows = self().lstPronounce;
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (fw::textEquals(rows.CellTextAt(r, 0), trimmedEntry))
            return true;
        yield();
    }
    return false;
}

std::int64_t SegmentationFacet::wordSymbolCount(
    const QStringList &entries, qsizetype i, const QString &previous, YieldPoint &yield)
{
    const QString &entry = entries.at(i);
    const QString trimmed = fw::trim(entry);
    const bool oneCharacter = segmentation::isOneCharacter(trimmed);
    const VoiceTypes v = voiceType();

    if (v == VoiceTypes::Acapela || v == VoiceTypes::Online) {
        if (oneCharacter && isListedSymbol(trimmed, yield))
            return 1;
        const std::int64_t date = IsPartOfDate(entries, i);
        if (date == 2 || date == 4)
            return 0;
        if (isOneOf(entry, { u"-", u"–", u"—" })) {
            if (v == VoiceTypes::Online)
                return 0;
            return IsPartOfHyphenedNumber(entries, i) == 2 ? 1 : 0;
        }
        if (v == VoiceTypes::Online)
            return 0;
        return isOneOf(entry, { u"/", u"," }) ? 0 : 1;
    }

    if (!oneCharacter)
        return 0;
    if (isListedSymbol(trimmed, yield))
        return 1;
    if (RemoveWordStyledText(previous) == QStringLiteral("-"))
        return 0;
    if ((endsWithSpace(entry) || entry == QStringLiteral("~")) && endsWithSpace(previous))
        return 1;
    if (entry == QStringLiteral("- ") && v == VoiceTypes::CereProc)
        return 1;
    return 0;
}

std::int64_t SegmentationFacet::wordNumberCount(
    const QStringList &entries, qsizetype i, const QString &next, const QString &previous)
{
    const qsizetype last = entries.size() - 1;
    const QString &entry = entries.at(i);
    auto isDash = [this](const QString &t) {
        return RemoveWordStyledText(t) == QStringLiteral("-");
    };
    auto isSlash = [](const QString &t) {
        return t == QStringLiteral("/");
    };

    if (isDash(next) || isSlash(next) || isDash(previous) || isSlash(previous)) {
        const std::int64_t d = IsPartOfDate(entries, i);
        const std::int64_t h = IsPartOfHyphenedNumber(entries, i);
        if (d > 0) {
            switch (voiceType()) {
            case VoiceTypes::System:
                return (d == 1 || d == 3) && isSlash(next) ? 0 : 1;
            case VoiceTypes::Online:
                return d == 1 ? 1 : 0;
            case VoiceTypes::Acapela:
            case VoiceTypes::Cerence:
            case VoiceTypes::CereProc:
                return d == 5 ? 1 : 0;
            default:
                return 0;
            }
        }
        if (h > 0) {
            const VoiceTypes v = voiceType();
            if (v == VoiceTypes::Online)
                return h == 1 ? 1 : 0;
            if (h == 3)
                return 1;
            // These engines speak "1990-2000" as one word.
            if (v == VoiceTypes::Cerence || v == VoiceTypes::CereProc)
                return 0;
            if (v == VoiceTypes::System
                && fw::textEquals(
                    self().currentVoice->languageName, AppTexts::strVoiceLanguage_nbno()))
                return 0;
            return 1;
        }
        // A decade word such as "1900-tallet", which Word gives as three words.
        if (fw::textEndsWith(entry, QStringLiteral("00")) && i + 2 <= last
            && fw::textBeginsWith(entries.at(i + 2), QStringLiteral("tallet")))
            return 1;
        const VoiceTypes v = voiceType();
        const bool nextIsHyphenOrSlash = isOneOf(next, { u"-", u"/" });
        if (v == VoiceTypes::Online)
            return isOneOf(previous, { u"-", u"/" }) && !nextIsHyphenOrSlash ? 1 : 0;
        if (v == VoiceTypes::Acapela) {
            if (next == QStringLiteral("-"))
                return isNumber(entry) ? 1 : 0;
            return isOneOf(next, { u"–", u"—" }) ? 0 : 1;
        }
        return (isDash(previous) || isSlash(previous))
                && (i == last || !(isDash(next) || isSlash(next)))
            ? 1
            : 0;
    }

    if (isNumber(entry) && isOneOf(next, { u",", u"." })) {
        // "1,000" or "3.5": Word gives the separator and the digits after it as words.
        if (i + 2 <= last && isNumber(entries.at(i + 2)))
            return voiceType() == VoiceTypes::Online ? 1 : 0;
        return 1;
    }

    return voiceType() == VoiceTypes::Online && isOneOf(previous, { u",", u"." }) ? 0 : 1;
}

std::int64_t SegmentationFacet::IsPartOfDate(const QStringList &entries, std::int64_t index)
{
    return fw::guard(
        "frmMain.IsPartOfDate",
        [&]() -> std::int64_t {
            requireEntry(entries, index);
            const std::int64_t last = entries.size() - 1;
            auto number = [&](std::int64_t k) {
                return isNumber(entries.at(k));
            };
            auto separator = [&](std::int64_t k) {
                return isDateSeparator(entries.at(k));
            };
            const std::int64_t i = index;
            const bool isNum = number(i);
            if (!isNum && !separator(i))
                return 0;
            if (isNum && i + 4 <= last && separator(i + 1) && number(i + 2) && separator(i + 3)
                && number(i + 4))
                return 1;
            if (!isNum && i + 3 <= last && i - 1 >= 0 && number(i - 1) && number(i + 1)
                && separator(i + 2) && number(i + 3))
                return 2;
            if (isNum && i + 2 <= last && i - 2 >= 0 && separator(i + 1) && number(i + 2)
                && separator(i - 1) && number(i - 2))
                return 3;
            if (!isNum && i + 1 <= last && i - 3 >= 0 && number(i + 1) && number(i - 1)
                && separator(i - 2) && number(i - 3))
                return 4;
            if (isNum && i - 4 >= 0 && separator(i - 1) && number(i - 2) && separator(i - 3)
                && number(i - 4))
                return 5;
            return 0;
        },
        0);
}

std::int64_t SegmentationFacet::IsPartOfHyphenedNumber(
    const QStringList &entries, std::int64_t index)
{
    return fw::guard(
        "frmMain.IsPartOfHyphenedNumber",
        [&]() -> std::int64_t {
            requireEntry(entries, index);
            const std::int64_t last = entries.size() - 1;
            auto number = [&](std::int64_t k) {
                return isNumber(entries.at(k));
            };
            auto hyphen = [&](std::int64_t k) {
                return entries.at(k) == QStringLiteral("-");
            };
            const std::int64_t i = index;
            const bool isNum = number(i);
            if (!isNum && !hyphen(i))
                return 0;
            if (isNum && i + 2 <= last && hyphen(i + 1) && number(i + 2))
                return 1;
            if (!isNum && i + 1 <= last && i - 1 >= 0 && number(i + 1) && number(i - 1))
                return 2;
            if (isNum && i - 2 >= 0 && hyphen(i - 1) && number(i - 2))
                return 3;
            return 0;
        },
        0);
}
