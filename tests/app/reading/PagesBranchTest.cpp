/*
 * Checks how text is cut into units while Pages is the front application, and how many words and
 * speech events each unit stands for under different voices. The setup puts Pages in front, and
 * each check chooses a voice before it splits. The result is compared either as "text|words|extra
 * events" strings or through the word range expected at each event. The last number counts events
 * beyond the first, so a unit ending in "3|2" covers three Pages words and is passed with three
 * events.
 */
#include "app/reading/SegmentationFixture.h"
#include "app/reading/WordEventWalk.h"

namespace {

using LectavoMod::CurrentApplications;
using segtest::landsOnSpokenWords;
using segtest::SegmentationTest;
using segtest::WordEventWalk;

using namespace segtest::voices;

class PagesBranchTest : public SegmentationTest
{
protected:
    void SetUp() override
    {
        SegmentationTest::SetUp();
        setFront(CurrentApplications::Pages);
    }
    // The voice has to be set before the split because the counts depend on it: "1990-1995" gives
    // 2|1 with A but 2|0 with S.
    std::vector<std::string> unitsOf(const QString &text, VoiceTypes voice)
    {
        setVoice(voice);
        return segtest::describe(split(text));
    }
};

TEST_F(PagesBranchTest, CountsPerVoice)
{
    struct Case
    {
        const char *name;
        QString text;
        std::vector<VoiceTypes> voices;
        // One string for each unit, in text order. An empty list means that the text yields no
        // unit, as for empty text and white space.
        std::vector<std::string> units;
    };
    // A symbol standing alone counts no words, but with some voices it adds an event to the unit
    // before it: "Hello ." gives "Hello|1|1" with S and "Hello|1|0" with O. Extra events add up:
    // with A, "3-4," has one for the range and one for the comma, hence 2|2.
    const Case cases[] = {
        { "an em dash alone", QStringLiteral("—"), { S, A, C, P, O, X }, { "—|0|0" } },
        { "three full stops", QStringLiteral("..."), { S, A, P }, { "...|0|0" } },
        { "question and exclamation marks", QStringLiteral("?!"), { S, A, O }, { "?!|0|0" } },
        { "empty", QString(), { S, A }, {} },
        { "white space", QStringLiteral("   "), { S }, {} },
        { "one word", QStringLiteral("Hello"), { S, A, C, P, O, X }, { "Hello|1|0" } },
        { "a lone full stop after a word", QStringLiteral("Hello ."), { S, A, C, P },
            { "Hello|1|1", ".|0|0" } },
        { "a lone full stop, online", QStringLiteral("Hello ."), { O }, { "Hello|1|0", ".|0|0" } },
        { "a lone parenthesis, CereProc", QStringLiteral("see ("), { P }, { "see|1|0", "(|0|0" } },
        { "a lone parenthesis, system", QStringLiteral("see ("), { S }, { "see|1|1", "(|0|0" } },
        { "a lone colon, CereProc", QStringLiteral("as :"), { P }, { "as|1|0", ":|0|0" } },
        { "a lone semicolon, system", QStringLiteral("as ;"), { S }, { "as|1|1", ";|0|0" } },
        { "a lone underscore", QStringLiteral("fill _ in"), { S, A, C, P },
            { "fill|1|1", "_|0|0", "in|1|0" } },
        { "a lone underscore, online", QStringLiteral("fill _ in"), { O },
            { "fill|1|0", "_|0|0", "in|1|0" } },
        { "one letter and one digit", QStringLiteral("a 7"), { O }, { "a|1|0", "7|1|0" } },
        { "slashes", QStringLiteral("and/or"), { S, A, C, P, O }, { "and/or|2|0" } },
        { "a slashed date", QStringLiteral("12/05/2023"), { S, A, O }, { "12/05/2023|3|0" } },
        { "slash and hyphen", QStringLiteral("a-b/c"), { S, A }, { "a-b/c|2|0" } },
        { "a hyphenated date, system", QStringLiteral("12-05-2023"), { S }, { "12-05-2023|3|2" } },
        { "a hyphenated date, others", QStringLiteral("12-05-2023"), { A, C, P, O, X },
            { "12-05-2023|3|0" } },
        { "a number range, Acapela", QStringLiteral("1990-1995"), { A }, { "1990-1995|2|1" } },
        { "a number range, others", QStringLiteral("1990-1995"), { S, C, P, O },
            { "1990-1995|2|0" } },
        { "a range with an en dash", QStringLiteral("1990–1995"), { A }, { "1990–1995|2|1" } },
        { "a hyphenated word", QStringLiteral("well-known"), { S, A, C, P, O },
            { "well-known|2|0" } },
        { "a comma at the end, Acapela", QStringLiteral("word,"), { A }, { "word,|1|1" } },
        { "a comma at the end, system", QStringLiteral("word,"), { S }, { "word,|1|0" } },
        { "a range with a comma, Acapela", QStringLiteral("3-4,"), { A }, { "3-4,|2|2" } },
        { "a range with a comma, system", QStringLiteral("3-4,"), { S }, { "3-4,|2|0" } },
        { "symbols among words", QStringLiteral("so ?! yes"), { S },
            { "so|1|0", "?!|0|0", "yes|1|0" } },
        { "a lone bracket, CereProc", QStringLiteral("x )"), { P }, { "x|1|0", ")|0|0" } },
        { "a lone bracket, system", QStringLiteral("x )"), { S }, { "x|1|1", ")|0|0" } },
    };
    for (const Case &c : cases) {
        for (const VoiceTypes v : c.voices) {
            SCOPED_TRACE(std::string(c.name) + ", " + segtest::voiceName(v));
            EXPECT_EQ(unitsOf(c.text, v), c.units);
        }
    }
}

TEST_F(PagesBranchTest, TheWalkMovesOverPagesWords)
{
    // Each pair is the first and last Pages word, counted from 0, expected at one event. "and/or"
    // covers words 1 to 2 with a single event, while the date covers 3 to 5 with three, so its
    // pair is listed three times.
    setVoice(S);
    // "Hello" and its full stop are one Pages word, spoken with two events.
    EXPECT_TRUE(landsOnSpokenWords(split(QStringLiteral("Hello . and/or 12-05-2023 end")),
        WordEventWalk::Document::Pages,
        { { 0, 0 }, { 0, 0 }, { 1, 2 }, { 3, 5 }, { 3, 5 }, { 3, 5 }, { 6, 6 } }));
    // With A the range has two words and one extra event, so words 1 to 2 are expected twice
    // before "on" at word 3.
    setVoice(A);
    EXPECT_TRUE(landsOnSpokenWords(split(QStringLiteral("from 1990-1995 on")),
        WordEventWalk::Document::Pages, { { 0, 0 }, { 1, 2 }, { 1, 2 }, { 3, 3 } }));
}

}  // namespace
