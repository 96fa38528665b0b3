// Files of the settings loading: the per-language copies a profile gets from the program's
// resources on first use, and setting aside a file that cannot serve (damaged or of the wrong
// kind) under a new name beside it, so that the user's data is never deleted and a fresh copy
// can take its place. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

namespace settingsload {

// Copies source to target when target is missing and source exists; whether target exists
// afterwards. Raises IOError when the copy fails (a failed copy leaves no part of the file).
bool copyWhenMissing(const fw::FolderItem &source, const fw::FolderItem &target);

// Renames file to "<name>.corrupt-<yyyyMMdd-HHmmss>" in its folder (a number added when that
// is taken) and logs "<tag> Error (<number>): " with why and the new name. Returns the new
// item, or nothing when it could not be renamed (that is logged too).
fw::FolderItem setAside(
    const fw::FolderItem &file, const char *tag, int number, const QString &why);

// The whole file as UTF-8 text. Raises IOError or TextEncodingError.
QString readText(const fw::FolderItem &file);

}  // namespace settingsload
