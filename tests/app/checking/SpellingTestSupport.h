// What the tests of the spelling database, its import and its files share: a database made
// from the schema the program ships, its rows as text, and a record of every SQL statement
// text that SQLite is given, so that a test can tell that no value was written into one.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <mutex>

namespace spellingtest {

// A spelling database at file made by the shipped schema, then extraSql run on it.
inline void makeDatabase(const QString &file, const QByteArray &extraSql = {})
{
    QFile schema(QStringLiteral(LECTAVO_SOURCE_DIR "/app/resources/sql/spellings-schema.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    QDir().mkpath(QFileInfo(file).path());
    QFile::remove(file);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    const QByteArray sql
        = "PRAGMA synchronous = OFF; BEGIN;" + schema.readAll() + extraSql + "; COMMIT;";
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The rows of a query on file, each one's columns joined by "|" (NULL as "<null>").
inline QStringList rows(const QString &file, const char *query)
{
    QStringList out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file.toStdString();
        return out;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto *text = sqlite3_column_text(st, i);
            columns << (text ? QString::fromUtf8(reinterpret_cast<const char *>(text))
                             : QStringLiteral("<null>"));
        }
        out << columns.join(u'|');
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Records the text of every statement prepared on a connection opened while it lives.
class StatementRecorder
{
public:
    StatementRecorder()
    {
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementRecorder::install));
    }
    ~StatementRecorder()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementRecorder::install));
        current() = nullptr;
    }
    StatementRecorder(const StatementRecorder &) = delete;
    StatementRecorder &operator=(const StatementRecorder &) = delete;

    QStringList statements() const
    {
        std::lock_guard lock(mutex_);
        return statements_;
    }
    // The statements whose text holds part.
    QStringList holding(const QString &part) const { return statements().filter(part); }

private:
    static StatementRecorder *&current()
    {
        static StatementRecorder *recorder = nullptr;
        return recorder;
    }
    static int install(sqlite3 *db, char **, const sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementRecorder::trace, nullptr);
        return SQLITE_OK;
    }
    static int trace(unsigned type, void *, void *, void *text)
    {
        if (type == SQLITE_TRACE_STMT && current()) {
            std::lock_guard lock(current()->mutex_);
            current()->statements_ << QString::fromUtf8(static_cast<const char *>(text));
        }
        return 0;
    }

    mutable std::mutex mutex_;
    QStringList statements_;
};

}  // namespace spellingtest
