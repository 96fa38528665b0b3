// The Word branch of the segmentation: one unit for each of Word's words, in Word's order,
// so that unit k stands for word k + 1 of the range being read. Alternative texts and symbols
// are built here, every other entry by the number pass below; both predict, from the current
// voice's engine, whether the engine raises a word event of its own for the entry. Also the
// date and hyphenated-number positions those rules ask for.
#include "core/AppTexts.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"
#include "reading/SegmentationFacet.h"
#include "reading/SegmentationText.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "reading/YieldPoint.h"
#include "scanning/MathsMod.h"

using segmentation::endsWithSpace;
using segmentation::isOneOf;

namespace {

bool isAltText(const QString &entry)
{
    // Both markers hold "_", which has no other letter case: most words are told at once.
    return segmentation::holds(entry, u'_')
        && (fw::textContains(entry, segmentation::kAltTextWordSplit)
            || fw::textContains(entry, segmentation::kAltTextFullStop));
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

    // Each word becomes its entry in place; the words' formulas go to the engine in one run.
    QStringList &entries = wordList;
    const MathsMod::ConversionPass maths;
    MathsMod::ConvertAhead(entries);
    for (QString &word : entries) {
        word = MathsMod::GetLanguageTextFromMathsCode(word, true);
        yield();
    }
    units.reserve(std::size_t(entries.size()));

    // Whether an entry is a dash is asked of it as the next, the current and the previous
    // one, so the answer is kept.
    WordSplit split { entries, yield, false, 0, {},
        std::vector<std::int8_t>(std::size_t(entries.size()), -1) };
    const WordPatternsFacet::UnitLoop loop(links.wordPatterns, yield);
    // The neighbours are read in place: a copy of a text costs two atomic operations.
    static const QString none;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        const QString &previous = i > 0 ? entries.at(i - 1) : none;
        const QString &next = i + 1 < entries.size() ? entries.at(i + 1) : none;
        auto unit = std::make_shared<WordItem>();
        unit->contentString = entry;
        if (isAltText(entry)) {
            // The alternative text's further words pass while its one word stays lit.
            unit->skipWordEventCount = voiceType() == VoiceTypes::Online
                ? 0
                : fw::split(entry, segmentation::kAltTextWordSplit).size() - 1;
        } else if (isSymbolOnly(entry)) {
            unit->highlightWordCount = wordSymbolCount(split, i, previous);
        } else {
            unit->highlightWordCount = wordNumberCount(split, i, next, previous);
        }
        units.push_back(std::move(unit));
        yield();
    }
}

bool SegmentationFacet::isListedSymbol(WordSplit &split, QStringView trimmedEntry)
{
    // A one-character entry can equal only a one-character word, so those words of the rows
    // are all that is kept, each as its case-folded character (the text comparison's key of a
    // one-character text). The rows are read again after every yield point that let events
    // run, as an event may change them.
    if (!split.listedRead || split.listedReadAtPump != split.yield.pumps()) {
        split.listed.clear();
        const fw::DesktopListBox &rows = links.speechControls.lstPronounce;
        for (int r = 0; r < rows.RowCount(); ++r) {
            const QString word = rows.CellTextAt(r, 0);
            if (segmentation::isOneCharacter(word))
                split.listed.insert(segmentation::caseFoldedCharacter(word));
        }
        split.listedRead = true;
        split.listedReadAtPump = split.yield.pumps();
    }
    return split.listed.contains(segmentation::caseFoldedCharacter(trimmedEntry));
}

std::int64_t SegmentationFacet::wordSymbolCount(
    WordSplit &split, qsizetype i, const QString &previous)
{
    const QStringList &entries = split.entries;
    const QString &entry = entries.at(i);
    const QStringView trimmed = QStringView(entry).trimmed();
    const bool oneCharacter = segmentation::isOneCharacter(trimmed);
    const VoiceTypes v = voiceType();

    if (v == VoiceTypes::Acapela || v == VoiceTypes::Online) {
        if (oneCharacter && isListedSymbol(split, trimmed))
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
    if (isListedSymbol(split, trimmed))
        return 1;
    if (i > 0 && isDashEntry(split, i - 1))
        return 0;
    if ((endsWithSpace(entry) || entry == QStringLiteral("~")) && endsWithSpace(previous))
        return 1;
    if (entry == QStringLiteral("- ") && v == VoiceTypes::CereProc)
        return 1;
    return 0;
}

std::int64_t SegmentationFacet::wordNumberCount(
    WordSplit &split, qsizetype i, const QString &next, const QString &previous)
{
    const QStringList &entries = split.entries;
    const qsizetype last = entries.size() - 1;
    const QString &entry = entries.at(i);
    const bool nextIsDash = i < last && isDashEntry(split, i + 1);
    const bool previousIsDash = i > 0 && isDashEntry(split, i - 1);
    auto isSlash = [](const QString &t) {
        return t == QStringLiteral("/");
    };

    if (nextIsDash || isSlash(next) || previousIsDash || isSlash(previous)) {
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
                && fw::textEquals(links.voiceSelection.currentVoice->languageName,
                    AppTexts::strVoiceLanguage_nbno()))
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
        return (previousIsDash || isSlash(previous))
                && (i == last || !(nextIsDash || isSlash(next)))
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

bool SegmentationFacet::isDashEntry(WordSplit &split, qsizetype k)
{
    std::int8_t &known = split.isDash[std::size_t(k)];
    if (known < 0)
        known = isPlainDash(split.entries.at(k)) ? 1 : 0;
    return known == 1;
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
