// The grammar check after the spell check, over the real system spell checker (link-grammar for
// English) and the real Word and Pages models through the script host: the sentence ranges,
// the results per problem, the text taken from each kind of application, the end of the text,
// the partner grammar window's share, the end messages and the paste-back of copied text,
// also after a failure.
#include "app/checking/LookupFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "input/InputFacet.h"
#include "partner/NeridaMod.h"
#include "partner/NeridaModTexts.h"
#include "partner/frmNeridaGrammar.h"
#include "partner/frmNeridaSpellPrediction.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/GrammarChecker.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/X11Selection.h"
#include "reading/ReadingClipboardFacet.h"

namespace {

using LectavoMod::CurrentApplications;
using lookuptest::LookupTest;

// Expected entries of SpellingMod::sessionCalls, which records a call with its arguments in
// brackets: message, explanation, whether the grammar check is offered as the second button, and
// one more flag. An empty explanation leaves the gap between the two commas. The texts are
// compared whole, so a changed message or argument must be changed here too.
const QString kComplete = QStringLiteral("PopupMessage(Text check complete!, , False, False)");
const QString kFailed = QStringLiteral(
    "PopupMessage(Error: The grammar check could not be completed., , False, False)");
const QString kPasteBack = QStringLiteral("CompleteCheckAnywhere");

// Stands in for the program the text is copied from. Unlike a source whose sendControlC gives
// false, this one reports that the key press was sent; the selected text is whatever the test puts
// in primary, and an empty primary means that nothing is selected.
class CopiedSelection : public macos::SelectionSource
{
public:
    QString primarySelection() override { return primary; }
    QString frontWindowClass() override { return QStringLiteral("gedit gedit"); }
    bool sendControlC() override { return true; }
    QString primary;
};

// Runs the grammar check in the test's own process and looks at what it leaves behind: the
// openings the grammar window recorded, the calls the session recorded, the stored result list and
// the log. A test sets the session's target and text first, then calls GrammarCheckWholeDocument
// and reads these afterwards.
class GrammarCheckTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // The window's records are static and outlive a test, so they are emptied before the test
        // as well as after it. Otherwise an opening left by an earlier test would be counted in
        // this one.
        clearWindow();
        SpellingMod::SetupSpeller(false);
    }
    void TearDown() override
    {
        // A responder set by a test may hold references to that test's local variables, which are
        // gone by now. It has to be removed before anything later can show a dialog, and the fault
        // hook likewise, or sentences of other tests would fail.
        fw::setMessageDialogResponder(nullptr);
        macos::GrammarChecker::setFaultHook(nullptr);
        clearWindow();
        LookupTest::TearDown();
    }
    static void clearWindow()
    {
        frmNeridaGrammar::openings.clear();
        // With no handler here nobody works through the list, and the window counts as closed
        // before its end: no end message is then recorded. Tests that want the end message call
        // finishTheList first.
        frmNeridaGrammar::sentenceShown = nullptr;
        frmNeridaSpellPrediction::hideFromUserCalls = 0;
    }
    // The user works through the whole list, ignoring each problem.
    static void finishTheList()
    {
        // The handler runs when a sentence is shown and puts off the ignoring with callLater, so
        // that the window has finished showing the sentence before IgnoreSentence moves it on. It
        // must be set before the check starts, because the window is worked through during
        // GrammarCheckWholeDocument. The window is captured by reference and so must still exist
        // when the delayed call runs.
        frmNeridaGrammar::sentenceShown = [](frmNeridaGrammar::Window &w) {
            fw::scheduler().callLater(0, [&w] {
                w.IgnoreSentence();
            });
        };
    }
    // The range of the sentence within the checked text, in QString units. The separate
    // NSGrammarRange of a result counts from the start of the sentence instead, so the two must
    // not be mixed.
    static macos::TextRange sentenceRange(const fw::Dictionary &result)
    {
        return result.Value(QStringLiteral("SentenceRange")).value<macos::TextRange>();
    }
    static QString sentenceText(const fw::Dictionary &result)
    {
        return result.Value(QStringLiteral("SentenceText")).toString();
    }
    // Three states matter: no value after a failed check, an empty list when there was nothing to
    // report or no text to check, and otherwise one dictionary per problem. Tests therefore ask
    // for the value before they look at its size.
    const std::optional<std::vector<fw::Dictionary>> &results() const
    {
        return NeridaMod::state().neridaGrammarCheckDictionaries;
    }
    // Joined into one string, so that a single comparison covers the order of the calls and also
    // that no further call was made. An empty string means that neither a message nor a paste-back
    // was recorded.
    QString calls() const { return SpellingMod::sessionCalls.join(u'|'); }

    // Word or Pages running on the script host with the program's handler library.
    docapps::WordApplication &runWordModel()
    {
        // The order counts: the host must be in place before the model is registered, and the
        // model and the installed flag before the handler library is initialised. The check at the
        // end makes a library that was not built show up here and not as a puzzling result later.
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        wordModel_ = std::make_shared<docapps::WordApplication>();
        macos::registerScriptableApplication(wordModel_);
        facets::installedSoftware(main()).wordExists = true;
        facets::wordBridge(main()).InitWordAppleScript();
        EXPECT_TRUE(facets::wordBridge(main()).initialisedWordScript);
        return *wordModel_;
    }
    // Goes through the same steps as runWordModel and also installs a new script host, so a test
    // uses one of the two and not both.
    docapps::PagesApplication &runPagesModel()
    {
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        pagesModel_ = std::make_shared<docapps::PagesApplication>();
        macos::registerScriptableApplication(pagesModel_);
        facets::installedSoftware(main()).pagesExists = true;
        facets::pagesPowerPointBridge(main()).InitPagesAppleScript();
        EXPECT_TRUE(facets::pagesPowerPointBridge(main()).initialisedPagesScript);
        return *pagesModel_;
    }

private:
    // The fixture shares ownership of the models, so the references returned by runWordModel and
    // runPagesModel stay valid for the whole test.
    std::shared_ptr<docapps::WordApplication> wordModel_;
    std::shared_ptr<docapps::PagesApplication> pagesModel_;
};

// Blanks before, between and after sentences belong to no range. In "One.  Two? Three! " the first
// sentence takes places 0 to 3, two blanks follow, "Two?" starts at 6 and "Three!" at 11.
TEST_F(GrammarCheckTest, SentencesAreFoundInTheTextWithoutTheBlanksAfterThem)
{
    // Places count UTF-16 units, as QString does. In the text with the emoji the first sentence
    // has 14 characters but a length of 15, because the emoji takes two units; the next sentence
    // then starts at 16, after the blank.
    const struct
    {
        const char *text;
        std::vector<std::pair<qsizetype, qsizetype>> ranges;
    } cases[] = {
        { "One. Two. ", { { 0, 4 }, { 5, 4 } } },
        { "One.  Two? Three! ", { { 0, 4 }, { 6, 4 }, { 11, 6 } } },
        { "  Leading blanks. Then more. ", { { 2, 15 }, { 18, 10 } } },
        // A sentence repeated is found after the one before it.
        { "Same. Same. SAME. ", { { 0, 5 }, { 6, 5 }, { 12, 5 } } },
        { "Zo\u00eb said \U0001F600 hi. Then left. ", { { 0, 15 }, { 16, 10 } } },
        { "", {} },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto sentences = SpellingMod::GrammarSentences(text);
        // Stops the test on a wrong count, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(sentences.size(), c.ranges.size()) << c.text;
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            EXPECT_EQ(sentences[i].location, c.ranges[i].first) << c.text << " " << i;
            EXPECT_EQ(sentences[i].length, c.ranges[i].second) << c.text << " " << i;
            // The stored text must be exactly what the range cuts out of the whole text, so that
            // callers may use either.
            EXPECT_EQ(text.mid(sentences[i].location, sentences[i].length), sentences[i].text);
        }
    }
}

// Text that ends in a full stop, question mark or exclamation mark gets only a blank; other text
// gets ". ". Text that already ends in ". " is left alone. A line break at the end does not count
// as a sentence end, so "Line\n" gets its full stop after the break. Empty text stays empty and
// does not become a sentence of its own.
TEST_F(GrammarCheckTest, TheEndOfTheTextIsMadeASentenceEnd)
{
    const struct
    {
        const char *text;
        const char *checked;
    } cases[] = { { "One two", "One two. " }, { "Why?", "Why? " }, { "Stop!", "Stop! " },
        { "Done.", "Done. " }, { "Done. ", "Done. " }, { "Line\n", "Line\n. " }, { "", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(
            SpellingMod::GrammarCheckText(QString::fromUtf8(c.text)), QString::fromUtf8(c.checked))
            << c.text;
}

// The first sentence is correct and gives no result, but its 23 characters and the blank still
// count, so the second starts at 24. That one is 27 long and ends at 51, and after a blank the
// third starts at 52.
TEST_F(GrammarCheckTest, EachProblemIsOneResultWithItsSentence)
{
    const QString text = QStringLiteral("The cat sat on the mat. I is happy and they is sad. He "
                                        "go home. ");
    const auto found = SpellingMod::GetGrammarCheckResults(text);
    // The value is missing when the check failed, so this has to hold before found is
    // dereferenced.
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 3u);
    // Two problems in one sentence: two results with the same sentence, in the checker's order.
    for (std::size_t i : { 0u, 1u }) {
        EXPECT_EQ(sentenceRange((*found)[i]).location, 24);
        EXPECT_EQ(sentenceRange((*found)[i]).length, 27);
        EXPECT_EQ(sentenceText((*found)[i]), QStringLiteral("I is happy and they is sad."));
    }
    // Cuts the problem out of the sentence text, not out of the whole text. For "they" the range
    // starts at 15 within its sentence, although the word stands at 39 in the text.
    const auto problem = [&](std::size_t i) {
        const auto range
            = (*found)[i].Value(QStringLiteral("NSGrammarRange")).value<macos::TextRange>();
        return sentenceText((*found)[i]).mid(range.location, range.length);
    };
    EXPECT_EQ(problem(0), QStringLiteral("I"));
    EXPECT_EQ(problem(1), QStringLiteral("they"));
    EXPECT_EQ(sentenceRange((*found)[2]).location, 52);
    EXPECT_EQ(sentenceText((*found)[2]), QStringLiteral("He go home."));
    EXPECT_EQ(problem(2), QStringLiteral("He"));
}

// A missing grammar checker is not a failure: the result has a value and its list is empty, even
// for text with plain English mistakes. The whole session then runs to its normal end.
TEST_F(GrammarCheckTest, ALanguageWithoutAGrammarCheckerHasNoProblems)
{
    for (const char *language : { "sv", "de", "nb" }) {
        GlobalMod::state().appLanguage = QString::fromUtf8(language);
        SpellingMod::SetupSpeller(false);
        const auto found = SpellingMod::GetGrammarCheckResults(
            QStringLiteral("I is happy and they is sad. Jag \u00e4r glad. "));
        ASSERT_TRUE(found) << language;
        EXPECT_TRUE(found->empty()) << language;
    }
    // The language is still the last one of the loop. With no problems the window is not opened,
    // but the end message comes and the paste-back still follows, since the copied text may hold
    // corrections from the spell check.
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    SpellingMod::checkAnywhereText = QStringLiteral("I is happy and they is sad");
    SpellingMod::GrammarCheckWholeDocument();
    EXPECT_TRUE(frmNeridaGrammar::openings.empty());
    EXPECT_EQ(calls(), kComplete + u'|' + kPasteBack);
    // The logged last index is the size less one, so -1 stands for an empty list.
    EXPECT_TRUE(
        logged(QStringLiteral("neridaGrammarCheckDictionaries.LastIndex = -1")).size() == 1);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// Follows copied text through the whole session: results, window, end message, paste-back. The
// text has 26 characters and no full stop, which is why the sentence range below is 27 long.
TEST_F(GrammarCheckTest, TheResultsReachTheGrammarWindowThenTheEndAndThePasteBack)
{
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    SpellingMod::checkAnywhereText = QStringLiteral("I is happy and they is sad");
    SpellingMod::appStringFocusedWhenCheckOpened = QStringLiteral("gedit");
    finishTheList();
    SpellingMod::GrammarCheckWholeDocument();

    ASSERT_EQ(frmNeridaGrammar::openings.size(), 1u);
    // The opening holds its own copy of the results and the text from the moment the window was
    // opened. The session's checkAnywhereText is already empty when the test reads it.
    const frmNeridaGrammar::Opening &opening = frmNeridaGrammar::openings.front();
    ASSERT_EQ(opening.results.size(), 2u);
    EXPECT_EQ(sentenceRange(opening.results[0]).location, 0);
    // The range counts the full stop added for the check.
    EXPECT_EQ(sentenceRange(opening.results[0]).length, 27);
    EXPECT_TRUE(opening.grammarCheckClipboard);
    // The copy keeps the text as it was, without the full stop added for the check.
    EXPECT_EQ(opening.checkAnywhereText, QStringLiteral("I is happy and they is sad"));
    EXPECT_TRUE(SpellingMod::checkAnywhereText.isEmpty()) << "the paste-back clears the copy";
    EXPECT_EQ(SpellingMod::appStringFocusedWhenCheckOpened, QStringLiteral("gedit"))
        << "the copy of the spell check was used: no new copy";
    EXPECT_EQ(frmNeridaSpellPrediction::hideFromUserCalls, 1);
    // The end message has to come before the paste-back, and the joined string checks just that.
    EXPECT_EQ(calls(), kComplete + u'|' + kPasteBack);
    EXPECT_EQ(logged(QStringLiteral("neridaGrammarCheckDictionaries.LastIndex = ")),
        QStringList { QStringLiteral("neridaGrammarCheckDictionaries.LastIndex = 1") });
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(GrammarCheckTest, TheEndMessagesSecondButtonStartsTheGrammarCheck)
{
    struct Shown
    {
        QString message;
        bool second;
        QString caption;
    };
    std::vector<Shown> shown;
    // The responder reads this variable by reference, so the loop further down can change the
    // answer without setting a new responder.
    fw::MessageDialog::Buttons answer = fw::MessageDialog::Buttons::Alternate;
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        shown.push_back(
            { d.Message, d.AlternateActionButton.Visible, d.AlternateActionButton.Caption });
        // Only the first dialog is the end message; the grammar check's own gets OK.
        return shown.size() == 1 ? answer : fw::MessageDialog::Buttons::Action;
    });
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    SpellingMod::checkAnywhereText = QStringLiteral("I is happy.");
    finishTheList();
    // The answer to the message starts the grammar check inside this call, so both dialogs have
    // been shown when it returns. The record has the outer PopupMessage first, as it is written
    // before the grammar check runs.
    SpellingMod::PopupMessage(QStringLiteral("Spell check is complete"), {}, true, false);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].second);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Start grammar check"));
    EXPECT_EQ(frmNeridaSpellPrediction::hideFromUserCalls, 1) << "the grammar check started";
    ASSERT_EQ(frmNeridaGrammar::openings.size(), 1u);
    EXPECT_EQ(shown[1].message, NeridaMod::strNRGrammarCheckComplete());
    EXPECT_EQ(calls(),
        QStringLiteral("PopupMessage(Spell check is complete, , True, False)|") + kComplete + u'|'
            + kPasteBack);

    // OK ends there; without the offer there is no second button to press.
    for (const bool offered : { true, false }) {
        SCOPED_TRACE(offered);
        // Emptied so that the next dialog counts as the first again and gets the answer chosen
        // below. The openings and the hide count are not emptied: they must stay at the 1 of the
        // first part, which shows that no second check started.
        shown.clear();
        SpellingMod::sessionCalls.clear();
        answer
            = offered ? fw::MessageDialog::Buttons::Action : fw::MessageDialog::Buttons::Alternate;
        // Set anew because the paste-back of the first part cleared the copy.
        SpellingMod::checkAnywhereText = QStringLiteral("I is happy.");
        SpellingMod::PopupMessage(QStringLiteral("Spell check is complete"), {}, offered, false);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].second, offered);
        EXPECT_EQ(frmNeridaGrammar::openings.size(), 1u) << "no grammar check";
        EXPECT_EQ(frmNeridaSpellPrediction::hideFromUserCalls, 1);
    }
}

// The language is passed in, so the captions do not depend on the language the fixture has set.
TEST_F(GrammarCheckTest, TheButtonsCaptionHasItsTranslations)
{
    EXPECT_EQ(NeridaMod::strNRStartGrammarCheck(QStringLiteral("en-GB")),
        QStringLiteral("Start grammar check"));
    EXPECT_EQ(NeridaMod::strNRStartGrammarCheck(QStringLiteral("sv")),
        QStringLiteral("Starta grammatikkontroll"));
    EXPECT_EQ(NeridaMod::strNRStartGrammarCheck(QStringLiteral("de")),
        QStringLiteral("Grammatikprüfung starten"));
}

// finishTheList is left out on purpose here: the window opens but its list is not worked through.
// The close flag is then set, and the recorded calls hold the paste-back alone.
TEST_F(GrammarCheckTest, AWindowClosedBeforeItsEndShowsNoEndMessageButThePasteBackFollows)
{
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    SpellingMod::checkAnywhereText = QStringLiteral("He go home.");
    SpellingMod::GrammarCheckWholeDocument();
    EXPECT_EQ(frmNeridaGrammar::openings.size(), 1u);
    EXPECT_TRUE(SpellingMod::frmNeridaGrammarCloseButtonPressed);
    EXPECT_EQ(calls(), kPasteBack);
}

TEST_F(GrammarCheckTest, AFailedCheckShowsAnErrorAndStillPastesTheCorrectionsBack)
{
    // The hook makes the check fail for a sentence it returns true for. "One." passes and "Two."
    // fails, and this one failure makes the whole result missing, so a partial list is not taken
    // for a complete one.
    macos::GrammarChecker::setFaultHook([](const QString &sentence) {
        return sentence.startsWith(QLatin1String("Two"));
    });
    EXPECT_FALSE(SpellingMod::GetGrammarCheckResults(QStringLiteral("One. Two. ")));
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("SpellingMod.GetGrammarCheckResults Error (1012): The grammar "
                                     "of a sentence could not be checked") });
    // Cleared so that the failures looked at below come from the second run alone.
    log().clear();

    SpellingMod::currentAppFocused = CurrentApplications::Other;
    // Without its last full stop the text becomes "One. Two. " for the check, so the hook meets a
    // sentence that starts with "Two" again.
    SpellingMod::checkAnywhereText = QStringLiteral("One. Two");
    SpellingMod::GrammarCheckWholeDocument();
    // The error message replaces the end message, but the paste-back still follows. Without it the
    // corrections the user made in the spell check would be lost with the failed grammar check.
    EXPECT_EQ(calls(), kFailed + u'|' + kPasteBack);
    EXPECT_TRUE(frmNeridaGrammar::openings.empty());
    EXPECT_FALSE(results()) << "the failed check left no list";
    EXPECT_TRUE(log().failures().contains(
        QStringLiteral("SpellingMod.GrammarCheckWholeDocument Error (1012): The grammar of the "
                       "text could not be checked")))
        << log().failures().join(u'\n').toStdString();

    // A document of Word or Pages has nothing to paste back.
    SpellingMod::sessionCalls.clear();
    // No Word model is started in this test and the spell checker is taken away too, so the check
    // cannot be completed. With Word as the target the error message must be the only call.
    SpellingMod::spellChecker.reset();
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    SpellingMod::GrammarCheckWholeDocument();
    EXPECT_EQ(calls(), kFailed) << "Word is not running";
}

TEST_F(GrammarCheckTest, CopiedTextIsCopiedAfreshWhenTheSessionHoldsNone)
{
    auto selection = std::make_shared<CopiedSelection>();
    selection->primary = QStringLiteral("She have a apple");
    facets::readingClipboard(main()).selectionSource = selection;
    // Another program has to count as the one in front for its selection to be taken. The name set
    // below is then kept as the program in which the check was opened.
    facets::input(main()).lectavoHasFocus = false;
    GlobalMod::state().currentApplicationName = QStringLiteral("gedit");
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    SpellingMod::GrammarCheckWholeDocument();
    EXPECT_EQ(SpellingMod::appStringFocusedWhenCheckOpened, QStringLiteral("gedit"));
    EXPECT_TRUE(SpellingMod::checkAnywhereText.isEmpty()) << "the paste-back clears the copy";
    ASSERT_EQ(frmNeridaGrammar::openings.size(), 1u);
    EXPECT_EQ(frmNeridaGrammar::openings.front().checkAnywhereText, u"She have a apple"_qs);
    EXPECT_EQ(frmNeridaGrammar::openings.front().results.size(), 1u);
    // The list was not worked through, so there is no end message, only the paste-back.
    EXPECT_EQ(calls(), kPasteBack);

    // Nothing copied: the message, and nothing to paste back.
    SpellingMod::sessionCalls.clear();
    SpellingMod::checkAnywhereText.clear();
    // With an empty selection and no copy held, the session stops at the message. The count of
    // openings below is still the one from the first half.
    selection->primary.clear();
    SpellingMod::GrammarCheckWholeDocument();
    EXPECT_EQ(calls(),
        QStringLiteral("PopupMessage(Error: There is no text selected., , False, "
                       "False)"));
    EXPECT_EQ(frmNeridaGrammar::openings.size(), 1u);
}

// The paragraph mark and the two blanks at the front are trimmed before the check. "The dog
// barks." has 14 characters, so the second sentence starts at 15; counted from the untrimmed body
// it would be 18.
TEST_F(GrammarCheckTest, WordsWholeBodyIsCheckedTrimmedAndNothingIsPastedBack)
{
    docapps::WordApplication &word = runWordModel();
    word.open(QStringLiteral("Doc"),
        QStringLiteral("\r  The dog barks. I is happy and they is sad.\r\r"));
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    // A marker: checking the document itself must neither use nor clear the text held as a copy.
    SpellingMod::checkAnywhereText = QStringLiteral("kept");
    finishTheList();
    SpellingMod::GrammarCheckWholeDocument();
    ASSERT_TRUE(results());
    ASSERT_EQ(results()->size(), 2u);
    // Ranges count from the body's first character that is not white space.
    EXPECT_EQ(sentenceRange(results()->front()).location, 15);
    EXPECT_FALSE(SpellingMod::grammarCheckClipboard);
    EXPECT_EQ(SpellingMod::checkAnywhereText, QStringLiteral("kept"));
    EXPECT_EQ(calls(), kComplete);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// The selection from 15 to 26, end not included, is the second sentence. Its range starts at 0, as
// places count from the start of the selection and not of the document. The copy is still there
// afterwards, because no paste-back clears it.
TEST_F(GrammarCheckTest, AWordSelectionIsCheckedAsACopy)
{
    docapps::WordApplication &word = runWordModel();
    word.open(QStringLiteral("Doc"), QStringLiteral("The dog barks. He go home."));
    word.select(15, 26);
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    SpellingMod::GrammarCheckWholeDocument();
    EXPECT_EQ(SpellingMod::checkAnywhereText, QStringLiteral("He go home."));
    EXPECT_TRUE(SpellingMod::grammarCheckClipboard);
    ASSERT_EQ(frmNeridaGrammar::openings.size(), 1u);
    EXPECT_EQ(sentenceRange(frmNeridaGrammar::openings.front().results.front()).location, 0);
    EXPECT_EQ(calls(), QString()) << "closed early; no paste-back for Word";
}

// A body of paragraph marks and blanks alone is empty once trimmed. It gets a message of its own,
// and the result list is present but empty, unlike after a failed check, where it is missing.
TEST_F(GrammarCheckTest, AnEmptyDocumentShowsThatNoTextWasFound)
{
    docapps::WordApplication &word = runWordModel();
    word.open(QStringLiteral("Doc"), QStringLiteral("\r \r\r"));
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    SpellingMod::GrammarCheckWholeDocument();
    EXPECT_EQ(calls(),
        QStringLiteral("PopupMessage(Error: No text has been found in your "
                       "document., , False, False)"));
    EXPECT_TRUE(frmNeridaGrammar::openings.empty());
    EXPECT_TRUE(results() && results()->empty()) << "no check ran";
}

// The first sentence has 22 characters and no problem, so the only result belongs to the sentence
// that starts at 23. As with Word's whole body, the text is not treated as a copy and nothing is
// pasted back.
TEST_F(GrammarCheckTest, PagesBodyIsTakenAsItIs)
{
    docapps::PagesApplication &pages = runPagesModel();
    pages.open(QStringLiteral("The dog barks, loudly. She have a apple."));
    SpellingMod::currentAppFocused = CurrentApplications::Pages;
    finishTheList();
    SpellingMod::GrammarCheckWholeDocument();
    ASSERT_TRUE(results());
    ASSERT_EQ(results()->size(), 1u) << log().lines().join(u'\n').toStdString();
    EXPECT_EQ(sentenceText(results()->front()), QStringLiteral("She have a apple."));
    EXPECT_EQ(sentenceRange(results()->front()).location, 23);
    EXPECT_FALSE(SpellingMod::grammarCheckClipboard);
    EXPECT_EQ(calls(), kComplete);
}

}  // namespace
