// The segmentation driver and the two branches that need no document: plain text and the
// screenshot reader's words. The document branches live in WordSegmentation.cpp and
// SlideSegmentation.cpp. A split keeps nothing between calls; a failure anywhere in it drops
// the units built so far and answers no list.
#include "reading/SegmentationFacet.h"

#include "mainwindow/frmMain.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/Text.h"
#include "reading/SegmentationText.h"
#include "reading/YieldPoint.h"
#include "scanning/OcravoMod.h"

using LectavoMod::CurrentApplications;

namespace {

// The accented letters the patterns accept as letters of a word, in their order.
const QString kAccented
    = QString::fromUtf8("ÀÈÌÒÙàèìòùÁÉÍÓÚÝáéíóúýÂÊÎÔÛâêîôûÃÑÕãñõÄËÏÖÜŸäëïöüÿçÇŒœßØøÅåÆæÞþÐð");

struct PatternText
{
    std::unique_ptr<fw::RegEx> SegmentationFacet::*property;
    QString text;
};

// The patterns in the order they are compiled.
std::vector<PatternText> patternTexts()
{
    const QString letters = QStringLiteral("a-zA-Z") + kAccented;
    const QString alphanumerics = QStringLiteral("a-zA-Z0-9") + kAccented;
    return {
        { &SegmentationFacet::regExPunctuation, QStringLiteral("[^'^\\w^") + kAccented + u']' },
        { &SegmentationFacet::regExPunctuationIncApos,
            QStringLiteral("[^\\w^") + kAccented + u']' },
        { &SegmentationFacet::regExCharNum, QStringLiteral("[0-9'\\w") + kAccented + u"]+" },
        { &SegmentationFacet::regExPunctNoNumbers,
            QStringLiteral("[^0-9^'^\\w^") + kAccented + u"]+" },
        { &SegmentationFacet::regExNumber, QStringLiteral("[0-9]+") },
        { &SegmentationFacet::regExNumberDashNumber, QStringLiteral("[0-9]+-[0-9]+") },
        { &SegmentationFacet::regExLetterDashLetter, u'[' + letters + u"]+-[" + letters + u"]+" },
        { &SegmentationFacet::regExTextDashText,
            u'[' + alphanumerics + u"]+-[" + alphanumerics + u"]+" },
        { &SegmentationFacet::regExDate, QStringLiteral("\\d+[/-]\\d+[/-]\\d+") },
    };
}

}  // namespace

SegmentationFacet::SegmentationFacet() = default;
SegmentationFacet::~SegmentationFacet() = default;

frmMain &SegmentationFacet::self()
{
    return static_cast<frmMain &>(*this);
}

const frmMain &SegmentationFacet::self() const
{
    return static_cast<const frmMain &>(*this);
}

void SegmentationFacet::CompileWordPatterns()
{
    for (const PatternText &p : patternTexts()) {
        auto regex = std::make_unique<fw::RegEx>();
        regex->setSearchPattern(p.text);
        this->*p.property = std::move(regex);
    }
}

VoiceTypes SegmentationFacet::voiceType() const
{
    const auto &voice = self().currentVoice;
    if (!voice)
        throw fw::NilObjectError(QStringLiteral("No voice is set"));
    return voice->voiceType;
}

bool SegmentationFacet::found(const std::unique_ptr<fw::RegEx> &pattern, const QString &text) const
{
    if (!pattern)
        throw fw::NilObjectError(QStringLiteral("A word-splitting pattern is not compiled"));
    return pattern->Search(text).has_value();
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
    const auto mode = self().highlightType;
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
    return fw::split(joined, segmentation::kListSeparator);
}

std::optional<WordItemList> SegmentationFacet::SplitWords(const QString &text)
{
    return fw::guard(
        "frmMain.SplitWords",
        [&]() -> std::optional<WordItemList> {
            WordItemList units;
            YieldPoint yield(loopYieldIntervalMs);
            switch (self().currentApplicationType) {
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
    if (index < 0 || index >= std::int64_t(reader.sentenceItemArray.size())) {
        throw fw::OutOfBoundsError(
            QStringLiteral("No sentence %1 in the screenshot reader").arg(index));
    }
    const OCRTextItem &sentence = reader.sentenceItemArray[std::size_t(index)];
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
