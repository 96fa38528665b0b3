// A coarse English sound key of a written word (after Lawrence Philips's metaphone): the
// consonant sounds in order, vowels dropped but for a leading one, silent letters and doubled
// letters dropped, so that "becos" and "because", "fone" and "phone", "nite" and "night" share
// a key. It finds spelling guesses that sound like the word; it is no pronunciation.
#pragma once

#include <string>

namespace macos {

// The key of word, read as lower-case ASCII letters; other characters are skipped. "" for a word
// without letters.
std::string englishSoundKey(const std::string &word);

}  // namespace macos
