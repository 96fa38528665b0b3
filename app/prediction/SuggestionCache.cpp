// A first character's rows are read once, the first time a word begins with it. The cache
// follows the connection through three SQLite hooks: the update hook names each row
// of tbl_Prediction that is inserted, updated or deleted (the rows are read again at the next
// query, as a hook may not use the connection), the rollback hook and the authorizer report
// what undoes or reshapes rows without naming them. The connection's change count shows rows
// that changed without the hook (a table emptied at once), PRAGMA data_version another
// connection's commit.
#include "prediction/SuggestionCache.h"

#include "platform/framework/Error.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/FreedMemory.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SystemLog.h"
#include "prediction/PredictionEngine.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>

namespace prediction {

namespace {

// Beyond this many changed rows at once the cache starts again rather than follow them.
constexpr std::size_t kMostPending = 2000;

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Whether text begins with beginning as LIKE compares: letters A to Z in either case, every
// other character exactly.
bool beginsLike(RowText text, RowText beginning)
{
    if (text.size() < beginning.size())
        return false;
    for (qsizetype i = 0; i < beginning.size(); ++i) {
        const char16_t a = text[i];
        const char16_t b = beginning[i];
        if (a != b && asciiLower(a) != asciiLower(b))
            return false;
    }
    return true;
}

// Equal as the NOCASE collation compares (A to Z folded).
bool equalNoCase(RowText a, RowText b)
{
    return a.size() == b.size() && beginsLike(a, b);
}

// Negative, 0 or positive as a comes before, with or after b in SQLite's BINARY order of their
// UTF-8 bytes, which is the order of their code points. UTF-16 units differ from it only where
// a surrogate (U+D800 to U+DFFF, the pairs above U+FFFF) meets a unit from U+E000 to U+FFFF:
// moved above them, the surrogates compare as their code points do. Compared so, a row keeps
// no UTF-8 copy of its text.
Q_NEVER_INLINE int binaryCompareWide(QStringView a, QStringView b)
{
    const auto rank = [](char16_t u) {
        return u >= 0xD800 ? char16_t(u >= 0xE000 ? u - 0x800 : u + 0x2000) : u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x != y)
            return rank(x) < rank(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}
Q_ALWAYS_INLINE int binaryCompare(RowText text, RowText other)
{
    // A character below U+0100 comes before a surrogate as before U+E000 to U+FFFF.
    if (!text.isWide() || !other.isWide())
        return text.compare(other);
    return binaryCompareWide(text.wide(), other.wide());
}

// text with A to Z in lower case, as LIKE and NOCASE compare it; text itself (shared) when it
// has no capital of those.
QString folded(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'A' && c <= u'Z') {
            QString out = text;
            for (qsizetype k = i; k < out.size(); ++k)
                out[k] = QChar(asciiLower(out.at(k).unicode()));
            return out;
        }
    }
    return text;
}

// The first n characters of a folded text before the folded beginning b, for the range of rows
// that begin with b in the order of folded match texts.
bool headBefore(RowText text, const QString &b)
{
    return text.left(b.size()).compare(b) < 0;
}
bool beginningBefore(const QString &b, RowText text)
{
    return RowText(b).compare(text.left(b.size())) < 0;
}

// The length in UTF-16 units of the character at i: a surrogate pair is one character.
qsizetype characterLength(RowText s, qsizetype i)
{
    return QChar::isHighSurrogate(s[i]) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1]) ? 2
                                                                                               : 1;
}

// Whether a folded text matches a folded pattern as LIKE matches them: "%" any run of
// characters, "_" any one character.
bool likeMatches(RowText pattern, RowText text)
{
    qsizetype p = 0, t = 0;
    // Where the last "%" was seen, and how much of the text it has taken so far.
    qsizetype afterPercent = -1, resumeAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            afterPercent = ++p;
            resumeAt = t;
            continue;
        }
        if (p < pattern.size()) {
            const qsizetype n = characterLength(text, t);
            if (pattern[p] == u'_') {
                ++p;
                t += n;
                continue;
            }
            if (pattern[p] == text[t] && characterLength(pattern, p) == n
                && (n == 1 || pattern[p + 1] == text[t + 1])) {
                p += n;
                t += n;
                continue;
            }
        }
        if (afterPercent < 0)
            return false;
        // The last "%" takes one character more.
        resumeAt += characterLength(text, resumeAt);
        t = resumeAt;
        p = afterPercent;
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

// A beginning that this many rows of its first character match or fewer is answered from
// their range, sorted; one that more match, from the first character's rows in the query's
// order, where its best come soon.
constexpr std::ptrdiff_t kRangeRows = 4000;

// Whether each unit of the texts is below U+0100, for one byte a character.
bool narrow(std::initializer_list<const QString *> texts)
{
    for (const QString *text : texts) {
        if (!text)
            continue;
        for (const QChar c : *text) {
            if (c.unicode() > 0xFF)
                return false;
        }
    }
    return true;
}

}  // namespace

int RowText::compareWide(RowText other) const
{
    const qsizetype n = std::min(size_, other.size_);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = (*this)[i], b = other[i];
        if (a != b)
            return int(a) - int(b);
    }
    return size_ < other.size_ ? -1 : size_ > other.size_ ? 1 : 0;
}

QString RowText::toString() const
{
    if (wide_)
        return wide().toString();
    return QString::fromLatin1(static_cast<const char *>(data_), size_);
}

namespace {

struct WarmUpHook
{
    std::mutex mutex;
    std::function<void(const std::atomic<bool> &)> hook;
};

WarmUpHook &theWarmUpHook()
{
    static auto *hook = new WarmUpHook;
    return *hook;
}

std::function<void(const std::atomic<bool> &)> warmUpHook()
{
    std::lock_guard lock(theWarmUpHook().mutex);
    return theWarmUpHook().hook;
}

}  // namespace

void SuggestionCache::setWarmUpHook(std::function<void(const std::atomic<bool> &stop)> hook)
{
    std::lock_guard lock(theWarmUpHook().mutex);
    theWarmUpHook().hook = std::move(hook);
}

// What the warm-up's thread and the connection's share. The thread holds the lock only to
// claim a character and to hand over its rows.
struct SuggestionCache::Warming
{
    std::mutex mutex;
    std::vector<std::pair<char16_t, Bucket>> read;  // not taken over yet
    std::set<char16_t> claimed;  // held, or being read on either side
    sqlite3 *reader = nullptr;  // the warm-up's connection while it is open
    bool ended = false;
    std::atomic<bool> stop { false };
    std::thread thread;
};

SuggestionCache::~SuggestionCache()
{
    stopWarming(false);
}

std::size_t SuggestionCache::held() const
{
    std::size_t n = buckets_.size();
    if (warming_) {
        std::lock_guard lock(warming_->mutex);
        for (const auto &[key, b] : warming_->read)
            n += buckets_.count(key) ? 0 : 1;
    }
    return n;
}

std::size_t SuggestionCache::rowsHeld() const
{
    std::size_t rows = 0;
    for (const auto &[key, b] : buckets_)
        rows += b.byId.size();
    return rows;
}

std::size_t SuggestionCache::heldAlphabetically() const
{
    return std::size_t(std::count_if(buckets_.begin(), buckets_.end(), [](const auto &held) {
        return held.second.alphabeticalRead;
    }));
}

SuggestionCache::Space SuggestionCache::space() const
{
    Space space;
    for (const auto &[key, b] : buckets_) {
        space.bytes += b.store.bytes();
        space.unused += b.store.unused();
    }
    return space;
}

bool SuggestionCache::warmingUp() const
{
    if (!warming_)
        return false;
    std::lock_guard lock(warming_->mutex);
    return !warming_->ended;
}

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
        // A first character of two UTF-16 units is left to the table.
        if (p.size() < 2 || !p.endsWith(u'%') || p.at(0).isSurrogate())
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

char16_t SuggestionCache::keyOf(RowText matchText)
{
    return matchText.isEmpty() ? char16_t(0) : asciiLower(matchText[0]);
}

void SuggestionCache::follow(fw::SQLiteDatabase &db)
{
    sqlite3 *h = db.NativeHandle();
    handle_ = h;
    sqlite3_update_hook(h, &SuggestionCache::changed, this);
    sqlite3_rollback_hook(h, &SuggestionCache::rolledBack, this);
    sqlite3_busy_handler(h, &SuggestionCache::busy, this);
    sqlite3_set_authorizer(h, &SuggestionCache::authorize, this);
    totalChanges_ = sqlite3_total_changes64(h);
}

void SuggestionCache::changed(
    void *self, int op, const char *database, const char *table, long long rowid)
{
    auto *cache = static_cast<SuggestionCache *>(self);
    ++cache->hooked_;
    if (std::strcmp(database, "main") != 0 || sqlite3_stricmp(table, "tbl_Prediction") != 0)
        return;
    if (cache->warming_) {
        // What was read is brought up to date row by row for a few dozen rows; beyond, it
        // goes with the warm-up.
        if (cache->written_.size() >= kWarmWrites)
            cache->stopWarming(false);
        else
            cache->written_[rowid] = cache->written_[rowid] || op == SQLITE_INSERT;
    }
    if (cache->buckets_.empty())
        return;
    if (cache->pending_.size() >= kMostPending)
        cache->stale_ = true;
    else
        cache->pending_[rowid] = cache->pending_[rowid] || op == SQLITE_INSERT;
}

void SuggestionCache::rolledBack(void *self)
{
    static_cast<SuggestionCache *>(self)->stale_ = true;
}

int SuggestionCache::busy(void *self, int)
{
    // A commit, or writes too many for memory, need the file to themselves, which the warm-up's
    // read holds up: it gives way, and the lock is asked for again. What it read stays true,
    // with the rows written since it began. Anything else holding the file fails at once, as
    // without the warm-up.
    auto *cache = static_cast<SuggestionCache *>(self);
    if (!cache->warmingUp())
        return 0;
    cache->stopWarming(true);
    return 1;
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
        if (const int c = binaryCompare(a.text(), b.text()))
            return c < 0;
        return a.score() > b.score();
    }
    if (a.score() != b.score())
        return a.score() > b.score();
    return binaryCompare(a.text(), b.text()) < 0;
}

bool SuggestionCache::matchBefore(const Row &a, const Row &b)
{
    if (const int c = a.folded().compare(b.folded()); c != 0)
        return c < 0;
    return a.rowid() < b.rowid();
}

void SuggestionCache::insert(Bucket &b, const Row &row)
{
    const Handle h = b.store.add(row);
    b.byMatch.insert(std::lower_bound(b.byMatch.begin(), b.byMatch.end(), h,
                         [&](Handle x, Handle y) {
                             return matchBefore(b.row(x), b.row(y));
                         }),
        h);
    insertInOrder(b, h, false);
    if (b.alphabeticalRead)
        insertInOrder(b, h, true);
    b.putId(h);
}

void SuggestionCache::insertInOrder(Bucket &b, Handle h, bool alphabetical)
{
    const Row &r = b.row(h);
    std::vector<Handle> &order = alphabetical ? b.alphabetical : b.byLikelihood;
    order.insert(std::lower_bound(order.begin(), order.end(), h,
                     [&](Handle x, Handle) {
                         return before(b.row(x), r, alphabetical);
                     }),
        h);
}

void SuggestionCache::insertBounded(Bucket &b, const Row &row)
{
    // After the last row held, rows not held may come first.
    bool into[2] = { false, false };
    for (const bool alphabetical : { false, true }) {
        const std::vector<Handle> &order = alphabetical ? b.alphabetical : b.byLikelihood;
        into[alphabetical] = !order.empty() && before(row, b.row(order.back()), alphabetical);
    }
    if (!into[0] && !into[1])
        return;
    const Handle h = b.store.add(row);
    for (const bool alphabetical : { false, true }) {
        if (into[alphabetical])
            insertInOrder(b, h, alphabetical);
    }
    b.putId(h);
}

void SuggestionCache::remove(Bucket &b, std::int64_t rowid)
{
    const std::optional<Handle> h = b.find(rowid);
    if (!h)
        return;
    const Row &r = b.row(*h);
    const auto inMatch
        = std::lower_bound(b.byMatch.begin(), b.byMatch.end(), *h, [&](Handle x, Handle) {
              return matchBefore(b.row(x), r);
          });
    if (inMatch != b.byMatch.end() && *inMatch == *h)
        b.byMatch.erase(inMatch);
    for (const bool alphabetical : { false, true }) {
        std::vector<Handle> &order = alphabetical ? b.alphabetical : b.byLikelihood;
        auto at = std::lower_bound(order.begin(), order.end(), *h, [&](Handle x, Handle) {
            return before(b.row(x), r, alphabetical);
        });
        while (at != order.end() && *at != *h)
            ++at;
        if (at != order.end())
            order.erase(at);
    }
    b.eraseId(rowid);
}

void SuggestionCache::compactIfWasteful(Bucket &b)
{
    if (b.store.unused() <= kUnusedFloor || b.store.unused() <= b.store.bytes() / kUnusedShare)
        return;
    // The rows held copied in the order of their ids, which keeps byId in order.
    RowStore fresh;
    std::vector<std::pair<Handle, Handle>> moved;
    moved.reserve(b.byId.size());
    for (Handle &h : b.byId) {
        const Handle copy = fresh.add(b.row(h));
        moved.emplace_back(h, copy);
        h = copy;
    }
    fresh.trim();
    std::sort(moved.begin(), moved.end());
    for (std::vector<Handle> *order : { &b.byLikelihood, &b.alphabetical, &b.byMatch }) {
        for (Handle &h : *order)
            h = std::lower_bound(moved.begin(), moved.end(), std::make_pair(h, Handle(0)))->second;
    }
    b.store = std::move(fresh);
}

bool SuggestionCache::Row::narrowNumbers(std::int64_t rowid, double score)
{
    return rowid >= 0 && rowid <= std::int64_t(std::numeric_limits<std::uint32_t>::max())
        && double(float(score)) == score;
}

std::size_t SuggestionCache::Row::sizeFor(std::int64_t rowid, const QString &text,
    const QString &matchText, const QString &folded, double score)
{
    const bool matchShared = matchText == text;
    const bool foldedShared = folded == matchText;
    const qsizetype chars
        = text.size() + (matchShared ? 0 : matchText.size()) + (foldedShared ? 0 : folded.size());
    const bool isLong = std::max({ text.size(), matchText.size(), folded.size() }) > kShortLength;
    const bool narrowTexts
        = narrow({ &text, matchShared ? nullptr : &matchText, foldedShared ? nullptr : &folded });
    const std::size_t bytes = sizeof(Row) + (narrowNumbers(rowid, score) ? 8 : 16)
        + (isLong ? 12 : 0) + std::size_t(chars) * (narrowTexts ? 1 : 2);
    // The next row begins on an even byte.
    return bytes + bytes % 2;
}

std::size_t SuggestionCache::Row::size() const
{
    const qsizetype chars = length(0) + (shared(1) ? 0 : length(1)) + (shared(2) ? 0 : length(2));
    const std::size_t bytes = sizeof(Row) + numbersSize() + (isLong() ? 12 : 0)
        + std::size_t(chars) * (narrowTexts() ? 1 : 2);
    return bytes + bytes % 2;
}

void SuggestionCache::Row::write(void *at, std::int64_t rowid, const QString &text,
    const QString &matchText, const QString &folded, double score)
{
    static_assert(sizeof(Row) % sizeof(char16_t) == 0 && alignof(Row) == alignof(char16_t));
    Row *row = new (at) Row;
    const bool matchShared = matchText == text;
    const bool foldedShared = folded == matchText;
    const qsizetype lengths[3]
        = { text.size(), matchShared ? 0 : matchText.size(), foldedShared ? 0 : folded.size() };
    const bool isLong = std::max({ text.size(), matchText.size(), folded.size() }) > kShortLength;
    const bool smallNumbers = narrowNumbers(rowid, score);
    const std::initializer_list<const QString *> parts
        = { &text, matchShared ? nullptr : &matchText, foldedShared ? nullptr : &folded };
    const bool oneByte = narrow(parts);
    row->lengths_[0]
        = std::uint16_t((isLong ? kLongFlag : lengths[0]) | (smallNumbers ? 0 : kSecondFlag));
    row->lengths_[1] = std::uint16_t((matchShared     ? kLongFlag
                                             : isLong ? 0
                                                      : lengths[1])
        | (oneByte ? kSecondFlag : 0));
    row->lengths_[2] = std::uint16_t(foldedShared ? kLongFlag : isLong ? 0 : lengths[2]);
    auto *out = reinterpret_cast<unsigned char *>(row + 1);
    if (smallNumbers) {
        const auto id = std::uint32_t(rowid);
        const auto value = float(score);
        std::memcpy(out, &id, 4);
        std::memcpy(out + 4, &value, 4);
        out += 8;
    } else {
        std::memcpy(out, &rowid, 8);
        std::memcpy(out + 8, &score, 8);
        out += 16;
    }
    if (isLong) {
        for (const qsizetype length : lengths) {
            const auto wide = std::uint32_t(length);
            std::memcpy(out, &wide, 4);
            out += 4;
        }
    }
    for (const QString *part : parts) {
        if (!part)
            continue;
        if (oneByte) {
            for (const QChar c : *part)
                *out++ = static_cast<unsigned char>(c.unicode());
        } else {
            std::memcpy(out, part->utf16(), std::size_t(part->size()) * sizeof(char16_t));
            out += std::size_t(part->size()) * sizeof(char16_t);
        }
    }
}

SuggestionCache::RowStore::RowStore(RowStore &&other) noexcept
    : blocks_(std::move(other.blocks_))
    , bytes_(other.bytes_)
    , unused_(other.unused_)
    , trimmed_(other.trimmed_)
{
    other.blocks_.clear();
    other.bytes_ = other.unused_ = 0;
}

SuggestionCache::RowStore &SuggestionCache::RowStore::operator=(RowStore &&other) noexcept
{
    if (this != &other) {
        for (const Block &block : blocks_)
            std::free(block.data);
        blocks_ = std::move(other.blocks_);
        bytes_ = other.bytes_;
        unused_ = other.unused_;
        trimmed_ = other.trimmed_;
        other.blocks_.clear();
        other.bytes_ = other.unused_ = 0;
    }
    return *this;
}

SuggestionCache::RowStore::~RowStore()
{
    for (const Block &block : blocks_)
        std::free(block.data);
}

SuggestionCache::Handle SuggestionCache::RowStore::place(std::size_t units)
{
    if (!blocks_.empty()) {
        Block &last = blocks_.back();
        if (last.capacity - last.size >= units) {
            const Handle h = Handle(blocks_.size() - 1) << kPlaceBits | Handle(last.size);
            last.size += units;
            return h;
        }
    }
    if (blocks_.size() > (std::numeric_limits<Handle>::max() >> kPlaceBits))
        throw std::bad_alloc();
    // A bucket read whole fills blocks of the largest size; the rows written afterwards go
    // into blocks of a sixteenth of what it holds, so a few rows written take little. A row
    // larger than a block (a text of many thousand characters) has one of its own.
    const std::size_t largest = kPlaces + 1;
    std::size_t capacity = largest;
    if (trimmed_)
        capacity = std::clamp(bytes_ / sizeof(char16_t) / 16, std::size_t(1024), largest);
    capacity = std::max(capacity, units);
    auto *data = static_cast<char16_t *>(std::malloc(capacity * sizeof(char16_t)));
    if (!data)
        throw std::bad_alloc();
    blocks_.push_back({ data, units, capacity });
    bytes_ += capacity * sizeof(char16_t);
    return Handle(blocks_.size() - 1) << kPlaceBits;
}

SuggestionCache::Handle SuggestionCache::RowStore::add(std::int64_t rowid, const QString &text,
    const QString &matchText, const QString &folded, double score)
{
    const Handle h = place(Row::sizeFor(rowid, text, matchText, folded, score) / sizeof(char16_t));
    Row::write(
        blocks_[h >> kPlaceBits].data + (h & kPlaces), rowid, text, matchText, folded, score);
    return h;
}

SuggestionCache::Handle SuggestionCache::RowStore::add(const Row &row)
{
    const std::size_t bytes = row.size();
    const Handle h = place(bytes / sizeof(char16_t));
    std::memcpy(blocks_[h >> kPlaceBits].data + (h & kPlaces), &row, bytes);
    return h;
}

void SuggestionCache::RowStore::trim()
{
    trimmed_ = true;
    if (blocks_.empty())
        return;
    Block &last = blocks_.back();
    if (last.size == last.capacity || last.size == 0)
        return;
    // Handles name places within a block, so the block may move.
    if (void *data = std::realloc(last.data, last.size * sizeof(char16_t))) {
        last.data = static_cast<char16_t *>(data);
        bytes_ -= (last.capacity - last.size) * sizeof(char16_t);
        last.capacity = last.size;
    }
}

SuggestionCache::Handle SuggestionCache::readRow(RowStore &store, sqlite3_stmt *r)
{
    // A shipped score may hold a fraction that keeps the words' order within a whole number.
    const QString text = fw::SQLiteDatabase::TextColumn(r, 1);
    const QString matchText = fw::SQLiteDatabase::TextColumn(r, 2);
    return store.add(fw::SQLiteDatabase::IntegerColumn(r, 0), text, matchText,
        prediction::folded(matchText), sqlite3_column_double(r, 3));
}

std::pair<std::vector<SuggestionCache::Handle>::const_iterator,
    std::vector<SuggestionCache::Handle>::const_iterator>
SuggestionCache::Bucket::beginningRange(const QString &head) const
{
    const auto from
        = std::lower_bound(byMatch.begin(), byMatch.end(), head, [&](Handle r, const QString &h) {
              return headBefore(row(r).folded(), h);
          });
    const auto to = std::upper_bound(from, byMatch.end(), head, [&](const QString &h, Handle r) {
        return beginningBefore(h, row(r).folded());
    });
    return { from, to };
}

std::optional<SuggestionCache::Handle> SuggestionCache::Bucket::find(std::int64_t rowid) const
{
    const auto it
        = std::lower_bound(byId.begin(), byId.end(), rowid, [&](Handle h, std::int64_t id) {
              return row(h).rowid() < id;
          });
    if (it != byId.end() && row(*it).rowid() == rowid)
        return *it;
    return std::nullopt;
}

void SuggestionCache::Bucket::putId(Handle h)
{
    const std::int64_t rowid = row(h).rowid();
    const auto it
        = std::lower_bound(byId.begin(), byId.end(), rowid, [&](Handle x, std::int64_t id) {
              return row(x).rowid() < id;
          });
    if (it != byId.end() && row(*it).rowid() == rowid) {
        store.release(*it);
        *it = h;
    } else {
        byId.insert(it, h);
    }
}

void SuggestionCache::Bucket::addIds(std::vector<Handle> handles)
{
    const auto byRowid = [&](Handle a, Handle b) {
        return row(a).rowid() < row(b).rowid();
    };
    std::sort(handles.begin(), handles.end(), byRowid);
    if (byId.empty()) {
        byId = std::move(handles);
        byId.shrink_to_fit();
        return;
    }
    const auto middle = byId.size();
    byId.reserve(middle + handles.size());
    byId.insert(byId.end(), handles.begin(), handles.end());
    std::inplace_merge(byId.begin(), byId.begin() + std::ptrdiff_t(middle), byId.end(), byRowid);
}

void SuggestionCache::Bucket::eraseId(std::int64_t rowid)
{
    const auto it
        = std::lower_bound(byId.begin(), byId.end(), rowid, [&](Handle h, std::int64_t id) {
              return row(h).rowid() < id;
          });
    if (it != byId.end() && row(*it).rowid() == rowid) {
        store.release(*it);
        byId.erase(it);
    }
}

void SuggestionCache::fill(Bucket &b, std::vector<Handle> rows)
{
    b.byLikelihood = rows;
    b.byMatch = rows;
    std::sort(b.byMatch.begin(), b.byMatch.end(), [&](Handle x, Handle y) {
        return matchBefore(b.row(x), b.row(y));
    });
    std::sort(b.byLikelihood.begin(), b.byLikelihood.end(), [&](Handle x, Handle y) {
        return before(b.row(x), b.row(y), false);
    });
    // The alphabetical order is made when a query first asks for it: by default words are
    // listed by likelihood, and the order takes 4 bytes a row (0.65 MB of the Swedish rows).
    b.alphabetical.clear();
    b.alphabeticalRead = false;
    b.addIds(std::move(rows));
}

void SuggestionCache::holdAlphabetical(Bucket &b)
{
    if (b.alphabeticalRead || !b.whole)
        return;
    b.alphabetical = b.byLikelihood;
    std::sort(b.alphabetical.begin(), b.alphabetical.end(), [&](Handle x, Handle y) {
        return before(b.row(x), b.row(y), true);
    });
    b.alphabeticalRead = true;
}

SuggestionCache::Bucket &SuggestionCache::bucket(fw::SQLiteDatabase &db, char16_t key)
{
    const auto found = buckets_.find(key);
    if (found != buckets_.end())
        return found->second;
    if (warming_) {
        std::lock_guard lock(warming_->mutex);
        warming_->claimed.insert(key);
    }
    std::optional<Bucket> read = readBucket(db, key, nullptr);
    everyRowHeld_.reset();
    return buckets_.emplace(key, std::move(*read)).first->second;
}

std::optional<SuggestionCache::Bucket> SuggestionCache::readBucket(
    fw::SQLiteDatabase &db, char16_t key, const std::atomic<bool> *stop)
{
    const fw::SQLValues beginning { QString(QString(QChar(key)) + u'%') };
    // Counted from the index of match texts alone, without reading the table.
    std::int64_t count = 0;
    db.SelectEach(QStringLiteral("SELECT count(*) FROM tbl_Prediction WHERE matchText LIKE ?"),
        beginning, [&](sqlite3_stmt *r) {
            count = fw::SQLiteDatabase::IntegerColumn(r, 0);
            return false;
        });
    Bucket b;
    if (count > kWholeRows) {
        b.whole = false;
        readFirstRows(db, b, key, false);
    } else {
        std::vector<Handle> rows;
        db.SelectEach(QStringLiteral("SELECT rowid, text, matchText, score FROM tbl_Prediction "
                                     "WHERE matchText LIKE ?"),
            beginning, [&](sqlite3_stmt *r) {
                if (stop && rows.empty()) {
                    if (const std::function<void(const std::atomic<bool> &)> hook = warmUpHook())
                        hook(*stop);
                }
                rows.push_back(readRow(b.store, r));
                return !(stop && stop->load(std::memory_order_relaxed));
            });
        if (stop && stop->load())
            return std::nullopt;
        b.store.trim();
        fill(b, std::move(rows));
    }
    if (stop && stop->load())
        return std::nullopt;
    return b;
}

void SuggestionCache::readFirstRows(
    fw::SQLiteDatabase &db, Bucket &b, char16_t key, bool alphabetical)
{
    // By likelihood, the score of the last row kept is found first from the index of match
    // texts and scores alone, so that only the rows that reach it are read from the table.
    const QString sql = alphabetical
        ? QStringLiteral("SELECT rowid, text, matchText, score FROM tbl_Prediction WHERE "
                         "matchText LIKE ?1 ORDER BY text ASC, score DESC LIMIT %1")
              .arg(kFirstRows)
        : QStringLiteral("SELECT rowid, text, matchText, score FROM tbl_Prediction WHERE "
                         "matchText LIKE ?1 AND score >= coalesce((SELECT score FROM "
                         "tbl_Prediction WHERE matchText LIKE ?1 ORDER BY score DESC LIMIT 1 "
                         "OFFSET %2), -9223372036854775807 - 1) ORDER BY score DESC, text ASC "
                         "LIMIT %1")
              .arg(kFirstRows)
              .arg(kFirstRows - 1);
    std::vector<Handle> &order = alphabetical ? b.alphabetical : b.byLikelihood;
    order.clear();
    std::vector<Handle> read;
    db.SelectEach(sql, { QString(QString(QChar(key)) + u'%') }, [&](sqlite3_stmt *r) {
        // A row of both orders is held once.
        if (const std::optional<Handle> held = b.find(fw::SQLiteDatabase::IntegerColumn(r, 0))) {
            order.push_back(*held);
        } else {
            read.push_back(readRow(b.store, r));
            order.push_back(read.back());
        }
        return true;
    });
    b.store.trim();
    b.addIds(std::move(read));
    if (alphabetical)
        b.alphabeticalRead = true;
}

QString SuggestionCache::pastBeginning(QChar first)
{
    // The index orders match texts with A to Z folded: "Cat" comes among the "c" rows, after
    // "bread", and a capital's own code would come before them.
    return QString(QChar(asciiLower(first.unicode()))) + QString::fromUcs4(U"\U0010FFFF", 1);
}

bool SuggestionCache::beginsRowsOfItsOwn(QChar first)
{
    // Neither a wildcard nor half a character names rows of a beginning of its own.
    return !first.isSurrogate() && first != u'%' && first != u'_';
}

std::optional<QString> SuggestionCache::firstMatchTextAfter(
    fw::SQLiteDatabase &db, const QString &from)
{
    std::optional<QString> next;
    db.SelectEach(QStringLiteral("SELECT matchText FROM tbl_Prediction WHERE matchText > ? "
                                 "ORDER BY matchText LIMIT 1"),
        { from }, [&](sqlite3_stmt *row) {
            next = fw::SQLiteDatabase::TextColumn(row, 0);
            return false;
        });
    return next;
}

void SuggestionCache::eachBeginning(
    fw::SQLiteDatabase &db, const std::function<bool(const QString &first)> &each)
{
    // From the index of match texts: the next one after every text that begins with the one
    // before (the greatest character last).
    QString from;
    for (;;) {
        const std::optional<QString> next = firstMatchTextAfter(db, from);
        if (!next || next->isEmpty() || !each(*next))
            return;
        const QString after = pastBeginning(next->at(0));
        if (after <= from)
            return;
        from = after;
    }
}

void SuggestionCache::prime(fw::SQLiteDatabase &db)
{
    upToDate(db);
    eachBeginning(db, [&](const QString &first) {
        if (beginsRowsOfItsOwn(first.at(0)))
            bucket(db, keyOf(first));
        return true;
    });
}

bool SuggestionCache::warm(fw::SQLiteDatabase &db)
{
    if (db.NativeHandle() != handle_)
        follow(db);
    if (warming_)
        return true;
    const fw::FolderItem &file = db.DatabaseFile();
    sqlite3 *h = db.NativeHandle();
    // Another connection sees only what is committed.
    if (file.isNull() || sqlite3_txn_state(h, "main") == SQLITE_TXN_WRITE
        || !sqlite3_db_filename(h, "main") || !*sqlite3_db_filename(h, "main"))
        return false;
    catchUp(db);
    written_.clear();
    warming_ = std::make_shared<Warming>();
    for (const auto &[key, b] : buckets_)
        warming_->claimed.insert(key);
    try {
        warming_->thread = std::thread(&SuggestionCache::warmUp, std::ref(*warming_),
            QString::fromUtf8(sqlite3_db_filename(h, "main")));
    } catch (const std::system_error &) {
        warming_.reset();
        return false;
    }
    return true;
}

void SuggestionCache::warmUp(Warming &w, const QString &file)
{
    fw::SQLiteDatabase db;
    try {
        db.setDatabaseFile(fw::FolderItem(file));
        db.ConnectReadOnly();
        // Read through a mapping, the pages cost no copy into this connection's cache.
        db.ExecuteSQL(QStringLiteral("PRAGMA mmap_size = %1").arg(256LL * 1024 * 1024));
        {
            std::lock_guard lock(w.mutex);
            w.reader = db.NativeHandle();
        }
        eachBeginning(db, [&](const QString &first) {
            if (w.stop)
                return false;
            if (!beginsRowsOfItsOwn(first.at(0)))
                return true;
            const char16_t key = keyOf(first);
            {
                std::lock_guard lock(w.mutex);
                if (!w.claimed.insert(key).second)
                    return true;
            }
            std::optional<Bucket> b = readBucket(db, key, &w.stop);
            if (!b)
                return false;
            std::lock_guard lock(w.mutex);
            w.read.emplace_back(key, std::move(*b));
            return true;
        });
    } catch (const fw::Error &e) {
        // Stopped (the statement interrupted), or the file cannot be read here: what is not
        // read is read when it is typed, which reports what fails.
        if (!w.stop)
            fw::systemLog(QStringLiteral("Prediction: the dictionary's rows were not read ahead (")
                + e.message() + u')');
    } catch (const std::exception &e) {
        if (!w.stop)
            fw::systemLog(QStringLiteral("Prediction: the dictionary's rows were not read ahead (")
                + QString::fromUtf8(e.what()) + u')');
    }
    {
        std::lock_guard lock(w.mutex);
        w.reader = nullptr;
    }
    db.Close();
    // The reading's working memory (this connection's pages) goes back to the system rather
    // than staying with the thread's heap.
    if (!w.stop)
        fw::giveBackFreedMemory();
    std::lock_guard lock(w.mutex);
    w.ended = true;
}

void SuggestionCache::stopWarming(bool keepRead)
{
    if (!warming_)
        return;
    warming_->stop = true;
    {
        std::lock_guard lock(warming_->mutex);
        if (warming_->reader)
            sqlite3_interrupt(warming_->reader);
    }
    if (warming_->thread.joinable())
        warming_->thread.join();
    if (!keepRead) {
        warming_.reset();
        written_.clear();
    }
}

void SuggestionCache::takeWarmed(fw::SQLiteDatabase &db)
{
    if (!warming_)
        return;
    std::vector<std::pair<char16_t, Bucket>> read;
    bool ended = false;
    {
        std::lock_guard lock(warming_->mutex);
        read.swap(warming_->read);
        ended = warming_->ended;
    }
    bool taken = false;
    for (auto &[key, b] : read) {
        if (buckets_.count(key))
            continue;
        buckets_.emplace(key, std::move(b));
        everyRowHeld_.reset();
        taken = true;
    }
    if (ended) {
        if (warming_->thread.joinable())
            warming_->thread.join();
        std::lock_guard lock(warming_->mutex);
        ended = warming_->read.empty();
    }
    // Read from what was committed: the rows written here since are read again.
    if (taken)
        apply(db, written_);
    if (ended) {
        warming_.reset();
        written_.clear();
    }
}

void SuggestionCache::upToDate(fw::SQLiteDatabase &db)
{
    if (db.NativeHandle() != handle_)
        follow(db);
    catchUp(db);
    takeWarmed(db);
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
    if (stale_) {
        // What the warm-up reads may not be true either.
        stopWarming(false);
    }
    if (stale_ || buckets_.empty()) {
        buckets_.clear();
        everyRowHeld_.reset();
        pending_.clear();
        stale_ = false;
        return;
    }
    const std::map<std::int64_t, bool> pending = std::move(pending_);
    pending_.clear();
    apply(db, pending);
}

void SuggestionCache::apply(fw::SQLiteDatabase &db, const std::map<std::int64_t, bool> &rows)
{
    try {
        // The row as the table has it now, in a buffer of its own until its bucket takes it.
        std::vector<char16_t> buffer;
        for (const auto &[rowid, inserted] : rows) {
            buffer.clear();
            db.SelectEach(QStringLiteral("SELECT text, matchText, score FROM tbl_Prediction "
                                         "WHERE rowid = ?"),
                { rowid }, [&](sqlite3_stmt *r) {
                    const QString text = fw::SQLiteDatabase::TextColumn(r, 0);
                    const QString matchText = fw::SQLiteDatabase::TextColumn(r, 1);
                    const QString folded = prediction::folded(matchText);
                    const double score = sqlite3_column_double(r, 2);
                    buffer.resize(
                        Row::sizeFor(rowid, text, matchText, folded, score) / sizeof(char16_t));
                    Row::write(buffer.data(), rowid, text, matchText, folded, score);
                    return false;
                });
            for (auto &[key, b] : buckets_)
                remove(b, rowid);
            if (buffer.empty())
                continue;
            const Row *row = reinterpret_cast<const Row *>(buffer.data());
            const auto held = buckets_.find(keyOf(row->matchText()));
            if (held == buckets_.end()) {
                // A row of a first character not held: the rows held are no longer all.
                everyRowHeld_ = false;
                continue;
            }
            Bucket &b = held->second;
            if (inserted) {
                // A row that replaced another of the same key took that one's place; rows of one
                // key stand together among the match texts (of a whole bucket; the few rows of
                // a bounded one are looked through).
                std::vector<std::int64_t> replaced;
                const auto same = [&](const Row &other) {
                    return other.text() == row->text()
                        && equalNoCase(other.matchText(), row->matchText());
                };
                if (b.whole) {
                    const RowText folded = row->folded();
                    const auto from = std::lower_bound(
                        b.byMatch.begin(), b.byMatch.end(), folded, [&](Handle h, RowText f) {
                            return b.row(h).folded().compare(f) < 0;
                        });
                    const auto to
                        = std::upper_bound(from, b.byMatch.end(), folded, [&](RowText f, Handle h) {
                              return f.compare(b.row(h).folded()) < 0;
                          });
                    for (auto it = from; it != to; ++it) {
                        if (same(b.row(*it)))
                            replaced.push_back(b.row(*it).rowid());
                    }
                } else {
                    for (const Handle h : b.byId) {
                        if (same(b.row(h)))
                            replaced.push_back(b.row(h).rowid());
                    }
                }
                for (const std::int64_t id : replaced)
                    remove(b, id);
            }
            if (b.whole)
                insert(b, *row);
            else
                insertBounded(b, *row);
        }
        // The space of the rows removed and rewritten, given back past its share.
        for (auto &[key, b] : buckets_)
            compactIfWasteful(b);
    } catch (...) {
        buckets_.clear();
        everyRowHeld_.reset();
        pending_.clear();
        stopWarming(false);
        throw;
    }
}

std::optional<std::vector<QString>> SuggestionCache::words(
    fw::SQLiteDatabase &db, const Patterns &patterns, bool alphabetical)
{
    upToDate(db);
    std::vector<QString> beginnings { patterns.main.chopped(1) };
    for (const QString &p : patterns.alternatives)
        beginnings.push_back(p.chopped(1));
    // Every beginning's rows read first: from here on no row moves.
    std::vector<const Bucket *> buckets;
    for (const QString &beginning : beginnings) {
        Bucket &b = bucket(db, keyOf(beginning));
        if (alphabetical && !b.alphabeticalRead) {
            if (b.whole)
                holdAlphabetical(b);
            else
                readFirstRows(db, b, keyOf(beginning), true);
        }
        buckets.push_back(&b);
    }
    // The best rows of each beginning; together they hold the best of all.
    std::vector<const Row *> found;
    for (std::size_t i = 0; i < beginnings.size(); ++i) {
        const QString &beginning = beginnings[i];
        const Bucket &b = *buckets[i];
        if (!b.whole) {
            // The first rows held answer when as many as are offered begin so: they are the
            // first of the beginning's own order. Fewer tell nothing of the rows not held.
            int taken = 0;
            for (const Handle h : alphabetical ? b.alphabetical : b.byLikelihood) {
                const Row &r = b.row(h);
                if (!beginsLike(r.matchText(), beginning))
                    continue;
                found.push_back(&r);
                if (++taken == kRowsPerQuery)
                    break;
            }
            if (taken < kRowsPerQuery)
                return std::nullopt;
            continue;
        }
        const QString head = folded(beginning);
        const auto [from, to] = b.beginningRange(head);
        if (to - from <= kRangeRows) {
            // Few rows begin so: all of them, in the query's order.
            std::vector<const Row *> range;
            range.reserve(std::size_t(to - from));
            for (auto it = from; it != to; ++it)
                range.push_back(&b.row(*it));
            const auto order = [&](const Row *x, const Row *y) {
                return before(*x, *y, alphabetical);
            };
            const std::size_t keep = std::min(range.size(), std::size_t(kRowsPerQuery));
            std::partial_sort(
                range.begin(), range.begin() + std::ptrdiff_t(keep), range.end(), order);
            found.insert(found.end(), range.begin(), range.begin() + std::ptrdiff_t(keep));
            continue;
        }
        int taken = 0;
        for (const Handle h : alphabetical ? b.alphabetical : b.byLikelihood) {
            const Row &r = b.row(h);
            if (!beginsLike(r.matchText(), beginning))
                continue;
            found.push_back(&r);
            if (++taken == kRowsPerQuery)
                break;
        }
    }
    if (beginnings.size() > 1) {
        // A row two beginnings match counts once.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::sort(found.begin(), found.end(), [&](const Row *x, const Row *y) {
            return before(*x, *y, alphabetical);
        });
    }
    if (found.size() > std::size_t(kRowsPerQuery))
        found.resize(std::size_t(kRowsPerQuery));
    std::vector<QString> texts;
    texts.reserve(found.size());
    for (const Row *r : found)
        texts.push_back(r->text().toString());
    return texts;
}

bool SuggestionCache::holdsEveryRow(fw::SQLiteDatabase &db)
{
    if (everyRowHeld_)
        return *everyRowHeld_;
    // Every first character of the table, from the index of match texts, must be held whole;
    // rows that begin with a wildcard or half a character are held under none.
    bool every = true;
    eachBeginning(db, [&](const QString &first) {
        const auto held = buckets_.find(keyOf(first));
        every = beginsRowsOfItsOwn(first.at(0)) && held != buckets_.end() && held->second.whole;
        return every;
    });
    everyRowHeld_ = every;
    return every;
}

std::optional<std::vector<QString>> SuggestionCache::fromBeginnings(
    const std::vector<QString> &patterns, bool alphabetical) const
{
    // Every row a pattern matches begins with what the pattern fixes before its first wildcard.
    // When few rows begin so, those rows are all there is to look at: a rare pattern ("lv_fi")
    // walked in its letter's order would otherwise be tried on every row of that letter.
    std::vector<const Row *> matched;
    std::ptrdiff_t looked = 0;
    for (const QString &p : patterns) {
        if (p.isEmpty())
            continue;
        const QString head = p.left(FixedLength(p));
        const auto held = buckets_.find(keyOf(head));
        if (held == buckets_.end())
            continue;
        const Bucket &b = held->second;
        const auto [from, to] = b.beginningRange(head);
        looked += to - from;
        if (looked > kRangeRows)
            return std::nullopt;
        for (auto it = from; it != to; ++it) {
            if (likeMatches(p, b.row(*it).folded()))
                matched.push_back(&b.row(*it));
        }
    }
    // A row two patterns match counts once.
    std::sort(matched.begin(), matched.end());
    matched.erase(std::unique(matched.begin(), matched.end()), matched.end());
    const std::size_t keep = std::min(matched.size(), std::size_t(kRowsPerQuery));
    std::partial_sort(matched.begin(), matched.begin() + std::ptrdiff_t(keep), matched.end(),
        [&](const Row *x, const Row *y) {
            return before(*x, *y, alphabetical);
        });
    std::vector<QString> texts;
    texts.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i)
        texts.push_back(matched[i]->text().toString());
    return texts;
}

std::optional<std::vector<QString>> SuggestionCache::wildcardWords(
    fw::SQLiteDatabase &db, const Patterns &patterns, bool alphabetical)
{
    upToDate(db);
    if (buckets_.empty() || !holdsEveryRow(db))
        return std::nullopt;
    std::vector<QString> all { folded(patterns.main) };
    for (const QString &p : patterns.alternatives)
        all.push_back(folded(p));
    // A pattern that begins with a character of its own matches only that character's rows.
    std::set<char16_t> keys;
    bool everyKey = false;
    for (const QString &p : all) {
        if (p.isEmpty())
            continue;
        if (p.at(0) == u'%' || p.at(0) == u'_')
            everyKey = true;
        else
            keys.insert(keyOf(p));
    }
    if (!everyKey) {
        if (std::optional<std::vector<QString>> few = fromBeginnings(all, alphabetical))
            return few;
    }
    // The characters' orders walked together, best row first, until enough rows match: a
    // pattern that few rows match is looked for in every row, but not a common one.
    using Order = std::vector<Handle>;
    struct Cursor
    {
        const Bucket *bucket;
        Order::const_iterator at, end;
        const Row &row() const { return bucket->row(*at); }
    };
    std::vector<Cursor> cursors;
    for (auto &[key, b] : buckets_) {
        if (alphabetical && (everyKey || keys.count(key)))
            holdAlphabetical(b);
        const Order &order = alphabetical ? b.alphabetical : b.byLikelihood;
        if ((everyKey || keys.count(key)) && !order.empty())
            cursors.push_back({ &b, order.begin(), order.end() });
    }
    const auto later = [&](const Cursor &x, const Cursor &y) {
        return before(y.row(), x.row(), alphabetical);
    };
    std::make_heap(cursors.begin(), cursors.end(), later);
    std::vector<QString> texts;
    while (!cursors.empty() && texts.size() < std::size_t(kRowsPerQuery)) {
        std::pop_heap(cursors.begin(), cursors.end(), later);
        Cursor &c = cursors.back();
        const Row &r = c.row();
        if (std::any_of(all.begin(), all.end(), [&](const QString &p) {
                return likeMatches(p, r.folded());
            }))
            texts.push_back(r.text().toString());
        if (++c.at == c.end)
            cursors.pop_back();
        else
            std::push_heap(cursors.begin(), cursors.end(), later);
    }
    return texts;
}

}  // namespace prediction
