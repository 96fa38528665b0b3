// The PowerPoint and Pages branches of the segmentation. PowerPoint: one unit for each of
// PowerPoint's words of the sentence being read (unit k meets word k + 1 of the sentence).
// Pages: one unit for each token of the text, whose counts say over how many of Pages' words
// the highlight moves and how many further engine events pass.
#include "platform/framework/Error.h"
#include "platform/framework/Text.h"
#include "reading/SegmentationFacet.h"
#include "reading/SegmentationText.h"
#include "reading/TextHelpersFacet.h"
#include "reading/WordPatternsFacet.h"
#include "reading/YieldPoint.h"

using segmentation::endsWithSpace;
using segmentation::isOneCharacter;
using segmentation::isOneOf;

namespace {

// In the PowerPoint rules only these two count as dashes; a hyphen is part of a word.
bool isSlideDash(QStringView text)
{
    return isOneOf(text, { u"–", u"—" });
}

// The bracket lists of the two branches, whole one-character texts.
bool isSlideBracket(QStringView text)
{
    return isOneOf(text, { u"(", u")", u"{", u"}", u"[", u"]" });
}

bool isPagesBracket(const QString &text)
{
    return isOneOf(text, { u"(", u")", u"{", u"}", u"[", u"]", u":", u";" });
}

std::int64_t hyphenCount(const QString &cleaned)
{
    return cleaned.count(QLatin1Char('-'));
}

}  // namespace

void SegmentationFacet::splitSlide(const QString &text, WordItemList &units, YieldPoint &yield)
{
    const QStringList words = documentWords(text, slideWordsFeed, "PowerPoint");
    units.reserve(std::size_t(words.size()));
    const WordPatternsFacet::UnitLoop loop(links.wordPatterns, yield);
    // The neighbours are read in place: a copy of a text costs two atomic operations.
    static const QString none;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        const QString &previous = i > 0 ? words.at(i - 1) : none;
        const QString &next = i + 1 < words.size() ? words.at(i + 1) : none;
        const QStringView trimmed = QStringView(word).trimmed();
        auto unit = std::make_shared<WordItem>();
        unit->contentString = word;
        if (isSymbolOnly(word)) {
            const bool afterSpace = endsWithSpace(previous);
            switch (voiceType()) {
            case VoiceTypes::Acapela:
                unit->highlightWordCount = !afterSpace && isSlideDash(trimmed) ? 0 : 1;
                break;
            case VoiceTypes::CereProc:
                unit->highlightWordCount
                    = afterSpace && word == QStringLiteral("[ ") ? 0 : (afterSpace ? 1 : 0);
                break;
            default:
                unit->highlightWordCount = afterSpace && !isSlideBracket(trimmed) ? 1 : 0;
                break;
            }
        } else {
            if (previous == QStringLiteral("/"))
                unit->highlightWordCount = 0;
            else if (!endsWithSpace(word) && isSlideDash(QStringView(next).trimmed()))
                unit->highlightWordCount = 0;
            switch (voiceType()) {
            case VoiceTypes::System:
                if (found(links.wordPatterns.regExNumberDashNumber, word))
                    unit->skipWordEventCount
                        = hyphenCount(links.textHelpers.RemoveWordStyledText(word));
                break;
            case VoiceTypes::Acapela:
                if (found(links.wordPatterns.regExDate, trimmed)
                    || found(links.wordPatterns.regExLetterDashLetter, word))
                    break;
                if (found(links.wordPatterns.regExTextDashText, word))
                    unit->skipWordEventCount
                        = hyphenCount(links.textHelpers.RemoveWordStyledText(word));
                break;
            default:
                break;
            }
        }
        units.push_back(std::move(unit));
        yield();
    }
}

void SegmentationFacet::splitPages(const QString &text, WordItemList &units, YieldPoint &yield)
{
    const std::optional<QStringList> tokens = links.textHelpers.SplitOnSpace(text);
    if (!tokens)
        throw fw::NilObjectError(QStringLiteral("The text gave no word list"));
    units.reserve(std::size_t(tokens->size()));
    const WordPatternsFacet::UnitLoop loop(links.wordPatterns, yield);
    for (qsizetype i = 0; i < tokens->size(); ++i) {
        const QString &raw = tokens->at(i);
        const qsizetype last = tokens->size() - 1;
        // Symbols and punctuation alone: nothing to highlight, and no event to wait for.
        if (i == 0 && last == 0 && !found(links.wordPatterns.regExCharNum, raw)) {
            auto only = std::make_shared<WordItem>();
            only->contentString = raw;
            only->highlightWordCount = 0;
            units.push_back(std::move(only));
            return;
        }
        auto unit = std::make_shared<WordItem>();
        unit->contentString = raw;
        const QString cleaned = links.textHelpers.RemoveWordStyledText(raw);
        static const QString none;
        const QString &rawNext = i < last ? tokens->at(i + 1) : none;
        const QString cleanedNext = links.textHelpers.RemoveWordStyledText(rawNext);

        if (isOneCharacter(raw)) {
            unit->highlightWordCount
                = found(links.wordPatterns.regExPunctNoNumbers, raw) || raw == QStringLiteral("_")
                ? 0
                : 1;
        } else {
            const bool hasHyphen = cleaned.contains(QLatin1Char('-'));
            const bool hasSlash = cleaned.contains(QLatin1Char('/'));
            if (hasHyphen || hasSlash) {
                const bool isDate = found(links.wordPatterns.regExDate, fw::trim(cleaned));
                if (hasSlash) {
                    unit->highlightWordCount = cleaned.count(QLatin1Char('/')) + 1;
                } else if (isDate) {
                    unit->highlightWordCount = hyphenCount(cleaned) + 1;
                    if (voiceType() == VoiceTypes::System)
                        unit->skipWordEventCount = hyphenCount(cleaned);
                } else {
                    unit->highlightWordCount = hyphenCount(cleaned) + 1;
                    if (voiceType() == VoiceTypes::Acapela) {
                        const QString beforeHyphen = cleaned.left(cleaned.indexOf(u'-'));
                        unit->skipWordEventCount
                            = found(links.wordPatterns.regExNumber, beforeHyphen)
                            ? hyphenCount(cleaned)
                            : 0;
                    }
                }
            } else {
                unit->highlightWordCount = found(links.wordPatterns.regExCharNum, raw) ? 1 : 0;
            }
            // Acapela raises an event of its own for punctuation that ends a word.
            if (voiceType() == VoiceTypes::Acapela && !cleaned.isEmpty()
                && found(links.wordPatterns.regExPunctuation,
                    cleaned.right(cleaned.back().isLowSurrogate() ? 2 : 1)))
                unit->skipWordEventCount += 1;
        }

        // A lone punctuation token after this one raises an event that belongs to this one.
        if (isOneCharacter(rawNext)) {
            const VoiceTypes v = voiceType();
            if (v != VoiceTypes::Online) {
                const bool punctuation = found(links.wordPatterns.regExPunctNoNumbers, cleanedNext)
                    || cleanedNext == QStringLiteral("_");
                if (punctuation && !(v == VoiceTypes::CereProc && isPagesBracket(cleanedNext)))
                    unit->skipWordEventCount += 1;
            }
        }
        units.push_back(std::move(unit));
        yield();
    }
}
