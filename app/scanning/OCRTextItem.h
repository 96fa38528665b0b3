// One readable item of a screen scan: a word or a sentence of the recognised text. A plain
// record; copying it copies everything (there is nothing shared).
#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

struct OCRTextItem
{
    QString itemText;
    std::int64_t startWordIndex = 0;  // a sentence: the position of its first word in the words
    std::int64_t wordCount = 1;  // a sentence: its number of words; a word: 1
    std::vector<QRectF> highlightRects;  // where it stands on the captured picture
    std::int64_t skipCount = 0;  // further engine word events the item is expected to raise
};
