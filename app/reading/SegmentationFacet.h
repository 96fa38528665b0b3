// Text segmentation: SplitWords turns a text about to be spoken into its spoken units, by the
// rules of the front application's kind and the current voice's engine, with the date and
// hyphenated-number positions. The patterns it asks are WordPatternsFacet's, the clean-up and
// splitting helpers TextHelpersFacet's. Methods of the main window, main thread only. Each
// routine runs under its own guard and answers its neutral result.
#pragma once

#include "reading/TTSVoice.h"
#include "reading/WordItem.h"
#include "scanning/OCRTextItem.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class frmMain;
class YieldPoint;
namespace fw {
class RegEx;
}  // namespace fw

// What the screenshot reader shows while its window is open: its sentences and paragraphs,
// the one being read (-1 once reading has ended) and the recognised words in reading order.
struct ScreenshotReaderText
{
    std::vector<OCRTextItem> sentenceItemArray;
    std::vector<OCRTextItem> paragraphItemArray;
    std::int64_t currentTextItemIndex = -1;
    std::vector<OCRTextItem> wordItemArray;
};

class InputFacet;
class LayoutSpeechControls;
class ReadingFacet;
class TextHelpersFacet;
class VoiceSelectionFacet;
class WordPatternsFacet;

class SegmentationFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        ReadingFacet &reading;
        LayoutSpeechControls &speechControls;
        TextHelpersFacet &textHelpers;
        VoiceSelectionFacet &voiceSelection;
        WordPatternsFacet &wordPatterns;
    };

    // Where the document branches take their words from; the document bridges and the
    // screenshot reader install these. Each returns what the application gives for this call
    // and raises when it cannot be asked; an unset one fails the split, as a missing handler
    // library or reader does. Words are joined with "   |*|   ", each with its white space.
    std::function<QString()> wordListFeed;  // Word: the selection to the end of its sentence
    std::function<QString()> slideWordsFeed;  // PowerPoint: the sentence being read
    std::function<ScreenshotReaderText()> screenshotReaderFeed;

    // How often the word and row loops of this subsystem let queued events run, in ms of
    // work (0: after every iteration).
    std::int64_t loopYieldIntervalMs = 4;

    // The spoken units of text (white space already trimmed by the caller), by the branch of
    // the front application's kind. No list after a failure, which is logged as one line
    // "frmMain.SplitWords Error (…"; an empty list is a success. Lets queued events run.
    std::optional<WordItemList> SplitWords(const QString &text);

    // The position of entry index in a date of five entries (1 first number, 2 first
    // separator, 3 middle number, 4 second separator, 5 last number), or 0. Logs and answers 0
    // on a failure (an index outside entries among them).
    std::int64_t IsPartOfDate(const QStringList &entries, std::int64_t index);
    // The position of entry index in number, "-", number (1, 2, 3), or 0. Fails as above.
    std::int64_t IsPartOfHyphenedNumber(const QStringList &entries, std::int64_t index);

protected:
    explicit SegmentationFacet(const Links &uses);
    ~SegmentationFacet();

private:
    frmMain &self();
    const frmMain &self() const;

    // The current voice's engine, read at the moment a rule needs it; raises without a voice.
    VoiceTypes voiceType() const;
    // Whether a search of one of WordPatternsFacet's patterns finds a match in text.
    bool found(const std::unique_ptr<fw::RegEx> &pattern, QStringView text) const;
    bool isNumber(const QString &entry) const;
    bool isSymbolOnly(const QString &word) const;
    // The words of a document's word text, or of text split on spaces in the Sentence and
    // Paragraph highlight modes (then the feed is not asked).
    QStringList documentWords(
        const QString &text, const std::function<QString()> &feed, const char *application);

    void splitWordDocument(const QString &text, WordItemList &units, YieldPoint &yield);
    // What one Word split keeps while it runs (a split that an event starts inside it keeps its
    // own): its entries and yield point, the one-character words of the pronunciation rows,
    // and which entries are dashes.
    struct WordSplit
    {
        const QStringList &entries;
        YieldPoint &yield;
        bool listedRead = false;
        std::int64_t listedReadAtPump = 0;  // the yield point's count of pumps when read
        QSet<char32_t> listed;  // segmentation::caseFoldedCharacter of each such word
        std::vector<std::int8_t> isDash;  // by entry: -1 not asked yet, 0 or 1
    };
    std::int64_t wordSymbolCount(WordSplit &split, qsizetype i, const QString &previous);
    std::int64_t wordNumberCount(
        WordSplit &split, qsizetype i, const QString &next, const QString &previous);
    // Whether a row's word equals the one-character entry (without regard to letter case).
    bool isListedSymbol(WordSplit &split, QStringView trimmedEntry);
    // Whether entry k is "-" once Word's styled characters are made plain.
    bool isDashEntry(WordSplit &split, qsizetype k);
    // RemoveWordStyledText(text) == "-".
    bool isPlainDash(const QString &text) const;
    void splitSlide(const QString &text, WordItemList &units, YieldPoint &yield);
    void splitPages(const QString &text, WordItemList &units, YieldPoint &yield);
    void splitScreenshotReader(WordItemList &units, YieldPoint &yield);
    void splitPlainText(const QString &text, WordItemList &units, YieldPoint &yield);

    Links links;
};

namespace facets {
// The SegmentationFacet of the one main window, or of w (for code outside the facets).
SegmentationFacet &segmentation();
SegmentationFacet &segmentation(frmMain &w);
const SegmentationFacet &segmentation(const frmMain &w);
}  // namespace facets
