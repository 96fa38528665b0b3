// Files of the settings loading: the per-language copies a profile gets from the program's
// resources on first use, and setting aside a file that cannot serve (damaged or of the wrong
// kind) under a new name beside it, so that the user's data is never deleted and a fresh copy
// can take its place, and the check of a database's tables. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace fw {
class SQLiteDatabase;
}

namespace settingsload {

// Copies source to target when target is missing and source exists; whether target exists
// afterwards. Raises IOError when the copy fails (a failed copy leaves no part of the file).
bool copyWhenMissing(const fw::FolderItem &source, const fw::FolderItem &target);

// Copies begun ahead on a thread, each (source, target) pair into a hidden ".<name>.part"
// beside target (its folders made): a later copyWhenMissing of the same pair waits for its copy
// and renames it into place instead of copying, so that the copies a profile's first start
// makes run while the start-up pauses. A copy that failed is made again by copyWhenMissing;
// dropCopiesAhead removes what none took (the start-up's end does).
void copyAhead(const std::vector<std::pair<fw::FolderItem, fw::FolderItem>> &copies);
void dropCopiesAhead();
// Whether every copy begun ahead has ended (taken or not).
bool copiesAheadDone();

// The item named name in folder as it stands there: a link itself, not what it names (which
// FolderItem::Child gives). Files are set aside, and written, by this item.
fw::FolderItem entryIn(const fw::FolderItem &folder, const QString &name);

// Renames file to "<name>.corrupt-<yyyyMMdd-HHmmss>" in its folder (a number added when that
// is taken) and logs "<tag> Error (<number>): " with why and the new name. Returns the new
// item, or nothing when it could not be renamed (that is logged too). A folder or a device is
// never renamed: file must be the entry of the profile's folder (see entryIn), never what a
// link there names.
fw::FolderItem setAside(
    const fw::FolderItem &file, const char *tag, int number, const QString &why);

// The largest text file of a profile or of the program's resources the loading reads: rules,
// lists and a spelling report that grows for years, of a few megabytes at most.
inline constexpr qint64 maxTextFileBytes = qint64(16) << 20;

// The whole file, of at most maxBytes, as UTF-8 text. Raises IOError, UnsuitableFileError (no
// regular file, or too large) or TextEncodingError.
QString readText(const fw::FolderItem &file, qint64 maxBytes = maxTextFileBytes);

// Whether the two are regular files with the same bytes: a profile's file that is still the
// copy it got of the shipped one holds nothing of the user's. False when either cannot be read.
bool sameContents(const fw::FolderItem &a, const fw::FolderItem &b);

// A table a database of the profile must hold, and the columns it must have (it may have more).
struct TableShape
{
    const char *name;
    std::initializer_list<const char *> columns;
};

// Whether db holds every one of tables with at least its columns, names compared as SQLite
// compares them (letter case ignored): a database without them (an empty file is one) cannot
// serve, as a damaged one cannot. Raises DatabaseException for a file that is no database or a
// damaged one, DatabaseIOError when it cannot be read.
bool hasTables(fw::SQLiteDatabase &db, std::initializer_list<TableShape> tables);

}  // namespace settingsload
