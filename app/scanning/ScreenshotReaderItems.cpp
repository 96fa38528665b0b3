/*
 * Turns a screen scan's word positions and recognised text into items to speak and highlight.
 * ReadXML builds the word list with its boxes; SetupTextItemArrays then cuts the prepared text
 * into paragraphs, sentences and word trails. The two are matched only by counting: an item holds
 * a start index and a count into the word list, and GetHighlightRectsForItem collects the boxes
 * found there. The word list therefore has to come first, and its division into words must agree
 * with the text's division at spaces, or highlights drift from the speech.
 */
#include "scanning/ScreenshotReaderItems.h"

#include "core/GlobalMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/SummaryMBS.h"

#include <optional>

namespace ScreenshotReaderItems {

namespace {

constexpr double twipsPerPixel = 9.6;
const QChar bullet(0x2022);

// Case must count: PrepareText relies on [A-Z] matching capitals only.
fw::RegEx pattern(const QString &text)
{
    fw::RegEx r;
    r.Options.CaseSensitive = true;
    r.setSearchPattern(text);
    return r;
}

// A missing attribute, or one that holds no whole number, counts as 0.
std::int64_t twipsOf(const fw::XMLNode &node, const QString &name)
{
    bool ok = false;
    const std::int64_t value = node.GetAttribute(name).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Tests the number of attributes, not their names; if none is called "width", twipsOf still yields
// 0.
bool isSpaceWithWidth(const fw::XMLNode &node)
{
    return !node.isNull() && node.Name() == QLatin1String("space") && node.AttributeCount() >= 2;
}

QString reduceSpaces(QString text)
{
    // One pass is not enough: four spaces become two, and only the next pass makes them one.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

// Built once for a whole reading and handed to readLine for each line.
struct Patterns
{
    fw::RegEx numberRange = pattern(QStringLiteral("[0-9]+-[0-9]+"));
    fw::RegEx numberLetters = pattern(QStringLiteral("[0-9]+-[a-zA-Z]+"));
    fw::RegEx punctuation = pattern(QStringLiteral("[?!.,\\(\\){}\\[\\]/]+"));
    fw::RegEx date = pattern(QStringLiteral("\\d+[/-]\\d+[/-]\\d+"));
};

// Extra word events for a piece with punctuation. With slashes it is their number, so "and/or"
// gives 1; otherwise a match at the first or last character gives 1, as in "end.", and one inside
// gives 0, as in "3.5". A lone mark gives 0.
std::int64_t punctuationSkips(const QString &text, qsizetype matchStart)
{
    if (text.contains(QLatin1Char('/')))
        return text.size() == 1 ? 0 : text.count(QLatin1Char('/'));
    if (matchStart == 0 || matchStart == text.size() - 1)
        return text.size() == 1 ? 0 : 1;
    return 0;
}

void readLine(const fw::XMLNode &line, const Patterns &p, std::int64_t highlightOption,
    VoiceTypes voiceType, double scale, ItemList &words)
{
    const double top = TwipsToPixels(twipsOf(line, QStringLiteral("t")), scale);
    const double bottom = TwipsToPixels(twipsOf(line, QStringLiteral("b")), scale);
    const double lineHeight = bottom - top;
    // Sentence and paragraph boxes meet from line to line; word boxes stand a little proud.
    const double margin = highlightOption == 3 || highlightOption == 4 ? 0 : 0.2 * lineHeight;
    // A line from 10 to 30 has height 20 and margin 4, so its word boxes start at 6 and are 28
    // high.
    const double boxTop = top - margin;
    const double boxHeight = lineHeight + 2 * margin;
    // Spaces are fetched along with the words, because a word's direct neighbours tell how wide
    // the gaps beside it are.
    const std::vector<fw::XMLNode> children = line.XPath(QStringLiteral("*"));
    for (std::size_t c = 0; c < children.size(); ++c) {
        const fw::XMLNode &child = children[c];
        if (child.Name() != QLatin1String("wd"))
            continue;
        const double left = TwipsToPixels(twipsOf(child, QStringLiteral("l")), scale);
        const double right = TwipsToPixels(twipsOf(child, QStringLiteral("r")), scale);
        // Each word takes half of the gap on either side, so a gap of 10 adds 5 to both neighbours
        // and their boxes touch. GetHighlightRectsForItem depends on this when it adds widths.
        const auto halfGap = [&](const fw::XMLNode &n) {
            return isSpaceWithWidth(n)
                ? TwipsToPixels(twipsOf(n, QStringLiteral("width")), scale) / 2
                : 0.0;
        };
        const double before = c > 0 ? halfGap(children[c - 1]) : 0.0;
        const double after = c + 1 < children.size() ? halfGap(children[c + 1]) : 0.0;
        const QRectF box(left - before, boxTop, (right - left) + before + after, boxHeight);
        const fw::XMLNode textNode = child.FirstChild();
        // Ends the whole reading through ReadXML's guard; words already in the list stay.
        if (textNode.isNull())
            throw fw::NilObjectError(QStringLiteral("A word has no text"));
        const QString text = textNode.Value();

        const std::optional<fw::RegExMatch> range = p.numberRange.Search(text);
        const std::optional<fw::RegExMatch> date = p.date.Search(text);
        std::optional<fw::RegExMatch> punct;
        if (voiceType == VoiceTypes::Acapela)
            punct = p.punctuation.Search(text);

        // A piece that opens with a dash right after the word before it (or at a line's start)
        // ends that word: "well" "-known" is one word on two boxes, possibly on two lines.
        if (before == 0 && CleanHyphens(text).startsWith(QLatin1Char('-')) && !words.empty()) {
            const OCRTextItem last = words.back().Clone();
            OCRTextItem joined;
            joined.highlightRects = last.highlightRects;
            joined.highlightRects->push_back(box);
            joined.itemText = last.itemText + text;
            // The joined piece keeps its place and still counts as one word, so later indexes do
            // not shift.
            joined.startWordIndex = last.startWordIndex;
            joined.wordCount = 1;
            // For Acapela, "20" and "-year" join to "20-year", which has digits, a dash and
            // letters and gets 1; "well-known" gets 0.
            joined.skipCount = voiceType == VoiceTypes::Acapela
                    && p.numberLetters.Search(joined.itemText).has_value()
                ? 1
                : 0;
            words.pop_back();
            words.push_back(joined);
            GlobalMod::DebugPrint(QStringLiteral("ReadXML 1: ") + joined.itemText
                + QStringLiteral(" : ")
                + QString::number(qsizetype(joined.highlightRects->size()) - 1));
            continue;
        }
        // PrepareText drops bullets from the text as well, so both word counts stay in step.
        if (text == QString(bullet))
            continue;
        OCRTextItem word;
        word.itemText = text;
        word.highlightRects->push_back(box);
        // The index equals the word's position in the list, which is what items refer to.
        word.startWordIndex = std::int64_t(words.size());
        const auto dashes = std::int64_t(text.count(QLatin1Char('-')));
        QString trace;
        // Dates go first because "1-2-2024" also matches the number range. The system voice gets 2
        // for it, but 0 for "1/2/2024", which has no dashes.
        if (date) {
            word.skipCount = voiceType == VoiceTypes::System ? dashes : 0;
            trace = QStringLiteral("ReadXML 2: ");
        } else if (range) {
            // "10-20" gives 1 for the system voice, 2 for Acapela and 0 for others.
            word.skipCount = voiceType == VoiceTypes::System ? dashes
                : voiceType == VoiceTypes::Acapela           ? 2
                                                             : 0;
            trace = QStringLiteral("ReadXML 3: ");
        } else if (punct) {
            // Reached for Acapela only, since punct is not searched for with other voices.
            word.skipCount = punctuationSkips(text, punct->SubExpressionStart(0));
            trace = QStringLiteral("ReadXML 4: ");
        } else {
            trace = QStringLiteral("ReadXML 5: ");
        }
        words.push_back(word);
        GlobalMod::DebugPrint(trace + text);
    }
}

}  // namespace

double TwipsToPixels(std::int64_t twips, double scale)
{
    return fw::guard(
        "frmScreenshotReader.TwipsToPixels",
        [&] {
            // Written as a negation so that a NaN scale is refused too; the guard then returns 0.
            if (!(scale > 0))
                throw fw::Error(0, QStringLiteral("No scale factor for the screen"));
            // At scale 2, 1920 twips are 200 capture pixels and so 100 points.
            return double(twips) / twipsPerPixel / scale;
        },
        0.0);
}

// readLine uses the result only to test for a leading dash; the item keeps its original
// characters.
QString CleanHyphens(const QString &text)
{
    QString clean = text;
    clean.replace(QChar(0x2013), QLatin1Char('-'));
    clean.replace(QChar(0x2014), QLatin1Char('-'));
    return clean;
}

WordList ReadXML(const fw::XMLDocument *document, std::int64_t highlightOption,
    VoiceTypes voiceType, double scale)
{
    // Declared outside the guard so that the words made before a failure still reach the caller.
    WordList result;
    fw::guard("frmScreenshotReader.ReadXML", [&] {
        const Patterns p;
        if (!document)
            return;
        const fw::XMLNode root = document->DocumentElement();
        if (root.isNull())
            throw fw::NilObjectError(QStringLiteral("The word positions have no root element"));
        for (const fw::XMLNode &line : root.XPath(QStringLiteral("page/zones/textZone/ln")))
            readLine(line, p, highlightOption, voiceType, scale, result.words);
        // Set last, so a missing document or a failure on any line leaves it false.
        result.complete = true;
    });
    return result;
}

std::vector<QRectF> GetHighlightRectsForItem(const OCRTextItem &item, const ItemList &words)
{
    std::vector<QRectF> result;
    fw::guard("frmScreenshotReader.GetHighlightRectsForItem", [&] {
        std::optional<QRectF> lineRect;
        std::optional<QRectF> previous;
        for (std::int64_t i = item.startWordIndex; i < item.startWordIndex + item.wordCount; ++i) {
            // The text may count more words than the list holds; the surplus is passed over.
            if (i < 0 || i >= std::int64_t(words.size()))
                continue;
            for (const QRectF &d : words[std::size_t(i)].rects()) {
                if (!lineRect) {
                    // Exact comparison works because words of one line share the top readLine
                    // computed once. Widths 40 and 30 on one line and 50 on the next give two
                    // rectangles, 70 and 50 wide.
                    lineRect = d;
                } else if (previous && d.top() == previous->top()) {
                    // A line's box is as wide as its words' boxes together: they meet halfway
                    // into the spaces between them.
                    lineRect->setWidth(lineRect->width() + d.width());
                } else {
                    result.push_back(*lineRect);
                    lineRect = d;
                }
                previous = d;
            }
        }
        // The last line has no successor to push it; with no boxes found the result stays empty.
        if (lineRect)
            result.push_back(*lineRect);
    });
    return result;
}

QString PrepareText(const QString &ssrText)
{
    // Must run before line ends are removed below. "One. \r\nTwo \r\nthree" becomes "One.\nTwo
    // three": the space before a removed line end keeps the words apart.
    fw::RegEx sentenceEnd = pattern(QStringLiteral("([.?!]) \\r\\n([A-Z])"));
    sentenceEnd.ReplacementPattern = QStringLiteral("$1\n$2");
    QString text = sentenceEnd.ReplaceAll(ssrText);
    text.replace(QStringLiteral("\r\n") + bullet + QLatin1Char(' '), QStringLiteral("\n"));
    text.remove(bullet);
    text.remove(QStringLiteral("\r\n"));
    return reduceSpaces(text);
}

TextItems SetupTextItemArrays(const QString &ssrText, const ItemList &words)
{
    TextItems items;
    fw::guard("frmScreenshotReader.SetupTextItemArrays", [&] {
        const macos::SummaryMBS summary(PrepareText(ssrText));
        // Start and count have to be set before the rectangles are looked up from them.
        const auto makeItem = [&](const QString &text, std::int64_t start, std::int64_t count) {
            OCRTextItem item;
            item.itemText = text;
            item.startWordIndex = start;
            item.wordCount = count;
            *item.highlightRects = GetHighlightRectsForItem(item, words);
            return item;
        };
        std::int64_t index = 0;
        for (std::int64_t i = 0; i < summary.ParagraphCount(); ++i) {
            const QString text = reduceSpaces(summary.ParagraphAtIndex(i).trimmed());
            // Splitting an empty text would still give one piece and push every later index one
            // too far.
            if (text.isEmpty())
                continue;
            const auto count = std::int64_t(text.split(QLatin1Char(' ')).size());
            items.paragraphItemArray.push_back(makeItem(text, index, count));
            index += count;
        }
        // Sentences cover the same words as the paragraphs, so counting starts again.
        index = 0;
        for (std::int64_t i = 0; i < summary.SentenceCount(); ++i) {
            const QString text = reduceSpaces(summary.SentenceAtIndex(i).trimmed());
            if (text.isEmpty())
                continue;
            const QStringList sentenceWords = text.split(QLatin1Char(' '));
            const auto count = std::int64_t(sentenceWords.size());
            items.sentenceItemArray.push_back(makeItem(text, index, count));
            // A trail item carries one word as text but covers the sentence up to it: three words
            // from index 5 give counts 1, 2 and 3, all starting at 5.
            for (qsizetype k = 0; k < sentenceWords.size(); ++k)
                items.wordTrailItemArray.push_back(
                    makeItem(sentenceWords.at(k), index, std::int64_t(k) + 1));
            // Advanced only after the trails, which still need the sentence's start.
            index += count;
        }
    });
    return items;
}

}  // namespace ScreenshotReaderItems
