// Small helpers the framework's window and control tests share.
#pragma once

#include "support/CapturingSink.h"

#include <QApplication>
#include <QString>

namespace fwtest {

// Lets Qt lay out and paint what was just shown.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Whether some log entry contains part.
inline bool logged(const testsupport::CapturingSink &sink, const QString &part)
{
    for (const QString &line : sink.lines()) {
        if (line.contains(part))
            return true;
    }
    return false;
}

}  // namespace fwtest
