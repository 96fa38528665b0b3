// One readable item of a screen scan: a recognised word, a sentence, a paragraph or a word
// trail. Its rectangle list is shared with its clones: the word-position reader grows a
// joined word's list through a clone, and the word events count a clone's skips down while
// the word list keeps its own counts. Once the reader's lists are built no list changes.
#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

using OCRRectList = std::vector<QRectF>;

struct OCRTextItem
{
    QString itemText;
    // The position in the reader's word list of the item's first word (a word: its own).
    std::int64_t startWordIndex = 0;
    // How many words of the word list the item covers from there (a word: 1).
    std::int64_t wordCount = 1;
    // Where the item stands on the captured picture, in the reader canvas's points, in
    // reading order: a word's own boxes, or one box for each line the item covers.
    std::shared_ptr<OCRRectList> highlightRects = std::make_shared<OCRRectList>();
    // A word: how many engine word events after its first one still belong to it.
    std::int64_t skipCount = 0;

    // A new item with the same values that shares this item's rectangle list.
    OCRTextItem Clone() const
    {
        OCRTextItem copy;
        copy.itemText = itemText;
        copy.startWordIndex = startWordIndex;
        copy.wordCount = wordCount;
        copy.highlightRects = highlightRects;
        copy.skipCount = skipCount;
        return copy;
    }
    const OCRRectList &rects() const
    {
        static const OCRRectList none;
        return highlightRects ? *highlightRects : none;
    }
};
