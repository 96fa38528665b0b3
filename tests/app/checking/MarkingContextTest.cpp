// The marking of the checked word in Word and Pages and the text around it, through the main
// window's real handler libraries carried out by the Word and Pages models.
#include "DocumentSessionFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingDataFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"

#include <functional>

namespace {

using namespace sessiontest;

// Channels run from 0 to 65535. Black is what the tests expect of text that carries no mark.
const Rgb kBlack {};
const Rgb kBlue { 0, 0, 65535 };
const Rgb kRed { 65535, 0, 0 };
const Rgb kGreen { 0, 65535, 0 };

class MarkingTest : public DocumentSessionTest
{
protected:
    // Opens the text afresh with the caret at offset 4, so "cat" fills offsets 4 to 6. Tests that
    // loop call this in each pass, which gives every case an unmarked text and an undo stack
    // without the steps of the pass before.
    void inWord()
    {
        SpellingMod::currentAppFocused = CurrentApplications::Word;
        openWord(QStringLiteral("The cat sat on the mat."), 4);  // at "cat"
    }
    QStringList undoLabels() const { return word->document.undoLabels(); }
};

TEST_F(MarkingTest, WordMarksInTheColourTheSettingsOfferAndTakesItOffAgain)
{
    struct Case
    {
        const char *what;
        bool highlightTab;
        bool homophoneExample;
        Rgb marked;
    };
    // The first row has both switches on and expects blue, so the highlight settings win over the
    // homophone example. The homophone colour counts only once the highlight tab is off.
    const Case cases[] = {
        { "the highlight settings: the marking colour", true, true, kBlue },
        { "no highlight settings: the homophone colour", false, true, kRed },
        { "neither: nothing is marked", false, false, kBlack },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        facets::settingsTabs(main()).tabHighlightShowing = c.highlightTab;
        facets::checkControls(main()).lblHomophoneExample.setVisible(c.homophoneExample);
        // Built after this case's switches are set, so the marking runs with libraries made under
        // them.
        buildLibraries();
        inWord();
        SpellingMod::HighlightCurrentWord();
        EXPECT_EQ(wordColourAt(4), c.marked);
        // Offset 3 is the space before "cat"; a mark that reached one character too far to the
        // left would colour it.
        EXPECT_EQ(wordColourAt(3), kBlack) << "only the word";
        SpellingMod::UnhighlightCurrentWord();
        EXPECT_EQ(wordColourAt(4), kBlack);
        // Unmarking must leave no step of its own on the undo stack, or the user's next undo would
        // bring the mark back or do nothing visible.
        EXPECT_TRUE(undoLabels().isEmpty()) << undoLabels().join(u',').toStdString();
        // Nothing marked: a second unmarking undoes nothing.
        word->typeText(0, QStringLiteral("So "));
        // The typing of "So " is now the newest change. An unmarking that undid without checking
        // for a mark would take it away, and the text comparison below would show that. The
        // closing \r is the paragraph end that the Word model keeps.
        SpellingMod::UnhighlightCurrentWord();
        EXPECT_EQ(word->document.text(), QStringLiteral("So The cat sat on the mat.\r"));
    }
    // Checked once for all passes: having nothing to mark or to unmark is not logged as a failure
    // either.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(MarkingTest, UnmarkingInWordNeverUndoesTheUsersOwnEdit)
{
    struct Case
    {
        const char *what;
        std::function<void(docapps::WordApplication &)> edit;
        bool colourBack;  // the mark comes off too (the word has not moved)
    };
    // In "The cat sat on the mat." the first edit moves "cat" from offset 4 to 8. The second goes
    // in before the full stop at 22 and gives "mats.". The third turns the "e" of the second "the"
    // into "T", so a comparison of text lengths alone would miss it.
    const Case cases[] = {
        { "typing before the word",
            [](docapps::WordApplication &w) {
                w.typeText(0, QStringLiteral("Oh. "));
            },
            false },
        { "typing after the word",
            [](docapps::WordApplication &w) {
                w.typeText(22, QStringLiteral("s"));
            },
            true },
        { "typing over a letter, the length unchanged",
            [](docapps::WordApplication &w) {
                w.document.recordUndo(QStringLiteral("Typing"), { 17, 18 });
                w.document.replace({ 17, 18 }, QStringLiteral("T"));
            },
            true },
    };
    facets::settingsLoading(main()).readingHighlightBackColour
        = LectavoMod::HighlightColours::Yellow;
    buildLibraries();  // a mark of two steps: colour and highlight
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        inWord();
        SpellingMod::HighlightCurrentWord();
        // The user's edit must land on top of exactly these two steps. Undoing two steps blindly
        // would then take the typing first and leave part of the mark behind.
        ASSERT_EQ(word->document.undoDepth(), 2);
        c.edit(*word);
        const QString edited = word->document.text();
        SpellingMod::UnhighlightCurrentWord();
        EXPECT_EQ(word->document.text(), edited) << "the user's edit stays";
        // The text alone is not enough: the user must also still be able to undo their own typing.
        EXPECT_TRUE(word->document.undoLabels().contains(QStringLiteral("Typing")));
        if (!c.colourBack)
            continue;
        // Searched for in the edited text instead of assumed; in the two cases that get here it is
        // still 4. A highlight counts as removed whether it is empty or reads "no highlight".
        const qsizetype cat = edited.indexOf(QStringLiteral("cat"));
        EXPECT_EQ(wordColourAt(cat), kBlack);
        EXPECT_TRUE(word->document.format(cat).highlight.isEmpty()
            || word->document.format(cat).highlight == QStringLiteral("no highlight"));
    }
}

TEST_F(MarkingTest, PagesGivesTheWordAndItsCompoundNeighbourTheWordsOwnColourBack)
{
    SpellingMod::currentAppFocused = CurrentApplications::Pages;
    openPages(QStringLiteral("one two three four"), 4);
    pages->body.format(4).colour = kGreen;  // "two" is green, its first letter at least
    for (qsizetype i = 5; i < 7; ++i)
        pages->body.format(i).colour = kGreen;
    // Reads the word at the caret, and word indexes count from 1, so "two" is 2. The loop below
    // reopens the document without reading again and relies on this index staying 2.
    facets::pagesReadingCursor(main()).PagesGetWord(-1, false);
    ASSERT_EQ(facets::pagesReadingCursor(main()).pages_currentwordindex, 2);

    struct Case
    {
        const char *what;
        bool next;
        bool previous;
        Rgb one, three;
    };
    // "two" is green and its neighbours start black, so a green neighbour shows that unmarking
    // gave it the word's own colour. With both flags set only "three" turns green and "one" stays
    // black.
    const Case cases[] = {
        { "the word alone", false, false, kBlack, kBlack },
        { "with the next word", true, false, kBlack, kGreen },
        { "with the previous word", false, true, kGreen, kBlack },
        { "both flags: the next word", true, true, kBlack, kGreen },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openPages(QStringLiteral("one two three four"), 4);
        for (qsizetype i = 4; i < 7; ++i)
            pages->body.format(i).colour = kGreen;
        SpellingMod::HighlightCurrentWord();
        EXPECT_EQ(pagesColourAt(4), kBlue);
        // Set between marking and unmarking, so this case's values reach the unmarking. From the
        // second pass on, the marking above still runs with the flags of the pass before.
        SpellingMod::wordAndNextIsCompWord = c.next;
        SpellingMod::wordAndPrevIsCompWord = c.previous;
        SpellingMod::UnhighlightCurrentWord();
        EXPECT_EQ(pagesColourAt(4), kGreen);
        // Offset 0 is the first letter of "one" and 8 the first letter of "three".
        EXPECT_EQ(pagesColourAt(0), c.one);
        EXPECT_EQ(pagesColourAt(8), c.three);
    }
}

TEST_F(MarkingTest, TheMarkingColourIsTheUsersAndReachesTheLibraries)
{
    // Three different colours on three controls, so each result below shows which control it was
    // read from.
    facets::highlightControls(main()).lblHighlightExample.setTextColor(fw::Color::RGB(0, 128, 0));
    facets::checkControls(main()).lblHomophoneExample.setTextColor(fw::Color::RGB(200, 0, 0));
    facets::highlightControls(main()).rctTextColour.setFillColor(fw::Color::RGB(255, 255, 0));
    // Expected before the tab flag is touched, so this relies on the highlight tab showing from
    // the start.
    EXPECT_EQ(SpellingMod::GetSpellingFontColour(), fw::Color::RGB(0, 128, 0));
    EXPECT_EQ(SpellingMod::GetSpellingHighlightColour(), fw::Color::RGB(255, 255, 0));
    facets::settingsTabs(main()).tabHighlightShowing = false;
    EXPECT_EQ(SpellingMod::GetSpellingFontColour(), fw::Color::RGB(200, 0, 0));
    EXPECT_EQ(SpellingMod::GetSpellingHighlightColour(), fw::Color::White());

    // Switched back on before the build, so the libraries get the green of the highlight example
    // and not the homophone red.
    facets::settingsTabs(main()).tabHighlightShowing = true;
    buildLibraries();
    inWord();
    SpellingMod::HighlightCurrentWord();
    // An 8-bit channel becomes a 16-bit one by multiplying by 257: 255 gives 65535 and 128 gives
    // 32896.
    EXPECT_EQ(wordColourAt(4), (Rgb { 0, 128 * 257, 0 }));
    // Pages marks with the same build; only the focused application and the document change.
    SpellingMod::currentAppFocused = CurrentApplications::Pages;
    openPages(QStringLiteral("one two"), 0);
    facets::pagesReadingCursor(main()).PagesGetWord(-1, false);
    SpellingMod::HighlightCurrentWord();
    EXPECT_EQ(pagesColourAt(0), (Rgb { 0, 128 * 257, 0 }));
}

TEST_F(MarkingTest, WithoutALibraryTheMarkingLogsItsFailureAndDoesNothing)
{
    facets::wordBridge(main()).lectavoWordScript.reset();
    inWord();
    SpellingMod::HighlightCurrentWord();
    SpellingMod::UnhighlightCurrentWord();
    // One failure for each of the two calls: the missing library neither stops the test nor
    // silences the second call.
    EXPECT_EQ(log().failures().size(), 2);
    EXPECT_TRUE(log().failures().first().startsWith(
        QStringLiteral("SpellingMod.HighlightCurrentWord Error (")));
    EXPECT_EQ(wordColourAt(4), kBlack);
}

class ContextTest : public DocumentSessionTest
{
protected:
    // The contexts of the word of the Word document that the selection covers.
    std::pair<QString, QString> wordContexts(
        const QString &text, const QString &checked, qsizetype start, qsizetype end)
    {
        // The focused application and the selection must be in place before the load. The results
        // are copied out of SpellingMod's shared fields, which the next load overwrites.
        SpellingMod::currentAppFocused = CurrentApplications::Word;
        openWord(text, start, end);
        SpellingMod::LoadContextText(checked);
        return { SpellingMod::contextpreword, SpellingMod::contextpostword };
    }
};

TEST_F(ContextTest, WordContextsAreTheWordsAroundTheCheckedOne)
{
    struct Case
    {
        const char *what;
        QString text;
        QString checked;
        qsizetype start, end;
        bool compoundPrevious;
        QString before, after;
    };
    // Up to six words are taken on each side: after "cat" come "sat on the mat today now" and the
    // full stop is left out, while a shorter rest keeps it. In the compound case only "book" (20
    // to 24) is selected, yet "note" is missing from the text before as well. A \r ends the
    // context, so "one two" is dropped.
    const Case cases[] = {
        { "the first word", QStringLiteral("Cat sat on the mat."), QStringLiteral("Cat"), 0, 3,
            false, QString(), QStringLiteral(" sat on the mat.") },
        { "a word among others", QStringLiteral("We went to the cat sat on the mat today now."),
            QStringLiteral("cat"), 15, 18, false, QStringLiteral("We went to the"),
            QStringLiteral(" sat on the mat today now") },
        { "the selection covers a word like the one before it", QStringLiteral("The the cat."),
            QStringLiteral("the"), 4, 7, false, QStringLiteral("The"), QStringLiteral(" cat.") },
        { "at the caret: the text before is the word itself", QStringLiteral("The the cat."),
            QStringLiteral("the"), 4, 4, false, QString(), QStringLiteral(" cat.") },
        { "at the caret before a word", QStringLiteral("We went to the cat sat."),
            QStringLiteral("cat"), 15, 15, false, QStringLiteral("We went to the"),
            QStringLiteral(" sat.") },
        { "a compound with the previous word", QStringLiteral("we went to the note book was red."),
            QStringLiteral("note book"), 20, 24, true, QStringLiteral("we went to the"),
            QStringLiteral(" was red.") },
        { "a line end before the word", QStringLiteral("one two\rthree cat four."),
            QStringLiteral("cat"), 14, 17, false, QStringLiteral("three"),
            QStringLiteral(" four.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are set in every pass, so the compound case does not carry over into the one
        // after it.
        facets::spellingData(main()).useCompoundWords = c.compoundPrevious;
        SpellingMod::wordAndPrevIsCompWord = c.compoundPrevious;
        const auto [before, after] = wordContexts(c.text, c.checked, c.start, c.end);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(ContextTest, ThePagesContextsAreSixWordsEachSideWithinTheDocument)
{
    SpellingMod::currentAppFocused = CurrentApplications::Pages;
    openPages(QStringLiteral("w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12"), 0);
    facets::pagesReadingCursor(main()).PagesGetWord(-1, false);
    ASSERT_EQ(facets::pagesReadingCursor(main()).pages_alltext.size(), 12u);
    ASSERT_EQ(facets::pagesReadingCursor(main()).pages_wordcount, 12);

    struct Case
    {
        const char *what;
        std::int64_t word;
        bool next, previous;
        QString before, after;
    };
    // For word 8 the six before are w2 to w7, and only four remain after it. A compound's other
    // half belongs to neither side: word 11 with w12 leaves a lone space after, and word 9 with w8
    // starts its six at w7 and goes back to w2.
    const Case cases[] = {
        { "word 1", 1, false, false, QStringLiteral(" "), QStringLiteral(" w2 w3 w4 w5 w6 w7") },
        { "word 8", 8, false, false, QStringLiteral("w2 w3 w4 w5 w6 w7 "),
            QStringLiteral(" w9 w10 w11 w12") },
        { "word 11 with the next word", 11, true, false, QStringLiteral("w5 w6 w7 w8 w9 w10 "),
            QStringLiteral(" ") },
        { "word 9 with the previous word", 9, false, true, QStringLiteral("w2 w3 w4 w5 w6 w7 "),
            QStringLiteral(" w10 w11 w12") },
    };
    facets::spellingData(main()).useCompoundWords = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The index is set directly, without moving the caret, and the contexts follow it. The
        // checked word passed below has no bearing on these results.
        facets::pagesReadingCursor(main()).pages_currentwordindex = c.word;
        SpellingMod::wordAndNextIsCompWord = c.next;
        SpellingMod::wordAndPrevIsCompWord = c.previous;
        SpellingMod::LoadContextText(QStringLiteral("ignored"));
        EXPECT_EQ(SpellingMod::contextpreword, c.before);
        EXPECT_EQ(SpellingMod::contextpostword, c.after);
    }
    // From word 1, six words back gives 1 - 6 = -5. The range is then logged as 1 - 0, which is
    // empty, so the text before is just a space.
    EXPECT_FALSE(logged(QStringLiteral("prewordindex [2] -5")).isEmpty());
    EXPECT_FALSE(logged(QStringLiteral("PagesGetWordRange [2] 1 - 0")).isEmpty());
}

}  // namespace
