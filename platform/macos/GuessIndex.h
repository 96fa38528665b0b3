// The spell checker's own guesses for a misspelt word, found fast: the words of a language's
// frequency list and dictionary, indexed by the deletions of their first letters (words within
// two edits), by the phonemes espeak-ng gives them (words that sound the same), by the
// consonants of those phonemes and by their English sound key (words that sound alike), and
// ranked by edit distance, sound and frequency. Built once, then read-only: safe to share
// between checkers. Words are UTF-8. Kept compact, as it lives as long as the language is
// checked: the words' texts and phonemes in one block of characters, every index a sorted array
// of 32-bit numbers (60 to 75 bytes a word in all). The resource tools write a shipped language's
// index to a file (write()) that the checker maps read-only (map()) rather than making it: then
// only the pages a look-up reads are in the program's memory, until release() lets them go.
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

    // What an index is made from: the two files' sizes and content hashes (0 and 0 for a file
    // that is missing), and the dictionary's encoding. A mapped index is used only when its
    // sources are the ones the checker would build from.
    struct Source
    {
        std::uint64_t frequencySize = 0;
        std::uint64_t frequencyHash = 0;
        std::uint64_t dictionarySize = 0;
        std::uint64_t dictionaryHash = 0;
        bool latin1 = false;
    };
    static Source sourceOf(
        const std::string &frequencyFile, const std::string &dictionaryFile, bool latin1);
    // The hash of a file's bytes that Source and the index file keep (64-bit, not for security).
    static std::uint64_t contentHash(const void *bytes, std::size_t size);

    // Writes the index to path (through a file beside it, renamed into place); false with why
    // when it cannot. The layout is in docs/decisions.md ("The guess index file").
    bool write(const std::string &path, const Source &source, std::string &why) const;
    // The index of the file at path, mapped read-only, when the file is whole and made from
    // source; else nullptr with why (the file is missing, from other sources, or damaged).
    // Every number in it is checked once here: a look-up never reads outside the mapping.
    static std::shared_ptr<const GuessIndex> map(
        const std::string &path, const Source &source, std::string &why);
    // Lets go of the pages of a mapped index that look-ups have read (they stay in the
    // system's cache); the views candidates() gave stay valid. Nothing for a built index.
    void release() const;
    bool mapped() const { return mapping_ != nullptr; }

    // The espeak-ng voice the phonemes were made in; "" when none are known.
    const std::string &voice() const { return voice_; }

    // The number of words indexed, and the bytes the index holds (for the benchmarks; of a
    // mapped index, its file's size, whatever is resident).
    std::size_t size() const { return words_.size(); }
    std::size_t bytes() const;

    // Words near the (lower-case) word, best first, at most limit, as the list or the dictionary
    // writes them ("I", "London", "colour"); valid while the index lives. phonemes are the word's
    // own as espeak-ng gives them in voice() ("" to rank by spelling alone). The word itself,
    // as the list or the dictionary writes it, is half an edit away (its capitals may be what
    // was misspelt: "London" for "london").
    std::vector<std::string_view> candidates(
        const std::string &word, const std::string &phonemes, std::size_t limit) const;

    // espeak-ng's phonemes with the stress and syllable marks dropped, as the index keeps them.
    static std::string plainPhonemes(const std::string &phonemes);

    GuessIndex() = default;
    ~GuessIndex();
    GuessIndex(const GuessIndex &) = delete;
    GuessIndex &operator=(const GuessIndex &) = delete;

private:
    struct Word
    {
        std::uint32_t at = 0;  // where the text starts in chars_; its phonemes follow it
        std::uint16_t textLength = 0;  // in bytes
        std::uint16_t phonemesLength = 0;  // in bytes; 0 when not known
        std::uint32_t count = 0;  // uses in the frequency list (at most 2^32 - 1)
    };
    using Keyed = std::pair<std::uint32_t, std::uint32_t>;  // (hash of a key, number)
    // An array the look-ups read: the index's own vectors or a part of the mapped file.
    template <typename T> class View
    {
    public:
        View() = default;
        View(const T *data, std::size_t size)
            : data_(data)
            , size_(size)
        { }
        template <typename C>
        View(const C &c)
            : data_(c.data())
            , size_(c.size())
        { }
        const T *data() const { return data_; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const T *begin() const { return data_; }
        const T *end() const { return data_ + size_; }
        const T &operator[](std::size_t i) const { return data_[i]; }

    private:
        const T *data_ = nullptr;
        std::size_t size_ = 0;
    };

    std::string_view text(std::uint32_t id) const
    {
        return { chars_.data() + words_[id].at, words_[id].textLength };
    }
    std::string_view phonemes(std::uint32_t id) const
    {
        return { chars_.data() + words_[id].at + words_[id].textLength, words_[id].phonemesLength };
    }
    void finish();
    void view();  // points the views at the vectors
    // Points the views into the mapped file once its header and numbers are checked.
    bool adopt(const Source &source, std::string &why);
    // Adds the words of every group whose deletion key has the hash h.
    void addGroupsOfKey(std::uint32_t h, std::vector<std::uint32_t> &found) const;

    std::string voice_;
    // Made here (build()), else empty and the views point into the mapped file.
    std::string charsMade_;
    std::vector<Word> wordsMade_;
    std::vector<std::uint32_t> deletionBucketsMade_, deletionsMade_, groupStartsMade_,
        groupWordsMade_;
    std::vector<Keyed> byPhonemesMade_, bySoundKeyMade_, byConsonantsMade_;
    void *mapping_ = nullptr;
    std::size_t mappingSize_ = 0;

    View<char> chars_;
    View<Word> words_;  // the frequency list's in its order, then the dictionary's
    // Words with the same first letters share their deletion keys: the keys name a group, and
    // the group's words are groupWords_[groupStarts_[g]] up to groupWords_[groupStarts_[g + 1]].
    // A key's entry is in the bucket of its hash's first groupBits_ bits, from
    // deletionBuckets_[bucket] up to deletionBuckets_[bucket + 1]: the hash's other bits, then the
    // group in the last groupBits_ bits, in one 32-bit number.
    std::uint32_t groupBits_ = 1;
    View<std::uint32_t> deletionBuckets_;
    View<std::uint32_t> deletions_;
    View<std::uint32_t> groupStarts_;
    View<std::uint32_t> groupWords_;
    View<Keyed> byPhonemes_;  // (hash of the phonemes, word), sorted
    View<Keyed> bySoundKey_;  // (hash of the sound key, word), sorted
    View<Keyed> byConsonants_;  // (hash of the phonemes' consonants, word), sorted
};

// How far a typed word is from a word of the language, letter by letter (UTF-8): the
// optimal-string-alignment distance, where a letter deleted, a letter changed and two
// neighbours swapped cost 1 each, a letter the typed word lacks 0.8, a plain letter typed
// for an accented one ("a" for "ä") 0.4, and a hyphen left out or put in 0.1 ("roomate" is 0.9
// from "room-mate").
double spellingDistance(const std::string &typed, const std::string &word);

}  // namespace macos
