// The segmentation driver and the two branches that need no document: plain text and the
// screenshot reader's words. The document branches live in WordSegmentation.cpp and
// SlideSegmentation.cpp. A split keeps nothing between calls; a failure anywhere in it drops
// the units built so far and answers no list.
#include "reading/SegmentationFacet.h"

#include "input/InputFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/Text.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationText.h"
#include "reading/TextHelpersFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "reading/YieldPoint.h"
#include "scanning/OcravoMod.h"

using LectavoMod::CurrentApplications;

// Copies the struct of references, not the parts behind them, so each linked part must outlive
// this facet.
SegmentationFacet::SegmentationFacet(const Links &uses)
    : links(uses)
{ }
SegmentationFacet::~SegmentationFacet() = default;

// Nothing is cached: a voice change made while queued events run takes effect from the next call.
VoiceTypes SegmentationFacet::voiceType() const
{
    const auto &voice = links.voiceSelection.currentVoice;
    if (!voice)
        throw fw::NilObjectError(QStringLiteral("No voice is set"));
    return voice->voiceType;
}

bool SegmentationFacet::found(const std::unique_ptr<fw::RegEx> &pattern, QStringView text) const
{
    return links.wordPatterns.patternFinds(pattern, text);
}

// This is a search, not a whole-text comparison, so how strict it is depends on the anchors in
// regExNumber itself.
bool SegmentationFacet::isNumber(const QString &entry) const
{
    return found(links.wordPatterns.regExNumber, entry);
}

// An entry holding an ampersand is never symbol only, so "&" alone answers false even when
// regExCharNum finds nothing in it.
bool SegmentationFacet::isSymbolOnly(const QString &word) const
{
    return !found(links.wordPatterns.regExCharNum, word) && !word.contains(QLatin1Char('&'));
}

QStringList SegmentationFacet::documentWords(
    const QString &text, const std::function<QString()> &feed, const char *application)
{
    // The mode is tested before the feed, so in these two modes an unset feed does not fail the
    // split.
    const auto mode = links.reading.highlightType;
    if (mode == LectavoMod::HighlightTypes::Sentence
        || mode == LectavoMod::HighlightTypes::Paragraph) {
        std::optional<QStringList> words = links.textHelpers.SplitOnSpace(text);
        if (!words)
            throw fw::NilObjectError(QStringLiteral("The text gave no word list"));
        return *words;
    }
    // Calling an empty std::function would raise std::bad_function_call; testing first gives an
    // error that names the application.
    if (!feed) {
        throw fw::NilObjectError(
            QStringLiteral("No handler library for ") + QString::fromLatin1(application));
    }
    const QString joined = feed();
    // No words at all is no entry, not one empty entry.
    if (joined.isEmpty())
        return {};
    // White space next to a separator stays with its word: "one " and "two" arrive as "one    |*|
    // two", the cut falls at index 4, and the pieces are "one " and "two".
    return segmentation::splitAtListSeparator(joined);
}

std::optional<WordItemList> SegmentationFacet::SplitWords(const QString &text)
{
    return fw::guard(
        "frmMain.SplitWords",
        [&]() -> std::optional<WordItemList> {
            WordItemList units;
            YieldPoint yield(loopYieldIntervalMs);
            // The kind is read once, so an event run by a yield cannot move a running split to
            // another branch.
            switch (links.input.currentApplicationType) {
            case CurrentApplications::Word:
                splitWordDocument(text, units, yield);
                break;
            case CurrentApplications::PowerPoint:
                splitSlide(text, units, yield);
                break;
            case CurrentApplications::Pages:
                splitPages(text, units, yield);
                break;
            default:
                // Reached only when the front application is none of the three above; an open
                // reader window then takes precedence and text is ignored.
                if (OcravoMod::state().screenshotReaderWindowShowing)
                    splitScreenshotReader(units, yield);
                else
                    splitPlainText(text, units, yield);
                break;
            }
            return units;
        },
        std::nullopt);
}

void SegmentationFacet::splitScreenshotReader(WordItemList &units, YieldPoint &yield)
{
    if (!screenshotReaderFeed)
        throw fw::NilObjectError(QStringLiteral("There is no screenshot reader"));
    // The reader's state is held by value for the whole split. Events run by yield() may change
    // the reader, but the references below point into this copy and stay valid.
    const ScreenshotReaderText reader = screenshotReaderFeed();
    const std::int64_t index = reader.currentTextItemIndex;
    // With the paragraph highlight the reader reads paragraph by paragraph.
    const bool paragraphs = OcravoMod::state().ssrHighlightOption == 4;
    const std::vector<OCRTextItem> &items
        = paragraphs ? reader.paragraphItemArray : reader.sentenceItemArray;
    // The size is cast to signed so that -1, the index once reading has ended, is not compared as
    // a huge unsigned number. That case raises, giving no list rather than an empty one.
    if (index < 0 || index >= std::int64_t(items.size())) {
        throw fw::OutOfBoundsError(
            QStringLiteral("No %1 %2 in the screenshot reader")
                .arg(paragraphs ? QStringLiteral("paragraph") : QStringLiteral("sentence"))
                .arg(index));
    }
    const OCRTextItem &sentence = items[std::size_t(index)];
    // With startWordIndex 5, wordCount 3 and seven recognised words, positions 5 and 6 become
    // units and 7 is passed over. A wordCount of zero or less gives an empty list, which is a
    // success.
    for (std::int64_t i = 0; i < sentence.wordCount; ++i) {
        const std::int64_t position = sentence.startWordIndex + i;
        if (position < 0) {
            throw fw::OutOfBoundsError(
                QStringLiteral("No word %1 in the screenshot reader").arg(position));
        }
        // The reader may have fewer words than the sentence says: the rest are left out.
        if (position < std::int64_t(reader.wordItemArray.size())) {
            const OCRTextItem &word = reader.wordItemArray[std::size_t(position)];
            auto unit = std::make_shared<WordItem>();
            unit->contentString = word.itemText;
            unit->highlightWordCount = word.wordCount;
            unit->skipWordEventCount = word.skipCount;
            units.push_back(std::move(unit));
        }
        yield();
    }
}

void SegmentationFacet::splitPlainText(const QString &text, WordItemList &units, YieldPoint &yield)
{
    // An absent list is a failure, while a present but empty one falls through the loop and yields
    // no units.
    const std::optional<QStringList> words = links.textHelpers.SplitOnSpace(text);
    if (!words)
        throw fw::NilObjectError(QStringLiteral("The text gave no word list"));
    units.reserve(std::size_t(words->size()));
    // Only the text is set here; the highlight and skip counts keep WordItem's defaults, unlike in
    // the screenshot branch.
    for (const QString &word : *words) {
        auto unit = std::make_shared<WordItem>();
        unit->contentString = word;
        units.push_back(std::move(unit));
        yield();
    }
}
