// The rows of a dictionary by their first character, kept with each dictionary connection in
// the suggestion query's orders and by match text. A word's first letter or two match thousands
// of rows, which the query must all read and sort to find the hundred best; from the rows held,
// the best of a broad beginning are the first that match, and the few rows of a narrow one lie
// together by match text, so a keystroke reads no table and walks few rows. A character that
// begins very many rows (a dictionary of millions of words) keeps only the first rows of each
// order, read by a bounded query: they answer its broad beginnings, and the query answers the
// narrow ones. The rows are kept true as the connection writes (learning, new words, the
// editor's removals). Anything it cannot follow row by row (a rollback, another connection's
// commit, a change of the schema, a bulk change) empties it, and the next query reads the table
// again. The rows may be read ahead on a thread of its own (warm), over a read-only connection
// of its own, and taken over at the connection's next query.
// Main thread only, as the connection (but for the warm-up's own thread).
#pragma once

#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3_stmt;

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
    // final "%", at least one character before it).
    static bool answers(const Patterns &patterns);

    // The texts the suggestion query gives for patterns (which answers() accepts), from the
    // rows held (a first character not held yet is read first); nothing when the rows held of
    // a first character with very many cannot tell (a beginning that few of its best rows
    // share), for the query to answer.
    std::optional<std::vector<QString>> words(
        fw::SQLiteDatabase &db, const Patterns &patterns, bool alphabetical);

    // The texts the suggestion query gives for patterns with wildcards of their own ("h_se%",
    // "%f%"), which match rows of any first character: from the rows held once every first
    // character's are held whole, else nothing, for the query to answer. Such a pattern makes
    // the query read every row of the table.
    std::optional<std::vector<QString>> wildcardWords(
        fw::SQLiteDatabase &db, const Patterns &patterns, bool alphabetical);

    // Reads the rows of every first character not held yet, one first character at a time.
    void prime(fw::SQLiteDatabase &db);

    // Starts reading the rows of every first character not held yet on a thread of its own,
    // over a read-only connection of its own to db's file, so that db's thread never waits for
    // them; what it has read is taken over at db's next query, brought up to date with the
    // rows db has written since it began. A character a query needs before then is read there,
    // as without it. The warm-up gives way when db needs the file to itself (a commit, writes
    // too many for memory), and stops after a few dozen rows written and when the cache goes. False, and nothing started, when another connection could not stand in for
    // db: rows it wrote are not committed yet, or it has no file.
    bool warm(fw::SQLiteDatabase &db);
    // The least text that comes after every match text beginning with first in the order of
    // the match texts' index, for the walk from one first character to the next.
    static QString pastBeginning(QChar first);
    // Whether the rows whose match text begins with first are held under a character of their
    // own: not for a wildcard or half a character.
    static bool beginsRowsOfItsOwn(QChar first);
    // Whether the warm-up's thread is still reading.
    bool warmingUp() const;
    // Called on the warm-up's thread as it reads the first row of a character (its read of the
    // file under way), with the flag that tells it to stop; for the tests.
    static void setWarmUpHook(std::function<void(const std::atomic<bool> &stop)> hook);
    // Rows written since a warm-up began beyond which it stops.
    static constexpr std::size_t kWarmWrites = 64;

    // A first character that begins more rows than kWholeRows (in a dictionary of a million
    // words or more) keeps only its first kFirstRows rows of each order: holding and sorting
    // every row of a dictionary of millions cost a gigabyte, and reading them seconds of the
    // main thread. The editor's largest dictionary (500,000 words) holds its characters whole.
    static constexpr int kWholeRows = 80000;
    static constexpr int kFirstRows = 5000;

    // How many first characters' rows are held (taken over from a warm-up at the next query
    // included), and how many rows; for the tests.
    std::size_t held() const;
    std::size_t rowsHeld() const;

    ~SuggestionCache();
    SuggestionCache(const SuggestionCache &) = delete;
    SuggestionCache &operator=(const SuggestionCache &) = delete;

private:
    SuggestionCache() = default;

    // A row and its texts in one block of memory: the text, then the match text where it
    // differs from the text, then the folded match text where it differs from the match text
    // (UTF-16). Three strings and a record a row took about 150 bytes of a common word's row
    // (25 MB of the Swedish dictionary's 164,000); the block takes about 60.
    struct Row
    {
        std::int64_t rowid = 0;
        double score = 0;  // an integer but for shipped words' fractions

        // The row's texts, in a block of its own.
        static std::unique_ptr<Row> make(
            std::int64_t rowid, const QString &text, const QString &matchText, double score);
        // Ordered as SQLite's BINARY collation orders it (by code point).
        QStringView text() const { return { chars(), qsizetype(textLength_) }; }
        QStringView matchText() const
        {
            return matchShared_ ? text() : QStringView(chars() + textLength_, matchLength_);
        }
        // The match text with A to Z in lower case, as LIKE compares it.
        QStringView folded() const
        {
            if (foldedShared_)
                return matchText();
            return { chars() + textLength_ + (matchShared_ ? 0 : matchLength_),
                qsizetype(foldedLength_) };
        }

        Row(const Row &) = delete;
        Row &operator=(const Row &) = delete;
        ~Row() = default;
        static void operator delete(void *block) { ::operator delete(block); }

    private:
        Row() = default;
        const char16_t *chars() const { return reinterpret_cast<const char16_t *>(this + 1); }
        char16_t *chars() { return reinterpret_cast<char16_t *>(this + 1); }

        std::uint32_t textLength_ = 0;
        std::uint32_t matchLength_ = 0;
        std::uint32_t foldedLength_ = 0;
        bool matchShared_ = true;
        bool foldedShared_ = true;
    };
    // The rows held, by row id: one pointer a row in a sorted vector, where a tree's node cost
    // 64 bytes a row (10 MB for a dictionary of 160,000 words). A write moves the pointers after
    // its place, a few microseconds for a character's tens of thousands of rows.
    class RowsById
    {
    public:
        Row *find(std::int64_t rowid) const;
        // Holds row, in place of a row with its id.
        void put(std::unique_ptr<Row> row);
        // Holds each of rows, whose ids are not held yet.
        void add(std::vector<std::unique_ptr<Row>> rows);
        void erase(std::int64_t rowid);
        std::size_t size() const { return rows_.size(); }
        auto begin() const { return rows_.begin(); }
        auto end() const { return rows_.end(); }

    private:
        std::vector<std::unique_ptr<Row>>::const_iterator at(std::int64_t rowid) const;
        std::vector<std::unique_ptr<Row>> rows_;
    };
    // Rows by their folded match text: a folded text against a row's.
    struct FoldedOrder
    {
        bool operator()(const Row *r, const QString &f) const { return r->folded().compare(f) < 0; }
        bool operator()(const QString &f, const Row *r) const
        {
            return QStringView(f).compare(r->folded()) < 0;
        }
    };
    // The rows whose match text begins with one character (A to Z in either case), in the
    // query's two orders: every one, or, for a character that begins very many, only the first
    // rows of each order (so that a large dictionary is neither sorted nor held whole).
    struct Bucket
    {
        RowsById rows;
        std::vector<const Row *> byLikelihood;
        std::vector<const Row *> alphabetical;
        std::vector<const Row *> byMatch;  // by folded match text, then row id; whole only
        bool whole = true;  // every row of the character, else the first of each order
        bool alphabeticalRead = false;  // of a bucket not whole: its alphabetical order's
    };
    struct Warming;

    void follow(fw::SQLiteDatabase &db);
    // Whether the rows held are every row of the table (each first character's held whole).
    bool holdsEveryRow(fw::SQLiteDatabase &db);
    void catchUp(fw::SQLiteDatabase &db);
    // Follows db's connection, catches up with what it wrote and takes over what the warm-up
    // has read: before every look-up of the rows held.
    void upToDate(fw::SQLiteDatabase &db);
    // Brings the rows held up to date with the rows named (true: inserted).
    void apply(fw::SQLiteDatabase &db, const std::map<std::int64_t, bool> &rows);
    Bucket &bucket(fw::SQLiteDatabase &db, char16_t key);
    // The rows of key's first character, read from db; nothing once stop is set.
    static std::optional<Bucket> readBucket(
        fw::SQLiteDatabase &db, char16_t key, const std::atomic<bool> *stop);
    // Calls each with the first match text of every first character in the order of the match
    // texts' index, until it returns false.
    static void eachBeginning(
        fw::SQLiteDatabase &db, const std::function<bool(const QString &first)> &each);
    static void warmUp(Warming &w, const QString &file);
    // Takes over the rows the warm-up has read of characters not held yet.
    void takeWarmed(fw::SQLiteDatabase &db);
    // Ends the warm-up's reading and waits for its thread (a moment: its statement is
    // interrupted); what it has read is dropped too unless keepRead.
    void stopWarming(bool keepRead);
    void remove(Bucket &bucket, std::int64_t rowid);
    static void insert(Bucket &bucket, std::unique_ptr<Row> row);
    // Where the bucket holds only the first rows of each order: row goes into an order where
    // it comes before the last row held, and is dropped when it comes in neither.
    static void insertBounded(Bucket &bucket, std::unique_ptr<Row> row);
    // Reads the first kFirstRows rows of the order into a bucket not whole; the alphabetical
    // order is read only once a query asks for it.
    static void readFirstRows(fw::SQLiteDatabase &db, Bucket &b, char16_t key, bool alphabetical);
    static std::unique_ptr<Row> readRow(sqlite3_stmt *r);
    // Fills bucket with rows, in both orders.
    static void fill(Bucket &bucket, std::vector<std::unique_ptr<Row>> rows);
    static char16_t keyOf(QStringView matchText);
    static bool before(const Row &a, const Row &b, bool alphabetical);
    static bool matchBefore(const Row &a, const Row &b);

    static void changed(
        void *self, int op, const char *database, const char *table, long long rowid);
    static void rolledBack(void *self);
    static int busy(void *self, int count);
    static int authorize(
        void *self, int action, const char *a, const char *b, const char *c, const char *d);

    std::map<char16_t, Bucket> buckets_;
    // Whether the buckets hold every row of the table; unknown until asked after a change of
    // which characters are held.
    std::optional<bool> everyRowHeld_;
    std::map<std::int64_t, bool> pending_;  // rows of tbl_Prediction changed: inserted or not
    std::int64_t hooked_ = 0;  // row changes the hook saw since the last query
    std::int64_t totalChanges_ = 0;  // the connection's count at the last query
    std::int64_t dataVersion_ = -1;
    bool stale_ = false;  // something happened that the hook does not show row by row
    void *handle_ = nullptr;
    std::shared_ptr<Warming> warming_;
    // Rows of tbl_Prediction written since the warm-up began (true: inserted), for what it
    // read before; kept until its rows are taken over.
    std::map<std::int64_t, bool> written_;
};

}  // namespace prediction
