// What the resource tools share: UTF-8 writing, and a database made whole beside its place and
// renamed into it, so that a failed run leaves no half-made file for the build to take as done.
#pragma once

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace spelling {

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string &out, char32_t code);

// A new database at target: written as target.part with the schema's statements run and one
// transaction open; finish() commits it and renames it into place. Destroyed unfinished (a
// failure on the way), it is closed and target.part removed; target is left as it was. Every
// failure throws std::runtime_error naming what failed.
class FreshDatabase
{
public:
    FreshDatabase(const std::string &target, const std::string &schemaPath);
    ~FreshDatabase();
    FreshDatabase(const FreshDatabase &) = delete;
    FreshDatabase &operator=(const FreshDatabase &) = delete;

    sqlite3 *db() const { return db_; }
    // Throws unless result is SQLITE_OK, SQLITE_DONE or SQLITE_ROW.
    void check(int result, const std::string &what) const;
    // A statement kept until finish() or the end.
    sqlite3_stmt *prepare(const char *sql, const std::string &what);
    void finish();

private:
    void close();
    std::string target_;
    std::string temporary_;
    sqlite3 *db_ = nullptr;
    std::vector<sqlite3_stmt *> statements_;
};

}  // namespace spelling
