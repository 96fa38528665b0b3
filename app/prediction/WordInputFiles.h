// What the one-line input window's new dictionaries and the word-list import share: the
// profile's "Prediction" folder, the check of a name before it becomes a file name there,
// and choosing a dictionary by name in the chooser. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

namespace wordinput {

// The active profile's "Prediction" folder, made when it is missing.
fw::FolderItem predictionFolder();
// Why name cannot be a dictionary's file name "<name>.db" directly in that folder, as the
// message that tells the user: it is empty, holds a separator, NUL or other control
// character, begins with a point (so neither "." nor ".." nor a hidden file), or is too long
// for the file system. Empty when it can be one.
QString whyNotADictionaryName(const QString &name);
// Whether a dictionary of that name is there, in any letter case (the chooser lists
// "Notes.DB" as "Notes"), or the name is the basic dictionary's "base".
bool dictionaryNameTaken(const fw::FolderItem &folder, const QString &name);
// Refills the chooser and selects its first row equal to name without regard to case,
// which opens that dictionary; true when a row matched.
bool listAndChooseDictionary(const QString &name);
// Removes what word-list imports that never ended (the program killed meanwhile) left in the
// folder: the regular files "<name>.db.importing" and their "-journal", 28-57 MB each, which
// nothing lists or opens. No dictionary is touched ("<name>.db" and its journal), nor a link.
// Nothing is removed while this program's import fills its file. The number removed.
int clearUnfinishedImports(const fw::FolderItem &folder);

}  // namespace wordinput
