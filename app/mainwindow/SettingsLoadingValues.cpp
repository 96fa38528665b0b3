// Reading one setting for the settings loading (see SettingsLoadingValues.h).
#include "mainwindow/SettingsLoadingValues.h"

#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"

#include <cmath>
#include <utility>

namespace settingsload {

namespace {

// Joins the entries of a list kept as one text in the portable dictionary; List() splits at it.
const QString kListSeparator = QStringLiteral(":-:");

// Wording for wrongKind(): each phrase carries its own article because it is set straight after
// "holds" in the failure line.
QString kindName(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("a Boolean");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QStringLiteral("a number");
    case QMetaType::QString:
        return QStringLiteral("a text");
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QStringLiteral("a list");
    case QMetaType::QVariantMap:
        return QStringLiteral("a dictionary");
    default:
        return QStringLiteral("a value of another kind");
    }
}

// Bool is left out on purpose: toBoolean() deals with it before asking here, and Colour() must
// turn a Boolean down. A numeric type missing from this list is treated as another kind.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

}  // namespace

// portable_ keeps its default of false, so find() goes to the store, and profile keys find nothing
// until fetchProfile() has filled profile_.
SettingsReader::SettingsReader(std::optional<StoreAccess> store)
    : store_(std::move(store))
{ }

// The language code is fixed here for the reader's lifetime; find() appends it to each profile
// key. Another profile therefore needs another reader.
SettingsReader::SettingsReader(std::shared_ptr<const fw::Dictionary> portable, QString languageCode)
    : portable_(true)
    , dictionary_(std::move(portable))
    , languageCode_(std::move(languageCode))
{ }

void SettingsReader::fetchProfile(const QString &languageCode)
{
    // Portable profile keys are told apart by their suffix in the one dictionary, so there is no
    // separate map to fetch.
    if (portable_)
        return;
    if (!store_ || !store_->dictionary)
        throw fw::NilObjectError(QStringLiteral("There is no preferences store"));
    // The new dictionary replaces the old one whole; nothing is merged, so no key of an earlier
    // profile survives.
    if (std::optional<QVariantMap> dict = store_->dictionary(languageCode)) {
        profile_ = std::move(*dict);
        return;
    }
    // Emptied before reporting, otherwise the values of a profile fetched earlier would answer for
    // this one. Nothing is raised, so the calling section reads on with fallbacks.
    profile_.clear();
    fw::reportFailure(tag_, fw::NilObjectError::Number,
        QStringLiteral("The settings hold no dictionary for the profile “") + languageCode
            + QStringLiteral("”; its settings start from their defaults"));
}

// Has three outcomes that the typed readers tell apart: nullopt means absent and gives the
// fallback, an invalid QVariant gives the neutral value (false, 0 or an empty text), and a valid
// one goes on to conversion.
std::optional<QVariant> SettingsReader::find(Scope scope, const QString &key) const
{
    if (portable_) {
        if (!dictionary_)
            throw fw::NilObjectError(QStringLiteral("There is no portable settings dictionary"));
        // With the code "sv", the profile key "homophonecolumnwidths" is looked up as
        // "homophonecolumnwidths-sv"; a top-level key is looked up unchanged.
        const QString name = scope == Scope::Profile ? key + u'-' + languageCode_ : key;
        if (!dictionary_->HasKey(name))
            return std::nullopt;
        return dictionary_->Value(name);
    }
    if (!store_ || !store_->object)
        throw fw::NilObjectError(QStringLiteral("There is no preferences store"));
    // Profile keys are answered from the fetched copy without asking the store again, so a change
    // made in the store after fetchProfile() is not seen here.
    if (scope == Scope::Profile) {
        const auto it = profile_.constFind(key);
        if (it == profile_.constEnd())
            return std::nullopt;
        return *it;
    }
    const QVariant v = store_->object(key);
    if (!v.isValid())
        return QVariant();  // neither stored nor registered: the store's neutral answer
    return v;
}

QVariant SettingsReader::raw(Scope scope, const QString &key) const
{
    // Absent and neutral both come out invalid here; a caller that must tell them apart needs one
    // of the typed readers.
    return find(scope, key).value_or(QVariant());
}

void SettingsReader::wrongKind(const QString &key, const QVariant &value, const char *wanted) const
{
    fw::reportFailure(tag_, WrongKindNumber,
        QStringLiteral("The setting “") + key + QStringLiteral("” holds ") + kindName(value)
            + QStringLiteral(", not ") + QLatin1String(wanted)
            + QStringLiteral("; its default is used"));
}

// Accepts a Boolean, a number (anything but zero is true) or a text. The words are tried before
// the number, so "yes" gives true, " 0 " gives false, "2.5" gives true, and "maybe" gives nullopt.
std::optional<bool> SettingsReader::toBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (fw::textEquals(t, QStringLiteral("true")) || fw::textEquals(t, QStringLiteral("yes")))
            return true;
        if (fw::textEquals(t, QStringLiteral("false")) || fw::textEquals(t, QStringLiteral("no")))
            return false;
        bool ok = false;
        const double n = t.toDouble(&ok);
        if (ok)
            return n != 0;
    }
    return std::nullopt;
}

// Fractions are cut towards zero, so a stored 3.7 gives 3 and -3.7 gives -3. A text must be a
// whole number in itself: "42" is taken, while "3.7" gives nullopt.
std::optional<std::int64_t> SettingsReader::toInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Converting a double outside the 64-bit range is undefined behaviour in C++. The bound
        // sits a little below 2^63 (about 9.22e18), and infinities and NaN are turned away with
        // it.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Booleans become "1" or "0" rather than Qt's own "true" and "false"; toBoolean() reads both forms
// back. Lists and dictionaries have no text form here and give nullopt.
std::optional<QString> SettingsReader::toText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return std::nullopt;
    }
}

// Sets the pattern that Integer() and Text() follow: absent gives the fallback, invalid gives the
// neutral value, a convertible value is returned, and anything else is logged and gives the
// fallback.
bool SettingsReader::Boolean(Scope scope, const QString &key, bool fallback) const
{
    const std::optional<QVariant> found = find(scope, key);
    if (!found)
        return fallback;
    if (!found->isValid())
        return false;
    // The condition tests whether a conversion was made, not the Boolean itself, so a stored false
    // is returned as false and does not fall through to the failure line.
    if (const auto b = toBoolean(*found))
        return *b;
    wrongKind(key, *found, "a Boolean");
    return fallback;
}

std::int64_t SettingsReader::Integer(Scope scope, const QString &key, std::int64_t fallback) const
{
    const std::optional<QVariant> found = find(scope, key);
    if (!found)
        return fallback;
    if (!found->isValid())
        return 0;
    // As in Boolean(), a stored 0 counts as found, because the optional is tested and not the
    // number.
    if (const auto n = toInteger(*found))
        return *n;
    wrongKind(key, *found, "a whole number");
    return fallback;
}

QString SettingsReader::Text(Scope scope, const QString &key, const QString &fallback) const
{
    const std::optional<QVariant> found = find(scope, key);
    if (!found)
        return fallback;
    if (!found->isValid())
        return QString();
    if (const auto t = toText(*found))
        return *t;
    wrongKind(key, *found, "a text");
    return fallback;
}

QVariantList SettingsReader::List(
    Scope scope, const QString &key, const QVariantList &fallback) const
{
    const std::optional<QVariant> found = find(scope, key);
    if (!found)
        return fallback;
    if (portable_) {
        const QString text = found->toString();
        QVariantList out;
        // An entry that is present but empty means the list was emptied, so it gives no entries
        // instead of the fallback.
        if (text.isEmpty())
            return out;
        // "a:-:b" gives the two entries "a" and "b". The pieces remain texts; a caller that needs
        // another type converts them itself.
        for (const QString &piece : fw::split(text, kListSeparator))
            out.append(piece);
        return out;
    }
    if (found->typeId() == QMetaType::QVariantList)
        return found->toList();
    // A string list is a separate Qt type from a variant list, so each text is wrapped and callers
    // meet one list type whichever was stored.
    if (found->typeId() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString &s : found->toStringList())
            out.append(s);
        return out;
    }
    return {};
}

// Checks the kind of the value but does not parse it: a text that names no colour is passed on,
// and turning it into a colour is left to the caller. An invalid value reads as an empty text.
QVariant SettingsReader::Colour(Scope scope, const QString &key, const QVariant &fallback) const
{
    const std::optional<QVariant> found = find(scope, key);
    if (!found)
        return fallback;
    if (!found->isValid())
        return QString();
    if (found->typeId() == QMetaType::QString || isNumber(*found))
        return *found;
    wrongKind(key, *found, "a colour");
    return fallback;
}

}  // namespace settingsload
