// The portable settings file: one setting a line, the key, "=" and the value, in UTF-8 with a
// line feed after every line. A backslash escapes "\", line feed ("\n") and carriage return
// ("\r") in keys and values, and "=" in keys, so every value comes back exactly as written; a
// backslash before anything else is an ordinary character, so files written before escapes
// existed read as they always did. Lists are their elements joined by ":-:"; an element's own
// "\" and ":-:" are escaped (":\-:") so that a split never shifts the elements. Pure functions
// but for the file routines; main thread only.
#pragma once

#include "platform/framework/Dictionary.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace fw {
class FolderItem;
}

namespace portable {

// One line of the file, without its line end.
QString encodeLine(const QString &key, const QString &value);
// The key (text before the first unescaped "=") and the value (all the rest), escapes undone;
// nothing for a line without "=".
std::optional<std::pair<QString, QString>> decodeLine(const QString &line);

// The list separator of the file.
inline constexpr char16_t kListSeparator[] = u":-:";
// Elements joined by ":-:"; no elements give the empty text.
QString joinList(const QStringList &elements);
// The elements of a joined list, escapes undone; the empty text gives no elements.
QStringList splitList(const QString &text);

// Reads the file into a dictionary from key to value, both texts; a later line with a key
// replaces the earlier value; lines without "=" are passed over. Raises IOError,
// UnsuitableFileError (no regular file, or past 8 MiB) or TextEncodingError (not UTF-8).
fw::Dictionary readFile(const fw::FolderItem &file);
// Replaces the file with these lines in one step: a failure raises IOError and leaves the old
// file whole.
using Lines = std::vector<std::pair<QString, QString>>;
void writeFile(const fw::FolderItem &file, const Lines &lines);

}  // namespace portable
