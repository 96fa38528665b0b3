/*
 * Checks how a sentence on a PowerPoint slide becomes speech units: how many words each unit
 * highlights and how many word events it skips, for each kind of voice. The words do not go in as
 * text: a test sets slideWordsFeed, then splits an empty string, so what comes back is built from
 * the feed. Tables fix the two counts, and a walk then checks which words those counts lead to.
 * The last tests cover sentence mode, an empty sentence and a feed that throws.
 */
#include "app/reading/SegmentationFixture.h"
#include "app/reading/WordEventWalk.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"

namespace {

using LectavoMod::CurrentApplications;
using LectavoMod::HighlightTypes;
using segtest::landsOnSpokenWords;
using segtest::SegmentationTest;
using segtest::WordEventWalk;

using namespace segtest::voices;

class SlideBranchTest : public SegmentationTest
{
protected:
    void SetUp() override
    {
        // Must come first: it starts the app whose main window the next two lines reach.
        SegmentationTest::SetUp();
        setFront(CurrentApplications::PowerPoint);
        // Word mode is what makes the split ask the slide feed; in sentence mode it works from the
        // text it is given.
        facets::reading(main()).highlightType = HighlightTypes::Word;
    }
};

TEST_F(SlideBranchTest, HighlightCountsPerVoice)
{
    struct Case
    {
        const char *name;
        QStringList words;
        // A row claims nothing about a voice it leaves out, such as X in the ampersand row.
        std::vector<VoiceTypes> voices;
        // One count per word, in order. White space matters: a bare dash in "well—done" gives 0,
        // 0, 1, while a dash with spaces around it gives 1, 1, 1.
        std::vector<std::int64_t> highlight;
    };
    const QString em = QStringLiteral("—");
    const Case cases[] = {
        { "a symbol first, general and CereProc", { "* ", "go" }, { S, C, P, O, X }, { 0, 1 } },
        { "a symbol first, Acapela", { "* ", "go" }, { A }, { 1, 1 } },
        { "a dash first, Acapela", { em, "go" }, { A }, { 0, 1 } },
        { "ampersand", { "rock ", "&", "roll " }, { S, A, C, P, O }, { 1, 1, 1 } },
        { "and/or, general and CereProc", { "and", "/", "or " }, { S, C, P, O, X }, { 1, 0, 0 } },
        { "and/or, Acapela", { "and", "/", "or " }, { A }, { 1, 1, 0 } },
        { "word—word", { "well", em, "done " }, { S, A, C, P, O, X }, { 0, 0, 1 } },
        { "round bracket, general", { "see ", "( ", "it" }, { S, C, O, X }, { 1, 0, 1 } },
        { "round bracket, CereProc and Acapela", { "see ", "( ", "it" }, { P, A }, { 1, 1, 1 } },
        { "square bracket, general and CereProc", { "see ", "[ ", "it" }, { S, C, P, O },
            { 1, 0, 1 } },
        { "square bracket, Acapela", { "see ", "[ ", "it" }, { A }, { 1, 1, 1 } },
        { "a spaced dash", { "see ", em + u' ', "it" }, { S, A, C, P, O, X }, { 1, 1, 1 } },
        { "the last word has no dash after it", { "see ", "it" }, { S }, { 1, 1 } },
    };
    for (const Case &c : cases) {
        for (const VoiceTypes v : c.voices) {
            SCOPED_TRACE(std::string(c.name) + ", " + segtest::voiceName(v));
            // Each call sets both voice and feed again, so the cases can share one app without
            // affecting each other.
            EXPECT_EQ(segtest::highlightCounts(slideUnits(c.words, v)), c.highlight);
        }
    }
}

TEST_F(SlideBranchTest, SkipCountsOfHyphenatedWordsPerVoice)
{
    struct Case
    {
        QString word;
        // The count for the word fed alone, which must stay a single unit: "12-03-2020" gives 2
        // here but 0 for Acapela.
        std::int64_t system;
        std::int64_t acapela;
    };
    const Case cases[] = {
        { QStringLiteral("10-12"), 1, 1 }, { QStringLiteral("12-03-2020"), 2, 0 },
        { QStringLiteral("12/03/2020"), 0, 0 }, { QStringLiteral("well-known"), 0, 0 },
        { QStringLiteral("A4-paper"), 0, 1 },
        { QStringLiteral("10–12"), 0, 0 },  // the patterns see the en dash as it is
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(
            segtest::skipCounts(slideUnits({ c.word }, S)), std::vector<std::int64_t> { c.system });
        EXPECT_EQ(segtest::skipCounts(slideUnits({ c.word }, A)),
            std::vector<std::int64_t> { c.acapela });
        // The remaining voices skip nothing, whatever the word.
        for (const VoiceTypes v : { C, P, O, X })
            EXPECT_EQ(
                segtest::skipCounts(slideUnits({ c.word }, v)), std::vector<std::int64_t> { 0 });
    }
}

TEST_F(SlideBranchTest, TheWalkLandsOnTheSpokenWords)
{
    // PowerPoint colours word k + 1 of the sentence for unit k.
    EXPECT_TRUE(landsOnSpokenWords(slideUnits({ "and", "/", "or ", "not" }, S),
        WordEventWalk::Document::WordOrSlide, { { 0, 2 }, { 3, 3 } }));
    // Acapela counts the slash as a word of its own (1, 1, 0 against 1, 0, 0), so "and" stands
    // apart from "/or".
    EXPECT_TRUE(landsOnSpokenWords(slideUnits({ "and", "/", "or ", "not" }, A),
        WordEventWalk::Document::WordOrSlide, { { 0, 0 }, { 1, 2 }, { 3, 3 } }));
    // The pair for "10-12" appears twice, in line with its skip count of 1 for the system voice.
    EXPECT_TRUE(landsOnSpokenWords(slideUnits({ "pages ", "10-12 ", "now" }, S),
        WordEventWalk::Document::WordOrSlide, { { 0, 0 }, { 1, 1 }, { 1, 1 }, { 2, 2 } }));
    EXPECT_TRUE(landsOnSpokenWords(slideUnits({ "well", QStringLiteral("—"), "done " }, P),
        WordEventWalk::Document::WordOrSlide, { { 0, 2 } }));
}

TEST_F(SlideBranchTest, SentenceModeSplitsTheTextAndAnEmptySentenceHasNoUnits)
{
    facets::reading(main()).highlightType = HighlightTypes::Sentence;
    // Throws if asked, which would leave split without a list and fail the test.
    facets::segmentation(main()).slideWordsFeed = []() -> QString {
        throw fw::Error(0, QStringLiteral("not asked in this mode"));
    };
    EXPECT_EQ(segtest::describe(split(QStringLiteral("Big  news"))),
        (std::vector<std::string> { "Big|1|0", "news|1|0" }));
    facets::reading(main()).highlightType = HighlightTypes::Word;
    // No words join to an empty string, which must give a list with no units, not a missing list
    // or one blank unit.
    EXPECT_TRUE(slideUnits({}, S).empty());
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(SlideBranchTest, WithoutTheSentenceTheSplitFails)
{
    facets::segmentation(main()).slideWordsFeed = []() -> QString {
        throw fw::OutOfBoundsError(QStringLiteral("No sentence 4 on the slide"));
    };
    // Calls SplitWords directly, because the fixture's split would itself report the missing list
    // as a failure.
    EXPECT_FALSE(facets::segmentation(main()).SplitWords(QString()).has_value());
    EXPECT_EQ(log().failures(),
        QStringList {
            QStringLiteral("frmMain.SplitWords Error (1002): No sentence 4 on the slide") });
}

}  // namespace
