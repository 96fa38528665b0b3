// A dictionary of text keys and values (Boolean, Integer, Double, Text or any QVariant). Keys
// compare without regard to letter case (fw::textEquals), as HTTP header names and event
// parameter names do; the entries keep the order in which their keys were first added, and
// setting a key again replaces its value in place. Main thread only.
#pragma once

#include "platform/framework/Error.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace fw {

// A key that the dictionary does not hold.
class KeyNotFoundError : public NumberedError<1003>
{
public:
    using NumberedError::NumberedError;
};

class Dictionary
{
public:
    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<QString, QVariant>> entries);

    // Raises KeyNotFoundError for a key it does not hold.
    QVariant Value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    bool HasKey(const QString &key) const;
    // Removes the entry; nothing happens for a key it does not hold.
    void Remove(const QString &key);
    void RemoveAll();
    int KeyCount() const { return static_cast<int>(entries_.size()); }

    // The value of key, or defaultValue when the key is absent.
    QVariant Lookup(const QString &key, const QVariant &defaultValue = {}) const;
    // Typed look-ups: the value when the key is present and holds that kind of value (any
    // whole number for Integer, any number for Double), otherwise defaultValue.
    bool LookupBoolean(const QString &key, bool defaultValue) const;
    std::int64_t LookupInteger(const QString &key, std::int64_t defaultValue) const;
    double LookupDouble(const QString &key, double defaultValue) const;
    QString LookupText(const QString &key, const QString &defaultValue) const;

    // In order: the keys as first written, and their values.
    QStringList Keys() const;
    std::vector<QVariant> Values() const;
    // Raises OutOfBoundsError outside 0..KeyCount()-1.
    QString Key(int index) const;

private:
    const QVariant *find(const QString &key) const;
    void reindex();

    std::vector<std::pair<QString, QVariant>> entries_;
    QHash<QString, qsizetype> index_;  // case-folded key → position in entries_
};

}  // namespace fw
