// Training the chosen dictionary from the clipboard and from the Word and Pages models: the
// pieces handed to the learning, the progress and the percentage, cancelling, the commits of
// both dictionaries, the controls locked while it runs and restored whatever ends it.
#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/App.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Clipboard.h"
#include "platform/macos/ScriptHost.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionTrainingFacet.h"

#include <functional>

namespace {

using predicttest::PredictionDictionaryTest;

// Each case presses Train against dictionary files made in the profile, then checks what the hooks
// recorded, what wordsIn finds saved in the files and whether the window is idle again.
class PredictionTrainingTest : public PredictionDictionaryTest
{
protected:
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        makeDictionary(profile(QStringLiteral("Prediction/base.db")), { "basic" });
        makeDictionary(profile(QStringLiteral("Prediction/Animals.db")), { "cat" });
        load();
        facets::launch(main()).loading = false;
        facets::predictControls(main()).cboDictionaryName.chooseRow(
            rowOf(QStringLiteral("Animals")));
        facets::predictControls(main()).chkIncludeBasicDictionary.setValue(true);
        // The cases pick a source by row number, so the order in which the rows are added matters:
        // 0 is Word, 1 is Pages and 2 is the clipboard.
        facets::predictControls(main()).cboTrainingSource.RemoveAllRows();
        // The rows as the launch makes them: Word is the user's Writer, and named so.
        facets::predictControls(main()).cboTrainingSource.AddRow(
            QStringLiteral("LibreOffice Writer"));
        facets::predictControls(main()).cboTrainingSource.AddRow(QStringLiteral("Pages"));
        facets::predictControls(main()).cboTrainingSource.AddRow(QStringLiteral("Clipboard"));
        // The learning: each piece is written into both dictionaries, as a typed word is.
        facets::input(main()).needs.UpdatePredictedWordData = [this](const QString &piece) {
            // Recorded before the hook runs, so a piece whose hook cancels or throws is still in
            // the list, and the hook's count starts at 1.
            pieces.append(piece);
            // The hook comes before the learning: a cancel made here does not keep this piece from
            // being learned, while an exception does.
            if (onPiece)
                onPiece(int(pieces.size()));
            // An empty piece, as two blanks in a row give, is recorded but adds no word.
            if (piece.isEmpty())
                return;
            learn(facets::predictionDictionaries(main()).predictDBSubject, piece);
            if (facets::predictionDictionaries(main()).predictDBBase)
                learn(facets::predictionDictionaries(main()).predictDBBase, piece);
        };
        // Every dialog is answered at once with its action button, so no case waits for a user,
        // and its text is kept for checking.
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages.append(d.Message);
            return fw::MessageDialog::Buttons::Action;
        });
    }
    void TearDown() override
    {
        // The script host is set outside the fixture's own objects, so the one the Word and Pages
        // case installs is taken away here before the next case starts.
        macos::setScriptHost(nullptr);
        PredictionDictionaryTest::TearDown();
    }
    void trainFromClipboard(const QString &text)
    {
        fw::Clipboard clipboard;
        clipboard.setText(text);
        clipboard.Close();
        facets::predictControls(main()).cboTrainingSource.setSelectedRowIndex(2);
        // The training runs inside Press: the cases check its results straight after this returns,
        // with no further waiting.
        facets::predictControls(main()).btnTrain.Press();
    }
    QString file(const char *name) { return profile(QStringLiteral("Prediction/") + name); }
    // The state a training leaves whatever ended it.
    void expectIdle()
    {
        EXPECT_FALSE(facets::predictionTraining(main()).isTraining);
        EXPECT_FALSE(facets::predictionTraining(main()).cancelPredictTraining);
        EXPECT_FALSE(facets::predictControls(main()).prgTraining.Visible());
        EXPECT_FALSE(facets::predictControls(main()).btnCancelTraining.Visible());
        EXPECT_TRUE(facets::predictControls(main()).btnTrain.Enabled());
        EXPECT_EQ(facets::window(main()).MouseCursor(), fw::MouseCursors::Standard);
        // The Edit button is not among the controls checked here, because its state depends on a
        // count of words that one of the cases makes fail.
        EXPECT_TRUE(facets::predictControls(main()).cboDictionaryName.Enabled());
        EXPECT_TRUE(facets::predictControls(main()).segAddRemovePrediction.Enabled());
        EXPECT_TRUE(facets::predictControls(main()).chkIncludeBasicDictionary.Enabled());
    }

    // In the order handed over, empty ones included. A case that trains more than once clears it
    // between runs.
    QStringList pieces;
    QStringList messages;
    // Gets the number of the piece at hand, counted from 1. It may be left unset.
    std::function<void(int)> onPiece;
};

struct SplitCase
{
    const char *text;
    QStringList pieces;
    const char *message;
};

TEST_F(PredictionTrainingTest, TheTextIsSplitAtEveryBlankAfterLineEndsBecomeBlanks)
{
    // A carriage return and a line feed become one blank each, so "two\r\nlines" has two blanks
    // side by side and an empty piece between them. An apostrophe does not split, and an empty
    // text still counts as one empty piece and ends at 100%.
    const SplitCase cases[] = {
        { "", { "" }, "100% complete" },
        { "single", { "single" }, "100% complete" },
        { "two  words", { "two", "", "words" }, "100% complete" },
        { "two\r\nlines", { "two", "", "lines" }, "100% complete" },
        { "a b\nc d's", { "a", "b", "c", "d's" }, "100% complete" },
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.text);
        // One window serves all the texts, so the records start afresh for each. The dictionaries
        // do not: words learned from earlier texts stay in them.
        pieces.clear();
        messages.clear();
        trainFromClipboard(QString::fromUtf8(c.text));
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(messages, QStringList({ QString::fromUtf8(c.message) }));
        EXPECT_EQ(facets::predictControls(main()).prgTraining.Value(), 100);
        expectIdle();
    }
}

TEST_F(PredictionTrainingTest, WhatItLearnedIsCommittedInBothDictionariesWhateverTheOption)
{
    // With the option off, reopening the dictionaries drops whatever is uncommitted, so a word
    // still in the files afterwards must have been committed by the training itself.
    facets::predictControls(main()).chkSavePredictOnExit.setValue(false);
    trainFromClipboard(QStringLiteral("dog"));
    EXPECT_EQ(wordsIn(file("Animals.db")), QStringList({ "cat", "dog" }));
    EXPECT_EQ(wordsIn(file("base.db")), QStringList({ "basic", "dog" }));
    // Still inside new transactions: reopening with the option off undoes only what follows.
    learn(facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("later"));
    learn(facets::predictionDictionaries(main()).predictDBBase, QStringLiteral("later"));
    facets::predictionDictionaries(main()).LoadPrediction();
    EXPECT_EQ(wordsIn(file("Animals.db")), QStringList({ "cat", "dog" }));
    EXPECT_EQ(wordsIn(file("base.db")), QStringList({ "basic", "dog" }));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(PredictionTrainingTest, CancelDuringTheThirdOfFivePiecesStopsBeforeTheFourth)
{
    onPiece = [this](int n) {
        // Pressed while the third piece is being handled: that piece is still learned, and the
        // cancel takes effect before the next one.
        if (n == 3)
            facets::predictControls(main()).btnCancelTraining.Press();
    };
    trainFromClipboard(QStringLiteral("one two three four five"));
    EXPECT_EQ(pieces, QStringList({ "one", "two", "three" }));
    // The figure fits the third piece's index over the last one, 2 of 4. Counting finished pieces,
    // 3 of 5, would give 60%.
    EXPECT_EQ(messages, QStringList({ QStringLiteral("50% complete") }));
    // The words come back in alphabetical order, not in the order learned.
    EXPECT_EQ(wordsIn(file("Animals.db")), QStringList({ "cat", "one", "three", "two" }));
    expectIdle();
}

TEST_F(PredictionTrainingTest, CancelBeforeTheFirstPieceLearnsNothing)
{
    // Cancel arrives with the first yield, before any piece.
    fw::post([this] {
        facets::predictionTraining(main()).CancelTraining();
    });
    trainFromClipboard(QStringLiteral("one two"));
    EXPECT_TRUE(pieces.isEmpty());
    // A cancelled training still reports how far it came, even when that is nowhere.
    EXPECT_EQ(messages, QStringList({ QStringLiteral("0% complete") }));
    expectIdle();
}

TEST_F(PredictionTrainingTest, WhileItRunsTheDictionariesAndTheProfileCannotChange)
{
    // Without this flag the case would pass if the hook never ran, since all the checks of the
    // running state are inside it.
    bool checked = false;
    onPiece = [&](int) {
        checked = true;
        EXPECT_TRUE(facets::predictionTraining(main()).isTraining);
        EXPECT_FALSE(facets::predictControls(main()).btnTrain.Enabled());
        EXPECT_TRUE(facets::predictControls(main()).prgTraining.Visible());
        EXPECT_TRUE(facets::predictControls(main()).btnCancelTraining.Visible());
        EXPECT_FALSE(facets::predictControls(main()).cboDictionaryName.Enabled());
        EXPECT_FALSE(facets::predictControls(main()).chkIncludeBasicDictionary.Enabled());
        EXPECT_FALSE(facets::predictControls(main()).segAddRemovePrediction.Enabled());
        EXPECT_FALSE(facets::predictControls(main()).btnEditPrediction.Enabled());
        EXPECT_EQ(facets::window(main()).MouseCursor(), fw::MouseCursors::Wait);
        // The request is made in the middle of a piece and must be refused, leaving the language
        // as it was.
        facets::languages(main()).ChangeLanguage(QStringLiteral("sv"));
        EXPECT_EQ(GlobalMod::state().appLanguage, QStringLiteral("en-GB"));
    };
    trainFromClipboard(QStringLiteral("word"));
    EXPECT_TRUE(checked);
    expectIdle();
    // The chosen dictionary has words, so the count made after the training enables the button
    // again.
    EXPECT_TRUE(facets::predictControls(main()).btnEditPrediction.Enabled());
}

TEST_F(PredictionTrainingTest, AFailureWhileTrainingLeavesNoStuckState)
{
    onPiece = [](int n) {
        // Thrown before the second piece is learned, the error leaves through the learning call,
        // as a failure of the learning itself would.
        if (n == 2)
            throw fw::Error(77, QStringLiteral("the learning failed"));
    };
    trainFromClipboard(QStringLiteral("one two three"));
    // The error ends at the button's handler, logged once under its tag, and does not reach the
    // test.
    EXPECT_EQ(failuresOf("frmMain.btnTrain.Pressed").size(), 1);
    expectIdle();
}

TEST_F(PredictionTrainingTest, WordWithoutItsHandlerLibraryFailsAndLeavesNoStuckState)
{
    // The Writer row can still be chosen, so the failure comes only when Train is pressed, before
    // any piece is handed over.
    facets::installedSoftware(main()).wordExists = false;
    facets::predictControls(main()).cboTrainingSource.setSelectedRowIndex(0);
    facets::predictControls(main()).btnTrain.Press();
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_EQ(failuresOf("frmMain.btnTrain.Pressed").size(), 1);
    expectIdle();
}

TEST_F(PredictionTrainingTest, TheWordAndPagesDocumentsAreTrainedAndAFailedFetchTrainsNothing)
{
    macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
    auto word = std::make_shared<docapps::WordApplication>();
    auto pages = std::make_shared<docapps::PagesApplication>();
    macos::registerScriptableApplication(word);
    macos::registerScriptableApplication(pages);
    facets::installedSoftware(main()).wordExists = true;
    facets::installedSoftware(main()).pagesExists = true;

    word->open(QStringLiteral("Doc"), QStringLiteral("alpha beta"));
    facets::predictControls(main()).cboTrainingSource.setSelectedRowIndex(0);
    facets::predictControls(main()).btnTrain.Press();
    // The document's text ends with its last paragraph mark.
    EXPECT_EQ(pieces, QStringList({ "alpha", "beta", "" }));
    // The training leaves the current application set to the source it read: Word here, Pages
    // further down.
    EXPECT_EQ(facets::input(main()).currentApplicationType, LectavoMod::CurrentApplications::Word);

    // No document: the library still holds the last text, which is not learned again.
    pieces.clear();
    messages.clear();
    word->closeDocument();
    facets::predictControls(main()).btnTrain.Press();
    EXPECT_TRUE(pieces.isEmpty());
    // A fetch without a document ends without a word, unlike a cancel, which reports its
    // percentage.
    EXPECT_TRUE(messages.isEmpty());
    expectIdle();

    pages->open(QStringLiteral("gamma delta"));
    facets::predictControls(main()).cboTrainingSource.setSelectedRowIndex(1);
    facets::predictControls(main()).btnTrain.Press();
    // No empty piece at the end here: the text from Pages comes without the closing mark that
    // Word's has.
    EXPECT_EQ(pieces, QStringList({ "gamma", "delta" }));
    EXPECT_EQ(facets::input(main()).currentApplicationType, LectavoMod::CurrentApplications::Pages);
    EXPECT_TRUE(wordsIn(file("Animals.db")).contains(QStringLiteral("gamma")));
}

TEST_F(PredictionTrainingTest, TheEditButtonsCountAfterATrainingIsLoggedUnderItsOwnTag)
{
    // The dictionary loses its word table during the training: the count that sets the Edit
    // button afterwards fails.
    onPiece = [this](int) {
        // The text must be a single piece: a second rename would find no tbl_Prediction and fail
        // inside the learning, under the button's tag.
        facets::predictionDictionaries(main()).predictDBSubject->ExecuteSQL(
            QStringLiteral("ALTER TABLE tbl_Prediction RENAME TO tbl_Gone"));
    };
    // Replaces the fixture's learning, which would write to the renamed table and fail too early,
    // under the wrong tag.
    facets::input(main()).needs.UpdatePredictedWordData = [this](const QString &piece) {
        pieces.append(piece);
        onPiece(int(pieces.size()));
    };
    trainFromClipboard(QStringLiteral("word"));
    EXPECT_EQ(failuresOf("frmMain.setDictionaryControlsForTraining").size(), 1)
        << log().failures().join(u'\n').toStdString();
    // The failed count is caught on its own, so the press counts as successful and the other
    // controls are still restored.
    EXPECT_TRUE(failuresOf("frmMain.btnTrain.Pressed").isEmpty())
        << log().failures().join(u'\n').toStdString();
    expectIdle();
}

TEST_F(PredictionTrainingTest, QuittingDuringATrainingCommitsAndEndsWithoutAMessage)
{
    facets::predictControls(main()).chkSavePredictOnExit.setValue(false);
    onPiece = [this](int n) {
        // At this point "one" is learned and "two" is only recorded. The cancel commits while
        // quitting, so "one" is saved, and "two" is learned after that commit.
        if (n == 2) {
            App::shared().isQuitting = true;
            facets::predictionTraining(main()).CancelTraining();
        }
    };
    trainFromClipboard(QStringLiteral("one two three"));
    EXPECT_EQ(pieces, QStringList({ "one", "two" }));
    // An ordinary cancel would show its percentage here; while quitting no dialog may appear.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(facets::predictionTraining(main()).isTraining);
    // What was learned when the quitting cancelled is kept; the piece learned after it goes
    // with the save at the exit, as the option says.
    EXPECT_EQ(wordsIn(file("Animals.db")), QStringList({ "cat", "one" }));
    // The settings' save at the exit still finds the dictionaries as it expects them.
    facets::settingsStoring(main()).SaveSettings();
    // The save has let go of the chosen dictionary, so the files are no longer held through it.
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_TRUE(failuresOf("frmMain.SaveSettings(2)").isEmpty());
    // The application object is shared by the whole test program, so the flag must not stay set
    // for the cases that follow.
    App::shared().isQuitting = false;
}

}  // namespace
