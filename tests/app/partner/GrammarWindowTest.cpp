// The partner grammar window over fixture grammar results: the correction it offers, the
// scripts it sends, and whole passes (Change and Ignore, the close button) over copied text
// and over the real Word and Pages models through the script host, with the marking given
// back, the later sentences found after a change, and the pass ending complete or not.
#include "app/checking/LookupFixture.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "partner/NeridaMod.h"
#include "partner/frmNeridaGrammar.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Screenshots.h"

#include <cmath>

namespace {

using LectavoMod::CurrentApplications;
using lookuptest::LookupTest;
using Window = frmNeridaGrammar::Window;

// Runs whole grammar passes without a user: made-up results go into the module's state, the window
// is shown modally, and a hook called for each sentence on show inspects it and then presses
// Change or Ignore. The text under check is either the copied text in SpellingMod or a Word or
// Pages model that the window reaches by script. A test puts the text in place and queues its
// answers before it calls check(), which returns when the pass is over. It then compares the text,
// the marked characters and the flags that tell whether the pass was completed.
const docapps::Rgb kMarked { 65535, 32896, 0 };  // the reading highlight 255, 128, 0
// The colour with its channels at zero, which the Pages text must have again from end to end after
// a pass.
const docapps::Rgb kBlack {};

// One grammar result as the session stores it: the sentence, its place in the checked text,
// the problem's place in the sentence and the checker's corrections.
fw::Dictionary result(qsizetype location, const QString &sentence, qsizetype problemStart,
    qsizetype problemLength, const QStringList &corrections = {})
{
    fw::Dictionary d;
    // The length comes from the sentence itself, full stop included: "She have a apple." at 12
    // gives the range 12, 17.
    d.setValue(QStringLiteral("SentenceRange"),
        QVariant::fromValue(macos::TextRange { location, sentence.size() }));
    d.setValue(QStringLiteral("SentenceText"), sentence);
    // Counted from the start of the sentence, not of the text: 4, 6 in "She have a apple." is
    // "have a".
    d.setValue(QStringLiteral("NSGrammarRange"),
        QVariant::fromValue(macos::TextRange { problemStart, problemLength }));
    d.setValue(QStringLiteral("NSGrammarUserDescription"), QStringLiteral("Check the verb."));
    // Without corrections the key is left out altogether, not set to an empty list.
    if (!corrections.isEmpty())
        d.setValue(QStringLiteral("NSGrammarCorrections"), corrections);
    return d;
}

// The two problems of "He go home. She have a apple.", each with its correction.
std::vector<fw::Dictionary> twoProblems()
{
    // "He go home." fills 0 to 10 and a blank follows at 11, so the second sentence starts at 12.
    return { result(0, QStringLiteral("He go home."), 3, 2, { QStringLiteral("goes") }),
        result(12, QStringLiteral("She have a apple."), 4, 6, { QStringLiteral("has an") }) };
}

// Plays the user and the document. The queued answers and the models are members because the hook
// and the scripts use them while check() is still running.
class GrammarWindowTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // The openings and the hook belong to the module and outlive a test, so they are cleared
        // both before and after each one.
        frmNeridaGrammar::openings.clear();
        frmNeridaGrammar::sentenceShown = nullptr;
        // Both flags start as an unfinished pass without changes would have them, so a pass that
        // never ran cannot look complete or corrected.
        SpellingMod::frmNeridaGrammarCloseButtonPressed = true;
        SpellingMod::mistakesCorrected = false;
        // The marking takes its colour from this label. Scripts use 16-bit channels, each value
        // times 257, so 255, 128, 0 becomes the 65535, 32896, 0 of kMarked.
        facets::highlightControls(main()).lblHighlightExample.setTextColor(
            fw::ColorGroup(fw::Color::RGB(255, 128, 0)));
        // With no background colour a sentence is marked by its text colour alone, which is one
        // step on Word's undo list; a highlight adds a second.
        facets::settingsLoading(main()).readingHighlightBackColour
            = LectavoMod::HighlightColours::None;
        // While this is true the label's colour is used; when it is false the scripts mark in
        // blue.
        facets::settingsTabs(main()).tabHighlightShowing = true;
        facets::predictionSettings(main()).predictionBackgroundColour = fw::Color::White();
        facets::predictionSettings(main()).predictionForegroundColour = fw::Color::Black();
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must not stay behind when the fixture is gone.
        frmNeridaGrammar::sentenceShown = nullptr;
        frmNeridaGrammar::openings.clear();
        LookupTest::TearDown();
    }

    // The user's answer to each problem in turn, given once it is on show: a check of the
    // moment, then Change (true) or Ignore (false). Problems beyond the list are left open,
    // so the window is closed as its close button would.
    struct Answer
    {
        // May be null, for an answer that needs no look at the window first.
        std::function<void(Window &)> check;
        bool change = true;
    };
    // Puts in a new list and starts the count again, so a test can call it once for each pass.
    void answer(std::vector<Answer> answers)
    {
        answers_ = std::move(answers);
        shown_ = 0;
        // The count goes up for every problem shown, also for those beyond the list, so shown()
        // tells how far the pass came.
        frmNeridaGrammar::sentenceShown = [this](Window &w) {
            const std::size_t i = shown_++;
            if (i >= answers_.size())
                return;
            if (answers_[i].check)
                answers_[i].check(w);
            const bool change = answers_[i].change;
            // Put off until the hook has returned, so the window is done showing this sentence
            // before it is told to leave it. The choice is copied, as the hook's locals are gone
            // by then.
            fw::scheduler().callLater(0, [&w, change] {
                if (change)
                    w.ChangeSentence();
                else
                    w.IgnoreSentence();
            });
        };
    }
    std::size_t shown() const { return shown_; }

    // The state must be in place before ShowModal, which comes back when the pass has ended, so
    // callers can test the outcome straight after. With copied true the text is
    // SpellingMod::checkAnywhereText, otherwise the application's document.
    void check(CurrentApplications application, bool copied, std::vector<fw::Dictionary> results)
    {
        SpellingMod::currentAppFocused = application;
        SpellingMod::grammarCheckClipboard = copied;
        NeridaMod::state().neridaGrammarCheckDictionaries = std::move(results);
        frmNeridaGrammar::ShowModal();
    }

    // Every call starts over with a new script host and a new model, so one test can prepare
    // several documents. A reference from an earlier call must not be used after the next one.
    docapps::WordApplication &runWordModel(const QString &text)
    {
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        wordModel_ = std::make_shared<docapps::WordApplication>();
        macos::registerScriptableApplication(wordModel_);
        wordModel_->open(QStringLiteral("Doc"), text);
        // Word counts as installed and has its document open before the bridge sets up its script.
        facets::installedSoftware(main()).wordExists = true;
        facets::wordBridge(main()).InitWordAppleScript();
        // Checked here so that a bridge that is not ready shows up at once and not as a pass in
        // which nothing gets marked.
        EXPECT_TRUE(facets::wordBridge(main()).initialisedWordScript);
        return *wordModel_;
    }
    // Unlike Word, this needs neither the installed flag nor a bridge script set up beforehand.
    docapps::PagesApplication &runPagesModel(const QString &text)
    {
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        pagesModel_ = std::make_shared<docapps::PagesApplication>();
        macos::registerScriptableApplication(pagesModel_);
        pagesModel_->open(text);
        return *pagesModel_;
    }
    // The characters of the text whose colour is colour, as "from-to" runs.
    static QString runs(const docapps::StyledText &text, const docapps::Rgb &colour)
    {
        QStringList out;
        qsizetype from = -1;
        // Goes one step past the last character so that a run reaching the end is closed too; the
        // size is tested before the format is read. Both ends of a run are inclusive: characters 0
        // to 9 give "0-9".
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool in = i < text.size() && text.format(i).colour == colour;
            if (in && from < 0)
                from = i;
            if (!in && from >= 0) {
                out.append(QStringLiteral("%1-%2").arg(from).arg(i - 1));
                from = -1;
            }
        }
        return out.join(u',');
    }

private:
    std::vector<Answer> answers_;
    std::size_t shown_ = 0;
    std::shared_ptr<docapps::WordApplication> wordModel_;
    std::shared_ptr<docapps::PagesApplication> pagesModel_;
};

TEST_F(GrammarWindowTest, TheCorrectionIsTheSentenceWithoutItsLastCharacterCorrected)
{
    // In the first case the full stop goes and "go" at 3, 2 gives way to "goes", so the bold part
    // is 3, 4. The second suggestion, "went", is not used.
    const struct
    {
        fw::Dictionary result;
        const char *correction;
        qsizetype boldStart;
        // In the third case "Go home" becomes "Go hom", six characters, so a problem from 3 with
        // length 10 keeps 3 of them. In the last one nothing is left of "A", so not even its
        // correction goes in.
        qsizetype boldLength;
    } cases[] = {
        { result(0, u"He go home."_qs, 3, 2, { u"goes"_qs, u"went"_qs }), "He goes home", 3, 4 },
        // No correction from the checker: the sentence as it is, the problem in bold.
        { result(0, u"He go home."_qs, 0, 2), "He go home", 0, 2 },
        // A problem that reaches the last character is cut at it.
        { result(5, u"Go home"_qs, 3, 10), "Go hom", 3, 3 },
        { result(0, u"A"_qs, 0, 1, { u"An"_qs }), "", 0, 0 },
    };
    for (const auto &c : cases) {
        // Neither value is a possible result, so an output that was not written fails the checks
        // below.
        qsizetype start = -1;
        qsizetype length = -1;
        EXPECT_EQ(
            Window::CorrectionFor(c.result, &start, &length), QString::fromUtf8(c.correction));
        EXPECT_EQ(start, c.boldStart) << c.correction;
        EXPECT_EQ(length, c.boldLength) << c.correction;
    }
}

TEST_F(GrammarWindowTest, TheScriptsMarkAndReplaceTheCharactersOfTheSentenceButItsLast)
{
    // The scripts can be built without showing the window; a range, an application and the
    // settings are enough.
    Window w;
    w.sentenceRange = frmNeridaGrammar::SentenceRange { 10, 6 };
    SpellingMod::currentAppFocused = CurrentApplications::Word;
    // Six characters from 10 end at 16; without the last one the end is 15. Word counts from 0 and
    // leaves the end out, so this covers characters 10 to 14.
    const QString wordRange
        = QStringLiteral("    set mistakeRange to create range active document start 10 end 15");
    // The steps are compared in order. An error inside the try skips the rest, so "done" is not
    // set unless the marking went through.
    EXPECT_EQ(w.HighlightScript(),
        (QStringList { "try", "   tell application \"Microsoft Word\"", wordRange,
            "      set color of font object of mistakeRange to ({65535, 32896, 0} as RGB color)",
            "      set mistakeRange to change start of range mistakeRange",
            "      set strtext to \"done\"", "      return", "   end tell", "end try" }));
    // The background colour brings in a highlight line of its own.
    facets::settingsLoading(main()).readingHighlightBackColour
        = LectavoMod::HighlightColours::Yellow;
    EXPECT_TRUE(w.HighlightScript().contains(
        QStringLiteral("set highlight color index of mistakeRange to yellow")));
    facets::settingsTabs(main()).tabHighlightShowing = false;
    EXPECT_TRUE(w.HighlightScript().contains(
        QStringLiteral("      set color index of font object of mistakeRange to blue")));
    // A replacement with quotes and backslashes reaches Word as a literal of its own.
    EXPECT_TRUE(w.ChangeScript(QStringLiteral("say \"hi\\\""))
                    .contains(QStringLiteral(
                        "      set content of mistakeRange to \"say \\\"hi\\\\\\\"\"")));
    // Nothing is undone that was not marked.
    EXPECT_TRUE(w.UndoScript().isEmpty());

    SpellingMod::currentAppFocused = CurrentApplications::Pages;
    // Pages counts from 1 and includes the end, so 11 thru 15 are the same five characters as
    // Word's 10 to 15. The colour is blue because the highlight tab is still set as not showing.
    EXPECT_TRUE(w.HighlightScript().contains(QStringLiteral(
        "          set color of characters 11 thru 15 of body text to {0, 0, 255}")));
    const QStringList change = w.ChangeScript(QStringLiteral("abc"));
    EXPECT_TRUE(change.contains(QStringLiteral("  set startPoint to 11")));
    EXPECT_TRUE(change.contains(QStringLiteral("  set endPoint to 15")));
    // Deleting starts one past startPoint: 12 to 15 go and 11 is left.
    EXPECT_TRUE(change.contains(
        QStringLiteral("        delete characters (startPoint + 1) thru endPoint of body text")));
    // Two characters: one acted on, so nothing after it is deleted; one: nothing to replace.
    w.sentenceRange = frmNeridaGrammar::SentenceRange { 10, 2 };
    // Here both points are 11, and a deletion from 12 to 11 would run backwards.
    EXPECT_FALSE(w.ChangeScript(QStringLiteral("abc")).join(u'|').contains(u"delete"_qs));
    w.sentenceRange = frmNeridaGrammar::SentenceRange { 10, 1 };
    EXPECT_TRUE(w.ChangeScript(QStringLiteral("abc")).isEmpty());
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    // Any other application has no document to script, so there is no script at all.
    EXPECT_TRUE(w.HighlightScript().isEmpty());
}

TEST_F(GrammarWindowTest, CopiedTextIsChangedSentenceAfterSentenceAndTheCheckEndsComplete)
{
    SpellingMod::checkAnywhereText = QStringLiteral("He go home. She have a apple.");
    QStringList shownCorrections;
    // Runs before the answer is carried out, so it records the correction on offer, not the text
    // after the change.
    const auto note = [&](Window &w) {
        shownCorrections.append(w.txtCorrection.Text());
    };
    answer({ { note, true }, { note, true } });
    check(CurrentApplications::Other, true, twoProblems());
    EXPECT_EQ(shownCorrections, (QStringList { u"He goes home"_qs, u"She has an apple"_qs }));
    // "goes" is two longer than "go", so the second sentence has moved from 12 to 14 by the time
    // it is changed. Without that shift the replacement would land two characters early. The full
    // stops stay because they are outside the replaced part.
    EXPECT_EQ(SpellingMod::checkAnywhereText, QStringLiteral("He goes home. She has an apple."));
    EXPECT_TRUE(SpellingMod::mistakesCorrected);
    EXPECT_FALSE(SpellingMod::frmNeridaGrammarCloseButtonPressed) << "the check ran to its end";
    // The window is gone once check() returns, so anything a test wants from it has to be read in
    // an answer's check.
    EXPECT_EQ(frmNeridaGrammar::existing(), nullptr);
    // One window serves the whole pass; the second sentence does not open another.
    ASSERT_EQ(frmNeridaGrammar::openings.size(), 1u);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(GrammarWindowTest, IgnoringEveryProblemLeavesTheCopiedTextAsItWas)
{
    SpellingMod::checkAnywhereText = QStringLiteral("He go home. She have a apple.");
    answer({ { nullptr, false }, { nullptr, false } });
    check(CurrentApplications::Other, true, twoProblems());
    // Both problems must have come up, or the unchanged text would prove nothing.
    EXPECT_EQ(shown(), 2u);
    EXPECT_EQ(SpellingMod::checkAnywhereText, QStringLiteral("He go home. She have a apple."));
    EXPECT_FALSE(SpellingMod::mistakesCorrected);
    // Ignoring counts as dealing with a problem, so this pass is complete although nothing was
    // corrected.
    EXPECT_FALSE(SpellingMod::frmNeridaGrammarCloseButtonPressed);
}

TEST_F(GrammarWindowTest, WordMarksEachSentenceChangesOrIgnoresItAndGivesTheMarkingBack)
{
    docapps::WordApplication &word = runWordModel(QStringLiteral("He go home. She have a apple."));
    QString firstMarked;
    QString secondMarked;
    // The marked characters are read while each sentence is on show, because the marking is gone
    // after the answer.
    answer({ { [&](Window &w) {
                  firstMarked = runs(word.document, kMarked);
                  testsupport::writeScreenshot(w.widget(), QStringLiteral("partner-grammar.png"));
              },
                 true },
        { [&](Window &) {
             secondMarked = runs(word.document, kMarked);
         },
            false } });
    check(CurrentApplications::Word, false, twoProblems());
    EXPECT_EQ(firstMarked, QStringLiteral("0-9")) << "the full stop is not marked";
    // The change moved the second sentence two characters on.
    EXPECT_EQ(secondMarked, QStringLiteral("14-29"));
    // The second problem was ignored, so its sentence stays as it was. The model ends its text
    // with a paragraph mark.
    EXPECT_EQ(word.document.text(), QStringLiteral("He goes home. She have a apple.\r"));
    EXPECT_EQ(runs(word.document, kMarked), QString()) << "every marking was given back";
    EXPECT_FALSE(SpellingMod::frmNeridaGrammarCloseButtonPressed);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(GrammarWindowTest, WordRangesCountFromTheBodyTheCheckTookWithoutItsLeadingBlanks)
{
    // The check took "The dog barks. He go home." from the body: its ranges start there.
    docapps::WordApplication &word = runWordModel(QStringLiteral("\r  The dog barks. He go home."));
    QString marked;
    answer({ { [&](Window &) {
                  marked = runs(word.document, kMarked);
              },
        true } });
    check(
        CurrentApplications::Word, false, { result(15, u"He go home."_qs, 3, 2, { u"goes"_qs }) });
    // In the checked text "He" is at 15, after "The dog barks." and a blank. The document has
    // three more characters in front, a paragraph mark and two blanks, which makes 18, and ten
    // characters are marked.
    EXPECT_EQ(marked, QStringLiteral("18-27"));
    // The leading blanks are left alone; they shift the range but are not part of the change.
    EXPECT_EQ(word.document.text(), QStringLiteral("\r  The dog barks. He goes home.\r"));
}

TEST_F(GrammarWindowTest, TheCloseButtonGivesTheMarkingBackAndTheCheckIsNotComplete)
{
    docapps::WordApplication &word = runWordModel(QStringLiteral("He go home. She have a apple."));
    // Nobody answers: the window is closed on the first problem.
    check(CurrentApplications::Word, false, twoProblems());
    // Closing the window has to take back the marking of the sentence on show, just as an answer
    // would.
    EXPECT_EQ(runs(word.document, kMarked), QString());
    EXPECT_EQ(word.document.text(), QStringLiteral("He go home. She have a apple.\r"));
    EXPECT_TRUE(SpellingMod::frmNeridaGrammarCloseButtonPressed);
}

TEST_F(GrammarWindowTest, TakingTheMarkingBackNeverUndoesTheUsersOwnEdits)
{
    // The user's own typing is on Word's undo list before the check.
    const auto prepare = [&]() -> docapps::WordApplication & {
        docapps::WordApplication &word = runWordModel(QStringLiteral("He go home."));
        // Moves the sentence to 4 and leaves a step of the user's under any marking, so one undo
        // too many would remove "Hi. ".
        word.typeText(0, QStringLiteral("Hi. "));
        return word;
    };
    {
        // The background setting changes while the sentence is marked with the colour alone.
        docapps::WordApplication &word = prepare();
        // The marking was one step when it was made. Counting steps from the setting as it is now
        // would give two, and the second would take away the user's typing.
        answer({ { [&](Window &) {
                      facets::settingsLoading(main()).readingHighlightBackColour
                          = LectavoMod::HighlightColours::Yellow;
                  },
            false } });
        check(CurrentApplications::Word, false, { result(4, u"He go home."_qs, 3, 2) });
        EXPECT_EQ(word.document.text(), QStringLiteral("Hi. He go home.\r"));
        EXPECT_EQ(runs(word.document, kMarked), QString());
    }
    {
        // A marking that failed in Word is not undone.
        facets::settingsLoading(main()).readingHighlightBackColour
            = LectavoMod::HighlightColours::None;
        docapps::WordApplication &word = prepare();
        answer({ { nullptr, false } });
        // 40 lies beyond this short document, so the marking fails and leaves no step of its own
        // to undo.
        check(CurrentApplications::Word, false, { result(40, u"He go home."_qs, 3, 2) });
        EXPECT_EQ(word.document.text(), QStringLiteral("Hi. He go home.\r"));
    }
    {
        // Closed with a marking of colour and highlight: two steps, and no more.
        facets::settingsLoading(main()).readingHighlightBackColour
            = LectavoMod::HighlightColours::Yellow;
        docapps::WordApplication &word = prepare();
        // The hook of the block above is still in place with its one answer used up, so this
        // problem is left open and the window closes on it.
        check(CurrentApplications::Word, false, { result(4, u"He go home."_qs, 3, 2) });
        EXPECT_EQ(word.document.text(), QStringLiteral("Hi. He go home.\r"));
        // Character 5 lies inside the marked sentence, so this shows that the highlight went as
        // well as the colour.
        EXPECT_EQ(word.document.format(5).highlight, QStringLiteral("no highlight"));
    }
}

TEST_F(GrammarWindowTest, AChangeThatDidNotHappenEndsThePassWithoutMovingLaterSentences)
{
    docapps::WordApplication &word = runWordModel(QStringLiteral("He go home."));
    // The first range lies beyond the document: Word changes nothing.
    answer({ { nullptr, true }, { nullptr, true } });
    // The second range is valid on purpose: had the pass gone on after the failure, "He go home."
    // would have been changed.
    check(CurrentApplications::Word, false,
        { result(40, u"He go home."_qs, 3, 2, { u"goes"_qs }),
            result(0, u"He go home."_qs, 3, 2, { u"goes"_qs }) });
    EXPECT_EQ(shown(), 1u) << "the pass stopped at the failed change";
    EXPECT_EQ(word.document.text(), QStringLiteral("He go home.\r"));
    EXPECT_TRUE(SpellingMod::frmNeridaGrammarCloseButtonPressed) << "not reported complete";
    EXPECT_TRUE(log().failures().contains(
        QStringLiteral("frmNeridaGrammar.ChangeSentenceRange Error (1013): The sentence could not "
                       "be changed in the document")))
        << log().failures().join(u'\n').toStdString();

    // Copied text shorter than the range is left whole.
    log().clear();
    // Five characters against a range of eleven: the part that does fit must not be replaced
    // either.
    SpellingMod::checkAnywhereText = QStringLiteral("He go");
    answer({ { nullptr, true } });
    check(CurrentApplications::Other, true, { result(0, u"He go home."_qs, 3, 2, { u"goes"_qs }) });
    EXPECT_EQ(SpellingMod::checkAnywhereText, QStringLiteral("He go"));
    // Still false from SetUp, so neither of the two failed changes in this test was counted as a
    // correction.
    EXPECT_FALSE(SpellingMod::mistakesCorrected);
    EXPECT_TRUE(SpellingMod::frmNeridaGrammarCloseButtonPressed);
}

TEST_F(GrammarWindowTest, PagesMarksEachSentenceAndChangesIt)
{
    docapps::PagesApplication &pages
        = runPagesModel(QStringLiteral("He go home. She have a apple."));
    QString firstMarked;
    QString secondMarked;
    answer({ { [&](Window &) {
                  firstMarked = runs(pages.body, kMarked);
              },
                 true },
        { [&](Window &) {
             secondMarked = runs(pages.body, kMarked);
         },
            true } });
    check(CurrentApplications::Pages, false, twoProblems());
    EXPECT_EQ(firstMarked, QStringLiteral("0-9"));
    EXPECT_EQ(secondMarked, QStringLiteral("14-29"));
    // Both sentences were changed, the second at its shifted place. Unlike the Word model, this
    // one adds no paragraph mark at the end.
    EXPECT_EQ(pages.body.text(), QStringLiteral("He goes home. She has an apple."));
    // The new text has 31 characters, so one black run from 0 to 30 means that the replaced words
    // carry no marking either.
    EXPECT_EQ(runs(pages.body, kBlack), QStringLiteral("0-30"));
    EXPECT_FALSE(SpellingMod::frmNeridaGrammarCloseButtonPressed);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(GrammarWindowTest, TheWindowFitsTheCorrectionAndKeepsItsPlaceInTheMainWindow)
{
    // The window opens at this stored place, and a move made during the pass is written back to
    // it.
    facets::predictionSettings(main()).frmPredictLeft = 300;
    facets::predictionSettings(main()).frmPredictTop = 200;
    // Six times 36 characters and a full stop, far too wide for a single line of the window.
    const QString longSentence
        = QString(QStringLiteral("Them was going to the big old house ")).repeated(6) + u'.';
    std::int64_t shortWidth = 0;
    std::int64_t shortTextHeight = 0;
    std::int64_t longWidth = 0;
    std::int64_t longTextHeight = 0;
    std::int64_t left = 0;
    // Sizes are copied out while each sentence is on show, because the window no longer exists
    // when check() returns.
    answer({ { [&](Window &w) {
                  shortWidth = w.Width();
                  shortTextHeight = w.txtCorrection.Height();
                  left = w.Left();
                  EXPECT_EQ(w.txtCorrection.Top(), 30);
                  // The 72 are the 30 above the correction and 42 below it.
                  EXPECT_EQ(w.Height(), w.txtCorrection.Height() + 72);
                  w.setLeft(340);
              },
                 false },
        { [&](Window &w) {
             longWidth = w.Width();
             longTextHeight = w.txtCorrection.Height();
         },
            false } });
    // "He go home. " has 12 characters, which is where the second result's range starts.
    SpellingMod::checkAnywhereText = QStringLiteral("He go home. ") + longSentence;
    check(CurrentApplications::Other, true,
        { result(0, u"He go home."_qs, 3, 2), result(12, longSentence, 0, 4) });
    const double line = GlobalMod::GetStringHeight();
    EXPECT_EQ(left, 300);
    EXPECT_EQ(shortWidth, 240);
    EXPECT_EQ(shortTextHeight, std::int64_t(line + 10));
    // Measured without the last character, since that is what the window shows as the correction.
    const double measured = GlobalMod::GetStringWidth(longSentence.chopped(1));
    ASSERT_GT(measured, 800) << "the long correction needs three lines or more";
    EXPECT_EQ(longWidth, 440);
    // The 440 wide window leaves 400 for each line. A text measuring 900 would need 2.25 lines,
    // rounded up to 3, so the height is three lines and 10 more.
    EXPECT_EQ(longTextHeight, std::int64_t(line * std::ceil(measured / 400) + 10));
    EXPECT_EQ(facets::predictionSettings(main()).frmPredictLeft, 340) << "the move is stored";
}

}  // namespace
