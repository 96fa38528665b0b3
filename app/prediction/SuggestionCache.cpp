// The cache follows the connection through three SQLite hooks: the update hook names each row
// of tbl_Prediction that is inserted, updated or deleted (the rows are read again at the next
// query, as a hook may not use the connection), the rollback hook and the authorizer report
// what undoes or reshapes rows without naming them. The connection's change count shows rows
// that changed without the hook (a table emptied at once), PRAGMA data_version another
// connection's commit.
#include "prediction/SuggestionCache.h"

#include "platform/framework/SQLiteDatabase.h"
#include "prediction/PredictionEngine.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace prediction {

namespace {

// Patterns that fix fewer characters than this match thousands of rows.
constexpr qsizetype kCachedLength = 3;
// Beyond these the cache starts again rather than follow row by row.
constexpr std::size_t kMostEntries = 4000;
constexpr std::size_t kMostPending = 2000;

// Whether text begins with beginning as LIKE compares: letters A to Z in either case, every
// other character exactly.
bool beginsLike(const QString &text, const QString &beginning)
{
    if (text.size() < beginning.size())
        return false;
    for (qsizetype i = 0; i < beginning.size(); ++i) {
        const char16_t a = text.at(i).unicode();
        const char16_t b = beginning.at(i).unicode();
        if (a == b)
            continue;
        if (a >= 0x80 || b >= 0x80)
            return false;
        const auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

// Equal as the NOCASE collation compares (A to Z folded).
bool equalNoCase(const QString &a, const QString &b)
{
    return a.size() == b.size() && beginsLike(a, b);
}

}  // namespace

SuggestionCache::~SuggestionCache() = default;

SuggestionCache &SuggestionCache::of(fw::SQLiteDatabase &db)
{
    std::shared_ptr<void> &slot = db.Attachment();
    if (!slot) {
        std::shared_ptr<SuggestionCache> cache(new SuggestionCache);
        cache->follow(db);
        slot = cache;
    }
    return *static_cast<SuggestionCache *>(slot.get());
}

bool SuggestionCache::answers(const Patterns &patterns)
{
    const auto plain = [](const QString &p) {
        if (!p.endsWith(u'%') || p.size() - 1 >= kCachedLength)
            return false;
        for (qsizetype i = 0; i + 1 < p.size(); ++i) {
            if (p.at(i) == u'%' || p.at(i) == u'_')
                return false;
        }
        return true;
    };
    return plain(patterns.main)
        && std::all_of(patterns.alternatives.begin(), patterns.alternatives.end(), plain);
}

void SuggestionCache::follow(fw::SQLiteDatabase &db)
{
    sqlite3 *h = db.NativeHandle();
    handle_ = h;
    sqlite3_update_hook(h, &SuggestionCache::changed, this);
    sqlite3_rollback_hook(h, &SuggestionCache::rolledBack, this);
    sqlite3_set_authorizer(h, &SuggestionCache::authorize, this);
    totalChanges_ = sqlite3_total_changes64(h);
}

void SuggestionCache::changed(
    void *self, int, const char *database, const char *table, long long rowid)
{
    auto *cache = static_cast<SuggestionCache *>(self);
    ++cache->hooked_;
    if (std::strcmp(database, "main") != 0 || sqlite3_stricmp(table, "tbl_Prediction") != 0)
        return;
    if (cache->entries_.empty())
        return;
    if (cache->pending_.size() >= kMostPending)
        cache->stale_ = true;
    else
        cache->pending_.insert(rowid);
}

void SuggestionCache::rolledBack(void *self)
{
    static_cast<SuggestionCache *>(self)->stale_ = true;
}

int SuggestionCache::authorize(
    void *self, int action, const char *a, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_FUNCTION:
    case SQLITE_PRAGMA:
    case SQLITE_RECURSIVE:
        break;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        // ROLLBACK TO a savepoint undoes rows without the rollback hook.
        if (a && sqlite3_stricmp(a, "ROLLBACK") == 0)
            static_cast<SuggestionCache *>(self)->stale_ = true;
        break;
    default:
        // The schema changes (a table dropped or made, a file attached).
        static_cast<SuggestionCache *>(self)->stale_ = true;
        break;
    }
    return SQLITE_OK;
}

bool SuggestionCache::before(const Row &a, const Row &b, bool alphabetical)
{
    if (alphabetical) {
        if (a.textUtf8 != b.textUtf8)
            return a.textUtf8 < b.textUtf8;
        return a.score > b.score;
    }
    if (a.score != b.score)
        return a.score > b.score;
    return a.textUtf8 < b.textUtf8;
}

bool SuggestionCache::apply(Entry &entry, std::int64_t rowid, const std::optional<Row> &row)
{
    const bool wasFull = entry.rows.size() >= std::size_t(kRowsPerQuery);
    // The row as held: by its id, or, for a row that replaced another of the same key, by key.
    auto held = std::find_if(entry.rows.begin(), entry.rows.end(), [&](const Row &r) {
        return r.rowid == rowid
            || (row && r.text == row->text && equalNoCase(r.matchText, row->matchText));
    });
    const bool wasHeld = held != entry.rows.end();
    if (wasHeld)
        entry.rows.erase(held);
    const bool matches = row
        && std::any_of(entry.beginnings.begin(), entry.beginnings.end(), [&](const QString &b) {
               return beginsLike(row->matchText, b);
           });
    if (!matches)
        return !(wasHeld && wasFull);  // a row not held may now be among the best
    const auto at = std::lower_bound(
        entry.rows.begin(), entry.rows.end(), *row, [&](const Row &x, const Row &y) {
            return before(x, y, entry.alphabetical);
        });
    const bool last = at == entry.rows.end();
    entry.rows.insert(at, *row);
    // A held row that fell to the end of a full list may have fallen below rows not held.
    if (wasHeld && wasFull && last)
        return false;
    if (entry.rows.size() > std::size_t(kRowsPerQuery))
        entry.rows.pop_back();
    return true;
}

void SuggestionCache::catchUp(fw::SQLiteDatabase &db)
{
    sqlite3 *h = db.NativeHandle();
    std::int64_t version = -1;
    db.SelectEach(QStringLiteral("PRAGMA data_version"), {}, [&](sqlite3_stmt *row) {
        version = fw::SQLiteDatabase::IntegerColumn(row, 0);
        return false;
    });
    if (version != dataVersion_)
        stale_ = true;
    dataVersion_ = version;
    const std::int64_t total = sqlite3_total_changes64(h);
    if (total - totalChanges_ != hooked_)
        stale_ = true;
    totalChanges_ = total;
    hooked_ = 0;
    if (stale_ || entries_.empty()) {
        entries_.clear();
        pending_.clear();
        stale_ = false;
        return;
    }
    try {
        for (const std::int64_t rowid : pending_) {
            std::optional<Row> row;
            db.SelectEach(QStringLiteral("SELECT text, matchText, score FROM tbl_Prediction "
                                         "WHERE rowid = ?"),
                { rowid }, [&](sqlite3_stmt *r) {
                    Row got;
                    got.rowid = rowid;
                    got.text = fw::SQLiteDatabase::TextColumn(r, 0);
                    got.textUtf8 = got.text.toUtf8();
                    got.matchText = fw::SQLiteDatabase::TextColumn(r, 1);
                    got.score = fw::SQLiteDatabase::IntegerColumn(r, 2);
                    row = std::move(got);
                    return false;
                });
            for (auto it = entries_.begin(); it != entries_.end();)
                it = apply(it->second, rowid, row) ? std::next(it) : entries_.erase(it);
        }
    } catch (...) {
        entries_.clear();
        pending_.clear();
        throw;
    }
    pending_.clear();
}

std::vector<QString> SuggestionCache::words(
    fw::SQLiteDatabase &db, const Patterns &patterns, bool alphabetical)
{
    if (db.NativeHandle() != handle_)
        follow(db);
    catchUp(db);
    std::vector<QString> values;
    values.reserve(1 + patterns.alternatives.size());
    values.push_back(patterns.main);
    values.insert(values.end(), patterns.alternatives.begin(), patterns.alternatives.end());
    auto key = std::make_pair(alphabetical, values);
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        Entry entry;
        entry.alphabetical = alphabetical;
        fw::SQLValues bound;
        for (const QString &v : values) {
            entry.beginnings.push_back(v.chopped(1));
            bound.emplace_back(v);
        }
        entry.rows.reserve(kRowsPerQuery);
        db.SelectEach(SuggestionQuery(values.size(), alphabetical, true,
                          QStringLiteral("rowid, text, matchText, score")),
            bound, [&](sqlite3_stmt *r) {
                Row row;
                row.rowid = fw::SQLiteDatabase::IntegerColumn(r, 0);
                row.text = fw::SQLiteDatabase::TextColumn(r, 1);
                row.textUtf8 = row.text.toUtf8();
                row.matchText = fw::SQLiteDatabase::TextColumn(r, 2);
                row.score = fw::SQLiteDatabase::IntegerColumn(r, 3);
                entry.rows.push_back(std::move(row));
                return true;
            });
        if (entries_.size() >= kMostEntries)
            entries_.clear();
        found = entries_.emplace(std::move(key), std::move(entry)).first;
    }
    std::vector<QString> texts;
    texts.reserve(found->second.rows.size());
    for (const Row &r : found->second.rows)
        texts.push_back(r.text);
    return texts;
}

}  // namespace prediction
