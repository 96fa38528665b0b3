// The one-line input window's spelling suggestion through the real Check window offscreen:
// the suggestion joins the spelling page's list in the problem word's letter case, the page
// shows its with-suggestions state, and the pair goes to the user's spelling list as typed.
#include "app/checking/LookupFixture.h"
#include "checking/CheckWindowFacet.h"
#include "checking/frmCheck.h"
#include "core/LaunchFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/WindowInstance.h"
#include "prediction/frmInput.h"

namespace {

using LectavoMod::InputTypes;
using SpellingMod::CheckModes;

// Each case first calls show() to put a problem word on the Check window's spelling page, then
// suggest() to confirm an entry in the input window, and reads the result from the page's list and
// from the database through pairs().
class WordInputSuggestionTest : public lookuptest::LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        facets::launch(main()).loading = false;
        useDatabase();
    }
    void TearDown() override
    {
        fw::WindowInstance<frmInput>::reset();
        LookupTest::TearDown();
    }
    // The Check window on a spelling error without suggestions.
    frmCheck::Window &show(const QString &word, CheckModes mode)
    {
        // The Check window takes its problem from this shared state, so all of it must be set
        // before Show(). The item is given a word but no suggestions, which is why the page starts
        // in its state without them.
        SpellingMod::currentCheckMode = mode;
        SpellingMod::currentAppFocused = LectavoMod::CurrentApplications::Other;
        SpellingMod::isDuplicateError = false;
        SpellingMod::CheckItem shown;
        shown.word = word;
        shown.isSpelling = true;
        *SpellingMod::currentCheckItem = shown;
        SpellingMod::checkingAWord = true;
        frmCheck::Show();
        frmCheck::Window *w = frmCheck::existing();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    void suggest(const QString &entry)
    {
        // The mode and the text are set directly on the window, without an opener. The reference
        // can still be asked whether it is closed after OK, because a closed window is not
        // destroyed at once.
        frmInput &input = frmInput::get();
        input.inputType = InputTypes::SpellingSuggestion;
        input.txtName.setText(entry);
        input.btnOK.Press();
        EXPECT_TRUE(input.isClosed());
    }
    // The pairs of the user's spelling list, each "error>correction".
    QStringList pairs()
    {
        QStringList out;
        fw::RowSet rs = facets::settingsLoading(main()).spellingDB->SelectSQL(
            QStringLiteral("SELECT error || '>' || correction AS pair FROM tbl_Spelling"));
        while (!rs.AfterLastRow()) {
            out << rs.Column(QStringLiteral("pair")).StringValue();
            rs.MoveToNextRow();
        }
        return out;
    }
};

TEST_F(WordInputSuggestionTest, TheSuggestionTakesTheProblemWordsCaseAndIsRecordedAsTyped)
{
    struct Case
    {
        const char *problem;
        const char *entry;
        const char *listed;
    };
    // A capitalised or all-capitals problem word passes its case on to the entry. A lower-case or
    // mixed one such as "tEh" leaves the entry as typed, so " The " is trimmed but keeps its
    // capital.
    for (const Case c :
        { Case { "Teh", "the", "The" }, Case { "TEH", "the", "THE" }, Case { "teh", "the", "the" },
            Case { "tEh", "the", "the" }, Case { "teh", " The ", "The" } }) {
        SCOPED_TRACE(c.problem);
        // The list is emptied for each case, since the recorded pairs outlive the windows and
        // pairs() is compared with exactly one entry.
        facets::settingsLoading(main()).spellingDB->ExecuteSQL(
            QStringLiteral("DELETE FROM tbl_Spelling"));
        frmCheck::Window &w = show(QLatin1String(c.problem), CheckModes::SpellingAll);
        ASSERT_EQ(w.txtWordSp.Text(), QLatin1String(c.problem));
        // The count before the suggestion is also the index of the row it will be appended at, and
        // that row must end up selected.
        const int before = w.lstAlternativesSp.RowCount();
        suggest(QLatin1String(c.entry));
        ASSERT_EQ(w.lstAlternativesSp.RowCount(), before + 1);
        EXPECT_EQ(w.lstAlternativesSp.CellTextAt(before, 0), QLatin1String(c.listed));
        EXPECT_EQ(w.lstAlternativesSp.SelectedRowIndex(), before);
        EXPECT_TRUE(w.lstAlternativesSp.Visible());
        EXPECT_TRUE(w.lblAlternativesSp.Visible());
        EXPECT_FALSE(w.lblNoSuggestionsSp.Visible());
        EXPECT_TRUE(w.btnChangeSp.Visible());
        EXPECT_EQ(w.btnChangeSp.Caption(), QStringLiteral("Change"));
        EXPECT_TRUE(w.btnChangeAllSp.Visible());
        EXPECT_TRUE(w.lstSynonymsSp.Visible());
        EXPECT_TRUE(w.lblSynonymsSp.Visible());
        // The problem word is recorded in lower case, whatever its case on the page, and the
        // correction as typed apart from outer spaces. For "TEH" the page lists "THE" while the
        // stored pair is "teh>the".
        EXPECT_EQ(pairs(),
            QStringList { QStringLiteral("teh>") + QString(QLatin1String(c.entry)).trimmed() });
    }
}

TEST_F(WordInputSuggestionTest,
    AtTheCaretChangeAllStaysHiddenAndWithoutTheSpellingPanelNothingIsRecorded)
{
    // The spelling panel is switched off before the suggestion is confirmed. The suggestion still
    // reaches the page, as the visible Change button shows, but no pair is stored.
    facets::settingsTabs(main()).tabCheckSpellingsShowing = false;
    frmCheck::Window &w = show(QStringLiteral("teh"), CheckModes::SpellingAtCaret);
    suggest(QStringLiteral("the"));
    EXPECT_TRUE(w.btnChangeSp.Visible());
    EXPECT_FALSE(w.btnChangeAllSp.Visible());
    EXPECT_TRUE(pairs().isEmpty());
}

}  // namespace
