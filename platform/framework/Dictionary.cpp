// Dictionary: an ordered list of entries with an index by case-folded key.
#include "platform/framework/Dictionary.h"

namespace fw {

namespace {

// Storing, finding and removing go through this one folding, so "Content-Type" and "content-type"
// share a single slot in index_.
QString folded(const QString &key)
{
    return key.toCaseFolded();
}

// Judges the stored type, not the content: text such as "5", a Boolean or a Double with no
// fraction is not a whole number here.
bool isWholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

Dictionary::Dictionary(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    // Going through setValue means a key listed twice makes one entry, with the first spelling and
    // position and the last value.
    for (const auto &[key, value] : entries)
        setValue(key, value);
}

// The pointer leads into entries_, so it holds only until an entry is added or removed; callers
// here copy the value at once.
const QVariant *Dictionary::find(const QString &key) const
{
    const auto it = index_.constFind(folded(key));
    return it == index_.cend() ? nullptr : &entries_[static_cast<std::size_t>(*it)].second;
}

QVariant Dictionary::Value(const QString &key) const
{
    if (const QVariant *v = find(key))
        return *v;
    throw KeyNotFoundError(QStringLiteral("The dictionary has no key “%1”").arg(key));
}

void Dictionary::setValue(const QString &key, const QVariant &value)
{
    const QString k = folded(key);
    const auto it = index_.constFind(k);
    if (it != index_.cend()) {
        // Only the value changes: after "Name" = 1, setting "NAME" = 2 leaves one entry, still
        // spelled "Name", holding 2.
        entries_[static_cast<std::size_t>(*it)].second = value;
        return;
    }
    // The size before the append is the position the new entry will take, so this must run before
    // emplace_back.
    index_.insert(k, static_cast<qsizetype>(entries_.size()));
    entries_.emplace_back(key, value);
}

bool Dictionary::HasKey(const QString &key) const
{
    return find(key) != nullptr;
}

void Dictionary::reindex()
{
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        index_.insert(folded(entries_[i].first), static_cast<qsizetype>(i));
}

void Dictionary::Remove(const QString &key)
{
    const auto it = index_.constFind(folded(key));
    if (it == index_.cend())
        return;
    // Erasing moves each later entry down by one: with three entries, removing position 1 puts the
    // old position 2 at 1. The stored positions are then stale, so the index is rebuilt, at a cost
    // that grows with the number of entries.
    entries_.erase(entries_.begin() + *it);
    reindex();
}

void Dictionary::RemoveAll()
{
    entries_.clear();
    index_.clear();
}

QVariant Dictionary::Lookup(const QString &key, const QVariant &defaultValue) const
{
    const QVariant *v = find(key);
    // Presence decides, not content: a stored empty QVariant is returned as it is, not replaced by
    // the default.
    return v ? *v : defaultValue;
}

bool Dictionary::LookupBoolean(const QString &key, bool defaultValue) const
{
    const QVariant *v = find(key);
    // No conversion takes place, so a stored whole number 1 gives defaultValue, not true.
    return v && v->typeId() == QMetaType::Bool ? v->toBool() : defaultValue;
}

std::int64_t Dictionary::LookupInteger(const QString &key, std::int64_t defaultValue) const
{
    const QVariant *v = find(key);
    return v && isWholeNumber(*v) ? v->toLongLong() : defaultValue;
}

double Dictionary::LookupDouble(const QString &key, double defaultValue) const
{
    const QVariant *v = find(key);
    if (!v)
        return defaultValue;
    // Whole numbers widen, so a stored 3 reads as 3.0, while the text "3" gives defaultValue.
    if (isWholeNumber(*v) || v->typeId() == QMetaType::Double || v->typeId() == QMetaType::Float)
        return v->toDouble();
    return defaultValue;
}

QString Dictionary::LookupText(const QString &key, const QString &defaultValue) const
{
    const QVariant *v = find(key);
    return v && v->typeId() == QMetaType::QString ? v->toString() : defaultValue;
}

QStringList Dictionary::Keys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(entries_.size()));
    for (const auto &e : entries_)
        keys.append(e.first);
    return keys;
}

std::vector<QVariant> Dictionary::Values() const
{
    std::vector<QVariant> values;
    values.reserve(entries_.size());
    for (const auto &e : entries_)
        values.push_back(e.second);
    return values;
}

QString Dictionary::Key(int index) const
{
    // Checked while still signed, since a negative index cast to size_t would become a huge
    // position.
    if (index < 0 || index >= KeyCount())
        throw OutOfBoundsError(QStringLiteral("Entry %1 does not exist (the dictionary has %2)")
                                   .arg(index)
                                   .arg(KeyCount()));
    return entries_[static_cast<std::size_t>(index)].first;
}

}  // namespace fw
