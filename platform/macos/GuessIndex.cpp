#include "platform/macos/GuessIndex.h"

#include "platform/macos/SoundKey.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <string_view>

namespace macos {

namespace {

// Only the first letters are indexed: a misspelling seldom changes the start of a word, and
// the index stays small (a word gives at most eight keys).
constexpr std::size_t indexedLetters = 7;
constexpr int maxEdits = 2;

std::uint32_t hashOf(std::string_view s)
{
    return std::uint32_t(std::hash<std::string_view> {}(s));
}

std::string lowerAscii(const std::string &s)
{
    std::string out = s;
    for (char &c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string latin1ToUtf8(const std::string &s)
{
    std::string out;
    for (const unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The letters of a UTF-8 text; a damaged byte stands for itself.
std::u32string codePoints(const std::string &s)
{
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (i + std::size_t(extra) >= s.size() + (extra ? 0 : 1))
            extra = 0;
        char32_t code = extra == 0 ? c : char32_t(c & (0x3F >> extra));
        bool whole = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (!whole) {
            code = c;
            extra = 0;
        }
        out += code;
        i += std::size_t(extra) + 1;
    }
    return out;
}

// The plain letter under an accented Latin one, in lower case ("Ä", "å" and "à" are "a");
// other letters as they are.
char32_t baseLetter(char32_t c)
{
    // U+00C0 to U+00FF; "." where the letter has no plain form (Æ, Ð, ×, Þ, ß and their kin).
    static constexpr char bases[]
        = "aaaaaa.ceeeeiiii.nooooo.ouuuuy..aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
    if (c >= 0xC0 && c <= 0xFF && bases[c - 0xC0] != '.')
        return char32_t(bases[c - 0xC0]);
    return c;
}

// The word with its accented Latin letters made plain, so that the index finds "äter" for
// "ater": writers without the keyboard's dots and rings, or who leave them off, type the plain
// letter.
std::string plainLetters(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0xC3 && i + 1 < s.size()) {
            const unsigned char next = static_cast<unsigned char>(s[i + 1]);
            if ((next & 0xC0) == 0x80) {
                const char32_t base = baseLetter(char32_t(0xC0 + (next & 0x3F)));
                if (base < 0x80) {
                    out += char(base);
                    ++i;
                    continue;
                }
            }
        }
        out += char(c);
    }
    return out;
}

// The prefix and every form of it with one or two letters deleted.
void deletions(const std::string &prefix, int edits, std::vector<std::string> &out)
{
    out.push_back(prefix);
    std::size_t from = 0;
    for (int e = 0; e < edits; ++e) {
        const std::size_t to = out.size();
        for (std::size_t k = from; k < to; ++k) {
            const std::string base = out[k];
            for (std::size_t i = 0; i < base.size(); ++i)
                out.push_back(base.substr(0, i) + base.substr(i + 1));
        }
        from = to;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

double spellingDistance(const std::u32string &a, const std::u32string &b)
{
    // What writers with dyslexia most often do: leave a letter out, or the dots and rings off.
    constexpr double missingLetter = 0.8;  // the word has a letter the typed one lacks
    constexpr double plainForAccented = 0.4;
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<double> previous2(m + 1), previous(m + 1), row(m + 1);
    for (std::size_t j = 0; j <= m; ++j)
        previous[j] = double(j) * missingLetter;
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = double(i);
        for (std::size_t j = 1; j <= m; ++j) {
            const double cost = a[i - 1] == b[j - 1]           ? 0.0
                : baseLetter(a[i - 1]) == baseLetter(b[j - 1]) ? plainForAccented
                                                               : 1.0;
            row[j] = std::min(
                { previous[j] + 1.0, row[j - 1] + missingLetter, previous[j - 1] + cost });
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], previous2[j - 2] + 1.0);
        }
        std::swap(previous2, previous);
        std::swap(previous, row);
    }
    return previous[m];
}

}  // namespace

double spellingDistance(const std::string &typed, const std::string &word)
{
    return spellingDistance(codePoints(typed), codePoints(word));
}

std::string GuessIndex::plainPhonemes(const std::string &phonemes)
{
    std::string out;
    for (const char c : phonemes) {
        if (c != '\'' && c != ',' && c != '%' && c != '=' && c != ' ')
            out += c;
    }
    return out;
}

std::shared_ptr<const GuessIndex> GuessIndex::build(
    const std::string &frequencyFile, const std::string &dictionaryFile, bool latin1)
{
    auto index = std::make_shared<GuessIndex>();
    std::string line;
    if (std::ifstream in(frequencyFile); in) {
        while (std::getline(in, line)) {
            const std::size_t tab1 = line.find('\t');
            if (tab1 == std::string::npos)
                continue;
            const std::size_t tab2 = line.find('\t', tab1 + 1);
            if (line.compare(0, tab1, "#voice") == 0) {
                index->voice_ = line.substr(tab1 + 1);
                continue;
            }
            const std::string count = line.substr(tab1 + 1, tab2 - tab1 - 1);
            index->add(line.substr(0, tab1), std::strtoull(count.c_str(), nullptr, 10),
                tab2 == std::string::npos ? std::string() : plainPhonemes(line.substr(tab2 + 1)));
        }
    }
    if (std::ifstream in(dictionaryFile); in) {
        std::getline(in, line);  // the number of entries
        while (std::getline(in, line)) {
            std::string stem;
            for (std::size_t i = 0; i < line.size(); ++i) {
                const char c = line[i];
                if (c == '\\' && i + 1 < line.size()) {
                    stem += line[++i];
                    continue;
                }
                if (c == '/' || c == '\t' || c == ' ' || c == '\r')
                    break;
                stem += c;
            }
            if (!stem.empty())
                index->add(latin1 ? latin1ToUtf8(stem) : stem, 0, {});
        }
    }
    if (index->words_.empty())
        return nullptr;
    index->finish();
    return index;
}

void GuessIndex::add(std::string text, std::uint64_t count, std::string phonemes)
{
    std::string lower = lowerAscii(text);
    const auto [it, added] = byLower_.emplace(lower, std::uint32_t(words_.size()));
    if (!added) {
        // The list's own form and count win over the dictionary's stem.
        Word &word = words_[it->second];
        if (word.phonemes.empty())
            word.phonemes = std::move(phonemes);
        word.count = std::max(word.count, count);
        return;
    }
    words_.push_back(Word { std::move(text), std::move(lower), std::move(phonemes), count });
}

void GuessIndex::finish()
{
    std::vector<std::string> keys;
    soundKeys_.reserve(words_.size());
    deletions_.reserve(words_.size() * (indexedLetters + 1));
    for (std::uint32_t id = 0; id < words_.size(); ++id) {
        const Word &word = words_[id];
        keys.clear();
        deletions(plainLetters(word.lower).substr(0, indexedLetters), 1, keys);
        for (const std::string &key : keys)
            deletions_.emplace_back(hashOf(key), id);
        if (!word.phonemes.empty())
            byPhonemes_[word.phonemes].push_back(id);
        soundKeys_.push_back(englishSoundKey(word.lower));
        if (!soundKeys_.back().empty())
            bySoundKey_[soundKeys_.back()].push_back(id);
    }
    std::sort(deletions_.begin(), deletions_.end());
    deletions_.erase(std::unique(deletions_.begin(), deletions_.end()), deletions_.end());
}

std::vector<const GuessIndex::Word *> GuessIndex::candidates(
    const std::string &word, const std::string &phonemes, std::size_t limit) const
{
    const std::string lower = lowerAscii(word);
    const std::u32string letters = codePoints(lower);
    const std::string sound = plainPhonemes(phonemes);
    const std::string soundKey = englishSoundKey(lower);
    std::vector<std::uint32_t> found;
    // Index keys hold one deletion, the word's up to two: together they reach every word within
    // two edits of the first letters, but for two letters missing there.
    std::vector<std::string> keys;
    deletions(plainLetters(lower).substr(0, indexedLetters), maxEdits, keys);
    for (const std::string &key : keys) {
        const std::uint32_t h = hashOf(key);
        auto it = std::lower_bound(
            deletions_.begin(), deletions_.end(), std::make_pair(h, std::uint32_t(0)));
        for (; it != deletions_.end() && it->first == h; ++it)
            found.push_back(it->second);
    }
    if (!sound.empty()) {
        if (const auto it = byPhonemes_.find(sound); it != byPhonemes_.end())
            found.insert(found.end(), it->second.begin(), it->second.end());
    }
    if (!soundKey.empty()) {
        if (const auto it = bySoundKey_.find(soundKey); it != bySoundKey_.end())
            found.insert(found.end(), it->second.begin(), it->second.end());
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());

    struct Ranked
    {
        double score;
        std::uint32_t id;
    };
    std::vector<Ranked> ranked;
    for (const std::uint32_t id : found) {
        const Word &candidate = words_[id];
        if (candidate.lower == lower)
            continue;
        const double edits = spellingDistance(letters, codePoints(candidate.lower));
        // A word that sounds the same is as near as one edit, whatever its spelling; one whose
        // consonants sound alike nearly so.
        double distance = edits;
        if (!sound.empty() && candidate.phonemes == sound)
            distance = std::min(distance, 0.6);
        else if (soundKeys_[id] == soundKey && !soundKey.empty())
            distance = std::min(distance, 1.4 + 0.1 * edits);
        if (distance > maxEdits)
            continue;
        ranked.push_back({ distance - 0.3 * std::log10(1.0 + double(candidate.count)), id });
    }
    const std::size_t n = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(n), ranked.end(),
        [](const Ranked &a, const Ranked &b) {
            return a.score < b.score || (a.score == b.score && a.id < b.id);
        });
    std::vector<const Word *> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(&words_[ranked[i].id]);
    return out;
}

}  // namespace macos
