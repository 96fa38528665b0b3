// The script runner of GlobalMod with what became of the run, for callers that act only on a
// script that ran.
#pragma once

#include <QString>
#include <QStringList>

namespace GlobalMod {

// RunApplescript; ran tells whether the script compiled and ran through (a failure that its
// own try blocks took counts as run).
QString RunApplescript(QStringList &lines, bool &ran);

}  // namespace GlobalMod
