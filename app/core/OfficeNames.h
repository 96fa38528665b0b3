// What the user is shown where the program names the applications it works in. On this
// desktop the office's Writer and Impress stand for Word and PowerPoint, so captions name
// them; the names the program scripts and tracks them by ("Microsoft Word") stay as they are.
#pragma once

#include <QString>

namespace officenames {

// The office's word processor, which the program reaches as Word.
inline QString writer()
{
    return QStringLiteral("LibreOffice Writer");
}

// What the start-up's splash names while it sets up the window level (the desktop itself).
inline QString desktop()
{
    return QStringLiteral("Linux");
}

}  // namespace officenames
