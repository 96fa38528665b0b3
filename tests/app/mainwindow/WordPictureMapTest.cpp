// The word-to-picture map's index answers as a walk through the entries in file order does: the
// first entry whose word equals the asked one without regard to letter case, blanks and line
// ends being part of the word; and it follows every change of the entries.
#include "mainwindow/WordPictureMap.h"

#include "platform/framework/Text.h"

#include <QChar>

#include <gtest/gtest.h>

#include <set>

namespace {

// The oracle: the walk from the first entry.
const MapItem *walk(const std::vector<MapItem> &items, const QString &word)
{
    for (const MapItem &item : items)
        if (fw::textEquals(item.lookup, word))
            return &item;
    return nullptr;
}

QString found(const WordPictureMap &map, const QString &word)
{
    const MapItem *item = map.find(word);
    return item ? item->mapsTo : QStringLiteral("-");
}

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

TEST(WordPictureMap, FindsTheFirstEntryOfTheWordWithoutRegardToLetterCase)
{
    const std::vector<MapItem> items = {
        { u("cat"), u("cat1") },
        { u("Cat"), u("cat2") },
        { u("dog"), u("dog") },
        { u("DOG"), u("dog2") },
        { u(" ph "), u("blanks") },
        { u("hund\r"), u("return") },
        { u("stra\u00dfe"), u("strasse") },
        { u("\u03c3\u03bf\u03c6\u03cc\u03c2"), u("sofos") },
        { u("k"), u("k") },
        { u("\U00010428"), u("deseret") },
        { u("\u00e4pple"), u("apple") },
        { u("\u00c4PPLE"), u("apple2") },
        { u(""), u("empty") },
        { u("\u0130"), u("dotted") },
        { QString(QChar(0xD801)), u("lone") },
    };
    const WordPictureMap map(items);
    const struct
    {
        const char *name;
        const char *word;
        const char *expected;
    } cases[] = {
        { "the first of two entries of a word", "cat", "cat1" },
        { "the first whatever case the word is typed in", "CAT", "cat1" },
        { "the first when it is the later entry that matches exactly", "DOG", "dog" },
        { "a word without an entry", "bird", "-" },
        { "a word that begins an entry", "ca", "-" },
        { "a word that an entry begins", "cats", "-" },
        { "blanks are part of the word", "ph", "-" },
        { "the entry with its blanks", " PH ", "blanks" },
        { "a line end is part of the word", "hund", "-" },
        { "the entry with its line end", "Hund\r", "return" },
        { "folding is per character: the sharp s is not ss", "STRASSE", "-" },
        { "the sharp s as it stands", "STRA\u00dfE", "strasse" },
        { "the final sigma folds as sigma", "\u03a3\u039f\u03a6\u038c\u03a3", "sofos" },
        { "the Kelvin sign is a k", "\u212a", "k" },
        { "a letter beyond the first plane", "\U00010400", "deseret" },
        { "letters with diaereses", "\u00c4pple", "apple" },
        { "the empty word", "", "empty" },
        { "the dotted capital I is not an i", "i", "-" },
        { "the dotted capital I itself", "\u0130", "dotted" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString word = u(c.word);
        const MapItem *oracle = walk(items, word);
        EXPECT_EQ(found(map, word), oracle ? oracle->mapsTo : QStringLiteral("-"))
            << "not what the walk finds";
        EXPECT_EQ(found(map, word), u(c.expected));
        if (oracle && map.find(word)) {
            EXPECT_EQ(map.find(word), &map[std::size_t(oracle - items.data())])
                << "not the same entry";
        }
    }
    // Half a character beyond the first plane is a character of its own.
    EXPECT_EQ(found(map, QString(QChar(0xD801))), u("lone"));
    EXPECT_EQ(found(map, QString(QChar(0xD800))), u("-"));
    // With its other half it is the whole letter, and not the half's entry.
    EXPECT_EQ(found(map, QString(QChar(0xD801)) + QChar(0xDC28)), u("deseret"));
}

// Every character that has another case, its other cases and its folding, as one-letter entries
// in two orders: the index gives the walk's entry for each of them.
TEST(WordPictureMap, AgreesWithTheWalkForEveryCharacterWithAnotherCase)
{
    std::set<char32_t> cased;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const char32_t others[] = { QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c),
            QChar::toCaseFolded(c) };
        for (const char32_t o : others) {
            if (o != c) {
                cased.insert(c);
                cased.insert(o);
            }
        }
    }
    ASSERT_GT(cased.size(), 2000u) << "the character tables";
    std::vector<MapItem> items;
    // Capitals first, then every character in its own order, so a word often matches an
    // earlier entry of another case.
    for (const char32_t c : cased)
        if (QChar::toUpper(c) == c)
            items.push_back({ character(c), QStringLiteral("upper %1").arg(std::uint32_t(c)) });
    for (const char32_t c : cased)
        items.push_back({ character(c), QStringLiteral("any %1").arg(std::uint32_t(c)) });
    const WordPictureMap map(items);
    int differing = 0;
    for (const char32_t c : cased) {
        const QString word = character(c);
        const MapItem *oracle = walk(items, word);
        const MapItem *expected = oracle ? &map[std::size_t(oracle - items.data())] : nullptr;
        if (map.find(word) != expected) {
            ADD_FAILURE() << "U+" << std::hex << std::uint32_t(c);
            if (++differing > 10)
                break;
        }
    }
}

TEST(WordPictureMap, FollowsEveryChangeOfTheEntries)
{
    WordPictureMap map;
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(found(map, u("cat")), u("-"));
    std::uint64_t generation = map.generation();
    const auto changed = [&] {
        const bool c = map.generation() != generation;
        generation = map.generation();
        return c;
    };

    map.push_back({ u("Cat"), u("cat") });
    EXPECT_TRUE(changed());
    map.push_back({ u("cat"), u("kitten") });
    EXPECT_TRUE(changed());
    EXPECT_EQ(found(map, u("CAT")), u("cat"));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[1].mapsTo, u("kitten"));

    map = std::vector<MapItem> { { u("dog"), u("dog") } };
    EXPECT_TRUE(changed());
    EXPECT_EQ(found(map, u("cat")), u("-"));
    EXPECT_EQ(found(map, u("Dog")), u("dog"));

    const WordPictureMap copy = map;
    map.clear();
    EXPECT_TRUE(changed());
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(found(map, u("dog")), u("-"));
    EXPECT_EQ(found(copy, u("dog")), u("dog")) << "a copy keeps its own entries";

    // A map given the entries of another is a change of this one; the copy's mark comes with
    // its entries, so one mark always stands for the same entries.
    map = copy;
    EXPECT_TRUE(changed());
    EXPECT_EQ(map.generation(), copy.generation());
    EXPECT_EQ(found(map, u("DOG")), u("dog"));
    map.push_back({ u("cat"), u("cat") });
    EXPECT_TRUE(changed());
    EXPECT_NE(map.generation(), copy.generation());
    EXPECT_NE(WordPictureMap().generation(), WordPictureMap().generation());
}

}  // namespace
