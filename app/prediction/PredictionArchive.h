// The shipped prediction dictionaries in their archive form: "Prediction.zip" holds a folder
// "Prediction" with the ".db" files. Read in process; an entry that would leave the folder it
// is unpacked into is never written. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace predictionarchive {

// Unpacks the ".db" files of the archive's "Prediction" folder, directly inside it, into
// folder (which must exist), each under its own name; other entries are passed over. Returns
// the names written. Raises fw::IOError when the archive cannot be read or a file cannot be
// written (what was written before stays).
QStringList extractDictionaries(const QString &archive, const QString &folder);

}  // namespace predictionarchive
