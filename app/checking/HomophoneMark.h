// A word that Show Homophones coloured in a document, with the colour it had before, so that
// Clear Homophones gives back exactly that colour and touches nothing it did not colour.
#pragma once

#include "core/LectavoMod.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct HomophoneMark
{
    LectavoMod::CurrentApplications app = LectavoMod::CurrentApplications::Word;
    // Word: the word's character positions, end excluded; Pages: its word number in both.
    std::int64_t start = 0;
    std::int64_t end = 0;
    QString word;  // the word as the walk read it
    // The 16-bit colour components before the marking and, in Pages, the marking's own.
    std::array<int, 3> before {};
    std::array<int, 3> marked {};
};

// The words the main window's Show Homophones coloured and Clear Homophones has not given back
// yet. Main thread only.
std::vector<HomophoneMark> &homophoneMarks();
