// The best rows of the short patterns, kept with each dictionary connection. A word's first
// letter or two match thousands of rows, which the query must all read and sort to find the
// hundred best; the cache holds those hundred per pattern and keeps them true as the
// connection writes (learning, new words, the editor's removals), so a keystroke reads no
// table. Anything it cannot follow row by row (a rollback, another connection's commit, a
// change of the schema, a bulk change) empties it, and the next query reads the table again.
// Main thread only, as the connection.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace fw {
class SQLiteDatabase;
}

namespace prediction {

struct Patterns;

class SuggestionCache
{
public:
    // The cache of db's connection, made and tied to it at the first call.
    static SuggestionCache &of(fw::SQLiteDatabase &db);

    // Whether the cache answers for patterns: each one a plain beginning (no wildcard but the
    // final "%") shorter than the cached length.
    static bool answers(const Patterns &patterns);

    // The texts the suggestion query gives for patterns (which answers() accepts), from the
    // cache or, the first time, from the table.
    std::vector<QString> words(fw::SQLiteDatabase &db, const Patterns &patterns, bool alphabetical);

    // How many patterns are held; for the tests.
    std::size_t held() const { return entries_.size(); }

    ~SuggestionCache();
    SuggestionCache(const SuggestionCache &) = delete;
    SuggestionCache &operator=(const SuggestionCache &) = delete;

private:
    SuggestionCache() = default;

    struct Row
    {
        std::int64_t rowid = 0;
        QString text;
        QByteArray textUtf8;  // the order of SQLite's BINARY collation
        QString matchText;
        std::int64_t score = 0;
    };
    struct Entry
    {
        std::vector<QString> beginnings;  // the patterns without their "%"
        bool alphabetical = false;
        std::vector<Row> rows;  // in the query's order; all matching rows when fewer than full
    };

    void follow(fw::SQLiteDatabase &db);
    void catchUp(fw::SQLiteDatabase &db);
    // Applies the row's new state (nothing: deleted) to entry; false when the entry can no
    // longer say which rows are best.
    static bool apply(Entry &entry, std::int64_t rowid, const std::optional<Row> &row);
    static bool before(const Row &a, const Row &b, bool alphabetical);

    static void changed(
        void *self, int op, const char *database, const char *table, long long rowid);
    static void rolledBack(void *self);
    static int authorize(
        void *self, int action, const char *a, const char *b, const char *c, const char *d);

    std::map<std::pair<bool, std::vector<QString>>, Entry> entries_;
    std::set<std::int64_t> pending_;  // rows of tbl_Prediction changed since the last query
    std::int64_t hooked_ = 0;  // row changes the hook saw since the last query
    std::int64_t totalChanges_ = 0;  // the connection's count at the last query
    std::int64_t dataVersion_ = -1;
    bool stale_ = false;  // something happened that the hook does not show row by row
    void *handle_ = nullptr;
};

}  // namespace prediction
