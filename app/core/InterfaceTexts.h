// The program's localised interface texts, each read by its qualified key ("App.strCalcPlus")
// with its English default kept here in code. Until the translation tables exist every
// language gives the English default. Main thread only.
#pragma once

#include <QString>

namespace InterfaceTexts {

// The text of key in language ("" = the current interface language). Raises fw::Error
// (KeyNotFoundError) for a key the program does not know, so a misspelt key fails its caller.
QString localisedText(const char *key, const QString &language = {});

}  // namespace InterfaceTexts
