// The screenshot reader's items: the word list from the word positions, the paragraphs,
// sentences and word trails of the recognised text, and their highlight rectangles.
#include "scanning/ScreenshotReaderItems.h"

#include "app/support/AppFixture.h"
#include "core/App.h"
#include "platform/framework/XMLDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ScreenshotReaderItems;

class ScreenshotReaderItemsTest : public apptest::AppTest
{ };

// A word-position document of one line: the children are given as XML.
std::unique_ptr<fw::XMLDocument> oneLine(const QString &children,
    const QString &lineAttributes = QStringLiteral("t=\"1440\" b=\"1680\""))
{
    return std::make_unique<fw::XMLDocument>(QStringLiteral("<document><page><zones><textZone><ln ")
        + lineAttributes + QStringLiteral(">") + children
        + QStringLiteral("</ln></textZone></zones></page></document>"));
}

QString wd(const QString &text, int l, int r)
{
    return QStringLiteral("<wd l=\"%1\" r=\"%2\">%3</wd>").arg(l).arg(r).arg(text);
}

QString space(int width)
{
    return QStringLiteral("<space width=\"%1\" l=\"0\"/>").arg(width);
}

std::string rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

std::vector<std::string> rectsText(const std::vector<QRectF> &rects)
{
    std::vector<std::string> out;
    for (const QRectF &r : rects)
        out.push_back(rectText(r));
    return out;
}

std::vector<std::string> texts(const ItemList &items)
{
    std::vector<std::string> out;
    for (const OCRTextItem &i : items)
        out.push_back(i.itemText.toStdString());
    return out;
}

OCRTextItem wordAt(double left, double top, double width, double height = 10)
{
    OCRTextItem w;
    w.highlightRects->push_back(QRectF(left, top, width, height));
    return w;
}

TEST_F(ScreenshotReaderItemsTest, CloneSharesTheRectanglesButNotTheCounts)
{
    OCRTextItem source;
    source.itemText = QStringLiteral("word");
    source.startWordIndex = 4;
    source.skipCount = 3;
    source.highlightRects->push_back(QRectF(1, 2, 3, 4));
    OCRTextItem clone = source.Clone();
    EXPECT_EQ(clone.itemText, source.itemText);
    EXPECT_EQ(clone.startWordIndex, 4);
    EXPECT_EQ(clone.wordCount, 1);
    clone.skipCount -= 1;
    clone.skipCount -= 1;
    EXPECT_EQ(source.skipCount, 3);
    EXPECT_EQ(clone.skipCount, 1);
    clone.highlightRects->push_back(QRectF(5, 6, 7, 8));
    EXPECT_EQ(rectsText(source.rects()), (std::vector<std::string> { "1,2,3,4", "5,6,7,8" }));
    clone.highlightRects = std::make_shared<OCRRectList>();
    EXPECT_EQ(source.rects().size(), 2U);

    const OCRTextItem empty;
    EXPECT_EQ(empty.startWordIndex, 0);
    EXPECT_EQ(empty.wordCount, 1);
    EXPECT_TRUE(empty.rects().empty());
    const OCRTextItem emptyClone = empty.Clone();
    EXPECT_EQ(emptyClone.highlightRects, empty.highlightRects);
}

TEST_F(ScreenshotReaderItemsTest, TwipsBecomePointsOfTheCapturedPicture)
{
    EXPECT_DOUBLE_EQ(TwipsToPixels(1440, 1), 150);
    EXPECT_DOUBLE_EQ(TwipsToPixels(1440, 2), 75);
    EXPECT_DOUBLE_EQ(TwipsToPixels(96, 1), 10);
    EXPECT_DOUBLE_EQ(TwipsToPixels(96, 0), 0);
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral(
            "frmScreenshotReader.TwipsToPixels Error (0): No scale factor for the screen") });
    EXPECT_EQ(CleanHyphens(QStringLiteral("a\u2013b\u2014c-d")), QStringLiteral("a-b-c-d"));
}

TEST_F(ScreenshotReaderItemsTest, AWordBoxReachesHalfwayIntoTheSpacesBesideIt)
{
    struct Case
    {
        std::int64_t option;
        double scale;
        std::string box;
    };
    const Case cases[] = {
        { 1, 1, "90,145,115,35" },
        { 2, 1, "90,145,115,35" },
        { 0, 1, "90,145,115,35" },
        { 1, 2, "45,72.5,57.5,17.5" },
        { 3, 1, "90,150,115,25" },
        { 4, 1, "90,150,115,25" },
    };
    const auto doc = oneLine(space(192) + wd(QStringLiteral("word"), 960, 1920) + space(96));
    for (const Case &c : cases) {
        const WordList list = ReadXML(doc.get(), c.option, VoiceTypes::System, c.scale);
        ASSERT_TRUE(list.complete);
        ASSERT_EQ(list.words.size(), 1U);
        EXPECT_EQ(rectsText(list.words[0].rects()), std::vector<std::string> { c.box })
            << c.option << " " << c.scale;
    }
}

TEST_F(ScreenshotReaderItemsTest, ASpaceWithOneAttributeIsNoGap)
{
    const auto doc = oneLine(wd(QStringLiteral("well"), 0, 960)
        + QStringLiteral("<space width=\"96\"/>") + wd(QStringLiteral("-known"), 1056, 1920)
        + QStringLiteral("<space width=\"96\"/>") + wd(QStringLiteral("fact"), 2016, 2880));
    const WordList list = ReadXML(doc.get(), 1, VoiceTypes::System, 1);
    ASSERT_EQ(list.words.size(), 2U);
    EXPECT_EQ(list.words[0].itemText, QStringLiteral("well-known"));
    EXPECT_EQ(rectsText(list.words[0].rects()),
        (std::vector<std::string> { "0,145,100,35", "110,145,90,35" }));
    EXPECT_EQ(list.words[1].itemText, QStringLiteral("fact"));
    EXPECT_EQ(list.words[1].startWordIndex, 1);
    EXPECT_EQ(rectsText(list.words[1].rects()), std::vector<std::string> { "210,145,90,35" });
}

TEST_F(ScreenshotReaderItemsTest, ContinuationsJoinTheWordBeforeEvenOnTheNextLine)
{
    const fw::XMLDocument doc(QStringLiteral(
        "<document><page><zones><textZone>"
        "<ln t=\"0\" b=\"240\"><wd l=\"0\" r=\"960\">well</wd><wd l=\"960\" r=\"1920\">-known"
        "</wd><space width=\"96\" l=\"1920\"/><wd l=\"2016\" r=\"2880\">self</wd></ln>"
        "<ln t=\"480\" b=\"720\"><wd l=\"0\" r=\"960\">\u2013made</wd><space width=\"96\" "
        "l=\"960\"/><wd l=\"1056\" r=\"1200\">\u2022</wd><wd l=\"1200\" r=\"1440\">\u2014x</wd>"
        "<space width=\"96\" l=\"1440\"/><wd l=\"1536\" r=\"1920\">\u2014dash</wd></ln>"
        "</textZone></zones></page></document>"));
    startApp();
    app->StageCode = 0;  // the trace lines too
    const WordList list = ReadXML(&doc, 3, VoiceTypes::System, 1);
    ASSERT_TRUE(list.complete);
    // The bullet makes nothing, but it stands between the space and "—x", so "—x" has no gap
    // before it and joins "–made"; "—dash" follows a space and stands alone.
    EXPECT_EQ(texts(list.words),
        (std::vector<std::string> { "well-known", "self\u2013made\u2014x", "\u2014dash" }));
    EXPECT_EQ(rectsText(list.words[0].rects()),
        (std::vector<std::string> { "0,0,100,25", "100,0,105,25" }));
    EXPECT_EQ(rectsText(list.words[1].rects()),
        (std::vector<std::string> { "205,0,95,25", "0,50,105,25", "125,50,30,25" }));
    for (std::size_t i = 0; i < list.words.size(); ++i)
        EXPECT_EQ(list.words[i].startWordIndex, std::int64_t(i));
    EXPECT_TRUE(log().lines().contains(QStringLiteral("ReadXML 1: well-known : 1")));
    EXPECT_TRUE(log().lines().contains(QStringLiteral("ReadXML 5: self")));
}

TEST_F(ScreenshotReaderItemsTest, SkipCountsFollowTheWordsFormAndTheVoice)
{
    struct Case
    {
        const char *text;
        VoiceTypes voice;
        std::int64_t skips;
    };
    const Case cases[] = {
        { "12-05-2020", VoiceTypes::System, 2 },
        { "12-05-2020", VoiceTypes::Acapela, 0 },
        { "12-05-2020", VoiceTypes::Cerence, 0 },
        { "12/05/2020", VoiceTypes::System, 0 },
        { "12/05/2020", VoiceTypes::Acapela, 0 },
        { "10-20", VoiceTypes::System, 1 },
        { "10-20", VoiceTypes::Acapela, 2 },
        { "10-20", VoiceTypes::CereProc, 0 },
        { "10-20", VoiceTypes::Other, 0 },
        { "end.", VoiceTypes::Acapela, 1 },
        { "end.", VoiceTypes::System, 0 },
        { "(open", VoiceTypes::Acapela, 1 },
        { ".", VoiceTypes::Acapela, 0 },
        { "e.g.", VoiceTypes::Acapela, 0 },
        { "and/or", VoiceTypes::Acapela, 1 },
        { "a/b/c", VoiceTypes::Acapela, 2 },
        { "/", VoiceTypes::Acapela, 0 },
        { "plain", VoiceTypes::Acapela, 0 },
        { "plain", VoiceTypes::System, 0 },
    };
    for (const Case &c : cases) {
        const auto doc = oneLine(wd(QString::fromUtf8(c.text), 0, 960));
        const WordList list = ReadXML(doc.get(), 1, c.voice, 1);
        ASSERT_EQ(list.words.size(), 1U) << c.text;
        EXPECT_EQ(list.words[0].skipCount, c.skips) << c.text << " " << int(c.voice);
    }
    const auto joined
        = oneLine(wd(QStringLiteral("5"), 0, 240) + wd(QStringLiteral("-abc"), 240, 960));
    const WordList acapela = ReadXML(joined.get(), 1, VoiceTypes::Acapela, 1);
    ASSERT_EQ(acapela.words.size(), 1U);
    EXPECT_EQ(acapela.words[0].itemText, QStringLiteral("5-abc"));
    EXPECT_EQ(acapela.words[0].skipCount, 1);
    EXPECT_EQ(ReadXML(joined.get(), 1, VoiceTypes::System, 1).words[0].skipCount, 0);
}

TEST_F(ScreenshotReaderItemsTest, DocumentsWithoutWordsGiveNoWords)
{
    const WordList none = ReadXML(nullptr, 1, VoiceTypes::System, 1);
    EXPECT_TRUE(none.words.empty());
    EXPECT_FALSE(none.complete);
    for (const QString &children :
        { QString(), QString(space(96) + space(96)), QStringLiteral("<other/>") }) {
        const auto doc = oneLine(children);
        const WordList list = ReadXML(doc.get(), 1, VoiceTypes::System, 1);
        EXPECT_TRUE(list.words.empty());
        EXPECT_TRUE(list.complete);
    }
    // A first word that opens with a dash has nothing to join and stands as a word.
    const auto dash = oneLine(wd(QStringLiteral("-start"), 0, 960));
    EXPECT_EQ(texts(ReadXML(dash.get(), 1, VoiceTypes::System, 1).words),
        std::vector<std::string> { "-start" });
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(ScreenshotReaderItemsTest, AWordWithoutTextEndsTheReadingAndKeepsTheWordsBefore)
{
    const auto doc = oneLine(wd(QStringLiteral("one"), 0, 960) + space(96)
        + QStringLiteral("<wd l=\"1056\" r=\"1920\"/>") + wd(QStringLiteral("three"), 2016, 2880));
    const WordList list = ReadXML(doc.get(), 1, VoiceTypes::System, 1);
    EXPECT_FALSE(list.complete);
    EXPECT_EQ(texts(list.words), std::vector<std::string> { "one" });
    EXPECT_EQ(log().failures(),
        QStringList {
            QStringLiteral("frmScreenshotReader.ReadXML Error (1001): A word has no text") });
}

TEST_F(ScreenshotReaderItemsTest, LineBoxesMergeWordsWithTheSameTop)
{
    struct Case
    {
        const char *name;
        ItemList words;
        std::int64_t start;
        std::int64_t count;
        std::vector<std::string> rects;
    };
    OCRTextItem twoLines = wordAt(70, 5, 30);
    twoLines.highlightRects->push_back(QRectF(0, 20, 15, 10));
    const Case cases[] = {
        { "one line", { wordAt(10, 5, 30), wordAt(40, 5, 30), wordAt(70, 5, 30) }, 0, 3,
            { "10,5,90,10" } },
        { "two lines", { wordAt(10, 5, 30), wordAt(40, 5, 30), wordAt(0, 20, 30) }, 0, 3,
            { "10,5,60,10", "0,20,30,10" } },
        { "a word over the line end", { wordAt(10, 5, 30), twoLines, wordAt(15, 20, 20) }, 0, 3,
            { "10,5,60,10", "0,20,35,10" } },
        { "tops 5 20 5", { wordAt(10, 5, 30), wordAt(0, 20, 30), wordAt(40, 5, 30) }, 0, 3,
            { "10,5,30,10", "0,20,30,10", "40,5,30,10" } },
        { "past the end", { wordAt(10, 5, 30) }, 3, 2, {} },
        { "partly past the end", { wordAt(10, 5, 30), wordAt(40, 5, 30) }, 1, 4, { "40,5,30,10" } },
    };
    for (const Case &c : cases) {
        OCRTextItem item;
        item.startWordIndex = c.start;
        item.wordCount = c.count;
        EXPECT_EQ(rectsText(GetHighlightRectsForItem(item, c.words)), c.rects) << c.name;
    }
}

TEST_F(ScreenshotReaderItemsTest, TheTextIsPreparedForTheSegmenter)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        { "One end. \r\nNext line", "One end.\nNext line" },
        { "One end. \r\nnext line", "One end. next line" },
        { "One end.\r\nNext line", "One end.Next line" },
        { "Is it? \r\nYes! \r\nOK", "Is it?\nYes!\nOK" },
        { "List:\r\n\u2022 first\r\n\u2022 second", "List:\nfirst\nsecond" },
        { "\u2022 start", " start" },
        { "a   b  c", "a b c" },
        { "", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrepareText(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

TEST_F(ScreenshotReaderItemsTest, ParagraphsSentencesAndTrailsCountTheWords)
{
    ItemList words;
    for (int i = 0; i < 9; ++i)
        words.push_back(wordAt(10.0 * i, i < 5 ? 0 : 20, 10));
    const TextItems items = SetupTextItemArrays(
        QStringLiteral("The cat sat. \r\nIt was  warm \r\ntoday. Yes."), words);
    EXPECT_EQ(texts(items.paragraphItemArray),
        (std::vector<std::string> { "The cat sat.", "It was warm today. Yes." }));
    EXPECT_EQ(items.paragraphItemArray[1].startWordIndex, 3);
    EXPECT_EQ(items.paragraphItemArray[1].wordCount, 5);
    EXPECT_EQ(texts(items.sentenceItemArray),
        (std::vector<std::string> { "The cat sat.", "It was warm today.", "Yes." }));
    const std::pair<std::int64_t, std::int64_t> sentences[] = { { 0, 3 }, { 3, 4 }, { 7, 1 } };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items.sentenceItemArray[i].startWordIndex, sentences[i].first);
        EXPECT_EQ(items.sentenceItemArray[i].wordCount, sentences[i].second);
        EXPECT_EQ(items.sentenceItemArray[i].skipCount, 0);
    }
    EXPECT_EQ(texts(items.wordTrailItemArray),
        (std::vector<std::string> { "The", "cat", "sat.", "It", "was", "warm", "today.", "Yes." }));
    const std::pair<std::int64_t, std::int64_t> trails[]
        = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 3, 1 }, { 3, 2 }, { 3, 3 }, { 3, 4 }, { 7, 1 } };
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(items.wordTrailItemArray[i].startWordIndex, trails[i].first) << i;
        EXPECT_EQ(items.wordTrailItemArray[i].wordCount, trails[i].second) << i;
    }
    // "It was warm today." has its first two words on the top line and the rest below.
    EXPECT_EQ(rectsText(items.sentenceItemArray[1].rects()),
        (std::vector<std::string> { "30,0,20,10", "50,20,20,10" }));
    EXPECT_EQ(rectsText(items.wordTrailItemArray[6].rects()),
        (std::vector<std::string> { "30,0,20,10", "50,20,20,10" }));
    EXPECT_EQ(
        rectsText(items.wordTrailItemArray[3].rects()), std::vector<std::string> { "30,0,10,10" });

    const TextItems again = SetupTextItemArrays(
        QStringLiteral("The cat sat. \r\nIt was  warm \r\ntoday. Yes."), words);
    EXPECT_EQ(texts(again.sentenceItemArray), texts(items.sentenceItemArray));
    EXPECT_EQ(texts(again.wordTrailItemArray), texts(items.wordTrailItemArray));
}

TEST_F(ScreenshotReaderItemsTest, EmptyTextsAndEmptyParagraphsMakeNoItems)
{
    for (const char *text : { "", "   ", "\u2022 \r\n\u2022\r\n  " }) {
        const TextItems items = SetupTextItemArrays(QString::fromUtf8(text), {});
        EXPECT_TRUE(items.paragraphItemArray.empty()) << text;
        EXPECT_TRUE(items.sentenceItemArray.empty()) << text;
        EXPECT_TRUE(items.wordTrailItemArray.empty()) << text;
    }
    // A paragraph of only a space trims to nothing and leaves the next one's start alone.
    const TextItems items
        = SetupTextItemArrays(QStringLiteral("One. \r\nA\r\n\u2022 \r\n\u2022 Two three"), {});
    EXPECT_EQ(
        texts(items.paragraphItemArray), (std::vector<std::string> { "One.", "A", "Two three" }));
    EXPECT_EQ(items.paragraphItemArray[2].startWordIndex, 2);
    EXPECT_TRUE(items.paragraphItemArray[2].rects().empty());
}

// The word positions of a page as the OCR application writes them from its recognition: two
// lines, words with their boxes and the spaces between them, in twips.
const char *const recognisedPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<document>
 <page>
  <zones>
   <textZone>
    <ln t="288" b="528">
     <wd l="192" r="672">Hello</wd>
     <space l="672" width="96"/>
     <wd l="768" r="1344">world.</wd>
     <space l="1344" width="96"/>
     <wd l="1440" r="1728">The</wd>
    </ln>
    <ln t="672" b="912">
     <wd l="192" r="672">second</wd>
     <space l="672" width="96"/>
     <wd l="768" r="1152">line.</wd>
    </ln>
   </textZone>
  </zones>
 </page>
</document>
)";

TEST_F(ScreenshotReaderItemsTest, ARecognisedPageGivesItsWordsSentencesAndBoxes)
{
    const fw::XMLDocument doc((QString::fromUtf8(recognisedPage)));
    const WordList list = ReadXML(&doc, 3, VoiceTypes::System, 1);
    ASSERT_TRUE(list.complete);
    EXPECT_EQ(texts(list.words),
        (std::vector<std::string> { "Hello", "world.", "The", "second", "line." }));
    EXPECT_EQ(rectsText(list.words[1].rects()), std::vector<std::string> { "75,30,70,25" });
    const TextItems items
        = SetupTextItemArrays(QStringLiteral("Hello world. The \r\nsecond line.\r\n"), list.words);
    EXPECT_EQ(texts(items.sentenceItemArray),
        (std::vector<std::string> { "Hello world.", "The second line." }));
    EXPECT_EQ(
        rectsText(items.sentenceItemArray[0].rects()), std::vector<std::string> { "20,30,125,25" });
    EXPECT_EQ(rectsText(items.sentenceItemArray[1].rects()),
        (std::vector<std::string> { "145,30,35,25", "20,70,100,25" }));
    EXPECT_EQ(texts(items.paragraphItemArray),
        std::vector<std::string> { "Hello world. The second line." });
}

}  // namespace
