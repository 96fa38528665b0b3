// The spell checker's own guesses for a misspelt word, found fast: the words of a language's
// frequency list and dictionary, indexed by the deletions of their first letters (words within
// two edits), by the phonemes espeak-ng gives them (words that sound the same) and by their
// English sound key (words that sound alike), and ranked by edit distance, sound and frequency.
// Built once, then read-only: safe to share between checkers. Words are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace macos {

class GuessIndex
{
public:
    struct Word
    {
        std::string text;  // as the list or the dictionary writes it ("I", "London", "colour")
        std::string lower;  // ASCII letters lower-cased
        std::string phonemes;  // espeak-ng's, stress marks dropped; "" when not known
        std::uint64_t count = 0;  // how often the word occurs in the frequency list
    };

    // Reads the frequency file (make_resource's "frequencies" output) and the stems of the
    // Hunspell dictionary file (in its encoding; only Latin-1 is converted). Either may be
    // missing; nullptr when neither gives a word.
    static std::shared_ptr<const GuessIndex> build(
        const std::string &frequencyFile, const std::string &dictionaryFile, bool latin1);

    // The espeak-ng voice the phonemes were made in; "" when none are known.
    const std::string &voice() const { return voice_; }

    // Words near the (lower-case) word, best first, at most limit; phonemes are the word's own
    // as espeak-ng gives them in voice() ("" to rank by spelling alone). The word itself is left
    // out.
    std::vector<const Word *> candidates(
        const std::string &word, const std::string &phonemes, std::size_t limit) const;

    // espeak-ng's phonemes with the stress and syllable marks dropped, as the index keeps them.
    static std::string plainPhonemes(const std::string &phonemes);

private:
    void add(std::string text, std::uint64_t count, std::string phonemes);
    void finish();

    std::string voice_;
    std::vector<Word> words_;
    std::unordered_map<std::string, std::uint32_t> byLower_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> deletions_;  // (hash, word), sorted
    std::unordered_map<std::string, std::vector<std::uint32_t>> byPhonemes_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> bySoundKey_;
    std::vector<std::string> soundKeys_;  // of each word
};

// How far a typed word is from a word of the language, letter by letter (UTF-8): the
// optimal-string-alignment distance, where a letter deleted, a letter changed and two
// neighbours swapped cost 1 each, a letter the typed word lacks 0.8, and a plain letter typed
// for an accented one ("a" for "ä") 0.4.
double spellingDistance(const std::string &typed, const std::string &word);

}  // namespace macos
