// What the one-line input window's new dictionaries and the word-list import share: the
// profile's "Prediction" folder, the check of a name before it becomes a file name there,
// and choosing a dictionary by name in the chooser. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

namespace wordinput {

// The active profile's "Prediction" folder, made when it is missing.
fw::FolderItem predictionFolder();
// Whether name can be a dictionary's file name "<name>.db" directly in that folder: not
// empty, no separator, NUL or other control character, no leading point (so neither "." nor
// ".." nor a hidden file), and short enough for the file system.
bool isPlainDictionaryName(const QString &name);
// Why name cannot be a dictionary's name, as the message that tells the user (no name, a
// separator or a leading point or control character, too long); empty when it can.
QString whyNotADictionaryName(const QString &name);
// Whether a dictionary of that name is there, in any letter case (the chooser lists
// "Notes.DB" as "Notes"), or the name is the basic dictionary's "base".
bool dictionaryNameTaken(const fw::FolderItem &folder, const QString &name);
// Refills the chooser and selects its first row equal to name without regard to case,
// which opens that dictionary; true when a row matched.
bool listAndChooseDictionary(const QString &name);

}  // namespace wordinput
