// The spell-check session's module. So far only what the document bridges and the reading
// share with the check: whether a single word is being checked, the case and the trailing
// space of the word last read from a document, and the copied text's word list. Main thread.
#pragma once

#include <QStringList>

#include <cstdint>

namespace SpellingMod {

inline bool checkingAWord = false;
inline bool checkCapitalisedWord = false;
// The word last taken from the document ended with a space before it was trimmed.
inline bool checkHasSpaceAfter = false;
// The words of copied text being checked, and the one being checked.
inline QStringList checkAnywhereTextArray;
inline std::int64_t checkAnywhereTextIndex = 0;

// Every value above back to its starting value (tests).
inline void resetState()
{
    checkingAWord = false;
    checkCapitalisedWord = false;
    checkHasSpaceAfter = false;
    checkAnywhereTextArray.clear();
    checkAnywhereTextIndex = 0;
}

}  // namespace SpellingMod
