// The sentence items of the PowerPoint slide being read, and the text of TextEdit's front
// document. Main thread only; each routine logs its own failure and keeps its neutral result.
#pragma once

#include "platform/macos/AppleScript.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace bridges {

// One sentence of one shape of the current slide.
struct PPTItem
{
    std::int64_t shapeNumber = 0;  // from 1
    std::int64_t sentenceNumber = 0;  // from 1, within the shape
    QString sentenceText;  // carriage returns as line feeds, white space trimmed; may be empty
};

struct PowerPointSlideItems
{
    std::vector<PPTItem> pptItemArray;
    std::int64_t pptCurrentItemIndex = 0;
    std::int64_t pptCurrentWordNumber = 0;
};

// Reads the current slide through the library: getslidetext, getshapesentences per shape,
// getshapeindex; the reading starts at the first sentence of the selected shape.
void SetupPowerPointSlideInfo(macos::NSAppleScriptMBS *library, PowerPointSlideItems &items);

// The text of TextEdit's front document, or the empty text.
QString GetAllTextEditText();

}  // namespace bridges
