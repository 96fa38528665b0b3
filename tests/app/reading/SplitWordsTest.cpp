/*
 * Tests how SplitWords turns text into units, each holding a text, a word count and a skip count,
 * which segtest::describe prints as "text|count|skip". Depending on the front application and the
 * screenshot reader, the units come from the text passed in, from a document feed or from the
 * reader's word array. Tests that expect a list go through split, while those that expect failure
 * call SplitWords directly, look for an empty optional and then read the log. The last two tests
 * post events before splitting, to pin when the loop lets them run.
 */
#include "app/reading/SegmentationFixture.h"
#include "reading/SegmentationFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"

namespace {

using LectavoMod::CurrentApplications;
using segtest::SegmentationTest;

OCRTextItem item(const QString &text, std::int64_t start, std::int64_t count, std::int64_t skip = 0)
{
    OCRTextItem i;
    i.itemText = text;
    i.startWordIndex = start;
    i.wordCount = count;
    i.skipCount = skip;
    return i;
}

// Puts a made-up screenshot reader behind the segmentation facet. Sentence 0 is a one-word filler,
// so a test that passes current as 1 also shows that the index is honoured.
class SplitWordsTest : public SegmentationTest
{
protected:
    void showReader(std::int64_t sentenceStart, std::int64_t sentenceWords, std::int64_t current,
        std::vector<OCRTextItem> words)
    {
        OcravoMod::state().screenshotReaderWindowShowing = true;
        ScreenshotReaderText reader;
        reader.sentenceItemArray = { item(QStringLiteral("first"), 0, 1),
            item(QStringLiteral("second"), sentenceStart, sentenceWords) };
        reader.currentTextItemIndex = current;
        reader.wordItemArray = std::move(words);
        // The lambda holds its own copy of the reader and returns a copy per call. Changing what
        // the reader shows therefore means installing a new feed, as the paragraph test does.
        facets::segmentation(main()).screenshotReaderFeed = [reader] {
            return reader;
        };
    }
    // Word i starts at index i and counts one word, so start index and array position agree, and a
    // sentence starting at 4 begins with "w4".
    static std::vector<OCRTextItem> sixWords()
    {
        std::vector<OCRTextItem> words;
        for (int i = 0; i < 6; ++i)
            words.push_back(item(QStringLiteral("w%1").arg(i), i, 1));
        return words;
    }
};

TEST_F(SplitWordsTest, PlainTextIsOneUnitPerWordWithTheDefaultCounts)
{
    struct Case
    {
        QString text;
        std::vector<std::string> units;
    };
    // Runs of spaces and line feeds separate units, while slashes, hyphens, colons and trailing
    // punctuation stay inside them: "12:30!" is one unit. Empty text gives an empty list, not a
    // failure.
    const Case cases[] = {
        { QStringLiteral("Hello   world\nagain"), { "Hello|1|0", "world|1|0", "again|1|0" } },
        { QStringLiteral("Hello"), { "Hello|1|0" } },
        { QStringLiteral("3/4 well-known, 12:30!"),
            { "3/4|1|0", "well-known,|1|0", "12:30!|1|0" } },
        { QString(), {} },
    };
    // The cast adds a kind given only by number, which must take the same plain-text path as the
    // others.
    for (const CurrentApplications kind : { CurrentApplications::Other,
             CurrentApplications::SafariOrOpera, CurrentApplications::Calculator,
             CurrentApplications::Finder, static_cast<CurrentApplications>(42) }) {
        setFront(kind);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            EXPECT_EQ(segtest::describe(split(c.text)), c.units);
        }
    }
    // Plain text needs no voice.
    facets::voiceSelection(main()).currentVoice.reset();
    EXPECT_EQ(segtest::describe(split(QStringLiteral("a b"))),
        (std::vector<std::string> { "a|1|0", "b|1|0" }));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(SplitWordsTest, TheReaderGivesTheWordsOfItsSentenceWithItsOwnCounts)
{
    auto words = sixWords();
    // Counts other than the default 1 and 0 show that the reader's own values are carried through.
    words[5] = item(QStringLiteral("twice"), 5, 2, 1);
    // The sentence spans indexes 4 to 6 while the array ends at 5, so two units come back and
    // nothing fails.
    showReader(4, 3, 1, words);
    EXPECT_EQ(segtest::describe(split(QStringLiteral("whatever the text says"))),
        (std::vector<std::string> { "w4|1|0", "twice|2|1" }));

    // A sentence of no words is a valid, empty result.
    showReader(2, 0, 1, sixWords());
    EXPECT_TRUE(split(QStringLiteral("text")).empty());
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(SplitWordsTest, WithTheParagraphHighlightTheReaderGivesItsParagraph)
{
    showReader(4, 2, 1, sixWords());
    // Takes the reader out of the feed, adds paragraphs and installs it again. Sentence 1 covers
    // words 4 and 5, paragraph 1 covers words 2 to 4, so the result tells which array was used.
    auto reader = facets::segmentation(main()).screenshotReaderFeed();
    reader.paragraphItemArray
        = { item(QStringLiteral("first"), 0, 2), item(QStringLiteral("second"), 2, 3) };
    facets::segmentation(main()).screenshotReaderFeed = [reader] {
        return reader;
    };
    // Option 4 selects the paragraph; option 3, below, goes back to the sentence with the same
    // reader.
    OcravoMod::state().ssrHighlightOption = 4;
    EXPECT_EQ(segtest::describe(split(QStringLiteral("text"))),
        (std::vector<std::string> { "w2|1|0", "w3|1|0", "w4|1|0" }));
    OcravoMod::state().ssrHighlightOption = 3;
    EXPECT_EQ(segtest::describe(split(QStringLiteral("text"))),
        (std::vector<std::string> { "w4|1|0", "w5|1|0" }));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(SplitWordsTest, TheReaderWithNoSentenceOrAWordBeforeTheFirstFails)
{
    // The three calls fail for different reasons: a current index of -1, a sentence starting at
    // word -1, and no feed at all. Each adds one line to the log, in this order.
    showReader(0, 1, -1, sixWords());
    EXPECT_FALSE(facets::segmentation(main()).SplitWords(QStringLiteral("text")).has_value());
    showReader(-1, 2, 1, sixWords());
    EXPECT_FALSE(facets::segmentation(main()).SplitWords(QStringLiteral("text")).has_value());
    facets::segmentation(main()).screenshotReaderFeed = nullptr;
    EXPECT_FALSE(facets::segmentation(main()).SplitWords(QStringLiteral("text")).has_value());
    const QStringList failures = log().failures();
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures[0],
        QStringLiteral("frmMain.SplitWords Error (1002): No sentence -1 in the screenshot reader"));
    EXPECT_EQ(failures[1],
        QStringLiteral("frmMain.SplitWords Error (1002): No word -1 in the screenshot reader"));
    // Only the prefix is compared, so the wording after error 1001 is left open here.
    EXPECT_TRUE(failures[2].startsWith(QStringLiteral("frmMain.SplitWords Error (1001): ")));
}

TEST_F(SplitWordsTest, DocumentKindsComeBeforeTheReader)
{
    // The reader stays on show throughout, offering "w0". Pages, Word and PowerPoint must ignore
    // it; only the final switch to Other lets it through.
    showReader(0, 1, 1, sixWords());
    setFront(CurrentApplications::Pages);
    EXPECT_EQ(segtest::describe(split(QStringLiteral("Pages text"))),
        (std::vector<std::string> { "Pages|1|0", "text|1|0" }));
    setFront(CurrentApplications::Word);
    // The split below passes an empty text, so these units can only come from the feed. "Word "
    // keeps its trailing space.
    feedWord({ "Word ", "words" });
    EXPECT_EQ(segtest::describe(split(QString())),
        (std::vector<std::string> { "Word |1|0", "words|1|0" }));
    setFront(CurrentApplications::PowerPoint);
    feedSlide({ "Slide" });
    EXPECT_EQ(segtest::describe(split(QString())), (std::vector<std::string> { "Slide|1|0" }));
    setFront(CurrentApplications::Other);
    EXPECT_EQ(segtest::describe(split(QString())), (std::vector<std::string> { "w0|1|0" }));
}

TEST_F(SplitWordsTest, AFailureAtTheTenthUnitGivesNoListAndOneLine)
{
    setFront(CurrentApplications::Pages);
    facets::wordPatterns(main())
        .regExDate.reset();  // needed first by the tenth token, which holds a hyphen
    // Nine units are complete when the tenth fails; they are dropped rather than returned as a
    // partial list.
    EXPECT_FALSE(facets::segmentation(main())
                     .SplitWords(QStringLiteral("a b c d e f g h i well-known"))
                     .has_value());
    EXPECT_EQ(log().failures().size(), 1);
}

TEST_F(SplitWordsTest, CallsShareNothing)
{
    setFront(CurrentApplications::Pages);
    const std::optional<WordItemList> first
        = facets::segmentation(main()).SplitWords(QStringLiteral("one two-three ."));
    const std::optional<WordItemList> second
        = facets::segmentation(main()).SplitWords(QStringLiteral("one two-three ."));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(segtest::describe(*first), segtest::describe(*second));
    // Equal descriptions are not enough: the units are held by pointer, so a shared one would let
    // a change to one list show up in the other.
    for (std::size_t i = 0; i < first->size(); ++i)
        EXPECT_NE((*first)[i].get(), (*second)[i].get());
}

TEST_F(SplitWordsTest, AnEventAtAYieldPointIsSeenByTheRestOfTheSplit)
{
    facets::segmentation(main()).loopYieldIntervalMs = 0;  // events run after every word
    setFront(CurrentApplications::Pages);
    int ran = 0;
    // Posted before the split, so it is already waiting when the loop first yields.
    fw::post([&] {
        ++ran;
        facets::voiceSelection(main()).currentVoice.reset();
    });
    // The first word needs the voice and has it; the event then takes it away.
    EXPECT_FALSE(
        facets::segmentation(main()).SplitWords(QStringLiteral("Hello there world")).has_value());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("frmMain.SplitWords Error (1001): No voice is set") });
}

TEST_F(SplitWordsTest, QueuedEventsRunOnceTheLoopHasWorkedForItsInterval)
{
    int converted = 0;
    MathsMod::state().spokenForm = [&](const QString &, bool) {
        ++converted;
        clock().sleep(1);  // each formula takes a millisecond, and runs no event
        return QStringLiteral("x");
    };
    // Stays -1 if the event never runs, which sets that apart from running before the first
    // formula.
    int convertedWhenTheEventRan = -1;
    fw::post([&] {
        convertedWhenTheEventRan = converted;
    });
    QStringList words;
    for (int i = 0; i < 200; ++i)
        words.append(QStringLiteral("x~latex"));
    EXPECT_EQ(split(words.join(u' ')).size(), 200u);
    EXPECT_EQ(converted, 200);
    // The loop pumps once it has worked for its interval, 4 ms: after the fourth formula.
    ASSERT_EQ(facets::segmentation(main()).loopYieldIntervalMs, 4);
    EXPECT_EQ(convertedWhenTheEventRan, 4);
}

}  // namespace
