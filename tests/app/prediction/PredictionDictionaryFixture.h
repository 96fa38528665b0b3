// The fixture of the prediction dictionaries' tests: the settings loading's case (its own
// special folders, profile folders and resources), with shipped dictionaries of each case's
// own made with the program's schema, and helpers that read a dictionary through a
// connection of their own, so that what was committed shows and what was not does not.
#pragma once

#include "app/mainwindow/SettingsLoadingFixture.h"
#include "mainwindow/LayoutPredict.h"
#include "platform/framework/MessageDialog.h"
#include "prediction/PredictionDictionariesFacet.h"

#include <QFile>

#include <cstdint>
#include <utility>
#include <vector>
#include <zip.h>

namespace predicttest {

class PredictionDictionaryTest : public loadtest::SettingsLoadingTest
{
protected:
    void SetUp() override
    {
        SettingsLoadingTest::SetUp();
        QDir(resources(QStringLiteral("en-GB.lproj/Prediction"))).removeRecursively();
    }
    void TearDown() override
    {
        fw::setMessageDialogResponder(nullptr);
        SettingsLoadingTest::TearDown();
    }

    // A dictionary with the program's schema holding words, each with score 1.
    void makeDictionary(const QString &file, const QStringList &words)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile::remove(file);
        facets::predictionDictionaries(main()).CreatePredictionDatabase(fw::FolderItem(file));
        ASSERT_TRUE(QFileInfo::exists(file));
        insertWords(file, words);
    }
    static void insertWords(const QString &file, const QStringList &words)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
            "INSERT INTO tbl_Prediction (text, matchText, pronounce, score, userWord) VALUES "
            "(?1, ?1, '', 1, 1)",
            -1, &st, nullptr);
        for (const QString &w : words) {
            const QByteArray utf8 = w.toUtf8();
            sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The words of the file as a new connection sees them: what was committed.
    static QStringList wordsIn(const QString &file)
    {
        QStringList out;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK) {
            sqlite3_close(db);
            return { QStringLiteral("<cannot open>") };
        }
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(
                db, "SELECT text FROM tbl_Prediction ORDER BY text", -1, &st, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out.append(
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    // A word learned through an open connection, as the learning writes it.
    static void learn(const std::shared_ptr<fw::SQLiteDatabase> &db, const QString &word)
    {
        ASSERT_TRUE(db);
        db->ExecuteSQL(QStringLiteral("INSERT OR IGNORE INTO tbl_Prediction (text, matchText, "
                                      "pronounce, score, userWord) VALUES (?, ?, '', 1, 1)"),
            { word, word });
    }
    QStringList rows()
    {
        QStringList out;
        for (int i = 0; i < facets::predictControls(main()).cboDictionaryName.RowCount(); ++i)
            out.append(facets::predictControls(main()).cboDictionaryName.RowTextAt(i));
        return out;
    }
    int rowOf(const QString &text)
    {
        for (int i = 0; i < facets::predictControls(main()).cboDictionaryName.RowCount(); ++i) {
            if (facets::predictControls(main()).cboDictionaryName.RowTextAt(i) == text)
                return i;
        }
        return -1;
    }
    // An archive of name → contents.
    static void makeZip(
        const QString &file, const std::vector<std::pair<QString, QByteArray>> &entries)
    {
        QDir().mkpath(QFileInfo(file).path());
        int error = 0;
        zip_t *z = zip_open(file.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_TRUE(z);
        std::vector<QByteArray> kept;
        kept.reserve(entries.size());
        for (const auto &[name, bytes] : entries) {
            kept.push_back(bytes);
            zip_source_t *src = zip_source_buffer(
                z, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
            ASSERT_TRUE(src);
            ASSERT_GE(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
};

// The kB of file's pages resident in this process's mappings of it.
inline std::int64_t residentKbOf(const QString &file)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    std::int64_t kb = 0;
    bool mine = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.isEmpty())
            continue;
        if (parts.at(0).contains('-') && !parts.at(0).endsWith(':'))
            mine = parts.size() >= 6 && QString::fromUtf8(parts.last()) == file;
        else if (mine && parts.at(0) == "Rss:" && parts.size() >= 2)
            kb += parts.at(1).toLongLong();
    }
    return kb;
}

}  // namespace predicttest
