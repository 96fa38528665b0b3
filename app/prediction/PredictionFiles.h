// Where a prediction dictionary of the profile's folder lies. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

namespace predictionfiles {

// The file of the dictionary named name (a chooser's row) in folder: exactly "<name>.db",
// else the one whose name differs from that only in letter case (the list shows "Notes.DB" as
// "Notes" too). The folder's entry itself, links not followed.
fw::FolderItem dictionaryFile(const fw::FolderItem &folder, const QString &name);

}  // namespace predictionfiles
