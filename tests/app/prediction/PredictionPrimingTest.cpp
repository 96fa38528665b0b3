// When the dictionaries' rows for the suggestions of short beginnings are read: never inside the
// start-up, and once the program is idle only while prediction is on; the first word typed
// before they are read gets its suggestions all the same; the start-up's count of a dictionary's
// words keeps none of its pages. Each case runs the real start-up of the main edition over
// dictionaries of its own.
#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/LaunchFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"
#include "prediction/SuggestionCache.h"

#include <QDeadlineTimer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

using predicttest::PredictionDictionaryTest;

class PredictionPrimingTest : public PredictionDictionaryTest
{
protected:
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")),
            { "basic", "bread", "apple" });
        makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/Animals.db")),
            { "cat", "cow", "dog", "eel", "älg", "Ödla" });
        setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Animals"));
        setProfile(QStringLiteral("predictincbasic"), true);
    }

    // Runs the whole start-up with prediction stored on or off; heldAtReady gets the first
    // characters whose rows each dictionary held when the start-up ended.
    void startUp(bool predict)
    {
        store().setBoolValue(QStringLiteral("predict"), predict);
        facets::launch(main()).launchSections.push_back({ "frmMain.LaunchMethod (test)", [this] {
                                                             heldAtReady = held();
                                                         } });
        facets::launch(main()).LaunchMethod();
        ASSERT_TRUE(facets::launch(main()).programLoaded);
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBBase);
    }
    // How many first characters' rows the chosen and the basic dictionary hold.
    std::pair<std::size_t, std::size_t> held()
    {
        PredictionDictionariesFacet &d = facets::predictionDictionaries(main());
        return { d.predictDBSubject ? prediction::SuggestionCache::of(*d.predictDBSubject).held()
                                    : 0,
            d.predictDBBase ? prediction::SuggestionCache::of(*d.predictDBBase).held() : 0 };
    }
    // Lets the program be idle, and waits for the reading it then starts on a thread of its
    // own.
    void idle()
    {
        clock().advance(0);
        PredictionDictionariesFacet &d = facets::predictionDictionaries(main());
        for (const std::shared_ptr<fw::SQLiteDatabase> &db :
            { d.predictDBSubject, d.predictDBBase }) {
            if (db) {
                ASSERT_TRUE(testsupport::pumpUntil([&] {
                    return !prediction::SuggestionCache::of(*db).warmingUp();
                }));
            }
        }
    }
    QStringList suggestions()
    {
        QStringList out;
        for (const QString &w : facets::prediction(main()).predictionContenderList)
            out.append(w);
        return out;
    }

    std::pair<std::size_t, std::size_t> heldAtReady { 99, 99 };
};

using Held = std::pair<std::size_t, std::size_t>;

TEST_F(PredictionPrimingTest, WithPredictionOnTheRowsAreReadOnceTheStartUpIsOverNotInIt)
{
    startUp(true);
    EXPECT_TRUE(facets::prediction(main()).bPredicting);
    EXPECT_EQ(heldAtReady, Held(0, 0)) << "read inside the start-up";
    idle();
    // c, d, e, ä, Ö in the chosen dictionary; a, b in the basic one.
    EXPECT_EQ(held(), Held(5, 2));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PredictionPrimingTest, WithPredictionOffNothingIsReadUntilItIsSwitchedOn)
{
    startUp(false);
    EXPECT_FALSE(facets::prediction(main()).bPredicting);
    EXPECT_EQ(heldAtReady, Held(0, 0));
    clock().advance(60'000);
    EXPECT_EQ(held(), Held(0, 0)) << "read for a prediction that is off";

    facets::prediction(main()).PressPrediction(true);
    EXPECT_EQ(held(), Held(0, 0)) << "read at the switch, not once idle";
    idle();
    EXPECT_EQ(held(), Held(5, 2));
    // Off and on again: what is held stays, and nothing is read twice.
    facets::prediction(main()).PressPrediction(false);
    facets::prediction(main()).PressPrediction(true);
    idle();
    EXPECT_EQ(held(), Held(5, 2));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PredictionPrimingTest, TheWordCountLeavesNoPagesCachedWhilePredictionIsOff)
{
    // Enough words for the table to fill many pages: the count reads them all.
    QStringList words;
    for (int i = 0; i < 20'000; ++i)
        words << QStringLiteral("word%1").arg(i);
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/Animals.db")), words);
    startUp(false);
    sqlite3 *db = facets::predictionDictionaries(main()).predictDBSubject->NativeHandle();
    int cached = 0;
    int most = 0;
    ASSERT_EQ(sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &cached, &most, 0), SQLITE_OK);
    EXPECT_LT(cached, 64 * 1024) << "bytes of pages kept";
    EXPECT_EQ(facets::predictControls(main()).btnEditPrediction.Enabled(), true);
}

TEST_F(PredictionPrimingTest, ALargeDictionaryIsNotReadWholeToEnableItsEditButton)
{
    QStringList words;
    for (int i = 0; i < 20'000; ++i)
        words << QStringLiteral("word%1").arg(i);
    makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/Animals.db")), words);
    startUp(false);
    fw::SQLiteDatabase &dictionary = *facets::predictionDictionaries(main()).predictDBSubject;
    int pages = 0;
    {
        fw::RowSet rows = dictionary.SelectSQL(QStringLiteral("PRAGMA page_count;"));
        pages = int(rows.ColumnAt(0).IntegerValue());
    }
    ASSERT_GT(pages, 200);
    // The pages read from the file since it was opened: its schema and the ends of the table.
    int read = 0;
    int most = 0;
    ASSERT_EQ(
        sqlite3_db_status(dictionary.NativeHandle(), SQLITE_DBSTATUS_CACHE_MISS, &read, &most, 0),
        SQLITE_OK);
    EXPECT_LT(read, 20) << "of " << pages << " pages";
    EXPECT_TRUE(facets::predictControls(main()).btnEditPrediction.Enabled());
}

TEST_F(PredictionPrimingTest, TheFirstWordTypedBeforeTheRowsAreReadGetsItsSuggestions)
{
    startUp(true);
    ASSERT_EQ(held(), Held(0, 0));
    // Typed at once, before the program was idle: the query reads only the rows of its own
    // beginnings, "c" and the phonetic rule's "k".
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("c"));
    EXPECT_EQ(suggestions(), QStringList({ "cat", "cow" }));
    EXPECT_EQ(held(), Held(2, 2));
    idle();
    EXPECT_EQ(held(), Held(6, 4)) << "the rest: d, e, ä and Ö; a and b";
    // And from the rows read: the same words, in the same order, for every beginning.
    for (const char *typed : { "c", "d", "e", "ä", "b", "a", "x" }) {
        SCOPED_TRACE(typed);
        facets::prediction(main()).RefreshPredictWindow(QString::fromUtf8(typed));
        QStringList expected;
        for (const char *w : { "cat", "cow", "dog", "eel", "älg", "apple", "basic", "bread" }) {
            if (QString::fromUtf8(w).startsWith(QString::fromUtf8(typed)))
                expected.append(QString::fromUtf8(w));
        }
        EXPECT_EQ(suggestions(), expected);
    }
}

TEST_F(PredictionPrimingTest, TheDictionariesKeepNoPagesOfTheirFilesResidentBeforeOrAfterAQuietTime)
{
    startUp(true);
    idle();
    PredictionDictionariesFacet &d = facets::predictionDictionaries(main());
    const QString file = d.predictDBSubject->DatabaseFile().NativePath();
    // A key and the look-ups of the pairs read the file into the connection's own cache, not
    // through a mapping whose pages would stay with the process.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("c"));
    const std::vector<QString> next
        = prediction::NextWords(*d.predictDBSubject, QStringLiteral("cat"));
    EXPECT_EQ(predicttest::residentKbOf(file), 0);
    // Nor after a quiet time.
    clock().advance(10000);
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("c"));
    EXPECT_EQ(suggestions(), QStringList({ "cat", "cow" }));
    EXPECT_EQ(prediction::NextWords(*d.predictDBSubject, QStringLiteral("cat")), next);
    EXPECT_EQ(predicttest::residentKbOf(file), 0);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PredictionPrimingTest, QuittingWhileTheRowsAreReadAheadKeepsWhatWasWrittenAndEndsTheReading)
{
    // The reading ahead held inside its read of a letter's rows until it is told to stop, as
    // a large dictionary's reading is still going when the user types and quits at once.
    std::atomic<bool> reading { false };
    prediction::SuggestionCache::setWarmUpHook([&](const std::atomic<bool> &stop) {
        reading = true;
        QDeadlineTimer deadline(testsupport::kHangMs);
        while (!stop && !deadline.hasExpired())
            QThread::msleep(1);
    });
    startUp(true);
    facets::predictControls(main()).chkSavePredictOnExit.setValue(true);
    clock().advance(0);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return reading.load();
    }));
    // A word typed meanwhile gets its suggestions, and a word learned is written.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("c"));
    EXPECT_EQ(suggestions(), QStringList({ "cat", "cow" }));
    const fw::FolderItem file
        = facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile();
    prediction::InsertWord(
        *facets::predictionDictionaries(main()).predictDBSubject, QStringLiteral("crow"));
    // The quit's save commits the words learned: the reading gives way to it.
    facets::settingsStoring(main()).SaveSettings();
    prediction::SuggestionCache::setWarmUpHook({});
    EXPECT_TRUE(failuresOf("frmMain.SaveSettings(2)").isEmpty())
        << failuresOf("frmMain.SaveSettings(2)").join('\n').toStdString();
    EXPECT_FALSE(facets::predictionDictionaries(main()).predictDBSubject);
    fw::SQLiteDatabase reader;
    reader.setDatabaseFile(file);
    reader.ConnectReadOnly();
    fw::RowSet rows = reader.SelectSQL(
        QStringLiteral("SELECT count(*) FROM tbl_Prediction WHERE text = 'crow'"));
    EXPECT_EQ(rows.ColumnAt(0).IntegerValue(), 1) << "learned before the quit";
}

TEST_F(PredictionPrimingTest, ADictionaryChosenWhilePredictionIsOnIsReadOnceIdle)
{
    startUp(true);
    idle();
    const fw::FolderItem folder
        = facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Parent();
    makeDictionary(folder.Child(QStringLiteral("Birds.db")).NativePath(), { "owl", "wren" });
    facets::predictionDictionaries(main()).LoadPredictionFilenames();
    facets::predictControls(main()).cboDictionaryName.chooseRow(rowOf(QStringLiteral("Birds")));
    ASSERT_EQ(facets::predictionDictionaries(main()).predictDBSubject->DatabaseFile().Name(),
        QStringLiteral("Birds.db"));
    EXPECT_EQ(held().first, 0U);
    idle();
    EXPECT_EQ(held().first, 2U) << "o, w";
}

}  // namespace
