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
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <cstring>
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

// A text of the suggestion rows held: UTF-16, or one byte a character where each of a row's
// characters is below U+0100. Compared unit by unit, as QStringView compares.
class RowText
{
public:
    RowText(QStringView s)
        : data_(s.utf16())
        , size_(s.size())
    { }
    RowText(const QString &s)
        : RowText(QStringView(s))
    { }
    RowText(const void *data, qsizetype size, bool wide)
        : data_(data)
        , size_(size)
        , wide_(wide)
    { }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    bool isWide() const { return wide_; }
    char16_t operator[](qsizetype i) const
    {
        return wide_ ? static_cast<const char16_t *>(data_)[i]
                     : char16_t(static_cast<const unsigned char *>(data_)[i]);
    }
    RowText left(qsizetype n) const { return { data_, n < size_ ? n : size_, wide_ }; }
    // Negative, 0 or positive as this comes before, with or after other.
    Q_ALWAYS_INLINE int compare(RowText other) const
    {
        // A loop of its own for the common case, two texts of bytes: the texts are words, for
        // which a call to memcmp costs more.
        if (wide_ || other.wide_)
            return compareWide(other);
        const qsizetype n = size_ < other.size_ ? size_ : other.size_;
        const unsigned char *a = bytes(), *b = other.bytes();
        for (qsizetype i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return int(a[i]) - int(b[i]);
        }
        return size_ < other.size_ ? -1 : size_ > other.size_ ? 1 : 0;
    }
    bool operator==(RowText other) const { return size_ == other.size_ && compare(other) == 0; }
    bool operator!=(RowText other) const { return !(*this == other); }
    QStringView wide() const { return { static_cast<const char16_t *>(data_), size_ }; }
    QString toString() const;

private:
    const unsigned char *bytes() const { return static_cast<const unsigned char *>(data_); }
    const char16_t *units() const { return static_cast<const char16_t *>(data_); }
    int compareWide(RowText other) const;

    const void *data_;
    qsizetype size_;
    bool wide_ = true;
};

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
    // The first match text of the table that sorts after from, in the order of the match
    // texts' index; nothing when none does.
    static std::optional<QString> firstMatchTextAfter(fw::SQLiteDatabase &db, const QString &from);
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
    // A row's texts up to this long (UTF-16 units) are held with 16-bit lengths; a row with a
    // longer one holds its lengths in 32 bits.
    static constexpr qsizetype kShortLength = 0x3FFF;
    // The space of rows removed or rewritten is given back (the character's rows copied
    // together) once it is more than this share of the character's blocks and this floor.
    static constexpr std::size_t kUnusedShare = 4;  // a quarter
    static constexpr std::size_t kUnusedFloor = 16 * 1024;

    // How many first characters' rows are held (taken over from a warm-up at the next query
    // included), and how many rows; for the tests.
    std::size_t held() const;
    std::size_t rowsHeld() const;
    // How many first characters' rows are held in alphabetical order as well; for the tests.
    std::size_t heldAlphabetically() const;
    // The bytes of the blocks the rows held take, and of those the removed rows' space not
    // given back yet; for the tests.
    struct Space
    {
        std::size_t bytes = 0, unused = 0;
    };
    Space space() const;

    ~SuggestionCache();
    SuggestionCache(const SuggestionCache &) = delete;
    SuggestionCache &operator=(const SuggestionCache &) = delete;

private:
    SuggestionCache() = default;

    // A row and its texts, packed among its bucket's rows: three lengths, the row id and score
    // (in 32 bits each where they fit: row ids of the shipped dictionaries, whole scores), then
    // the text, the match text where it differs from the text and the folded match text where
    // it differs from the match text, one byte a character where all are below U+0100, else
    // UTF-16. A malloc'd block a row and a pointer to it in each of four orders took about 97
    // bytes a row (16 MB of the Swedish dictionary's 164,000); packed so, with a 32-bit handle
    // in each order, about 42 (7 MB).
    class Row
    {
    public:
        std::int64_t rowid() const
        {
            return wideNumbers() ? load<std::int64_t>(0) : std::int64_t(load<std::uint32_t>(0));
        }
        double score() const  // an integer but for shipped words' fractions
        {
            return wideNumbers() ? load<double>(8) : double(load<float>(4));
        }
        // Ordered as SQLite's BINARY collation orders it (by code point).
        Q_ALWAYS_INLINE RowText text() const { return texts(0, length(0)); }
        Q_ALWAYS_INLINE RowText matchText() const
        {
            return shared(1) ? text() : texts(length(0), length(1));
        }
        // The match text with A to Z in lower case, as LIKE compares it.
        Q_ALWAYS_INLINE RowText folded() const
        {
            if (shared(2))
                return matchText();
            return texts(length(0) + (shared(1) ? 0 : length(1)), length(2));
        }
        // The bytes of the row as it is held.
        std::size_t size() const;

        // The bytes a row of these texts and numbers takes, and the row written there (2-byte
        // aligned).
        static std::size_t sizeFor(std::int64_t rowid, const QString &text,
            const QString &matchText, const QString &folded, double score);
        static void write(void *at, std::int64_t rowid, const QString &text,
            const QString &matchText, const QString &folded, double score);

        Row(const Row &) = delete;
        Row &operator=(const Row &) = delete;

    private:
        Row() = default;
        const unsigned char *after() const
        {
            return reinterpret_cast<const unsigned char *>(this + 1);
        }
        template <typename T> T load(std::size_t at) const
        {
            T value;
            std::memcpy(&value, after() + at, sizeof value);
            return value;
        }
        bool isLong() const { return lengths_[0] & kLongFlag; }
        bool wideNumbers() const { return lengths_[0] & kSecondFlag; }
        bool narrowTexts() const { return lengths_[1] & kSecondFlag; }
        std::size_t numbersSize() const { return wideNumbers() ? 16 : 8; }
        bool shared(int i) const { return lengths_[i] & kLongFlag; }
        Q_ALWAYS_INLINE qsizetype length(int i) const
        {
            if (!isLong())
                return lengths_[i] & kShortLength;
            return qsizetype(load<std::uint32_t>(numbersSize() + std::size_t(i) * 4));
        }
        Q_ALWAYS_INLINE RowText texts(qsizetype from, qsizetype n) const
        {
            const unsigned char *at = after() + numbersSize() + (isLong() ? 12 : 0);
            return narrowTexts() ? RowText(at + from, n, false) : RowText(at + 2 * from, n, true);
        }
        static bool narrowNumbers(std::int64_t rowid, double score);

        static constexpr std::uint16_t kLongFlag = 0x8000;
        static constexpr std::uint16_t kSecondFlag = 0x4000;
        // Of the first, the top bit: the lengths in 32 bits after the numbers; the next: the
        // numbers in 64 bits. Of the second, the top bit: the match text is the text; the
        // next: the texts one byte a character. Of the third, the top bit: the folded text is
        // the match text.
        std::uint16_t lengths_[3];
    };
    // A row in its bucket's store: the block and its place in it (in 2-byte units).
    using Handle = std::uint32_t;
    // The rows of a bucket, packed in blocks of 64 KB (a row larger than that in a block of its
    // own). A removed row's space is counted unused until the bucket is compacted.
    class RowStore
    {
    public:
        RowStore() = default;
        RowStore(RowStore &&other) noexcept;
        RowStore &operator=(RowStore &&other) noexcept;
        ~RowStore();

        Handle add(std::int64_t rowid, const QString &text, const QString &matchText,
            const QString &folded, double score);
        Handle add(const Row &row);
        const Row &at(Handle h) const
        {
            return *reinterpret_cast<const Row *>(blocks_[h >> kPlaceBits].data + (h & kPlaces));
        }
        // The row's space, unused from now.
        void release(Handle h) { unused_ += at(h).size(); }
        // The last block cut to what it holds, once a bucket is read.
        void trim();
        std::size_t bytes() const { return bytes_; }  // of the blocks taken
        std::size_t unused() const { return unused_; }  // of the rows released
        std::size_t blocks() const { return blocks_.size(); }

        static constexpr int kPlaceBits = 15;
        static constexpr Handle kPlaces = (1U << kPlaceBits) - 1;

    private:
        struct Block
        {
            char16_t *data = nullptr;  // malloc'd
            std::size_t size = 0, capacity = 0;  // in 2-byte units
        };
        // Room for units more 2-byte units, where the next row goes.
        Handle place(std::size_t units);
        std::vector<Block> blocks_;
        std::size_t bytes_ = 0;
        std::size_t unused_ = 0;
        bool trimmed_ = false;  // read whole: later rows go into smaller blocks
    };
    // The rows whose match text begins with one character (A to Z in either case), in the
    // query's two orders: every one, or, for a character that begins very many, only the first
    // rows of each order (so that a large dictionary is neither sorted nor held whole). Each
    // order holds handles of the store's rows.
    struct Bucket
    {
        RowStore store;
        // The rows held, by row id: a write moves the handles after its place, a few
        // microseconds for a character's tens of thousands of rows.
        std::vector<Handle> byId;
        std::vector<Handle> byLikelihood;
        std::vector<Handle> alphabetical;
        std::vector<Handle> byMatch;  // by folded match text, then row id; whole only
        bool whole = true;  // every row of the character, else the first of each order
        // Whether the alphabetical order is held: a whole bucket's is made, one not whole has
        // its first rows in that order read, when a query first asks for it.
        bool alphabeticalRead = false;

        const Row &row(Handle h) const { return store.at(h); }
        // The rows of byMatch whose folded match text begins with head (folded).
        std::pair<std::vector<Handle>::const_iterator, std::vector<Handle>::const_iterator>
        beginningRange(const QString &head) const;
        // The row with the id, if held.
        std::optional<Handle> find(std::int64_t rowid) const;
        // Holds a row not held yet in byId.
        void putId(Handle h);
        // Holds rows not held yet in byId, at once.
        void addIds(std::vector<Handle> handles);
        void eraseId(std::int64_t rowid);
    };
    struct Warming;

    void follow(fw::SQLiteDatabase &db);
    // Whether the rows held are every row of the table (each first character's held whole).
    bool holdsEveryRow(fw::SQLiteDatabase &db);
    // The first rows of patterns that each fix their first character, from the rows that begin
    // as each fixes, in the query's order; nothing when more rows than kRangeRows begin so.
    std::optional<std::vector<QString>> fromBeginnings(
        const std::vector<QString> &patterns, bool alphabetical) const;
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
    // Holds row (read from the table, outside any bucket).
    static void insert(Bucket &bucket, const Row &row);
    // Where the bucket holds only the first rows of each order: row goes into an order where
    // it comes before the last row held, and is dropped when it comes in neither.
    static void insertBounded(Bucket &bucket, const Row &row);
    // Puts the row held under h into one of the bucket's two query orders, at its place.
    static void insertInOrder(Bucket &bucket, Handle h, bool alphabetical);
    // Copies the bucket's rows into a store of their own, where its removed rows have left
    // more unused than kUnusedShare allows.
    static void compactIfWasteful(Bucket &bucket);
    // Reads the first kFirstRows rows of the order into a bucket not whole; the alphabetical
    // order is read only once a query asks for it.
    static void readFirstRows(fw::SQLiteDatabase &db, Bucket &b, char16_t key, bool alphabetical);
    // Reads the row of a statement's rowid, text, matchText and score into store.
    static Handle readRow(RowStore &store, sqlite3_stmt *r);
    // Fills bucket with rows of its store, in both orders.
    static void fill(Bucket &bucket, std::vector<Handle> rows);
    // Makes a whole bucket's alphabetical order, unless it is held.
    static void holdAlphabetical(Bucket &bucket);
    static char16_t keyOf(RowText matchText);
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
