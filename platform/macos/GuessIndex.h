// The spell checker's own guesses for a misspelt word, found fast: the words of a language's
// frequency list and dictionary, indexed by the deletions of their first letters (words within
// two edits), by the phonemes espeak-ng gives them (words that sound the same), by the
// consonants of those phonemes and by their English sound key (words that sound alike), and
// ranked by edit distance, sound and frequency. Built once, then read-only: safe to share
// between checkers. Words are UTF-8. Kept compact, as it lives as long as the language is
// checked: the words' texts and phonemes in one block of characters, every index a sorted array
// of 32-bit numbers (60 to 75 bytes a word in all).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace macos {

class GuessIndex
{
public:
    // Reads the frequency file (make_resource's "frequencies" output) and the stems of the
    // Hunspell dictionary file (in its encoding; only Latin-1 is converted). Either may be
    // missing; nullptr when neither gives a word.
    static std::shared_ptr<const GuessIndex> build(
        const std::string &frequencyFile, const std::string &dictionaryFile, bool latin1);

    // The espeak-ng voice the phonemes were made in; "" when none are known.
    const std::string &voice() const { return voice_; }

    // The number of words indexed, and the bytes the index holds (for the benchmarks).
    std::size_t size() const { return words_.size(); }
    std::size_t bytes() const;

    // Words near the (lower-case) word, best first, at most limit, as the list or the dictionary
    // writes them ("I", "London", "colour"); valid while the index lives. phonemes are the word's
    // own as espeak-ng gives them in voice() ("" to rank by spelling alone). The word itself is
    // left out.
    std::vector<std::string_view> candidates(
        const std::string &word, const std::string &phonemes, std::size_t limit) const;

    // espeak-ng's phonemes with the stress and syllable marks dropped, as the index keeps them.
    static std::string plainPhonemes(const std::string &phonemes);

    GuessIndex() = default;

private:
    struct Word
    {
        std::uint32_t at = 0;  // where the text starts in chars_; its phonemes follow it
        std::uint16_t textLength = 0;  // in bytes
        std::uint16_t phonemesLength = 0;  // in bytes; 0 when not known
        std::uint32_t count = 0;  // uses in the frequency list (at most 2^32 - 1)
    };
    using Keyed = std::pair<std::uint32_t, std::uint32_t>;  // (hash of a key, number)

    std::string_view text(std::uint32_t id) const
    {
        return { chars_.data() + words_[id].at, words_[id].textLength };
    }
    std::string_view phonemes(std::uint32_t id) const
    {
        return { chars_.data() + words_[id].at + words_[id].textLength, words_[id].phonemesLength };
    }
    void finish();
    // Adds the words of every group whose deletion key has the hash h.
    void addGroupsOfKey(std::uint32_t h, std::vector<std::uint32_t> &found) const;

    std::string voice_;
    std::string chars_;
    std::vector<Word> words_;  // the frequency list's in its order, then the dictionary's
    // Words with the same first letters share their deletion keys: the keys name a group, and
    // the group's words are groupWords_[groupStarts_[g]] up to groupWords_[groupStarts_[g + 1]].
    // A key's entry is in the bucket of its hash's first groupBits_ bits, from
    // deletionBuckets_[bucket] up to deletionBuckets_[bucket + 1]: the hash's other bits, then the
    // group in the last groupBits_ bits, in one 32-bit number.
    std::uint32_t groupBits_ = 1;
    std::vector<std::uint32_t> deletionBuckets_;
    std::vector<std::uint32_t> deletions_;
    std::vector<std::uint32_t> groupStarts_;
    std::vector<std::uint32_t> groupWords_;
    std::vector<Keyed> byPhonemes_;  // (hash of the phonemes, word), sorted
    std::vector<Keyed> bySoundKey_;  // (hash of the sound key, word), sorted
    std::vector<Keyed> byConsonants_;  // (hash of the phonemes' consonants, word), sorted
};

// How far a typed word is from a word of the language, letter by letter (UTF-8): the
// optimal-string-alignment distance, where a letter deleted, a letter changed and two
// neighbours swapped cost 1 each, a letter the typed word lacks 0.8, a plain letter typed
// for an accented one ("a" for "ä") 0.4, and a hyphen left out or put in 0.1 ("roomate" is 0.9
// from "room-mate").
double spellingDistance(const std::string &typed, const std::string &word);

}  // namespace macos
