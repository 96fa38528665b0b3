// The prediction dictionary editor through the Predict panel's real Edit button: its list,
// its removal of a word with exactly that word's pairs, and what Save and Close keeps and any
// other close undoes, seen by reading the dictionary file through a connection of the case's
// own.
#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/WindowInstance.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionTrainingFacet.h"
#include "prediction/WordInputFacet.h"
#include "prediction/frmEditPredictionDictionary.h"
#include "prediction/frmInput.h"
#include "support/Screenshots.h"

namespace {

using LectavoMod::InputTypes;
using predicttest::PredictionDictionaryTest;

// Gives each case a chosen dictionary, Animals, with seven words and five word pairs, and drives
// the editor by pressing its real controls. A change made in the editor sits in the open
// transaction of the program's connection, so a case checks two things: listed() for what the
// editor shows and wordsIn() or pairsIn() for what has reached the file. The two differ until Save
// and Close is pressed.
class PredictionEditorTest : public PredictionDictionaryTest
{
protected:
    // The dictionaries are written before load(), because the chooser can only offer files that
    // the loading finds; made later, rowOf() would give -1 for Animals and no dictionary would be
    // chosen.
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        makeDictionary(profile(QStringLiteral("Prediction/base.db")), { "basic" });
        // The words are out of order and mix their case so that sorting shows. House and house
        // differ by case alone, and don't carries an apostrophe, which would break an SQL
        // statement that pasted the word between quotes.
        makeDictionary(animals(), { "dog", "Ant", "cat", "bee", "House", "house", "don't" });
        // Three pairs start with some spelling of House and one ends with it, so a removal that
        // ignores case, or that also looks at the following word, takes too many and is noticed.
        pairs(animals(),
            { { "House", "boat" }, { "HOUSE", "party" }, { "house", "mouse" }, { "the", "House" },
                { "dog", "bark" } });
        load();
        facets::launch(main()).loading = false;
        // With this option off, changes still pending in the dictionary are dropped at the next
        // load instead of being written, which the case on learning after a save relies on.
        facets::predictControls(main()).chkSavePredictOnExit.setValue(false);
        facets::predictControls(main()).cboDictionaryName.chooseRow(
            rowOf(QStringLiteral("Animals")));
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
        // Stands in for the user: it notes the text of each dialog and answers with the action
        // button. It captures this, so it must not outlive the case; the base TearDown takes it
        // away.
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages << d.Message;
            return fw::MessageDialog::Buttons::Action;
        });
    }
    // The two windows go first, while the base fixture they were opened on is still set up. A case
    // may therefore end with the editor or the word's window open, without handing it on to the
    // next case.
    void TearDown() override
    {
        fw::WindowInstance<frmInput>::reset();
        fw::WindowInstance<frmEditPredictionDictionary>::reset();
        PredictionDictionaryTest::TearDown();
    }
    QString animals() { return profile(QStringLiteral("Prediction/Animals.db")); }
    // Writes through a connection of its own with no BEGIN, so each insert is committed at once
    // and load() finds it. The words are put straight between single quotes in the SQL, so a pair
    // given here must not contain an apostrophe.
    static void pairs(
        const QString &file, const std::vector<std::pair<const char *, const char *>> &list)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        for (const auto &[prev, next] : list) {
            const QByteArray sql
                = QStringLiteral("INSERT INTO tbl_NextWord (prevWord, nextWord, score) VALUES "
                                 "('%1', '%2', 1)")
                      .arg(QLatin1String(prev), QLatin1String(next))
                      .toUtf8();
            EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << prev << " " << next;
        }
        sqlite3_close(db);
    }
    // The committed pairs, each "prev>next", sorted.
    static QStringList pairsIn(const QString &file)
    {
        QStringList out;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        // Binary collation puts capitals before small letters, whatever collation the columns
        // have, so the expected order is fixed: HOUSE>party comes before dog>bark. If the
        // statement cannot be prepared, the result is an empty list.
        if (sqlite3_prepare_v2(db,
                "SELECT prevWord || '>' || nextWord FROM tbl_NextWord ORDER BY 1 COLLATE BINARY",
                -1, &st, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    // Goes through the button, so all that the panel does around opening takes part. existing()
    // only looks the window up, so a press that opened nothing fails here. Once an editor has
    // closed, call this again instead of using the earlier reference.
    frmEditPredictionDictionary &edit()
    {
        facets::predictControls(main()).btnEditPrediction.Press();
        frmEditPredictionDictionary *e = frmEditPredictionDictionary::existing();
        EXPECT_NE(e, nullptr);
        return *e;
    }
    static QStringList listed(frmEditPredictionDictionary &e)
    {
        QStringList out;
        for (int i = 0; i < e.lstPredictionWords.RowCount(); ++i)
            out << e.lstPredictionWords.CellTextAt(i, 0);
        return out;
    }
    // Finds the row by exact, case-sensitive text: with the starting words House is row 5 and
    // house is row 6. Segment 1 is remove, segment 0 is add. A word that is not listed ends only
    // this helper, not the calling case, though the case is marked as failed.
    static void remove(frmEditPredictionDictionary &e, const QString &word)
    {
        const int row = int(listed(e).indexOf(word));
        ASSERT_GE(row, 0) << word.toStdString();
        e.lstPredictionWords.setSelectedRowIndex(row);
        e.segAddRemoveEntry.PressSegment(1);
    }

    // Dialog texts in the order they came. An empty list is how a case shows that nothing was
    // reported, and also that no training ran, since a finished training tells its completion in a
    // dialog.
    QStringList messages;
};

// The order ignores case, so bee stands between Ant and cat although capitals sort first in a
// binary order. While the editor is open the chooser is off, as another choice would change the
// dictionary under it; closing must turn it on again.
TEST_F(PredictionEditorTest, TheEditorListsTheWordsAlphabeticallyAndLocksTheChooser)
{
    ASSERT_TRUE(facets::predictControls(main()).btnEditPrediction.Enabled());
    frmEditPredictionDictionary &e = edit();
    EXPECT_TRUE(e.Visible());
    EXPECT_EQ(e.Title(), QStringLiteral("Edit"));
    EXPECT_EQ(listed(e), QStringList({ "Ant", "bee", "cat", "dog", "don't", "House", "house" }));
    EXPECT_TRUE(facets::wordInput(main()).frmEditPredictionDictionaryOpen);
    EXPECT_FALSE(facets::predictControls(main()).cboDictionaryName.Enabled());
    EXPECT_EQ(e.btnClose.Caption(), QStringLiteral("Save and Close"));
    EXPECT_TRUE(e.btnClose.Default()) << "Return saves and closes";
    EXPECT_EQ(e.btnClose.Left() + e.btnClose.Width(),
        e.lstPredictionWords.Left() + e.lstPredictionWords.Width());
    EXPECT_EQ(e.segAddRemoveEntry.Left(), e.lstPredictionWords.Left());
    EXPECT_EQ(e.Height(), facets::window(main()).Height());
    EXPECT_EQ(e.Top(), facets::window(main()).Top());

    // Edit again: the same window, its selection kept.
    e.lstPredictionWords.setSelectedRowIndex(2);
    // The selection set just before would be lost if the second press filled the list anew or
    // built another window, so it shows that the open one was merely reused.
    EXPECT_EQ(&edit(), &e);
    EXPECT_EQ(e.lstPredictionWords.SelectedRowIndex(), 2);

    e.btnClose.Press();
    EXPECT_EQ(frmEditPredictionDictionary::existing(), nullptr);
    EXPECT_TRUE(facets::predictControls(main()).cboDictionaryName.Enabled());
    EXPECT_FALSE(facets::wordInput(main()).frmEditPredictionDictionaryOpen);
}

// Checks the placing by numbers alone, with an editor 269 wide on screens 1920 wide. It stands at
// the right edge if it fits there, otherwise its own width to the left of the main window.
TEST_F(PredictionEditorTest, TheEditorStandsRightOfTheMainWindowUnlessItWouldRunPastTheScreens)
{
    struct Case
    {
        double left, right;
        std::int64_t expected;
    };
    // 1700 + 269 = 1969 is too far, so the editor goes to 1200 - 269 = 931. 1651 + 269 = 1920 just
    // fits. 600.7 loses its fraction and gives 600. 1651.5 + 269 = 1920.5 does not fit, although a
    // right edge cut to 1651 would, so the fraction must be dropped after the comparison; the left
    // is then 1031.
    for (const Case c : { Case { 1200, 1700, 1200 - 269 }, Case { 1151, 1651, 1651 },
             Case { 100, 600.7, 600 }, Case { 1300.5, 1651.5, 1031 } }) {
        SCOPED_TRACE(c.right);
        EXPECT_EQ(frmEditPredictionDictionary::besideLeft(c.left, c.right, 269, 1920), c.expected);
    }
}

TEST_F(PredictionEditorTest, TheEditorOpensBesideTheMainWindow)
{
    // A set width makes the outcome independent of the screen the tests run on. From 1100 the
    // editor can't fit on the right whatever the main window's width, as 1100 + 269 already passes
    // 1280; from 100 it fits if the window is at most 911 wide.
    facets::prediction(main()).screenWidth = 1280;
    for (const std::int64_t left : { std::int64_t(100), std::int64_t(1100) }) {
        SCOPED_TRACE(left);
        facets::window(main()).setLeft(left);
        const fw::Rect frame = facets::window(main()).Bounds();
        const double right = frame.Left + frame.Width;
        const bool onLeft = right + 269 > 1280;
        EXPECT_EQ(onLeft, left == 1100) << "the cases take both sides";
        frmEditPredictionDictionary &e = edit();
        if (onLeft)
            EXPECT_EQ(e.Left(), std::int64_t(frame.Left) - 269) << "on the left";
        else
            EXPECT_EQ(e.Left(), std::int64_t(right)) << "on the right";
        EXPECT_EQ(e.Width(), 269);
        // Without this the next round's Edit would find the same window still open and never place
        // it for the new position.
        e.Close();
    }
}

// House is removed while house stays, so both the word and its pairs have to be matched by exact
// case. Of the five pairs only House>boat goes. Removing don't shows that an apostrophe in a word
// does no harm.
TEST_F(PredictionEditorTest, RemovingAWordTakesOnlyThatExactWordAndItsOwnPairs)
{
    frmEditPredictionDictionary &e = edit();
    remove(e, QStringLiteral("House"));
    EXPECT_EQ(listed(e), QStringList({ "Ant", "bee", "cat", "dog", "don't", "house" }));
    // Were the next row selected after a removal, a second press of remove would take a word the
    // user never picked.
    EXPECT_EQ(e.lstPredictionWords.SelectedRowIndex(), -1) << "no other row is chosen";
    remove(e, QStringLiteral("don't"));
    e.btnClose.Press();

    EXPECT_EQ(wordsIn(animals()), QStringList({ "Ant", "bee", "cat", "dog", "house" }));
    // Only the pairs of exactly "House" go: "house", which stays, keeps its pairs, and so does
    // the pair in which House follows.
    EXPECT_EQ(
        pairsIn(animals()), QStringList({ "HOUSE>party", "dog>bark", "house>mouse", "the>House" }));
}

TEST_F(PredictionEditorTest, RemoveWithoutASelectionChangesNothing)
{
    frmEditPredictionDictionary &e = edit();
    e.lstPredictionWords.setSelectedRowIndex(-1);
    e.segAddRemoveEntry.PressSegment(1);
    EXPECT_EQ(listed(e).size(), 7);
    e.btnClose.Press();
    EXPECT_EQ(wordsIn(animals()).size(), 7);
}

// Reads the file before and after the press, since the editor's own list would look the same
// whether or not the removal had been committed.
TEST_F(PredictionEditorTest, SaveAndCloseCommitsAndLeavesTheDictionaryInATransaction)
{
    frmEditPredictionDictionary &e = edit();
    remove(e, QStringLiteral("cat"));
    EXPECT_TRUE(wordsIn(animals()).contains(QStringLiteral("cat"))) << "pending until saved";
    e.btnClose.Press();
    EXPECT_FALSE(wordsIn(animals()).contains(QStringLiteral("cat")));

    // What is learned afterwards waits in a new transaction, undone by the option.
    learn(facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("cow"));
    EXPECT_FALSE(wordsIn(animals()).contains(QStringLiteral("cow")));
    // Loading again ends the open transaction. With saving on exit turned off in SetUp, the
    // learned word is dropped; had Save and Close left the connection outside a transaction, cow
    // would have been written at once.
    facets::predictionDictionaries(main()).LoadPrediction();
    EXPECT_FALSE(wordsIn(animals()).contains(QStringLiteral("cow")));
}

// Each way of closing must roll the removal back, not just leave it pending: a delete left in the
// transaction would be committed by the next Save and Close. That is why the case opens the editor
// again, saves, and only then looks for cat in the file. The second round needs the word to have
// survived the first.
TEST_F(PredictionEditorTest, ClosingWithoutSavingUndoesTheChangesEvenAfterALaterSave)
{
    struct Case
    {
        const char *how;
        void (*close)(frmEditPredictionDictionary &e, frmMain &m);
    };
    const Case cases[] = {
        { "the close box",
            [](frmEditPredictionDictionary &e, frmMain &) {
                e.Close();
            } },
        { "the settings pane hiding",
            [](frmEditPredictionDictionary &, frmMain &m) {
                // The pane is shown first so that there is something to hide; it is the hiding
                // that takes the editor with it.
                facets::settingsWindow(m).ShowHideSettings(true);
                facets::settingsWindow(m).ShowHideSettings(false);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        frmEditPredictionDictionary &e = edit();
        remove(e, QStringLiteral("cat"));
        c.close(e, main());
        EXPECT_EQ(frmEditPredictionDictionary::existing(), nullptr);
        EXPECT_TRUE(facets::predictControls(main()).cboDictionaryName.Enabled());
        EXPECT_FALSE(facets::wordInput(main()).frmEditPredictionDictionaryOpen);

        // The next opening lists the word again, and its Save and Close keeps it.
        frmEditPredictionDictionary &again = edit();
        EXPECT_TRUE(listed(again).contains(QStringLiteral("cat")));
        again.btnClose.Press();
        EXPECT_TRUE(wordsIn(animals()).contains(QStringLiteral("cat")));
    }
}

// The typed text is trimmed and compared without regard to case, so " BEE " meets bee. The window
// closes as after a success, with no message, and the list keeps its seven words.
TEST_F(PredictionEditorTest, ANewWordAlreadyListedInAnyCaseIsOnlySelected)
{
    frmEditPredictionDictionary &e = edit();
    e.segAddRemoveEntry.PressSegment(0);
    frmInput *w = frmInput::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->inputType, InputTypes::PredictionWord);
    EXPECT_EQ(w->Title(), QStringLiteral("New Word"));
    EXPECT_EQ(w->lblName.Text(), QStringLiteral("New Word:"));
    w->txtName.setText(QStringLiteral(" BEE "));
    w->btnOK.Press();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(e.lstPredictionWords.SelectedRowText(), QStringLiteral("bee"));
    EXPECT_EQ(listed(e).size(), 7);
    EXPECT_TRUE(messages.isEmpty());
}

// The spaces around bat must be gone in both list and file. The new word takes its sorted place
// between Ant and bee, and like a removal it waits for Save and Close.
TEST_F(PredictionEditorTest, ANewWordIsStoredListedInOrderAndSelected)
{
    frmEditPredictionDictionary &e = edit();
    e.segAddRemoveEntry.PressSegment(0);
    frmInput &w = frmInput::get();
    w.txtName.setText(QStringLiteral(" bat "));
    w.btnOK.Press();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(
        listed(e), QStringList({ "Ant", "bat", "bee", "cat", "dog", "don't", "House", "house" }));
    EXPECT_EQ(e.lstPredictionWords.SelectedRowText(), QStringLiteral("bat"));
    EXPECT_FALSE(wordsIn(animals()).contains(QStringLiteral("bat"))) << "pending until saved";
    e.btnClose.Press();
    EXPECT_TRUE(wordsIn(animals()).contains(QStringLiteral("bat")));
}

TEST_F(PredictionEditorTest, ANewWordTheDictionaryDoesNotTakeIsToldAndNotListed)
{
    // The dictionary turns every new word away.
    facets::predictionDictionaries(main()).predictDBSubject->ExecuteSQL(
        QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tbl_Prediction BEGIN SELECT "
                       "RAISE(IGNORE); END"));
    frmEditPredictionDictionary &e = edit();
    e.segAddRemoveEntry.PressSegment(0);
    frmInput &w = frmInput::get();
    w.txtName.setText(QStringLiteral("emu"));
    w.btnOK.Press();
    EXPECT_EQ(messages,
        QStringList { QStringLiteral("The word could not be stored in the dictionary.") });
    EXPECT_FALSE(w.isClosed());
    EXPECT_FALSE(listed(e).contains(QStringLiteral("emu")));
}

// OK in the word's window has to bring back the editor, and the settings pane with it, before it
// can store the word. The reference e is of no use once the pane has hidden; the case goes on with
// the editor that existing() returns.
TEST_F(PredictionEditorTest, ANewWordTypedWhileTheEditorWentIsStoredInTheEditorOpenedAgain)
{
    frmEditPredictionDictionary &e = edit();
    e.segAddRemoveEntry.PressSegment(0);
    frmInput &w = frmInput::get();
    w.txtName.setText(QStringLiteral("zebra"));
    // The user switches to another application: the settings pane closes, and the editor with
    // it, while the word's window stays with what was typed.
    facets::settingsWindow(main()).ShowHideSettings(true);
    facets::settingsWindow(main()).ShowHideSettings(false);
    ASSERT_EQ(frmEditPredictionDictionary::existing(), nullptr);
    ASSERT_FALSE(w.isClosed());

    w.btnOK.Press();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(w.isClosed());
    frmEditPredictionDictionary *again = frmEditPredictionDictionary::existing();
    ASSERT_NE(again, nullptr) << "the editor did not come back";
    EXPECT_EQ(again->lstPredictionWords.SelectedRowText(), QStringLiteral("zebra"));
    EXPECT_EQ(listed(*again),
        QStringList({ "Ant", "bee", "cat", "dog", "don't", "House", "house", "zebra" }));
    // Beside it, the settings pane at the panel of its Edit button.
    EXPECT_TRUE(facets::settingsWindow(main()).settingsShown);
    EXPECT_EQ(facets::windowControls(main()).tpSettings.SelectedPanelIndex(),
        int(facets::settingsTabs(main()).settingsTabPredictIndex));
    EXPECT_EQ(facets::predictControls(main()).tpPredict.SelectedPanelIndex(), 0);
    EXPECT_FALSE(facets::predictControls(main()).cboDictionaryName.Enabled());

    again->btnClose.Press();
    EXPECT_TRUE(wordsIn(animals()).contains(QStringLiteral("zebra")));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// The editor is closed and its Edit button turned off, so OK has no way to open it again. The
// typed word must stay in the window for the user, and nothing may be written behind the editor's
// back.
TEST_F(PredictionEditorTest, ANewWordWhoseEditorCannotOpenAgainIsKeptInTheWindow)
{
    frmEditPredictionDictionary &e = edit();
    e.segAddRemoveEntry.PressSegment(0);
    frmInput &w = frmInput::get();
    w.txtName.setText(QStringLiteral("zebra"));
    e.Close();
    // As for a dictionary too large to edit.
    facets::predictControls(main()).btnEditPrediction.setEnabled(false);
    w.btnOK.Press();
    EXPECT_EQ(messages,
        QStringList { QStringLiteral("The word could not be stored in the dictionary.") });
    EXPECT_FALSE(w.isClosed());
    EXPECT_EQ(w.txtName.Text(), QStringLiteral("zebra"));
    EXPECT_EQ(frmEditPredictionDictionary::existing(), nullptr);
    EXPECT_FALSE(wordsIn(animals()).contains(QStringLiteral("zebra")));
}

// The removal can be undone only while its transaction is open, so whatever commits or reloads
// must be held off until the editor closes. The case checks the controls, then the handler itself,
// then that closing gives each control the state it should have by then.
TEST_F(PredictionEditorTest, WhileTheEditorIsOpenNothingThatWouldEndItsUndoRuns)
{
    LayoutPredictControls &c = facets::predictControls(main());
    c.cboTrainingSource.RemoveAllRows();
    c.cboTrainingSource.AddRow(QStringLiteral("Clipboard"));
    c.cboTrainingSource.setSelectedRowIndex(0);
    c.chkTrainNewWords.setValue(true);
    fw::Clipboard clipboard;
    clipboard.setText(QStringLiteral("zebra"));
    clipboard.Close();
    // Both must be on beforehand, or finding them off later would say nothing about the editor.
    // Train needs a source and an option, which the lines above provide.
    ASSERT_TRUE(c.btnTrain.Enabled());
    ASSERT_TRUE(c.chkIncludeBasicDictionary.Enabled());

    frmEditPredictionDictionary &e = edit();
    // A training commits the dictionary's transaction; a reload ends it.
    EXPECT_FALSE(c.btnTrain.Enabled());
    EXPECT_FALSE(c.chkIncludeBasicDictionary.Enabled());
    EXPECT_FALSE(c.segAddRemovePrediction.Enabled());
    EXPECT_FALSE(c.cboDictionaryName.Enabled());
    // Changing an option makes the panel work out anew whether Train may be pressed, and that has
    // to take the open editor into account.
    c.chkTrainWordFreq.setValue(!c.chkTrainWordFreq.Value());
    EXPECT_FALSE(c.btnTrain.Enabled()) << "a training option brought Train back";

    remove(e, QStringLiteral("cat"));
    c.btnTrain.Press();
    // Calling the handler directly passes by the disabled button, so the handler has to refuse by
    // itself. Had it trained, the commit would have made the removal of cat final and the close
    // could no longer undo it.
    facets::predictionTraining(main()).btnTrain_Pressed();  // a press that comes all the same
    EXPECT_TRUE(messages.isEmpty()) << "a training ran";
    e.Close();
    EXPECT_TRUE(wordsIn(animals()).contains(QStringLiteral("cat"))) << "the close did not undo";
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();

    EXPECT_TRUE(c.btnTrain.Enabled());
    EXPECT_TRUE(c.chkIncludeBasicDictionary.Enabled());
    EXPECT_TRUE(c.segAddRemovePrediction.Enabled());
    EXPECT_TRUE(c.cboDictionaryName.Enabled());
    // Once it has closed, training runs again, and the undone removal stays undone.
    c.btnTrain.Press();
    EXPECT_EQ(messages, QStringList { QStringLiteral("100% complete") });
    EXPECT_TRUE(wordsIn(animals()).contains(QStringLiteral("cat")));

    // With the basic dictionary chosen, the include box stays off after the editor, as the
    // loading has it, and Train follows its options.
    c.chkTrainNewWords.setValue(false);
    c.chkTrainWordFreq.setValue(false);
    c.chkTrainWordOrder.setValue(false);
    c.cboDictionaryName.chooseRow(0);
    ASSERT_FALSE(c.chkIncludeBasicDictionary.Enabled());
    edit().Close();
    EXPECT_FALSE(c.chkIncludeBasicDictionary.Enabled());
    EXPECT_FALSE(c.btnTrain.Enabled());
}

TEST_F(PredictionEditorTest, TheIconsFollowTheAppearanceAtOpeningOnly)
{
    // Compares pixel by pixel. A null picture equals nothing, not even another null one, so icons
    // that failed to load can't pass as matching.
    const auto same = [](const fw::Picture &a, const fw::Picture &b) {
        if (a.isNull() || b.isNull() || a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (!(a.pixelAt(x, y) == b.pixelAt(x, y)))
                    return false;
        return true;
    };
    const fw::Picture plusDark = fw::Picture::Named(QStringLiteral("plus"), true);
    const fw::Picture minusDark = fw::Picture::Named(QStringLiteral("minus"), true);
    ASSERT_FALSE(same(plusDark, fw::Picture::Named(QStringLiteral("plus"))))
        << "the case needs icons that differ by appearance";
    fw::setDarkModeOverride(true);
    frmEditPredictionDictionary &e = edit();
    EXPECT_TRUE(same(e.segAddRemoveEntry.SegmentAt(0).Icon, plusDark));
    EXPECT_TRUE(same(e.segAddRemoveEntry.SegmentAt(1).Icon, minusDark));
    // The change comes while the editor is open, and the plus icon is expected to stay the dark
    // one, as icons are picked once at opening.
    fw::setDarkModeOverride(false);
    EXPECT_TRUE(same(e.segAddRemoveEntry.SegmentAt(0).Icon, plusDark)) << "as at opening";
    // Hands the appearance back to the desktop, so the override does not carry over into later
    // cases.
    fw::setDarkModeOverride(std::nullopt);
}

TEST_F(PredictionEditorTest, PictureOfTheEditor)
{
    // The lists' row colours, as the program's start reads them from the desktop.
    GlobalMod::QueryRowColours();
    frmEditPredictionDictionary &e = edit();
    ASSERT_GE(e.lstPredictionWords.RowCount(), 3);
    // Taken before any row is selected, so that a difference from the later picture within a row's
    // area comes from the selection.
    const QImage before = e.widget()->grab().toImage();
    e.lstPredictionWords.setSelectedRowIndex(1);
    const QImage picture
        = testsupport::writeScreenshot(e.widget(), QStringLiteral("prediction-editor.png"));
    // The list, the add and remove buttons and Close stand inside the window, drawn, and so do
    // the list's rows.
    EXPECT_EQ(
        testsupport::notShownInPicture(e.widget(),
            { e.lstPredictionWords.widget(), e.segAddRemoveEntry.widget(), e.btnClose.widget() },
            picture),
        std::vector<std::string>());
    EXPECT_EQ(testsupport::rowsNotDrawn(e.widget(), e.lstPredictionWords.widget(), 3, picture),
        std::vector<std::string>());
    // The selection shows on its own row and no other.
    for (int row = 0; row < 3; ++row) {
        // The same area is cut from both pictures. Row 1 must differ and rows 0 and 2 must not,
        // which catches a highlight that is missing, misplaced or spills over to a neighbour.
        const QRect place
            = testsupport::rowInPicture(e.widget(), e.lstPredictionWords.widget(), row, picture);
        EXPECT_EQ(before.copy(place) != picture.copy(place), row == 1) << "row " << row;
    }
}

}  // namespace
