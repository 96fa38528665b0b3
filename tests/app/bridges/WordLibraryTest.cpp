/*
 * Builds the script library for Word under different settings and runs its handlers against a
 * model of Word, checking the answers, the formatting, the selection and the undo list. Some tests
 * read only the generated source: which handlers it holds and how it writes colours. The others
 * build a library, open a text, place the selection and then call handlers, whose answers are left
 * in properties such as strtext. The handlers share script state, such as a working range and the
 * count of steps behind the last mark, so a call can depend on the ones before it.
 */
#include "LibraryFixture.h"
#include "platform/apps/docapps/WordApplication.h"

namespace {

using docapps::Rgb;
using docapps::WordApplication;

// The Word library's handlers in the order the program relies on; the marks say
// which build condition writes them (H: the Highlight tab shows, M: homophone marking).
const std::vector<std::pair<QString, char>> wordHandlers {
    { "turnspelloff()", 0 },
    { "resetspell()", 0 },
    { "clearundo()", 0 },
    { "undolasthighlightsetend()", 0 },
    { "undolasthighlightsetstart()", 0 },
    { "nextword()", 'H' },
    { "nextwords(numberofwords)", 'H' },
    { "movewords(numberofwords)", 0 },
    { "getactiveworddocumentname()", 0 },
    { "nextsentence()", 'H' },
    { "nextparagraph()", 'H' },
    { "gettext()", 0 },
    { "getalltext()", 0 },
    { "getselectiontype()", 0 },
    { "getsentencetext()", 0 },
    { "getprecontexttext()", 0 },
    { "getpostcontexttext()", 0 },
    { "clearhomophones()", 0 },
    { "colourhomophoneword()", 'M' },
    { "resethomophoneword(resetstart, resetend, resettext, resetred, resetgreen, resetblue)", 'M' },
    { "colourwordandprev()", 0 },
    { "colourwordandnext()", 0 },
    { "colourword()", 'H' },
    { "decreasefont()", 0 },
    { "greydocument()", 0 },
    { "blackdocument()", 0 },
    { "blacksentenceandmovestart()", 0 },
    { "getword()", 0 },
    { "getwordandprevword()", 0 },
    { "getwordandnextword()", 0 },
    { "increasecharacterspacing()", 0 },
    { "increasefont()", 0 },
    { "increaselinespacing()", 0 },
    { "increaseparagraphspacing()", 0 },
    { "movetonextword()", 0 },
    { "movetoprevword()", 0 },
    { "setfont(inputstring)", 0 },
    { "getcurrentposition()", 0 },
    { "atendofdoc()", 0 },
    { "movetostartofparagraph()", 0 },
    { "movetostartofdoc()", 0 },
    { "movetostartofsentence()", 0 },
    { "getwordlist()", 0 },
    { "gettextincludingmaths(rng, insertSplitter)", 0 },
    { "replace_chars(this_text, search_string, replacement_string)", 0 },
    { "convertListToString(theList, theDelimiter)", 0 },
};

// SetUp starts Word but builds no library, since the settings differ from test to test; a test
// must call build before it calls a handler.
class WordLibraryTest : public bridgetest::LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        word = run<WordApplication>();
    }
    // Positions count from 0 and the end is exclusive, so equal values make a caret. The model
    // adds a final paragraph mark to the text: "Alpha beta" has its end caret at 10, with the mark
    // after it.
    void open(const QString &text, qsizetype start, qsizetype end)
    {
        word->open(QStringLiteral("Essay.docx"), text);
        word->select(start, end);
    }
    std::shared_ptr<WordApplication> word;
};

TEST_F(WordLibraryTest, EachBuildHoldsTheHandlersOfItsConditionsAndCompiles)
{
    // Guards the table above itself, so that a row lost from it cannot go unnoticed together with
    // its handler.
    EXPECT_EQ(wordHandlers.size(), 46u);
    // Runs all 16 combinations of two versions, two background colours and the two switches,
    // because the conditions act on the same source. With both switches off, 39 of the 46 handlers
    // remain: five depend on the Highlight tab and two on homophone marking.
    for (double version : { 15.0, 16.0 })
        for (std::int64_t back : { 0, 15 })
            for (bool tab : { false, true })
                for (bool homophones : { false, true }) {
                    bridges::WordLibrarySettings s;
                    s.wordVersion = version;
                    s.readingHighlightBackColour = back;
                    s.tabHighlightShowing = tab;
                    s.homophoneMarking = homophones;
                    const QStringList source = bridges::wordLibrarySource(s);
                    QStringList expected;
                    // A handler without a mark is expected in each build; a marked one only when
                    // its own condition holds. The order of the table is compared too.
                    for (const auto &[h, when] : wordHandlers)
                        if ((when != 'H' || tab) && (when != 'M' || homophones))
                            expected.append(h);
                    EXPECT_EQ(handlersOf(source), expected);
                    build(source);
                    // Versions below 16 get two extra lines that set the selection's start, and
                    // version 16 gets none.
                    EXPECT_EQ(source
                                  .filter(QStringLiteral(
                                      "set selection start of selection to currentposition"))
                                  .size(),
                        version < 16 ? 2 : 0);
                    // Colour 15 is yellow. The five lines need both a background colour and a
                    // showing tab, and homophone marking does not change their number.
                    EXPECT_EQ(
                        source.filter(QStringLiteral("highlight color index of myRange to yellow"))
                            .size(),
                        back && tab ? 5 : 0);
                    EXPECT_EQ(bridges::wordLibrarySource(s), source);  // the same on a rebuild
                }
}

TEST_F(WordLibraryTest, ColoursAreWrittenInWordsRange)
{
    // Each byte is multiplied by 257, which takes 255 to 65535 exactly. In the last case 0xC0 is
    // 192 and gives 49344, 0x80 is 128 and gives 32896, and the top byte 0x7F is left out of the
    // result.
    const std::vector<std::pair<bridges::Colour, QString>> cases {
        { 0xFF0000, "({65535, 0, 0} as RGB color)" },
        { 0x000000, "({0, 0, 0} as RGB color)" },
        { 0xFFFFFF, "({65535, 65535, 65535} as RGB color)" },
        { 0x7FC00080, "({49344, 0, 32896} as RGB color)" },
    };
    for (const auto &[colour, text] : cases) {
        bridges::WordLibrarySettings s;
        s.readingColour = colour;
        // Leaves out the two handlers that depend on homophone marking, so that none of their
        // lines can supply the match.
        s.homophoneMarking = false;
        const QStringList lines = bridges::wordLibrarySource(s);
        EXPECT_FALSE(lines.filter(QStringLiteral("set color of font object of myRange to ") + text)
                         .isEmpty())
            << text.toStdString();
    }
}

TEST_F(WordLibraryTest, TheHighlightBackgroundIsWrittenByWordsColourName)
{
    // Numbers 1 to 16 have a name; 0 and 17 lie just outside at either end and must give "no
    // highlight" instead of a wrong or empty name.
    const std::vector<std::pair<std::int64_t, QString>> cases {
        { 1, "black" },
        { 15, "yellow" },
        { 16, "white" },
        { 0, {} },
        { 17, {} },
    };
    for (const auto &[colour, name] : cases) {
        bridges::WordLibrarySettings s;
        s.readingHighlightBackColour = colour;
        const QStringList set = bridges::wordLibrarySource(s).filter(
            QStringLiteral("set highlight color index of myRange to "));
        if (name.isEmpty()) {
            EXPECT_EQ(set.filter(QStringLiteral(" to no highlight")).size(), set.size()) << colour;
        } else {
            // One line with the name is enough here, as lines that take the highlight off may
            // stand beside it.
            EXPECT_FALSE(set.filter(QStringLiteral(" to ") + name).isEmpty()) << colour;
        }
    }
}

// Runs the pass once without and once with a background colour, because the two make a different
// number of undo steps and the handler that takes a mark off must take back just as many.
TEST_F(WordLibraryTest, AHighlightPassLeavesTheUndoListAndFormattingAsTheyWere)
{
    for (std::int64_t back : { 0, 15 }) {
        bridges::WordLibrarySettings s;
        s.readingHighlightBackColour = back;
        build(bridges::wordLibrarySource(s));
        open(QStringLiteral("One two three."), 0, 0);
        word->typeText(0, QStringLiteral("So "));  // the user's own history
        // The text is now "So One two three.", and this colours "One". The typing and the
        // colouring are the user's two steps, which must survive the pass.
        word->setColour({ 3, 6 }, { 100, 200, 300 });
        word->select(0, 0);
        // Both snapshots are taken before clearundo and the first mark, so the comparison at the
        // end covers everything the pass did.
        const auto undoBefore = word->document.undoLabels();
        const auto formatsBefore = word->document.formats();
        call(QStringLiteral("clearundo"));
        QStringList spoken;
        // The four rounds mark "So", "One", "two" and "three" in turn. Each mark comes off before
        // the next goes on, so the undo list never grows by more than one mark.
        for (int i = 0; i < 4; ++i) {
            call(QStringLiteral("nextword"));
            spoken.append(prop(QStringLiteral("strtext")));
            // Font colour and background are separate steps in Word, hence two with a background
            // colour and one without.
            EXPECT_EQ(word->document.undoDepth(), undoBefore.size() + (back ? 2 : 1));
            call(QStringLiteral("undolasthighlightsetend"));
        }
        // With a background colour the marked range also takes in the blank before the word, so
        // the answer is " One ". The first word has nothing before it.
        EXPECT_EQ(spoken.mid(0, 2), (QStringList { "So ", back ? " One " : "One " }));
        EXPECT_EQ(word->document.undoLabels(), undoBefore);
        EXPECT_TRUE(word->document.formats() == formatsBefore);
        EXPECT_EQ(word->selectionStart, word->selectionEnd);
    }
}

// greydocument must remember the colour of each stretch of text before it greys the document, and
// blackdocument must put these back, with a nextword mark made in between.
TEST_F(WordLibraryTest, AFocusPassGivesTheTextItsOwnColoursBack)
{
    for (std::int64_t back : { 0, 15 }) {
        bridges::WordLibrarySettings s;
        s.readingHighlightBackColour = back;
        build(bridges::wordLibrarySource(s));
        open(QStringLiteral("Red words, green words."), 0, 0);
        word->setColour({ 0, 9 }, { 65535, 0, 0 });
        // The range 11 to 16 is "green", so the text has two coloured stretches with black ones
        // between and after them.
        word->setColour({ 11, 16 }, { 0, 40000, 0 });
        std::vector<Rgb> own;
        for (qsizetype i = 0; i < word->document.size(); ++i)
            own.push_back(word->document.format(i).colour);
        call(QStringLiteral("greydocument"));
        // Without this check the comparison below would also pass if greydocument did nothing.
        EXPECT_NE(word->document.format(0).colour, own.at(0));
        // The document is grey by now; were the colours taken again here, grey would be remembered
        // as the text's own.
        call(QStringLiteral("greydocument"));  // a second start keeps the first colours
        call(QStringLiteral("nextword"));
        call(QStringLiteral("blackdocument"));
        for (qsizetype i = 0; i < word->document.size(); ++i)
            EXPECT_EQ(word->document.format(i).colour, own.at(std::size_t(i))) << i;
        // Nothing is kept any more, and changed text cannot be matched: black.
        call(QStringLiteral("blackdocument"));
        EXPECT_EQ(word->document.format(0).colour, Rgb {});
        // "Red" is coloured again and greyed, then four characters typed in front move all the
        // text along. Colours remembered by position would now land on the wrong letters, so
        // offset 4, the moved "R", must turn black and not red.
        word->setColour({ 0, 3 }, { 65535, 0, 0 });
        call(QStringLiteral("greydocument"));
        word->typeText(0, QStringLiteral("New "));
        call(QStringLiteral("blackdocument"));
        EXPECT_EQ(word->document.format(4).colour, Rgb {});
        EXPECT_EQ(word->document.format(12).colour, Rgb {});
    }
}

// The typing is the newest step in the undo list when the mark is to come off. A plain undo would
// take back the user's words and leave the colour, so both the text and the colour are checked.
TEST_F(WordLibraryTest, AnEditDuringAHighlightIsKeptAndTheColourPutBack)
{
    build(bridges::wordLibrarySource({}));
    open(QStringLiteral("One two."), 0, 0);
    call(QStringLiteral("nextword"));
    word->typeText(8, QStringLiteral(" More"));  // typed while the word is marked
    call(QStringLiteral("undolasthighlightsetend"));
    EXPECT_EQ(word->document.text(), QStringLiteral("One two. More\r"));
    EXPECT_EQ(word->document.format(0).colour, Rgb {});
    // The caret stands after "One ", where the next nextword has to go on.
    EXPECT_EQ(word->selectionStart, 4);
}

TEST_F(WordLibraryTest, SentenceAndParagraphMarksAreInTheReadingColourAndComeOff)
{
    bridges::WordLibrarySettings s;
    s.readingColour = 0x00FF00;
    // The two colours differ on purpose, so that a mark made in the homophone colour would show.
    s.homophoneColour = 0xFF0000;
    build(bridges::wordLibrarySource(s));
    const Rgb green { 0, 65535, 0 };
    const std::vector<std::pair<QString, QString>> cases {
        { QStringLiteral("nextsentence"), QStringLiteral("One two. ") },
        { QStringLiteral("nextparagraph"), QStringLiteral("One two. Three.\r") },
    };
    for (const auto &[handler, marked] : cases) {
        SCOPED_TRACE(handler.toStdString());
        // Each round opens the text anew, which sets the caret back to the start and removes what
        // the last round left.
        open(QStringLiteral("One two. Three.\rNext."), 0, 0);
        call(QStringLiteral("clearundo"));
        call(handler);
        EXPECT_EQ(prop(QStringLiteral("strtext")), marked);
        std::vector<Rgb> colours;
        for (qsizetype i = 0; i < marked.size(); ++i)
            colours.push_back(word->document.format(i).colour);
        // Each marked character must be green, the trailing blank or paragraph mark included,
        // while the first one after the range stays black.
        EXPECT_EQ(colours, std::vector<Rgb>(std::size_t(marked.size()), green));
        EXPECT_EQ(word->document.format(marked.size()).colour, Rgb {});
        call(QStringLiteral("undolasthighlightsetend"));
        EXPECT_EQ(word->document.format(0).colour, Rgb {});
    }
}

// With the background colour set, nextword makes two undo steps but colourhomophoneword makes one.
// If the undoing handler went by the setting and not by the mark, it would also take back the
// user's own "Font Color" step.
TEST_F(WordLibraryTest, AMarkOfOneStepIsTakenOffWithOneUndo)
{
    bridges::WordLibrarySettings s;
    s.readingHighlightBackColour = 15;
    build(bridges::wordLibrarySource(s));
    open(QStringLiteral("Their there."), 0, 0);
    // The user's step to be protected; the mark made next changes the same letters.
    word->setColour({ 0, 5 }, { 1, 1, 1 });
    call(QStringLiteral("colourhomophoneword"));
    EXPECT_EQ(word->document.format(0).colour, (Rgb { 65535, 0, 0 }));
    call(QStringLiteral("undolasthighlightsetstart"));
    EXPECT_EQ(word->document.undoLabels(), QStringList { "Font Color" });  // the user's step stays
    EXPECT_EQ(word->document.format(0).colour, (Rgb { 1, 1, 1 }));
}

// The old colour is put back only if the range still holds the same word and is still wholly in
// the homophone colour. Otherwise the user has changed something there, and the present colours
// stay.
TEST_F(WordLibraryTest, AHomophoneGetsItsColourBackOnlyWhileItIsAsItWasMarked)
{
    build(bridges::wordLibrarySource({}));
    const Rgb red { 65535, 0, 0 };
    const Rgb kept { 0, 30000, 0 };
    struct Case
    {
        const char *what;
        Rgb colourOfE;  // the colour of the word's second letter before the call
        QString text;
        Rgb expected;  // the first letter's colour after it
    };
    const Case cases[] = {
        { "still marked", red, QStringLiteral("there"), kept },
        { "the user coloured a letter since", Rgb { 1, 2, 3 }, QStringLiteral("there"), red },
        { "another word stands there now", red, QStringLiteral("their"), red },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(QStringLiteral("there it is."), 0, 0);
        // The range 0 to 6 includes the blank after "there", while the text passed below does not;
        // the first case shows that they still count as the same word.
        word->setColour({ 0, 6 }, red);
        // Changes one letter inside the word and not the first, so looking at the start of the
        // range alone would miss it.
        word->setColour({ 1, 2 }, c.colourOfE);
        // The arguments go by position and must follow the handler's own order: start, end, text,
        // then red, green and blue in Word's range of 0 to 65535.
        call(QStringLiteral("resethomophoneword"),
            { bridges::intArgument(0), bridges::intArgument(6),
                macos::NSAppleEventDescriptorMBS::descriptorWithString(c.text),
                bridges::intArgument(kept.red), bridges::intArgument(kept.green),
                bridges::intArgument(kept.blue) });
        EXPECT_EQ(word->document.format(0).colour, c.expected);
        EXPECT_EQ(word->document.format(7).colour, Rgb {});  // nothing outside the word
    }
}

TEST_F(WordLibraryTest, ReadingHandlersAnswerAsTheCallersExpect)
{
    bridges::WordLibrarySettings s;
    s.readingHighlightBackColour = 15;
    build(bridges::wordLibrarySource(s));
    open(QStringLiteral("Hello world. Next one."), 0, 0);
    call(QStringLiteral("getselectiontype"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "@noselection@");
    EXPECT_EQ(prop(QStringLiteral("startposition")), "0");
    call(QStringLiteral("getwordlist"));
    // The blank after a word stays with it and the full stop is a word of its own, so the last
    // piece is the stop with its blank.
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Hello    |*|   world   |*|   . ");
    call(QStringLiteral("getsentencetext"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Hello world. ");
    // nextword at the very start does not reach back.
    call(QStringLiteral("nextword"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Hello ");
    call(QStringLiteral("undolasthighlightsetend"));
    // Offset 13 is the "N" of "Next", so the context before the caret is the whole first sentence
    // with its blank.
    word->select(13, 13);
    call(QStringLiteral("getprecontexttext"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Hello world. ");
    word->select(6, 11);
    call(QStringLiteral("getselectiontype"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "world");
    EXPECT_EQ(prop(QStringLiteral("endposition")), "11");
    call(QStringLiteral("getalltext"));
    // The whole text includes the final paragraph mark, which the opened string did not have.
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Hello world. Next one.\r");
    call(QStringLiteral("getactiveworddocumentname"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Essay.docx");
}

TEST_F(WordLibraryTest, NavigationAtTheEdgesOfTheDocument)
{
    build(bridges::wordLibrarySource({}));
    open(QStringLiteral("Alpha beta"), 0, 0);
    call(QStringLiteral("getprecontexttext"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "");
    call(QStringLiteral("getwordandprevword"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Alpha ");
    // This handler works on from the range that an earlier call has set; on a fresh library it
    // answers an empty text for the same document and caret.
    call(QStringLiteral("getwordandnextword"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Alpha beta");
    call(QStringLiteral("movetonextword"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "beta");
    // The end of the document is offset 10, before the final paragraph mark. Offset 9 is still
    // inside the last word.
    for (const auto &[at, answer] :
        std::vector<std::pair<int, QString>> { { 10, "true" }, { 9, "false" }, { 0, "false" } }) {
        word->select(at, at);
        call(QStringLiteral("atendofdoc"));
        EXPECT_EQ(prop(QStringLiteral("strtext")), answer) << at;
    }
    word->select(10, 10);
    call(QStringLiteral("movetonextword"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "");
    // Back from the end: the range is the selection's own, so the caret goes with it.
    call(QStringLiteral("movetoprevword"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "beta");
    EXPECT_EQ(word->selectionStart, 6);
    EXPECT_EQ(word->selectionEnd, 6);
    // A caret at the first letter of "beta" belongs to "beta", not to the word before it.
    word->select(6, 6);
    call(QStringLiteral("getwordandprevword"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Alpha beta");
}

TEST_F(WordLibraryTest, AFreshLibraryHasNoWorkingRangeAndSwitchesChecksOn)
{
    build(bridges::wordLibrarySource({}));
    open(QStringLiteral("Alpha beta"), 0, 0);
    call(QStringLiteral("getwordandnextword"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "");
    // The check is already off when resetspell first runs, with no turnspelloff before it. The
    // library has no earlier state to return to then, and switches both checks on.
    word->checkSpellingAsYouType = false;
    call(QStringLiteral("resetspell"));
    EXPECT_TRUE(word->checkSpellingAsYouType);
    EXPECT_TRUE(word->checkGrammarAsYouType);
    call(QStringLiteral("turnspelloff"));
    EXPECT_FALSE(word->checkSpellingAsYouType);
    call(QStringLiteral("resetspell"));
    EXPECT_TRUE(word->checkSpellingAsYouType);
}

// The source has no nextword or nextsentence in this build, so the two calls change nothing:
// strtext keeps the answer of getword and the undo list stays empty.
TEST_F(WordLibraryTest, AHiddenHighlightTabLeavesTheTextAsItWas)
{
    bridges::WordLibrarySettings s;
    s.tabHighlightShowing = false;
    build(bridges::wordLibrarySource(s));
    open(QStringLiteral("Alpha beta"), 0, 0);
    call(QStringLiteral("getword"));
    call(QStringLiteral("nextword"));
    call(QStringLiteral("nextsentence"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Alpha ");
    EXPECT_EQ(word->document.undoDepth(), 0);
}

TEST_F(WordLibraryTest, AlternativeTextsTakeTheMarkersPlace)
{
    build(bridges::wordLibrarySource({}));
    open(QStringLiteral("See / here."), 0, 0);
    // The "/" at offset 4 is the marker that an inline object stands there.
    word->inlineObjects.insert(4, { { QStringLiteral("A  b.\rc") }, {} });
    // A run of blanks and the paragraph mark inside the alternative text each become a word split
    // mark, and its full stop a mark of its own. The object then cannot break the sentence or the
    // word list apart.
    call(QStringLiteral("getsentencetext"));
    EXPECT_EQ(prop(QStringLiteral("strtext")),
        "See A__altTextWordSplit__b__altTextFullStop____altTextWordSplit__c  here.\r");
    // The second text is not used when the first one is there.
    word->inlineObjects[4] = { { QStringLiteral("x+1~numoran") }, { QStringLiteral("ignored") } };
    call(QStringLiteral("nextsentence"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "See x+1~numoran here.\r");
    // The alternative text stays one word despite its plus sign, and the final paragraph mark is
    // listed as a word.
    call(QStringLiteral("getwordlist"));
    EXPECT_EQ(prop(QStringLiteral("strtext")),
        "See    |*|   x+1~numoran    |*|   here   |*|   .   |*|   \r");
}

TEST_F(WordLibraryTest, FormattingStepsThroughItsCycles)
{
    build(bridges::wordLibrarySource({}));
    open(QStringLiteral("Some text"), 2, 2);
    call(QStringLiteral("increasefont"));
    // The caret is in "Some", but the last letter of "text" has grown too: the size changes beyond
    // the word at the caret.
    EXPECT_EQ(word->document.format(8).size, 14);
    QList<double> spacing;
    for (int i = 0; i < 4; ++i) {
        call(QStringLiteral("increasecharacterspacing"));
        spacing.append(word->document.format(0).spacing);
    }
    // The fourth step goes back to 0 instead of growing further.
    EXPECT_EQ(spacing, (QList<double> { 2, 4, 6, 0 }));
    QList<double> after;
    for (int i = 0; i < 5; ++i) {
        call(QStringLiteral("increaseparagraphspacing"));
        // Dividing by 12 turns the spacing into lines, so the steps are 6, 12, 18 and 24 points
        // and then 0 again.
        after.append(word->document.paragraphFormat(0).spaceAfter / 12);
    }
    EXPECT_EQ(after, (QList<double> { 0.5, 1, 1.5, 2, 0 }));
    call(QStringLiteral("setfont"),
        { macos::NSAppleEventDescriptorMBS::descriptorWithString(QStringLiteral("Lexend")) });
    EXPECT_EQ(word->document.format(8).font, "Lexend");
    call(QStringLiteral("increaselinespacing"));
    // Counts over the whole test, so the formatting calls before this one caused no refresh.
    EXPECT_EQ(word->screenRefreshes, 1);
}

TEST_F(WordLibraryTest, HomophoneMarksAndTheirClearing)
{
    build(bridges::wordLibrarySource({}));
    open(QStringLiteral("Its there car. Next"), 1, 1);
    // With the caret in the first word, the mark runs over "Its there ", offsets 0 to 9, and stops
    // before "car" at 10.
    call(QStringLiteral("colourwordandprev"));
    EXPECT_EQ(word->document.format(0).colour, (Rgb { 65535, 0, 0 }));
    EXPECT_EQ(word->document.format(9).colour, (Rgb { 65535, 0, 0 }));
    EXPECT_EQ(word->document.format(10).colour, Rgb {});
    // Covers the whole document, final paragraph mark included, in a colour no homophone mark
    // uses. The clearing from the caret at 4 still turns it black to the last letter, and leaves
    // offset 3 before it alone.
    word->setColour({ 0, 20 }, { 5, 5, 5 });
    word->select(4, 4);
    call(QStringLiteral("clearhomophones"));
    EXPECT_EQ(word->document.format(3).colour, (Rgb { 5, 5, 5 }));
    EXPECT_EQ(word->document.format(4).colour, Rgb {});
    EXPECT_EQ(word->document.format(18).colour, Rgb {});
}

}  // namespace
