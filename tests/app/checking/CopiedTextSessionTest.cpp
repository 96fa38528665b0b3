// Check sessions over text copied from another application, end to end through the real
// session, the real spell checker (Hunspell en-GB), the main window's paste and the clipboard:
// the words shown, the changes, the end messages and the text pasted back.
#include "LookupFixture.h"
#include "analytics/GoogleAnalyticsMod.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/SpellingDataFacet.h"
#include "input/InputFacet.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>
#include <unistd.h>

namespace {

using LectavoMod::CurrentApplications;
using lookuptest::LookupTest;
using SpellingMod::CheckModes;

// The keystrokes sent to the front application, whether the program's key monitor heard
// them, and what the clipboard held at each Command-V.
class SessionKeys : public macos::KeyboardBackend
{
public:
    explicit SessionKeys(frmMain &w)
        : w_(w)
    { }
    QString keyboardName() override { return QStringLiteral("test"); }
    QString textForKeyCode(std::int64_t, int) override { return {}; }
    // The press is recorded before anything else happens, so a key that then fails still appears
    // in presses. Character 118 counts as the paste whether or not Command is down; the tests
    // check the modifiers through presses.
    bool pressKey(int charCode, std::int64_t keyCode) override
    {
        record(QStringLiteral("key %1/%2").arg(charCode).arg(keyCode));
        if (charCode == 118) {
            // An application reads the clipboard when it gets to the keystroke: at once, a
            // while later on a busy machine, or never when the keystroke was lost.
            if (readAfterMs == 0) {
                pasted << fw::Clipboard().Text();
            } else if (readAfterMs > 0) {
                // The callback holds a bare this, so the backend has to outlive the delay. It
                // reads the clipboard when it runs, not when the key was pressed, and so sees
                // whatever has been put there in between.
                fw::callLater(readAfterMs, [this] {
                    pasted << fw::Clipboard().Text();
                });
            }
        }
        // Thrown only after the record and any clipboard read, which lets a test see exactly which
        // key was being sent when the sequence broke off.
        if (failKeys)
            throw std::runtime_error("the key could not be sent");
        return true;
    }
    bool pressModifier(Modifier modifier, bool down) override
    {
        // Indexed by the enumerator's value, so the order here has to match the order of
        // Modifier's values.
        static const char *names[] = { "Shift", "Option", "Control", "Command" };
        record(QStringLiteral("%1 %2").arg(
            QLatin1String(names[int(modifier)]), QLatin1String(down ? "down" : "up")));
        return true;
    }
    QStringList presses;
    // Grows in step with presses: entry i tells whether the key monitor was listening when press i
    // was sent.
    QList<bool> heard;
    QStringList pasted;
    bool failKeys = false;
    int readAfterMs = 0;  // -1: the paste never reads the clipboard

private:
    // Samples the listening flag at the moment of the press. Code that switches listening off
    // around its keystrokes leaves false here even though the flag is true again afterwards.
    void record(const QString &press)
    {
        presses << press;
        heard << facets::input(w_).listenForKeyPresses;
    }
    frmMain &w_;
};

class CopiedTextSessionTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        keys = std::make_shared<SessionKeys>(main());
        macos::RemoteControlMBS::setBackendForTesting(keys);
        // Listening starts switched on, so a false in heard can only come from the code under test
        // having turned it off.
        facets::input(main()).listenForKeyPresses = true;
        // The copied text came from this very process, which stays in front.
        macos::ProcessMBS self;
        macos::setFrontProcessProvider([] {
            return std::optional<std::int64_t>(::getpid());
        });
        // Has to follow the provider set above, because the name read from this process is then
        // stored as the application the check was opened from. A corrected text is pasted only
        // while that application is in front.
        EXPECT_TRUE(self.GetFrontProcess());
        SpellingMod::appStringFocusedWhenCheckOpened = self.Name();
        fw::setMessageDialogResponder([this](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
            // Message and explanation are joined with " / ", so a dialog without an explanation is
            // recorded with a trailing " / ", as several expectations show.
            messages << dialog.Message + QStringLiteral(" / ") + dialog.Explanation;
            // The address of the responder's own frame shows how deep the stack was when the
            // latest dialog came up; the constant stack depth test compares it with its own frame.
            messageStack = static_cast<const char *>(__builtin_frame_address(0));
            return fw::MessageDialog::Buttons::Action;
        });
        sendUsageEventsTo([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events << e.name;
        });
        // A known value that differs from every text under test, so a test can tell a restored
        // clipboard from one still holding the corrected text.
        fw::Clipboard().setText(QStringLiteral("the user's own"));
    }

    // The copied text has to be in the facet before LaunchCheck, which is given only the mode and
    // the application. The call returns with the first error already shown, or with the session
    // already over when there is nothing to show.
    void launch(const QString &copied, CheckModes mode = CheckModes::SpellingAll)
    {
        facets::checkCommands(main()).copiedText = copied;
        SpellingMod::LaunchCheck(mode, CurrentApplications::Other);
    }

    // Lists every showing since the list was last emptied, not just the word now in the window, so
    // expectations grow from step to step: first "Teh", then "Teh", "teh".
    QStringList shownWords() const
    {
        QStringList words;
        for (const frmCheck::Showing &s : frmCheck::showings)
            words << s.word;
        return words;
    }

    std::shared_ptr<SessionKeys> keys;
    QStringList messages;
    QStringList events;
    const char *messageStack = nullptr;
};

TEST_F(CopiedTextSessionTest, CorrectedTextGoesBackOnceWithItsWhiteSpaceIntoItsApplication)
{
    launch(QStringLiteral("  Teh cat  sat.\r\nOn teh mat "));
    EXPECT_EQ(shownWords(), QStringList { "Teh" });
    EXPECT_TRUE(SpellingMod::checkHasSpaceAfter);
    // Spaces are not entries but a line break is one of its own, which gives seven entries here.
    // The double space and the outer spaces are missing from the array, yet they must still be in
    // the text pasted back.
    EXPECT_EQ(SpellingMod::checkAnywhereTextArray,
        (QStringList { "Teh", "cat", "sat.", "\r\n", "On", "teh", "mat" }));

    // Changing a word also moves the walk on, so the next error is already showing when the call
    // returns. "cat", "sat." and "On" are passed without a showing.
    SpellingMod::ChangeWord("Teh", "The", SpellingMod::CheckItemTypes::Spelling);
    EXPECT_EQ(shownWords(), (QStringList { "Teh", "teh" }));
    EXPECT_EQ(frmCheck::closings, 0) << "the window stays open between words";
    EXPECT_TRUE(keys->pasted.isEmpty()) << "nothing goes back before the end";

    // No error is left after this change, so the same call ends the session: the message is shown,
    // the text is pasted and the user's clipboard is put back before it returns.
    SpellingMod::ChangeWord("teh", "the", SpellingMod::CheckItemTypes::Spelling);
    EXPECT_EQ(keys->pasted, QStringList { "  The cat  sat.\r\nOn the mat " });
    EXPECT_EQ(keys->presses, (QStringList { "Command down", "key 118/9", "Command up" }));
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("the user's own"));
    EXPECT_EQ(logged(QStringLiteral("frmMain.UpdateSpellingsReportData:")).size(), 2);
    EXPECT_EQ(messages, QStringList { "End of Selection / Spell check is complete" });
    // The order matters: the end message is answered first, then the check stops, and only then is
    // the copied text completed.
    EXPECT_EQ(SpellingMod::sessionCalls,
        (QStringList { "LoadCheckUI", "MoveToNextError(False)", "LoadCheckUI",
            "MoveToNextError(False)",
            "PopupMessage(End of Selection, Spell check is complete, False, True)",
            "StopCheck(True)", "CompleteCheckAnywhere" }));
    EXPECT_EQ(events, QStringList { "SpellcheckExited" }) << "one exit, at the end";
    EXPECT_EQ(frmCheck::closings, 1);
    EXPECT_FALSE(SpellingMod::checkingAWord);
    EXPECT_TRUE(SpellingMod::checkAnywhereText.isEmpty());
    EXPECT_TRUE(SpellingMod::checkAnywhereTextArray.isEmpty());
}

TEST_F(CopiedTextSessionTest, TextWithoutCorrectionsIsNotPastedBack)
{
    launch(QStringLiteral("colur here"));
    ASSERT_EQ(shownWords(), QStringList { "colur" });
    // Next passes the only error without changing it. The session ends with its usual message, but
    // with no correction made no key is sent.
    SpellingMod::MoveToNextError(true);
    EXPECT_EQ(messages, QStringList { "End of Selection / Spell check is complete" });
    EXPECT_TRUE(keys->presses.isEmpty());
    EXPECT_TRUE(SpellingMod::checkAnywhereText.isEmpty());
}

TEST_F(CopiedTextSessionTest, AnotherApplicationInFrontGetsNoPasteAndTheTextWaitsOnTheClipboard)
{
    launch(QStringLiteral("a colur"));
    // The front application changes after the launch and before the last change, so what counts is
    // who is in front at the time of the paste. An empty optional stands for no known front
    // process.
    macos::setFrontProcessProvider([] {
        return std::optional<std::int64_t>();
    });
    SpellingMod::ChangeWord("colur", "colour", SpellingMod::CheckItemTypes::Spelling);
    EXPECT_TRUE(keys->presses.isEmpty());
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("a colour"));
    // An ASSERT, because the next line indexes the second message. The notice about the missing
    // paste follows the end message.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], App::strCorrectedTextNotPasted() + QStringLiteral(" / "));
}

TEST_F(CopiedTextSessionTest, TheUsersClipboardComesBackOnlyOnceThePasteHasReadTheText)
{
    const struct
    {
        const char *name;
        int readAfterMs;
        QStringList pasted;
        QString clipboardAfter;
        QStringList messages;
    } cases[] = {
        { "read at once", 0, { "a colour" }, "the user's own",
            { "End of Selection / Spell check is complete" } },
        { "read after two seconds on a busy machine", 2000, { "a colour" }, "the user's own",
            { "End of Selection / Spell check is complete" } },
        { "never read: the text waits on the clipboard", -1, {}, "a colour",
            { "End of Selection / Spell check is complete",
                App::strCorrectedTextNotPasted() + QStringLiteral(" / ") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The clipboard, the recorded pastes and the messages outlive a pass of the loop, so each
        // row sets them afresh; otherwise a row would be judged by what the one before it left
        // behind.
        fw::Clipboard().setText(QStringLiteral("the user's own"));
        keys->pasted.clear();
        keys->readAfterMs = c.readAfterMs;
        messages.clear();
        launch(QStringLiteral("a colur"));
        SpellingMod::ChangeWord("colur", "colour", SpellingMod::CheckItemTypes::Spelling);
        // Ten seconds is well past the two-second read of the second row, so any delayed read or
        // restore has had its turn before the results are compared.
        clock().advance(10000);  // a read that comes later still finds what is there now
        EXPECT_EQ(keys->pasted, c.pasted);
        EXPECT_EQ(fw::Clipboard().Text(), c.clipboardAfter);
        EXPECT_EQ(messages, c.messages);
        // The never-read case comes last.
        EXPECT_EQ(logged(QStringLiteral("frmMain.PasteThisText Error (2)")).size(),
            c.readAfterMs < 0 ? 1 : 0);
    }
}

TEST_F(CopiedTextSessionTest, ChangeAllOverAThousandRepeatsRunsInConstantStackDepth)
{
    QString copied;
    for (int i = 0; i < 1000; ++i)
        copied += QStringLiteral("teh ");
    launch(copied);
    ASSERT_EQ(shownWords(), QStringList { "teh" });
    // Taken in the test's own frame as the upper end of the measurement. The subtraction below
    // relies on a stack that grows towards lower addresses, so a deeper call gives a larger depth.
    const auto *here = static_cast<const char *>(__builtin_frame_address(0));
    SpellingMod::ChangeAllWords("teh", "the");
    ASSERT_NE(messageStack, nullptr);
    // The end message comes from a few calls down, not from a thousand nested ones.
    const std::ptrdiff_t depth = here - messageStack;
    // The limit is 262144 bytes, about 262 for each of the 1000 repeats. Handling each repeat in a
    // further nested chain of calls would soon go past it, while a loop stays far below however
    // long the text is.
    EXPECT_LT(depth, 256 * 1024) << depth;
    EXPECT_EQ(frmCheck::showings.size(), 1U);
    QString expected;
    for (int i = 0; i < 1000; ++i)
        expected += QStringLiteral("the ");
    EXPECT_EQ(keys->pasted, QStringList { expected });
}

TEST_F(CopiedTextSessionTest, APairThatLeavesTheErrorIsAppliedOnceAtEachPosition)
{
    launch(QStringLiteral("colur colur colur"));
    ASSERT_EQ(shownWords(), QStringList { "colur" });
    // The replacement is itself misspelt: each position is changed once and the walk ends.
    SpellingMod::ChangeAllWords("colur", "colr");
    EXPECT_EQ(keys->pasted, QStringList { "colr colr colr" });
    EXPECT_EQ(messages, QStringList { "End of Selection / Spell check is complete" });
}

TEST_F(CopiedTextSessionTest, AChangeListReplacementTakesTheLetterCaseOfTheWord)
{
    // The pair is stored in lower case but matches in any case, and the replacement follows the
    // word found: "Teh" gives "The", "teh" gives "the" and "TEH" gives "THE". No window opens for
    // these changes.
    SpellingMod::spellCheckChangeList.push_back({ "teh", "the" });
    launch(QStringLiteral("Teh cat and teh dog, TEH END"));
    EXPECT_TRUE(frmCheck::showings.empty());
    EXPECT_EQ(keys->pasted, QStringList { "The cat and the dog, THE END" });
}

TEST_F(CopiedTextSessionTest, TheReportCountsOnlyChangesThatWereMade)
{
    launch(QStringLiteral("a colur"));
    ASSERT_EQ(shownWords(), QStringList { "colur" });
    // The checked word is no longer in its entry: nothing is changed, so nothing is counted
    // and nothing goes back.
    SpellingMod::ChangeWord("teh", "the", SpellingMod::CheckItemTypes::Spelling);
    EXPECT_TRUE(logged(QStringLiteral("frmMain.UpdateSpellingsReportData:")).isEmpty());
    EXPECT_TRUE(keys->pasted.isEmpty());
}

TEST_F(CopiedTextSessionTest, AChangeOfLetterCaseAloneIsReported)
{
    launch(QStringLiteral("a colur"));
    ASSERT_EQ(shownWords(), QStringList { "colur" });
    // The two words are equal when case is ignored, so the test for whether anything changed has
    // to be case-sensitive, or this correction would be missing from the report.
    SpellingMod::ChangeWord("colur", "Colur", SpellingMod::CheckItemTypes::Spelling);
    EXPECT_EQ(logged(QStringLiteral("frmMain.UpdateSpellingsReportData:")),
        QStringList { "frmMain.UpdateSpellingsReportData: colur = Colur (True)" });
}

TEST_F(CopiedTextSessionTest, DeletingARepeatedWordTakesItsSpaceAndChecksTheNextWord)
{
    launch(QStringLiteral("a colur  colur teh"));
    ASSERT_EQ(shownWords(), QStringList { "colur" });
    SpellingMod::MoveToNextError(true);
    ASSERT_EQ(shownWords(), (QStringList { "colur", "colur" }));
    // An empty replacement deletes the word. The second "colur" goes together with the one space
    // after it, while the two spaces before it stay, which gives "a colur  the" at the end. The
    // walk must then look at the word that moved into the freed position, or "teh" would be
    // skipped.
    SpellingMod::ChangeWord("colur", "", SpellingMod::CheckItemTypes::Spelling);
    EXPECT_EQ(shownWords(), (QStringList { "colur", "colur", "teh" }));
    SpellingMod::ChangeWord("teh", "the", SpellingMod::CheckItemTypes::Spelling);
    EXPECT_EQ(keys->pasted, QStringList { "a colur  the" });
}

TEST_F(CopiedTextSessionTest, EachLaunchStartsTheCountersAfresh)
{
    // Leftovers as an earlier session might leave them, each different from its starting value, so
    // the checks after the launch can tell a reset from a value that was never touched.
    SpellingMod::emptyStringCount = 5;
    SpellingMod::sameWordCount = 99;
    SpellingMod::previousCheckedWord = QStringLiteral("colour");
    SpellingMod::needToClose = true;
    launch(QStringLiteral("colur"));
    EXPECT_EQ(SpellingMod::emptyStringCount, 0);
    EXPECT_EQ(SpellingMod::sameWordCount, 0);
    EXPECT_TRUE(SpellingMod::previousCheckedWord.isEmpty());
    EXPECT_FALSE(SpellingMod::needToClose);
    EXPECT_EQ(shownWords(), QStringList { "colur" });
    SpellingMod::StopCheck(true);
    // What an earlier session found is not this one's: a text without a problem found none.
    SpellingMod::problemsFound = true;
    launch(QStringLiteral("the cat"));
    EXPECT_FALSE(SpellingMod::problemsFound);
}

TEST_F(CopiedTextSessionTest, TheSameWordAHundredTimesStillEndsWithTheCorrectionsPastedBack)
{
    // "colur" is corrected, then the walk meets the same correct word again and again.
    QString copied = QStringLiteral("colur");
    for (int i = 0; i < 105; ++i)
        copied += QStringLiteral(" colour");
    facets::checkCommands(main()).copiedText = copied;
    SpellingMod::LaunchCheck(CheckModes::SpellingAll, CurrentApplications::Other);
    ASSERT_EQ(shownWords(), QStringList { "colur" });
    // The state of a corrected session is set by hand instead of through ChangeWord, so that the
    // walk starts only with the next call. It then meets "colour" over a hundred times in a row.
    // The text "corrected" also shows that the paste takes checkAnywhereText and does not rebuild
    // it from the array.
    SpellingMod::checkAnywhereTextArray[0] = QStringLiteral("colour");
    SpellingMod::mistakesCorrected = true;
    SpellingMod::checkAnywhereText = QStringLiteral("corrected");
    SpellingMod::FindNextSpellingError();
    EXPECT_EQ(keys->pasted, QStringList { "corrected" });
    EXPECT_EQ(messages, QStringList { "End of Selection / Spell check is complete" });
}

// The walk on from a correct word of copied text passes single characters only: a misspelt
// word of two letters is shown.
TEST_F(CopiedTextSessionTest, TheWalkOnStopsAtAMisspeltWordOfTwoLetters)
{
    launch(QStringLiteral("Teh cat a ot home"));
    ASSERT_EQ(shownWords(), QStringList { "Teh" });
    // Walks on from "Teh" without changing it: "cat" is correct, "a" is a single character and is
    // passed, and "ot" is shown.
    SpellingMod::FindNextSpellingError();
    EXPECT_EQ(shownWords(), (QStringList { "Teh", "ot" }));
}

TEST_F(CopiedTextSessionTest, ACompoundWordErrorIsShownAndItsChangeGoesBack)
{
    facets::spellingData(main()).useCompoundWords = true;
    facets::spellingData(main()).compoundWordList = { { "note book", "notebook", "A notebook." } };
    // Two spaces stand between the halves, yet the pair is shown with one and matches the list
    // entry. The change replaces both words and the whole gap, so no stray space is left in "A
    // notebook here."
    launch(QStringLiteral("A note  book here."), CheckModes::HomophonesAll);
    ASSERT_EQ(shownWords(), QStringList { "note book" }) << "the pair waits for the user";
    EXPECT_TRUE(frmCheck::showings.back().isHomophone);
    EXPECT_EQ(frmCheck::showings.back().alternativesHp, QStringList { "notebook" });
    EXPECT_TRUE(SpellingMod::wordAndNextIsCompWord);
    EXPECT_TRUE(SpellingMod::checkingAWord);

    SpellingMod::ChangeWord("note book", "notebook", SpellingMod::CheckItemTypes::Homophone);
    EXPECT_EQ(keys->pasted, QStringList { "A notebook here." });
    EXPECT_EQ(messages, QStringList { "End of Selection / Homophone and spell check is complete" });
}

TEST_F(CopiedTextSessionTest, ACompoundWordChangeKeepsWhatStandsAroundThePairAndItsCapital)
{
    facets::spellingData(main()).useCompoundWords = true;
    facets::spellingData(main()).compoundWordList = { { "note book", "notebook", "A notebook." } };
    const struct
    {
        const char *name;
        QString copied;
        QString pasted;
    } cases[] = {
        { "a bracket before the pair", QStringLiteral("A (note book) here."),
            QStringLiteral("A (notebook) here.") },
        { "quotation marks around it", QStringLiteral("Say \"note book\" now."),
            QStringLiteral("Say \"notebook\" now.") },
        { "the pair starting the text", QStringLiteral("Note book here."),
            QStringLiteral("Notebook here.") },
    };
    // SetUp stores this name only once, so it is kept here and put back after each resetState; the
    // paste goes only to the application named in it.
    const QString application = SpellingMod::appStringFocusedWhenCheckOpened;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpellingMod::resetState();
        SpellingMod::appStringFocusedWhenCheckOpened = application;
        keys->pasted.clear();
        launch(c.copied, CheckModes::HomophonesAll);
        ASSERT_FALSE(frmCheck::showings.empty());
        const QStringList right = frmCheck::showings.back().alternativesHp;
        // Makes sure there is exactly one suggestion before front() is used. For "Note book" it
        // has to lead to "Notebook", although the list holds the pair in lower case.
        ASSERT_EQ(right.size(), 1);
        SpellingMod::ChangeWord(
            frmCheck::showings.back().word, right.front(), SpellingMod::CheckItemTypes::Homophone);
        EXPECT_EQ(keys->pasted, QStringList { c.pasted });
    }
}

TEST_F(CopiedTextSessionTest, AfterACompoundTheNextErrorShowsItsOwnContext)
{
    facets::spellingData(main()).useCompoundWords = true;
    facets::spellingData(main()).compoundWordList = { { "note book", "notebook", "A notebook." } };
    // The compound is passed with Next; the error after it has the words around it.
    launch(QStringLiteral("A note book and colur here now."), CheckModes::HomophonesAll);
    ASSERT_EQ(frmCheck::showings.back().word, QStringLiteral("note book"));
    SpellingMod::MoveToNextError(true);
    ASSERT_EQ(frmCheck::showings.back().word, QStringLiteral("colur"));
    // The pair takes up two entries of the text, so the context has to be taken from where "colur"
    // stands and not from the position of the compound passed before it.
    EXPECT_EQ(frmCheck::showings.back().contextpostword, QStringLiteral(" here now."));
}

TEST_F(CopiedTextSessionTest, EachSessionsCorrectionsAreSavedToTheReportAtItsEnd)
{
    auto report = std::make_shared<fw::XMLDocument>();
    report->LoadXml(QStringLiteral("<SpellingCorrections/>"));
    facets::spellingData(main()).spellingsReportXMLDoc = report;
    facets::spellingData(main()).spellingsReportFile
        = fw::FolderItem(path(QStringLiteral("spellingsReport.xml")));
    launch(QStringLiteral("Teh cat"));
    ASSERT_EQ(shownWords(), QStringList { "Teh" });
    // Showing an error writes nothing. The file appears only when the session ends, which the
    // single change below brings about.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("spellingsReport.xml"))));
    SpellingMod::ChangeWord("Teh", "The", SpellingMod::CheckItemTypes::Spelling);
    fw::XMLDocument saved;
    saved.LoadXml(facets::spellingData(main()).spellingsReportFile);
    const auto entries = saved.DocumentElement().ChildElements(QStringLiteral("correction"));
    ASSERT_EQ(entries.size(), 1U);
    // The report holds "the" although the change was made with "The".
    EXPECT_EQ(
        entries.front().ChildElements(QStringLiteral("to")).front().Text(), QStringLiteral("the"));
}

TEST_F(CopiedTextSessionTest, WhiteSpaceOnlyIsNoText)
{
    launch(QStringLiteral(" \r\n  "));
    EXPECT_EQ(messages, QStringList { "Error: There is no text selected. / " });
    // The session stops before any window is loaded: LoadCheckUI is absent from the calls, and the
    // loading flag must not stay set or it would outlast the failed launch.
    EXPECT_EQ(SpellingMod::sessionCalls,
        (QStringList { "PopupMessage(Error: There is no text selected., , False, False)",
            "StopCheck(False)" }));
    EXPECT_TRUE(frmCheck::showings.empty());
    EXPECT_FALSE(SpellingMod::checkLoading);
}

TEST_F(CopiedTextSessionTest, TheWindowShowsTheWordsAroundTheCheckedWordOnItsLine)
{
    launch(QStringLiteral("zero\r\none two three four five six seven teh eight nine"));
    ASSERT_EQ(shownWords(), QStringList { "teh" });
    // Six words before the checked word are kept, so "one" drops out, and "zero" is left out
    // because it stands on another line.
    EXPECT_EQ(
        frmCheck::showings[0].contextpreword, QStringLiteral("two three four five six seven "));
    EXPECT_EQ(frmCheck::showings[0].contextpostword, QStringLiteral(" eight nine"));
    // Empties the list of showings as well, so index 0 below is the new session's word and not the
    // one from the first launch.
    SpellingMod::resetState();
    launch(QStringLiteral("teh cat\nsat"));
    ASSERT_EQ(shownWords(), QStringList { "teh" });
    EXPECT_EQ(frmCheck::showings[0].contextpreword, QString());
    // The context runs up to the line break and includes it, set off by a space; "sat" on the next
    // line is left out.
    EXPECT_EQ(frmCheck::showings[0].contextpostword, QStringLiteral(" cat \n"));
}

// Word's spelling marks are refreshed by keystrokes only while Word is in front.
class WordRefreshTest : public CopiedTextSessionTest
{
protected:
    void TearDown() override
    {
        // Only tests that call wordInFront have a process to end. Waiting after the kill makes
        // sure it is gone before the base fixture is taken down.
        if (word.state() != QProcess::NotRunning) {
            word.kill();
            word.waitForFinished();
        }
        CopiedTextSessionTest::TearDown();
    }
    // A process whose executable is named as Word's, in front.
    void wordInFront()
    {
        const QString exe = path(QStringLiteral("Microsoft Word"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        word.start(exe, { QStringLiteral("30") });
        ASSERT_TRUE(word.waitForStarted());
        const std::int64_t pid = word.processId();
        // The id is captured by value, so the provider goes on answering with it without touching
        // the QProcess.
        macos::setFrontProcessProvider([pid] {
            return std::optional<std::int64_t>(pid);
        });
    }
    QProcess word;
};

TEST_F(WordRefreshTest, KeystrokesGoOnlyToWord)
{
    SpellingMod::bNeedToResetSpelling = true;
    // This test process is still in front here. The request is kept for later, unlike the case of
    // another office standing in for Word, where it is dropped.
    SpellingMod::RefreshWordSpellChecker();
    EXPECT_TRUE(keys->presses.isEmpty()) << "another application is in front";
    EXPECT_TRUE(SpellingMod::bNeedToResetSpelling) << "still to do";

    wordInFront();
    SpellingMod::RefreshWordSpellChecker();
    // Both modifiers are released before Return and Escape are sent; otherwise those two would
    // arrive as Command-Option shortcuts.
    EXPECT_EQ(keys->presses,
        (QStringList { "Command down", "Option down", "key 108/37", "Command up", "Option up",
            "key 13/36", "key 27/53" }));
    EXPECT_FALSE(keys->heard.contains(true));
    EXPECT_TRUE(facets::input(main()).listenForKeyPresses);
    EXPECT_FALSE(SpellingMod::bNeedToResetSpelling);
}

// The end of a session refreshes Word's spelling marks when the session changed Word's
// dictionary, and only then.
TEST_F(WordRefreshTest, TheSessionsEndRefreshesWordOnlyAfterADictionaryChange)
{
    wordInFront();
    // Nothing has asked for a refresh yet, so ending the session sends no key even though Word is
    // in front. The second StopCheck differs only in the flag.
    SpellingMod::StopCheck(false);
    EXPECT_TRUE(keys->presses.isEmpty());
    SpellingMod::bNeedToResetSpelling = true;
    SpellingMod::StopCheck(false);
    EXPECT_TRUE(keys->presses.contains(QStringLiteral("key 108/37")))
        << keys->presses.join(u',').toStdString();
    EXPECT_FALSE(SpellingMod::bNeedToResetSpelling);
}

// The front window as the desktop names it.
class FrontWindow : public macos::SelectionSource
{
public:
    explicit FrontWindow(const QString &classNames)
        : classNames_(classNames)
    { }
    QString primarySelection() override { return {}; }
    QString frontWindowClass() override { return classNames_; }
    bool sendControlC() override { return true; }

private:
    QString classNames_;
};

TEST_F(WordRefreshTest, TheOfficeStandingForWordGetsNoKeystrokes)
{
    wordInFront();
    // The process in front still carries Word's name, but the window's class names LibreOffice,
    // and the class decides.
    facets::readingClipboard(main()).selectionSource
        = std::make_shared<FrontWindow>(QStringLiteral("libreoffice libreoffice-writer"));
    SpellingMod::bNeedToResetSpelling = true;
    SpellingMod::RefreshWordSpellChecker();
    EXPECT_TRUE(keys->presses.isEmpty()) << "Return would add a paragraph to the document";
    EXPECT_FALSE(SpellingMod::bNeedToResetSpelling) << "nothing is left to do";
}

TEST_F(WordRefreshTest, AFailedKeystrokeLeavesKeyListeningOnAndNoKeyHeld)
{
    wordInFront();
    SpellingMod::bNeedToResetSpelling = true;
    keys->failKeys = true;
    // The exception from the key must not leave this call. The modifiers are still released and
    // listening is switched on again, Return and Escape are not sent, and the flag stays set so
    // that a later call can try again.
    SpellingMod::RefreshWordSpellChecker();
    EXPECT_TRUE(facets::input(main()).listenForKeyPresses);
    EXPECT_EQ(keys->presses,
        (QStringList { "Command down", "Option down", "key 108/37", "Command up", "Option up" }));
    EXPECT_TRUE(SpellingMod::bNeedToResetSpelling);
}

}  // namespace
