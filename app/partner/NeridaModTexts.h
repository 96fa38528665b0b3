// The partner edition's interface texts: accessors named as the constants, reading the key
// "NeridaMod." and the name; the list is NeridaModTexts.def. Main thread only.
#pragma once

#include "core/AppTexts.h"

#include <QString>

#include <span>

namespace NeridaMod {

// Each takes the language ("en-GB", "sv"; empty for the interface language in force) and gives
// the text, or its English default where that language has none.
#define LECTAVO_TEXT(name, english) QString name(const QString &language = {});
#include "partner/NeridaModTexts.def"
#undef LECTAVO_TEXT

// The module's text constants, in their list's order.
std::span<const texts::TextConstant> textConstants();

}  // namespace NeridaMod
