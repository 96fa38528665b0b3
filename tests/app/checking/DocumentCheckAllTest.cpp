// The check of every spelling error of a Word or Pages document, end to end through the real
// session, the Word and Pages models behind the program's script host, their handler libraries
// and the real spell checker: the words shown in turn, the changes, the change list and the
// ignore list, the end messages and the document's text afterwards.
#include "DocumentSessionFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingMod.h"
#include "mainwindow/LayoutPredict.h"
#include "platform/macos/ScriptHost.h"

namespace {

using docapps::Rgb;
using sessiontest::CheckModes;
using sessiontest::CurrentApplications;
using sessiontest::DocumentSessionTest;
using SpellingMod::CheckItemTypes;

// The program's script host, keeping the one-off scripts it is given (without the line of
// the strtext property in front).
class KeepingScriptHost : public macos::DocumentScriptHost
{
public:
    // The list is borrowed by reference and not owned, so it has to outlive the host's last
    // `compile` call.
    explicit KeepingScriptHost(std::vector<QStringList> &kept)
        : kept_(kept)
    { }
    // Records the source before handing it on unchanged, so a script is kept even when compiling
    // or running it fails afterwards. Sources without the property line are compiled but not kept.
    std::unique_ptr<macos::CompiledScript> compile(
        const QString &source, fw::Dictionary &errorInfo) override
    {
        // The match is exact, including the line break at the end. A source that declares the
        // property in another way would be missing from the kept scripts.
        const QString property = QStringLiteral("property strtext : \"\"\n");
        // One list entry per source line. A line break at the end of the source would add an empty
        // last entry, and the expected lists below have none.
        if (source.startsWith(property))
            kept_.push_back(source.mid(property.size()).split(u'\n'));
        return DocumentScriptHost::compile(source, errorInfo);
    }

private:
    std::vector<QStringList> &kept_;
};

const QString wordTell = QStringLiteral("tell application \"Microsoft Word\"");

// The count comes back through `strtext`. Since scripts are compared line by line as exact text,
// the indentation here matters as much as the words.
QStringList countScript()
{
    return { wordTell,
        QStringLiteral(
            "  set strtext to count of spelling errors of text object of active document"),
        QStringLiteral("end tell") };
}

// `k` counts from 1, as AppleScript numbers elements. The error's text goes into `strtext` before
// the error is selected and the script returns.
QStringList selectScript(int k)
{
    return { wordTell,
        QStringLiteral(
            "    set mistakeRange to spelling error %1 of text object of active document")
            .arg(k),
        QStringLiteral("    set strtext to (content of mistakeRange as text)"),
        QStringLiteral("    select mistakeRange"), QStringLiteral("    return"),
        QStringLiteral("end tell") };
}

// `literal` is the finished AppleScript literal with its quotes and escapes: passing "\"The\""
// gives the line that ends in `to "The"`.
QStringList changeErrorScript(int k, const QString &literal)
{
    return { QStringLiteral("try"), QStringLiteral("  ") + wordTell,
        QStringLiteral(
            "    set mistakeRange to spelling error %1 of text object of active document")
            .arg(k),
        QStringLiteral("    set content of mistakeRange to ") + literal,
        QStringLiteral("  end tell"), QStringLiteral("end try") };
}

// Puts the lines that all Pages changes share around the given ones. The caller's lines bring
// their own six spaces of indentation.
QStringList pagesChangeScript(const QStringList &lines)
{
    return QStringList { QStringLiteral("try"), QStringLiteral("  tell application \"Pages\"") }
    + lines + QStringList { QStringLiteral("  end tell"), QStringLiteral("end try") };
}

// Runs checks through the real session and watches them from outside: the scripts handed over, the
// messages shown, the log and the documents' text. A test opens a document, launches the check and
// then answers each shown word with the same `SpellingMod` calls the user's choice would lead to.
class DocumentCheckAllTest : public DocumentSessionTest
{
protected:
    // The base set-up has to come first: it compiles the handler libraries with its own host, and
    // only scripts compiled after the exchange below end up in `scripts`.
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        // The libraries were compiled by the fixture's host and keep it.
        macos::setScriptHost(std::make_unique<KeepingScriptHost>(scripts));
        // Answers each dialog at once with its action button, so a check runs through without
        // waiting. The two texts are joined with " / ", and a message without an explanation
        // therefore ends in " / ".
        fw::setMessageDialogResponder([this](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
            messages << dialog.Message + QStringLiteral(" / ") + dialog.Explanation;
            // Keeps the address of the responder's own stack frame, from which the stack depth
            // test works out how deep the call was.
            messageStack = static_cast<const char *>(__builtin_frame_address(0));
            return fw::MessageDialog::Buttons::Action;
        });
        // Both lists are global and would carry over from one test to the next, where a leftover
        // pair or ignored word would let errors pass without being shown.
        SpellingMod::spellCheckChangeList.clear();
        SpellingMod::spellCheckIgnoreList.clear();
    }

    void launch(CurrentApplications kind)
    {
        SpellingMod::LaunchCheck(CheckModes::SpellingAll, kind);
    }
    // Word's document or Pages' body text.
    QString text(CurrentApplications kind) const
    {
        // Word's text ends with a paragraph mark, "\r", and Pages' does not. Tests that cover both
        // applications therefore compare the trimmed text.
        return kind == CurrentApplications::Word ? word->document.text() : pages->body.text();
    }
    void open(CurrentApplications kind, const QString &body)
    {
        if (kind == CurrentApplications::Word)
            openWord(body, 0);
        else
            openPages(body, 0);
    }
    // How often a one-off script of these lines ran.
    int ran(const QStringList &lines) const
    {
        // Counts exact matches of the whole script, so one differing space or an extra line gives
        // 0.
        return int(std::count(scripts.begin(), scripts.end(), lines));
    }
    QStringList reportEntries() const
    {
        // The entries come from the log, which goes on growing during a test. A test that repeats
        // a check has to compare the number before with the number after.
        return logged(QStringLiteral("frmMain.UpdateSpellingsReportData:"));
    }
    // Visibility and value change together, so switching the option off leaves the box both hidden
    // and unticked.
    void tickGrammar(bool on)
    {
        facets::predictControls(main()).chkGrammarCheck.setVisible(on);
        facets::predictControls(main()).chkGrammarCheck.setValue(on);
    }

    std::vector<QStringList> scripts;
    // Null until a message is shown. The address is used only to measure a distance and is not
    // read through.
    const char *messageStack = nullptr;
};

// A test that loops over both runs two sessions in one body, so it empties the messages and the
// Check window's records at the start of each pass.
const CurrentApplications bothApps[] = { CurrentApplications::Word, CurrentApplications::Pages };

std::string appName(CurrentApplications kind)
{
    return kind == CurrentApplications::Word ? "Word" : "Pages";
}

// Word's errors are numbered from 1 in the document as it stands. Correcting error 1 of 3 leaves
// two, and number 1 is now the second "teh". Passing that one leads to number 2, "mta". Once this
// is corrected, one error remains, number 2 is beyond the count and the walk ends.
TEST_F(DocumentCheckAllTest, WordShowsEachErrorInTurnAndEndsWithTheMessage)
{
    // The caret stands at 4, before "cat", and still the walk begins with the first error of the
    // document.
    openWord(QStringLiteral("Teh cat sat on teh mta."), 4);
    launch(CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "Teh" });
    EXPECT_TRUE(frmCheck::showings[0].isSpelling);
    EXPECT_TRUE(frmCheck::showings[0].alternativesSp.contains(QStringLiteral("The")));
    EXPECT_EQ(SpellingMod::checkAllIndex, 1);
    EXPECT_EQ(SpellingMod::checkAllCount, 3);
    // The step leaves the selection on the error, so the word's flags are the error's.
    EXPECT_EQ(word->selectionStart, 0);
    EXPECT_TRUE(SpellingMod::checkCapitalisedWord);
    EXPECT_EQ(ran(countScript()), 2) << "the start counts, and so does each step";
    EXPECT_EQ(ran(selectScript(1)), 1);

    SpellingMod::ChangeWord("Teh", "The", CheckItemTypes::Spelling);
    // The literal has no space at its end because the error's range covers just the word. The
    // scripts for a change at the caret replace whole Word words and do carry the space.
    EXPECT_EQ(ran(changeErrorScript(1, "\"The\"")), 1) << "no space after the word";
    EXPECT_EQ(shownWords(), (QStringList { "Teh", "teh" }));
    EXPECT_EQ(SpellingMod::checkAllIndex, 1) << "the same number, now the next error";
    // "The cat sat on " is 15 characters long, so the second error begins at 15.
    EXPECT_EQ(word->selectionStart, 15);
    // The Check window shows the words after the error, not after the user's caret.
    EXPECT_EQ(frmCheck::showings[1].contextpreword, QStringLiteral("The cat sat on"));
    EXPECT_EQ(frmCheck::showings[1].contextpostword, QStringLiteral(" mta."));
    EXPECT_FALSE(SpellingMod::checkCapitalisedWord);

    SpellingMod::MoveToNextError(true);
    EXPECT_EQ(shownWords(), (QStringList { "Teh", "teh", "mta" }));
    EXPECT_EQ(ran(selectScript(2)), 1);
    EXPECT_EQ(frmCheck::closings, 0) << "the window stays open between errors";

    SpellingMod::ChangeWord("mta", "mat", CheckItemTypes::Spelling);
    EXPECT_EQ(ran(changeErrorScript(2, "\"mat\"")), 1);
    EXPECT_EQ(word->document.text(), QStringLiteral("The cat sat on teh mat.\r"));
    EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
    // Two corrections make two entries; the "teh" that was passed makes none.
    EXPECT_EQ(reportEntries().size(), 2);
    EXPECT_EQ(frmCheck::closings, 1);
    EXPECT_FALSE(SpellingMod::checkingAWord);
    // The whole filtered list is compared, so a second `StopCheck` call would show up here as
    // well.
    EXPECT_EQ(SpellingMod::sessionCalls.filter(QStringLiteral("StopCheck")),
        QStringList { "StopCheck(False)" });
}

// Pages' errors are numbered from 0, unlike Word's, but the walk is the same: correcting number 0
// leaves the next error at 0, and passing that one leads to number 1.
TEST_F(DocumentCheckAllTest, PagesShowsEachErrorInTurnAndEndsWithTheMessage)
{
    openPages(QStringLiteral("Teh cat sat on teh mta."), 4);
    launch(CurrentApplications::Pages);
    ASSERT_EQ(shownWords(), QStringList { "Teh" });
    EXPECT_TRUE(frmCheck::showings[0].alternativesSp.contains(QStringLiteral("The")));
    EXPECT_EQ(SpellingMod::checkAllIndex, 0);
    EXPECT_EQ(SpellingMod::checkAllCount, 2) << "the last index of three errors";
    // This is the word's place in the body text, counted from 1, and not the error's number. "Teh"
    // is word 1, the later "teh" is word 5 and "mta" is word 6.
    EXPECT_EQ(facets::pagesReadingCursor(main()).pages_currentwordindex, 1);
    EXPECT_EQ(pagesColourAt(0), Rgb({ 0, 0, 65535 })) << "marked before it is shown";

    SpellingMod::ChangeWord("Teh", "The", CheckItemTypes::Spelling);
    // The change addresses the word by its place in the text, so the script says "word 1" although
    // the error's number is 0.
    EXPECT_EQ(
        ran(pagesChangeScript({ "      set word 1 of body text of front document to \"The\"" })),
        1);
    EXPECT_EQ(shownWords(), (QStringList { "Teh", "teh" }));
    EXPECT_EQ(facets::pagesReadingCursor(main()).pages_currentwordindex, 5);
    // The text before the error keeps its last space here, whereas Word's context for the same
    // sentence ends at "on".
    EXPECT_EQ(frmCheck::showings[1].contextpreword, QStringLiteral("The cat sat on "));
    EXPECT_EQ(frmCheck::showings[1].contextpostword, QStringLiteral(" mta."));

    SpellingMod::MoveToNextError(true);
    EXPECT_EQ(shownWords(), (QStringList { "Teh", "teh", "mta" }));
    SpellingMod::ChangeWord("mta", "mat", CheckItemTypes::Spelling);
    EXPECT_EQ(
        ran(pagesChangeScript({ "      set word 6 of body text of front document to \"mat\"" })),
        1);
    EXPECT_EQ(pages->body.text(), QStringLiteral("The cat sat on teh mat."));
    EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
    EXPECT_EQ(reportEntries().size(), 2);
    EXPECT_EQ(frmCheck::closings, 1);
    EXPECT_FALSE(SpellingMod::checkingAWord);
    // Pages' session stops with True where Word's, after the same answers, stops with False.
    EXPECT_EQ(SpellingMod::sessionCalls.filter(QStringLiteral("StopCheck")),
        QStringList { "StopCheck(True)" });
}

TEST_F(DocumentCheckAllTest, ADocumentWithoutErrorsSaysSo)
{
    for (const CurrentApplications kind : bothApps) {
        SCOPED_TRACE(appName(kind));
        messages.clear();
        frmCheck::reset();
        open(kind, QStringLiteral("The cat sat on the mat."));
        launch(kind);
        EXPECT_TRUE(frmCheck::showings.empty());
        // With nothing found the heading itself is "Spell check is complete"; after a found error
        // that phrase moves to the explanation under "End of document".
        EXPECT_EQ(messages, QStringList { "Spell check is complete / No mistakes found!" });
        EXPECT_FALSE(SpellingMod::checkingAWord);
    }
}

// The end message depends on whether the walk met an error at all, not on what is left in the
// text. A fully corrected document has no errors at the end either, yet it must not be told that
// there were no mistakes.
TEST_F(DocumentCheckAllTest, TheEndSaysNoMistakesOnlyWhenTheCheckFoundNone)
{
    // What the user does with each error shown.
    enum class Answer { Change, IgnoreAll, Next };
    struct Case
    {
        const char *what;
        const char *body;
        Answer answer;
        const char *end;
    };
    const Case cases[] = {
        { "nothing found", "The cat sat on the mat.", Answer::Next,
            "Spell check is complete / No mistakes found!" },
        { "found and all corrected", "A colur and a colur.", Answer::Change,
            "End of document / Spell check is complete" },
        { "found and left", "A colur and a colur.", Answer::Next,
            "End of document / Spell check is complete" },
        // Last: the spell checker keeps a word ignored for the rest of its run.
        { "found and ignored", "A colur and a colur.", Answer::IgnoreAll,
            "End of document / Spell check is complete" },
    };
    for (const CurrentApplications kind : bothApps) {
        for (const Case &c : cases) {
            SCOPED_TRACE(appName(kind) + ": " + c.what);
            messages.clear();
            frmCheck::reset();
            SpellingMod::spellCheckIgnoreList.clear();
            open(kind, QString::fromUtf8(c.body));
            launch(kind);
            // The body holds two errors, so two turns are enough. The limit of 4 stops a walk that
            // would not end, and the check after the loop then fails.
            for (int turn = 0; SpellingMod::checkingAWord && turn < 4; ++turn) {
                // Each answer may bring up at most one further word: one showing before the first
                // answer, two before the second.
                ASSERT_EQ(shownWords().size(), turn + 1);
                if (c.answer == Answer::Change)
                    SpellingMod::ChangeWord("colur", "colour", CheckItemTypes::Spelling);
                else if (c.answer == Answer::IgnoreAll)
                    SpellingMod::IgnoreAllSpelling("colur");
                else
                    SpellingMod::MoveToNextError(true);
            }
            EXPECT_FALSE(SpellingMod::checkingAWord);
            EXPECT_EQ(messages, QStringList { QString::fromUtf8(c.end) });
            if (c.answer == Answer::Change) {
                EXPECT_EQ(text(kind).trimmed(), QStringLiteral("A colour and a colour."));
            }
        }
    }
}

// The entry "teh" also covers "Teh" and "TEH". Errors 1 to 3 are passed in one go before "colur"
// is shown, and the step after it passes the last "teh" and reaches the end.
TEST_F(DocumentCheckAllTest, TheIgnoreListPassesConsecutiveErrors)
{
    SpellingMod::spellCheckIgnoreList = QStringList { "teh" };
    for (const CurrentApplications kind : bothApps) {
        SCOPED_TRACE(appName(kind));
        messages.clear();
        frmCheck::reset();
        open(kind, QStringLiteral("Teh teh TEH colur teh."));
        launch(kind);
        EXPECT_EQ(shownWords(), QStringList { "colur" });
        SpellingMod::MoveToNextError(true);
        EXPECT_EQ(shownWords(), QStringList { "colur" });
        // Passed errors still count as found, so the message is the one for a document with
        // errors.
        EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
        EXPECT_EQ(text(kind).trimmed(), QStringLiteral("Teh teh TEH colur teh."));
    }
}

// Once Ignore All has told the checker of a Pages word, the count no longer holds it: the error
// after it has its number now, and the walk loads that number again rather than the next one.
TEST_F(DocumentCheckAllTest, AfterIgnoreAllInPagesTheNextErrorTakesTheIgnoredOnesNumber)
{
    // The errors start as freind 0, wrod 1, mta 2. Once "freind" is ignored they are wrod 0, mta
    // 1. Loading 0 again shows "wrod"; going on to 1 would have shown "mta" and left "wrod" out.
    openPages(QStringLiteral("A freind and a wrod and a mta."), 0);
    launch(CurrentApplications::Pages);
    ASSERT_EQ(shownWords(), QStringList { "freind" });
    SpellingMod::IgnoreAllSpelling("freind");
    EXPECT_EQ(shownWords(), (QStringList { "freind", "wrod" }));
    // An ordinary step does move the number, from 0 to 1, which is "mta" by then.
    SpellingMod::MoveToNextError(true);
    EXPECT_EQ(shownWords(), (QStringList { "freind", "wrod", "mta" }));
}

// A change of the letter case alone is a correction like any other: the report counts it.
TEST_F(DocumentCheckAllTest, AWordChangeOfTheLetterCaseAloneIsReported)
{
    // Only the first letter differs between "london" and "London", so a comparison that ignores
    // case would take the two for the same word and report nothing.
    openWord(QStringLiteral("We went to london."), 0);
    launch(CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "london" });
    SpellingMod::ChangeWord("london", "London", CheckItemTypes::Spelling);
    EXPECT_EQ(word->document.text(), QStringLiteral("We went to London.\r"));
    EXPECT_EQ(reportEntries().size(), 1);
}

// Each repeat is a further step of the walk. If a step called the next one, the stack would grow
// with the number of repeats, and a long document could use it up.
TEST_F(DocumentCheckAllTest, ChangeAllOverManyRepeatsRunsInConstantStackDepth)
{
    // The end message comes from as deep a call with many repeats as with a few.
    for (const CurrentApplications kind : bothApps) {
        SCOPED_TRACE(appName(kind));
        std::ptrdiff_t depths[2] = {};
        const int repeats[2] = { 3, 40 };
        for (int run = 0; run < 2; ++run) {
            messages.clear();
            frmCheck::reset();
            // A pair left by the run before would correct the words before the window is shown,
            // and the check for the shown "teh" below would fail.
            SpellingMod::spellCheckChangeList.clear();
            QStringList words;
            for (int i = 0; i < repeats[run]; ++i)
                words << QStringLiteral("teh");
            open(kind, words.join(u' '));
            launch(kind);
            ASSERT_EQ(shownWords(), QStringList { "teh" });
            // Set back to null so that the address found afterwards must come from a message of
            // this very call.
            messageStack = nullptr;
            // The log still holds the entries of earlier runs, so only the difference tells how
            // many this run made.
            const qsizetype entriesBefore = reportEntries().size();
            const auto *here = static_cast<const char *>(__builtin_frame_address(0));
            SpellingMod::ChangeAllWords("teh", "the");
            ASSERT_NE(messageStack, nullptr);
            // The distance from this frame to the responder's frame, in bytes. `here` is taken in
            // the same frame for both runs, so the two depths can be compared.
            depths[run] = here - messageStack;
            EXPECT_EQ(shownWords(), QStringList { "teh" });
            EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
            EXPECT_EQ(text(kind).trimmed(), words.join(u' ').replace("teh", "the"));
            EXPECT_EQ(reportEntries().size() - entriesBefore, repeats[run])
                << "one report entry a change";
        }
        // The second run has 37 more repeats. Below 4096 bytes of difference, that leaves less
        // than about 111 bytes for each, so a stack frame or more per repeat would go over the
        // limit.
        EXPECT_LT(std::abs(depths[1] - depths[0]), 4096) << depths[0] << " " << depths[1];
    }
}

// "colr" is a misspelling too, so a change does not lower the number of errors. The walk has to
// move on after applying the pair, or it would stay at the same number.
TEST_F(DocumentCheckAllTest, APairWhoseReplacementIsStillFlaggedIsAppliedOnceAtEachError)
{
    for (const CurrentApplications kind : bothApps) {
        SCOPED_TRACE(appName(kind));
        messages.clear();
        frmCheck::reset();
        SpellingMod::spellCheckChangeList.clear();
        open(kind, QStringLiteral("colur colur colur"));
        launch(kind);
        ASSERT_EQ(shownWords(), QStringList { "colur" });
        // The user's own change shows what now stands at the error's number: the replacement.
        SpellingMod::ChangeAllWords("colur", "colr");
        // The first error's number still holds an error after the change, now "colr". It is shown
        // because the pair is for "colur".
        EXPECT_EQ(shownWords(), (QStringList { "colur", "colr" }));
        // The others are changed once each, and passed: the walk ends.
        SpellingMod::MoveToNextError(true);
        EXPECT_EQ(shownWords(), (QStringList { "colur", "colr" }));
        EXPECT_EQ(text(kind).trimmed(), QStringLiteral("colr colr colr"));
        EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
    }
}

TEST_F(DocumentCheckAllTest, APairThatCannotBeAppliedIsPassed)
{
    // The pair's replacement is the word in capitals, which the checker still flags: each
    // error is changed once and passed, and the walk ends.
    SpellingMod::spellCheckChangeList.push_back({ "colur", "COLUR" });
    openWord(QStringLiteral("colur and colur."), 0);
    launch(CurrentApplications::Word);
    EXPECT_TRUE(frmCheck::showings.empty());
    // Both errors were changed once. Since "COLUR" keeps its number as an error, the walk ends
    // only because it goes on to the next number after each change.
    EXPECT_EQ(word->document.text(), QStringLiteral("COLUR and COLUR.\r"));
    EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
}

// One pair in small letters serves three spellings: "Teh" becomes "The", "teh" becomes "the" and
// "TEH" becomes "THE". "END" is no error and stays as it is.
TEST_F(DocumentCheckAllTest, APagesChangeListReplacementTakesTheLetterCaseOfTheWord)
{
    SpellingMod::spellCheckChangeList.push_back({ "teh", "the" });
    openPages(QStringLiteral("Teh cat and teh dog, TEH END"), 0);
    launch(CurrentApplications::Pages);
    EXPECT_TRUE(frmCheck::showings.empty());
    EXPECT_EQ(pages->body.text(), QStringLiteral("The cat and the dog, THE END"));
    // Corrected by the change list, yet found: the end says so.
    EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
}

TEST_F(DocumentCheckAllTest, APagesChangeIntoTextHoldingALineBreakReachesTheDocument)
{
    openPages(QStringLiteral("A colur here."), 0);
    launch(CurrentApplications::Pages);
    ASSERT_EQ(shownWords(), QStringList { "colur" });
    // The carriage return and line feed must reach the script as the escapes \r and \n inside the
    // literal, so that the statement stays on one source line. The document then holds the real
    // characters.
    SpellingMod::ChangeWord("colur", "col\r\nour", CheckItemTypes::Spelling);
    EXPECT_EQ(ran(pagesChangeScript(
                  { "      set word 2 of body text of front document to \"col\\r\\nour\"" })),
        1);
    EXPECT_EQ(pages->body.text(), QStringLiteral("A col\r\nour here."));
}

TEST_F(DocumentCheckAllTest, AWordChangeKeepsTheUsersOwnColourOnTheWord)
{
    const Rgb green { 0, 40000, 0 };
    openWord(QStringLiteral("A colur here."), 0);
    // The range ends before 7 and covers the five letters of "colur". "colour" has six, so the
    // loop below runs to position 7: the added letter has to take the colour too.
    word->setColour({ 2, 7 }, green);
    launch(CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "colur" });
    SpellingMod::ChangeWord("colur", "colour", CheckItemTypes::Spelling);
    EXPECT_EQ(word->document.text(), QStringLiteral("A colour here.\r"));
    for (qsizetype i = 2; i < 8; ++i)
        EXPECT_EQ(wordColourAt(i), green) << i;
    // The letter before the word keeps the default colour, so the colour did not spread beyond the
    // replaced text.
    EXPECT_EQ(wordColourAt(0), Rgb {});
}

TEST_F(DocumentCheckAllTest, AChangeWhoseScriptDidNotRunIsToldAndMakesNoReportEntry)
{
    for (const CurrentApplications kind : bothApps) {
        SCOPED_TRACE(appName(kind));
        messages.clear();
        frmCheck::reset();
        // The pass before this one has taken its application off the list, so both are registered
        // again before a document is opened.
        macos::registerScriptableApplication(word);
        macos::registerScriptableApplication(pages);
        open(kind, QStringLiteral("A colur here."));
        launch(kind);
        ASSERT_EQ(shownWords(), QStringList { "colur" });
        // The application quits while its error is shown.
        macos::unregisterScriptableApplication(
            kind == CurrentApplications::Word ? word->applicationName() : pages->applicationName());
        // With the application gone the change script cannot reach the document. The failure must
        // not be counted as a correction: no report entry, and the text stays as it was.
        SpellingMod::ChangeWord("colur", "colour", CheckItemTypes::Spelling);
        EXPECT_TRUE(reportEntries().isEmpty());
        EXPECT_EQ(text(kind).trimmed(), QStringLiteral("A colur here."));
        EXPECT_FALSE(SpellingMod::checkingAWord) << "the walk still ends";
        // The change not made is told, and the walk's end has no count: no success to report.
        EXPECT_EQ(messages,
            (QStringList { App::strWordNotChangedInDocument() + QStringLiteral(" / "),
                App::strErrorNoTextFound() + QStringLiteral(" / ") }));
    }
}

TEST_F(DocumentCheckAllTest, AWordCountThatFailsEndsWithAnError)
{
    openWord(QStringLiteral("Teh mta."), 0);
    // The document is closed after it was opened, so the application still answers but the
    // counting script has no document to count in.
    word->closeDocument();
    launch(CurrentApplications::Word);
    EXPECT_TRUE(frmCheck::showings.empty());
    // A count that failed must not be taken for a count of zero, which would tell the user that
    // there are no mistakes.
    EXPECT_EQ(messages, QStringList { App::strErrorNoTextFound() + QStringLiteral(" / ") });
    EXPECT_EQ(
        logged(QStringLiteral("SpellingMod.GetDocumentSpellCheckErrorCount Error (-1728)")).size(),
        1);
    EXPECT_FALSE(SpellingMod::checkingAWord);
}

// First makes a count that works, then breaks either the document or the language and counts
// again. Anything kept from the first count would show up as a result of the second.
TEST_F(DocumentCheckAllTest, APagesCountThatFailsIsNoCountAndEndsWithAnError)
{
    struct Case
    {
        const char *what;
        bool document;
        const char *language;
    };
    const Case cases[] = {
        { "no front document", false, "en-GB" },
        { "a checker without a dictionary", true, "xx" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        frmCheck::reset();
        // The second case leaves the language at "xx", and the first count of a pass needs a
        // language that has a dictionary.
        GlobalMod::state().appLanguage = QStringLiteral("en-GB");
        // An earlier count leaves its errors and the library's strtext behind.
        openPages(QStringLiteral("Teh mta."), 0);
        // The count is called directly here, without the launch that is otherwise given the
        // application, so the application in focus is set by hand.
        SpellingMod::currentAppFocused = CurrentApplications::Pages;
        // Two errors give 1, the last index counted from 0. The size on the next line confirms
        // that both are held.
        ASSERT_EQ(SpellingMod::GetDocumentSpellCheckErrorCount(), 1);
        ASSERT_EQ(SpellingMod::appleSpellCheckingErrors.size(), 2U);
        pages->hasDocument = c.document;
        GlobalMod::state().appLanguage = QString::fromUtf8(c.language);
        EXPECT_EQ(SpellingMod::GetDocumentSpellCheckErrorCount(), -1);
        // The errors of the earlier count have to go as well, or a walk could still step through
        // words that were not found this time.
        EXPECT_TRUE(SpellingMod::appleSpellCheckingErrors.empty());
        EXPECT_FALSE(logged(QStringLiteral("SpellingMod.GetDocumentSpellCheckErrorCount Error ("))
                         .isEmpty());
        launch(CurrentApplications::Pages);
        EXPECT_TRUE(frmCheck::showings.empty());
        EXPECT_EQ(messages, QStringList { App::strErrorNoTextFound() + QStringLiteral(" / ") })
            << "never \"No mistakes found!\"";
        EXPECT_FALSE(SpellingMod::checkingAWord);
    }
    // The language is global state and is put back for the tests that follow.
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
}

TEST_F(DocumentCheckAllTest, WithTheGrammarOptionTheSessionEndsBeforeTheGrammarCheck)
{
    tickGrammar(true);
    for (const CurrentApplications kind : bothApps) {
        SCOPED_TRACE(appName(kind));
        messages.clear();
        frmCheck::reset();
        // Emptied in each pass, because below exactly one `StopCheck` call is expected for this
        // session.
        SpellingMod::sessionCalls.clear();
        open(kind, QStringLiteral("A colur here."));
        launch(kind);
        ASSERT_EQ(shownWords(), QStringList { "colur" });
        // The only error is passed, so this step reaches the end of the spelling check and hands
        // over to the grammar check.
        SpellingMod::MoveToNextError(true);
        // The Check window is closed and the session over before the grammar check shows
        // anything, and no end message of the spelling check is shown.
        EXPECT_EQ(frmCheck::closings, 1);
        EXPECT_FALSE(SpellingMod::checkingAWord);
        EXPECT_EQ(SpellingMod::sessionCalls.filter(QStringLiteral("StopCheck")).size(), 1);
        EXPECT_TRUE(messages.filter(QStringLiteral("Spell check is complete")).isEmpty());
        // The log entry shows that the grammar check was really reached and that the session did
        // not just stop.
        EXPECT_TRUE(logged(QStringLiteral("SpellingMod.GrammarCheckWholeDocument")).size() > 0);
    }
    tickGrammar(false);
}

// Runs a change at the caret without a walk, so the state a launch would set up is filled in by
// hand. Each case compares the full script as well as the resulting text, which shows both which
// words are replaced and that their neighbours stay.
TEST_F(DocumentCheckAllTest, WordChangeScriptsReplaceOnlyTheTextOfTheirWords)
{
    // Tells which neighbour belongs to the word at the caret: the one before, the one after, or
    // none.
    enum Shape { PreviousPair, NextPair, Plain };
    struct Case
    {
        const char *what;
        const char *text;
        qsizetype caret;
        const char *word;
        const char *newWord;
        Shape shape;
        QStringList body;  // the lines between the tell lines
        const char *after;
    };
    // The number of Word words in the range follows from the text: "well-knwn" counts as three,
    // "well", the hyphen and "knwn", and so becomes "words 1 thru 3". For the word and the one
    // before, the start first moves back by one word from the caret at 5. Quotes and backslashes
    // in the new word are escaped inside the literal.
    const Case cases[] = {
        { "the word and the one before", "some where else", 5, "some where", "somewhere",
            PreviousPair,
            { "    set myRange to text object of selection",
                "    set myRange to move start of range myRange by a word item count -1",
                "    set myRange to move end of range myRange by a word item count 1",
                "    set words 1 thru 2 of myRange to \"somewhere \"",
                "    set myRange to move start of range myRange by a word item count 1",
                "    set myRange to change start of range myRange" },
            "somewhere else\r" },
        { "the word and the one after", "some where else", 0, "some where", "somewhere", NextPair,
            { "    set myRange to text object of selection",
                "    set myRange to move end of range myRange by a word item count 2",
                "    set words 1 thru 2 of myRange to \"somewhere \"",
                "    set myRange to change start of range myRange" },
            "somewhere else\r" },
        { "a hyphenated word", "a well-knwn fact", 2, "well-knwn", "well-known", Plain,
            { "    set myRange to text object of selection",
                "    set myRange to move end of range myRange by a word item count 3",
                "    set words 1 thru 3 of myRange to \"well-known \"",
                "    set myRange to change start of range myRange" },
            "a well-known fact\r" },
        { "the selected word, with quotes", "a colur here", 2, "colur", "\"col\\our\"", Plain,
            { "    set myRange to text object of selection",
                "    set word 1 of myRange to \"\\\"col\\\\our\\\" \"" },
            "a \"col\\our\" here\r" },
        // The script's source is read a statement a line: the break travels as an escape.
        { "a word holding a line break", "a colur here", 2, "colur", "col\nour", Plain,
            { "    set myRange to text object of selection",
                "    set word 1 of myRange to \"col\\nour \"" },
            "a col\nour here\r" },
    };
    // Compound words are switched on for the two pair cases; the single words run with the setting
    // on as well, but with both pair flags false.
    facets::spellingData(main()).useCompoundWords = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the count of the expected script to this case alone.
        scripts.clear();
        openWord(QString::fromUtf8(c.text), c.caret);
        SpellingMod::currentAppFocused = CurrentApplications::Word;
        SpellingMod::currentCheckMode = CheckModes::SpellingAtCaret;
        SpellingMod::wordAndPrevIsCompWord = c.shape == PreviousPair;
        SpellingMod::wordAndNextIsCompWord = c.shape == NextPair;
        // Says that a space follows the word. The expected literals end in a space for this
        // reason: a Word word includes the space after it, and replacing it without one would join
        // it to the next word.
        SpellingMod::checkHasSpaceAfter = true;
        const Rgb green { 0, 40000, 0 };
        // The last character is the paragraph mark, which is left out of the coloured range.
        word->setColour({ 0, word->document.size() - 1 }, green);
        SpellingMod::ChangeWord(
            QString::fromUtf8(c.word), QString::fromUtf8(c.newWord), CheckItemTypes::Spelling);
        QStringList expected { QStringLiteral("try"), QStringLiteral("  ") + wordTell };
        expected << c.body << QStringLiteral("  end tell") << QStringLiteral("end try");
        EXPECT_EQ(ran(expected), 1);
        EXPECT_EQ(word->document.text(), QString::fromUtf8(c.after));
        EXPECT_EQ(wordColourAt(0), green) << "the user's own colour stays";
        // A check at the caret covers one word, so the change also ends the session.
        EXPECT_EQ(SpellingMod::sessionCalls.last(), QStringLiteral("StopCheck(False)"));
    }
    // These settings are global and would turn later changes into changes of a pair, so they are
    // switched off again.
    facets::spellingData(main()).useCompoundWords = false;
    SpellingMod::wordAndPrevIsCompWord = false;
    SpellingMod::wordAndNextIsCompWord = false;
}

// Joining two words removes one from the text, so the list of words, its count and the current
// place all have to follow. Otherwise the walk's next word number would point at the wrong word in
// the document.
TEST_F(DocumentCheckAllTest, APagesHomophoneChangeOfAPairKeepsTheWordCopyInStep)
{
    struct Case
    {
        const char *what;
        bool previous;
        std::int64_t index;
        QStringList body;
        std::int64_t indexAfter;  // the walk's word after the change: the one after the pair
    };
    // Both scripts change word 2 before word 1. Emptying word 1 first would make "where" the new
    // word 1, and the next line would then address "else". Either way "else" ends up as word 2,
    // which is where the walk stands afterwards.
    const Case cases[] = {
        { "the word and the one after", false, 1,
            { "      set word 2 of body text of front document to \"\"",
                "      set word 1 of body text of front document to \"somewhere\"" },
            2 },
        { "the word and the one before", true, 2,
            { "      set word 2 of body text of front document to \"somewhere\"",
                "      set word 1 of body text of front document to \"\"" },
            2 },
    };
    facets::spellingData(main()).useCompoundWords = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scripts.clear();
        openPages(QStringLiteral("some where else"), 0);
        SpellingMod::currentAppFocused = CurrentApplications::Pages;
        SpellingMod::currentCheckMode = CheckModes::HomophonesAtCaret;
        SpellingMod::wordAndPrevIsCompWord = c.previous;
        SpellingMod::wordAndNextIsCompWord = !c.previous;
        // The word list and its count are filled in by hand to match the opened text; the current
        // index counts from 1, so 1 is "some" and 2 is "where".
        facets::pagesReadingCursor(main()).pages_alltext = { "some", "where", "else" };
        facets::pagesReadingCursor(main()).pages_wordcount = 3;
        facets::pagesReadingCursor(main()).pages_currentwordindex = c.index;
        SpellingMod::ChangeWord("some where", "somewhere", CheckItemTypes::Homophone);
        EXPECT_EQ(ran(pagesChangeScript(c.body)), 1);
        EXPECT_TRUE(pages->body.text().contains(QStringLiteral("somewhere else")));
        // Emptying a word would leave the spaces from both its sides, so no double space may
        // remain. The line above looks for the words within the text, which allows a space at the
        // very start.
        EXPECT_FALSE(pages->body.text().contains(QStringLiteral("  ")));
        EXPECT_EQ(facets::pagesReadingCursor(main()).pages_alltext,
            (std::vector<QString> { "somewhere", "else" }));
        EXPECT_EQ(facets::pagesReadingCursor(main()).pages_wordcount, 2);
        EXPECT_EQ(facets::pagesReadingCursor(main()).pages_currentwordindex, c.indexAfter);
        EXPECT_TRUE(reportEntries().isEmpty()) << "a homophone change is no spelling correction";
    }
    facets::spellingData(main()).useCompoundWords = false;
    SpellingMod::wordAndPrevIsCompWord = false;
    SpellingMod::wordAndNextIsCompWord = false;
}

TEST_F(DocumentCheckAllTest, APagesHomophoneChangeWithoutAWordCopyStillMovesOn)
{
    openPages(QStringLiteral("their cat"), 0);
    SpellingMod::currentAppFocused = CurrentApplications::Pages;
    SpellingMod::currentCheckMode = CheckModes::HomophonesAtCaret;
    // With the list empty, index 1 points at nothing. The document is changed all the same,
    // bringing the list up to date fails with one logged error, and the search for the next
    // homophone still runs.
    facets::pagesReadingCursor(main()).pages_alltext.clear();
    facets::pagesReadingCursor(main()).pages_currentwordindex = 1;
    SpellingMod::ChangeWord("their", "there", CheckItemTypes::Homophone);
    EXPECT_EQ(pages->body.text(), QStringLiteral("there cat"));
    EXPECT_EQ(logged(QStringLiteral("SpellingMod.ChangeWord Error (")).size(), 1);
    EXPECT_FALSE(SpellingMod::sessionCalls.filter(QStringLiteral("FindNextHomophone")).isEmpty())
        << "the walk goes on";
}

TEST_F(DocumentCheckAllTest, NoMarkingIsLeftAtTheEndAndTheUsersOwnColourStays)
{
    // A colour the program can read back exactly: 8-bit components, each × 257.
    const Rgb green { 0, 156 * 257, 0 };
    // The last error, "mta", takes positions 19 to 21, and the text before it is 19 characters
    // long. These are the bounds of the two colour loops below.
    const QString body = QStringLiteral("Teh cat sat on teh mta.");
    for (const CurrentApplications kind : bothApps) {
        SCOPED_TRACE(appName(kind));
        messages.clear();
        frmCheck::reset();
        open(kind, body);
        // The user's own colour on the last error.
        if (kind == CurrentApplications::Word)
            word->setColour({ 19, 22 }, green);
        else
            for (qsizetype c = 19; c < 22; ++c)
                pages->body.format(c).colour = green;
        // Lets the same checks read the colour from whichever application this pass is about.
        const auto colourAt = [&](qsizetype i) {
            return kind == CurrentApplications::Word ? wordColourAt(i) : pagesColourAt(i);
        };
        launch(kind);
        ASSERT_EQ(shownWords(), QStringList { "Teh" });
        EXPECT_NE(colourAt(0), Rgb {}) << "the error is marked while it is shown";
        SpellingMod::ChangeWord("Teh", "The", CheckItemTypes::Spelling);
        // The "teh" that is passed stays in the text, so its mark has to be taken off when the
        // walk leaves it, without a change doing so.
        SpellingMod::MoveToNextError(true);
        ASSERT_EQ(shownWords(), (QStringList { "Teh", "teh", "mta" }));
        SpellingMod::ChangeWord("mta", "mat", CheckItemTypes::Spelling);
        ASSERT_EQ(text(kind).trimmed(), QStringLiteral("The cat sat on teh mat."));
        // Covers the corrected "The" and the passed "teh": neither may keep the marking colour.
        for (qsizetype i = 0; i < 19; ++i)
            EXPECT_EQ(colourAt(i), Rgb {}) << i;
        // "mat" replaces a word that the user had coloured and the check had marked on top. The
        // user's green has to come back, not the default colour.
        for (qsizetype i = 19; i < 22; ++i)
            EXPECT_EQ(colourAt(i), green) << i;
        if (kind == CurrentApplications::Word) {
            // Goes through every position, the paragraph mark included, since a highlight could
            // also be left between the words.
            for (qsizetype i = 0; i < word->document.size(); ++i)
                EXPECT_EQ(word->document.format(i).highlight, QStringLiteral("no highlight")) << i;
            // Each mark was undone step for step: what is left is the user's own colour and
            // the two changes.
            EXPECT_EQ(
                word->document.undoLabels(), (QStringList { "Font Color", "Typing", "Typing" }));
        }
    }
}

}  // namespace
