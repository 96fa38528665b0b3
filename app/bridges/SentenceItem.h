// One sentence of the Pages paragraph being read, with its place in the document.
#pragma once

#include <QString>

#include <cstdint>

struct SentenceItem
{
    QString contentString;  // the sentence
    std::int64_t startIndex = 0;  // document character position of its start
    std::int64_t endIndex = 0;  // document character position of its end
};
