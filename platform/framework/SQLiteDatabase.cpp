// SQLite over the C interface. A connection is shared by the database object and its open row
// sets, and closing it finalises their statements first, so a row set never touches a closed
// handle. Failure messages are read before anything else is called on the handle, because
// SQLite keeps the message of the last call only.
#include "platform/framework/SQLiteDatabase.h"

#include <QLocale>

#include <sqlite3.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

namespace fw {

namespace detail {

struct Connection
{
    sqlite3 *db = nullptr;
    std::set<Cursor *> cursors;
    // Statements prepared once and kept, by their text (SelectEach, ExecuteKept).
    std::unordered_map<QString, sqlite3_stmt *> kept;
    // Declared after the handle, so it is destroyed after close() ran.
    std::shared_ptr<void> attachment;

    void close();
    ~Connection() { close(); }
};

struct Cursor
{
    std::shared_ptr<Connection> connection;
    QString sql;  // the query's own text and its values, for RowCount
    SQLValues values;
    sqlite3_stmt *stmt = nullptr;
    std::vector<QString> names;
    std::vector<SQLValue> row;
    bool afterLast = true;

    void finalize()
    {
        if (stmt)
            sqlite3_finalize(stmt);
        stmt = nullptr;
        afterLast = true;
        row.clear();
    }
    ~Cursor()
    {
        finalize();
        if (connection)
            connection->cursors.erase(this);
    }
};

void Connection::close()
{
    for (Cursor *c : cursors)
        c->finalize();
    cursors.clear();
    for (auto &[sql, stmt] : kept)
        sqlite3_finalize(stmt);
    kept.clear();
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
}

}  // namespace detail

namespace {

using detail::Connection;
using detail::Cursor;

constexpr int kNoStatement = SQLITE_MISUSE;

// The failure for result code rc as its exception: the file's kind of failure or the
// database's. db may be null (the message then is SQLite's text for the code).
std::exception_ptr failure(sqlite3 *db, int rc)
{
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    int err = db ? sqlite3_system_errno(db) : 0;
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
        return std::make_exception_ptr(DatabaseIOError(err ? err : ENOENT, rc, message));
    case SQLITE_IOERR:
    case SQLITE_NOLFS:
        return std::make_exception_ptr(DatabaseIOError(err ? err : EIO, rc, message));
    case SQLITE_FULL:
        return std::make_exception_ptr(DatabaseIOError(err ? err : ENOSPC, rc, message));
    case SQLITE_READONLY:
        return std::make_exception_ptr(DatabaseIOError(err ? err : EROFS, rc, message));
    case SQLITE_PERM:
        return std::make_exception_ptr(DatabaseIOError(err ? err : EACCES, rc, message));
    default:
        return std::make_exception_ptr(DatabaseException(rc, message));
    }
}

[[noreturn]] void raise(sqlite3 *db, int rc)
{
    std::rethrow_exception(failure(db, rc));
}

[[noreturn]] void misuse(const QString &message)
{
    throw DatabaseException(kNoStatement, message);
}

// Binds values to the parameters of stmt in order; a failure finalises stmt and raises.
void bindValues(sqlite3 *db, sqlite3_stmt *stmt, const SQLValues &values)
{
    int rc = SQLITE_OK;
    const int wanted = sqlite3_bind_parameter_count(stmt);
    if (wanted != static_cast<int>(values.size())) {
        sqlite3_finalize(stmt);
        throw DatabaseException(SQLITE_RANGE,
            QStringLiteral("The statement takes %1 values, %2 given")
                .arg(wanted)
                .arg(values.size()));
    }
    for (int i = 0; i < wanted; ++i) {
        const SQLValue &v = values[static_cast<std::size_t>(i)];
        switch (v.Type()) {
        case SQLValue::Types::Null:
            rc = sqlite3_bind_null(stmt, i + 1);
            break;
        case SQLValue::Types::Integer:
            rc = sqlite3_bind_int64(stmt, i + 1, v.IntegerValue());
            break;
        case SQLValue::Types::Double:
            rc = sqlite3_bind_double(stmt, i + 1, v.DoubleValue());
            break;
        case SQLValue::Types::Text: {
            const QByteArray utf8 = v.StringValue().toUtf8();
            rc = sqlite3_bind_text64(stmt, i + 1, utf8.constData(),
                static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case SQLValue::Types::Blob: {
            const QByteArray bytes = v.BlobValue();
            rc = sqlite3_bind_blob64(stmt, i + 1, bytes.constData(),
                static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            std::exception_ptr e = failure(db, rc);
            sqlite3_finalize(stmt);
            std::rethrow_exception(e);
        }
    }
}

// Prepares sql as exactly one statement.
sqlite3_stmt *prepareOnly(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        raise(db, rc);
    if (!stmt)
        misuse(QStringLiteral("The SQL holds no statement"));
    const char *end = text.constData() + text.size();
    sqlite3_stmt *next = nullptr;
    rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, nullptr);
    if (rc != SQLITE_OK || next) {
        sqlite3_finalize(next);
        sqlite3_finalize(stmt);
        misuse(QStringLiteral("The SQL holds more than one statement; values bind to one only"));
    }
    return stmt;
}

// Prepares sql as exactly one statement and binds values to its parameters in order.
sqlite3_stmt *prepareOne(sqlite3 *db, const QString &sql, const SQLValues &values)
{
    sqlite3_stmt *stmt = prepareOnly(db, sql);
    bindValues(db, stmt, values);
    return stmt;
}

SQLValue columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return SQLValue(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return SQLValue(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return SQLValue(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return SQLValue::Blob(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
            sqlite3_column_bytes(stmt, i)));
    default:
        return {};
    }
}

// Steps the cursor to its next row. A failure ends the cursor and raises.
void step(Cursor &c)
{
    if (!c.stmt) {
        c.afterLast = true;
        return;
    }
    const int rc = sqlite3_step(c.stmt);
    if (rc == SQLITE_ROW) {
        const int n = sqlite3_column_count(c.stmt);
        c.row.clear();
        c.row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            c.row.push_back(columnValue(c.stmt, i));
        c.afterLast = false;
        return;
    }
    if (rc == SQLITE_DONE) {
        c.finalize();
        return;
    }
    std::exception_ptr e = failure(c.connection->db, rc);
    c.finalize();
    std::rethrow_exception(e);
}

// The longest leading decimal number of text ("12.5kg" gives "12.5"), as SQLite reads one.
QString leadingNumber(const QString &text, bool *isInteger)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
            ++i;
        return i > from;
    };
    bool any = digits();
    *isInteger = true;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        any = digits() || any;
        *isInteger = false;
    }
    if (any && i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        const qsizetype mark = i++;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        if (digits())
            *isInteger = false;
        else
            i = mark;
    }
    return any ? t.left(i) : QString();
}

}  // namespace

DatabaseException::DatabaseException(int extendedCode, QString message)
    : Error(extendedCode & 0xff, std::move(message))
    , extendedCode_(extendedCode)
{ }

DatabaseIOError::DatabaseIOError(int err, int extendedCode, QString message)
    : IOError(err, std::move(message))
    , extendedCode_(extendedCode)
{ }

SQLValue SQLValue::Blob(const QByteArray &bytes)
{
    SQLValue v;
    v.type_ = Types::Blob;
    v.blob_ = bytes;
    return v;
}

QString SQLValue::StringValue() const
{
    switch (type_) {
    case Types::Null:
        return {};
    case Types::Integer:
        return QString::number(integer_);
    case Types::Double:
        return QString::number(double_, 'g', 15);
    case Types::Text:
        return text_;
    case Types::Blob:
        return QString::fromUtf8(blob_);
    }
    return {};
}

std::int64_t SQLValue::IntegerValue() const
{
    switch (type_) {
    case Types::Integer:
        return integer_;
    case Types::Double:
        return static_cast<std::int64_t>(double_);
    case Types::Text:
    case Types::Blob: {
        bool integral = true;
        const QString number = leadingNumber(StringValue(), &integral);
        bool ok = false;
        const qlonglong v = integral ? QLocale::c().toLongLong(number, &ok) : 0;
        return ok ? v : static_cast<std::int64_t>(QLocale::c().toDouble(number));
    }
    case Types::Null:
        break;
    }
    return 0;
}

double SQLValue::DoubleValue() const
{
    switch (type_) {
    case Types::Integer:
        return static_cast<double>(integer_);
    case Types::Double:
        return double_;
    case Types::Text:
    case Types::Blob: {
        bool integral = true;
        return QLocale::c().toDouble(leadingNumber(StringValue(), &integral));
    }
    case Types::Null:
        break;
    }
    return 0;
}

QByteArray SQLValue::BlobValue() const
{
    return type_ == Types::Blob ? blob_ : StringValue().toUtf8();
}

RowSet::RowSet(std::shared_ptr<Cursor> cursor)
    : cursor_(std::move(cursor))
{ }

RowSet::RowSet(RowSet &&) noexcept = default;
RowSet &RowSet::operator=(RowSet &&) noexcept = default;
RowSet::~RowSet() = default;

bool RowSet::AfterLastRow() const
{
    return !cursor_ || cursor_->afterLast;
}

void RowSet::MoveToNextRow()
{
    if (cursor_)
        step(*cursor_);
}

std::int64_t RowSet::RowCount() const
{
    if (!cursor_ || !cursor_->connection->db)
        misuse(QStringLiteral("The row set is closed"));
    QString inner = cursor_->sql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    // The line break ends a comment at the end of the query.
    sqlite3 *db = cursor_->connection->db;
    sqlite3_stmt *stmt = prepareOne(db,
        QStringLiteral("SELECT count(*) FROM (") + inner + QStringLiteral("\n)"), cursor_->values);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        std::exception_ptr e = failure(db, rc);
        sqlite3_finalize(stmt);
        std::rethrow_exception(e);
    }
    const std::int64_t n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

int RowSet::ColumnCount() const
{
    return cursor_ ? static_cast<int>(cursor_->names.size()) : 0;
}

QString RowSet::ColumnName(int index) const
{
    if (index < 0 || index >= ColumnCount())
        throw OutOfBoundsError(QStringLiteral("Column %1 does not exist").arg(index));
    return cursor_->names[static_cast<std::size_t>(index)];
}

DatabaseColumn RowSet::ColumnAt(int index) const
{
    const QString name = ColumnName(index);
    if (AfterLastRow())
        misuse(QStringLiteral("There is no current row"));
    return DatabaseColumn(name, cursor_->row[static_cast<std::size_t>(index)]);
}

DatabaseColumn RowSet::Column(const QString &name) const
{
    for (int i = 0; i < ColumnCount(); ++i) {
        if (cursor_->names[static_cast<std::size_t>(i)].compare(name, Qt::CaseInsensitive) == 0)
            return ColumnAt(i);
    }
    throw DatabaseException(SQLITE_RANGE, QStringLiteral("no such column: %1").arg(name));
}

void RowSet::Close()
{
    cursor_.reset();
}

SQLiteDatabase::SQLiteDatabase() = default;

SQLiteDatabase::~SQLiteDatabase()
{
    Close();
}

sqlite3 *SQLiteDatabase::handle() const
{
    if (!connection_ || !connection_->db)
        misuse(QStringLiteral("The database is not connected"));
    return connection_->db;
}

namespace {

// SQLite gives each connection a block for 20 pages of cache at its first read, and writes into
// every page of it: some 90 KB per open database, held while it is open, where a connection
// that reads a few pages needs a few. Without the block, pages are allocated as they are read.
// Set before SQLite's first use in the process; after it, SQLite refuses it and keeps its own.
void configureOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, static_cast<void *>(nullptr), 0, 0);
    });
}

}  // namespace

// Both sizes in KiB, which SQLite takes as negative figures. The read pages a keystroke needs
// most, the upper levels of the indexes it walks, are the ones read most recently, so they
// stay; the spill threshold is SQLite's default cache size, where it spilled before.
void SQLiteDatabase::BoundPageCache(int readKiB)
{
    constexpr int kSpillKiB = 2000;
    ExecuteSQL(QStringLiteral("PRAGMA cache_size = -%1").arg(readKiB));
    ExecuteSQL(QStringLiteral("PRAGMA cache_spill = -%1").arg(kSpillKiB));
}

void SQLiteDatabase::open(int flags)
{
    configureOnce();
    Close();
    const std::filesystem::path &path = file_.path();
    // SQLite would wait for ever reading a named pipe, and take a device for a database.
    struct stat st
    { };
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        throw DatabaseException(SQLITE_NOTADB,
            QStringLiteral("“%1” is no regular file").arg(toQString(path.filename())));
    }
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // Opening reads nothing; reading the schema shows whether the file is a database.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        std::exception_ptr e = failure(db, rc);
        sqlite3_close_v2(db);
        std::rethrow_exception(e);
    }
    connection_ = std::make_shared<Connection>();
    connection_->db = db;
}

void SQLiteDatabase::Connect()
{
    open(SQLITE_OPEN_READWRITE);
}

void SQLiteDatabase::ConnectReadOnly()
{
    open(SQLITE_OPEN_READONLY);
}

void SQLiteDatabase::CreateDatabase()
{
    open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool SQLiteDatabase::IsConnected() const
{
    return connection_ && connection_->db;
}

std::shared_ptr<void> &SQLiteDatabase::Attachment()
{
    handle();
    return connection_->attachment;
}

void SQLiteDatabase::Close()
{
    if (connection_)
        connection_->close();
    connection_.reset();
}

void SQLiteDatabase::ExecuteSQL(const QString &sql)
{
    sqlite3 *db = handle();
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(db, rc);
}

void SQLiteDatabase::ExecuteSQL(const QString &sql, const SQLValues &values)
{
    sqlite3 *db = handle();
    sqlite3_stmt *stmt = prepareOne(db, sql, values);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE) {
        std::exception_ptr e = failure(db, rc);
        sqlite3_finalize(stmt);
        std::rethrow_exception(e);
    }
    sqlite3_finalize(stmt);
}

RowSet SQLiteDatabase::SelectSQL(const QString &sql, const SQLValues &values)
{
    sqlite3 *db = handle();
    auto cursor = std::make_shared<Cursor>();
    cursor->stmt = prepareOne(db, sql, values);
    cursor->sql = QString::fromUtf8(sqlite3_sql(cursor->stmt));  // the one statement, no tail
    cursor->values = values;
    cursor->connection = connection_;
    connection_->cursors.insert(cursor.get());
    const int n = sqlite3_column_count(cursor->stmt);
    for (int i = 0; i < n; ++i)
        cursor->names.push_back(QString::fromUtf8(sqlite3_column_name(cursor->stmt, i)));
    step(*cursor);
    return RowSet(std::move(cursor));
}

sqlite3_stmt *SQLiteDatabase::keptStatement(const QString &sql, const SQLValues &values)
{
    sqlite3 *db = handle();
    auto &kept = connection_->kept;
    auto it = kept.find(sql);
    if (it == kept.end()) {
        it = kept.emplace(sql, prepareOnly(db, sql)).first;
    } else {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
    }
    try {
        bindValues(db, it->second, values);
    } catch (...) {
        kept.erase(it);  // finalised by the failed bind
        throw;
    }
    return it->second;
}

void SQLiteDatabase::SelectEach(
    const QString &sql, const SQLValues &values, const std::function<bool(sqlite3_stmt *row)> &row)
{
    sqlite3_stmt *stmt = keptStatement(sql, values);
    // The statement is reset however this ends, so it holds no read lock and no half-read
    // rows until its next use.
    struct Reset
    {
        sqlite3_stmt *stmt;
        ~Reset() { sqlite3_reset(stmt); }
    } reset { stmt };
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!row(stmt))
            return;
    }
    if (rc != SQLITE_DONE)
        raise(handle(), rc);
}

void SQLiteDatabase::ExecuteKept(const QString &sql, const SQLValues &values)
{
    SelectEach(sql, values, [](sqlite3_stmt *) {
        return true;
    });
}

QString SQLiteDatabase::TextColumn(sqlite3_stmt *row, int index)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, index)),
        sqlite3_column_bytes(row, index));
}

std::int64_t SQLiteDatabase::IntegerColumn(sqlite3_stmt *row, int index)
{
    return sqlite3_column_int64(row, index);
}

void SQLiteDatabase::BeginTransaction()
{
    ExecuteSQL(QStringLiteral("BEGIN TRANSACTION"));
}

void SQLiteDatabase::CommitTransaction()
{
    ExecuteSQL(QStringLiteral("COMMIT"));
}

void SQLiteDatabase::RollbackTransaction()
{
    ExecuteSQL(QStringLiteral("ROLLBACK"));
}

int SQLiteDatabase::Changes() const
{
    return sqlite3_changes(handle());
}

std::int64_t SQLiteDatabase::LastRowID() const
{
    return sqlite3_last_insert_rowid(handle());
}

SQLiteTransaction::SQLiteTransaction(SQLiteDatabase &db)
    : db_(db)
{
    db_.BeginTransaction();
    open_ = true;
}

SQLiteTransaction::~SQLiteTransaction()
{
    Rollback();
}

bool SQLiteTransaction::ExecuteSQL(const QString &sql, const SQLValues &values)
{
    if (failure_ || !open_)
        return false;
    try {
        db_.ExecuteSQL(sql, values);
        return true;
    } catch (...) {
        failure_ = std::current_exception();
        return false;
    }
}

void SQLiteTransaction::Commit()
{
    if (!open_)
        misuse(QStringLiteral("The transaction has ended"));
    if (failure_) {
        Rollback();
        std::rethrow_exception(failure_);
    }
    try {
        db_.CommitTransaction();
        open_ = false;
    } catch (...) {
        Rollback();
        throw;
    }
}

void SQLiteTransaction::Rollback()
{
    if (!open_)
        return;
    open_ = false;
    try {
        // SQLite may have ended the transaction itself after an I/O failure.
        if (db_.IsConnected())
            db_.RollbackTransaction();
    } catch (const Error &) { }
}

QString sqlLikeEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString sqlLikePrefix(const QString &prefix)
{
    return sqlLikeEscape(prefix) + QLatin1Char('%');
}

}  // namespace fw
