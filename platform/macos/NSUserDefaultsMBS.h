// The user defaults: preference domains, each kept as the property list "<domain>.plist" in
// the Preferences folder. A domain has two layers: stored values, kept on disk, over
// registered defaults, kept in memory for the run only and never written. A read gives the
// stored value, else the registered one, else nothing; a value is always taken whole (a stored
// dictionary hides the registered one under the same key). Keys are told apart exactly.
// All handles to one domain in the process share one state. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

namespace macos {

namespace detail {
struct DefaultsDomainState;
}

// Values keep these kinds, whatever kind they were handed in as:
//   text            QString            property-list string
//   Boolean         bool               boolean
//   whole number    qint64             integer (ints of every width)
//   real number     double             real
//   list            QVariantList       array (a QStringList becomes a list of QStrings)
//   dictionary      QVariantMap        dict (text keys)
//   date            QDateTime          date
//   bytes           QByteArray         data
// Another kind is refused with fw::Error (EINVAL).
//
// Writing: a change is pending at once (every read sees it) and goes to disk by
// synchronize(), by a deferred flush a short time after the change (flushDelayMs), or by
// synchronizeAll() when the program ends. A write takes an advisory lock (a ".lock" file beside
// the list), reads the file again, applies this process's changes key by key, so another
// process's changes to other keys are kept, and replaces the file by write-then-rename. The
// lock file is made readable by all and is opened read-only when it cannot be opened for
// writing (one the superuser left), as the lock needs no more. A failed write is logged; the
// old file stays whole and the changes stay pending.
//
// Reading: the file is read at the first use and again whenever it changed on disk. A file
// that cannot serve is set aside as "<name>.corrupt-<yyyyMMdd-HHmmss>" (never deleted), logged,
// and the domain starts empty: one that is damaged, truncated or holds no dictionary, one
// past the bounds of PropertyListLimits (4 MiB, 64 levels, 100000 values), which no settings
// come near but which would cost minutes or the stack to read, and one that is no regular
// file (a named pipe would block the read for ever, a link to a device never ends). A file
// that cannot be read (an input or output failure) is logged and left alone; the domain is
// then not written in that run.
class NSUserDefaultsMBS
{
public:
    // A handle on the domain identifier ("com.vantrasoftware.Ocravo"), kept in the Preferences
    // folder. An absolute path names a property-list file itself (".plist" added when
    // missing), as the defaults tool takes one. Raises fw::Error (EINVAL) for an empty
    // identifier or one that is not a plain file name.
    explicit NSUserDefaultsMBS(const QString &identifier);

    // The application's own domain. Its identifier is the one set by setStandardIdentifier,
    // else the program bundle's identifier, else the program's name. Besides its two layers it
    // answers "AppleLanguages" with the system's languages (most wanted first) while neither
    // layer holds the key.
    static std::shared_ptr<NSUserDefaultsMBS> standardUserDefaults();
    // Sets the application's identifier, once the program knows it; empty goes back to finding
    // it as standardUserDefaults says.
    static void setStandardIdentifier(const QString &identifier);
    static QString standardIdentifier();
    // A handle on a named domain (see the constructor).
    static std::shared_ptr<NSUserDefaultsMBS> forDomain(const QString &identifier);
    // The folder that keeps the domains named by identifier, for handles made from now on: the
    // Preferences folder, unless another is set (the portable build keeps every domain beside
    // the program, so that it writes nothing into the computer's own folders); a null folder goes
    // back to the Preferences folder.
    static void setPreferencesFolder(const fw::FolderItem &folder);
    static fw::FolderItem preferencesFolder();

    QString identifier() const;
    // The property-list file of the domain.
    fw::FolderItem file() const;

    // Adds each entry to the registered defaults, replacing a registered value under the same
    // key; keys not named stay registered. Writes nothing. Raises fw::Error (EINVAL) for a
    // value of a kind the store does not keep; nothing is registered then.
    void registerDefaults(const QVariantMap &defaults);

    // ---- Reads (stored, else registered, else nothing). Results are copies. ----

    // The value in its kept kind; an invalid QVariant when there is none.
    QVariant objectForKey(const QString &key) const;
    // A dictionary; nullopt when there is none or the value is no dictionary.
    std::optional<QVariantMap> dictionaryForKey(const QString &key) const;
    // A list; nullopt when there is none or the value is no list.
    std::optional<QVariantList> arrayForKey(const QString &key) const;
    // A list whose every element is a text (an empty list counts); nullopt otherwise.
    std::optional<QStringList> stringArrayForKey(const QString &key) const;
    // A text: the text itself, a number in decimal, a Boolean as "1" or "0"; a null QString
    // when there is none or the value is of another kind.
    QString stringForKey(const QString &key) const;
    // True for a true Boolean, a number other than 0, a text that starts (after blanks, a
    // sign and zeros) with Y, y, T, t or a digit 1 to 9; false otherwise and when there is none.
    bool boolForKey(const QString &key) const;
    // A whole number as stored, a Boolean as 0 or 1, a real number cut toward 0 (clamped),
    // the leading whole number of a text ("12 px" 12); 0 otherwise and when there is none.
    std::int64_t integerForKey(const QString &key) const;
    // A real number, a whole number or Boolean as such, the leading number of a text; 0 else.
    double doubleForKey(const QString &key) const;
    // Every key with its value, stored values over registered ones.
    QVariantMap dictionaryRepresentation() const;

    // ---- Writes (stored values, top-level keys, the value replaced whole). ----

    void setStringValue(const QString &key, const QString &value);
    void setBoolValue(const QString &key, bool value);
    void setIntegerValue(const QString &key, std::int64_t value);
    void setDoubleValue(const QString &key, double value);
    void setStringArrayValue(const QString &key, const QStringList &value);
    void setArrayValue(const QString &key, const QVariantList &value);
    void setDictionaryValue(const QString &key, const QVariantMap &value);
    // Any value of a kept kind; an invalid QVariant removes the key. Raises fw::Error (EINVAL)
    // for another kind (nothing changes then).
    void setObject(const QString &key, const QVariant &value);
    // Removes the stored value; the registered default, if any, shows again.
    void removeObjectForKey(const QString &key);

    // Writes this domain's pending changes now and takes in what others wrote. False (and one
    // log line) when the file could not be written; the changes stay pending.
    bool synchronize();

    // ---- Process-wide ----

    // How long after a change the deferred flush writes it, in ms.
    static constexpr std::int64_t flushDelayMs = 200;
    // Writes every domain's pending changes (the program's end). False when one failed.
    static bool synchronizeAll();
    // Forgets every domain's state in memory, written or not, cancels the deferred flush and
    // clears the standard identifier and the folder set, as if the process started anew
    // (tests).
    static void resetAll();

private:
    explicit NSUserDefaultsMBS(std::shared_ptr<detail::DefaultsDomainState> state);
    void change(const QString &key, std::optional<QVariant> value);

    std::shared_ptr<detail::DefaultsDomainState> state_;
};

}  // namespace macos
