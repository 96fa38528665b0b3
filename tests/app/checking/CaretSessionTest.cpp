// Check sessions from the caret of Word and Pages, end to end through the real models behind
// the script host, the main window's handler libraries and the real spell checker: the check of
// the word at the caret, and the homophone walk on from it with its compound-word pairs, its
// empty words and its end; the words shown, the markings in the documents and the end messages.
#include "DocumentSessionFixture.h"
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/frmCheck.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "reading/ReadingFacet.h"
#include "reading/WordPatternsFacet.h"

namespace {

using LectavoMod::CurrentApplications;
using sessiontest::DocumentSessionTest;
using sessiontest::Rgb;
using SpellingMod::CheckModes;
using SpellingMod::sessionCalls;

// "one" and "there" are homophones; "any one" is a listed compound-word error.
const QString kHomophones
    = QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES "
                     "('there', 'in that place', 'their, there, they''re', 0), "
                     "('their', 'belonging to them', 'their, there, they''re', 0), "
                     "('one', 'the number', 'one, won', 0)");

// The end message as sessionCalls records it. The same message reaches messages through the
// dialog, with its title and explanation joined by " / ".
const QString kEndOfDocument
    = QStringLiteral("PopupMessage(End of document, Homophone and spell check is complete, False, "
                     "True)");

// Tests open a document, call launch and then look at what the session left behind:
// frmCheck::showings has the windows shown, sessionCalls the session's steps in order, messages
// the dialogs, events the usage events, and the document model the colours. Much of this is global
// and outlives a single launch, so tests with several cases clear it before each one.
class CaretSessionTest : public DocumentSessionTest
{
protected:
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        facets::wordPatterns(main()).CompileWordPatterns();  // as the launch of the program does
        useDatabase(kHomophones);
        // An entry begins with the wrong pair and then its correction, which the window offers as
        // the alternative. The list alone has no effect: a test must also switch useCompoundWords
        // on.
        facets::spellingData(main()).compoundWordList
            = { { "any one", "anyone", "Is anyone there?" } };
        sendUsageEventsTo([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
        fw::setMessageDialogResponder([this](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
            messages << dialog.Message + QStringLiteral(" / ") + dialog.Explanation;
            // Notes how deep the stack is when a message appears; the test of the long walk
            // compares it with its own frame.
            messageStack = static_cast<const char *>(__builtin_frame_address(0));
            // Answers the dialog at once, as if its main button had been pressed, so that the
            // session runs on to its end within the test.
            return fw::MessageDialog::Buttons::Action;
        });
    }
    void TearDown() override
    {
        // The receivers set for a test refer to its fixture object, which is gone after the test,
        // so they must not stay behind.
        GoogleAnalyticsMod::setEventPoster(nullptr);
        macos::setReachabilityResponder(nullptr);
        DocumentSessionTest::TearDown();
    }

    void launch(CheckModes mode, CurrentApplications target)
    {
        // The mode goes into the global as well as into the call, so that the two agree from the
        // start.
        SpellingMod::currentCheckMode = mode;
        SpellingMod::LaunchCheck(mode, target);
    }

    // The runs of text in any colour but black, trimmed.
    static QStringList colouredRuns(const docapps::StyledText &text)
    {
        QStringList runs;
        QString run;
        // Runs one step past the last character so that a coloured run reaching the end is still
        // added; the size test comes first because there is no format to read at that index. A
        // coloured blank inside a run keeps it together: "any one" is one run in Word, but two
        // where the blank between the words is black.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !(text.format(i).colour == Rgb {})) {
                run += text.text().at(i);
                continue;
            }
            // Drops runs made only of blanks or paragraph marks, which would otherwise appear as
            // empty entries.
            if (!run.trimmed().isEmpty())
                runs << run.trimmed();
            run.clear();
        }
        return runs;
    }

    static QString flag(bool value)
    {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    }
    // The "CheckSelected" events: screen, homophone and spelling_error.
    QStringList checkSelected() const
    {
        QStringList out;
        for (const GoogleAnalyticsMod::UsageEvent &e : events) {
            if (e.name != QLatin1String("CheckSelected"))
                continue;
            // Gives lines such as "Feature Check Pages homophone=false spelling_error=true". A
            // missing parameter reads as false or as an empty screen name.
            out << QStringLiteral("%1 %2 %3 homophone=%4 spelling_error=%5")
                       .arg(e.category, e.feature,
                           e.parameters.LookupText(QStringLiteral("screen"), QString()))
                       .arg(flag(e.parameters.LookupBoolean(QStringLiteral("homophone"), false)),
                           flag(e.parameters.LookupBoolean(
                               QStringLiteral("spelling_error"), false)));
        }
        return out;
    }

    std::vector<GoogleAnalyticsMod::UsageEvent> events;
    // Null until the first dialog appears.
    const char *messageStack = nullptr;
};

// The check of the word at the caret shows its word even when nothing is wrong with it, and the
// two flags then say what was found. Each case also moves on once, to see that the document is
// left as it was.
TEST_F(CaretSessionTest, TheWordAtTheWordCaretIsCheckedAndShownWhateverItIs)
{
    const struct
    {
        const char *text;
        qsizetype caret;
        const char *shown;
        bool spelling;
        bool homophone;
    } cases[] = {
        { "Teh cat sat.", 0, "Teh", true, false },
        { "The cat sat.", 4, "cat", false, false },  // correct and no homophone: shown anyway
        { "Over there, now.", 5, "there", false, true },
        { "Hello! you", 0, "Hello", false, false },  // the mark after it is not part of it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The recorded showings, steps and events are global or belong to the fixture, so without
        // clearing them the second case would still see those of the first.
        frmCheck::reset();
        sessionCalls.clear();
        events.clear();
        openWord(QString::fromUtf8(c.text), c.caret);
        launch(CheckModes::SpellingAtCaret, CurrentApplications::Word);
        // An ASSERT, since the next lines read showings[0] and need it to exist.
        ASSERT_EQ(shownWords(), QStringList { QString::fromUtf8(c.shown) });
        EXPECT_EQ(frmCheck::showings[0].isSpelling, c.spelling);
        EXPECT_EQ(frmCheck::showings[0].isHomophone, c.homophone);
        // The word is marked before the window loads, and no walk step such as FindNextHomophone
        // is among the calls.
        EXPECT_EQ(sessionCalls, (QStringList { "HighlightCurrentWord", "LoadCheckUI" }));
        EXPECT_EQ(checkSelected(),
            QStringList { QStringLiteral("Feature Check Microsoft Word homophone=%1 "
                                         "spelling_error=%2")
                              .arg(flag(c.homophone), flag(c.spelling)) });
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_FALSE(SpellingMod::checkLoading);
        EXPECT_TRUE(SpellingMod::checkingAWord) << "the window waits for the user";
        EXPECT_EQ(colouredRuns(word->document), QStringList { QString::fromUtf8(c.shown) });

        // Moving on ends a check at the caret: the mark comes off and the document is as the
        // user left it, with no step of ours left to undo.
        SpellingMod::MoveToNextError(true);
        EXPECT_TRUE(colouredRuns(word->document).isEmpty());
        EXPECT_EQ(word->document.undoDepth(), 0);
        EXPECT_EQ(word->document.text(), QString::fromUtf8(c.text) + u'\r');
        EXPECT_FALSE(SpellingMod::checkingAWord);
    }
}

// The same check in Pages, where the caret's word is coloured as well but no HighlightCurrentWord
// appears among the session's steps.
TEST_F(CaretSessionTest, TheWordAtThePagesCaretIsCheckedAndColoured)
{
    const struct
    {
        const char *text;
        qsizetype caret;
        const char *shown;
        bool spelling;
    } cases[] = {
        { "Teh cat sat", 0, "Teh", true },
        { "The cat sat", 4, "cat", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        frmCheck::reset();
        sessionCalls.clear();
        events.clear();
        openPages(QString::fromUtf8(c.text), c.caret);
        launch(CheckModes::SpellingAtCaret, CurrentApplications::Pages);
        ASSERT_EQ(shownWords(), QStringList { QString::fromUtf8(c.shown) });
        EXPECT_EQ(frmCheck::showings[0].isSpelling, c.spelling);
        EXPECT_FALSE(frmCheck::showings[0].isHomophone);
        EXPECT_EQ(colouredRuns(pages->body), QStringList { QString::fromUtf8(c.shown) });
        EXPECT_EQ(sessionCalls, QStringList { "LoadCheckUI" });
        EXPECT_EQ(checkSelected(),
            QStringList { QStringLiteral("Feature Check Pages homophone=false spelling_error=%1")
                              .arg(flag(c.spelling)) });
        // Pages' text is compared as it was opened; unlike Word's, it gets no final paragraph
        // mark.
        EXPECT_EQ(pages->body.text(), QString::fromUtf8(c.text));
        SpellingMod::MoveToNextError(true);
        EXPECT_TRUE(colouredRuns(pages->body).isEmpty());
        EXPECT_EQ(pages->body.text(), QString::fromUtf8(c.text));
    }
}

TEST_F(CaretSessionTest, HomophonesFromTheWordCaretShowACompoundPairAndStepOverItsSecondWord)
{
    facets::spellingData(main()).useCompoundWords = true;
    // "one" is a homophone of its own: were it not stepped over, the walk would stop at it.
    openWord(QStringLiteral("Is any one there now"), 3);
    // The caret at 3 is on "any", so the pair is found at the launch itself, with the word after
    // it.
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "any one" });
    EXPECT_TRUE(frmCheck::showings[0].isHomophone);
    EXPECT_FALSE(frmCheck::showings[0].isSpelling);
    EXPECT_EQ(frmCheck::showings[0].alternativesHp, QStringList { "anyone" });
    EXPECT_TRUE(SpellingMod::wordAndNextIsCompWord);
    EXPECT_FALSE(SpellingMod::wordAndPrevIsCompWord);
    EXPECT_EQ(colouredRuns(word->document), QStringList { "any one" });
    EXPECT_TRUE(checkSelected().isEmpty()) << "the usage event is the spelling check's";

    SpellingMod::MoveToNextError(false);
    ASSERT_EQ(shownWords(), (QStringList { "any one", "there" }));
    EXPECT_TRUE(frmCheck::showings[1].isHomophone);
    EXPECT_FALSE(SpellingMod::wordAndNextIsCompWord);
    SpellingMod::MoveToNextError(false);
    EXPECT_EQ(messages, QStringList { "End of document / Homophone and spell check is complete" });
    // Shows the order of a full session. A step takes the old mark off before it looks for the
    // next word, and a word found is marked before its window loads. At the end the mark is gone
    // before the message, and StopCheck comes last. The pair's own marking is not recorded as
    // HighlightCurrentWord, so the list opens with LoadCheckUI.
    EXPECT_EQ(sessionCalls,
        (QStringList { "LoadCheckUI", "MoveToNextError(False)", "UnhighlightCurrentWord",
            "FindNextHomophone(False)", "HighlightCurrentWord", "LoadCheckUI",
            "MoveToNextError(False)", "UnhighlightCurrentWord", "FindNextHomophone(False)",
            kEndOfDocument, "StopCheck(False)" }));
    EXPECT_FALSE(SpellingMod::checkingAWord);
    EXPECT_EQ(word->document.text(), QStringLiteral("Is any one there now\r"));
    EXPECT_TRUE(colouredRuns(word->document).isEmpty());
    EXPECT_EQ(word->document.undoDepth(), 0);
}

// Here the caret is on "Is", so the pair is met by the walk and not by the launch, and the same
// course is run in both applications.
TEST_F(CaretSessionTest, TheWalkFindsACompoundPairAndMarksBothWords)
{
    facets::spellingData(main()).useCompoundWords = true;
    const struct
    {
        CurrentApplications target;
        const char *name;
    } cases[] = { { CurrentApplications::Word, "Word" }, { CurrentApplications::Pages, "Pages" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmCheck::reset();
        sessionCalls.clear();
        messages.clear();
        // The log is read below for lines about this case, which must not come from the one
        // before.
        log().clear();
        const QString text = QStringLiteral("Is any one there");
        if (c.target == CurrentApplications::Word)
            openWord(text, 0);
        else
            openPages(text, 0);
        launch(CheckModes::HomophonesAtCaret, c.target);
        ASSERT_EQ(shownWords(), QStringList { "any one" });
        EXPECT_TRUE(frmCheck::showings[0].isHomophone);
        EXPECT_EQ(frmCheck::showings[0].alternativesHp, QStringList { "anyone" });
        EXPECT_TRUE(SpellingMod::wordAndNextIsCompWord);
        const docapps::StyledText &document
            = c.target == CurrentApplications::Word ? word->document : pages->body;
        // Joined because Word colours the blank between the two words and Pages does not: Word
        // gives one run, "any one", and Pages gives "any" and "one".
        EXPECT_EQ(colouredRuns(document).join(u' '), QStringLiteral("any one"));
        EXPECT_FALSE(logged(QStringLiteral("Now checking: Is")).isEmpty());
        EXPECT_FALSE(logged(QStringLiteral("1. Word is a compound word: any one")).isEmpty());
        if (c.target == CurrentApplications::Pages) {
            // Words count from 1, so 2 is "any", the first word of the pair.
            EXPECT_EQ(facets::pagesReadingCursor(main()).pages_currentwordindex, 2)
                << "the cursor stays on the pair's word";
        }

        SpellingMod::MoveToNextError(false);
        EXPECT_EQ(shownWords(), (QStringList { "any one", "there" }));
        EXPECT_EQ(colouredRuns(document), QStringList { "there" });
        SpellingMod::MoveToNextError(false);
        EXPECT_EQ(
            messages, QStringList { "End of document / Homophone and spell check is complete" });
        EXPECT_TRUE(colouredRuns(document).isEmpty());
        // Compares only the opened length, as Word's text has a final paragraph mark after it.
        EXPECT_EQ(document.text().left(text.size()), text);
    }
}

// The mark of a pair must come off without a plain undo when the user has typed since, because the
// typing is then the newest step. The walk also has to go on from the pair in the changed text.
TEST_F(CaretSessionTest, TakingAPairsMarkOffKeepsWhatTheUserTypedMeanwhile)
{
    facets::spellingData(main()).useCompoundWords = true;
    openWord(QStringLiteral("Is any one there"), 3);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "any one" });
    // Offset 16 is the end of the text, before the final paragraph mark.
    word->typeText(16, QStringLiteral(" now"));
    SpellingMod::MoveToNextError(false);
    EXPECT_EQ(word->document.text(), QStringLiteral("Is any one there now\r"));
    EXPECT_EQ(shownWords(), (QStringList { "any one", "there" }));
    EXPECT_EQ(colouredRuns(word->document), QStringList { "there" });
}

// Counterpart to the stepping over: the argument true makes the walk take the word right after
// "any", where MoveToNextError(false) would go past "one" to "there".
TEST_F(CaretSessionTest, AfterAChangeThePairsSecondWordIsNotSteppedOver)
{
    facets::spellingData(main()).useCompoundWords = true;
    openWord(QStringLiteral("Is any one there"), 3);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "any one" });
    // As after a change: the walk takes the next word at once, here the homophone "one".
    SpellingMod::FindNextHomophone(true);
    EXPECT_EQ(shownWords(), (QStringList { "any one", "one" }));
}

// The pair is in the list, but useCompoundWords has not been switched on. The launch on "any"
// therefore walks on to "one", a homophone by itself. Log lines that begin with "1. " come from
// the test for pairs and must be absent.
TEST_F(CaretSessionTest, HomophonesWithoutCompoundWordsTestNoPair)
{
    openWord(QStringLiteral("Is any one there"), 3);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    EXPECT_EQ(shownWords(), QStringList { "one" });
    EXPECT_FALSE(SpellingMod::wordAndNextIsCompWord);
    EXPECT_FALSE(logged(QStringLiteral("2. Word is a homophone: one")).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("1. ")).isEmpty());
}

// The walk tests spelling as well as homophones, so "teh" stops it before it gets to the homophone
// "there". The window then gets the spelling flag and spelling suggestions.
TEST_F(CaretSessionTest, AMisspeltWordStopsTheHomophoneWalkAsASpellingProblem)
{
    openPages(QStringLiteral("The cat sat on teh mat there"), 0);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Pages);
    ASSERT_EQ(shownWords(), QStringList { "teh" });
    EXPECT_TRUE(frmCheck::showings[0].isSpelling);
    EXPECT_FALSE(frmCheck::showings[0].isHomophone);
    EXPECT_FALSE(frmCheck::showings[0].alternativesSp.isEmpty());
    EXPECT_FALSE(
        logged(QStringLiteral("Word is incorrectly spelled with some suggestions: teh")).isEmpty());
}

// The pair has to be found from either of its words, and both modes must show it as a homophone
// with the correction as its alternative.
TEST_F(CaretSessionTest, ACompoundPairAtTheCaretIsShownInBothModes)
{
    facets::spellingData(main()).useCompoundWords = true;
    const struct
    {
        CheckModes mode;
        qsizetype caret;
        bool previous;
    } cases[] = {
        { CheckModes::SpellingAtCaret, 3, false },  // on "any": the pair with the next word
        { CheckModes::SpellingAtCaret, 7, true },  // on "one": the pair with the word before
        { CheckModes::HomophonesAtCaret, 3, false },
        { CheckModes::HomophonesAtCaret, 7, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caret);
        frmCheck::reset();
        sessionCalls.clear();
        openWord(QStringLiteral("Is any one here"), c.caret);
        launch(c.mode, CurrentApplications::Word);
        ASSERT_EQ(shownWords(), QStringList { "any one" });
        EXPECT_TRUE(frmCheck::showings[0].isHomophone);
        EXPECT_FALSE(frmCheck::showings[0].isSpelling);
        EXPECT_EQ(frmCheck::showings[0].alternativesHp, QStringList { "anyone" });
        // Exactly one of the two flags is set, and it tells on which side of the caret's word the
        // other half stands.
        EXPECT_EQ(SpellingMod::wordAndPrevIsCompWord, c.previous);
        EXPECT_EQ(SpellingMod::wordAndNextIsCompWord, !c.previous);
        EXPECT_EQ(colouredRuns(word->document), QStringList { "any one" });
        EXPECT_EQ(sessionCalls, QStringList { "LoadCheckUI" }) << "shown, not walked past";
        EXPECT_EQ(word->document.text(), QStringLiteral("Is any one here\r"));
    }
}

// A word at the caret without a letter the check knows is passed over, and the one after it is
// checked in its place. That word is shown without a mark in the document and without a usage
// event.
TEST_F(CaretSessionTest, APunctuationWordAtTheCaretChecksTheNextWordUnmarked)
{
    const struct
    {
        const char *text;
        QStringList shown;
        QStringList calls;
    } cases[] = {
        { "42 teh cat", { "teh" }, { "LoadCheckUI" } },
        { "2024 there now", { "there" }, { "LoadCheckUI" } },
        { "\u0434\u0430 teh", { "teh" }, { "LoadCheckUI" } },  // no letter of the class
        // A next word that needs nothing ends the session rather than leave it open.
        { "42 cat", {}, { "StopCheck(False)" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        frmCheck::reset();
        sessionCalls.clear();
        log().clear();
        openWord(QString::fromUtf8(c.text), 0);
        launch(CheckModes::SpellingAtCaret, CurrentApplications::Word);
        EXPECT_EQ(shownWords(), c.shown);
        EXPECT_EQ(sessionCalls, c.calls);
        EXPECT_TRUE(colouredRuns(word->document).isEmpty());
        // One line means that one word was passed over; the check does not go on along the text in
        // this mode.
        EXPECT_EQ(logged(QStringLiteral("only punctuation - check next word: ")).size(), 1);
        EXPECT_TRUE(checkSelected().isEmpty());
        EXPECT_FALSE(SpellingMod::checkLoading);
        // The session stays open only while a window is showing. If it stayed open with none, no
        // window would be there to end it.
        EXPECT_EQ(SpellingMod::checkingAWord, !c.shown.isEmpty());
    }

    // The homophone check walks on from a next word that needs nothing.
    frmCheck::reset();
    sessionCalls.clear();
    // "cat" after the number needs nothing, so the walk starts from it and passes "sat" as well.
    // Unlike the word taken directly after the number, the one found by the walk is marked.
    openWord(QStringLiteral("42 cat sat there"), 0);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    EXPECT_EQ(shownWords(), QStringList { "there" });
    EXPECT_EQ(sessionCalls,
        (QStringList { "FindNextHomophone(False)", "HighlightCurrentWord", "LoadCheckUI" }));
}

// A caret at the end has no word after it, so the check goes back to the last one. A closing full
// stop does not count: "The cat sat." gives "sat" too.
TEST_F(CaretSessionTest, AtTheEndOfTheDocumentTheLastWordIsChecked)
{
    const struct
    {
        const char *text;
        const char *shown;
    } cases[] = { { "The cat sat", "sat" }, { "The cat sat.", "sat" }, { "One teh", "teh" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        frmCheck::reset();
        const QString text = QString::fromUtf8(c.text);
        openWord(text, text.size());
        launch(CheckModes::SpellingAtCaret, CurrentApplications::Word);
        EXPECT_EQ(shownWords(), QStringList { QString::fromUtf8(c.shown) });
    }
}

// However the session ends (a failure, the program quitting, a window that never opened), the
// word it marked gets its colours back; a session that marked nothing leaves the caret alone.
TEST_F(CaretSessionTest, ASessionEndedAnyWayTakesItsMarkOff)
{
    // First half: a session with a mark is ended from outside, with no step to the next word.
    openWord(QStringLiteral("Teh cat sat."), 0);
    launch(CheckModes::SpellingAtCaret, CurrentApplications::Word);
    ASSERT_EQ(colouredRuns(word->document), QStringList { "Teh" });
    SpellingMod::StopCheck(false);
    EXPECT_TRUE(colouredRuns(word->document).isEmpty());
    EXPECT_EQ(word->document.undoDepth(), 0);
    EXPECT_EQ(word->document.text(), QStringLiteral("Teh cat sat.\r"));

    // Second half: nothing has been marked. Word is set as the application in focus, so StopCheck
    // has a target and could move the selection, which must stay at 1 to 3.
    frmCheck::reset();
    openWord(QStringLiteral("One two."), 2);
    word->select(1, 3);
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    SpellingMod::StopCheck(false);
    EXPECT_EQ(word->selectionStart, 1);
    EXPECT_EQ(word->selectionEnd, 3);
}

// Closing the window ends a check at the caret with Word's caret after the checked word, where
// the user goes on writing, and the word's mark taken off.
TEST_F(CaretSessionTest, ClosingTheWindowLeavesWordsCaretAfterTheCheckedWord)
{
    openWord(QStringLiteral("Teh cat sat."), 0);
    launch(CheckModes::SpellingAtCaret, CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "Teh" });
    // Checked before Press, which goes through this pointer; afterwards the window must be gone
    // and the pointer null.
    ASSERT_NE(frmCheck::existing(), nullptr);
    frmCheck::existing()->btnClose.Press();
    EXPECT_EQ(frmCheck::existing(), nullptr);
    EXPECT_TRUE(colouredRuns(word->document).isEmpty());
    // Offset 4 is past the blank after "Teh", at the first letter of "cat".
    EXPECT_EQ(word->selectionStart, 4);
    EXPECT_EQ(word->selectionEnd, 4);
    EXPECT_EQ(word->document.text(), QStringLiteral("Teh cat sat.\r"));
}

// Word's caret never stands after the document's final paragraph mark: a range collapsed at
// the document's end leaves it before the mark, where the end of the document is.
TEST_F(CaretSessionTest, TheCaretNeverStandsAfterTheFinalParagraphMark)
{
    openWord(QStringLiteral("The cat sat."), 0);
    // The size counts the final paragraph mark: 12 characters and the mark make 13, so a caret
    // asked for at 13 ends up at 12.
    const qsizetype size = word->document.size();
    word->select(size, size);
    EXPECT_EQ(word->selectionStart, size - 1);
    EXPECT_TRUE(facets::reading(main()).AtEndOfDoc(CurrentApplications::Word));
    word->select(0, size);  // the whole document, its final mark with it
    EXPECT_EQ(word->selectionEnd, size);
}

TEST_F(CaretSessionTest, AWordThatNeedsNothingAtTheEndOfTheDocumentEndsTheHomophoneCheck)
{
    const QString end = QStringLiteral("End of document / Homophone and spell check is complete");
    // Word's caret goes back onto the last word, from where the walk meets the end.
    openWord(QStringLiteral("The cat sat"), 11);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    EXPECT_TRUE(frmCheck::showings.empty());
    EXPECT_EQ(messages, QStringList { end });
    // In Word the last word is marked, found to need nothing and unmarked, and only then does the
    // walk run and meet the end.
    EXPECT_EQ(sessionCalls,
        (QStringList { "HighlightCurrentWord", "UnhighlightCurrentWord", "FindNextHomophone(False)",
            kEndOfDocument, "StopCheck(False)" }));
    EXPECT_FALSE(SpellingMod::checkingAWord);
    EXPECT_FALSE(SpellingMod::checkLoading);

    // On Pages' last word the launch itself ends the check, and takes the word's mark off.
    messages.clear();
    sessionCalls.clear();
    openPages(QStringLiteral("The cat sat"), 8);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Pages);
    EXPECT_TRUE(frmCheck::showings.empty());
    EXPECT_EQ(messages, QStringList { end });
    // No FindNextHomophone here: the launch finds that no word follows and ends the session by
    // itself.
    EXPECT_EQ(sessionCalls,
        (QStringList { "UnhighlightCurrentWord", kEndOfDocument, "StopCheck(False)" }));
    EXPECT_FALSE(SpellingMod::checkingAWord);
    EXPECT_FALSE(SpellingMod::checkLoading);
}

TEST_F(CaretSessionTest, AWalkOverCorrectWordsEndsAtTheEndOfTheDocument)
{
    openPages(QStringLiteral("The cat sat on the mat"), 0);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Pages);
    EXPECT_TRUE(frmCheck::showings.empty());
    EXPECT_EQ(messages, QStringList { "End of document / Homophone and spell check is complete" });
    // FindNextHomophone is recorded once although it passes five words, so the walk goes on within
    // a single call.
    EXPECT_EQ(sessionCalls,
        (QStringList { "UnhighlightCurrentWord", "FindNextHomophone(False)", kEndOfDocument,
            "StopCheck(False)" }));
    // The text has six words. The launch deals with the first, and the walk logs this line for the
    // other five.
    EXPECT_EQ(logged(QStringLiteral("2. Word is not a homophone: ")).size(), 5);
}

// Commas and paragraph marks between words come back as empty words. Five in a row are passed; a
// sixth is taken as the end of the document, so "there" is not reached. The full stop in the last
// case sets the count back, which lets ten commas pass in two groups of five.
TEST_F(CaretSessionTest, FiveEmptyWordsArePassedAndTheSixthEndsTheWalk)
{
    const struct
    {
        const char *text;
        QStringList shown;
    } cases[] = {
        { "Hi,,,,,there", { "there" } },
        { "Hi,,,,,,there", {} },
        { "Hi\r\r\r\r\rthere", { "there" } },
        { "Hi\r\r\r\r\r\rthere", {} },
        // A sentence mark is a word, though none to check: the count starts again after it.
        { "Hi,,,,,. ,,,,,there", { "there" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        frmCheck::reset();
        messages.clear();
        openWord(QString::fromUtf8(c.text), 0);
        launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
        EXPECT_EQ(shownWords(), c.shown);
        // Either a window is shown or the end message appears, never both.
        EXPECT_EQ(messages.size(), c.shown.isEmpty() ? 1 : 0);
        // The full stop resets the count but must not go through the spelling check as a word.
        EXPECT_TRUE(logged(QStringLiteral("Word is correctly spelled: .")).isEmpty());
    }
}

TEST_F(CaretSessionTest, EachHomophoneWalkCountsItsEmptyWordsAfresh)
{
    openWord(QStringLiteral("Hi,,,,,,there"), 0);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    ASSERT_EQ(messages.size(), 1U);
    // The ended session leaves its count at 5. Were it not reset, the single comma of the next
    // text would count as the sixth empty word and end that walk at once.
    EXPECT_EQ(SpellingMod::emptyStringCount, 5);
    // The next session meets an empty word first, and still walks on past it.
    openWord(QStringLiteral("Hi,there"), 0);
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    EXPECT_EQ(shownWords(), QStringList { "there" });
    // Still the one message of the first session; the second has shown a word and not ended.
    EXPECT_EQ(messages.size(), 1U);
}

TEST_F(CaretSessionTest, TheFirstPagesWordHasNoWordBeforeIt)
{
    facets::spellingData(main()).useCompoundWords = true;
    // Were the word before the first one taken from the library's last answer, the first
    // word would pair with itself.
    facets::spellingData(main()).compoundWordList = { { "that that", "that", "" } };
    openPages(QStringLiteral("that is it"), 0);
    launch(CheckModes::SpellingAtCaret, CurrentApplications::Pages);
    ASSERT_EQ(shownWords(), QStringList { "that" });
    EXPECT_FALSE(frmCheck::showings[0].isHomophone);
    EXPECT_FALSE(SpellingMod::wordAndPrevIsCompWord);
    EXPECT_EQ(colouredRuns(pages->body), QStringList { "that" });
    // With no word before it, the text tested as the previous pair is only the word itself, which
    // matches no entry.
    EXPECT_FALSE(logged(QStringLiteral("sPrev = that")).isEmpty());
    // The cursor counts from 1 and stays on the word that was checked.
    EXPECT_EQ(facets::pagesReadingCursor(main()).pages_currentwordindex, 1);
}

// To test the pairs, the check has to read the words on both sides of "one", which are words 2 and
// 4. The cursor must be back at 3 afterwards, or a following walk would start from the wrong word.
TEST_F(CaretSessionTest, PagesPairsAreTakenAroundTheWordAndTheCursorStays)
{
    facets::spellingData(main()).useCompoundWords = true;
    openPages(QStringLiteral("Is any one here"), 7);
    launch(CheckModes::SpellingAtCaret, CurrentApplications::Pages);
    ASSERT_EQ(shownWords(), QStringList { "any one" });
    EXPECT_TRUE(SpellingMod::wordAndPrevIsCompWord);
    EXPECT_EQ(colouredRuns(pages->body), (QStringList { "any", "one" }));
    // Both pairs are built around the caret's word, "any one" before and "one here" after it; the
    // first is the one in the list.
    EXPECT_FALSE(logged(QStringLiteral("sPrev = any one")).isEmpty());
    EXPECT_FALSE(logged(QStringLiteral("sNext = one here")).isEmpty());
    EXPECT_EQ(facets::pagesReadingCursor(main()).pages_currentwordindex, 3);
}

// A walk that called itself for each word would pile up a thousand frames by the time the end
// message appears. The depth between this test and the dialog shows whether that happens.
TEST_F(CaretSessionTest, ALongWalkRunsInConstantStackDepth)
{
    QString text = QStringLiteral("Hi");
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral(" cat");
    openPages(text, 0);
    const auto *here = static_cast<const char *>(__builtin_frame_address(0));
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Pages);
    // With no dialog shown there would be no address to compare, and the subtraction would mean
    // nothing.
    ASSERT_NE(messageStack, nullptr);
    // The stack grows towards lower addresses, so the deeper frame is subtracted from this one.
    const std::ptrdiff_t depth = here - messageStack;
    // The limit of 262144 bytes over 1000 words leaves about 262 bytes a word, so recursion with
    // larger frames goes over it.
    EXPECT_LT(depth, 256 * 1024) << depth;
    EXPECT_EQ(messages, QStringList { "End of document / Homophone and spell check is complete" });
}

TEST_F(CaretSessionTest, AWalkThatCannotCheckAWordStopsThereTellsTheUserAndLogsWhy)
{
    openPages(QStringLiteral("The cat"), 0);
    // Without a dictionary the check cannot say right or wrong. This third outcome must not be
    // taken for a correct word, or the walk would run on to the end and report the document as
    // complete.
    GlobalMod::state().appLanguage = QStringLiteral("cy");  // no dictionary: no verdict
    launch(CheckModes::HomophonesAtCaret, CurrentApplications::Pages);
    EXPECT_TRUE(frmCheck::showings.empty());
    EXPECT_EQ(messages, QStringList { App::strSpellingNotChecked() + QStringLiteral(" / ") })
        << "an unchecked word is no end of the document, and no silence either";
    // The message comes before the mark is taken off here, whereas at the end of a document the
    // mark goes first. No FindNextHomophone is recorded, since the launch already fails on the
    // first word.
    EXPECT_EQ(sessionCalls,
        (QStringList { "PopupMessage(" + App::strSpellingNotChecked() + ", , False, False)",
            "UnhighlightCurrentWord", "StopCheck(False)" }))
        << "it ends at the first word it could not check";
    EXPECT_FALSE(SpellingMod::checkingAWord) << "the next check can start";
    EXPECT_TRUE(log().failures().contains(
        QStringLiteral("SpellingMod.LoadSpellingInfo Error (1011): The spelling of the word "
                       "could not be checked; the check ends")));
    EXPECT_EQ(facets::pagesReadingCursor(main()).pages_currentwordindex, 1)
        << "the walk stopped on the word it took";
}

TEST_F(CaretSessionTest, ALaunchWithoutWordsLibraryIsLoggedAndShowsNothing)
{
    openWord(QStringLiteral("The cat"), 7);
    // Takes the script library away once the document is open, so that the launch itself runs into
    // the failure.
    facets::wordBridge(main()).lectavoWordScript.reset();
    // Leaves only what the launch logs for the checks below.
    log().clear();
    launch(CheckModes::SpellingAtCaret, CurrentApplications::Word);
    EXPECT_TRUE(frmCheck::showings.empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(checkSelected().isEmpty());
    const QStringList failures = log().failures();
    // An ASSERT, because last() must not be called on an empty list.
    ASSERT_FALSE(failures.isEmpty());
    // Compares only the beginning, which leaves the error's number and text open.
    EXPECT_TRUE(failures.last().startsWith(QStringLiteral("SpellingMod.LaunchCheck Error (")))
        << failures.last().toStdString();
}

}  // namespace
