#include "platform/macos/GuessIndex.h"

#include "platform/macos/MappedPages.h"
#include "platform/macos/SoundKey.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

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

// ASCII letters only, whatever the program's locale: the bytes of other letters stay as they
// are, so a UTF-8 text stays UTF-8.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = lowerAscii(c);
    return out;
}

bool equalsLowered(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lower[i])
            return false;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view s)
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

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// Calls line(text) for every line of the text, without its line end.
template <typename Line> void forEachLine(std::string_view text, Line line)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        line(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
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

// The letters a word is indexed and looked up by: plain letters, without hyphens, so that a
// compound written as one word ("roomate") finds the dictionary's hyphenated one ("room-mate").
std::string keyLetters(const std::string &lower)
{
    std::string out = plainLetters(lower);
    out.erase(std::remove(out.begin(), out.end(), '-'), out.end());
    return out.substr(0, indexedLetters);
}

// The consonants of espeak-ng's (plain) phonemes, the vowels left out and a few sounds that
// writers spell alike taken as one (z as s, the voiced th as th, a syllabic l as l): "shud" and
// "should" both give Sd, "cort" and "caught" kt, "laf" and "laugh" lf, whatever vowel the
// spelling makes espeak-ng read.
std::string consonantsOf(std::string_view phonemes)
{
    std::string out;
    for (const char c : phonemes) {
        switch (c) {
        case 'p':
        case 'b':
        case 't':
        case 'd':
        case 'k':
        case 'g':
        case 'f':
        case 'v':
        case 'T':
        case 's':
        case 'S':
        case 'h':
        case 'm':
        case 'n':
        case 'N':
        case 'l':
        case 'r':
        case 'w':
        case 'j':
            out += c;
            break;
        case 'z':
            out += 's';
            break;
        case 'Z':
            out += 'S';
            break;
        case 'D':
            out += 'T';
            break;
        case 'L':
            out += 'l';
            break;
        default:
            break;
        }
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

// The indexed first letters of a word, as one number: up to seven bytes and their count.
std::uint64_t packedPrefix(const std::string &prefix)
{
    std::uint64_t packed = prefix.size();
    for (std::size_t i = 0; i < prefix.size(); ++i)
        packed |= std::uint64_t(static_cast<unsigned char>(prefix[i])) << (8 * (7 - i));
    return packed;
}

std::string unpackedPrefix(std::uint64_t packed)
{
    std::string prefix(std::size_t(packed & 0xFF), '\0');
    for (std::size_t i = 0; i < prefix.size(); ++i)
        prefix[i] = char((packed >> (8 * (7 - i))) & 0xFF);
    return prefix;
}

// The numbers keyed by hash h, of the sorted pairs.
template <typename Pairs>
std::pair<const std::pair<std::uint32_t, std::uint32_t> *,
    const std::pair<std::uint32_t, std::uint32_t> *>
keyedBy(const Pairs &pairs, std::uint32_t h)
{
    const std::pair<std::uint32_t, std::uint32_t> *from
        = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(h, std::uint32_t(0)));
    auto to = from;
    while (to != pairs.end() && to->first == h)
        ++to;
    return { from, to };
}

// Sorts pairs made in ascending order of their second numbers by their hashes, keeping that
// order among equal hashes (so the pairs end sorted whole): two passes of 16 bits, some ten times
// quicker than a comparison sort over a million pairs.
void sortByHash(std::vector<std::pair<std::uint32_t, std::uint32_t>> &pairs)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> other(pairs.size());
    std::vector<std::uint32_t> counts(1 << 16);
    for (const int shift : { 0, 16 }) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const auto &pair : pairs)
            ++counts[(pair.first >> shift) & 0xFFFF];
        std::uint32_t at = 0;
        for (std::uint32_t &count : counts)
            at += std::exchange(count, at);
        for (const auto &pair : pairs)
            other[counts[(pair.first >> shift) & 0xFFFF]++] = pair;
        pairs.swap(other);
    }
}

double spellingDistance(const std::u32string &a, const std::u32string &b)
{
    // What writers with dyslexia most often do: leave a letter out, or the dots and rings off.
    constexpr double missingLetter = 0.8;  // the word has a letter the typed one lacks
    constexpr double plainForAccented = 0.4;
    // A hyphen left out or put in is no misspelling of the word's letters: compounds are
    // written joined, apart and hyphenated ("roomate" for "room-mate"). Nor is an apostrophe
    // left out ("wasnt" for "wasn't").
    constexpr double hyphen = 0.1;
    const auto deleted = [&](char32_t c) {
        return c == U'-' ? hyphen : 1.0;
    };
    const auto missing = [&](char32_t c) {
        return c == U'-' || c == U'\'' || c == U'\u2019' ? hyphen : missingLetter;
    };
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<double> previous2(m + 1), previous(m + 1), row(m + 1);
    previous[0] = 0;
    for (std::size_t j = 1; j <= m; ++j)
        previous[j] = previous[j - 1] + missing(b[j - 1]);
    double firstColumn = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        firstColumn += deleted(a[i - 1]);
        row[0] = firstColumn;
        for (std::size_t j = 1; j <= m; ++j) {
            const double cost = a[i - 1] == b[j - 1]           ? 0.0
                : baseLetter(a[i - 1]) == baseLetter(b[j - 1]) ? plainForAccented
                                                               : 1.0;
            row[j] = std::min({ previous[j] + deleted(a[i - 1]), row[j - 1] + missing(b[j - 1]),
                previous[j - 1] + cost });
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], previous2[j - 2] + 1.0);
        }
        std::swap(previous2, previous);
        std::swap(previous, row);
    }
    return previous[m];
}

// The index file: this header, then the arrays as the index holds them (words, deletion
// buckets, deletions, group starts, group words, the three keyed arrays), then the character
// block and the voice's name. Numbers are little-endian; every array starts at a multiple of
// four bytes.
constexpr char fileMagic[8] = { 'L', 'V', 'G', 'U', 'E', 'S', 'S', '\n' };
// Raised whenever the layout changes, or what a key or a hash is: an older file is then made
// again at run time rather than read wrongly.
constexpr std::uint32_t fileVersion = 1;
constexpr std::uint32_t latin1Flag = 1;
// The keys' hashes come from the standard library: a file written where it hashes otherwise
// would find no key, so the header keeps this text's hash to compare.
constexpr std::string_view keyHashProbeText = "h\xC3\xA4lsa sound key";

struct FileHeader
{
    char magic[8];
    std::uint32_t version;
    std::uint32_t flags;  // latin1Flag: the dictionary was read as Latin-1
    std::uint64_t frequencySize;
    std::uint64_t frequencyHash;
    std::uint64_t dictionarySize;
    std::uint64_t dictionaryHash;
    std::uint64_t bodyHash;  // contentHash of everything after the header
    std::uint32_t groupBits;
    std::uint32_t voiceBytes;
    std::uint32_t charBytes;
    std::uint32_t words;
    std::uint32_t deletionBuckets;
    std::uint32_t deletions;
    std::uint32_t groupStarts;
    std::uint32_t groupWords;
    std::uint32_t byPhonemes;
    std::uint32_t bySoundKey;
    std::uint32_t byConsonants;
    std::uint32_t keyHashProbe;  // hashOf(keyHashProbeText) in the program that wrote the file
};
static_assert(sizeof(FileHeader) == 104 && alignof(FileHeader) == 8);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the index file is little-endian");

// The bytes of a file mapped read-only for a moment; empty when it cannot be read.
class MappedBytes
{
public:
    explicit MappedBytes(const std::string &path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st
        { };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void *at = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
            if (at != MAP_FAILED) {
                data_ = at;
                size_ = std::size_t(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedBytes()
    {
        if (data_)
            ::munmap(data_, size_);
    }
    MappedBytes(const MappedBytes &) = delete;
    MappedBytes &operator=(const MappedBytes &) = delete;
    const void *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void *data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace

std::uint64_t GuessIndex::contentHash(const void *bytes, std::size_t size)
{
    // Eight bytes a step, each mixed by a multiplication and a rotation (some 5 GB a second):
    // it tells a changed file, it proves nothing against one made to look the same.
    const auto *p = static_cast<const unsigned char *>(bytes);
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ size;
    const auto mix = [&](std::uint64_t w) {
        h ^= w * 0xFF51AFD7ED558CCDULL;
        h = ((h << 29) | (h >> 35)) * 0xC4CEB9FE1A85EC53ULL;
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        mix(w);
    }
    if (i < size) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, size - i);
        mix(w);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h;
}

GuessIndex::Source GuessIndex::sourceOf(
    const std::string &frequencyFile, const std::string &dictionaryFile, bool latin1)
{
    Source source;
    source.latin1 = latin1;
    if (const MappedBytes f(frequencyFile); f.data()) {
        source.frequencySize = f.size();
        source.frequencyHash = contentHash(f.data(), f.size());
    }
    if (const MappedBytes d(dictionaryFile); d.data()) {
        source.dictionarySize = d.size();
        source.dictionaryHash = contentHash(d.data(), d.size());
    }
    return source;
}

GuessIndex::~GuessIndex()
{
    if (mapping_)
        ::munmap(mapping_, mappingSize_);
}

void GuessIndex::release() const
{
    if (mapping_)
        releaseMappedPages({ static_cast<const char *>(mapping_), mappingSize_ });
}

bool GuessIndex::write(const std::string &path, const Source &source, std::string &why) const
{
    const auto count32 = [](std::size_t n) {
        return std::uint32_t(n);
    };
    FileHeader header {};
    std::memcpy(header.magic, fileMagic, sizeof fileMagic);
    header.version = fileVersion;
    header.flags = source.latin1 ? latin1Flag : 0;
    header.frequencySize = source.frequencySize;
    header.frequencyHash = source.frequencyHash;
    header.dictionarySize = source.dictionarySize;
    header.dictionaryHash = source.dictionaryHash;
    header.groupBits = groupBits_;
    header.voiceBytes = count32(voice_.size());
    header.charBytes = count32(chars_.size());
    header.words = count32(words_.size());
    header.deletionBuckets = count32(deletionBuckets_.size());
    header.deletions = count32(deletions_.size());
    header.groupStarts = count32(groupStarts_.size());
    header.groupWords = count32(groupWords_.size());
    header.byPhonemes = count32(byPhonemes_.size());
    header.bySoundKey = count32(bySoundKey_.size());
    header.byConsonants = count32(byConsonants_.size());
    header.keyHashProbe = hashOf(keyHashProbeText);
    std::string body;
    const auto put = [&](const auto &array) {
        body.append(reinterpret_cast<const char *>(array.data()), array.size() * sizeof(array[0]));
    };
    put(words_);
    put(deletionBuckets_);
    put(deletions_);
    put(groupStarts_);
    put(groupWords_);
    put(byPhonemes_);
    put(bySoundKey_);
    put(byConsonants_);
    put(chars_);
    body += voice_;
    header.bodyHash = contentHash(body.data(), body.size());

    const std::string part = path + ".part";
    std::FILE *out = std::fopen(part.c_str(), "wb");
    if (!out) {
        why = part + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(&header, sizeof header, 1, out) == 1
        && std::fwrite(body.data(), 1, body.size(), out) == body.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed || std::rename(part.c_str(), path.c_str()) != 0) {
        why = path + ": " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}

std::shared_ptr<const GuessIndex> GuessIndex::map(
    const std::string &path, const Source &source, std::string &why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? "there is none" : std::strerror(errno);
        return nullptr;
    }
    struct stat st
    { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is no file";
        ::close(fd);
        return nullptr;
    }
    const auto fileSize = std::uint64_t(st.st_size);
    if (fileSize < sizeof(FileHeader)) {
        why = "it is shorter than its header";
        ::close(fd);
        return nullptr;
    }
    void *at = ::mmap(nullptr, std::size_t(fileSize), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED) {
        why = std::string("it cannot be mapped: ") + std::strerror(errno);
        return nullptr;
    }
    auto index = std::make_shared<GuessIndex>();
    index->mapping_ = at;
    index->mappingSize_ = std::size_t(fileSize);
    if (!index->adopt(source, why))
        return nullptr;
    // Checking read every page: none stays until a look-up wants it.
    index->release();
    return index;
}

bool GuessIndex::adopt(const Source &source, std::string &why)
{
    const auto *bytes = static_cast<const char *>(mapping_);
    FileHeader header;
    std::memcpy(&header, bytes, sizeof header);
    if (std::memcmp(header.magic, fileMagic, sizeof fileMagic) != 0) {
        why = "it is no guess index";
        return false;
    }
    if (header.version != fileVersion) {
        why = "its format is version " + std::to_string(header.version) + ", not "
            + std::to_string(fileVersion);
        return false;
    }
    const Source made { header.frequencySize, header.frequencyHash, header.dictionarySize,
        header.dictionaryHash, (header.flags & latin1Flag) != 0 };
    if (made.frequencySize != source.frequencySize || made.frequencyHash != source.frequencyHash) {
        why = "it was made from another frequency list";
        return false;
    }
    if (made.dictionarySize != source.dictionarySize
        || made.dictionaryHash != source.dictionaryHash) {
        why = "it was made from another dictionary";
        return false;
    }
    if (made.latin1 != source.latin1) {
        why = "it was made for another encoding of the dictionary";
        return false;
    }
    if (header.keyHashProbe != hashOf(keyHashProbeText)) {
        why = "its keys were hashed otherwise";
        return false;
    }
    const std::uint64_t expected = sizeof(FileHeader) + std::uint64_t(header.words) * sizeof(Word)
        + (std::uint64_t(header.deletionBuckets) + header.deletions + header.groupStarts
              + header.groupWords)
            * sizeof(std::uint32_t)
        + (std::uint64_t(header.byPhonemes) + header.bySoundKey + header.byConsonants)
            * sizeof(Keyed)
        + header.charBytes + header.voiceBytes;
    if (expected != mappingSize_) {
        why = "it is " + std::to_string(mappingSize_) + " bytes where its sizes make "
            + std::to_string(expected);
        return false;
    }
    const char *body = bytes + sizeof(FileHeader);
    if (contentHash(body, mappingSize_ - sizeof(FileHeader)) != header.bodyHash) {
        why = "its contents are damaged";
        return false;
    }

    const char *next = body;
    const auto take = [&](auto &view, std::uint32_t n) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(view[0])>>;
        view = View<T>(reinterpret_cast<const T *>(next), n);
        next += std::size_t(n) * sizeof(T);
    };
    take(words_, header.words);
    take(deletionBuckets_, header.deletionBuckets);
    take(deletions_, header.deletions);
    take(groupStarts_, header.groupStarts);
    take(groupWords_, header.groupWords);
    take(byPhonemes_, header.byPhonemes);
    take(bySoundKey_, header.bySoundKey);
    take(byConsonants_, header.byConsonants);
    take(chars_, header.charBytes);
    voice_.assign(next, header.voiceBytes);
    groupBits_ = header.groupBits;

    // Every number a look-up follows stays inside its array.
    const auto outside = [&](const char *what) {
        why = std::string("its ") + what + " point outside their arrays";
        return false;
    };
    if (words_.size() == 0 || groupStarts_.size() == 0)
        return outside("sizes");
    if (groupBits_ < 1 || groupBits_ > 31
        || deletionBuckets_.size() != (std::size_t(1) << groupBits_) + 1)
        return outside("deletion buckets");
    for (std::size_t b = 0; b + 1 < deletionBuckets_.size(); ++b) {
        if (deletionBuckets_[b] > deletionBuckets_[b + 1])
            return outside("deletion buckets");
    }
    if (deletionBuckets_[deletionBuckets_.size() - 1] > deletions_.size())
        return outside("deletion buckets");
    const std::uint32_t groupMask = (std::uint32_t(1) << groupBits_) - 1;
    const std::size_t groups = groupStarts_.size() - 1;
    for (const std::uint32_t d : deletions_) {
        if ((d & groupMask) >= groups)
            return outside("deletions");
    }
    for (std::size_t g = 0; g < groups; ++g) {
        if (groupStarts_[g] > groupStarts_[g + 1])
            return outside("group starts");
    }
    if (groupStarts_[groups] > groupWords_.size())
        return outside("group starts");
    for (const std::uint32_t id : groupWords_) {
        if (id >= words_.size())
            return outside("group words");
    }
    for (const Word &word : words_) {
        if (std::uint64_t(word.at) + word.textLength + word.phonemesLength > chars_.size())
            return outside("words");
    }
    for (const View<Keyed> *keyed : { &byPhonemes_, &bySoundKey_, &byConsonants_ }) {
        for (std::size_t i = 0; i < keyed->size(); ++i) {
            // Sorted, too: a look-up's binary search would otherwise miss words.
            if ((*keyed)[i].second >= words_.size() || (i > 0 && (*keyed)[i] < (*keyed)[i - 1]))
                return outside("keyed words");
        }
    }
    return true;
}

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

std::size_t GuessIndex::bytes() const
{
    return sizeof(*this) + voice_.capacity() + charsMade_.capacity()
        + wordsMade_.capacity() * sizeof(Word)
        + (byPhonemesMade_.capacity() + bySoundKeyMade_.capacity() + byConsonantsMade_.capacity())
        * sizeof(Keyed)
        + (deletionBucketsMade_.capacity() + deletionsMade_.capacity() + groupStartsMade_.capacity()
              + groupWordsMade_.capacity())
        * sizeof(std::uint32_t)
        + mappingSize_;
}

void GuessIndex::view()
{
    chars_ = View<char>(charsMade_.data(), charsMade_.size());
    words_ = wordsMade_;
    deletionBuckets_ = deletionBucketsMade_;
    deletions_ = deletionsMade_;
    groupStarts_ = groupStartsMade_;
    groupWords_ = groupWordsMade_;
    byPhonemes_ = byPhonemesMade_;
    bySoundKey_ = bySoundKeyMade_;
    byConsonants_ = byConsonantsMade_;
}

std::shared_ptr<const GuessIndex> GuessIndex::build(
    const std::string &frequencyFile, const std::string &dictionaryFile, bool latin1)
{
    auto index = std::make_shared<GuessIndex>();
    const std::string frequencies = readFile(frequencyFile);
    const std::string dictionary = readFile(dictionaryFile);
    const std::size_t lines = std::size_t(std::count(frequencies.begin(), frequencies.end(), '\n')
        + std::count(dictionary.begin(), dictionary.end(), '\n'));
    std::vector<Word> &words = index->wordsMade_;
    std::string &chars = index->charsMade_;
    words.reserve(lines + 1);
    chars.reserve(frequencies.size() + dictionary.size());
    const auto textOf = [&](std::uint32_t id) {
        return std::string_view(chars.data() + words[id].at, words[id].textLength);
    };

    // The words by their lower-case text while they are read (open addressing, at most half
    // full): a word met again keeps its first text.
    std::size_t slotCount = 16;
    while (slotCount < 2 * (lines + 1))
        slotCount *= 2;
    constexpr std::uint32_t emptySlot = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> slots(slotCount, emptySlot);
    const auto add = [&](std::string_view text, std::uint64_t count, std::string_view phonemes) {
        if (text.size() > std::numeric_limits<std::uint16_t>::max())
            return;  // no word; it would only cost room
        if (phonemes.size() > std::numeric_limits<std::uint16_t>::max())
            phonemes = {};
        const auto count32 = std::uint32_t(
            std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
        const std::string lower = lowerAscii(text);
        std::size_t slot = hashOf(lower) & (slotCount - 1);
        for (; slots[slot] != emptySlot; slot = (slot + 1) & (slotCount - 1)) {
            const std::uint32_t id = slots[slot];
            if (!equalsLowered(textOf(id), lower))
                continue;
            // The list's own form and count win over the dictionary's stem.
            Word &word = words[id];
            if (word.phonemesLength == 0 && !phonemes.empty()) {
                const std::string kept(textOf(id));
                word.at = std::uint32_t(chars.size());
                word.phonemesLength = std::uint16_t(phonemes.size());
                chars.append(kept).append(phonemes);
            }
            word.count = std::max(word.count, count32);
            return;
        }
        slots[slot] = std::uint32_t(words.size());
        words.push_back({ std::uint32_t(chars.size()), std::uint16_t(text.size()),
            std::uint16_t(phonemes.size()), count32 });
        chars.append(text).append(phonemes);
    };

    forEachLine(frequencies, [&](std::string_view line) {
        const std::size_t tab1 = line.find('\t');
        if (tab1 == std::string_view::npos)
            return;
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        if (line.substr(0, tab1) == "#voice") {
            index->voice_ = std::string(line.substr(tab1 + 1));
            return;
        }
        const std::string count(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const std::string phonemes = tab2 == std::string_view::npos
            ? std::string()
            : plainPhonemes(std::string(line.substr(tab2 + 1)));
        add(line.substr(0, tab1), std::strtoull(count.c_str(), nullptr, 10), phonemes);
    });
    bool first = true;
    std::string stem;
    forEachLine(dictionary, [&](std::string_view line) {
        if (std::exchange(first, false))
            return;  // the number of entries
        stem.clear();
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
            add(latin1 ? latin1ToUtf8(stem) : stem, 0, {});
    });
    // The frequency list counts a contraction under its part before the apostrophe ("wasn" of
    // "wasn't"): a contraction without a count of its own takes that one, so that it is not
    // ranked below every counted word a letter away ("want" for "wasnt").
    const auto countOf = [&](const std::string &lower) -> std::uint32_t {
        for (std::size_t slot = hashOf(lower) & (slotCount - 1); slots[slot] != emptySlot;
             slot = (slot + 1) & (slotCount - 1)) {
            if (equalsLowered(textOf(slots[slot]), lower))
                return words[slots[slot]].count;
        }
        return 0;
    };
    for (Word &word : words) {
        if (word.count != 0)
            continue;
        const std::string_view text(chars.data() + word.at, word.textLength);
        const std::size_t apostrophe = text.find('\'');
        if (apostrophe != std::string_view::npos && apostrophe > 0)
            word.count = countOf(lowerAscii(text.substr(0, apostrophe)));
    }
    if (words.empty())
        return nullptr;
    index->finish();
    return index;
}

void GuessIndex::finish()
{
    view();
    // Groups of words with the same indexed first letters, each group's words in their order.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> prefixes;
    prefixes.reserve(words_.size());
    for (std::uint32_t id = 0; id < words_.size(); ++id) {
        const std::string lower = lowerAscii(text(id));
        prefixes.emplace_back(packedPrefix(keyLetters(lower)), id);
    }
    std::sort(prefixes.begin(), prefixes.end());
    groupWordsMade_.reserve(words_.size());
    std::vector<Keyed> deletions;
    deletions.reserve(prefixes.size() * (indexedLetters + 1));
    char key[indexedLetters];
    for (std::size_t i = 0; i < prefixes.size();) {
        const std::uint64_t prefix = prefixes[i].first;
        const auto group = std::uint32_t(groupStartsMade_.size());
        groupStartsMade_.push_back(std::uint32_t(groupWordsMade_.size()));
        for (; i < prefixes.size() && prefixes[i].first == prefix; ++i)
            groupWordsMade_.push_back(prefixes[i].second);
        // The first letters and every form of them with one letter deleted; a key met twice
        // ("ll" less either l) is one after the sort below.
        const std::string letters = unpackedPrefix(prefix);
        deletions.emplace_back(hashOf(letters), group);
        for (std::size_t drop = 0; drop < letters.size(); ++drop) {
            std::size_t n = 0;
            for (std::size_t k = 0; k < letters.size(); ++k) {
                if (k != drop)
                    key[n++] = letters[k];
            }
            deletions.emplace_back(hashOf(std::string_view(key, n)), group);
        }
    }
    groupStartsMade_.push_back(std::uint32_t(groupWordsMade_.size()));
    std::vector<std::pair<std::uint64_t, std::uint32_t>>().swap(prefixes);
    sortByHash(deletions);
    deletions.erase(std::unique(deletions.begin(), deletions.end()), deletions.end());
    // As many buckets as groups, near enough: a few entries a bucket.
    const auto groups = std::uint32_t(groupStartsMade_.size() - 1);
    groupBits_ = 1;
    while (groupBits_ < 31 && (std::uint32_t(1) << groupBits_) <= groups)
        ++groupBits_;
    const std::uint32_t groupMask = (std::uint32_t(1) << groupBits_) - 1;
    deletionBucketsMade_.assign((std::size_t(1) << groupBits_) + 1, 0);
    deletionsMade_.reserve(deletions.size());
    for (const auto &[h, group] : deletions) {
        ++deletionBucketsMade_[(h >> (32 - groupBits_)) + 1];
        deletionsMade_.push_back(((h << groupBits_) & ~groupMask) | group);
    }
    for (std::size_t b = 1; b < deletionBucketsMade_.size(); ++b)
        deletionBucketsMade_[b] += deletionBucketsMade_[b - 1];
    std::vector<Keyed>().swap(deletions);

    byPhonemesMade_.reserve(words_.size());
    byConsonantsMade_.reserve(words_.size());
    bySoundKeyMade_.reserve(words_.size());
    for (std::uint32_t id = 0; id < words_.size(); ++id) {
        if (words_[id].phonemesLength > 0) {
            byPhonemesMade_.emplace_back(hashOf(phonemes(id)), id);
            const std::string consonants = consonantsOf(phonemes(id));
            if (!consonants.empty())
                byConsonantsMade_.emplace_back(hashOf(consonants), id);
        }
        const std::string soundKey = englishSoundKey(lowerAscii(text(id)));
        if (!soundKey.empty())
            bySoundKeyMade_.emplace_back(hashOf(soundKey), id);
    }
    sortByHash(byPhonemesMade_);
    sortByHash(bySoundKeyMade_);
    sortByHash(byConsonantsMade_);

    charsMade_.shrink_to_fit();
    wordsMade_.shrink_to_fit();
    deletionsMade_.shrink_to_fit();
    groupStartsMade_.shrink_to_fit();
    groupWordsMade_.shrink_to_fit();
    byPhonemesMade_.shrink_to_fit();
    bySoundKeyMade_.shrink_to_fit();
    byConsonantsMade_.shrink_to_fit();
    view();
}

void GuessIndex::addGroupsOfKey(std::uint32_t h, std::vector<std::uint32_t> &found) const
{
    const std::uint32_t groupMask = (std::uint32_t(1) << groupBits_) - 1;
    const std::uint32_t bucket = h >> (32 - groupBits_);
    const std::uint32_t rest = (h << groupBits_) & ~groupMask;
    for (std::uint32_t i = deletionBuckets_[bucket]; i < deletionBuckets_[bucket + 1]; ++i) {
        if ((deletions_[i] & ~groupMask) != rest)
            continue;
        const std::uint32_t group = deletions_[i] & groupMask;
        found.insert(found.end(), groupWords_.begin() + groupStarts_[group],
            groupWords_.begin() + groupStarts_[group + 1]);
    }
}

std::vector<std::string_view> GuessIndex::candidates(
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
    deletions(keyLetters(lower), maxEdits, keys);
    for (const std::string &key : keys)
        addGroupsOfKey(hashOf(key), found);
    // Only the words whose phonemes or key are the word's own: a hash is no proof.
    if (!sound.empty()) {
        const auto [from, to] = keyedBy(byPhonemes_, hashOf(sound));
        for (auto it = from; it != to; ++it) {
            if (this->phonemes(it->second) == sound)
                found.push_back(it->second);
        }
    }
    std::vector<std::uint32_t> sameKey;  // ascending, as the pairs are sorted
    if (!soundKey.empty()) {
        const auto [from, to] = keyedBy(bySoundKey_, hashOf(soundKey));
        for (auto it = from; it != to; ++it) {
            if (englishSoundKey(lowerAscii(text(it->second))) == soundKey)
                sameKey.push_back(it->second);
        }
        found.insert(found.end(), sameKey.begin(), sameKey.end());
    }
    std::vector<std::uint32_t> sameConsonants;  // ascending
    // Two consonants at least: one says too little ("thier" would find "the").
    if (const std::string consonants = consonantsOf(sound); consonants.size() >= 2) {
        const auto [from, to] = keyedBy(byConsonants_, hashOf(consonants));
        for (auto it = from; it != to; ++it) {
            if (consonantsOf(this->phonemes(it->second)) == consonants)
                sameConsonants.push_back(it->second);
        }
        found.insert(found.end(), sameConsonants.begin(), sameConsonants.end());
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
        const std::string candidate = lowerAscii(text(id));
        // The word itself, as the list or the dictionary writes it ("London", or "sverige" of a
        // list in lower case), is half an edit away: a common name typed in lower case comes
        // first, a rare one ("Dogg") after the common word it misspells.
        const double edits
            = candidate == lower ? 0.5 : spellingDistance(letters, codePoints(candidate));
        // A word that sounds the same is nearer than one edit, whatever its spelling: a writer
        // with dyslexia spells by sound. One whose consonants sound alike, by its spelling or
        // by espeak-ng's reading, is nearly as near as one edit.
        double distance = edits;
        if (!sound.empty() && this->phonemes(id) == sound)
            distance = std::min(distance, 0.3);
        else if (std::binary_search(sameKey.begin(), sameKey.end(), id)
            || std::binary_search(sameConsonants.begin(), sameConsonants.end(), id))
            distance = std::min(distance, 1.4 + 0.1 * edits);
        if (distance > maxEdits)
            continue;
        ranked.push_back({ distance - 0.3 * std::log10(1.0 + double(words_[id].count)), id });
    }
    const std::size_t n = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(n), ranked.end(),
        [](const Ranked &a, const Ranked &b) {
            return a.score < b.score || (a.score == b.score && a.id < b.id);
        });
    std::vector<std::string_view> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(text(ranked[i].id));
    return out;
}

}  // namespace macos
