/*
 * Checks how words delivered by Word become units whose highlight and skip counts fit the word
 * events of each kind of voice. A test sets the voice, the word feed and any pronunciation rows
 * first, then runs the split, because the split's result depends on that state. Some tests compare
 * the counts themselves, while others walk a list of engine events over the units and check where
 * the highlight lands. The last test covers splits that fail and what they log.
 */
#include "app/reading/SegmentationFixture.h"
#include "app/reading/WordEventWalk.h"
#include "mainwindow/LayoutSpeech.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/VoiceSelectionFacet.h"

namespace {

using LectavoMod::CurrentApplications;
using LectavoMod::HighlightTypes;
using segtest::landsOnSpokenWords;
using segtest::SegmentationTest;
using segtest::SpokenEvent;
using segtest::WordEventWalk;

using namespace segtest::voices;

// Word's words for one range, and the highlight counts of their units for some voices.
struct WordCase
{
    const char *name;
    // Trailing spaces are part of the data, since Word hands a word over together with the space
    // after it. "A " and "A" before the same "- " can give different counts.
    QStringList words;
    // The row runs once for each voice here, so voices share a row only where their expected
    // counts are identical.
    std::vector<VoiceTypes> voices;
    // One number per unit, zeros included, so comparing the whole vector also checks how many
    // units came out.
    std::vector<std::int64_t> highlight;
    QStringList listed = {};  // words of pronunciation rows
    // Read only by the numbers test, which passes it to setVoice. A row that needs it must also
    // fill the field before it, if only with {}.
    QString languageName = QStringLiteral("English");
};

// Puts every test in Word with word highlighting, the mode in which units come from the word feed
// and not from the text passed to the split.
class WordBranchTest : public SegmentationTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand.
        // It goes first so that the two settings below are applied on top of it.
        SegmentationTest::SetUp();
        setFront(CurrentApplications::Word);
        facets::reading(main()).highlightType = HighlightTypes::Word;
    }
};

TEST_F(WordBranchTest, SymbolsPerVoice)
{
    const QString en = QStringLiteral("–");
    // A 1 marks a unit with a word event of its own, a 0 one without. For "10", "-", "12" the
    // online row expects 1, 0, 0: one event for the range, counted on its first word. The Acapela
    // row expects 1, 1, 1, as the hyphen is spoken too, yet with an en dash it expects 0, 0, 1,
    // one event counted on the last word.
    const WordCase cases[] = {
        { "comma with its space, no space before", { "Hello", ", ", "world" }, { S, C, P },
            { 1, 0, 1 } },
        { "comma with its space, Acapela", { "Hello", ", ", "world" }, { A }, { 1, 1, 1 } },
        { "comma with its space, online", { "Hello", ", ", "world" }, { O }, { 1, 0, 1 } },
        { "dash between spaced words", { "A ", "- ", "B" }, { S, C, P, A }, { 1, 1, 1 } },
        { "dash between spaced words, online", { "A ", "- ", "B" }, { O }, { 1, 0, 1 } },
        { "dash after an unspaced word, CereProc and Acapela", { "A", "- ", "B" }, { P, A },
            { 1, 1, 1 } },
        { "dash after an unspaced word, others", { "A", "- ", "B" }, { S, C, O }, { 1, 0, 1 } },
        { "hyphen in a number range, Acapela", { "10", "-", "12" }, { A }, { 1, 1, 1 } },
        { "hyphen in a number range, online", { "10", "-", "12" }, { O }, { 1, 0, 0 } },
        { "en dash in a number range, Acapela", { "10", en, "12" }, { A }, { 0, 0, 1 } },
        { "date separators, Acapela", { "12", "/", "03", "/", "2020" }, { A }, { 0, 0, 0, 0, 1 } },
        { "date separators, online", { "12", "/", "03", "/", "2020" }, { O }, { 1, 0, 0, 0, 0 } },
        { "and/or, Acapela", { "and", "/", "or" }, { A }, { 1, 0, 1 } },
        { "tilde after a spaced word", { "about ", "~", "5" }, { S, C, P }, { 1, 1, 1 } },
        { "listed percent sign", { "50", "% ", "off" }, { S, C, P, A, O }, { 1, 1, 1 }, { "%" } },
        { "unlisted percent sign after an unspaced word", { "50", "% ", "off" }, { S, C, P, O },
            { 1, 0, 1 } },
        { "unlisted percent sign, Acapela", { "50", "% ", "off" }, { A }, { 1, 1, 1 } },
        { "unlisted percent sign after a spaced word", { "50 ", "% ", "off" }, { S, C, P },
            { 1, 1, 1 } },
        { "a symbol after a hyphen", { "a", "-", "* ", "b" }, { S, C, P }, { 0, 0, 0, 1 } },
        { "a listed symbol after a hyphen", { "a", "-", "* ", "b" }, { S, C, P }, { 0, 0, 1, 1 },
            { "*" } },
        { "a symbol first, CereProc dash", { "- ", "go" }, { P }, { 1, 1 } },
        { "a symbol first, others", { "- ", "go" }, { S, C }, { 0, 1 } },
        { "two-character symbol", { "Really", "?!" }, { S, C, P, O }, { 1, 0 } },
        { "two-character symbol, Acapela", { "Really", "?!" }, { A }, { 1, 1 } },
        { "an ampersand is a word", { "Tom ", "& ", "Jerry" }, { S, A, C, P, O, X }, { 1, 1, 1 } },
        { "a listed symbol of two characters never applies", { "Tom ", "?! ", "x" }, { S },
            { 1, 0, 1 }, { "?!" } },
    };
    for (const WordCase &c : cases) {
        for (const VoiceTypes v : c.voices) {
            SCOPED_TRACE(std::string(c.name) + ", " + segtest::voiceName(v));
            // Rows added for one case would leak into the next: a "%" left over from the listed
            // case would turn the unlisted percent cases into listed ones.
            facets::speechControls(main()).lstPronounce.RemoveAllRows();
            for (const QString &word : c.listed)
                addPronunciation(word, QStringLiteral("spoken"));
            // Has to follow the pronunciation rows, which can change a count: after "a", "-" the
            // unit "* " has 0 when unlisted and 1 when listed.
            const WordItemList units = wordUnits(c.words, v);
            EXPECT_EQ(segtest::highlightCounts(units), c.highlight);
            // Joined words such as "12", "/", "03" are expressed through zero highlight counts
            // alone, so skip counts stay zero throughout this table.
            EXPECT_EQ(segtest::skipCounts(units), std::vector<std::int64_t>(units.size(), 0));
        }
    }
}

TEST_F(WordBranchTest, NumbersDatesAndRangesPerVoice)
{
    const QString nb = QStringLiteral("Norwegian Bokmål");
    // Where one event covers several words, the position of the 1 matters as much as the total.
    // The date 12/05/2020 expects 0, 0, 0, 0, 1 for four voices but 1, 0, 0, 0, 0 online. Language
    // matters as well: with the same voice type, 1990-2000 gives 0, 0, 1 in Norwegian and 1, 0, 1
    // in English.
    const WordCase cases[] = {
        { "date with slashes", { "12", "/", "05", "/", "2020" }, { S, A, C, P },
            { 0, 0, 0, 0, 1 } },
        { "date with slashes, online", { "12", "/", "05", "/", "2020" }, { O }, { 1, 0, 0, 0, 0 } },
        { "date with slashes, voice type 5", { "12", "/", "05", "/", "2020" }, { X },
            { 0, 0, 0, 0, 0 } },
        { "date with hyphens, system", { "12", "-", "05", "-", "2020" }, { S }, { 1, 0, 1, 0, 1 } },
        { "range, engines that say it as one word", { "1990", "-", "2000" }, { C, P },
            { 0, 0, 1 } },
        { "range, Norwegian system voice", { "1990", "-", "2000" }, { S }, { 0, 0, 1 }, {}, nb },
        { "range, other system voice", { "1990", "-", "2000" }, { S, X }, { 1, 0, 1 } },
        { "range, Acapela", { "1990", "-", "2000" }, { A }, { 1, 1, 1 } },
        { "range, online", { "1990", "-", "2000" }, { O }, { 1, 0, 0 } },
        { "decade word", { "1900", "-", "tallet" }, { S, A, C, P, O, X }, { 1, 0, 1 } },
        { "hyphenated word", { "well", "-", "known" }, { S, A, C, P, O, X }, { 0, 0, 1 } },
        { "7-up, Acapela", { "7", "-", "up" }, { A }, { 1, 0, 1 } },
        { "7–up, Acapela", { "7", QStringLiteral("–"), "up" }, { A }, { 0, 0, 1 } },
        { "thousands separator", { "1", ",", "000" }, { S, A, C, P, X }, { 0, 0, 1 } },
        { "thousands separator, online", { "1", ",", "000" }, { O }, { 1, 0, 0 } },
        { "number at the end", { "3", "." }, { S, C, P, O, X }, { 1, 0 } },
        { "number at the end, Acapela speaks the full stop", { "3", "." }, { A }, { 1, 1 } },
        { "comma without a space", { "Hello", ",", "world" }, { S, A, C, P, X }, { 1, 0, 1 } },
        { "comma without a space, online", { "Hello", ",", "world" }, { O }, { 1, 0, 0 } },
        { "comma with its space", { "Hello", ", ", "world" }, { O }, { 1, 0, 1 } },
        { "range written with spaces", { "1990 ", "- ", "2000" }, { S, C, P }, { 1, 1, 1 } },
    };
    for (const WordCase &c : cases) {
        for (const VoiceTypes v : c.voices) {
            SCOPED_TRACE(std::string(c.name) + ", " + segtest::voiceName(v));
            // Voice and language are set here directly because the range rows depend on the
            // language name.
            setVoice(v, c.languageName);
            feedWord(c.words);
            // The text is empty because the words come from the feed filled just above.
            const WordItemList units = split(QString());
            EXPECT_EQ(segtest::highlightCounts(units), c.highlight);
        }
    }
}

TEST_F(WordBranchTest, AlternativeTextIsOneUnitWhoseFurtherWordsPass)
{
    // Three words joined by two word separators, then a full stop marker and the space that Word
    // leaves after an entry.
    const QString picture = QStringLiteral("A__altTextWordSplit__red__altTextWordSplit__car"
                                           "__altTextFullStop__ ");
    for (const VoiceTypes v : { S, A, C, P }) {
        SCOPED_TRACE(segtest::voiceName(v));
        const WordItemList units = wordUnits({ "See ", picture, "go" }, v);
        // Each string reads text, highlight count, skip count. The picture takes one event for its
        // first word and skips two more, so the three units account for 1 + 3 + 1 = 5 events, the
        // number walked below.
        EXPECT_EQ(segtest::describe(units),
            (std::vector<std::string> { "See |1|0", picture.toStdString() + "|1|2", "go|1|0" }));
        // The engine speaks the picture's three words; the highlight stays on the picture.
        EXPECT_TRUE(landsOnSpokenWords(units, WordEventWalk::Document::WordOrSlide,
            { { 0, 0 }, { 1, 1 }, { 1, 1 }, { 1, 1 }, { 2, 2 } }));
    }
    // With the online voice the same picture has no further words to pass, so its skip count is 0.
    EXPECT_EQ(segtest::skipCounts(wordUnits({ "See ", picture, "go" }, O)),
        (std::vector<std::int64_t> { 0, 0, 0 }));
}

TEST_F(WordBranchTest, SpokenMathsOfSeveralWordsIsOneUnitAndOneWordStaysAWord)
{
    // Stands in for the real maths speech. Only the second formula contains "mn", in its tag, so
    // it becomes the single word "two" and the first becomes four words.
    MathsMod::state().spokenForm = [](const QString &formula, bool) {
        return formula.contains(QStringLiteral("mn")) ? QStringLiteral("two")
                                                      : QStringLiteral("a plus b squared");
    };
    // Four spoken words are joined by three separators, hence a skip count of 3. "two" has no
    // separator and is counted like an ordinary word.
    const WordItemList units
        = wordUnits({ "Is ", "<math><mi>a</mi><mo>+</mo><msup>b 2</msup></math> ",
                        "<math><mn>2</mn></math> ", "so" },
            S);
    // An entry with maths comes back trimmed of white space, as a marker token does.
    EXPECT_EQ(segtest::describe(units),
        (std::vector<std::string> { "Is |1|0",
            "a__altTextWordSplit__plus__altTextWordSplit__b__altTextWordSplit__squared|1|3",
            "two|1|0", "so|1|0" }));
}

TEST_F(WordBranchTest, TheWordListEndsBeforeAFinalLineFeedOnly)
{
    EXPECT_EQ(segtest::describe(wordUnits({ "One ", "two", "\n" }, S)),
        (std::vector<std::string> { "One |1|0", "two|1|0" }));
    // A line end elsewhere is an entry; the maths step makes it empty, and empty is a symbol.
    EXPECT_EQ(segtest::describe(wordUnits({ "One ", "\n", "two" }, S)),
        (std::vector<std::string> { "One |1|0", "|0|0", "two|1|0" }));
    // No words is a valid result: an empty list, unlike the missing list that a failed split
    // returns.
    EXPECT_TRUE(wordUnits({}, S).empty());
}

TEST_F(WordBranchTest, SentenceAndParagraphModesSplitTheTextAndNeverAskWord)
{
    bool asked = false;
    // Records any call, and returns a word that would also show up in the units if the feed were
    // used.
    facets::segmentation(main()).wordListFeed = [&asked] {
        asked = true;
        return QStringLiteral("never");
    };
    for (const HighlightTypes mode : { HighlightTypes::Sentence, HighlightTypes::Paragraph }) {
        facets::reading(main()).highlightType = mode;
        // The text is cut at its spaces and the units do not keep them, unlike entries from Word
        // such as "One ". The comma standing alone still gets a highlight count of 0.
        EXPECT_EQ(segtest::describe(split(QStringLiteral("Hello , world"))),
            (std::vector<std::string> { "Hello|1|0", ",|0|0", "world|1|0" }));
    }
    EXPECT_FALSE(asked);
}

TEST_F(WordBranchTest, TheWalkLandsOnTheSpokenWords)
{
    struct WalkCase
    {
        const char *name;
        QStringList words;
        VoiceTypes voice;
        // Each pair is the first and last word index, counted from 0. { 0, 4 } is one event for
        // all five parts of a date, so it suits voices that count it on the last part as well as
        // those that count it on the first.
        std::vector<SpokenEvent> events;  // the engine's events and the words each speaks
    };
    const WalkCase cases[] = {
        { "the comma has no event", { "Hello", ", ", "world" }, S, { { 0, 0 }, { 2, 2 } } },
        { "Acapela speaks the comma", { "Hello", ", ", "world" }, A,
            { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        { "one event for a whole date", { "12", "/", "05", "/", "2020 ", "today" }, S,
            { { 0, 4 }, { 5, 5 } } },
        { "online voice: the date's first word", { "12", "/", "05", "/", "2020" }, O,
            { { 0, 4 } } },
        { "Cerence says a range as one word", { "1990", "-", "2000" }, C, { { 0, 2 } } },
        { "system voice: both years", { "1990", "-", "2000" }, S, { { 0, 0 }, { 2, 2 } } },
        { "Acapela: years and the dash", { "1990", "-", "2000" }, A,
            { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        { "a hyphenated word is one", { "well", "-", "known ", "fact" }, P,
            { { 0, 2 }, { 3, 3 } } },
        { "thousands, online", { "1", ",", "000 ", "left" }, O, { { 0, 2 }, { 3, 3 } } },
    };
    for (const WalkCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + segtest::voiceName(c.voice));
        EXPECT_TRUE(landsOnSpokenWords(
            wordUnits(c.words, c.voice), WordEventWalk::Document::WordOrSlide, c.events));
    }
}

TEST_F(WordBranchTest, FailuresGiveNoListAndOneLine)
{
    // The feed is valid, so the missing voice is the only reason for the first failure.
    feedWord({ "Hello", ", ", "world" });
    facets::voiceSelection(main()).currentVoice.reset();
    EXPECT_FALSE(facets::segmentation(main()).SplitWords(QString()).has_value());

    // A voice is needed again, or the next call would fail for the earlier reason and never show
    // the feed's error.
    setVoice(S);
    // The error must not escape SplitWords: the caller gets an empty optional, and the number and
    // message thrown here turn up in the log.
    facets::segmentation(main()).wordListFeed = []() -> QString {
        throw fw::Error(-1728, QStringLiteral("Word cannot be asked"));
    };
    EXPECT_FALSE(facets::segmentation(main()).SplitWords(QString()).has_value());

    facets::segmentation(main()).wordListFeed = nullptr;
    EXPECT_FALSE(facets::segmentation(main()).SplitWords(QString()).has_value());

    const QStringList failures = log().failures();
    // ASSERT stops the test on a wrong count, which keeps the indexing below within the list.
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures[0], QStringLiteral("frmMain.SplitWords Error (1001): No voice is set"));
    EXPECT_EQ(
        failures[1], QStringLiteral("frmMain.SplitWords Error (-1728): Word cannot be asked"));
    // Only the prefix and number are fixed here; the wording after them is left open.
    EXPECT_TRUE(failures[2].startsWith(QStringLiteral("frmMain.SplitWords Error (1001): ")));
}

}  // namespace
