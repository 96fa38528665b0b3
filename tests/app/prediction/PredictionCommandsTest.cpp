// Choosing, including, deleting and reopening prediction dictionaries through the Predict
// panel's real controls: what was learned is committed or rolled back exactly by "Save
// dictionary on exit", seen by reading the file through a connection of the case's own; and
// learning is committed at intervals while that option is on.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/SuggestionCache.h"

namespace {

using predicttest::PredictionDictionaryTest;

// Gives each case a profile with a basic dictionary and two others, one word in each, so a word
// more or less in a file shows what was committed.
class PredictionCommandsTest : public PredictionDictionaryTest
{
protected:
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        makeDictionary(profile(QStringLiteral("Prediction/base.db")), { "basic" });
        makeDictionary(profile(QStringLiteral("Prediction/Animals.db")), { "cat" });
        makeDictionary(profile(QStringLiteral("Prediction/Birds.db")), { "owl" });
        load();
        // While loading is true a chosen row counts as a restored value and opens nothing, so the
        // cases could not switch dictionaries without this.
        facets::launch(main()).loading = false;
    }
    QString file(const char *name) { return profile(QStringLiteral("Prediction/") + name); }
    void choose(const char *row)
    {
        // chooseRow() acts as the user's choice and sets off the reopening that most cases are
        // about. The row is looked up by name because its index shifts as dictionaries come and
        // go.
        facets::predictControls(main()).cboDictionaryName.chooseRow(rowOf(QLatin1String(row)));
    }
    // Whether Edit is enabled with "Big" chosen, a dictionary whose tbl_Prediction insertRows
    // fills (tables without keys: only the rows matter here); the basic row is chosen after.
    bool editableWith(const QByteArray &insertRows)
    {
        const QString big = file("Big.db");
        // The cases call this helper repeatedly, and with the last Big.db still there CREATE TABLE
        // would fail on the existing tables.
        QFile::remove(big);
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open(big.toUtf8().constData(), &db), SQLITE_OK);
        const QByteArray sql = "PRAGMA synchronous = OFF; BEGIN; CREATE TABLE tbl_Prediction "
                               "(text, matchText, pronounce, score, userWord);"
                               "CREATE TABLE tbl_NextWord (prevWord, nextWord, score);"
                               "CREATE TABLE tbl_Pronunciation (match, phonemes, score);"
            + insertRows + "COMMIT;";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The file was made behind the program's back, so the list is read again to give "Big" a
        // row that choose() can find.
        facets::predictionDictionaries(main()).LoadPredictionFilenames();
        choose("Big");
        // The button is read before the basic row is chosen, since that choice sets it anew. Going
        // back to row 0 also moves the program off Big.db before the next call removes the file.
        const bool editable = facets::predictControls(main()).btnEditPrediction.Enabled();
        facets::predictControls(main()).cboDictionaryName.chooseRow(0);
        return editable;
    }
};

TEST_F(PredictionCommandsTest, ChoosingAnotherDictionaryKeepsOrUndoesWhatWasLearnedByTheOption)
{
    // The order matters to the counts. With saving on, "dog" is pending while the file shows only
    // "cat", so 1; choosing Birds commits it. With saving off, "cow" is pending over "cat" and
    // "dog", so 2; choosing Birds rolls it back.
    for (const bool save : { true, false }) {
        SCOPED_TRACE(save ? "save on" : "save off");
        facets::predictControls(main()).chkSavePredictOnExit.setValue(save);
        choose("Animals");
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
        learn(facets::predictionDictionaries(main()).predictDBSubject,
            save ? QStringLiteral("dog") : QStringLiteral("cow"));
        // wordsIn() reads through a connection of its own, and SQLite shows another connection
        // only what is committed. The size therefore tells pending words from kept ones.
        EXPECT_EQ(wordsIn(file("Animals.db")).size(), save ? 1 : 2) << "not yet committed";
        choose("Birds");
        EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
            QStringLiteral("Birds.db"));
    }
    EXPECT_EQ(wordsIn(file("Animals.db")), QStringList({ "cat", "dog" }));
}

// predictDBSubject holds the chosen dictionary and predictDBBase the basic one when it is included
// beside it. On the basic row base.db becomes the subject and the base is empty, so the same file
// is not open twice. Segment 1, which deletes, is disabled there.
TEST_F(PredictionCommandsTest, TheBasicRowOpensOnlyTheBasicDictionaryAndLocksIncludeAndDelete)
{
    choose("Animals");
    facets::predictControls(main()).chkIncludeBasicDictionary.setValue(true);
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBBase);
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBBase->DatabaseFile().Name(),
        QStringLiteral("base.db"));
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("Animals.db"));
    EXPECT_TRUE(facets::predictControls(main()).segAddRemovePrediction.SegmentAt(1).Enabled);

    facets::predictControls(main()).cboDictionaryName.chooseRow(0);
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("base.db"));
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBBase);
    EXPECT_FALSE(facets::predictControls(main()).chkIncludeBasicDictionary.Value());
    EXPECT_FALSE(facets::predictControls(main()).chkIncludeBasicDictionary.Enabled());
    EXPECT_FALSE(facets::predictControls(main()).segAddRemovePrediction.SegmentAt(1).Enabled);

    choose("Birds");
    EXPECT_TRUE(facets::predictControls(main()).chkIncludeBasicDictionary.Enabled());
    EXPECT_FALSE(facets::predictControls(main()).chkIncludeBasicDictionary.Value())
        << "enabled but left off";
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBBase);
}

TEST_F(PredictionCommandsTest, IncludingTheBasicDictionaryCommitsOrUndoesBothByTheOption)
{
    choose("Animals");
    facets::predictControls(main()).chkIncludeBasicDictionary.setValue(true);
    // Saving is switched off only after both dictionaries are open, and their words are still
    // undone: what counts is the option's value when the transactions end, not when they began.
    facets::predictControls(main()).chkSavePredictOnExit.setValue(false);
    learn(facets::predictionDictionaries(main()).predictDBBase, QStringLiteral("undone"));
    learn(facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("undone"));
    // Unticking the box ends the transaction of the subject too, although Animals stays the chosen
    // dictionary. That is why its word is undone along with the one in base.db.
    facets::predictControls(main()).chkIncludeBasicDictionary.setValue(false);
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBBase);
    EXPECT_EQ(wordsIn(file("base.db")), QStringList({ "basic" }));
    EXPECT_EQ(wordsIn(file("Animals.db")), QStringList({ "cat" }));

    // The same steps with saving on: "kept" reaches base.db, and "undone" does not come back with
    // it.
    facets::predictControls(main()).chkSavePredictOnExit.setValue(true);
    facets::predictControls(main()).chkIncludeBasicDictionary.setValue(true);
    learn(facets::predictionDictionaries(main()).predictDBBase, QStringLiteral("kept"));
    facets::predictControls(main()).chkIncludeBasicDictionary.setValue(false);
    EXPECT_EQ(wordsIn(file("base.db")), QStringList({ "basic", "kept" }));
}

TEST_F(PredictionCommandsTest, RestoredValuesReopenNothingAndReportNothing)
{
    std::vector<QString> events;
    GoogleAnalyticsMod::setEventPoster([&](const GoogleAnalyticsMod::UsageEvent &e) {
        events.push_back(e.name);
    });
    // With loading set, the same two actions as below must have no effect: no dictionary is
    // reopened and no event is posted. Were one posted here, the list compared at the end would
    // hold more than two names.
    facets::launch(main()).loading = true;
    choose("Birds");
    // The box is set to the opposite of its present value, since setting the value it already has
    // would be no change to report.
    facets::predictControls(main()).chkAutoAdd.setValue(
        !facets::predictControls(main()).chkAutoAdd.Value());
    EXPECT_NE(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("Birds.db"));
    facets::launch(main()).loading = false;
    choose("Animals");
    facets::predictControls(main()).chkAutoAdd.setValue(
        !facets::predictControls(main()).chkAutoAdd.Value());
    // The poster refers to the local events vector, so it is taken away before that vector goes
    // out of scope.
    GoogleAnalyticsMod::setEventPoster(nullptr);
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("Animals.db"));
    // Usage events leave only with consent; where they are allowed, these two are the ones.
    if (!events.empty()) {
        EXPECT_EQ(events,
            std::vector<QString>({ QStringLiteral("PredictionDictionaryChanged"),
                QStringLiteral("LearnAsYouTypeChanged") }));
    }
}

// Each learning box the user changes reports its new value; a restored value reports nothing
// (above).
TEST_F(PredictionCommandsTest, TheLearningBoxesReportTheirNewValue)
{
    // Unlike the case above, this one demands that events arrive, so it allows them itself instead
    // of accepting an empty list.
    GlobalMod::state().canUseGA = true;
    facets::launch(main()).loading = false;
    facets::languages(main()).switchingLanguageProfiles = false;
    std::vector<GoogleAnalyticsMod::UsageEvent> events;
    GoogleAnalyticsMod::setEventPoster([&](const GoogleAnalyticsMod::UsageEvent &e) {
        events.push_back(e);
    });
    const struct
    {
        // A reference, so that setValue() below acts on the panel's own box.
        fw::DesktopCheckBox &box;
        const char *event;
    } boxes[] = {
        { facets::predictControls(main()).chkAutoAdd, "LearnAsYouTypeChanged" },
        { facets::predictControls(main()).chkSpellcheckPredict, "SpellcheckLearntWordsChanged" },
    };
    for (const auto &b : boxes) {
        // Both values are worked out before the loop body first runs. A box that starts ticked is
        // set to false and then to true, so each step is a real change and the box ends as it
        // began.
        for (const bool on : { !b.box.Value(), b.box.Value() }) {
            SCOPED_TRACE(b.event);
            // Cleared for each step, so that exactly one event has to come from this one change.
            events.clear();
            b.box.setValue(on);
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].name, QLatin1String(b.event));
            EXPECT_EQ(events[0].parameters.Value(QStringLiteral("enabled")).toBool(), on);
        }
    }
    GoogleAnalyticsMod::setEventPoster(nullptr);
}

// A number of rows in tbl_Prediction and whether Edit should be enabled for it; two cases below
// use it.
struct EditCase
{
    int words;
    bool editable;
};

// SQLite by default creates a file it is asked to open and does not find. Including a missing
// base.db must not leave such an empty file behind, must log one failure that names it, and must
// leave the chosen dictionary open.
TEST_F(PredictionCommandsTest, IncludingAMissingBasicDictionaryIsLoggedAndMakesNoFile)
{
    choose("Animals");
    QFile::remove(file("base.db"));
    // Emptied so that the failure counted below can only come from ticking the box.
    log().clear();
    facets::predictControls(main()).chkIncludeBasicDictionary.setValue(true);
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBBase);
    EXPECT_FALSE(QFileInfo::exists(file("base.db")));
    EXPECT_EQ(failuresOf("frmMain.LoadPrediction").filter(QStringLiteral("“base.db”")).size(), 1);
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("Animals.db"));
}

// Guards the handling of the extension: the row is named "Notes" without it, yet opening and
// deleting have to reach the file as it is spelled on disk, "Notes.DB".
TEST_F(PredictionCommandsTest, ADictionaryWithItsExtensionInCapitalsIsOpenedAndDeleted)
{
    makeDictionary(file("Notes.DB"), { "memo" });
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    choose("Notes");
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("Notes.DB"));
    facets::predictionDictionaries(main()).DeletePredictionDictionary();
    EXPECT_FALSE(QFileInfo::exists(file("Notes.DB")));
    EXPECT_EQ(rows(), QStringList({ "(Basic dictionary only)", "Animals", "Birds" }));
}

// The limit is exclusive: 499999 words may be edited, 500000 may not.
TEST_F(PredictionCommandsTest, EditIsEnabledBelowHalfAMillionWords)
{
    for (const EditCase &c : { EditCase { 499999, true }, EditCase { 500000, false } }) {
        SCOPED_TRACE(c.words);
        // The recursive query starts at 1 and adds a row while i is below c.words, so it yields 1
        // to c.words, exactly that many rows.
        EXPECT_EQ(editableWith("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < "
                      + QByteArray::number(c.words)
                      + ") INSERT INTO tbl_Prediction SELECT 'w', 'w', '', 1, 1 FROM n;"),
            c.editable);
        // editableWith() has gone back to the basic row by now. After the 500000 case this shows
        // that the button recovers and does not stay disabled from the large dictionary.
        EXPECT_TRUE(facets::predictControls(main()).btnEditPrediction.Enabled());
    }
}

TEST_F(PredictionCommandsTest, EditFollowsTheWordsNotTheirRowidsWhenRowsWereRemoved)
{
    // Two words left of a dictionary whose rowids went past half a million, and half a million
    // words whose rowids start below one: each is counted.
    for (const EditCase &c : { EditCase { 2, true }, EditCase { 500000, false } }) {
        SCOPED_TRACE(c.words);
        // Both sets would be misjudged by the highest rowid. The first has rowids 1 and 600000,
        // which is two words. The second runs from -1 to 499998, which is 499998 + 1 + 1 = 500000
        // words though no rowid reaches the limit.
        const QByteArray rows = c.words == 2
            ? QByteArray("INSERT INTO tbl_Prediction (rowid, text, matchText, pronounce, score, "
                         "userWord) VALUES (1, 'a', 'a', '', 1, 1), (600000, 'b', 'b', '', 1, 1);")
            : QByteArray("WITH RECURSIVE n(i) AS (SELECT -1 UNION ALL SELECT i + 1 FROM n WHERE i "
                         "< 499998) INSERT INTO tbl_Prediction (rowid, text, matchText, pronounce, "
                         "score, userWord) SELECT i, 'w', 'w', '', 1, 1 FROM n;");
        EXPECT_EQ(editableWith(rows), c.editable);
    }
}

TEST_F(PredictionCommandsTest, EditStaysEnabledWhenTheCountFailsOrNothingIsOpen)
{
    // Its schema is sound, the pages of its tables and indexes are not: it opens, and its
    // rows cannot be counted.
    makeDictionary(file("Broken.db"), { "one", "two", "three" });
    {
        // The inner block ends this QFile's life, which flushes and closes it before the program
        // opens the dictionary.
        QFile broken(file("Broken.db"));
        ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
        // The damage starts at byte 4096 and runs to the end. The first 4096 bytes, with the file
        // header and the schema, stay whole, so opening succeeds and only reading the rows fails.
        // The size check makes sure that there is enough behind them to damage.
        ASSERT_GT(broken.size(), 2 * 4096);
        ASSERT_TRUE(broken.seek(4096));
        broken.write(QByteArray(int(broken.size() - 4096), '\xff'));
    }
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    // Disabled by hand first, so that finding it enabled proves that choosing the dictionary set
    // it, even though the count failed.
    facets::predictControls(main()).btnEditPrediction.setEnabled(false);
    facets::predictControls(main()).cboDictionaryName.chooseRow(rowOf(QStringLiteral("Broken")));
    EXPECT_TRUE(facets::predictControls(main()).btnEditPrediction.Enabled());
    // The failed count is logged once and does not keep the dictionary from being chosen.
    EXPECT_EQ(
        log().lines().filter(QStringLiteral("frmMain.LoadPrediction DB Error (1): ")).size(), 1);
}

TEST_F(PredictionCommandsTest, AnOpenedDictionarysRowsAreReadForTheSuggestionsOnceIdle)
{
    // Idle, and the reading then begun on a thread of its own over.
    const auto idle = [this] {
        // Advancing by nothing lets work that is already due run without moving the clock. The
        // reading itself happens on another thread, so the helper then pumps events until the
        // cache stops warming up, or returns at once if no dictionary is open.
        clock().advance(0);
        const auto &db = facets::predictionDictionaries(main()).predictDBSubject;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return !db || !prediction::SuggestionCache::of(*db).warmingUp();
        }));
    };
    facets::prediction(main()).PressPrediction(true);
    choose("Animals");
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    // Nothing is held straight after the choice: opening only puts the reading off, so that
    // choosing a dictionary does not wait for its rows.
    EXPECT_EQ(
        prediction::SuggestionCache::of(*facets::predictionDictionaries(main()).predictDBSubject)
            .held(),
        0U);
    idle();
    EXPECT_EQ(
        prediction::SuggestionCache::of(*facets::predictionDictionaries(main()).predictDBSubject)
            .held(),
        1U)
        << "cat";
    // One closed before the program was idle is left alone; the one open now is read.
    choose("Birds");
    // This shared_ptr keeps the Birds object alive after the program has let go of it.
    // IsConnected() can then be asked below, and a false answer means the connection was closed
    // outright, not merely by its last owner disappearing.
    const std::shared_ptr<fw::SQLiteDatabase> birds
        = facets::predictionDictionaries(main()).predictDBSubject;
    // Chosen again before idle() runs, so the reading put off for Birds comes due when Birds is
    // already closed. It must neither open it again nor log a failure.
    choose("Animals");
    idle();
    EXPECT_EQ(
        prediction::SuggestionCache::of(*facets::predictionDictionaries(main()).predictDBSubject)
            .held(),
        1U);
    EXPECT_FALSE(birds->IsConnected());
    EXPECT_TRUE(failuresOf("frmMain.LoadPrediction").isEmpty());
}

TEST_F(PredictionCommandsTest, AChosenDictionaryGoneAndNotShippedGivesWayToTheFirstRow)
{
    choose("Birds");
    // The row is selected and its file removed before LoadPrediction() is called, so the call
    // meets a chosen row with no file behind it. It has to drop that row from the list and fall
    // back to row 0.
    facets::predictControls(main()).cboDictionaryName.setSelectedRowIndex(
        rowOf(QStringLiteral("Animals")));
    QFile::remove(file("Animals.db"));
    facets::predictionDictionaries(main()).LoadPrediction();
    EXPECT_EQ(rows(), QStringList({ "(Basic dictionary only)", "Birds" }));
    EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowIndex(), 0);
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject)
        << "prediction keeps a dictionary";
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("base.db"));
}

// Follows one deletion through the panel with a write still pending. The order is what counts:
// first the transaction ends and the connection closes, then the file and its journal go, then the
// list is rebuilt and the basic dictionary opens.
TEST_F(PredictionCommandsTest, DeletingEndsTheTransactionAndClosesBeforeTheFileAndJournalGo)
{
    facets::predictControls(main()).chkSavePredictOnExit.setValue(false);
    choose("Animals");
    for (int i = 0; i < 50; ++i)
        learn(facets::predictionDictionaries(main()).predictDBSubject,
            QStringLiteral("word%1").arg(i));
    // The journal exists only while a transaction has written, so this makes sure that the
    // deletion really meets an unfinished one.
    ASSERT_TRUE(QFileInfo::exists(file("Animals.db-journal"))) << "a write is under way";
    // A weak_ptr, so that the test does not itself keep the connection alive. The check below
    // accepts either outcome: the object is gone, or it still exists and is disconnected.
    const std::weak_ptr<fw::SQLiteDatabase> old
        = facets::predictionDictionaries(main()).predictDBSubject;
    // Answers the question in the user's place and checks what it shows on the way: the
    // dictionary's name as the explanation, and Yes and No as the buttons.
    fw::setMessageDialogResponder([](const fw::MessageDialog &d, fw::DesktopWindow *) {
        EXPECT_EQ(d.Explanation, QStringLiteral("Animals"));
        EXPECT_EQ(d.ActionButton.Caption, QStringLiteral("Yes"));
        EXPECT_EQ(d.CancelButton.Caption, QStringLiteral("No"));
        return fw::MessageDialog::Buttons::Action;
    });
    facets::predictControls(main()).segAddRemovePrediction.PressSegment(1);

    EXPECT_TRUE(old.expired() || !old.lock()->IsConnected()) << "the old connection is closed";
    EXPECT_FALSE(QFileInfo::exists(file("Animals.db")));
    // A journal left behind would be taken by SQLite for that of a new Animals.db and could be
    // rolled back into it. The new dictionary made at the end of this case covers that.
    EXPECT_FALSE(QFileInfo::exists(file("Animals.db-journal")));
    EXPECT_EQ(rows(), QStringList({ "(Basic dictionary only)", "Birds" }));
    EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.SelectedRowIndex(), 0);
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("base.db"));

    // A new dictionary of the same name starts empty and whole.
    facets::predictionDictionaries(main()).CreatePredictionDatabase(
        fw::FolderItem(file("Animals.db")));
    EXPECT_TRUE(wordsIn(file("Animals.db")).isEmpty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// Two ways to delete nothing: the user answers No, or the basic row is chosen, which
// DeletePredictionDictionary() has to leave alone even when called directly and not through the
// disabled segment.
TEST_F(PredictionCommandsTest, AnsweringNoOrChoosingTheBasicRowDeletesNothing)
{
    choose("Animals");
    fw::setMessageDialogResponder([](const fw::MessageDialog &, fw::DesktopWindow *) {
        return fw::MessageDialog::Buttons::Cancel;
    });
    facets::predictControls(main()).segAddRemovePrediction.PressSegment(1);
    EXPECT_TRUE(QFileInfo::exists(file("Animals.db")));
    facets::predictControls(main()).cboDictionaryName.chooseRow(0);
    // The address is kept to show afterwards that the same connection is still in place. Closing
    // and reopening base.db would have ended its transaction, and with it any pending words.
    const fw::SQLiteDatabase *basic = facets::predictionDictionaries(main()).predictDBSubject.get();
    ASSERT_TRUE(basic);
    facets::predictionDictionaries(main()).DeletePredictionDictionary();
    EXPECT_TRUE(QFileInfo::exists(file("base.db")));
    EXPECT_EQ(rows().size(), 3);
    // Nothing is done at all: the basic dictionary stays open with what it has learned.
    EXPECT_EQ(facets::predictionDictionaries(main()).predictDBSubject.get(), basic);
}

TEST_F(PredictionCommandsTest, DeletingTheLastOwnDictionaryBringsBackTheShippedOnes)
{
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/Words.db")), { "shipped" });
    // With Birds gone, Animals is the last dictionary beside base.db, which does not count as an
    // own one here. Deleting Animals then brings in the shipped Words.db.
    QFile::remove(file("Birds.db"));
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    choose("Animals");
    facets::predictionDictionaries(main()).DeletePredictionDictionary();
    EXPECT_EQ(rows(), QStringList({ "(Basic dictionary only)", "Words" }));
    // file() points into the profile, so the shipped dictionary has to be there as a file with its
    // words, not only listed from the resources.
    EXPECT_EQ(wordsIn(file("Words.db")), QStringList({ "shipped" }));
}

TEST_F(PredictionCommandsTest, WithNoRowLeftPredictionIsSwitchedOff)
{
    // Without base.db the list has no basic row, so after the reload Animals is the only row and
    // has index 0.
    QFile::remove(file("base.db"));
    QFile::remove(file("Birds.db"));
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    facets::predictControls(main()).cboDictionaryName.chooseRow(0);
    // Switched on first, so that finding it off below is the work of the deletion that empties the
    // list.
    facets::prediction(main()).PressPrediction(true);
    facets::predictionDictionaries(main()).DeletePredictionDictionary();
    EXPECT_EQ(facets::predictControls(main()).cboDictionaryName.RowCount(), 0);
    EXPECT_FALSE(facets::prediction(main()).bPredicting);
}

TEST_F(PredictionCommandsTest, DeletingTheOnlyDictionaryLeavesNoConnectionOrJournalBehind)
{
    // Nothing is reopened afterwards here: what the deletion itself ends is all there is.
    QFile::remove(file("base.db"));
    QFile::remove(file("Birds.db"));
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    // Saving is on here, unlike in the deletion case above, so the pending words are ended under
    // the other setting and the journal must be gone all the same.
    facets::predictControls(main()).chkSavePredictOnExit.setValue(true);
    facets::predictControls(main()).cboDictionaryName.chooseRow(0);
    ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
    for (int i = 0; i < 50; ++i)
        learn(facets::predictionDictionaries(main()).predictDBSubject,
            QStringLiteral("word%1").arg(i));
    ASSERT_TRUE(QFileInfo::exists(file("Animals.db-journal")));
    const std::weak_ptr<fw::SQLiteDatabase> old
        = facets::predictionDictionaries(main()).predictDBSubject;

    facets::predictionDictionaries(main()).DeletePredictionDictionary();

    EXPECT_TRUE(old.expired() || !old.lock()->IsConnected());
    // base.db and Birds.db were removed at the start, so an empty folder means that Animals.db and
    // its journal are both gone.
    EXPECT_EQ(entries(profile(QStringLiteral("Prediction"))), QStringList())
        << "neither the file nor its journal is left";
    // A new dictionary of the name is made whole, with no old journal to pick up.
    facets::predictionDictionaries(main()).CreatePredictionDatabase(
        fw::FolderItem(file("Animals.db")));
    EXPECT_TRUE(wordsIn(file("Animals.db")).isEmpty());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// Covers both triggers for committing while typing: the number of words learned since the last
// commit, and a quiet spell after the latest one. learn() writes the word to the open transaction,
// and PredictionWordLearned() tells the facet of it, so the two are called in pairs.
TEST_F(PredictionCommandsTest, WithSaveOnLearningIsCommittedEveryFewHundredWordsAndWhenQuiet)
{
    facets::predictControls(main()).chkSavePredictOnExit.setValue(true);
    choose("Animals");
    const int n = PredictionDictionariesFacet::kLearnedWordsPerCommit;
    // Stops one word short of the interval. The file still shows only "cat", and the next word,
    // the nth, commits them all: n learned and "cat" make n + 1.
    for (int i = 0; i < n - 1; ++i) {
        learn(
            facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("w%1").arg(i));
        facets::predictionDictionaries(main()).PredictionWordLearned();
    }
    EXPECT_EQ(wordsIn(file("Animals.db")).size(), 1) << "below the interval nothing is kept yet";
    learn(facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("last"));
    facets::predictionDictionaries(main()).PredictionWordLearned();
    EXPECT_EQ(wordsIn(file("Animals.db")).size(), n + 1);

    learn(facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("quiet"));
    facets::predictionDictionaries(main()).PredictionWordLearned();
    // One millisecond before the limit the word is still pending, and the next one commits it. The
    // case moves the clock itself, so no real time passes.
    clock().advance(PredictionDictionariesFacet::kLearningIdleCommitMs - 1);
    EXPECT_FALSE(wordsIn(file("Animals.db")).contains(QStringLiteral("quiet")));
    clock().advance(1);
    EXPECT_TRUE(wordsIn(file("Animals.db")).contains(QStringLiteral("quiet")));

    // Still inside a transaction: the next reopening ends it without a failure.
    learn(facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("after"));
    // "after" was learned without a call to PredictionWordLearned(), so neither trigger covers it.
    // It is kept because choosing Birds commits the open transaction, which shows that the
    // interval commits had started a new one each time.
    choose("Birds");
    EXPECT_TRUE(wordsIn(file("Animals.db")).contains(QStringLiteral("after")));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(PredictionCommandsTest, WithSaveOffLearningIsNeverCommittedAtIntervals)
{
    facets::predictControls(main()).chkSavePredictOnExit.setValue(false);
    choose("Animals");
    // Learns exactly as many words as would set off a commit with saving on; the clock is then
    // moved to twice the quiet time, so neither trigger may act.
    for (int i = 0; i < PredictionDictionariesFacet::kLearnedWordsPerCommit; ++i) {
        learn(
            facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("w%1").arg(i));
        facets::predictionDictionaries(main()).PredictionWordLearned();
    }
    clock().advance(PredictionDictionariesFacet::kLearningIdleCommitMs * 2);
    EXPECT_EQ(wordsIn(file("Animals.db")), QStringList({ "cat" }));
    // Leaving the dictionary rolls back the whole run of words. Had an interval committed part of
    // it, that part could no longer be undone, which is why saving at intervals depends on the
    // option.
    choose("Birds");
    EXPECT_EQ(wordsIn(file("Animals.db")), QStringList({ "cat" }));
}

}  // namespace
