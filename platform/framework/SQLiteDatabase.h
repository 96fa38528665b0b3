// SQLite databases over sqlite3. Every value reaches SQL as a bound parameter: statements take
// their values as a list, and there is no call that puts a value into the SQL text. Connect()
// opens an existing file only and never makes one; CreateDatabase() makes it. Failures raise
// DatabaseIOError (an IOError: the file cannot be opened, read or written; number = errno) or
// DatabaseException (the file is no database or is damaged, or the SQL fails; number = the
// SQLite result code), each with SQLite's own message, so callers can branch on the kind. A
// file that is no database is left byte for byte as it was. Main thread only.
#pragma once

#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

// A failure of the database or of the SQL (a SQLite result code as number).
class DatabaseException : public Error
{
public:
    DatabaseException(int extendedCode, QString message);
    int ExtendedCode() const { return extendedCode_; }

private:
    int extendedCode_;
};

// A failure to open, read or write the database file (errno as number).
class DatabaseIOError : public IOError
{
public:
    DatabaseIOError(int err, int extendedCode, QString message);
    int ExtendedCode() const { return extendedCode_; }

private:
    int extendedCode_;
};

// One value to bind, or read from a row.
class SQLValue
{
public:
    enum class Types { Null, Integer, Double, Text, Blob };

    SQLValue() = default;  // NULL
    SQLValue(std::nullptr_t) { }
    SQLValue(bool value)
        : type_(Types::Integer)
        , integer_(value ? 1 : 0)
    { }
    template <std::integral T>
    requires(!std::same_as<T, bool>) SQLValue(T value)
        : type_(Types::Integer)
        , integer_(static_cast<std::int64_t>(value))
    { }
    SQLValue(double value)
        : type_(Types::Double)
        , double_(value)
    { }
    SQLValue(const QString &text)
        : type_(Types::Text)
        , text_(text)
    { }
    SQLValue(const char *utf8Text)
        : SQLValue(QString::fromUtf8(utf8Text))
    { }
    static SQLValue Blob(const QByteArray &bytes);

    Types Type() const { return type_; }
    bool IsNull() const { return type_ == Types::Null; }
    // Conversions as SQLite makes them: NULL gives "" or 0; a text gives its leading number.
    QString StringValue() const;
    std::int64_t IntegerValue() const;
    double DoubleValue() const;
    bool BooleanValue() const { return IntegerValue() != 0; }
    QByteArray BlobValue() const;

private:
    Types type_ = Types::Null;
    std::int64_t integer_ = 0;
    double double_ = 0;
    QString text_;
    QByteArray blob_;
};

using SQLValues = std::vector<SQLValue>;

// One column of the current row.
class DatabaseColumn : public SQLValue
{
public:
    DatabaseColumn(QString name, SQLValue value)
        : SQLValue(std::move(value))
        , name_(std::move(name))
    { }
    const QString &Name() const { return name_; }

private:
    QString name_;
};

namespace detail {
struct Connection;
struct Cursor;
}  // namespace detail

// The rows of a query, read one at a time: the first row is current when it is returned.
// Closing the database ends it (AfterLastRow() then holds).
class RowSet
{
public:
    RowSet(RowSet &&) noexcept;
    RowSet &operator=(RowSet &&) noexcept;
    ~RowSet();

    bool AfterLastRow() const;
    // Raises DatabaseException or DatabaseIOError when reading the next row fails.
    void MoveToNextRow();
    // How many rows the query gives in all, counted by SQLite without reading them (the
    // query runs once more, with the same values). Raises as SelectSQL; a statement that is
    // not a query raises DatabaseException.
    std::int64_t RowCount() const;
    int ColumnCount() const;
    QString ColumnName(int index) const;
    // A column of the current row by name, without regard to letter case. Raises
    // DatabaseException for an unknown name or when there is no current row.
    DatabaseColumn Column(const QString &name) const;
    // Raises OutOfBoundsError outside 0..ColumnCount()-1, DatabaseException without a row.
    DatabaseColumn ColumnAt(int index) const;
    void Close();

private:
    friend class SQLiteDatabase;
    explicit RowSet(std::shared_ptr<detail::Cursor> cursor);
    std::shared_ptr<detail::Cursor> cursor_;
};

class SQLiteDatabase
{
public:
    SQLiteDatabase();
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase &) = delete;
    SQLiteDatabase &operator=(const SQLiteDatabase &) = delete;

    const FolderItem &DatabaseFile() const { return file_; }
    // Takes effect at the next Connect() or CreateDatabase().
    void setDatabaseFile(const FolderItem &file) { file_ = file; }

    // Opens the existing file read-write and checks that it is a database. A missing file
    // raises DatabaseIOError (ENOENT) and nothing is made; one that is no regular file (a named
    // pipe, a device) raises DatabaseException (SQLITE_NOTADB) without being opened. Closes an
    // open connection first.
    void Connect();
    // Opens the existing file for reading only, as Connect checks it: for a second connection
    // that reads beside the one that writes.
    void ConnectReadOnly();
    // Makes the file as a new, empty database, or opens it when it exists.
    void CreateDatabase();
    bool IsConnected() const;
    // Ends the connection; an open transaction is rolled back and open row sets end.
    void Close();

    // Runs every statement of sql in turn, without values, stopping at the first failure;
    // the statements before it stay in effect and no transaction is implied.
    void ExecuteSQL(const QString &sql);
    // Runs one statement with its "?" parameters bound, in order, to values. A statement that
    // is not exactly one, or a count of values that differs from its parameters, raises
    // DatabaseException and runs nothing.
    void ExecuteSQL(const QString &sql, const SQLValues &values);
    // The rows of one statement with its parameters bound to values (as ExecuteSQL).
    RowSet SelectSQL(const QString &sql, const SQLValues &values = {});

    // For statements run very often (at every keystroke): sql is prepared once per connection
    // and kept until the connection closes, then only reset and bound anew. row is called for
    // each row, in order, until it returns false; it reads the columns with TextColumn and
    // IntegerColumn and must not keep the row. Raises as SelectSQL.
    void SelectEach(const QString &sql, const SQLValues &values,
        const std::function<bool(sqlite3_stmt *row)> &row);
    // ExecuteSQL with a kept statement.
    void ExecuteKept(const QString &sql, const SQLValues &values);
    static QString TextColumn(sqlite3_stmt *row, int index);
    static std::int64_t IntegerColumn(sqlite3_stmt *row, int index);

    void BeginTransaction();
    // Raise DatabaseException when no transaction is open.
    void CommitTransaction();
    void RollbackTransaction();

    // Bounds the pages of its file the connection keeps once read to readKiB, where SQLite
    // keeps 2 MB of them: for a large file that a keystroke reads a few pages of, whose pages
    // the system's file cache holds anyway. The pages an open transaction changed stay in
    // memory until it ends, as many as without the bound (only beyond SQLite's 2 MB are they
    // written to the file before the commit). Raises DatabaseException.
    static constexpr int kFewPagesKiB = 256;
    void BoundPageCache(int readKiB = kFewPagesKiB);

    // Rows changed by the last INSERT, UPDATE or DELETE; the row id of the last INSERT.
    int Changes() const;
    std::int64_t LastRowID() const;

    // For a cache of the connection's rows that follows its changes through SQLite's hooks:
    // the handle (raises when not connected), and a value kept with the connection that is
    // dropped only after the connection has closed, so a new connection starts without it.
    sqlite3 *NativeHandle() const { return handle(); }
    std::shared_ptr<void> &Attachment();

private:
    void open(int flags);
    sqlite3 *handle() const;
    sqlite3_stmt *keptStatement(const QString &sql, const SQLValues &values);

    FolderItem file_;
    std::shared_ptr<detail::Connection> connection_;
};

// Multi-step work in one transaction: the first failing step is recorded and every later
// step does nothing, so the work is kept whole or not at all. The destructor rolls back what
// was not committed.
class SQLiteTransaction
{
public:
    // Begins the transaction. Raises as SQLiteDatabase::BeginTransaction.
    explicit SQLiteTransaction(SQLiteDatabase &db);
    ~SQLiteTransaction();
    SQLiteTransaction(const SQLiteTransaction &) = delete;
    SQLiteTransaction &operator=(const SQLiteTransaction &) = delete;

    // Runs one statement (as SQLiteDatabase::ExecuteSQL) unless a step failed before.
    // Returns whether it ran and succeeded.
    bool ExecuteSQL(const QString &sql, const SQLValues &values = {});
    bool Failed() const { return failure_ != nullptr; }
    // Commits when every step succeeded. Otherwise rolls back and raises the first failure.
    void Commit();
    void Rollback();

private:
    SQLiteDatabase &db_;
    std::exception_ptr failure_;
    bool open_ = false;
};

// A LIKE pattern that matches every text beginning with prefix, and only those: "%", "_" and
// "\" in prefix are escaped with "\", so the statement must say LIKE ? ESCAPE '\'. As LIKE
// does, the match ignores the letter case of A to Z.
QString sqlLikePrefix(const QString &prefix);
// text with "%", "_" and "\" escaped for a LIKE pattern with ESCAPE '\'.
QString sqlLikeEscape(const QString &text);

}  // namespace fw
