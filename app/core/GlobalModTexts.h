// The general interface texts of the program's general module: common words and menu texts,
// the usage-statistics consent and the interface language's own code. Each is an accessor
// named as the constant, reading the key "GlobalMod." and its name; the list is
// GlobalModTexts.def. Main thread only.
#pragma once

#include "core/AppTexts.h"

#include <QString>

#include <span>

namespace GlobalMod {

// Each takes the language ("en-GB", "sv"; empty for the interface language in force) and gives
// the text, or its English default where that language has none.
#define LECTAVO_TEXT(name, english) QString name(const QString &language = {});
#include "core/GlobalModTexts.def"
#undef LECTAVO_TEXT

// The module's text constants, in their list's order.
std::span<const texts::TextConstant> textConstants();

}  // namespace GlobalMod
