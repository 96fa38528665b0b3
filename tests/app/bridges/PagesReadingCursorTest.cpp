/*
 * Tests the main window's Pages reading cursor, which tracks the current word, paragraph and
 * sentences while a document is read, and colours the text as it goes. Calls pass from the cursor
 * through the compiled Pages library to a PagesApplication object, and the tests check the
 * cursor's fields, the body's colours and the log. A caret read comes first in normal use: it
 * counts the words and saves the word's colour, and later reads by number, sentence splitting and
 * highlighting build on those fields. The last fixture plays a whole reading pass in that order.
 */
#include "app/support/AppFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/macos/ScriptHost.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"

#include <QRegularExpression>

namespace {

using docapps::PagesApplication;
using docapps::Rgb;
using Option = LectavoMod::HighlightColourOptions;
using Highlight = LectavoMod::HighlightTypes;

const Rgb black {};
const Rgb reading { 0, 0, 65535 };  // the libraries' reading colour, blue
const Rgb green { 0, 156 * 257, 0 };  // a colour the 8-bit saved colour gives back exactly

// Starts the application with a document script host and one registered Pages application, then
// builds the Pages library. Tests set up text, colours and caret directly on that application and
// call the cursor through the main window.
class PagesReadingCursorTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The script host and the Pages application are in place before the application starts and
        // before the library is built.
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        pages = std::make_shared<PagesApplication>();
        macos::registerScriptableApplication(pages);
        startApp();
        app->StageCode = 0;  // a development build logs every line
        facets::installedSoftware(w()).pagesExists = true;
        // The examples' colours as the settings give them when none are stored: the libraries
        // are built in them.
        facets::highlightControls(w()).lblHighlightExample.setTextColor(fw::Color::RGB(0, 0, 255));
        facets::checkControls(w()).lblHomophoneExample.setTextColor(fw::Color::RGB(255, 0, 0));
        // The library takes its colours when it is built, so the example labels are set
        // beforehand. The blue highlight example, 255 in 8 bits, is what the tests see as 65535 in
        // the reading colour.
        facets::pagesPowerPointBridge(w()).InitPagesAppleScript();
        ASSERT_TRUE(facets::pagesPowerPointBridge(w()).initialisedPagesScript);
    }
    frmMain &w() { return app->mainWindow(); }
    // Gives the whole text one starting colour, black unless told otherwise, so that a later
    // change stands out.
    void open(const QString &text, Rgb colour = {})
    {
        pages->open(text);
        paint(0, text.size(), colour);
    }
    // Paints positions from up to but not including to, counted from 0, unlike the library's
    // ranges, which count from 1 and include their end.
    void paint(qsizetype from, qsizetype to, Rgb colour)
    {
        for (qsizetype i = from; i < to; ++i)
            pages->body.format(i).colour = colour;
    }
    Rgb colourAt(qsizetype i) const { return pages->body.format(i).colour; }
    // The colour of each Pages word, in order.
    std::vector<Rgb> wordColours() const
    {
        // Looks at the first character of a word only, which is enough for whole-word colouring;
        // tests that care about spaces and punctuation compare the formats instead.
        std::vector<Rgb> out;
        for (const auto &span : pages->words())
            out.push_back(colourAt(span.start));
        return out;
    }
    void caretAt(qsizetype position) { pages->select(position, position); }
    // Counts the log lines that contain the text, so a tag must be specific enough not to match a
    // neighbouring message.
    int logged(const QString &text) { return int(log().lines().filter(text).size()); }

    std::shared_ptr<PagesApplication> pages;
};

// The position -1 asks for the caret's word, and then the second argument makes no difference, so
// both values must fill the cursor alike. The caret at 20 is in word 4; its paragraph starts at 12
// and ends at 12 + 20 + 1 = 33, the extra one standing for a paragraph break.
TEST_F(PagesReadingCursorTest, ACaretReadRefreshesTheWholeCursorWhateverTheFlag)
{
    for (bool byNumber : { false, true }) {
        open(QStringLiteral("Alpha beta.\nGamma delta epsilon."));
        // The middle component does not fit 8 bits evenly: 32768 / 257 is 127.5, which is cut to
        // 127 and comes back as 127 * 257 = 32639.
        paint(18, 23, { 65535, 32768, 0 });  // "delta"
        caretAt(20);  // inside "delta"
        // A lone empty sentence serves as a marker: if the caret read rebuilt or cleared the list,
        // its size would no longer be 1.
        facets::pagesReadingCursor(w()).pagesSentences.push_back({});
        EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(-1, byNumber), "delta");
        const auto &c = w();
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_currentword, "delta");
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_currentwordindex, 4);
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_startwordindex, 4);
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_currentparagraphindex, 2);
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_wordcount, 5);
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_paragraphcount, 2);
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_startcharindex, 20);
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_startparaindex, 12);
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_paragraphtext, "Gamma delta epsilon.");
        EXPECT_EQ(facets::pagesReadingCursor(c).pages_endofparagraphindex, 33);
        // 16-bit components come in as 8-bit ones, truncated.
        EXPECT_EQ(
            facets::pagesReadingCursor(c).pages_originalwordcolour, fw::Color::RGB(255, 127, 0));
        EXPECT_TRUE(facets::input(c).listenForKeyPresses);
        // The caret read does not touch the sentences.
        EXPECT_EQ(facets::pagesReadingCursor(c).pagesSentences.size(), 1u);
        facets::pagesReadingCursor(w()).pagesSentences.clear();
    }
    // Given back, the saved colour is 65535 and 32639: the low bits are gone.
    facets::pagesReadingCursor(w()).PagesHighlightCharacterRange(
        19, 23, Option::OriginalWordColour);
    // Range 19 to 23 counts from 1 with both ends included, so it covers positions 18 to 22, the
    // letters of "delta", and leaves the space at 23 black.
    EXPECT_EQ(colourAt(18), (Rgb { 65535, 32639, 0 }));
    EXPECT_EQ(colourAt(22), (Rgb { 65535, 32639, 0 }));
    EXPECT_EQ(colourAt(23), black);
}

TEST_F(PagesReadingCursorTest, ACaretReadDuringAWordCheckGivesTheFocusBackWithKeysHeardAgain)
{
    open(QStringLiteral("One two"));
    std::vector<bool> listening;
    // The callback records whether keys are being listened for at the moment it runs, which proves
    // the order: listening is switched back on before the focus is returned.
    facets::pagesReadingCursor(w()).pagesGiveFocusBack = [&] {
        listening.push_back(facets::input(w()).listenForKeyPresses);
    };
    facets::pagesReadingCursor(w()).PagesGetWord(-1, false);
    EXPECT_TRUE(listening.empty());
    // The focus is returned only while a word check is under way; the same read a moment earlier
    // left the list empty.
    SpellingMod::checkingAWord = true;
    facets::pagesReadingCursor(w()).PagesGetWord(-1, false);
    EXPECT_EQ(listening, std::vector<bool> { true });
    // A word by number is no caret read.
    facets::pagesReadingCursor(w()).PagesGetWord(1, true);
    EXPECT_EQ(listening.size(), 1u);
}

// With the second argument true, a number from 1 up is a word number, limited by the count that
// the last caret read stored. Such a read moves the two word indices but leaves pages_currentword
// alone, which is why it still says "Alpha" after "gamma" was returned.
TEST_F(PagesReadingCursorTest, AWordByNumberNeedsACountedDocument)
{
    open(QStringLiteral("Alpha beta gamma"));
    // Before any caret read no word has been counted.
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(1, true), "");
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentwordindex, 0);
    caretAt(0);
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(-1, false), "Alpha");
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(3, true), "gamma");
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentwordindex, 3);
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_startwordindex, 3);
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentword, "Alpha");
    // Past the count nothing is asked and the cursor stays.
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(4, true), "");
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentwordindex, 3);
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_startwordindex, 3);
    // A position rather than a number reads the word there and refreshes the cursor.
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(7, false), "beta");
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentwordindex, 2);
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_startcharindex, 7);
}

// Outside a reading pass a curly apostrophe is returned as a straight one, and
// checkCapitalisedWord is set from the word's case. The flag is checked after each read, so
// "paris" following "NATO" shows that it is cleared as well as set.
TEST_F(PagesReadingCursorTest, OutsideAReadingPassTheWordIsMadePlainAndItsCaseNoted)
{
    open(QStringLiteral("Paris NATO paris don\u2019t"));
    caretAt(0);
    facets::pagesReadingCursor(w()).PagesGetWord(-1, false);
    struct Case
    {
        int number;
        QString word;
        bool capitalised;
    };
    for (const Case &c : std::vector<Case> { { 1, "Paris", true }, { 2, "NATO", true },
             { 3, "paris", false }, { 4, "don't", false } }) {
        EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(c.number, true), c.word);
        EXPECT_EQ(SpellingMod::checkCapitalisedWord, c.capitalised) << c.number;
    }
    facets::speaking(w()).currentVoiceStatus = LectavoMod::VoiceStatus::ReadingDocument;
    // While a document is being read, neither step happens: the curly apostrophe survives, and the
    // flag stays true even after the lower-case "paris".
    SpellingMod::checkCapitalisedWord = true;
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(4, true), QStringLiteral("don\u2019t"));
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(3, true), "paris");
    EXPECT_TRUE(SpellingMod::checkCapitalisedWord);
}

// Here -1 means from the caret to the end of its paragraph, based on the last caret read unless
// the second argument asks for a new one. A paragraph number returns that paragraph in full and
// moves the start index to its beginning.
TEST_F(PagesReadingCursorTest, TheRestOfTheCaretParagraphOrAParagraphByNumber)
{
    open(QStringLiteral("Intro.\nCaret five in twenty"));
    caretAt(7);
    facets::pagesReadingCursor(w()).PagesGetWord(-1, false);
    EXPECT_EQ(
        facets::pagesReadingCursor(w()).PagesGetParagraphText(-1, false), "Caret five in twenty");
    caretAt(12);
    // Without a refresh the old caret read holds.
    EXPECT_EQ(
        facets::pagesReadingCursor(w()).PagesGetParagraphText(-1, false), "Caret five in twenty");
    // The refresh finds the caret at 12, just after "Caret", so the rest begins with the space.
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetParagraphText(-1, true), " five in twenty");
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_startcharindex, 12);

    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetParagraphText(1, false), "Intro.");
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_startcharindex, 0);
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentparagraphindex, 1);
    // The caret is still at 12 inside paragraph 2, yet the whole paragraph is returned from 7:
    // with a number, asking for a refresh does not cut the text at the caret.
    EXPECT_EQ(
        facets::pagesReadingCursor(w()).PagesGetParagraphText(2, true), "Caret five in twenty");
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_startcharindex, 7);
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentparagraphindex, 2);
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_paragraphtext, "Caret five in twenty");
}

// Positions are added up from the start given. "Hi there." at 100 ends at 109, the space takes one
// place, and "Go now." runs from 110 to 117. The end is the position after the last character, and
// the space between sentences lies in neither range.
TEST_F(PagesReadingCursorTest, SentencesTakeTheirPositionsFromTheirLengths)
{
    struct Case
    {
        QString text;
        std::int64_t start;
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    };
    const std::vector<Case> cases {
        { "Hi there. Go now.", 100, { { 100, 109 }, { 110, 117 } } },
        { "Twelve chars", 0, { { 0, 12 } } },
        { "One. Two? Three!", 7, { { 7, 11 }, { 12, 16 }, { 17, 23 } } },
        { "", 5, {} },
        { "   ", 5, {} },
    };
    for (const Case &c : cases) {
        // Stale values are planted first, so the checks below prove that a new list resets the
        // sentence index and raises newSentence, even when the text is empty or blank and gives no
        // sentences.
        facets::pagesReadingCursor(w()).pages_currentsentenceindex = 3;
        facets::pagesReadingCursor(w()).newSentence = false;
        facets::pagesReadingCursor(w()).PagesGetSentences(c.text, c.start);
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
        QString joined;
        for (const SentenceItem &s : facets::pagesReadingCursor(w()).pagesSentences) {
            ranges.emplace_back(s.startIndex, s.endIndex);
            joined += s.contentString;
        }
        EXPECT_EQ(ranges, c.ranges) << c.text.toStdString();
        // Joined together, the pieces must give back the text, spaces included; a blank text
        // yields no pieces and is exempt.
        if (!c.ranges.empty()) {
            EXPECT_EQ(joined, c.text);
        }
        EXPECT_EQ(
            facets::pagesReadingCursor(w()).pages_sentencecount, std::int64_t(c.ranges.size()));
        EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentsentenceindex, 0);
        EXPECT_TRUE(facets::pagesReadingCursor(w()).newSentence);
    }
    // The log numbers sentences from 0, so (1) is the second one.
    EXPECT_EQ(logged(QStringLiteral("frmMain.PagesGetSentences (1) is \"Go now.\"")), 1);
    EXPECT_EQ(logged(QStringLiteral("Start = 110, end = 117")), 1);
}

TEST_F(PagesReadingCursorTest, CharacterRangesAreBlackenedResetOrColoured)
{
    open(QStringLiteral("Abc def ghi"), green);
    // The saved colour is set by hand here, so no word has to be read before OriginalWordColour
    // can be tested.
    facets::pagesReadingCursor(w()).pages_originalwordcolour = fw::Color::RGB(255, 0, 0);
    // Range 5 to 7 counts from 1 and covers positions 4 to 6, the word "def"; the spaces at 3 and
    // 7 must stay green.
    facets::pagesReadingCursor(w()).PagesHighlightCharacterRange(5, 7, Option::Black);
    facets::pagesReadingCursor(w()).PagesHighlightCharacterRange(9, 11, Option::ReadingColour);
    EXPECT_EQ(colourAt(3), green);
    EXPECT_EQ(colourAt(4), black);
    EXPECT_EQ(colourAt(6), black);
    EXPECT_EQ(colourAt(7), green);
    EXPECT_EQ(colourAt(8), reading);
    EXPECT_EQ(colourAt(10), reading);
    // The first character of the document is position 0 and is coloured too.
    facets::pagesReadingCursor(w()).PagesHighlightCharacterRange(0, 3, Option::OriginalWordColour);
    EXPECT_EQ(colourAt(0), (Rgb { 65535, 0, 0 }));
    EXPECT_EQ(colourAt(2), (Rgb { 65535, 0, 0 }));
    EXPECT_EQ(logged(QStringLiteral("Colouring range black: 5 to 7")), 1);
    EXPECT_EQ(logged(QStringLiteral("Colouring range: 9 to 11")), 1);
    EXPECT_EQ(logged(QStringLiteral("Resetting range colour: 0 to 3")), 1);
    // Any other choice does nothing.
    const auto before = pages->body.formats();
    // The log size is noted as well, because an unknown choice must not even write a line.
    const int lines = int(log().lines().size());
    facets::pagesReadingCursor(w()).PagesHighlightCharacterRange(1, 5, Option(3));
    EXPECT_EQ(pages->body.formats(), before);
    EXPECT_EQ(int(log().lines().size()), lines);
}

// Each type gets one call at a sentence start and one within it. Both return an empty string and
// leave the text green, yet the word index goes from 2 to 4, so the count of words keeps pace with
// the speech.
TEST_F(PagesReadingCursorTest, WithoutAWordHighlightNothingIsColouredButTheWordMovesOn)
{
    open(QStringLiteral("One two three"), green);
    for (Highlight type : { Highlight::None, Highlight::Sentence, Highlight::Paragraph }) {
        facets::reading(w()).highlightType = type;
        facets::pagesReadingCursor(w()).pages_currentwordindex = 2;
        facets::pagesReadingCursor(w()).newSentence = true;
        EXPECT_EQ(facets::pagesReadingCursor(w()).PagesHighlightNextWord(), "");
        facets::pagesReadingCursor(w()).newSentence = false;
        EXPECT_EQ(facets::pagesReadingCursor(w()).PagesHighlightNextWord(), "");
        EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentwordindex, 4);
        EXPECT_EQ(wordColours(), std::vector<Rgb>(3, green));
    }
}

// The reading pass's use of the cursor: the caret's word, the rest of its paragraph in
// sentences, a word event per word, and the sentence range given back at each sentence end.
class PagesReadingPassTest : public PagesReadingCursorTest
{
protected:
    // Counts words the way the pass needs them: an apostrophe, straight or curly, stays inside its
    // word, so "don't" is one. The result has to agree with Pages' own word count, since it
    // decides how many times the highlight moves and where the next sentence starts.
    static int wordsIn(const QString &sentence)
    {
        static const QRegularExpression word(QStringLiteral("[\\w'\u2019]+"));
        int n = 0;
        for (auto it = word.globalMatch(sentence); it.hasNext(); it.next())
            ++n;
        return n;
    }
    // Reads from the caret to the end of the document; checks after each word event.
    QStringList readToTheEnd(const std::function<void(const QString &)> &afterWord)
    {
        QStringList spoken;
        // The caret read must come first: it stores the colour to give back and the paragraph
        // count, and the paragraph text fetched next without a refresh relies on its position.
        facets::pagesReadingCursor(w()).PagesGetWord(-1, false);
        const QString rest = facets::pagesReadingCursor(w()).PagesGetParagraphText(-1, false);
        facets::pagesReadingCursor(w()).PagesGetSentences(
            rest, facets::pagesReadingCursor(w()).pages_startcharindex);
        while (true) {
            for (const SentenceItem &s : facets::pagesReadingCursor(w()).pagesSentences) {
                for (int i = 0; i < wordsIn(s.contentString); ++i) {
                    // newSentence is still true for a sentence's first word and is lowered
                    // afterwards, so the highlight can tell a fresh start from a step within the
                    // sentence.
                    spoken.append(facets::pagesReadingCursor(w()).PagesHighlightNextWord());
                    facets::pagesReadingCursor(w()).newSentence = false;
                    afterWord(spoken.last());
                }
                // At a sentence's end its range gets the saved colour back. Only then does
                // pages_startwordindex move on by the sentence's words, so that a trail in the
                // next sentence starts at its own first word.
                facets::pagesReadingCursor(w()).PagesHighlightCharacterRange(
                    s.startIndex, s.endIndex, Option::OriginalWordColour);
                facets::pagesReadingCursor(w()).pages_startwordindex += wordsIn(s.contentString);
                ++facets::pagesReadingCursor(w()).pages_currentsentenceindex;
                facets::pagesReadingCursor(w()).newSentence = true;
            }
            // Tested after the paragraph has been read, so the caret's paragraph is read even when
            // it is the last.
            if (facets::pagesReadingCursor(w()).pages_currentparagraphindex
                >= facets::pagesReadingCursor(w()).pages_paragraphcount)
                break;
            // Fetching by number also makes that paragraph current, which moves this loop towards
            // its end, and sets the start index from which its sentences are placed. The sentence
            // list is replaced only here, once the loop over it has finished.
            const QString next = facets::pagesReadingCursor(w()).PagesGetParagraphText(
                facets::pagesReadingCursor(w()).pages_currentparagraphindex + 1, false);
            facets::pagesReadingCursor(w()).PagesGetSentences(
                next, facets::pagesReadingCursor(w()).pages_startcharindex);
        }
        return spoken;
    }
};

// One saved colour serves the whole pass, so the text is green throughout: 36 characters, the line
// break included, must end as they began. Seven words are spoken and the word index stops one past
// the last, at 8.
TEST_F(PagesReadingPassTest, AWordHighlightPassColoursEachWordInTurnAndGivesTheColourBack)
{
    open(QStringLiteral("One two. Three four five.\nSix seven."), green);
    facets::reading(w()).highlightType = Highlight::Word;
    caretAt(0);
    int event = 0;
    const QStringList spoken = readToTheEnd([&](const QString &) {
        // Only the word just reached is in the reading colour.
        std::vector<Rgb> expected(7, green);
        // The event number doubles as the word's position in the list; an eighth event would make
        // at() throw instead of passing unnoticed.
        expected.at(std::size_t(event)) = reading;
        EXPECT_EQ(wordColours(), expected) << event;
        ++event;
    });
    EXPECT_EQ(spoken, QStringList({ "One", "two", "Three", "four", "five", "Six", "seven" }));
    EXPECT_EQ(pages->body.formats(), std::vector<docapps::CharFormat>(36, { green }));
    EXPECT_EQ(facets::pagesReadingCursor(w()).pages_currentwordindex, 8);
    EXPECT_EQ(logged(QStringLiteral("Pages highlight word: seven")), 1);
}

// With a trail, words stay coloured from the sentence's first word up to the current one. The
// caret at 12 starts the pass at word 3, so the two words before it must stay black, and the
// sentence's end clears the trail.
TEST_F(PagesReadingPassTest, AWordTrailPassRunsFromEachSentenceStart)
{
    open(QStringLiteral("Alpha beta. Gamma delta epsilon."));
    facets::reading(w()).highlightType = Highlight::WordTrail;
    caretAt(12);  // at "Gamma"
    std::vector<std::vector<Rgb>> seen;
    const QStringList spoken = readToTheEnd([&](const QString &) {
        seen.push_back(wordColours());
    });
    EXPECT_EQ(spoken, QStringList({ "Gamma", "delta", "epsilon" }));
    const std::vector<std::vector<Rgb>> expected {
        { black, black, reading, black, black },
        { black, black, reading, reading, black },
        { black, black, reading, reading, reading },
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(wordColours(), std::vector<Rgb>(5, black));
}

// With the script gone, each call must fail quietly: one error line, an empty string where a
// result is due, no colour changed, and keys still listened for after the failed caret read.
TEST_F(PagesReadingCursorTest, WithoutTheLibraryEachMethodLogsAndGivesTheNeutralResult)
{
    open(QStringLiteral("One two"));
    facets::pagesPowerPointBridge(w()).lectavoPagesScript.reset();
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetWord(-1, false), "");
    EXPECT_TRUE(facets::input(w()).listenForKeyPresses);
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesGetParagraphText(1, false), "");
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesColourWord(1), "");
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesColourWordRange(1, 2), "");
    // Word highlighting is switched on because other types return an empty string even with a
    // working library, which would make this check meaningless.
    facets::reading(w()).highlightType = Highlight::Word;
    EXPECT_EQ(facets::pagesReadingCursor(w()).PagesHighlightNextWord(), "");
    facets::pagesReadingCursor(w()).PagesHighlightCharacterRange(1, 3, Option::Black);
    // The tags run up to "Error (" so that PagesColourWord does not also match the line for
    // PagesColourWordRange, which would make its count 2.
    for (const char *tag : { "frmMain.PagesGetWord Error (",
             "frmMain.PagesGetParagraphText Error (", "frmMain.PagesColourWord Error (",
             "frmMain.PagesColourWordRange Error (", "frmMain.PagesHighlightNextWord Error (",
             "frmMain.PagesHighlightCharacterRange Error (" })
        EXPECT_EQ(logged(QLatin1String(tag)), 1) << tag;
    EXPECT_EQ(wordColours(), std::vector<Rgb>(2, black));
}

}  // namespace
