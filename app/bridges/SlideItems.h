// The sentence items of the PowerPoint slide being read, and the text of TextEdit's front
// document. Main thread only; each routine logs its own failure and keeps its neutral result.
#pragma once

#include "bridges/PPTItem.h"
#include "platform/macos/AppleScript.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace bridges {

// Reads the current slide through the library: getslidetext, getshapesentences per shape,
// getshapeindex; the reading starts at the first sentence of the selected shape. Logs a
// failure; a missing library leaves the items and numbers as they were.
void SetupPowerPointSlideInfo(macos::NSAppleScriptMBS *library, std::vector<PPTItem> &items,
    std::int64_t &currentItemIndex, std::int64_t &currentWordNumber);

// The text of TextEdit's front document, or the empty text.
QString GetAllTextEditText();

}  // namespace bridges
