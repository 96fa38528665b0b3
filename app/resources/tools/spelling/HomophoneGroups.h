// Groups of words that sound the same. A pair of words sounds the same when they share a
// pronunciation key, have the same sound in the language's own voice and pass the language's
// pair test; a group is a set of words of which every pair sounds the same, so that no word is
// offered for another that does not sound like it. Everything here is deterministic: the same
// words give the same groups in the same order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace spelling {

struct Candidate
{
    std::string word;  // in lower case
    std::size_t rank = 0;  // place in the frequency list, 0 the most frequent
    std::vector<std::string> keys;  // pronunciations; words sharing one may sound the same
    std::string sound;  // the word's sound in the language's voice; must be equal
};

using PairTest = std::function<bool(const std::string &, const std::string &)>;

// The groups of two or more words, each sorted by byte order, the groups in the order of
// their first words. A word is in one group at most: where sharing makes a chain (A sounds
// like B, B like C, but A not like C), the word with the fewest partners leaves (the rarer
// one on a tie) until every pair in the group sounds the same.
std::vector<std::vector<std::string>> groupHomophones(
    const std::vector<Candidate> &candidates, const PairTest &sameWord);

// espeak-ng's phonemes reduced to what tells British words apart: stress and syllable marks
// go, and variants of one phoneme that espeak-ng's English voices write differently (dark and
// clear "l", the weak vowels "I2" and "@2", final "3" for schwa, "o@" and "O@") become one.
std::string britishSound(const std::string &phonemes);
// espeak-ng's Swedish phonemes without stress and syllable marks.
std::string swedishSound(const std::string &phonemes);

// Two English spellings of one word (the suffixes -ise and -ize, -yse and -yze), not two
// words.
bool spellingVariants(const std::string &a, const std::string &b);
// Whether two Swedish words that espeak-ng pronounces alike really sound alike: espeak-ng
// reads "rt", "rd", "rn" and "rs" as "t", "d", "n" and "s" (Swedish makes them retroflex, so
// "hyrt" and "hytt" differ) and misses the long vowel before a single consonant ("hat" and
// "hatt"), so the words must have as many letters "r" and must not differ only in a doubled
// consonant.
bool swedishPair(const std::string &a, const std::string &b);

}  // namespace spelling
