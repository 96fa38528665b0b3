// SQLite through the wrapper, on real files in the temporary root: bound values stored and read
// back unchanged, LIKE prefixes that match only themselves, connecting that never creates,
// damaged files that stay as they were, and transactions kept whole or not at all.
#include "platform/framework/SQLiteDatabase.h"

#include "FileTest.h"
#include "platform/framework/Guard.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives fw::SQLiteDatabase on real files and checks the values read back, the errors raised and
// what is left on disk. The usual path is to name a file, open it with CreateDatabase or Connect,
// write through ExecuteSQL, ExecuteKept or an SQLiteTransaction, and read through a RowSet or
// SelectEach. Connect needs a file that exists, while CreateDatabase makes one. Several tests let
// one connection go out of scope and open the file with another, so that they see what reached the
// disk and not what the first held in memory.
class SQLiteDatabaseTest : public testsupport::FileTest
{
protected:
    fw::FolderItem file(const QString &name) const { return item(name); }
    // A new database with one table of words.
    void createWords(fw::SQLiteDatabase &db, const QString &name = "words.db")
    {
        db.setDatabaseFile(file(name));
        // This leaves the connection open, so the table can be made without a Connect.
        db.CreateDatabase();
        // NOCASE on the key makes "KEPT" and "kept" the same word, both for the uniqueness check
        // and for a comparison with =. The transaction test relies on both.
        db.ExecuteSQL("CREATE TABLE words (text VARCHAR(100) NOT NULL COLLATE NOCASE, "
                      "score INT NOT NULL, PRIMARY KEY(text));");
    }
    static QStringList column(fw::RowSet rows, const QString &name)
    {
        // Reads from the row where the set stands to its end, so a set without rows gives an empty
        // list.
        QStringList out;
        for (; !rows.AfterLastRow(); rows.MoveToNextRow())
            out << rows.Column(name).StringValue();
        return out;
    }
};

// LIKE folds the letters A to Z only.
QString asciiLower(QString text)
{
    for (QChar &c : text) {
        // The capitals lie 32 below the small letters: A is 65 and becomes 97. QString::toLower
        // would also change Ü, which SQLite's LIKE leaves alone.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return text;
}

// Holds quotes, LIKE's two wildcards, the escape character, a letter outside ASCII and words that
// begin with one another. No two entries may differ by case alone, or inserting them would break
// the NOCASE key.
const QStringList kAwkward = {
    QStringLiteral("x'); DROP TABLE words;--"),
    QStringLiteral("%"),
    QStringLiteral("_"),
    QStringLiteral("\\"),
    QStringLiteral("don't"),
    QStringLiteral("50%_off\\"),
    QString::fromUtf8("Zürich"),
    QStringLiteral("a"),
    QStringLiteral("ab"),
    QStringLiteral("About"),
    QStringLiteral("xyz"),
};

TEST_F(SQLiteDatabaseTest, ValuesAreStoredAndReadBackUnchanged)
{
    fw::SQLiteDatabase db;
    createWords(db);
    // The index is stored as the score, so reading a row back also shows that it belongs to the
    // right word.
    for (int i = 0; i < kAwkward.size(); ++i)
        db.ExecuteSQL("INSERT INTO words (text, score) VALUES (?, ?)", { kAwkward[i], i });
    // Changes counts the rows of the last statement, not the eleven inserted in all.
    EXPECT_EQ(db.Changes(), 1);
    for (int i = 0; i < kAwkward.size(); ++i) {
        SCOPED_TRACE(kAwkward[i].toStdString());
        fw::RowSet rows
            = db.SelectSQL("SELECT text, score FROM words WHERE text = ?", { kAwkward[i] });
        ASSERT_FALSE(rows.AfterLastRow());
        // The column is found although the statement names it in small letters.
        EXPECT_EQ(rows.Column("TEXT").StringValue(), kAwkward[i]);
        EXPECT_EQ(rows.Column("score").IntegerValue(), i);
        // Exactly one row may match, so the set has to end after a single step.
        rows.MoveToNextRow();
        EXPECT_TRUE(rows.AfterLastRow());
    }
    fw::RowSet count = db.SelectSQL("SELECT COUNT(*) AS n FROM words");
    EXPECT_EQ(count.Column("n").IntegerValue(), kAwkward.size());  // the table is still there
}

// An open database holds the cache pages it has read, not a block for twenty of them (some
// 90 KB each) from its first read: the program keeps several open from its start.
TEST_F(SQLiteDatabaseTest, AnOpenDatabaseHoldsOnlyThePagesItRead)
{
    {
        // This connection is gone before the measurement starts, so its own cache is not part of
        // the difference.
        fw::SQLiteDatabase made;
        createWords(made);
        made.ExecuteSQL("INSERT INTO words (text, score) VALUES ('one', 1)");
    }
    // SQLite's count covers the whole process, so only the difference from this point on says
    // anything about the connection opened below.
    const sqlite3_int64 before = sqlite3_memory_used();
    fw::SQLiteDatabase db;
    db.setDatabaseFile(file("words.db"));
    db.Connect();
    fw::RowSet rows = db.SelectSQL("SELECT score FROM words WHERE text = 'one'");
    ASSERT_FALSE(rows.AfterLastRow());
    EXPECT_EQ(rows.Column("score").IntegerValue(), 1);
    // The row set is still alive here, so the memory of its statement is counted too.
    const sqlite3_int64 used = sqlite3_memory_used() - before;
    ASSERT_GT(used, 0) << "SQLite counts its memory";
    // The schema, the statement and the two pages read (4 KB each) take well under 40 KB.
    EXPECT_LT(used, 40 * 1024);
}

// The connection's own cache of read pages (SQLITE_DBSTATUS_CACHE_USED), and how often it wrote
// changed pages to the file before a commit.
struct PageCache
{
    // Whole KiB, rounded down from the bytes that SQLite reports.
    int usedKiB = 0;
    int spills = 0;
};
PageCache pageCacheOf(fw::SQLiteDatabase &db)
{
    int used = 0, spills = 0, highest = 0;
    // The handle belongs to an open connection. The last argument, 0, leaves SQLite's counters as
    // they are, and the highest value is received only because the call wants a place for it.
    sqlite3_db_status(db.NativeHandle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    sqlite3_db_status(db.NativeHandle(), SQLITE_DBSTATUS_CACHE_SPILL, &spills, &highest, 0);
    return { used / 1024, spills };
}

// A bounded connection keeps about its bound of the pages it reads, where an unbounded one
// keeps SQLite's 2 MB; the pages a transaction changes, many more than the bound, stay in
// memory until the commit rather than being written to the file before it, and the reads
// answer the same throughout.
TEST_F(SQLiteDatabaseTest, ABoundedCacheKeepsFewReadPagesButEveryChangedOneUntilTheCommit)
{
    constexpr int kWords = 60000;  // some 2.5 MB of the table's pages
    // 15000 rows. They were inserted one after another, so they lie together on the first pages of
    // the table and are not spread over all of them.
    constexpr int kChanged = kWords / 4;  // the first quarter of them
    {
        fw::SQLiteDatabase made;
        createWords(made);
        // One transaction around all the inserts; without it each of the 60000 would be a commit
        // of its own and wait for the disk.
        made.BeginTransaction();
        for (int i = 0; i < kWords; ++i) {
            // The number is padded to six digits, so 42 gives "word000042 with a longer text":
            // each key is different and all have the same length.
            made.ExecuteKept("INSERT INTO words (text, score) VALUES (?, ?)",
                { QStringLiteral("word%1 with a longer text").arg(i, 6, 10, QChar(u'0')), i });
        }
        made.CommitTransaction();
    }
    // The sum needs the score of each row, so it reads through the whole table and puts the cache
    // to work.
    const auto sumOfScores = [](fw::SQLiteDatabase &db) {
        return db.SelectSQL("SELECT SUM(score) AS n FROM words").Column("n").IntegerValue();
    };
    // The scores run from 0 to 59999 and add up to 1799970000. The product before the halving,
    // 3599940000, does not fit in 32 bits, so the cast has to come before the multiplication.
    const std::int64_t sum = std::int64_t(kWords) * (kWords - 1) / 2;

    fw::SQLiteDatabase unbounded;
    unbounded.setDatabaseFile(file("words.db"));
    unbounded.Connect();
    EXPECT_EQ(sumOfScores(unbounded), sum);
    // The comparison case: the same read without a bound fills far more, so the small figure below
    // comes from BoundPageCache and not from a small file.
    EXPECT_GT(pageCacheOf(unbounded).usedKiB, 1500) << "the file is larger than SQLite's cache";
    unbounded.Close();

    fw::SQLiteDatabase db;
    db.setDatabaseFile(file("words.db"));
    db.Connect();
    // Set on the open connection and before its first read, so that the sum below already runs
    // under the bound.
    db.BoundPageCache();
    EXPECT_EQ(sumOfScores(db), sum);
    // A quarter above the bound is accepted, as the cache keeps only about that much.
    EXPECT_LE(pageCacheOf(db).usedKiB, fw::SQLiteDatabase::kFewPagesKiB * 5 / 4);

    // Rows on a quarter of the table's pages changed: more than twice the bound, less than
    // SQLite's cache.
    const QByteArray before = [&] {
        // Read before the transaction begins, as the state that the file must still have just
        // before the commit. If the file could not be opened the array is empty, and the later
        // comparison fails.
        QFile f(file("words.db").NativePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    db.BeginTransaction();
    db.ExecuteSQL("UPDATE words SET score = score + 1 WHERE rowid <= ?", { kChanged });
    // The connection sees its own changes before the commit: 15000 rows have grown by 1 each.
    EXPECT_EQ(sumOfScores(db), sum + kChanged);
    const PageCache inTransaction = pageCacheOf(db);
    // Changed pages may go beyond the bound. Dropping them from memory would mean writing them to
    // the file first, which the spill count below rules out.
    EXPECT_GT(inTransaction.usedKiB, 2 * fw::SQLiteDatabase::kFewPagesKiB);
    EXPECT_EQ(inTransaction.spills, 0);
    {
        QFile f(file("words.db").NativePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The comparison is made inside EXPECT_TRUE, so a failure prints the short message and not
        // the bytes of both files.
        EXPECT_TRUE(f.readAll() == before) << "the file was written before the commit";
    }
    db.CommitTransaction();
    // After the commit the pages are no longer changed ones, and the cache has to come back to its
    // bound.
    EXPECT_LE(pageCacheOf(db).usedKiB, fw::SQLiteDatabase::kFewPagesKiB * 5 / 4);
    EXPECT_EQ(sumOfScores(db), sum + kChanged);
    db.Close();
    fw::SQLiteDatabase again;
    again.setDatabaseFile(file("words.db"));
    again.Connect();
    // A new connection has nothing in memory, so this sum shows that the commit reached the file.
    EXPECT_EQ(sumOfScores(again), sum + kChanged);
}

TEST_F(SQLiteDatabaseTest, LikePrefixesMatchOnlyWhatBeginsWithThem)
{
    fw::SQLiteDatabase db;
    createWords(db);
    for (const QString &w : kAwkward)
        db.ExecuteSQL("INSERT INTO words (text, score) VALUES (?, 1)", { w });
    // The ESCAPE character has to be the backslash that sqlLikePrefix puts in. Without the clause
    // SQLite's LIKE has no escape character, and an escaped % would still be a wildcard.
    const QString query = "SELECT text FROM words WHERE text LIKE ? ESCAPE '\\' ORDER BY text";
    // The added prefixes are one in the other case, one holding a wildcard, one whose Ü must not
    // match the ü of "Zürich", and a null one that matches every word.
    for (const QString &prefix :
        kAwkward + QStringList { "A", "50%", QString::fromUtf8("ZÜ"), QString() }) {
        SCOPED_TRACE(prefix.toStdString());
        QStringList expected;
        for (const QString &w : kAwkward) {
            // A word shorter than the prefix is compared whole and so cannot be equal: "a" is not
            // found for "ab".
            if (asciiLower(w.left(prefix.size())) == asciiLower(prefix))
                expected << w;
        }
        QStringList found = column(db.SelectSQL(query, { fw::sqlLikePrefix(prefix) }), "text");
        // The query orders by the column's NOCASE collation and QStringList by code unit, so both
        // lists are sorted the same way before they are compared.
        found.sort();
        expected.sort();
        EXPECT_EQ(found, expected);
    }
    // Each of the three special characters gets a backslash; the last % has none and is the
    // wildcard for the rest of the word.
    EXPECT_EQ(fw::sqlLikePrefix("50%_off\\"), "50\\%\\_off\\\\%");
    EXPECT_EQ(fw::sqlLikeEscape("plain"), "plain");
}

TEST_F(SQLiteDatabaseTest, ConnectingToAMissingFileFailsAndCreatesNothing)
{
    fw::SQLiteDatabase db;
    db.setDatabaseFile(file("missing.db"));
    try {
        db.Connect();
        FAIL() << "no error";
    } catch (const fw::DatabaseIOError &e) {
        // The number is the system's error, ENOENT, and not SQLite's code, which is read
        // separately below.
        EXPECT_EQ(e.number(), ENOENT);
        // SQLite keeps the primary code in the low eight bits of an extended code, so the mask
        // leaves what can be compared with SQLITE_CANTOPEN.
        EXPECT_EQ(e.ExtendedCode() & 0xff, SQLITE_CANTOPEN);
        EXPECT_EQ(e.message(), "unable to open database file");
    }
    EXPECT_FALSE(db.IsConnected());
    // The guard writes the failure with its number and SQLite's message.
    fw::guard("frmMain.LoadPrediction", [&] {
        db.Connect();
    });
    EXPECT_EQ(log().lines(),
        QStringList { "frmMain.LoadPrediction Error (2): unable to open database file" });
    EXPECT_FALSE(QFile::exists(path("missing.db")));
    EXPECT_FALSE(QFile::exists(path("missing.db-journal")));

    db.setDatabaseFile(file("no/folder/new.db"));
    // Creating makes the file but not the folders above it, so a missing folder is an I/O failure
    // as well.
    EXPECT_THROW(db.CreateDatabase(), fw::DatabaseIOError);
    db.setDatabaseFile(fw::FolderItem());
    // An empty FolderItem names no file at all and raises its own kind of error, not an I/O error.
    EXPECT_THROW(db.Connect(), fw::NilObjectError);
    EXPECT_THROW(db.ExecuteSQL("SELECT 1"), fw::DatabaseException);  // not connected
}

TEST_F(SQLiteDatabaseTest, AFileOfRandomBytesIsADatabaseFailureAndStaysAsItWas)
{
    // The fixed seed gives the same 8192 bytes at every run.
    std::mt19937 random(20260305);
    QByteArray noise(8192, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    writeFile("noise.db", noise);

    fw::SQLiteDatabase db;
    db.setDatabaseFile(file("noise.db"));
    // Both ways of opening are tried on the same file. CreateDatabase must refuse it too, rather
    // than make a new database in its place.
    for (const auto &open : { &fw::SQLiteDatabase::Connect, &fw::SQLiteDatabase::CreateDatabase }) {
        // Handlers are tried in their order, so an exception that is both an I/O error and a
        // database error would land in the first one and fail the test.
        try {
            (db.*open)();
            ADD_FAILURE() << "no error";
        } catch (const fw::IOError &) {
            ADD_FAILURE() << "an I/O error for a damaged file";
        } catch (const fw::DatabaseException &e) {
            EXPECT_EQ(e.number(), SQLITE_NOTADB);
            EXPECT_EQ(e.message(), "file is not a database");
        }
        EXPECT_FALSE(db.IsConnected());
    }
    // Neither attempt may have changed a byte of the file.
    EXPECT_EQ(readFile("noise.db"), noise);
    EXPECT_FALSE(QFile::exists(path("noise.db-journal")));
}

TEST_F(SQLiteDatabaseTest, AFileThatIsNoRegularFileIsNoDatabase)
{
    // Opening a pipe for reading normally waits for a writer, and there is none, so an attempt to
    // read it could hold up the test for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.db")).constData(), 0600), 0);
    // The link leads to a device that gives zeros without end.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path("zero.db")).constData()), 0);
    for (const char *name : { "pipe.db", "zero.db" }) {
        SCOPED_TRACE(name);
        fw::SQLiteDatabase db;
        db.setDatabaseFile(file(name));
        try {
            db.Connect();
            ADD_FAILURE() << "no error";
        } catch (const fw::IOError &) {
            ADD_FAILURE() << "an I/O error: the file would be left in place for ever";
        } catch (const fw::DatabaseException &e) {
            // The same number as for a damaged file, so a caller that goes by the number treats
            // both alike; the message tells them apart.
            EXPECT_EQ(e.number(), SQLITE_NOTADB);
            EXPECT_EQ(e.message(), QStringLiteral("“%1” is no regular file").arg(name));
        }
        EXPECT_FALSE(db.IsConnected());
    }
    EXPECT_FALSE(QFile::exists(path("pipe.db-journal")));
}

TEST_F(SQLiteDatabaseTest, OneFailingStepRollsBackTheWholeTransaction)
{
    fw::SQLiteDatabase db;
    createWords(db);
    db.ExecuteSQL("INSERT INTO words VALUES (?, ?)", { "kept", 1 });
    {
        fw::SQLiteTransaction tx(db);
        EXPECT_TRUE(tx.ExecuteSQL("INSERT INTO words VALUES (?, ?)", { "first", 1 }));
        EXPECT_FALSE(
            tx.ExecuteSQL("INSERT INTO words VALUES (?, ?)", { "KEPT", 2 }));  // NOCASE key
        // This row would be valid by itself. It is refused because the step before it failed, and
        // a failed transaction runs nothing more.
        EXPECT_FALSE(tx.ExecuteSQL("INSERT INTO words VALUES (?, ?)", { "after", 3 }));
        EXPECT_TRUE(tx.Failed());
        try {
            // Commit after a failed step raises with the number of that step, here the constraint
            // broken by "KEPT", and stores nothing.
            tx.Commit();
            FAIL() << "no error";
        } catch (const fw::DatabaseException &e) {
            EXPECT_EQ(e.number(), SQLITE_CONSTRAINT);
        }
    }
    // "first" was inserted without an error and is gone all the same; only the row from before the
    // transaction is left.
    EXPECT_EQ(column(db.SelectSQL("SELECT text FROM words"), "text"), QStringList { "kept" });

    {
        fw::SQLiteTransaction tx(db);
        EXPECT_TRUE(tx.ExecuteSQL("INSERT INTO words VALUES (?, ?)", { "dropped", 1 }));
    }  // not committed: rolled back
    {
        fw::SQLiteTransaction tx(db);
        EXPECT_TRUE(
            tx.ExecuteSQL("UPDATE words SET score = score + ? WHERE text = ?", { 4, "KEPT" }));
        tx.Commit();
    }
    fw::RowSet rows = db.SelectSQL("SELECT text, score FROM words");
    EXPECT_EQ(rows.Column("text").StringValue(), "kept");
    // The update found "kept" by way of "KEPT", and its score went from 1 to 1 + 4 = 5.
    EXPECT_EQ(rows.Column("score").IntegerValue(), 5);
    EXPECT_THROW(db.CommitTransaction(), fw::DatabaseException);  // none open
}

TEST_F(SQLiteDatabaseTest, CommittedWorkSurvivesReopeningAndRolledBackWorkDoesNot)
{
    {
        fw::SQLiteDatabase db;
        createWords(db);
        db.BeginTransaction();
        db.ExecuteSQL("INSERT INTO words VALUES (?, ?)", { "committed", 1 });
        db.CommitTransaction();
        // A second transaction on the same connection, left open on purpose when the block ends.
        db.BeginTransaction();
        db.ExecuteSQL("INSERT INTO words VALUES (?, ?)", { "open at close", 1 });
    }  // closed with a transaction open
    fw::SQLiteDatabase db;
    db.setDatabaseFile(file("words.db"));
    db.Connect();
    EXPECT_EQ(column(db.SelectSQL("SELECT text FROM words"), "text"), QStringList { "committed" });
}

TEST_F(SQLiteDatabaseTest, StatementsTakeValuesOnlyAsParameters)
{
    fw::SQLiteDatabase db;
    createWords(db);
    // Several statements with values, or a count of values that differs, run nothing.
    EXPECT_THROW(db.ExecuteSQL("INSERT INTO words VALUES (?, 1); DELETE FROM words", { "a" }),
        fw::DatabaseException);
    EXPECT_THROW(db.ExecuteSQL("INSERT INTO words VALUES (?, ?)", { "a" }), fw::DatabaseException);
    EXPECT_THROW(db.SelectSQL("SELECT * FROM words WHERE text = ?"), fw::DatabaseException);
    // A text without any statement in it is an error too, not a call that does nothing.
    EXPECT_THROW(db.ExecuteSQL("   ", {}), fw::DatabaseException);
    EXPECT_TRUE(db.SelectSQL("SELECT * FROM words").AfterLastRow());
    // Spaces and a comment after the semicolon do not count as a second statement, so values are
    // accepted here.
    db.ExecuteSQL(
        "INSERT INTO words VALUES (?, ?);  -- one statement, a comment after", { "b", 2 });

    // A batch without values runs statement after statement and stops at the first failure.
    EXPECT_THROW(db.ExecuteSQL("INSERT INTO words VALUES ('c', 3);\n"
                               "INSERT INTO nowhere VALUES (1);\n"
                               "INSERT INTO words VALUES ('d', 4);"),
        fw::DatabaseException);
    QStringList texts = column(db.SelectSQL("SELECT text FROM words ORDER BY text"), "text");
    // "b" comes from the single insert and "c" from the batch. No transaction surrounds the batch,
    // so what ran before the failure stays, and "d" is never reached.
    EXPECT_EQ(texts, (QStringList { "b", "c" }));
    try {
        db.ExecuteSQL("SELEC nonsense");
        FAIL() << "no error";
    } catch (const fw::DatabaseException &e) {
        EXPECT_EQ(e.number(), SQLITE_ERROR);
        EXPECT_EQ(e.message(), "near \"SELEC\": syntax error");
    }
}

TEST_F(SQLiteDatabaseTest, ColumnsConvertAsSQLiteDoes)
{
    fw::SQLiteDatabase db;
    createWords(db);
    // A SELECT without a table gives one row. The blob's length is passed because its first byte
    // is zero, which would otherwise end the text; the last value needs more than 32 bits.
    fw::RowSet r
        = db.SelectSQL("SELECT NULL AS n, 42 AS i, 2.5 AS d, '12.9kg' AS t, ? AS b, ? AS big",
            { fw::SQLValue::Blob(QByteArray("\0\1", 2)), std::int64_t(1) << 40 });
    EXPECT_TRUE(r.Column("n").IsNull());
    EXPECT_EQ(r.Column("n").StringValue(), "");
    EXPECT_EQ(r.Column("n").IntegerValue(), 0);
    EXPECT_EQ(r.Column("i").StringValue(), "42");
    EXPECT_EQ(r.Column("d").DoubleValue(), 2.5);
    // The fraction is cut off: 2.5 gives 2.
    EXPECT_EQ(r.Column("d").IntegerValue(), 2);
    // Text is converted by the number it begins with: "12.9kg" gives 12 as an integer and 12.9 as
    // a double, and the letters are ignored.
    EXPECT_EQ(r.Column("t").IntegerValue(), 12);
    EXPECT_EQ(r.Column("t").DoubleValue(), 12.9);
    EXPECT_EQ(r.Column("b").BlobValue(), QByteArray("\0\1", 2));
    EXPECT_EQ(r.Column("big").IntegerValue(), std::int64_t(1) << 40);
    EXPECT_EQ(r.ColumnCount(), 6);
    EXPECT_EQ(r.ColumnName(3), "t");
    EXPECT_THROW(r.Column("nope"), fw::DatabaseException);
    // Columns count from 0, so with six of them 5 is the last and 6 the first one outside.
    EXPECT_THROW(r.ColumnAt(6), fw::OutOfBoundsError);
    r.MoveToNextRow();
    EXPECT_TRUE(r.AfterLastRow());
    // Past the last row there is nothing to read, and even a name that exists raises.
    EXPECT_THROW(r.Column("i"), fw::DatabaseException);
}

TEST_F(SQLiteDatabaseTest, RowCountsAndClosingEndsOpenRowSets)
{
    fw::SQLiteDatabase db;
    createWords(db);
    for (const char *w : { "a", "b", "c" })
        db.ExecuteSQL("INSERT INTO words VALUES (?, 1)", { w });
    fw::RowSet rows = db.SelectSQL("SELECT text FROM words ORDER BY text");
    EXPECT_EQ(rows.Column("text").StringValue(), "a");
    EXPECT_EQ(rows.RowCount(), 3);
    rows.MoveToNextRow();
    EXPECT_EQ(rows.RowCount(), 3);  // all rows, wherever the row set stands
    // Counting must not move the row set: it stands on the second row, as before the count.
    EXPECT_EQ(rows.Column("text").StringValue(), "b");
    // The count has to keep the bound value and cope with the semicolon and the comment at the
    // end; "b" and "c" remain.
    EXPECT_EQ(
        db.SelectSQL("SELECT * FROM `words` WHERE text > ? ; -- the rest", { "a" }).RowCount(), 2);
    EXPECT_EQ(db.SelectSQL("SELECT * FROM words WHERE text = ?", { "none" }).RowCount(), 0);
    EXPECT_THROW(db.SelectSQL("PRAGMA table_info(words)").RowCount(), fw::DatabaseException);
    db.Close();
    // Once the connection is closed the row set cannot be counted, stands at its end and stays
    // there when moved.
    EXPECT_THROW(rows.RowCount(), fw::DatabaseException);
    EXPECT_TRUE(rows.AfterLastRow());
    rows.MoveToNextRow();
    EXPECT_TRUE(rows.AfterLastRow());
    EXPECT_FALSE(db.IsConnected());
}

// --- Kept statements --------------------------------------------------------------------------

TEST_F(SQLiteDatabaseTest, AKeptStatementIsBoundAnewAtEachUse)
{
    fw::SQLiteDatabase db;
    createWords(db);
    const QString insert = QStringLiteral("INSERT INTO words (text, score) VALUES (?, ?)");
    const QString select
        = QStringLiteral("SELECT text, score FROM words WHERE text LIKE ? ORDER BY score DESC");
    // The score is the word's length, which the expected texts below carry after the word.
    for (const QString &w : kAwkward)
        db.ExecuteKept(insert, { w, int(w.size()) });
    // Joins word and score of each row. The size never equals -1, so by default all rows are read;
    // stopAfter 1 makes the reader return false at the first row.
    const auto read = [&](const QString &pattern, int stopAfter = -1) {
        QStringList out;
        db.SelectEach(select, { pattern }, [&](sqlite3_stmt *row) {
            out << fw::SQLiteDatabase::TextColumn(row, 0)
                    + QString::number(fw::SQLiteDatabase::IntegerColumn(row, 1));
            return int(out.size()) != stopAfter;
        });
        return out;
    };
    // LIKE ignores the case of ASCII letters, so "About" belongs to "a%"; the order is by falling
    // score: 5, 2, 1.
    EXPECT_EQ(read(QStringLiteral("a%")), (QStringList { "About5", "ab2", "a1" }));
    EXPECT_EQ(read(QStringLiteral("x%")), (QStringList { "x'); DROP TABLE words;--24", "xyz3" }));
    // A reader that stops leaves the statement ready for the next use.
    EXPECT_EQ(read(QStringLiteral("a%"), 1), (QStringList { "About5" }));
    EXPECT_EQ(read(QStringLiteral("a%")).size(), 3);
    // The wrong number of values raises and runs nothing; the text can be used again.
    EXPECT_THROW(db.ExecuteKept(insert, { QStringLiteral("only") }), fw::DatabaseException);
    db.ExecuteKept(insert, { QStringLiteral("abc"), 9 });
    EXPECT_EQ(read(QStringLiteral("ab%")), (QStringList { "abc9", "About5", "ab2" }));
    // A failing step raises with the database's message; a duplicate key here.
    try {
        db.ExecuteKept(insert, { QStringLiteral("abc"), 1 });
        ADD_FAILURE() << "no failure";
    } catch (const fw::DatabaseException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("UNIQUE"))) << e.message().toStdString();
    }
    // The pattern has no wildcard and finds the one word. Its score is still 9, so the refused
    // insert changed nothing.
    EXPECT_EQ(read(QStringLiteral("abc")), (QStringList { "abc9" }));
}

TEST_F(SQLiteDatabaseTest, KeptStatementsEndWithTheirConnection)
{
    fw::SQLiteDatabase db;
    createWords(db);
    const QString select = QStringLiteral("SELECT COUNT(*) FROM words");
    const auto count = [&] {
        // Starts at -1, so that a reader which is never called is not taken for a count of 0.
        std::int64_t n = -1;
        db.SelectEach(select, {}, [&](sqlite3_stmt *row) {
            n = fw::SQLiteDatabase::IntegerColumn(row, 0);
            // Stops at the first row, before SQLite has reported the end of the statement. The
            // transaction below must be able to end all the same.
            return false;
        });
        return n;
    };
    db.BeginTransaction();
    db.ExecuteKept(QStringLiteral("INSERT INTO words VALUES (?, ?)"), { QStringLiteral("a"), 1 });
    EXPECT_EQ(count(), 1);
    // A statement that was read holds no lock: the transaction ends and another one begins.
    db.RollbackTransaction();
    EXPECT_EQ(count(), 0);
    // The kept statement belongs to the connection being closed. After Connect the same text has
    // to be prepared again, and the count must work as before.
    db.Close();
    db.Connect();
    EXPECT_EQ(count(), 0);
    db.ExecuteSQL(QStringLiteral("DROP TABLE words"));
    // The text was used on this connection while the table existed, but it raises now instead of
    // giving an old answer.
    EXPECT_THROW(count(), fw::DatabaseException);
}

}  // namespace
