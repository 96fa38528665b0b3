// The spell-check session's module. So far only the two flags the document bridges share with
// the check: whether a single word is being checked, and whether the word last read from a
// document starts with a capital or is in capitals. Main thread only.
#pragma once

namespace SpellingMod {

inline bool checkingAWord = false;
inline bool checkCapitalisedWord = false;

}  // namespace SpellingMod
