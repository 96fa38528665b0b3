// The user defaults over property-list files. Each domain's state lives once per process (keyed
// by its file), holding what was last read from disk, this process's changes not yet written
// and the registered defaults. Files are written in the binary form, which keeps every text
// exactly (the XML form cannot hold some control characters); both forms are read.
#include "platform/macos/NSUserDefaultsMBS.h"

#include "platform/framework/AtomicFile.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/Bundles.h"
#include "platform/macos/PropertyList.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimeZone>

#include <plist/plist.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace macos {

namespace detail {

// What identifies one version of the file, so that a change by another process is noticed.
struct FileSignature
{
    // For a missing file all fields keep their defaults, so two looks at a missing file compare
    // equal and cause no second read.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileSignature &) const = default;
};

// Shared by all objects opened on the same path, so a change made through one is seen at once
// through the others. The changes are kept apart from the disk values so that reading the file
// again cannot lose them.
struct DefaultsDomainState
{
    QString identifier;
    std::filesystem::path path;  // the property-list file
    bool standard = false;  // the application's domain: also answers "AppleLanguages"
    bool loaded = false;
    FileSignature seen;  // the file as last read or written
    QVariantMap disk;  // the stored values as last read or written
    std::map<QString, std::optional<QVariant>> pending;  // changes to write; nullopt removes
    // Held in memory only: synchronizeState merges disk and pending values and leaves these out of
    // the file.
    QVariantMap registered;
    // The file could not be read or set aside: writing it would destroy what it holds.
    bool writeBlocked = false;
};

}  // namespace detail

namespace {

using detail::DefaultsDomainState;
using detail::FileSignature;

const QString appleLanguagesKey = QStringLiteral("AppleLanguages");
const char *const flushKey = "NSUserDefaultsMBS.flush";
// How long a write waits for another process to release the file.
constexpr auto lockWait = std::chrono::milliseconds(2000);

// Owns the domain states, one for each normalised path. A state also lives on through the shared
// pointers of the objects using it, even after the registry lets go of it.
struct Registry
{
    std::map<std::filesystem::path, std::shared_ptr<DefaultsDomainState>> domains;
    QString standardIdentifier;
    std::filesystem::path folder;  // where identifiers are kept; empty: the Preferences folder
    fw::CallId flushCall = 0;
    const fw::Scheduler *flushScheduler = nullptr;  // ids are only known to their scheduler
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString fileName(const std::filesystem::path &p)
{
    return QString::fromStdString(p.filename().string());
}

FileSignature signatureOf(const std::filesystem::path &p)
{
    struct stat st
    { };
    // Any failure of stat, not just a missing file, reads as "does not exist".
    if (::stat(p.c_str(), &st) != 0)
        return {};
    return { true, st.st_dev, st.st_ino, st.st_size,
        std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec };
}

// ---- Kinds ----

[[noreturn]] void refuseKind(const QVariant &v)
{
    throw fw::Error(EINVAL,
        QStringLiteral("The preferences store cannot keep a value of the kind “%1”")
            .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "none")));
}

// The value in its kept kind; raises for another kind (also inside lists and dictionaries).
QVariant normalised(const QVariant &v)
{
    // Reduces the many variant types to text, Boolean, 64-bit integer, double, bytes, date, list
    // and dictionary. The typed getters and toPlist switch on just these, so a value that skipped
    // this step could be refused at write time or read as a default.
    switch (v.typeId()) {
    case QMetaType::QString:
        // A null text is kept as the empty one, as the file gives it back.
        return v.toString().isNull() ? QVariant(QStringLiteral("")) : v;
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QByteArray:
    case QMetaType::LongLong:
        return v;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // A number above 9223372036854775807 would turn negative in the signed 64-bit kind, so it
        // is refused rather than changed.
        if (v.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
            refuseKind(v);
        return QVariant(v.toLongLong());
    case QMetaType::Float:
        return QVariant(v.toDouble());
    case QMetaType::QDateTime:
        // An invalid date has no distance from the epoch and so could not be encoded.
        if (!v.toDateTime().isValid())
            refuseKind(v);
        return v;
    // Becomes a general list, the kind arrayForKey looks for; stringArrayForKey turns it back into
    // texts.
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &s : v.toStringList())
            list.append(s);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &e : v.toList())
            list.append(normalised(e));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap in = v.toMap();
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            map.insert(it.key(), normalised(it.value()));
        return map;
    }
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash in = v.toHash();
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            map.insert(it.key(), normalised(it.value()));
        return map;
    }
    default:
        refuseKind(v);
    }
}

// Dates in property lists count seconds from the start of 2001, UTC.
const QDateTime &plistEpoch()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch;
}

// Builds a new node tree that the caller owns. Arrays and dictionaries take over the nodes added
// to them, so freeing the root frees the whole tree. Values must have been through normalised: a
// plain int, for example, is refused here.
plist_t toPlist(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return plist_new_string(v.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(v.toBool() ? 1 : 0);
    case QMetaType::LongLong:
        // The list's integers are 64-bit two's complement, so a negative number survives.
        return plist_new_uint(static_cast<uint64_t>(v.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return plist_new_data(b.constData(), uint64_t(b.size()));
    }
    case QMetaType::QDateTime: {
        const std::int64_t ms = plistEpoch().msecsTo(v.toDateTime());
        // Seconds round down, so that the microseconds are never negative. For -1500 ms this gives
        // -(2499 / 1000) = -2 seconds, and the remainder is (-1500 + 2000) * 1000 = 500000
        // microseconds.
        const std::int64_t sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000));
    }
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant &e : v.toList())
            plist_array_append_item(array, toPlist(e));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = v.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toPlist(it.value()));
        return dict;
    }
    default:
        refuseKind(v);
    }
}

// The node stays the caller's; texts and bytes are copied out of it, so the result outlives the
// tree. A node of an unhandled type gives an invalid variant, which the list and dictionary
// branches leave out.
QVariant fromPlist(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *s = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(s, qsizetype(length));
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // Undoes the cast in toPlist: -1 is held as 18446744073709551615 and comes back as -1.
        return QVariant(qint64(u));
    }
    case PLIST_UID: {
        uint64_t u = 0;
        plist_get_uid_val(node, &u);
        return QVariant(qint64(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *d = plist_get_data_ptr(node, &length);
        return QByteArray(d, qsizetype(length));
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Parts of a millisecond are dropped. The pair -2 seconds and 500000 microseconds gives
        // -2000 + 500 = -1500 ms, the value toPlist started from.
        return plistEpoch().addMSecs(std::int64_t(sec) * 1000 + usec / 1000).toLocalTime();
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            // A node of no kept kind cannot occur in a parsed list; it would block every write.
            if (QVariant e = fromPlist(plist_array_get_item(node, i)); e.isValid())
                list.append(e);
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null value marks the end of the dictionary. The key is allocated by the library
            // for each step, so it is freed on this path as well as after each entry.
            if (!value) {
                std::free(key);
                break;
            }
            if (QVariant e = fromPlist(value); e.isValid())
                map.insert(QString::fromUtf8(key), e);
            std::free(key);
        }
        std::free(it);
        return map;
    }
    default:
        return {};
    }
}

// ---- Texts read as numbers, as the platform's text values do ----

std::int64_t leadingInteger(const QString &text)
{
    // Reads an optional sign and the digits after leading spaces and ignores the rest: " -42abc"
    // gives -42, while an empty text or "abc" gives 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    std::int64_t value = 0;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tested before multiplying, as signed overflow is undefined. A number out of range stops
        // at the nearest limit. The text "-9223372036854775808" also ends here, and the minimum
        // returned is its exact value.
        if (value > (max - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : max;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double leadingReal(const QString &text)
{
    // Takes the longest number at the start of the text: "1.5e3 px" gives 1500, ".5" gives 0.5 and
    // "1e" gives 1, as an exponent without digits is not matched. A comma ends the number, so
    // "12,5" gives 12.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

bool textIsTrue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // Leading zeros are skipped so that the first telling character decides: "007" is true, "0"
    // runs out of text and is false, and "0.5" stops at the point and is false. Only the first
    // letter of a word counts, so "Yes" and "true" are both true.
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

std::int64_t realToInteger(double d)
{
    if (std::isnan(d))
        return 0;
    // This is 2 to the power 63, one more than the largest 64-bit integer. Casting a double
    // outside the range is undefined, so both ends are clamped first; values between them are cut
    // toward zero, as -2.7 to -2.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(d);
}

// ---- The file ----

// An advisory lock on "<file>.lock", held while the file is read for a write and replaced. The
// lock file is opened for writing where it can be, else for reading only.
class FileLock
{
public:
    explicit FileLock(const std::filesystem::path &file)
    {
        // The lock sits on a file of its own because the preferences file is replaced on writing,
        // and a lock on it would stay with the old inode.
        const std::string lockPath = file.string() + ".lock";
        // Readable by all, so that a lock file another user made here (the superuser, working
        // in the user's folders through sudo) still serves: flock needs no write access, and
        // the file holds nothing.
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            ::fchmod(fd_, 0644);  // whatever the creation mask
        else if (errno == EEXIST)
            fd_ = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            // Keeps the reason of the first attempt, so that a failed read-only attempt does not
            // replace it in the reported error.
            const int first = errno;
            fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0)
                errno = first;
        }
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        // A blocking flock has no time limit, so the lock is polled every 10 ms until the wait is
        // over. The calling thread sleeps meanwhile.
        const auto until = std::chrono::steady_clock::now() + lockWait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR)
                || std::chrono::steady_clock::now() >= until) {
                // Stored before close, which may change errno. An interruption at the deadline is
                // reported as the file still being locked by another.
                error_ = errno == EINTR ? EWOULDBLOCK : errno;
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The lock file itself stays on disk. If it were removed, a process waiting on the old file
    // and one creating a new file could both hold "the" lock.
    ~FileLock()
    {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    // A copy would unlock and close the same descriptor a second time.
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return fd_ >= 0; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// Renames a damaged file to "<name>.corrupt-<date>" (with "-2", "-3", … when that is taken).
// Returns the new name, or an empty text when it could not be renamed.
QString setAside(const std::filesystem::path &file)
{
    const QString stamp = fw::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const std::string base = file.string() + ".corrupt-" + stamp.toStdString();
    std::string target = base;
    // rename replaces an existing target without asking, so a free name is looked for first and an
    // earlier damaged copy is kept.
    for (int n = 2; ::access(target.c_str(), F_OK) == 0; ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(file.c_str(), target.c_str()) != 0)
        return {};
    return fileName(target);
}

// What a preferences file may hold: far more than the program's settings ever need.
const PropertyListLimits &fileLimits()
{
    static const PropertyListLimits limits;
    return limits;
}

// Reads the file into the state's disk values. A file that cannot serve (damaged, no
// dictionary, past the limits, no regular file) is set aside when the lock is held; otherwise,
// or when that fails, the domain reads as empty and is not written this run. So is a file that
// cannot be read (an input or output failure): it is left as it is.
void readFile(DefaultsDomainState &s, bool locked)
{
    // The signature is taken before the bytes are read. If the file changes in between, the next
    // look finds another signature and reads again; taken afterwards, it would hide that change.
    s.loaded = true;
    const FileSignature sig = signatureOf(s.path);
    s.seen = sig;
    // A missing file is a normal, empty domain that may be written.
    if (!sig.exists) {
        s.disk.clear();
        s.writeBlocked = false;
        return;
    }
    const QString name = fileName(s.path);
    int number = EINVAL;
    QString why;
    try {
        const QByteArray bytes = fw::readFileBytes(fw::FolderItem(s.path), fileLimits().maxBytes);
        const PlistPtr root = parsePropertyList(bytes, name, fileLimits());
        if (plist_get_node_type(static_cast<plist_t>(root.get())) == PLIST_DICT) {
            s.disk = fromPlist(static_cast<plist_t>(root.get())).toMap();
            s.writeBlocked = false;
            return;
        }
        // Falls through to the code after the try block, as a parse error does, where the file is
        // set aside or writing is blocked.
        why = QStringLiteral("“%1” is damaged: it holds no dictionary").arg(name);
    } catch (const fw::IOError &e) {
        // A read failure says nothing about the contents, which may be intact, so this path
        // returns before the code that renames the file.
        s.disk.clear();
        if (e.number() == ENOENT) {  // replaced or removed since the look above
            s.seen = {};
            s.writeBlocked = false;
            return;
        }
        s.writeBlocked = true;
        fw::reportFailure("NSUserDefaultsMBS.Read", e.number(),
            QStringLiteral("Cannot read the preferences file “%1”: %2").arg(name, e.message()));
        return;
    } catch (const fw::Error &e) {
        number = e.number();
        why = e.message();
    }
    if (!locked) {
        // Looked at again under the lock: another process may be replacing it just now.
        FileLock lock(s.path);
        if (lock.held()) {
            // Goes one level deep only, as the inner call has locked set and skips this branch.
            // The lock is held until that call returns. If the lock cannot be had, the code below
            // blocks writing instead of renaming.
            readFile(s, true);
            return;
        }
    }
    s.disk.clear();
    const QString keptAs = locked ? setAside(s.path) : QString();
    if (keptAs.isEmpty()) {
        // Stays in force until a later read succeeds; synchronizeState reads again on each call,
        // so the block can lift within the same run.
        s.writeBlocked = true;
        fw::reportFailure("NSUserDefaultsMBS.Read", number,
            QStringLiteral("The preferences file “%1” cannot be used (%2) and could not be set "
                           "aside; its settings are not used and it is left unchanged")
                .arg(name, why));
        return;
    }
    s.writeBlocked = false;
    // The path has changed through the rename. Without a new signature the next lookup would take
    // that for a foreign change and read again.
    s.seen = signatureOf(s.path);
    fw::reportFailure("NSUserDefaultsMBS.Read", number,
        QStringLiteral("The preferences file “%1” cannot be used (%2); it was kept as “%3” and "
                       "its settings start empty")
            .arg(name, why, keptAs));
}

// Runs before lookups, so a lookup costs one stat when nothing has changed. The loaded flag is
// needed because an untouched state's signature equals that of a missing file.
void refreshIfChanged(DefaultsDomainState &s)
{
    if (s.loaded && signatureOf(s.path) == s.seen)
        return;
    readFile(s, false);
}

QByteArray binaryOf(const QVariantMap &values)
{
    PlistPtr root(toPlist(values));
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bin, &length);
    if (!bin)
        throw fw::Error(ENOMEM, QStringLiteral("Cannot encode the preferences"));
    // Copies the bytes, so the library's buffer can be freed right after.
    QByteArray bytes(bin, qsizetype(length));
    plist_to_bin_free(bin);
    return bytes;
}

// Writes this process's changes over the newest file contents. The order matters: lock, read
// again, merge, write, then clear the changes. If the file now holds a=1 and b=2 and the pending
// changes are b=3 and the removal of a, the result is b=3, and keys another process added survive.
bool synchronizeState(DefaultsDomainState &s)
{
    const QString name = fileName(s.path);
    FileLock lock(s.path);
    if (!lock.held()) {
        fw::reportFailure("NSUserDefaultsMBS.synchronize", lock.error(),
            QStringLiteral("Cannot lock the preferences file “%1”: %2")
                .arg(name, QString::fromLocal8Bit(std::strerror(lock.error()))));
        return false;
    }
    readFile(s, true);
    // With nothing to write, the call has still brought the disk values up to date.
    if (s.pending.empty())
        return true;
    // The changes stay pending, so lookups go on answering with them and a later call can try
    // again.
    if (s.writeBlocked) {
        fw::reportFailure("NSUserDefaultsMBS.synchronize", EINVAL,
            QStringLiteral("The preferences file “%1” is not written, as it could not be read")
                .arg(name));
        return false;
    }
    // Works on a copy, so a failed write leaves both the disk values and the pending changes as
    // they were.
    QVariantMap merged = s.disk;
    for (const auto &[key, value] : s.pending) {
        if (value)
            merged.insert(key, *value);
        else
            merged.remove(key);
    }
    try {
        fw::writeFileAtomically(fw::FolderItem(s.path), binaryOf(merged));
    } catch (const fw::Error &e) {
        fw::reportFailure("NSUserDefaultsMBS.synchronize", e.number(),
            QStringLiteral("Cannot write the preferences file “%1”: %2").arg(name, e.message()));
        return false;
    }
    s.disk = merged;
    s.pending.clear();
    // Taken while the lock is still held, so that this process's own write is not read back as a
    // foreign change.
    s.seen = signatureOf(s.path);
    return true;
}

void scheduleFlush()
{
    Registry &r = registry();
    // Changes made in a burst share one write: the first sets its time, and later ones return here
    // without putting it off. The scheduler is compared first because the stored id means nothing
    // to another one.
    if (r.flushCall != 0 && r.flushScheduler == &fw::scheduler()
        && fw::scheduler().isPending(r.flushCall))
        return;
    r.flushScheduler = &fw::scheduler();
    r.flushCall = fw::callLater(
        NSUserDefaultsMBS::flushDelayMs,
        [] {
            // Cleared before writing, so that a change made from here on schedules a call of its
            // own.
            registry().flushCall = 0;
            NSUserDefaultsMBS::synchronizeAll();
        },
        flushKey);
}

// A domain identifier names a file in the Preferences folder; an absolute path names a file.
std::filesystem::path pathFor(const QString &identifier)
{
    if (identifier.startsWith(QLatin1Char('/'))) {
        QString p = identifier;
        if (!p.endsWith(QLatin1String(".plist")))
            p += QLatin1String(".plist");
        // Normalising lets different spellings share one state: "/tmp/a/../b" and "/tmp/b.plist"
        // both give "/tmp/b.plist". Symbolic links are not resolved.
        return std::filesystem::path(p.toStdString()).lexically_normal();
    }
    // A slash or a dot name would lead out of the folder, and a null character would cut the path
    // short in system calls.
    if (identifier.isEmpty() || identifier == QLatin1String(".")
        || identifier == QLatin1String("..") || identifier.contains(QLatin1Char('/'))
        || identifier.contains(QChar(0))) {
        throw fw::Error(EINVAL, QStringLiteral("“%1” is no preferences domain").arg(identifier));
    }
    const QString name = identifier + QStringLiteral(".plist");
    const std::filesystem::path &folder = registry().folder;
    return (folder.empty() ? fw::SpecialFolder::Preferences().path() : folder) / name.toStdString();
}

std::shared_ptr<DefaultsDomainState> stateFor(const QString &identifier, bool standard)
{
    // Done first, so that a refused identifier throws before an empty slot is added to the
    // registry.
    const std::filesystem::path p = pathFor(identifier);
    auto &slot = registry().domains[p];
    if (!slot) {
        slot = std::make_shared<DefaultsDomainState>();
        slot->identifier = identifier;
        slot->path = p;
    }
    // Once a domain has been opened as the standard one it stays so for all its users, even when
    // it is opened later by its identifier.
    slot->standard = slot->standard || standard;
    return slot;
}

QString programIdentifier()
{
    // Tries the bundle's identifier, then the application name, then a fixed name, so the result
    // is never empty and always leads to a file.
    const QString executable = QCoreApplication::applicationFilePath();
    if (!executable.isEmpty()) {
        try {
            const QString id = bundleInfoText(
                programBundleFolder(executable), QStringLiteral("CFBundleIdentifier"));
            if (!id.isEmpty())
                return id;
        } catch (const fw::Error &) {
            // A damaged information list names no identifier.
        }
    }
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Lectavo") : name;
}

// The stored value, else nothing (a pending removal hides the file's value).
std::optional<QVariant> storedValue(const DefaultsDomainState &s, const QString &key)
{
    // A pending removal returns an empty optional without looking at the disk values; the caller
    // then goes on to the registered defaults.
    if (auto it = s.pending.find(key); it != s.pending.end())
        return it->second;
    if (auto it = s.disk.constFind(key); it != s.disk.constEnd())
        return it.value();
    return std::nullopt;
}

QVariant systemValue(const DefaultsDomainState &s, const QString &key)
{
    if (!s.standard || key != appleLanguagesKey)
        return {};
    QVariantList languages;
    for (const QString &code : fw::systemLanguages())
        languages.append(code);
    return languages;
}

}  // namespace

NSUserDefaultsMBS::NSUserDefaultsMBS(const QString &identifier)
    : state_(stateFor(identifier, false))
{ }

NSUserDefaultsMBS::NSUserDefaultsMBS(std::shared_ptr<detail::DefaultsDomainState> state)
    : state_(std::move(state))
{ }

std::shared_ptr<NSUserDefaultsMBS> NSUserDefaultsMBS::standardUserDefaults()
{
    // Each call makes a new object, but all of them share the state held in the registry.
    return std::shared_ptr<NSUserDefaultsMBS>(
        new NSUserDefaultsMBS(stateFor(standardIdentifier(), true)));
}

void NSUserDefaultsMBS::setStandardIdentifier(const QString &identifier)
{
    // Called for its exception only; the path is dropped. An empty identifier is let through, as
    // it brings back the program's own.
    if (!identifier.isEmpty())
        pathFor(identifier);  // refuses what names no domain
    registry().standardIdentifier = identifier;
}

QString NSUserDefaultsMBS::standardIdentifier()
{
    const QString &set = registry().standardIdentifier;
    return set.isEmpty() ? programIdentifier() : set;
}

void NSUserDefaultsMBS::setPreferencesFolder(const fw::FolderItem &folder)
{
    // Applies to domains opened afterwards; a state already made keeps the path it was given.
    registry().folder = folder.isNull() ? std::filesystem::path() : folder.path();
}

fw::FolderItem NSUserDefaultsMBS::preferencesFolder()
{
    const std::filesystem::path &folder = registry().folder;
    return folder.empty() ? fw::SpecialFolder::Preferences() : fw::FolderItem(folder);
}

std::shared_ptr<NSUserDefaultsMBS> NSUserDefaultsMBS::forDomain(const QString &identifier)
{
    return std::make_shared<NSUserDefaultsMBS>(identifier);
}

QString NSUserDefaultsMBS::identifier() const
{
    return state_->identifier;
}

fw::FolderItem NSUserDefaultsMBS::file() const
{
    return fw::FolderItem(state_->path);
}

void NSUserDefaultsMBS::registerDefaults(const QVariantMap &defaults)
{
    // The whole map is checked before any of it is stored, so one refused value registers nothing.
    // Keys registered earlier stay unless they are given again.
    QVariantMap checked;
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        checked.insert(it.key(), normalised(it.value()));
    state_->registered.insert(checked);
}

QVariant NSUserDefaultsMBS::objectForKey(const QString &key) const
{
    // The method is const, yet it may read the file again into the shared state. Lookup runs from
    // pending changes to disk values, registered defaults and last the system's value.
    DefaultsDomainState &s = *state_;
    refreshIfChanged(s);
    if (auto stored = storedValue(s, key))
        return *stored;
    if (auto it = s.registered.constFind(key); it != s.registered.constEnd())
        return it.value();
    return systemValue(s, key);
}

std::optional<QVariantMap> NSUserDefaultsMBS::dictionaryForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    // No conversion is made: a value of another kind counts as missing, while an empty dictionary
    // is returned as a value.
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

std::optional<QVariantList> NSUserDefaultsMBS::arrayForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

std::optional<QStringList> NSUserDefaultsMBS::stringArrayForKey(const QString &key) const
{
    const auto list = arrayForKey(key);
    if (!list)
        return std::nullopt;
    QStringList texts;
    for (const QVariant &e : *list) {
        // A single element that is not a text refuses the whole list; an empty list gives an empty
        // result, not a missing one.
        if (e.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(e.toString());
    }
    return texts;
}

QString NSUserDefaultsMBS::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Gives the fewest digits that read back as the same double, so 0.1 becomes "0.1".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return {};
    }
}

bool NSUserDefaultsMBS::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::QString:
        return textIsTrue(v.toString());
    default:
        return false;
    }
}

std::int64_t NSUserDefaultsMBS::integerForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return realToInteger(v.toDouble());
    case QMetaType::QString:
        return leadingInteger(v.toString());
    default:
        return 0;
    }
}

double NSUserDefaultsMBS::doubleForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        return double(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        return leadingReal(v.toString());
    default:
        return 0.0;
    }
}

QVariantMap NSUserDefaultsMBS::dictionaryRepresentation() const
{
    DefaultsDomainState &s = *state_;
    refreshIfChanged(s);
    QVariantMap stored = s.disk;
    for (const auto &[key, value] : s.pending) {
        if (value)
            stored.insert(key, *value);
        else
            stored.remove(key);
    }
    // Later inserts overwrite earlier ones, so the layers go in from weakest to strongest,
    // matching objectForKey. With 12 registered and 14 in the file for a key, a pending removal
    // takes out the 14 and the result shows 12.
    QVariantMap all;
    if (const QVariant languages = systemValue(s, appleLanguagesKey); languages.isValid())
        all.insert(appleLanguagesKey, languages);
    all.insert(s.registered);
    all.insert(stored);
    return all;
}

void NSUserDefaultsMBS::setStringValue(const QString &key, const QString &value)
{
    // Normalised so that a null text is kept as an empty one. The Boolean, integer and double
    // setters skip this step, as their values are already of a kept kind.
    change(key, normalised(QVariant(value)));
}

void NSUserDefaultsMBS::setBoolValue(const QString &key, bool value)
{
    change(key, QVariant(value));
}

void NSUserDefaultsMBS::setIntegerValue(const QString &key, std::int64_t value)
{
    change(key, QVariant(qint64(value)));
}

void NSUserDefaultsMBS::setDoubleValue(const QString &key, double value)
{
    change(key, QVariant(value));
}

void NSUserDefaultsMBS::setStringArrayValue(const QString &key, const QStringList &value)
{
    change(key, normalised(QVariant(value)));
}

void NSUserDefaultsMBS::setArrayValue(const QString &key, const QVariantList &value)
{
    change(key, normalised(QVariant(value)));
}

void NSUserDefaultsMBS::setDictionaryValue(const QString &key, const QVariantMap &value)
{
    change(key, normalised(QVariant(value)));
}

void NSUserDefaultsMBS::setObject(const QString &key, const QVariant &value)
{
    // An invalid variant means removal. Other values are normalised before change is called, so a
    // refused one leaves the pending changes untouched.
    if (!value.isValid())
        change(key, std::nullopt);
    else
        change(key, normalised(value));
}

void NSUserDefaultsMBS::removeObjectForKey(const QString &key)
{
    change(key, std::nullopt);
}

void NSUserDefaultsMBS::change(const QString &key, std::optional<QVariant> value)
{
    // The last change to a key replaces an earlier one that is not yet written. Lookups see it at
    // once, while the file follows with the delayed flush or an explicit synchronize.
    state_->pending[key] = std::move(value);
    scheduleFlush();
}

bool NSUserDefaultsMBS::synchronize()
{
    return synchronizeState(*state_);
}

bool NSUserDefaultsMBS::synchronizeAll()
{
    bool ok = true;
    for (auto &[path, state] : registry().domains) {
        // Domains without changes are neither locked nor read. A failure is remembered but does
        // not stop the loop, so the other domains are still written.
        if (!state->pending.empty() && !synchronizeState(*state))
            ok = false;
    }
    return ok;
}

void NSUserDefaultsMBS::resetAll()
{
    // Cancelled first, so that the delayed call cannot run against the emptied registry. Changes
    // not yet written are not flushed here. Objects still in use keep their old state, which
    // synchronizeAll no longer reaches, and objects opened later get a new one.
    fw::cancelCallLater(flushKey);
    Registry &r = registry();
    r.domains.clear();
    r.standardIdentifier.clear();
    r.folder.clear();
    r.flushCall = 0;
    r.flushScheduler = nullptr;
}

}  // namespace macos
