// One spoken unit of a reading pass, and the list of them. The reading pass walks the list as
// the engine raises word events: a unit's counts say how many events it takes and how far the
// document highlight moves for it. Units are shared by whoever holds the list.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct WordItem
{
    QString contentString;  // the unit's text as its branch took it
    // 0: the engine raises no word event of its own for the unit and the highlight passes over
    // it; 1 or more: the unit takes one event, which moves the highlight over one word of Word
    // or PowerPoint, or over this many words of Pages.
    std::int64_t highlightWordCount = 1;
    // Further word events the engine raises while speaking the unit; they move nothing.
    std::int64_t skipWordEventCount = 0;
};

using WordItemList = std::vector<std::shared_ptr<WordItem>>;
