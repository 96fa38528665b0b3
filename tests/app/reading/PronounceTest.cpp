/*
 * Checks how words are replaced by the pronunciations listed in the speech controls, both for a
 * single text (ApplyPronounce) and for the stored word units (ApplyPronounceToWordArray). A test
 * fills the list through rows(), sets what else the result depends on, such as the front
 * application, the voice or the pause option, and compares the returned text exactly. The unit
 * tests also look at wordsToSpeak, which is rewritten in place while its counts must stay. Both
 * calls return a text even when they fail, so failures are read from the log.
 */
#include "app/reading/SegmentationFixture.h"
#include "mainwindow/LayoutSpeech.h"
#include "reading/PronunciationFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"

namespace {

using LectavoMod::CurrentApplications;
using segtest::SegmentationTest;

class PronounceTest : public SegmentationTest
{
protected:
    // Empties the list before filling it, so a test can call this again for a new set, and an
    // empty argument leaves no rows. The pairs go in as given, which matters where two rows fit
    // the same word.
    void rows(std::initializer_list<std::pair<const char *, const char *>> pairs)
    {
        facets::speechControls(main()).lstPronounce.RemoveAllRows();
        for (const auto &[word, pronunciation] : pairs)
            addPronunciation(QString::fromUtf8(word), QString::fromUtf8(pronunciation));
    }
};

TEST_F(PronounceTest, WordsAndPiecesAreLookedUp)
{
    struct Case
    {
        const char *name;
        QString text;
        QString spoken;
    };
    // Some rows collide on purpose: "a" gives "b" and "b" gives "c", so a second lookup would show
    // as "c"; "two" and "TWO" differ only in letter case, so their order decides.
    rows({ { "colour", "color" }, { "New York", "New York City" }, { "self", "own" },
        { "help", "aid" }, { "e.g.", "for example" }, { "don't", "do not" }, { "&", "and" },
        { "a", "b" }, { "b", "c" }, { "two", "first" }, { "TWO", "second" },
        { "zürich", "Tsürich" } });
    // A space inside a pronunciation comes out as a hyphen, so one word stays one word: "(e.g.,
    // don't!)" has two words and so has "(for-example, do-not!)".
    const Case cases[] = {
        { "any letter case, the pronunciation as written", QStringLiteral("colour Colour COLOUR"),
            QStringLiteral("color color color") },
        { "a row whose word holds a space never matches", QStringLiteral("I New York"),
            QStringLiteral("I New York") },
        { "pieces between punctuation", QStringLiteral("self-help"), QStringLiteral("own-aid") },
        { "punctuation stays", QStringLiteral("colour, (colour)"),
            QStringLiteral("color, (color)") },
        { "a row with punctuation matches as written", QStringLiteral("e.g. DON'T"),
            QStringLiteral("for-example do-not") },
        { "and without the punctuation around it", QStringLiteral("(e.g., don't!)"),
            QStringLiteral("(for-example, do-not!)") },
        { "only its whole text, never a part of a word", QStringLiteral("e.g.x xe.g. don'ts"),
            QStringLiteral("e.g.x xe.g. don'ts") },
        { "punctuation alone is not looked up", QStringLiteral("&, (&)"),
            QStringLiteral("&, (&)") },
        { "one symbol alone matches", QStringLiteral("R&D & co"), QStringLiteral("R&D and co") },
        { "a replaced word is not looked up again", QStringLiteral("a"), QStringLiteral("b") },
        { "the row nearest the top wins", QStringLiteral("Two"), QStringLiteral("first") },
        { "typography is made plain", QStringLiteral("colour’s “colour”"),
            QStringLiteral("color's \"color\"") },
        { "runs of spaces survive", QStringLiteral("colour  colour"),
            QStringLiteral("color  color") },
        { "line ends at a word's edge go", QStringLiteral("colour\n colour"),
            QStringLiteral("color color") },
        { "accented letters are letters of a word", QStringLiteral("ZÜRICH Zürich-Ost"),
            QStringLiteral("Tsürich Tsürich-Ost") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(c.text), c.spoken);
    }
    // The shipped Swedish rows, with their dots, wherever the sentence puts them.
    rows({ { "t.ex.", "till exempel" }, { "bl.a.", "bland annat" }, { "osv.", "och så vidare" },
        { "ca", "cirka" } });
    // The dots belong to the rows, so "bl.a.," keeps only its comma, and "osv." at the end takes
    // the sentence's full stop with it.
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(
                  QStringLiteral("Frukt, t.ex. äpplen, bl.a., ca 3 kg osv.")),
        QStringLiteral("Frukt, till-exempel äpplen, bland-annat, cirka 3 kg och-så-vidare"));
    rows({ { "NY", "New York" } });
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("to NY now")),
        QStringLiteral("to New-York now"));
    // An error would only be logged and the text returned unreplaced, so the log is checked as
    // well as the texts.
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(PronounceTest, CalculatorKeysAreSpokenByName)
{
    setFront(CurrentApplications::Calculator);
    // This row competes with the key's name: "+" alone is the key and gives "plus", while "+ " is
    // no key and falls to the row, giving "and".
    rows({ { "+", "and" } });
    const std::pair<QString, QString> keys[] = {
        { QStringLiteral("/"), QStringLiteral("divided by") },
        { QStringLiteral("+"), QStringLiteral("plus") },
        { QStringLiteral("-"), QStringLiteral("minus") },
        { QStringLiteral("*"), QStringLiteral("times") },
        { QStringLiteral("."), QStringLiteral("point") },
        { QStringLiteral(","), QStringLiteral("point") },
        { QStringLiteral("7"), QStringLiteral("7") },
        { QStringLiteral("+ "), QStringLiteral("and ") },  // two characters: no key
    };
    for (const auto &[text, spoken] : keys) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(text), spoken);
    }
    setFront(CurrentApplications::Other);
    EXPECT_EQ(
        facets::pronunciation(main()).ApplyPronounce(QStringLiteral("+")), QStringLiteral("and"));
}

TEST_F(PronounceTest, PauseBetweenWordsJoinsWithColonsExceptForAcapela)
{
    // With the option on, words are joined by a colon and one space, and a double space between
    // them collapses into that same join.
    facets::speechControls(main()).chkPause.setValue(true);
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("Hello world")),
        QStringLiteral("Hello: world"));
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("Hello  world")),
        QStringLiteral("Hello: world"));
    // The option is still on here; the voice type alone brings the plain space back.
    setVoice(VoiceTypes::Acapela);
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("Hello world")),
        QStringLiteral("Hello world"));
    facets::speechControls(main()).chkPause.setValue(false);
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("Hello  world")),
        QStringLiteral("Hello  world"));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(PronounceTest, AFailureGivesTheTextBeforeAnyReplacement)
{
    rows({ { "colour", "color" } });
    facets::speechControls(main()).chkPause.setValue(true);
    // Joining two words with the pause option asks for the voice's type, so two words fail without
    // a voice. The text returned has its apostrophe made plain but no word replaced.
    facets::voiceSelection(main()).currentVoice.reset();
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("colour’s colour")),
        QStringLiteral("colour's colour"));
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("colour")),
        QStringLiteral("color"));
    // With rows in the list a word is split at its punctuation, which needs this pattern; without
    // it even a single word comes back as it was.
    facets::wordPatterns(main()).regExPunctuationIncApos.reset();
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("colour")),
        QStringLiteral("colour"));
    const QStringList failures = log().failures();
    // Two failures, not three: the one-word text in between needed no join, so the absent voice
    // was never asked for.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0], QStringLiteral("frmMain.ApplyPronounce Error (1001): No voice is set"));
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("frmMain.ApplyPronounce Error (1001): ")));
}

TEST_F(PronounceTest, TheUnitFormRewritesTheUnitsAndKeepsTheirCounts)
{
    rows({ { "colour", "color" }, { "NY", "New York" } });
    setFront(CurrentApplications::Pages);
    // The units come from the real splitting, and their counts are noted before the replacement,
    // because the highlight steps rely on them afterwards.
    facets::reading(main()).wordsToSpeak
        = facets::segmentation(main()).SplitWords(QStringLiteral("NY colour-scheme ."));
    ASSERT_TRUE(facets::reading(main()).wordsToSpeak);
    const std::vector<std::int64_t> highlight
        = segtest::highlightCounts(*facets::reading(main()).wordsToSpeak);
    const std::vector<std::int64_t> skip
        = segtest::skipCounts(*facets::reading(main()).wordsToSpeak);
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounceToWordArray(),
        QStringLiteral("New-York color-scheme ."));
    // "New-York" still counts as one word to highlight and "color-scheme" as two, as before the
    // rewriting.
    EXPECT_EQ(segtest::describe(*facets::reading(main()).wordsToSpeak),
        (std::vector<std::string> { "New-York|1|0", "color-scheme|2|1", ".|0|0" }));
    EXPECT_EQ(segtest::highlightCounts(*facets::reading(main()).wordsToSpeak), highlight);
    EXPECT_EQ(segtest::skipCounts(*facets::reading(main()).wordsToSpeak), skip);

    // A list that is present but empty gives an empty text and no failure, unlike a list that is
    // absent.
    facets::reading(main()).wordsToSpeak = WordItemList {};
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounceToWordArray(), QString());
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(PronounceTest, TheUnitFormTakesCalculatorKeysWithTheirSpaces)
{
    setFront(CurrentApplications::Calculator);
    rows({ { "+", "and" } });
    // Units are compared with their spaces, so " +" is neither the key nor the row's word. It
    // stays, and its own space follows the joining one: "plus  + 2".
    facets::reading(main()).wordsToSpeak
        = WordItemList { std::make_shared<WordItem>(WordItem { "+", 1, 0 }),
              std::make_shared<WordItem>(WordItem { " +", 1, 0 }),
              std::make_shared<WordItem>(WordItem { "2", 1, 0 }) };
    EXPECT_EQ(
        facets::pronunciation(main()).ApplyPronounceToWordArray(), QStringLiteral("plus  + 2"));
    EXPECT_EQ(segtest::describe(*facets::reading(main()).wordsToSpeak),
        (std::vector<std::string> { "plus|1|0", " +|1|0", "2|1|0" }));
}

TEST_F(PronounceTest, TheUnitFormKeepsWhatItStoredBeforeAFailure)
{
    rows({ { "colour", "color" } });
    facets::speechControls(main()).chkPause.setValue(true);
    // The first unit needs no join and is stored as "color"; the second holds a space, needs the
    // voice and fails. The text returned stops after the first unit and its separator.
    facets::reading(main()).wordsToSpeak
        = WordItemList { std::make_shared<WordItem>(WordItem { "colour", 1, 0 }),
              std::make_shared<WordItem>(WordItem { "two words", 1, 0 }) };
    facets::voiceSelection(main()).currentVoice.reset();
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounceToWordArray(), QStringLiteral("color "));
    EXPECT_EQ((*facets::reading(main()).wordsToSpeak)[0]->contentString, QStringLiteral("color"));
    EXPECT_EQ(
        (*facets::reading(main()).wordsToSpeak)[1]->contentString, QStringLiteral("two words"));
    // An absent list is a failure, which makes the second of the two counted below.
    facets::reading(main()).wordsToSpeak.reset();
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounceToWordArray(), QString());
    EXPECT_EQ(log().failures().size(), 2);
}

TEST_F(PronounceTest, WithNoRowsTheWordsAreSpokenAsTheyAreWithoutAskingThePunctuation)
{
    rows({});
    // Nothing to split a word at punctuation for: the pattern is not even needed.
    facets::wordPatterns(main()).regExPunctuationIncApos.reset();
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("self-help, (colour) e.g. don't"),
            QStringLiteral("self-help, (colour) e.g. don't") },
        { QStringLiteral("colour’s “colour”"), QStringLiteral("colour's \"colour\"") },
        { QStringLiteral("R&D  & co."), QStringLiteral("R&D  & co.") },
    };
    for (const auto &[text, spoken] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(text), spoken);
    }
    // The pause join does not depend on the rows: the colon follows the comma that belongs to the
    // word, giving "self-help,: now."
    facets::speechControls(main()).chkPause.setValue(true);
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("self-help, now.")),
        QStringLiteral("self-help,: now."));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PronounceTest, RowsChangedByAnEventApplyToTheWordsAfterIt)
{
    // A zero interval lets queued events run between the words of the loop, so the posted change
    // comes into effect in mid-text.
    facets::segmentation(main()).loopYieldIntervalMs = 0;
    rows({ { "one", "1" } });
    // Runs after the first word: "one" has become "1" by then, "two" finds the new row, and the
    // last "one" finds its row gone and stays.
    fw::post([&] {
        addPronunciation(QStringLiteral("two"), QStringLiteral("2"));
        facets::speechControls(main()).lstPronounce.RemoveRowAt(0);
    });
    EXPECT_EQ(facets::pronunciation(main()).ApplyPronounce(QStringLiteral("one two one")),
        QStringLiteral("1 2 one"));
}

}  // namespace
