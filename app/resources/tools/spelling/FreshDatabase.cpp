/*
 * Encodes code points as UTF-8 and builds an SQLite database under a temporary name. The
 * constructor opens the temporary file, runs the schema and begins a transaction; statements
 * prepared after that stay owned by the object until finish() finalizes them, commits, closes and
 * renames. A non-null db_ means the work is unfinished: close() then drops the connection and
 * deletes the temporary file, and once db_ is null it leaves the disk alone.
 */
#include "FreshDatabase.h"

#include "SpellingSources.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace spelling {

void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        // U+00E9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

FreshDatabase::FreshDatabase(const std::string &target, const std::string &schemaPath)
    : target_(target)
    , temporary_(target + ".part")
{
    const std::string schema = readText(schemaPath);
    // A .part file left by a killed run would otherwise be opened with its old tables still in it.
    std::filesystem::remove(temporary_);
    if (sqlite3_open_v2(
            temporary_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // The message is copied first because it belongs to the connection. A destructor does not
        // run when its constructor throws, so close() has to be called here.
        close();
        throw std::runtime_error(temporary_ + ": " + message);
    }
    char *error = nullptr;
    if (sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown failure";
        sqlite3_free(error);
        close();
        throw std::runtime_error(schemaPath + ": " + message);
    }
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_);
        close();
        throw std::runtime_error("BEGIN: " + message);
    }
}

FreshDatabase::~FreshDatabase()
{
    close();
}

void FreshDatabase::close()
{
    // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
    for (sqlite3_stmt *statement : statements_)
        sqlite3_finalize(statement);
    statements_.clear();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

void FreshDatabase::check(int result, const std::string &what) const
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw std::runtime_error(what + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt *FreshDatabase::prepare(const char *sql, const std::string &what)
{
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr), what);
    statements_.push_back(statement);
    return statement;
}

void FreshDatabase::finish()
{
    for (sqlite3_stmt *statement : statements_)
        sqlite3_finalize(statement);
    statements_.clear();
    check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
    if (sqlite3_close(db_) != SQLITE_OK)
        throw std::runtime_error(temporary_ + ": cannot close the database");
    // From here close() no longer removes the temporary file, so a failed rename has to do it
    // below.
    db_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) {
        std::filesystem::remove(temporary_, ec);
        throw std::runtime_error(target_ + ": " + ec.message());
    }
}

}  // namespace spelling
