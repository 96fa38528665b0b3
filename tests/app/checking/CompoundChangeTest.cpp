// Compound-word errors changed from the Check window as the user does it: the pair shown on the
// Homophones tab with its right form selected, Change pressed, the pair replaced in Word, in
// Pages and in copied text, and the session on at the next problem word. A homophone's own row
// stays no change.
#include "CheckWindowSupport.h"
#include "DocumentSessionFixture.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/frmCheck.h"
#include "platform/framework/Clipboard.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RemoteControlMBS.h"
#include "reading/WordPatternsFacet.h"

#include <unistd.h>

namespace {

using checkwindowtest::PasteKeys;
using LectavoMod::CurrentApplications;
using sessiontest::DocumentSessionTest;
using SpellingMod::CheckModes;

// Doubled quotes are SQL escapes, so the related column reads "their, there, they're" in both
// rows. Only "there" and "their" have rows of their own.
const QString kHomophones
    = QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES "
                     "('there', 'in that place', 'their, there, they''re', 0), "
                     "('their', 'belonging to them', 'their, there, they''re', 0)");

class CompoundChangeTest : public DocumentSessionTest
{
protected:
    // The word patterns, the homophone table and the compound list are all in place before a test
    // launches a check. Each compound entry holds the wrong form, the right form and an example
    // sentence; the tests expect the first as the shown pair and the second as its one
    // alternative.
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        facets::wordPatterns(main()).CompileWordPatterns();
        useDatabase(kHomophones);
        facets::spellingData(main()).useCompoundWords = true;
        // The Swedish entry as the shipped list has it, and an English one.
        facets::spellingData(main()).compoundWordList
            = { { QStringLiteral("sjuk sköterska"), QStringLiteral("sjuksköterska"),
                    QStringLiteral("Min syster arbetar som sjuksköterska.") },
                  { QStringLiteral("note book"), QStringLiteral("notebook"),
                      QStringLiteral("Write it in a notebook.") } };
        keys = std::make_shared<PasteKeys>();
        macos::RemoteControlMBS::setBackendForTesting(keys);
        // Copied text comes from this very process, which stays in front.
        macos::setFrontProcessProvider([] {
            return std::optional<std::int64_t>(::getpid());
        });
        fw::Clipboard().setText(QStringLiteral("the user's own"));
    }

    // Sets the language of the app and of both documents together, so a case runs the same way
    // whichever target it opens. "sv" gives sv-SE documents; any other value gives en-GB ones.
    void useLanguage(const QString &language)
    {
        GlobalMod::state().appLanguage = language;
        const QString document
            = language == QLatin1String("sv") ? QStringLiteral("sv-SE") : QStringLiteral("en-GB");
        word->documentLanguage = document;
        pages->documentLanguage = document;
        // Comes last, once the app and document languages are set.
        SpellingMod::SetupSpeller(true);
    }

    // Shared with the remote control as its backend, so the tests can read here what was pasted.
    std::shared_ptr<PasteKeys> keys;
};

TEST_F(CompoundChangeTest, ChangeOnACompoundWordErrorReplacesThePairAndMovesOn)
{
    enum Where { InWord, InPages, Copied };
    struct Case
    {
        const char *name;
        Where where;
        CheckModes mode;
        const char *language;
        const char *text;
        // Offset into text, used for Word and Pages only. In "A note book here", 2 is the start of
        // "note"; copied text ignores it.
        qsizetype caret;
        const char *pair;
        const char *rightForm;
        const char *changed;  // the text after the change
        const char *next;  // the next problem word shown, nullptr: the session ends
    };
    // The copied texts add two edge cases. The comma after "sköterska" must survive the change,
    // and "note  book" with two spaces must still be shown as "note book" and become "notebook"
    // with no space left over.
    const Case cases[] = {
        { "Word, the walk on from the caret", InWord, CheckModes::HomophonesAtCaret, "sv",
            "Hon är sjuk sköterska och qwrtz", 0, "sjuk sköterska", "sjuksköterska",
            "Hon är sjuksköterska och qwrtz", "qwrtz" },
        { "Word, the pair at the caret", InWord, CheckModes::SpellingAtCaret, "en-GB",
            "A note book here", 2, "note book", "notebook", "A notebook here", nullptr },
        { "Pages, the walk on from the caret", InPages, CheckModes::HomophonesAtCaret, "sv",
            "Hon är sjuk sköterska och qwrtz", 0, "sjuk sköterska", "sjuksköterska",
            "Hon är sjuksköterska och qwrtz", "qwrtz" },
        { "Pages, then a homophone", InPages, CheckModes::HomophonesAtCaret, "en-GB",
            "A note book is there", 0, "note book", "notebook", "A notebook is there", "there" },
        { "copied text", Copied, CheckModes::HomophonesAll, "sv",
            "Hon är sjuk sköterska, och qwrtz.", 0, "sjuk sköterska", "sjuksköterska",
            "Hon är sjuksköterska, och qwrtz.", "qwrtz" },
        { "copied text, then a homophone", Copied, CheckModes::HomophonesAll, "en-GB",
            "A note  book is there", 0, "note book", "notebook", "A notebook is there", "there" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the window, pasted texts and messages of the case before
        // are cleared first. A leftover paste would break the comparison of the whole list at the
        // end.
        frmCheck::reset();
        keys->pasted.clear();
        messages.clear();
        useLanguage(QLatin1String(c.language));
        const QString text = QString::fromUtf8(c.text);
        if (c.where == InWord) {
            openWord(text, c.caret);
        } else if (c.where == InPages) {
            openPages(text, c.caret);
        } else {
            // Copied text has no document to open: the text is handed over directly, and the app
            // in front when the check opened is this test process, whose name is read once
            // GetFrontProcess has found it.
            facets::checkCommands(main()).copiedText = text;
            macos::ProcessMBS self;
            ASSERT_TRUE(self.GetFrontProcess());
            SpellingMod::appStringFocusedWhenCheckOpened = self.Name();
        }
        const CurrentApplications target = c.where == InWord
            ? CurrentApplications::Word
            : (c.where == InPages ? CurrentApplications::Pages : CurrentApplications::Other);
        SpellingMod::currentCheckMode = c.mode;
        SpellingMod::LaunchCheck(c.mode, target);

        frmCheck::Window *w = frmCheck::existing();
        // Asserted because w is dereferenced below. A failure here leaves the whole test, so the
        // later cases don't run.
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->txtWordHp.Text().toStdString(), c.pair);
        // A compound error offers just its right form, without the wrong pair as a row of its own.
        // Row 0 is therefore a real change, and Change must be enabled without the user selecting
        // anything.
        ASSERT_EQ(w->lstAlternativesHp.RowCount(), 1);
        EXPECT_EQ(w->lstAlternativesHp.CellTextAt(0, 0).toStdString(), c.rightForm);
        EXPECT_EQ(w->lstAlternativesHp.SelectedRowIndex(), 0);
        EXPECT_TRUE(w->btnChangeHp.Enabled()) << "the right form is the change";
        w->btnChangeHp.Press();

        const QString changed = QString::fromUtf8(c.changed);
        // Word's text ends in a carriage return that the table leaves out, so it is added here.
        // For copied text this checks only the session's working text; the paste is checked after
        // Close.
        if (c.where == InWord)
            EXPECT_EQ(word->document.text().toStdString(), changed.toStdString() + '\r');
        else if (c.where == InPages)
            EXPECT_EQ(pages->body.text().toStdString(), c.changed);
        else
            EXPECT_EQ(SpellingMod::checkAnywhereText.toStdString(), c.changed);
        // SpellingAtCaret covers one word, so no window may remain after the change, and the rest
        // of the loop has nothing to look at.
        if (!c.next) {
            EXPECT_EQ(frmCheck::existing(), nullptr) << "the one word's session ends";
            continue;
        }
        // The pair and then the next problem word: for the first case "sjuk sköterska", then
        // "qwrtz". A third entry would mean something else was shown in between.
        ASSERT_EQ(shownWords().size(), 2U);
        EXPECT_EQ(shownWords().back().toStdString(), c.next);
        frmCheck::Window *next = frmCheck::existing();
        ASSERT_NE(next, nullptr);
        // The next word gets a new window. From here on w is only compared by address, not
        // dereferenced.
        EXPECT_NE(next, w);
        // "there" is expected on the homophone controls, "qwrtz" on the spelling ones.
        if (QLatin1String(c.next) == QLatin1String("there")) {
            EXPECT_EQ(next->txtWordHp.Text(), QStringLiteral("there"));
            EXPECT_EQ(next->lstAlternativesHp.SelectedRowIndex(), 0);
            EXPECT_FALSE(next->btnChangeHp.Enabled()) << "a homophone's row 0 is the word itself";
        } else {
            EXPECT_EQ(next->txtWordSp.Text(), QString::fromUtf8(c.next));
        }
        next->btnClose.Press();
        EXPECT_EQ(frmCheck::existing(), nullptr);
        // Copied text goes back as one paste of the whole changed text, not one per word. Word and
        // Pages are edited in place, so no paste may be recorded for them.
        if (c.where == Copied)
            EXPECT_EQ(keys->pasted, QStringList { changed }) << "the change goes back once";
        else
            EXPECT_TRUE(keys->pasted.isEmpty());
    }
}

// Each item starts unmarked: a homophone found after a compound-word error, and one loaded
// into an item that held such an error, have their row 0 as the word itself.
TEST_F(CompoundChangeTest, AHomophoneAfterACompoundErrorKeepsItsOwnRowFromChange)
{
    useLanguage(QStringLiteral("en-GB"));
    SpellingMod::checkCapitalisedWord = false;
    ASSERT_TRUE(SpellingMod::LoadCompWordInfo(QStringLiteral("note book")));
    EXPECT_TRUE(SpellingMod::currentCheckItem->isCompoundError);
    // Only the word is replaced, so the item still carries the compound mark when
    // LoadHomophoneInfo gets it; that call has to clear the mark itself.
    SpellingMod::currentCheckItem->word = QStringLiteral("there");
    SpellingMod::checkingAWord = true;
    SpellingMod::currentCheckMode = CheckModes::HomophonesAll;
    SpellingMod::currentAppFocused = CurrentApplications::Other;
    SpellingMod::LoadHomophoneInfo(QStringLiteral("there"), false);
    EXPECT_FALSE(SpellingMod::currentCheckItem->isCompoundError);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    // The related column lists "there" second, yet the word itself must come first in the window.
    ASSERT_EQ(w->lstAlternativesHp.CellTextAt(0, 0), QStringLiteral("there"));
    EXPECT_FALSE(w->btnChangeHp.Enabled());
    // Moves to another homophone and back, to show that Change follows the selection and isn't
    // just disabled at loading.
    w->lstAlternativesHp.setSelectedRowIndex(1);
    EXPECT_TRUE(w->btnChangeHp.Enabled());
    w->lstAlternativesHp.setSelectedRowIndex(0);
    EXPECT_FALSE(w->btnChangeHp.Enabled());

    // A text that is no listed wrong form marks nothing.
    SpellingMod::GetCompWordAlternatives(QStringLiteral("note pad"));
    EXPECT_FALSE(SpellingMod::currentCheckItem->isCompoundError);
    // The same item was last loaded for "there", so the list must be empty here, not left over
    // from that word.
    EXPECT_TRUE(SpellingMod::currentCheckItem->alternativesHp.isEmpty());
}

}  // namespace
