// The fixture of the engine's main-window routines: a chosen dictionary "Words" and the basic
// one with words and pairs of each case's own, opened by the program's own loading inside
// their transactions, prediction on, and the hiding of the prediction window counted.
// Rows are read back through the program's connections, so what the learning wrote into the
// open transactions shows.
#pragma once

#include "analytics/GoogleAnalyticsMod.h"
#include "app/prediction/PredictionDictionaryFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"

#include <sqlite3.h>

#include <optional>

namespace predicttest {

struct WordRow
{
    const char *text;
    int score;
    const char *matchText = nullptr;  // the text when not given
};

struct PairRow
{
    const char *prev;
    const char *next;
    int score;
};

class PredictionMainTest : public PredictionDictionaryTest
{
protected:
    void SetUp() override
    {
        PredictionDictionaryTest::SetUp();
        App::shared().StageCode = 0;  // a development build logs every line
        GlobalMod::state().canUseGA = true;
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
    }
    void TearDown() override
    {
        GoogleAnalyticsMod::setEventPoster(nullptr);
        PredictionDictionaryTest::TearDown();
    }

    // Makes the two dictionaries, loads the settings and opens them, the basic one included.
    void open(const std::vector<WordRow> &chosenWords, const std::vector<WordRow> &basicWords,
        const std::vector<PairRow> &chosenPairs = {}, const std::vector<PairRow> &basicPairs = {})
    {
        // Connections of an earlier open end first: their transactions must not touch the
        // new files of the same names.
        for (auto *db : { &facets::predictionDictionaries(main()).predictDBSubject,
                 &facets::predictionDictionaries(main()).predictDBBase }) {
            if (*db)
                (*db)->Close();
            db->reset();
        }
        fill(profile(QStringLiteral("Prediction/base.db")), basicWords, basicPairs);
        fill(profile(QStringLiteral("Prediction/Words.db")), chosenWords, chosenPairs);
        load();
        facets::launch(main()).loading = false;
        facets::predictControls(main()).cboDictionaryName.chooseRow(rowOf(QStringLiteral("Words")));
        facets::predictControls(main()).chkIncludeBasicDictionary.setValue(true);
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBSubject);
        ASSERT_TRUE(facets::predictionDictionaries(main()).predictDBBase);
        facets::prediction(main()).bPredicting = true;
        GlobalMod::state().canUseGA = true;  // the loading read the stored consent
        hideCounted();
    }
    // Hiding is counted, and parks the window as the program's call does.
    void hideCounted()
    {
        facets::input(main()).needs.HidePredictionWindow = [this] {
            ++hides;
            frmPrediction::get().HideFromUser();
        };
    }
    void fill(
        const QString &file, const std::vector<WordRow> &words, const std::vector<PairRow> &pairs)
    {
        makeDictionary(file, {});
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        for (const WordRow &w : words) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db,
                "INSERT INTO tbl_Prediction (text, matchText, pronounce, score) VALUES (?, ?, "
                "'', ?)",
                -1, &st, nullptr);
            sqlite3_bind_text(st, 1, w.text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, w.matchText ? w.matchText : w.text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, w.score);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << w.text;
            sqlite3_finalize(st);
        }
        for (const PairRow &p : pairs) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO tbl_NextWord VALUES (?, ?, ?)", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, p.prev, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, p.next, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, p.score);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << p.next;
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    // The spelling database of the case: homophones (key, related) and corrections.
    void spelling(const std::vector<std::pair<const char *, const char *>> &homophones,
        const std::vector<std::pair<const char *, const char *>> &corrections)
    {
        QFile schema(QStringLiteral(LECTAVO_SOURCE_DIR "/app/resources/sql/spellings-schema.sql"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        facets::settingsLoading(main()).spellingDB.reset();
        QFile::remove(path(QStringLiteral("Spellings.db")));
        auto db = std::make_shared<fw::SQLiteDatabase>();
        db->setDatabaseFile(fw::FolderItem(path(QStringLiteral("Spellings.db"))));
        db->CreateDatabase();
        db->ExecuteSQL(QString::fromUtf8(schema.readAll()));
        for (const auto &[key, related] : homophones)
            db->ExecuteSQL(QStringLiteral("INSERT INTO tbl_HPhones (key, related) VALUES (?, ?)"),
                { key, related });
        for (const auto &[error, correction] : corrections)
            db->ExecuteSQL(
                QStringLiteral("INSERT INTO tbl_Spelling (error, correction) VALUES (?, ?)"),
                { error, correction });
        facets::settingsLoading(main()).spellingDB = db;
    }

    static std::optional<std::int64_t> scoreIn(
        const std::shared_ptr<fw::SQLiteDatabase> &db, const char *text)
    {
        auto rows = db->SelectSQL(
            QStringLiteral("SELECT score FROM tbl_Prediction WHERE text = ?"), { text });
        if (rows.AfterLastRow())
            return std::nullopt;
        return rows.ColumnAt(0).IntegerValue();
    }
    static std::optional<std::int64_t> pairIn(
        const std::shared_ptr<fw::SQLiteDatabase> &db, const char *prev, const char *next)
    {
        auto rows = db->SelectSQL(QStringLiteral("SELECT score FROM tbl_NextWord WHERE prevWord "
                                                 "= ? COLLATE BINARY AND nextWord = ? COLLATE "
                                                 "BINARY"),
            { prev, next });
        if (rows.AfterLastRow())
            return std::nullopt;
        return rows.ColumnAt(0).IntegerValue();
    }
    static QStringList textsIn(const std::shared_ptr<fw::SQLiteDatabase> &db)
    {
        QStringList out;
        for (auto rows = db->SelectSQL(QStringLiteral("SELECT text FROM tbl_Prediction ORDER BY "
                                                      "text"));
             !rows.AfterLastRow(); rows.MoveToNextRow())
            out.append(rows.ColumnAt(0).StringValue());
        return out;
    }
    static std::int64_t pairCount(const std::shared_ptr<fw::SQLiteDatabase> &db)
    {
        return db->SelectSQL(QStringLiteral("SELECT COUNT(*) FROM tbl_NextWord"))
            .ColumnAt(0)
            .IntegerValue();
    }
    QStringList list() const
    {
        QStringList out;
        for (const QString &s : facets::prediction(const_cast<PredictionMainTest *>(this)->main())
                                    .predictionContenderList)
            out.append(s);
        return out;
    }
    // The log lines holding prefix (none at all raises no failure of its own: the callers
    // compare the whole list or check it is not empty first).
    QStringList linesStarting(const QString &prefix)
    {
        QStringList out;
        for (const QString &l : log().lines())
            if (l.contains(prefix))
                out.append(l);
        return out;
    }

    QString lastFailure()
    {
        const QStringList f = log().failures();
        return f.isEmpty() ? QString() : f.last();
    }
    static QString lastOf(const QStringList &lines)
    {
        return lines.isEmpty() ? QString() : lines.last();
    }

    int hides = 0;
    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

}  // namespace predicttest
