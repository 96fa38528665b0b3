// The names of the OCR application's answers on the bus: the notifications the program
// observes. Here alone, so that what tries the notification centre with messages from the bus
// observes the very names the program does.
#pragma once

#include <QString>

namespace ocravoanswers {

inline const QString readyName = QStringLiteral("com.vantrasoftware.Ocravo.ReadyToScan");
inline const QString screenCompleteName
    = QStringLiteral("com.vantrasoftware.Ocravo.ScanFromScreenComplete");
inline const QString fileCompleteName
    = QStringLiteral("com.vantrasoftware.Ocravo.ScanFromFileComplete");
inline const QString observedNames[] = { readyName, screenCompleteName, fileCompleteName };

}  // namespace ocravoanswers
