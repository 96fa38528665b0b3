// The program's general module: the log routine every failure line goes through.
#pragma once

#include <QString>

namespace GlobalMod {

// The program's one sink for diagnostic lines. A final build keeps only failure lines (those
// that contain " Error (", letter case ignored); other stages keep every line. Never throws.
void DebugPrint(const QString &message);

}  // namespace GlobalMod
