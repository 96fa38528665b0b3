// Enumerations of the program's module LectavoMod that several subsystems share. Their numbers
// are the ones stored in settings and compared by the rules, so they never change.
#pragma once

#include <cstdint>

namespace LectavoMod {

// The kind of the front application. Any other number counts as Other.
enum class CurrentApplications : std::int64_t {
    Other = 0,  // TextEdit included
    Word = 1,
    SafariOrOpera = 2,
    Calculator = 3,
    Finder = 4,
    Pages = 5,
    PowerPoint = 6,
};

// The reading highlight mode.
enum class HighlightTypes : std::int64_t {
    None = 0,
    Word = 1,
    WordTrail = 2,
    Sentence = 3,
    Paragraph = 4
};

// The letter case of a word; suggestions are re-cased to match it.
enum class CaseType : std::int64_t {
    LowerCase = 0,  // also an empty word, a word without letters and mixed case
    TitleCase = 1,  // an initial capital, or a single capital letter
    UpperCase = 2,  // two or more characters, all in capitals
};

}  // namespace LectavoMod
