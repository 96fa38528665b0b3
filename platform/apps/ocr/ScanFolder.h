// Where the program and the OCR application exchange scans: one folder of the user's alone,
// which the program makes. The OCR application writes its results there and nowhere else.
#pragma once

#include "platform/framework/SpecialFolder.h"

#include <QFile>
#include <QString>

namespace ocr {

// The scan folder's path: in the session's runtime folder when there is one, else in the
// user's application data.
inline QString scanFolderPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/'))
        return QFile::decodeName(runtime) + QStringLiteral("/lectavo-scans");
    return fw::SpecialFolder::ApplicationData().NativePath() + QStringLiteral("/Lectavo/Scans");
}

}  // namespace ocr
