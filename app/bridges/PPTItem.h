// One sentence of the PowerPoint slide being read: the shape that holds it and its number in
// that shape's text, both counted from 1, as the handler library asks for them.
#pragma once

#include <QString>

#include <cstdint>

struct PPTItem
{
    std::int64_t sentenceNumber = 0;  // the sentence's number within its shape
    QString sentenceText;  // the sentence, trimmed
    std::int64_t shapeNumber = 0;  // the shape's position on the slide
};
