// What the first keys would do for the first time, done once the start-up is over and before
// them: never inside the start-up or on a key's way, once for the dictionaries open, the rows
// the window shows and the suggestions as they were, and giving way to a dictionary closed or
// still being read. Each case runs the real start-up of the main edition over dictionaries of
// its own.
#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionEngine.h"
#include "prediction/PredictionFacet.h"
#include "prediction/SuggestionCache.h"
#include "prediction/frmPrediction.h"

#include <QDeadlineTimer>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

using predicttest::PredictionDictionaryTest;

const char *const kNextWords = "SELECT score, nextWord FROM tbl_NextWord WHERE prevWord = ?";
const char *const kHomophones = "SELECT related FROM tbl_HPhones WHERE key = ?";

// How many times a statement kept on db's connection whose text begins with sql has run; -1
// when none was made.
int runsOf(fw::SQLiteDatabase &db, const char *sql)
{
    sqlite3 *h = db.NativeHandle();
    for (sqlite3_stmt *s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s)) {
        if (std::strncmp(sqlite3_sql(s), sql, std::strlen(sql)) == 0)
            return sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0);
    }
    return -1;
}

class PredictionWarmUpTest : public PredictionDictionaryTest
{
protected:
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/base.db")),
            { "basic", "bread", "apple" });
        makeDictionary(resources(QStringLiteral("en-GB.lproj/Prediction/Animals.db")),
            { "cat", "cow", "dog", "eel" });
        setProfile(QStringLiteral("predictdictionaryname"), QStringLiteral("Animals"));
        setProfile(QStringLiteral("predictincbasic"), true);
    }

    void startUp(bool predict)
    {
        store().setBoolValue(QStringLiteral("predict"), predict);
        facets::launch(main()).LaunchMethod();
        ASSERT_TRUE(facets::launch(main()).programLoaded);
        ASSERT_TRUE(chosen());
        ASSERT_TRUE(basic());
        // A spelling database of its own, whose look-ups the corrective entries make.
        spelling_ = std::make_shared<fw::SQLiteDatabase>();
        spelling_->setDatabaseFile(fw::FolderItem(root() + QStringLiteral("/Spellings.db")));
        spelling_->CreateDatabase();
        spelling_->ExecuteSQL(
            QStringLiteral("CREATE TABLE tbl_HPhones (key TEXT, related TEXT);"
                           "CREATE TABLE tbl_Spelling (error TEXT, correction TEXT);"));
        facets::settingsLoading(main()).spellingDB = spelling_;
    }
    std::shared_ptr<fw::SQLiteDatabase> chosen()
    {
        return facets::predictionDictionaries(main()).predictDBSubject;
    }
    std::shared_ptr<fw::SQLiteDatabase> basic()
    {
        return facets::predictionDictionaries(main()).predictDBBase;
    }
    // Lets the program be idle until the warm-up has ended, its waits included.
    bool warmedUp()
    {
        return testsupport::pumpUntil([&] {
            clock().advance(10);
            return facets::prediction(main()).firstKeysWarmedUp();
        });
    }
    QStringList suggestions()
    {
        QStringList out;
        for (const QString &w : facets::prediction(main()).predictionContenderList)
            out.append(w);
        return out;
    }

    std::shared_ptr<fw::SQLiteDatabase> spelling_;
};

TEST_F(PredictionWarmUpTest, ItRunsOnceTheStartUpIsOverOnceForTheDictionariesOpen)
{
    startUp(true);
    PredictionFacet &p = facets::prediction(main());
    EXPECT_FALSE(p.firstKeysWarmedUp()) << "inside the start-up";
    EXPECT_EQ(runsOf(*spelling_, kHomophones), -1);
    EXPECT_EQ(runsOf(*chosen(), kNextWords), -1);
    ASSERT_TRUE(warmedUp());
    // The look-ups made, and each first letter's best word's next words read in both
    // dictionaries: c, d, e in the chosen one; a, b in the basic one.
    EXPECT_EQ(runsOf(*spelling_, kHomophones), 1);
    EXPECT_EQ(runsOf(*chosen(), kNextWords), 3);
    EXPECT_EQ(runsOf(*basic(), kNextWords), 2);
    // Only the first characters the dictionaries have were asked for: no rows were read for
    // any other.
    EXPECT_EQ(prediction::SuggestionCache::of(*chosen()).held(), 3U);
    EXPECT_EQ(prediction::SuggestionCache::of(*basic()).held(), 2U);
    // Words listed by likelihood: no letter's alphabetical order is made.
    EXPECT_EQ(prediction::SuggestionCache::of(*chosen()).heldAlphabetically(), 0U);

    // Switched off and on again: nothing is done twice.
    p.PressPrediction(false);
    p.PressPrediction(true);
    testsupport::pumpFor(50);
    clock().advance(10'000);
    EXPECT_EQ(runsOf(*spelling_, kHomophones), 1);
    EXPECT_EQ(runsOf(*chosen(), kNextWords), 3);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PredictionWarmUpTest, WordsListedAlphabeticallyHaveEachLettersOrderMadeAhead)
{
    startUp(true);
    LayoutPredictControls &c = facets::predictControls(main());
    ASSERT_GT(c.optListWords.Count(), 1);
    c.optListWords(0).setVisible(true);
    c.optListWords(0).setValue(true);
    ASSERT_TRUE(warmedUp());
    EXPECT_EQ(prediction::SuggestionCache::of(*chosen()).heldAlphabetically(), 3U);
    EXPECT_EQ(prediction::SuggestionCache::of(*basic()).heldAlphabetically(), 2U);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PredictionWarmUpTest, NothingOfItRunsOnAKeysWayAndTheAnswersAreTheSame)
{
    startUp(true);
    PredictionFacet &p = facets::prediction(main());
    // Keys typed at once, before the program was idle: only what they ask for runs.
    p.RefreshPredictWindow(QStringLiteral("c"));
    const QStringList before = suggestions();
    EXPECT_EQ(before, QStringList({ "cat", "cow" }));
    p.PredictNextWord(QStringLiteral("cat"));
    EXPECT_EQ(runsOf(*chosen(), kNextWords), 1) << "the word's own";
    EXPECT_EQ(runsOf(*spelling_, kHomophones), -1);
    EXPECT_FALSE(p.firstKeysWarmedUp());
    frmPrediction *window = frmPrediction::existing();
    ASSERT_TRUE(window);
    QStringList rows;
    for (int row = 0; row < frmPrediction::kRows; ++row)
        rows.append(window->lblFSuggestion(row).Text());

    ASSERT_TRUE(warmedUp());
    // The window shows nothing it did not show, and its rows hold no letters of the painting.
    EXPECT_TRUE(window->hiddenFromUser);
    for (int row = 0; row < frmPrediction::kRows; ++row)
        EXPECT_EQ(window->lblFSuggestion(row).Text(), rows[row]) << row;
    p.RefreshPredictWindow(QStringLiteral("c"));
    EXPECT_EQ(suggestions(), before);
    p.RefreshPredictWindow(QStringLiteral("b"));
    EXPECT_EQ(suggestions(), QStringList({ "basic", "bread" }));
}

TEST_F(PredictionWarmUpTest, ThePaintingLeavesTheRowsAsTheyWereAndIsNotDoneWhileTheyShow)
{
    startUp(true);
    frmPrediction &window = frmPrediction::get();
    // Not yet placed and parked by the launch: left alone.
    ASSERT_TRUE(window.loading);
    EXPECT_FALSE(window.PaintAhead());
    ASSERT_TRUE(warmedUp());
    ASSERT_FALSE(window.loading);
    ASSERT_TRUE(window.hiddenFromUser);
    window.lblFSuggestion(0).setText(QStringLiteral("kept"));
    EXPECT_TRUE(window.PaintAhead());
    EXPECT_EQ(window.lblFSuggestion(0).Text(), QStringLiteral("kept"));
    for (int row = 1; row < frmPrediction::kRows; ++row)
        EXPECT_TRUE(window.lblFSuggestion(row).Text().isEmpty()) << row;

    // Suggestions showing: what the user sees is not touched.
    facets::prediction(main()).RefreshPredictWindow(QStringLiteral("c"));
    ASSERT_FALSE(window.hiddenFromUser);
    EXPECT_FALSE(window.PaintAhead());
    EXPECT_EQ(window.lblFSuggestion(0).Text(), QStringLiteral("cat"));
    EXPECT_EQ(window.lblFSuggestion(1).Text(), QStringLiteral("cow"));
}

TEST_F(PredictionWarmUpTest, ItWaitsForTheRowsBeingReadAndPassesOverADictionaryClosed)
{
    // The rows' reading held inside its read of a letter until released.
    std::atomic<bool> reading { false };
    std::atomic<bool> release { false };
    prediction::SuggestionCache::setWarmUpHook([&](const std::atomic<bool> &stop) {
        reading = true;
        QDeadlineTimer deadline(testsupport::kHangMs);
        while (!stop && !release && !deadline.hasExpired())
            QThread::msleep(1);
    });
    startUp(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        clock().advance(10);
        return reading.load();
    }));
    // However long it takes, no letter's rows are read here meanwhile, nor their next words.
    clock().advance(1000);
    EXPECT_FALSE(facets::prediction(main()).firstKeysWarmedUp());
    EXPECT_EQ(runsOf(*chosen(), kNextWords), -1);
    EXPECT_EQ(prediction::SuggestionCache::of(*chosen()).rowsHeld(), 0U);

    // The basic dictionary closed meanwhile: passed over.
    const std::shared_ptr<fw::SQLiteDatabase> closed = basic();
    closed->Close();
    release = true;
    ASSERT_TRUE(warmedUp());
    prediction::SuggestionCache::setWarmUpHook({});
    EXPECT_EQ(runsOf(*chosen(), kNextWords), 3);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PredictionWarmUpTest, PredictionSwitchedOffMeanwhileStopsItUntilItIsOnAgain)
{
    startUp(true);
    PredictionFacet &p = facets::prediction(main());
    p.PressPrediction(false);
    clock().advance(10'000);
    EXPECT_FALSE(p.firstKeysWarmedUp());
    EXPECT_EQ(runsOf(*spelling_, kHomophones), -1);
    p.PressPrediction(true);
    ASSERT_TRUE(warmedUp());
    EXPECT_EQ(runsOf(*spelling_, kHomophones), 1);
}

}  // namespace
