// Property lists read from outside the program (preference files, bundle information lists),
// in the XML or the binary form. The bytes are checked against bounds before libplist sees
// them: a list nested deeper than anything real, or holding more values, would cost minutes or
// the stack in its parser and in every walk over it. Main thread or any, no shared state.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace macos {

// What a property list may hold before it is parsed.
struct PropertyListLimits
{
    std::int64_t maxBytes = std::int64_t(4) << 20;  // its size in bytes
    int maxDepth = 64;  // arrays and dictionaries inside each other (the root one is level 1)
    // Values in all, keys included; a value the binary form shares is counted at each use, as
    // the parser copies it there.
    std::int64_t maxValues = 100000;
};

// What reading one list cost: the values the bounds check looked at (each at most once, so no
// more than the list holds before a bound stops it), and whether the parser was given it.
struct PropertyListWork
{
    std::int64_t valuesChecked = 0;
    bool parsed = false;
};

struct PlistFree
{
    void operator()(void *node) const;
};
// A parsed list (libplist's plist_t), freed with the handle.
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Parses bytes in either form. Raises fw::Error (EINVAL) naming name for bytes that are no
// property list (empty, damaged, truncated, a binary list that refers to itself or has a
// dictionary key holding a NUL character) or that pass a limit; the message says which.
// work, when given, is filled in also when the list is refused.
PlistPtr parsePropertyList(const QByteArray &bytes, const QString &name,
    const PropertyListLimits &limits = {}, PropertyListWork *work = nullptr);

}  // namespace macos
