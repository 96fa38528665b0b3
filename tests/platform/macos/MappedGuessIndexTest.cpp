// The guess index as the resource tools write it and the checker maps it: the same guesses as
// the index made at run time (English and Swedish, accented letters, with phonemes and
// without), files it must not use (missing, made from other files, damaged, numbers pointing
// outside their arrays), each refused with its reason and the index made instead, and the
// mapping's pages let go after every look-up; the shipped languages' files are the ones the
// checker maps.
#include "platform/macos/GuessIndex.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Fixture.h"
#include "support/ResidentPages.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using macos::GuessIndex;
using testsupport::residentKb;

// The English fixture: counts and phonemes as make_resource writes them, a dictionary with
// stems the list lacks, a hyphenated compound and a contraction.
const char englishFrequencies[] = "#voice\ten-us\nsign\t5000\ts'aIn\nassign\t138\ta#s'aIn\n"
                                  "shut\t9000\tS'Vt\nshould\t54159\tS'Ud\nshed\t100\tS'Ed\n"
                                  "night\t20000\tn'aIt\nknit\t40\tn'It\nbecause\t60000\tbI2k'0z\n"
                                  "become\t9000\tbI2k'Vm\nLondon\t500\tl'Vnd@n\nhouse\t900\th'aUs\n"
                                  "wasn\t700\tw'0z@n\nroom\t9000\tr'u:m\nphone\t3000\tf'oUn\n";
// The first line is the number of stems, and what follows a slash is affix flags, not letters.
// "fone" and "nite" are stems here, so they compete as guesses with "phone" and "night" from the
// list.
const char englishDictionary[]
    = "9\nlondon/S\nhouse/SM\nhorse/MS\nroom-mate/MS\nwasn't\nco-operate/DSG\nfone\nnite\n"
      "café/S\n";
// The Swedish fixture: UTF-8 list, Latin-1 dictionary.
const char swedishFrequencies[]
    = "#voice\tsv\n\xC3\xA4ter\t100\t'E:t\xC9\x9Br\nsitter\t300\ts'It@r\n"
      "n\xC3\xA5gon\t900\tn'o:gOn\nhunden\t200\th'Vnd@n\n"
      "mycket\t800\tm'Yk@t\ng\xC3\xA5r\t700\tg'o:r\n";
// The escapes are single Latin-1 bytes, \xE4 for ä and \xF6 for ö, so this fixture goes with
// latin1 = true, while the list above writes ä as the two bytes \xC3\xA4.
const char swedishDictionary[] = "5\n\xE4ta/A\nk\xF6tt/B\n\xF6ga\nsitta\nhund/C\n";

// A look-up's input. Empty phonemes leave only the spelling and the sound keys made from it to
// find words by.
struct Misspelling
{
    const char *word;
    const char *phonemes;
};
// "nite" is itself a stem of the dictionary, and "zzzz" resembles no word of the fixture, so a
// correct word and a hopeless one are compared too.
const Misspelling englishMisspellings[] = { { "asign", "a#s'aIn" }, { "nite", "n'aIt" },
    { "shud", "S'Vd" }, { "becos", "" }, { "londn", "" }, { "hose", "" }, { "roomate", "" },
    { "wasnt", "" }, { "cooperate", "" }, { "cafe", "" }, { "fon", "f'0n" }, { "zzzz", "" } };
// "ater" comes twice, without and with phonemes, to take both ways through the look-up; "äta" is a
// stem spelt correctly.
const Misspelling swedishMisspellings[] = { { "ater", "" }, { "ater", "'A:t@r" },
    { "sittr", "s'It@r" }, { "nagon", "" }, { "hundn", "" }, { "mycke", "m'Yk@" }, { "gar", "" },
    { "kott", "" }, { "oga", "" }, { "\xC3\xA4ta", "" } };

// Offsets in the file's header (docs/decisions.md, "The guess index file").
constexpr std::size_t versionAt = 8, flagsAt = 12, bodyHashAt = 48, groupBitsAt = 56, countsAt = 64,
                      headerSize = 104;
// The values are the places of the 4-byte counts in the header, so their order must match the
// file's. Nine counts from 64 end at 100, which leaves the header's last four bytes for the check
// on how keys are hashed.
enum Count {
    charBytes,
    words,
    deletionBuckets,
    deletions,
    groupStarts,
    groupWords,
    byPhonemes,
    bySoundKey,
    byConsonants
};

class MappedGuessIndexTest : public testsupport::LectavoTest
{
protected:
    // Makes the parent folders first, since names here may contain a folder, such as
    // "en/list.txt".
    std::string file(const QString &name, const QByteArray &contents)
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return QFile::encodeName(out.fileName()).toStdString();
    }
    static std::string read(const std::string &name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Truncating matters when the new bytes are fewer than the old: otherwise the old end would
    // stay and the file would keep its length.
    static void overwrite(const std::string &name, const std::string &bytes)
    {
        std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Copies the views into strings, so that results can be compared by text and stay valid
    // whatever later happens to the index's memory.
    static std::vector<std::string> texts(const std::vector<std::string_view> &found)
    {
        return { found.begin(), found.end() };
    }
    // Copies the bytes because a string's data at this offset need not be aligned for a 32-bit
    // number. The caller must keep at + 4 within the string.
    static std::uint32_t number(const std::string &bytes, std::size_t at)
    {
        std::uint32_t n;
        std::memcpy(&n, bytes.data() + at, 4);
        return n;
    }
    static void setNumber(std::string &bytes, std::size_t at, std::uint32_t n)
    {
        std::memcpy(bytes.data() + at, &n, 4);
    }
    // For example, deletions has the value 3, so its count is read at 64 + 4 * 3 = 76.
    static std::uint32_t count(const std::string &bytes, Count c)
    {
        return number(bytes, countsAt + 4 * std::size_t(c));
    }
    // Where an array starts in the file: the arrays follow the header in this order.
    static std::size_t arrayAt(const std::string &bytes, Count c)
    {
        std::size_t at = headerSize;
        // Each array with the bytes one entry takes. This order is not that of the counts: the
        // characters are counted first but stored last, so every array of numbers starts at a
        // multiple of four.
        const std::pair<Count, std::size_t> order[] = { { words, 12 }, { deletionBuckets, 4 },
            { deletions, 4 }, { groupStarts, 4 }, { groupWords, 4 }, { byPhonemes, 8 },
            { bySoundKey, 8 }, { byConsonants, 8 }, { charBytes, 1 } };
        for (const auto &[array, size] : order) {
            // Returns before adding the array's own size. With 20 words, deletionBuckets starts at
            // 104 + 20 * 12 = 344.
            if (array == c)
                return at;
            at += count(bytes, array) * size;
        }
        return at;
    }
    // The body's hash made right again, as a damaged file that passes it would have.
    static void rehash(std::string &bytes)
    {
        // The hash covers only what follows the header and is itself stored in the header, so
        // writing it does not change what it covers.
        const std::uint64_t h
            = GuessIndex::contentHash(bytes.data() + headerSize, bytes.size() - headerSize);
        std::memcpy(bytes.data() + bodyHashAt, &h, 8);
    }
    // The two source files, the index file made from them and the index in memory that wrote it,
    // which serves as the reference for the mapped one.
    struct Made
    {
        std::string frequencies, dictionary, indexFile;
        bool latin1;
        std::shared_ptr<const GuessIndex> built;
    };
    // Builds, then writes the index together with the sizes and hashes of its sources, which map()
    // compares later. A failed build is only reported here, so callers check built before they use
    // it.
    Made make(const QString &folder, const char *frequencies, const char *dictionary, bool latin1)
    {
        Made m;
        m.frequencies = file(folder + QStringLiteral("/list.txt"), frequencies);
        m.dictionary = file(folder + QStringLiteral("/dict.dic"), dictionary);
        m.latin1 = latin1;
        m.built = GuessIndex::build(m.frequencies, m.dictionary, latin1);
        m.indexFile
            = QFile::encodeName(path(folder + QStringLiteral("/dict.guesses"))).toStdString();
        std::string why;
        EXPECT_TRUE(m.built
            && m.built->write(
                m.indexFile, GuessIndex::sourceOf(m.frequencies, m.dictionary, latin1), why))
            << why;
        return m;
    }
    // Takes the sources' hashes anew from the files on disk, so a list or dictionary changed since
    // make() no longer matches the index file.
    std::shared_ptr<const GuessIndex> map(const Made &m, std::string &why) const
    {
        return GuessIndex::map(
            m.indexFile, GuessIndex::sourceOf(m.frequencies, m.dictionary, m.latin1), why);
    }
};

// Both indexes get the same look-ups, and the lists must agree in order as well as in content. The
// Swedish round adds a dictionary whose letters were converted from Latin-1 before they were
// written.
TEST_F(MappedGuessIndexTest, TheMappedIndexGivesTheBuiltIndexsGuesses)
{
    const struct
    {
        const char *name;
        const char *frequencies;
        const char *dictionary;
        bool latin1;
        const Misspelling *misspellings;
        std::size_t count;
    } languages[] = {
        { "en", englishFrequencies, englishDictionary, false, englishMisspellings,
            std::size(englishMisspellings) },
        { "sv", swedishFrequencies, swedishDictionary, true, swedishMisspellings,
            std::size(swedishMisspellings) },
    };
    for (const auto &language : languages) {
        const Made m = make(QString::fromLatin1(language.name), language.frequencies,
            language.dictionary, language.latin1);
        ASSERT_TRUE(m.built);
        std::string why;
        const auto mapped = map(m, why);
        ASSERT_TRUE(mapped) << language.name << ": " << why;
        EXPECT_TRUE(mapped->mapped());
        EXPECT_FALSE(m.built->mapped());
        EXPECT_EQ(mapped->voice(), m.built->voice());
        EXPECT_EQ(mapped->size(), m.built->size());
        std::size_t found = 0;
        for (std::size_t i = 0; i < language.count; ++i) {
            const Misspelling &w = language.misspellings[i];
            // Limits of 1 and 5 test where the list is cut; 60 is more than either fixture's
            // words, so there nothing is cut and the whole order is compared.
            for (const std::size_t limit : { std::size_t(1), std::size_t(5), std::size_t(60) }) {
                const std::vector<std::string> expected
                    = texts(m.built->candidates(w.word, w.phonemes, limit));
                EXPECT_EQ(texts(mapped->candidates(w.word, w.phonemes, limit)), expected)
                    << language.name << ": " << w.word << " " << w.phonemes << " " << limit;
                found += expected.size();
            }
            // Releasing after each word makes the next look-up read its pages from the file again,
            // so the comparison also covers an index that was let go in between.
            mapped->release();
        }
        // Two empty lists are equal as well, so the sum shows that the comparisons had words to
        // compare.
        EXPECT_GT(found, language.count) << "the table finds words";
    }
}

TEST_F(MappedGuessIndexTest, AFileFromOtherSourcesOrDamagedIsRefusedWithItsReason)
{
    // A case changes either the file's bytes or the source it is compared with; an empty function
    // leaves that side alone. The reason is only a part of the message, which may hold numbers as
    // well.
    const struct
    {
        const char *name;
        std::function<void(std::string &bytes)> damage;  // of the file's bytes
        std::function<void(GuessIndex::Source &source)> otherSource;
        const char *why;
    } cases[] = {
        { "missing",
            [](std::string &bytes) {
                // Empty bytes tell the loop below to remove the file instead of writing an empty
                // one.
                bytes.clear();
            },
            {}, "there is none" },
        { "list", {},
            [](GuessIndex::Source &s) {
                ++s.frequencyHash;
            },
            "made from another frequency list" },
        { "list size", {},
            [](GuessIndex::Source &s) {
                // The hash still agrees here, so the refusal shows that the size is compared as
                // well.
                ++s.frequencySize;
            },
            "made from another frequency list" },
        { "dictionary", {},
            [](GuessIndex::Source &s) {
                ++s.dictionaryHash;
            },
            "made from another dictionary" },
        { "no dictionary", {},
            [](GuessIndex::Source &s) {
                s.dictionarySize = s.dictionaryHash = 0;
            },
            "made from another dictionary" },
        { "encoding", {},
            [](GuessIndex::Source &s) {
                s.latin1 = !s.latin1;
            },
            "another encoding" },
        { "magic",
            [](std::string &bytes) {
                bytes[0] = 'X';
            },
            {}, "it is no guess index" },
        { "version",
            [](std::string &bytes) {
                setNumber(bytes, versionAt, 2);
            },
            {}, "its format is version 2, not 1" },
        { "short",
            [](std::string &bytes) {
                // 40 bytes end before the counts, which start at 64, so the length has to be
                // checked before any count is read.
                bytes.resize(40);
            },
            {}, "shorter than its header" },
        { "truncated",
            [](std::string &bytes) {
                bytes.pop_back();
            },
            {}, "bytes where its sizes make" },
        { "longer",
            [](std::string &bytes) {
                bytes += "    ";
            },
            {}, "bytes where its sizes make" },
        { "sizes",
            [](std::string &bytes) {
                // The header lies outside the body's hash. A wrong count shows because the sizes
                // then add up to four bytes fewer than the file has.
                setNumber(bytes, countsAt, count(bytes, charBytes) - 4);
            },
            {}, "bytes where its sizes make" },
        { "keys hashed otherwise",
            [](std::string &bytes) {
                // The header's last four bytes, at offset 100, tell how the keys were hashed. Keys
                // hashed in another way would match none that a look-up computes, so one flipped
                // bit is enough to refuse the file.
                setNumber(bytes, headerSize - 4, number(bytes, headerSize - 4) ^ 1);
            },
            {}, "its keys were hashed otherwise" },
        { "a changed byte",
            [](std::string &bytes) {
                // The middle of the file lies in the body, past the 104 header bytes, and the hash
                // is left as it was, so it no longer fits.
                bytes[bytes.size() / 2] ^= 0x20;
            },
            {}, "its contents are damaged" },
        { "flags",
            [](std::string &bytes) {
                // The encoding case from the other side: the file's own flags now disagree with an
                // unchanged source.
                setNumber(bytes, flagsAt, 1);
            },
            {}, "another encoding" },
        // Damage that passes the hash: every number a look-up follows is checked.
        { "group bits",
            [](std::string &bytes) {
                // The group bits stand in the header, which the body's hash does not cover, so
                // only the check of the buckets can notice them.
                setNumber(bytes, groupBitsAt, number(bytes, groupBitsAt) + 1);
                rehash(bytes);
            },
            {}, "its deletion buckets point outside" },
        { "bucket order",
            [](std::string &bytes) {
                // The second bucket now starts at the very end of the deletions, after the buckets
                // that follow it. The number alone could pass as an end; the order is what breaks.
                setNumber(bytes, arrayAt(bytes, deletionBuckets) + 4, count(bytes, deletions));
                rehash(bytes);
            },
            {}, "its deletion buckets point outside" },
        { "deletion group",
            [](std::string &bytes) {
                // The low group bits of a deletion hold its group's number. With 5 bits the mask
                // is (1 << 5) - 1 = 31, and setting them all gives the highest number they can
                // hold, beyond the groups there are; the upper bits stay as they were.
                const std::size_t at = arrayAt(bytes, deletions);
                const std::uint32_t mask = (1U << number(bytes, groupBitsAt)) - 1;
                setNumber(bytes, at, number(bytes, at) | mask);
                rehash(bytes);
            },
            {}, "its deletions point outside" },
        { "group start",
            [](std::string &bytes) {
                // The count itself can still be the end of a group, so the first value that is
                // certainly outside is one more.
                setNumber(bytes, arrayAt(bytes, groupStarts) + 4, count(bytes, groupWords) + 1);
                rehash(bytes);
            },
            {}, "its group starts point outside" },
        { "last group start",
            [](std::string &bytes) {
                // The last start has no later one to be compared with, so it needs a bound of its
                // own.
                setNumber(bytes, arrayAt(bytes, groupStarts) + 4 * (count(bytes, groupStarts) - 1),
                    count(bytes, groupWords) + 1);
                rehash(bytes);
            },
            {}, "its group starts point outside" },
        { "group word",
            [](std::string &bytes) {
                // Words are numbered from 0, so their count is the first number that names no
                // word.
                setNumber(bytes, arrayAt(bytes, groupWords), count(bytes, words));
                rehash(bytes);
            },
            {}, "its group words point outside" },
        { "word phonemes",
            [](std::string &bytes) {
                // The first word's phonemes, a byte past the character block.
                const std::size_t at = arrayAt(bytes, words);
                // Within the lambda this leaves only the lambda. The bytes then stay undamaged,
                // the file maps, and the case fails below as well.
                ASSERT_NE(number(bytes, at + 4) >> 16, 0U) << "a word with phonemes";
                // A word's first number is where its characters start; its second holds the text's
                // length in the low 16 bits and that of the phonemes in the high 16. With 200
                // character bytes, a text of 6 and phonemes of 7, the start becomes 200 - 6 - 7 +
                // 1 = 188 and the end 201, one byte too far.
                setNumber(bytes, at,
                    count(bytes, charBytes) - (number(bytes, at + 4) & 0xFFFF)
                        - (number(bytes, at + 4) >> 16) + 1);
                rehash(bytes);
            },
            {}, "its words point outside" },
        { "keyed word",
            [](std::string &bytes) {
                // A keyed entry is 8 bytes, the key and then the word's number, so + 4 reaches the
                // first entry's word and leaves its key alone.
                setNumber(bytes, arrayAt(bytes, bySoundKey) + 4, count(bytes, words));
                rehash(bytes);
            },
            {}, "its keyed words point outside" },
        { "keyed order",
            [](std::string &bytes) {
                // Raises the first key to one more than the second, which stands 8 bytes on, so
                // the keys no longer ascend as a search by key needs them to.
                const std::size_t at = arrayAt(bytes, byPhonemes);
                setNumber(bytes, at, number(bytes, at + 8) + 1);
                rehash(bytes);
            },
            {}, "its keyed words point outside" },
    };
    for (const auto &c : cases) {
        // Each case has a folder named after it and a fresh index, so no damage carries over to
        // the next.
        const Made m
            = make(QString::fromLatin1(c.name), englishFrequencies, englishDictionary, false);
        ASSERT_TRUE(m.built);
        // The keyed order case reads a second entry, so there must be at least two.
        ASSERT_GT(count(read(m.indexFile), byPhonemes), 1U);
        GuessIndex::Source source = GuessIndex::sourceOf(m.frequencies, m.dictionary, false);
        if (c.damage) {
            std::string bytes = read(m.indexFile);
            c.damage(bytes);
            if (bytes.empty())
                QFile::remove(QString::fromStdString(m.indexFile));
            else
                overwrite(m.indexFile, bytes);
        }
        if (c.otherSource)
            c.otherSource(source);
        std::string why;
        EXPECT_FALSE(GuessIndex::map(m.indexFile, source, why)) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        // No value means that the file is not mapped at all, unlike 0, which means mapped with no
        // page in memory.
        EXPECT_FALSE(residentKb(m.indexFile)) << c.name << ": a refused file stays unmapped";
    }
}

TEST_F(MappedGuessIndexTest, NoPageOfTheMappingStaysAfterALookUp)
{
    // Enough words for the file to span many pages.
    std::string frequencies = "#voice\ten-us\n";
    std::string dictionary = "20000\n";
    for (int i = 0; i < 20000; ++i) {
        std::string word;
        // Writes i in base 7, lowest digit first, with a to g at even places and h to n at odd
        // ones: 0 gives "ahahah" and 1 gives "bhahah". Six digits reach 117649 numbers, so the
        // 20000 words all differ.
        for (int n = i; word.size() < 6; n /= 7)
            word += char('a' + n % 7 + (word.size() % 2) * 7);
        // The counts fall from 20000 to 1, so no two words of the list are equally frequent.
        frequencies += word + "\t" + std::to_string(20000 - i) + "\t" + word + "@\n";
        // The added s makes a stem that the list lacks, since its words use only a to n; each
        // round therefore adds two words to the index.
        dictionary += word + "s/S\n";
    }
    const Made m = make(QStringLiteral("many"), frequencies.c_str(), dictionary.c_str(), false);
    ASSERT_TRUE(m.built);
    std::string why;
    const auto mapped = map(m, why);
    ASSERT_TRUE(mapped) << why;
    // At least 64 pages of 4096 bytes, or 262144 bytes: in a file of a page or two, pages staying
    // behind would hardly show.
    ASSERT_GT(read(m.indexFile).size(), std::size_t(64 * 4096));
    // Checking the hash reads the whole body, so map() has to let those pages go before it
    // returns.
    EXPECT_EQ(residentKb(m.indexFile), 0L) << "the checks on load keep no page";
    // None of the three is in the list: "ahbhcj", for one, would stand for 38465, past the last
    // number. The look-ups therefore have to search for similar words.
    for (const char *word : { "ahbhcj", "bhcjdk", "aaaaaa" }) {
        EXPECT_FALSE(mapped->candidates(word, std::string(word) + "@", 60).empty()) << word;
        // The value must be there before it is dereferenced below; it also shows that release() in
        // the round before kept the mapping.
        ASSERT_TRUE(residentKb(m.indexFile));
        EXPECT_GT(*residentKb(m.indexFile), 0L) << "a look-up reads pages";
        mapped->release();
        EXPECT_EQ(residentKb(m.indexFile), 0L) << word;
    }
    // Asked after the last release, so the pages have to be read in again and still give the
    // guesses of the index in memory.
    const std::vector<std::string> again = texts(mapped->candidates("ahbhcj", "ahbhcj@", 5));
    EXPECT_EQ(again, texts(m.built->candidates("ahbhcj", "ahbhcj@", 5))) << "pages come back";
}

// The checker over a dictionary of its own: the file beside the frequency list is used and let
// go after each word's guesses; one it cannot use is logged once and the index made instead.
class CheckerGuessIndexTest : public MappedGuessIndexTest
{
protected:
    // The affix file declares UTF-8, which is how "café" is written in the dictionary. The list is
    // named after the language alone, en, the dictionary after language and country.
    void files(const QString &folder)
    {
        file(folder + QStringLiteral("/dictionaries/en_GB.aff"),
            "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
        file(folder + QStringLiteral("/dictionaries/en_GB.dic"), englishDictionary);
        file(folder + QStringLiteral("/Spelling/en.txt"), englishFrequencies);
    }
    // The folders are, in order, the dictionaries, the frequency lists with their index files, and
    // the user's own words. All lie under the case's folder, so nothing installed on the system
    // takes part.
    std::unique_ptr<macos::NSSpellCheckerMBS> checker(const QString &folder)
    {
        macos::NSSpellCheckerMBS::Folders folders {
            { path(folder + QStringLiteral("/dictionaries")) },
            path(folder + QStringLiteral("/Spelling")), path(folder + QStringLiteral("/personal"))
        };
        auto made = std::make_unique<macos::NSSpellCheckerMBS>(folders);
        made->setLanguage(QStringLiteral("en_GB"));
        return made;
    }
    // The index is named after the dictionary, not after the list beside it: en_GB.guesses next to
    // en.txt.
    std::string indexFile(const QString &folder) const
    {
        return QFile::encodeName(path(folder + QStringLiteral("/Spelling/en_GB.guesses")))
            .toStdString();
    }
    // Needs files() to have run, because without its word lists build() gives no index to write.
    // It hashes the very files that the checker will read, and passes false for Latin-1 to agree
    // with the affix file.
    void writeIndex(const QString &folder)
    {
        const std::string frequencies
            = QFile::encodeName(path(folder + QStringLiteral("/Spelling/en.txt"))).toStdString();
        const std::string dictionary
            = QFile::encodeName(path(folder + QStringLiteral("/dictionaries/en_GB.dic")))
                  .toStdString();
        std::string why;
        ASSERT_TRUE(GuessIndex::build(frequencies, dictionary, false)
                        ->write(indexFile(folder),
                            GuessIndex::sourceOf(frequencies, dictionary, false), why))
            << why;
    }
};

// "house" comes before "horse" because the list gives it a count of 900, while "horse" is known
// from the dictionary alone.
TEST_F(CheckerGuessIndexTest, TheFileBesideTheListIsMappedAndLetGoAfterEachWord)
{
    files(QStringLiteral("used"));
    writeIndex(QStringLiteral("used"));
    auto spell = checker(QStringLiteral("used"));
    const QStringList guesses = spell->guessesForWord({ 0, 4 }, QStringLiteral("hose"), {});
    EXPECT_EQ(guesses.value(0), QStringLiteral("house"));
    EXPECT_TRUE(guesses.contains(QStringLiteral("horse")));
    EXPECT_EQ(spell->guessesForWord({ 0, 9 }, QStringLiteral("cooperate"), {}).value(0),
        QStringLiteral("co-operate"));
    EXPECT_EQ(spell->guessesForWord({ 0, 4 }, QStringLiteral("cafe"), {}).value(0),
        QStringLiteral("café"));
    // The value 0 shows both things: a file never mapped would give no value, and the test itself
    // does not call release(), so the checker has done it.
    EXPECT_EQ(residentKb(indexFile(QStringLiteral("used"))), 0L) << "mapped, and let go";
    EXPECT_TRUE(log().lines().filter(QStringLiteral("guess index")).isEmpty())
        << log().lines().join(u'\n').toStdString();
}

TEST_F(CheckerGuessIndexTest, AFileItCannotUseIsLoggedOnceAndTheIndexMadeInstead)
{
    const struct
    {
        const char *name;
        // Runs on the index file after it was written. The first two cases do nothing here,
        // because the loop below sets them up by name.
        std::function<void(const std::string &indexFile)> spoil;
        const char *why;
    } cases[] = {
        { "missing", [](const std::string &) {}, "there is none" },
        { "other", [](const std::string &) {}, "made from another dictionary" },
        { "truncated",
            [](const std::string &indexFile) {
                std::string bytes = read(indexFile);
                bytes.resize(bytes.size() - 3);
                overwrite(indexFile, bytes);
            },
            "bytes where its sizes make" },
    };
    for (const auto &c : cases) {
        const QString folder = QString::fromLatin1(c.name);
        files(folder);
        if (std::strcmp(c.name, "missing") != 0)
            writeIndex(folder);
        // The dictionary gains a word after the index was written, so its size and hash no longer
        // match those stored in the file.
        if (std::strcmp(c.name, "other") == 0)
            file(folder + QStringLiteral("/dictionaries/en_GB.dic"),
                QByteArray(englishDictionary) + "horses\n");
        c.spoil(indexFile(folder));
        auto spell = checker(folder);
        // The second round must give the same guesses from the index made instead, without logging
        // the reason again.
        for (int i = 0; i < 2; ++i) {
            const QStringList guesses = spell->guessesForWord({ 0, 4 }, QStringLiteral("hose"), {});
            EXPECT_EQ(guesses.value(0), QStringLiteral("house")) << c.name;
            EXPECT_TRUE(guesses.contains(QStringLiteral("horse"))) << c.name;
        }
        // The log keeps the lines of the earlier cases too, so they are picked out by the index
        // file's path, which differs from folder to folder.
        const QStringList lines = log().lines().filter(QString::fromStdString(indexFile(folder)));
        EXPECT_EQ(lines.size(), 1) << c.name << ": " << log().lines().join(u'\n').toStdString();
        EXPECT_TRUE(lines.value(0).contains(QString::fromLatin1(c.why)))
            << qPrintable(lines.value(0));
        EXPECT_TRUE(lines.value(0).contains(QStringLiteral("made from the word lists instead")));
        // The guesses came from the index made in memory; a refused file must not stay mapped
        // beside it.
        EXPECT_FALSE(residentKb(indexFile(folder))) << c.name << ": not mapped";
    }
}

// The files the build makes for the shipped languages match what the checker reads: made from
// the installed dictionaries, in the encoding the checker decides, named as it looks for them.
TEST_F(CheckerGuessIndexTest, TheShippedLanguagesIndexesAreMapped)
{
    const struct
    {
        const char *language;
        const char *dictionary;
        const char *misspelling;
        const char *intended;
    } cases[] = { { "en_GB", "en_GB", "becos", "because" }, { "en-US", "en_US", "fone", "phone" },
        { "sv", "sv_SE", "nagon", "n\xC3\xA5gon" } };
    const QString shipped = QStringLiteral(LECTAVO_SPELLING_FREQUENCIES);
    // One checker serves all three languages: each call names its own, so setLanguage() is not
    // needed and the index must follow the language of the call.
    macos::NSSpellCheckerMBS spell(
        { { QStringLiteral("/usr/share/hunspell") }, shipped, path(QStringLiteral("personal")) });
    for (const auto &c : cases) {
        const QString word = QString::fromUtf8(c.misspelling);
        // The first guess must be right with the full word lists, where far more words compete
        // than in the small fixtures.
        EXPECT_EQ(spell.guessesForWord({ 0, word.size() }, word, QString::fromLatin1(c.language))
                      .value(0),
            QString::fromUtf8(c.intended))
            << c.language;
        // The file is named after the dictionary that the language leads to: "en-US" gives
        // en_US.guesses and "sv" gives sv_SE.guesses.
        const std::string file
            = QFile::encodeName(shipped + u'/' + QString::fromLatin1(c.dictionary) + ".guesses")
                  .toStdString();
        // Right guesses alone would not prove that the file was used, since an index made from the
        // lists gives them too. A value of 0 does, because an unmapped file has none.
        EXPECT_EQ(residentKb(file), 0L) << file << ": mapped, and let go";
    }
}

}  // namespace
