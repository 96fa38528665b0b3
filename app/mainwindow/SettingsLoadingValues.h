// Reading one setting for the settings loading, from whichever source the build uses: the
// preferences store (a top-level key, or a key of the active profile's dictionary) or, in the
// portable build, the portable settings dictionary (top-level keys under their own name,
// profile keys as the key, "-" and the language code, lists joined by ":-:").
//
// Every read names a fallback. It is the value when a profile key or a portable entry is
// absent; a top-level key of the store that holds nothing, stored or registered, reads as
// false, 0 or "" as the store answers it. A value of the wrong kind (a list where a Boolean is
// wanted, a text that is no number where an integer is) is never passed on: the reader logs
// the section's failure line for it and gives the fallback, so one bad value costs that value
// only and the section reads on. A missing source (no store, no portable dictionary) raises
// NilObjectError, which ends the section as the guard reports it. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace fw {
class Dictionary;
}

namespace settingsload {

// The number of the failure line that reports a value of the wrong kind.
inline constexpr int WrongKindNumber = 1009;

enum class Scope { TopLevel, Profile };

// What the reader needs of the preferences store: a top-level value (stored, else registered;
// an invalid QVariant when neither) and the dictionary kept under a language code (none when
// the store holds and registers none, or holds something else there).
struct StoreAccess
{
    std::function<QVariant(const QString &key)> object;
    std::function<std::optional<QVariantMap>(const QString &key)> dictionary;
};

class SettingsReader
{
public:
    // The regular build; without a store every read raises NilObjectError.
    explicit SettingsReader(std::optional<StoreAccess> store);
    // The portable build, over the portable settings dictionary (nullptr: every read raises).
    SettingsReader(std::shared_ptr<const fw::Dictionary> portable, QString languageCode);

    bool isPortable() const { return portable_; }

    // The tag of the section now reading ("frmMain.LoadSettings (settings 1)"); failure lines
    // of wrong kinds carry it.
    void setSection(const char *tag) { tag_ = tag; }
    const char *section() const { return tag_; }

    // Fetches the active profile's dictionary from the store, once per load: profile keys are
    // looked up in it from then on. Until then they are looked up in an empty dictionary. When
    // the store has none for the code, the section's line is logged and the profile keys take
    // their fallbacks. Does nothing in the portable build. Raises NilObjectError without a store.
    void fetchProfile(const QString &languageCode);

    // The raw value; invalid when absent. Raises NilObjectError without a source.
    QVariant raw(Scope scope, const QString &key) const;

    bool Boolean(Scope scope, const QString &key, bool fallback) const;
    std::int64_t Integer(Scope scope, const QString &key, std::int64_t fallback) const;
    QString Text(Scope scope, const QString &key, const QString &fallback) const;
    // A list: the store's list as it is; in the portable build the text split at ":-:" (an
    // empty text is no entries). Anything that is not a list gives fallback, silently: a text
    // under a list key means "no list" in the store's registered defaults.
    QVariantList List(Scope scope, const QString &key, const QVariantList &fallback = {}) const;
    // A colour value as stored (text or integer), or fallback when absent.
    QVariant Colour(Scope scope, const QString &key, const QVariant &fallback) const;

    // Conversions of a value that was found; nullopt when it is of another kind.
    static std::optional<bool> toBoolean(const QVariant &value);
    static std::optional<std::int64_t> toInteger(const QVariant &value);
    static std::optional<QString> toText(const QVariant &value);

private:
    // The value found, or nullopt when absent (after the top-level rule, absent in the store's
    // top level gives neutral instead).
    std::optional<QVariant> find(Scope scope, const QString &key) const;
    void wrongKind(const QString &key, const QVariant &value, const char *wanted) const;

    bool portable_ = false;
    std::optional<StoreAccess> store_;
    std::shared_ptr<const fw::Dictionary> dictionary_;
    QString languageCode_;
    QVariantMap profile_;
    const char *tag_ = "frmMain.LoadSettings";
};

}  // namespace settingsload
