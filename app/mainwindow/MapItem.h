// One mapping of two texts, read with the settings: as a phonetic rule, a word beginning with
// lookup may also be meant as one beginning with mapsTo; in the word-picture map, lookup is the
// word and mapsTo the picture's name.
#pragma once

#include <QString>

struct MapItem
{
    QString lookup;
    QString mapsTo;
};
