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
#include "reading/VoiceSelectionFacet.h"
#include "reading/YieldPoint.h"
#include "scanning/OcravoMod.h"

using LectavoMod::CurrentApplications;

namespace {

// The accented letters the patterns accept as letters of a word, in their order.
const QString kAccented
    = QString::fromUtf8("ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôûÃÑÕãñõÄËÏÖÜŸäëïöüÿçÇŒœßØøÅåÆæÞþÐð");

using Shortcut = WordPatternShortcut::Kind;

struct PatternText
{
    std::unique_ptr<fw::RegEx> SegmentationFacet::*property;
    QString text;
    // What a search of it needs, so that most words are answered without running it.
    Shortcut shortcut = Shortcut::Search;
    QString needs = {};  // NeedsOneOf: characters without another letter case
};

// The patterns in the order they are compiled.
std::vector<PatternText> patternTexts()
{
    const QString letters = QStringLiteral("a-zA-Z") + kAccented;
    const QString alphanumerics = QStringLiteral("a-zA-Z0-9") + kAccented;
    const QString hyphen = QStringLiteral("-");
    return {
        { &SegmentationFacet::regExPunctuation, QStringLiteral("[^'^\\w^") + kAccented + u']',
            Shortcut::OneCharacterClass },
        { &SegmentationFacet::regExPunctuationIncApos, QStringLiteral("[^\\w^") + kAccented + u']',
            Shortcut::OneCharacterClass },
        { &SegmentationFacet::regExCharNum, QStringLiteral("[0-9'\\w") + kAccented + u"]+",
            Shortcut::OneCharacterClass },
        { &SegmentationFacet::regExPunctNoNumbers,
            QStringLiteral("[^0-9^'^\\w^") + kAccented + u"]+", Shortcut::OneCharacterClass },
        { &SegmentationFacet::regExNumber, QStringLiteral("[0-9]+"), Shortcut::OneCharacterClass },
        { &SegmentationFacet::regExNumberDashNumber, QStringLiteral("[0-9]+-[0-9]+"),
            Shortcut::NeedsOneOf, hyphen },
        { &SegmentationFacet::regExLetterDashLetter, u'[' + letters + u"]+-[" + letters + u"]+",
            Shortcut::NeedsOneOf, hyphen },
        { &SegmentationFacet::regExTextDashText,
            u'[' + alphanumerics + u"]+-[" + alphanumerics + u"]+", Shortcut::NeedsOneOf, hyphen },
        { &SegmentationFacet::regExDate, QStringLiteral("\\d+[/-]\\d+[/-]\\d+"),
            Shortcut::NeedsOneOf, QStringLiteral("/-") },
    };
}

}  // namespace

SegmentationFacet::SegmentationFacet(const Links &uses)
    : links(uses)
{ }
SegmentationFacet::~SegmentationFacet() = default;

void SegmentationFacet::CompileWordPatterns()
{
    shortcuts_.clear();
    for (const PatternText &p : patternTexts()) {
        auto regex = std::make_unique<fw::RegEx>();
        regex->setSearchPattern(p.text);
        this->*p.property = std::move(regex);
        shortcuts_.emplace_back(
            &(this->*p.property), WordPatternShortcut(p.text, p.shortcut, p.needs));
    }
}

VoiceTypes SegmentationFacet::voiceType() const
{
    const auto &voice = links.voiceSelection.currentVoice;
    if (!voice)
        throw fw::NilObjectError(QStringLiteral("No voice is set"));
    return voice->voiceType;
}

bool SegmentationFacet::found(const std::unique_ptr<fw::RegEx> &pattern, QStringView text) const
{
    if (!pattern)
        throw fw::NilObjectError(QStringLiteral("A word-splitting pattern is not compiled"));
    // Inside a loop over units only its yield points run other code that could change the
    // patterns: their texts need comparing once per loop and after each pump.
    const std::int64_t unchangedSince
        = unitLoopYield_ ? (unitLoopSerial_ << 32) + unitLoopYield_->pumps() : -1;
    for (auto &[property, shortcut] : shortcuts_) {
        if (property == &pattern)
            return shortcut.found(*pattern, text, unchangedSince);
    }
    return pattern->Search(text.toString()).has_value();
}

SegmentationFacet::UnitLoop::UnitLoop(const SegmentationFacet &facet, const YieldPoint &yield)
    : facet_(facet)
    , outer_(facet.unitLoopYield_)
{
    facet_.unitLoopYield_ = &yield;
    ++facet_.unitLoopSerial_;
}

SegmentationFacet::UnitLoop::~UnitLoop()
{
    // A loop that a pump inside another ran has ended: the outer loop compares again.
    facet_.unitLoopYield_ = outer_;
    ++facet_.unitLoopSerial_;
}

bool SegmentationFacet::isNumber(const QString &entry) const
{
    return found(regExNumber, entry);
}

bool SegmentationFacet::isSymbolOnly(const QString &word) const
{
    return !found(regExCharNum, word) && !word.contains(QLatin1Char('&'));
}

QStringList SegmentationFacet::documentWords(
    const QString &text, const std::function<QString()> &feed, const char *application)
{
    const auto mode = links.reading.highlightType;
    if (mode == LectavoMod::HighlightTypes::Sentence
        || mode == LectavoMod::HighlightTypes::Paragraph) {
        std::optional<QStringList> words = SplitOnSpace(text);
        if (!words)
            throw fw::NilObjectError(QStringLiteral("The text gave no word list"));
        return *words;
    }
    if (!feed) {
        throw fw::NilObjectError(
            QStringLiteral("No handler library for ") + QString::fromLatin1(application));
    }
    const QString joined = feed();
    // No words at all is no entry, not one empty entry.
    if (joined.isEmpty())
        return {};
    return segmentation::splitAtListSeparator(joined);
}

std::optional<WordItemList> SegmentationFacet::SplitWords(const QString &text)
{
    return fw::guard(
        "frmMain.SplitWords",
        [&]() -> std::optional<WordItemList> {
            WordItemList units;
            YieldPoint yield(loopYieldIntervalMs);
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
    const ScreenshotReaderText reader = screenshotReaderFeed();
    const std::int64_t index = reader.currentTextItemIndex;
    // With the paragraph highlight the reader reads paragraph by paragraph.
    const bool paragraphs = OcravoMod::state().ssrHighlightOption == 4;
    const std::vector<OCRTextItem> &items
        = paragraphs ? reader.paragraphItemArray : reader.sentenceItemArray;
    if (index < 0 || index >= std::int64_t(items.size())) {
        throw fw::OutOfBoundsError(
            QStringLiteral("No %1 %2 in the screenshot reader")
                .arg(paragraphs ? QStringLiteral("paragraph") : QStringLiteral("sentence"))
                .arg(index));
    }
    const OCRTextItem &sentence = items[std::size_t(index)];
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
    const std::optional<QStringList> words = SplitOnSpace(text);
    if (!words)
        throw fw::NilObjectError(QStringLiteral("The text gave no word list"));
    units.reserve(std::size_t(words->size()));
    for (const QString &word : *words) {
        auto unit = std::make_shared<WordItem>();
        unit->contentString = word;
        units.push_back(std::move(unit));
        yield();
    }
}
