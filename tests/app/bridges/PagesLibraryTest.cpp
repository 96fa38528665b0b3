/*
 * Tests the AppleScript library that bridges::pagesLibrarySource produces for Pages, first as text
 * and then as running handlers. The PagesLibraryTest cases check the handler names, properties,
 * line counts and colour values in the generated lines. The PagesHandlersTest cases build that
 * source with a PagesApplication object running, call handlers by name, and read the results from
 * script properties or from the application's body text. Properties keep their values between
 * calls, so several cases depend on the order of their calls and on what an earlier call left
 * behind.
 */
#include "LibraryFixture.h"
#include "platform/apps/docapps/PagesApplication.h"

namespace {

// The Pages library's handlers in the order the program relies on ('M': homophone marking).
const std::vector<std::pair<QString, char>> pagesHandlers {
    { "delaysometime()", 0 },
    { "increasefont()", 0 },
    { "decreasefont()", 0 },
    { "setfont(inputstring)", 0 },
    { "colourhomophoneword(wordindex)", 'M' },
    { "blackselection()", 0 },
    { "blackparagraph(paragraphindex)", 0 },
    { "colourword(colourwordindex)", 0 },
    { "colourparagraph(paragraphindex)", 0 },
    { "unhighlightword(wordindex, resetwordcolourred, resetwordcolourgreen, resetwordcolourblue)",
        0 },
    { "highlightwordandunhighlightprevious(colourwordindex, resetwordcolourred, "
      "resetwordcolourgreen, "
      "resetwordcolourblue)",
        0 },
    { "colourrange(inputstart, inputend)", 0 },
    { "resetrange(inputstart, inputend, resetwordcolourred, resetwordcolourgreen, "
      "resetwordcolourblue)",
        0 },
    { "blackrange(inputstart, inputend)", 0 },
    { "colourwordrange(inputstart, inputend)", 0 },
    { "greydocument()", 0 },
    { "keepdocumentcolours()", 0 },
    { "blackdocument()", 0 },
    { "getword(inputindex)", 0 },
    { "replacedoublespaces()", 0 },
    { "getwordfromindex(inputindex)", 0 },
    { "getparagraph(paragraphindex)", 0 },
    { "getselectiontype()", 0 },
    { "getwordcolour(wordindex)", 0 },
    { "getalltext()", 0 },
    { "getalltextasis()", 0 },
    { "gettext()", 0 },
    { "settextisselected()", 0 },
    { "getselectedtext()", 0 },
    { "getcaretposition()", 0 },
    { "getselectedtextindices()", 0 },
    { "getwordarray(textIn)", 0 },
    { "theSplit(theString, theDelimiter)", 0 },
    { "replace_chars(this_text, search_string, replacement_string)", 0 },
    { "trim(someText)", 0 },
    { "trimOutPunct(someText, includingSentenceBreaks, trimEnds)", 0 },
};

// Compared as a whole and in this order, so a property that is added, renamed or moved in the
// library needs the same change here.
const char *const pagesProperties[]
    = { "strtext", "inputstring", "inputstart", "inputend", "wordcol", "wordcolred", "wordcolgreen",
          "wordcolblue", "wordnumber", "paragraphnumber", "wordtext", "paragraphtext", "charoffset",
          "paraoffset", "wordcount", "paracount", "endofparagraphindex", "textisselected",
          "textbeforecaret", "selectionstartindex", "selectionendindex" };

using PagesLibraryTest = bridgetest::LibraryTest;

// Runs once with homophone marking off and once with it on, because the setting changes which
// handlers the source holds but must leave the properties alike.
TEST_F(PagesLibraryTest, EachBuildHoldsItsHandlersPropertiesAndLines)
{
    for (bool homophones : { false, true }) {
        bridges::PagesLibrarySettings s;
        s.homophoneMarking = homophones;
        const QStringList source = bridges::pagesLibrarySource(s);
        QStringList expected;
        // With marking on, the full table of 36 handlers is expected; with it off, the entry
        // tagged 'M' drops out and 35 remain in the same order.
        for (const auto &[h, when] : pagesHandlers)
            if (when != 'M' || homophones)
                expected.append(h);
        EXPECT_EQ(handlersOf(source), expected);
        // The handler that keeps the body text's colours outside focus mode adds nine lines.
        EXPECT_EQ(source.size(), homophones ? 459 : 449);
        // The property names are read from the compiled script, not searched for in the text, so
        // the list of lines is first joined into one source.
        const macos::CompiledScriptSource compiled(source.join(QLatin1Char('\n')));
        QStringList names;
        for (const auto &p : compiled.properties())
            names.append(p.name);
        QStringList expectedNames;
        for (const char *p : pagesProperties)
            expectedNames.append(QLatin1String(p));
        EXPECT_EQ(names, expectedNames);
        build(source);
        // No document text may reach a shell.
        EXPECT_TRUE(source.filter(QStringLiteral("do shell script")).isEmpty());
    }
}

// Colour settings hold one byte for red, green and blue, while the script takes 16-bit components,
// so a byte is multiplied by 257: 0xFF becomes 255 * 257 = 65535 and 0xC0 becomes 192 * 257 =
// 49344.
TEST_F(PagesLibraryTest, TheColoursAreScaledIntoTheirSixLines)
{
    bridges::PagesLibrarySettings s;
    s.readingColour = 0xFF0000;
    s.homophoneColour = 0x00C000;
    const QStringList source = bridges::pagesLibrarySource(s);
    // The filter keeps the lines that contain the text, so these sizes count lines, not
    // occurrences. The reading colour accounts for five lines and the homophone colour for the
    // sixth.
    EXPECT_EQ(source.filter(QStringLiteral("{65535, 0, 0}")).size(), 5);
    EXPECT_EQ(
        source.filter(QStringLiteral("set color of word wordindex of body text to {0, 49344, 0}"))
            .size(),
        1);
    EXPECT_EQ(
        source.filter(QStringLiteral("set color of body text to {49344, 49344, 49344}")).size(), 1);
    // Without its top byte this is 0x0000FF, which scales to {0, 0, 65535}, so the same five lines
    // turn blue.
    s.readingColour = 0xAB0000FF;  // the top byte does not count
    EXPECT_EQ(bridges::pagesLibrarySource(s).filter(QStringLiteral("{0, 0, 65535}")).size(), 5);
}

}  // namespace

namespace {

using docapps::PagesApplication;
using docapps::Rgb;

// Gives each test a running Pages application and a library built with a red reading colour, so
// coloured text shows up as {65535, 0, 0} in the body's formats. The tests use the pointer both to
// prepare the document and to inspect what the handlers did to it.
class PagesHandlersTest : public bridgetest::LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        pages = run<PagesApplication>();
        bridges::PagesLibrarySettings s;
        s.readingColour = 0xFF0000;
        build(bridges::pagesLibrarySource(s));
    }
    std::shared_ptr<PagesApplication> pages;
};

// A number passed to getword is a character offset from 0, and -1 asks for the caret instead. The
// two differ at a word's end: in "Hello world" offset 5 is the space and counts towards word 2,
// while a caret at 5 still belongs to word 1.
TEST_F(PagesHandlersTest, GetWordFindsTheWordAndParagraphAtAnOffsetOrTheCaret)
{
    pages->open(QStringLiteral("Hello world"));
    const std::vector<std::pair<qlonglong, QString>> offsets { { 4, "1" }, { 5, "2" }, { 7, "2" } };
    for (const auto &[offset, number] : offsets) {
        callWithInts(QStringLiteral("getword"), { offset });
        EXPECT_EQ(prop(QStringLiteral("wordnumber")), number) << offset;
    }
    for (const auto &[at, number] :
        std::vector<std::pair<qsizetype, QString>> { { 0, "1" }, { 5, "1" }, { 6, "2" } }) {
        pages->select(at, at);
        callWithInts(QStringLiteral("getword"), { -1 });
        EXPECT_EQ(prop(QStringLiteral("wordnumber")), number) << at;
        EXPECT_EQ(prop(QStringLiteral("charoffset")), QString::number(at));
    }
    // Looking up the caret's word must leave the clipboard as the user had it.
    EXPECT_EQ(pages->clipboard, "the user's clipboard");
    // The line break belongs to the paragraph it ends: offset 3 is still in paragraph 1, which
    // runs from 0 to 4.
    pages->open(QStringLiteral("abc\ndefg"));
    callWithInts(QStringLiteral("getword"), { 3 });
    EXPECT_EQ(prop(QStringLiteral("paragraphnumber")), "1");
    EXPECT_EQ(prop(QStringLiteral("paraoffset")), "0");
    EXPECT_EQ(prop(QStringLiteral("endofparagraphindex")), "4");
    // The last paragraph is measured as if a break followed it too: it starts at 4, has 4
    // characters, and so ends at 4 + 4 + 1 = 9 although the text is 8 long.
    callWithInts(QStringLiteral("getword"), { 4 });
    EXPECT_EQ(prop(QStringLiteral("paragraphnumber")), "2");
    EXPECT_EQ(prop(QStringLiteral("paraoffset")), "4");
    EXPECT_EQ(prop(QStringLiteral("endofparagraphindex")), "9");
    callWithInts(QStringLiteral("getparagraph"), { 2 });
    EXPECT_EQ(prop(QStringLiteral("paraoffset")), "4");
    EXPECT_EQ(prop(QStringLiteral("paragraphtext")), "defg");
}

// After the trailing space the caret is at word 3 of a two-word text. The number and offset are
// updated but wordtext keeps its old value, so the text belongs to the number only when that
// number is within the word count.
TEST_F(PagesHandlersTest, AWordPastTheEndLeavesTheEarlierWordInPlace)
{
    pages->open(QStringLiteral("One two "));
    callWithInts(QStringLiteral("getword"), { 0 });
    EXPECT_EQ(prop(QStringLiteral("wordtext")), "One");
    pages->select(8, 8);
    callWithInts(QStringLiteral("getword"), { -1 });
    EXPECT_EQ(prop(QStringLiteral("wordnumber")), "3");
    EXPECT_EQ(prop(QStringLiteral("wordtext")), "One");
    EXPECT_EQ(prop(QStringLiteral("charoffset")), "8");
}

TEST_F(PagesHandlersTest, ColouringByWordsAndRanges)
{
    pages->open(QStringLiteral("one two three four five six"));
    // Word numbers start at 1 and both ends are included, so words 3 to 5 turn red and strtext
    // holds the last of them. Character 23, the space after "five", lies outside.
    callWithInts(QStringLiteral("colourwordrange"), { 3, 5 });
    EXPECT_EQ(prop(QStringLiteral("strtext")), "five");
    EXPECT_EQ(pages->body.format(8).colour, (Rgb { 65535, 0, 0 }));
    EXPECT_EQ(pages->body.format(23).colour, Rgb {});
    // Word 4 takes the reading colour, and the word before it, number 3, gets the three components
    // passed in.
    callWithInts(QStringLiteral("highlightwordandunhighlightprevious"), { 4, 1, 2, 3 });
    EXPECT_EQ(pages->body.format(8).colour, (Rgb { 1, 2, 3 }));
    EXPECT_EQ(pages->body.format(14).colour, (Rgb { 65535, 0, 0 }));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "four");
    callWithInts(QStringLiteral("colourword"), { 99 });  // refused: the text stays
    EXPECT_EQ(prop(QStringLiteral("strtext")), "four");
    callWithInts(QStringLiteral("getwordcolour"), { 4 });
    EXPECT_EQ(prop(QStringLiteral("wordcolred")), "65535");
    callWithInts(QStringLiteral("greydocument"), {});
    EXPECT_EQ(pages->body.format(0).colour, (Rgb { 49344, 49344, 49344 }));
    // Character ranges also count from 1 with both ends included: 1 to 3 covers positions 0 to 2,
    // and position 3 stays grey.
    callWithInts(QStringLiteral("blackrange"), { 1, 3 });
    EXPECT_EQ(pages->body.format(2).colour, Rgb {});
    EXPECT_EQ(pages->body.format(3).colour, (Rgb { 49344, 49344, 49344 }));
}

// greydocument keeps the text's colours before greying it, and blackdocument puts the kept colours
// back. The comparison covers the formats of the whole body, not just samples.
TEST_F(PagesHandlersTest, AFocusPassGivesTheTextItsOwnColoursBack)
{
    pages->open(QStringLiteral("Red words, green words."));
    const Rgb red { 65535, 0, 0 };
    const Rgb green { 0, 40000, 0 };
    for (qsizetype i = 0; i < 9; ++i)
        pages->body.format(i).colour = red;
    for (qsizetype i = 11; i < 16; ++i)
        pages->body.format(i).colour = green;
    const auto own = pages->body.formats();
    call(QStringLiteral("greydocument"));
    EXPECT_EQ(pages->body.format(0).colour, (Rgb { 49344, 49344, 49344 }));
    EXPECT_EQ(pages->body.format(12).colour, (Rgb { 49344, 49344, 49344 }));
    // A second start keeps the first colours, not the grey.
    call(QStringLiteral("greydocument"));
    // Colouring during the pass must not matter at its end, because blackdocument works from the
    // kept colours and not from what the text shows at that moment.
    callWithInts(QStringLiteral("colourword"), { 3 });
    callWithInts(QStringLiteral("blackrange"), { 1, 10 });
    call(QStringLiteral("blackdocument"));
    EXPECT_EQ(pages->body.formats(), own);

    // Nothing kept any more: black, as for text never greyed.
    call(QStringLiteral("blackdocument"));
    EXPECT_EQ(pages->body.format(0).colour, Rgb {});
    EXPECT_EQ(pages->body.format(12).colour, Rgb {});

    // Text that changed length in between cannot be matched to its colours: black.
    pages->body.format(0).colour = red;
    // Colours are kept here for 23 characters; the insertion makes the text 27 long, so
    // blackdocument falls back to black throughout.
    call(QStringLiteral("greydocument"));
    pages->body.insert(0, QStringLiteral("New "));
    call(QStringLiteral("blackdocument"));
    for (qsizetype i = 0; i < pages->body.size(); ++i)
        EXPECT_EQ(pages->body.format(i).colour, Rgb {}) << i;
}

// keepdocumentcolours stores the colours as greydocument does but leaves the text as it looks, for
// a pass that colours ranges without greying the rest. The same blackdocument call ends both kinds
// of pass.
TEST_F(PagesHandlersTest, ColoursKeptBeforeAPieceComeBackAtItsEnd)
{
    pages->open(QStringLiteral("Red words, plain words."));
    const Rgb red { 65535, 0, 0 };
    for (qsizetype i = 0; i < 9; ++i)
        pages->body.format(i).colour = red;
    const auto own = pages->body.formats();
    call(QStringLiteral("keepdocumentcolours"));
    EXPECT_EQ(pages->body.formats(), own) << "keeping changes no colour";
    callWithInts(QStringLiteral("colourrange"), { 1, 10 });
    callWithInts(QStringLiteral("colourword"), { 3 });
    call(QStringLiteral("blackdocument"));
    EXPECT_EQ(pages->body.formats(), own);
}

TEST_F(PagesHandlersTest, SelectionsAndTheWholeText)
{
    pages->open(QStringLiteral("one two, three four five"));
    call(QStringLiteral("getselectiontype"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "@noselection@");
    call(QStringLiteral("gettext"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "one two three four five");
    // Positions 15 to 24 hold "four five", which are words 4 and 5. The indices are word numbers,
    // not character positions.
    pages->select(15, 24);
    call(QStringLiteral("getselectedtextindices"));
    EXPECT_EQ(prop(QStringLiteral("selectionstartindex")), "4");
    EXPECT_EQ(prop(QStringLiteral("selectionendindex")), "5");
    EXPECT_EQ(pages->clipboard, "the user's clipboard");
    // A bare caret is no selection: textisselected turns false, while the start index keeps the 4
    // from the selection before, so the flag has to be read first.
    pages->select(3, 3);
    call(QStringLiteral("getselectedtextindices"));
    EXPECT_EQ(prop(QStringLiteral("textisselected")), "false");
    EXPECT_EQ(prop(QStringLiteral("selectionstartindex")), "4");
}

// Each pair of spaces becomes one in a single pass, so a run of three or four shrinks to two, not
// one. The "c" moves from position 9 to 6 and must bring its colour along.
TEST_F(PagesHandlersTest, DoubleSpacesCloseUpInOnePassKeepingTheStyling)
{
    pages->open(QStringLiteral("a   b    c"));
    pages->body.format(9).colour = { 7, 7, 7 };
    call(QStringLiteral("replacedoublespaces"));
    EXPECT_EQ(pages->body.text(), "a  b  c");
    EXPECT_EQ(pages->body.format(6).colour, (Rgb { 7, 7, 7 }));
}

// The flag in each case is includingSentenceBreaks. When false, "!" and "?" turn into full stops;
// when true, sentence marks become spaces. Commas and apostrophes vanish without a gap, so "1,000"
// gives "1000", while dashes, bullets and line breaks become spaces, and runs of spaces close up
// to one.
TEST_F(PagesHandlersTest, TextCleaning)
{
    const std::vector<std::tuple<QString, bool, QString>> cases {
        { "Hello, world! Is it?", false, "Hello world. Is it." },
        { "Hello, world! Is it?", true, "Hello world Is it " },
        { "don't 1,000 a,b", false, "dont 1000 ab" },
        { "one–two one—two", false, "one two one two" },
        { "•start", false, " start" },
        { "Wait...", false, "Wait..." },
        { "Wait...", true, "Wait " },
        { "a    b", false, "a b" },
        { "line\nnext", false, "line next" },
    };
    // The last argument, trimEnds, is off, so spaces left at either end stay visible in the
    // expected text.
    for (const auto &[in, breaks, out] : cases)
        EXPECT_EQ(docapps::pagesTrimOutPunct(in, breaks, false), out) << in.toStdString();
    EXPECT_EQ(docapps::pagesTrim(QStringLiteral("  x \n ")), "x \n");  // spaces only
    pages->open(QStringLiteral("Hi, you!"));
    // getalltext cleans the text as in the cases above, whereas getalltextasis returns it
    // untouched.
    call(QStringLiteral("getalltext"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Hi you.");
    call(QStringLiteral("getalltextasis"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Hi, you!");
}

}  // namespace
