// Property lists from outside: both forms parse, and a list past a bound is refused before
// libplist walks it, whatever its shape (deep, wide, sharing one value many times, holding
// itself): parsing most of these would take minutes or the stack.
#include "platform/macos/PropertyList.h"

#include "platform/framework/Error.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using macos::PropertyListLimits;

QByteArray xmlOf(plist_t node)
{
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    QByteArray bytes(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return bytes;
}

QByteArray binaryOf(plist_t node)
{
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bin, &length);
    QByteArray bytes(bin, qsizetype(length));
    plist_to_bin_free(bin);
    return bytes;
}

// A dictionary whose "deep" value is levels arrays, each inside the one before.
plist_t nestedDict(int levels)
{
    plist_t dict = plist_new_dict();
    plist_t inner = plist_new_string("bottom");
    for (int i = 0; i < levels; ++i) {
        plist_t array = plist_new_array();
        plist_array_append_item(array, inner);
        inner = array;
    }
    plist_dict_set_item(dict, "deep", inner);
    return dict;
}

plist_t manyKeys(int keys)
{
    plist_t dict = plist_new_dict();
    for (int i = 0; i < keys; ++i) {
        // Appended, not "k" + a temporary: GCC 12's optimiser warns of an overlapping copy in
        // that operator (-Wrestrict) and a Release build with warnings as errors fails.
        std::string key = "k";
        key += std::to_string(i);
        plist_dict_set_item(dict, key.c_str(), plist_new_bool(1));
    }
    return dict;
}

// The same as XML written by hand, as fast as the bytes can be made.
QByteArray manyKeysXml(int keys)
{
    QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (int i = 0; i < keys; ++i)
        xml += "<key>k" + QByteArray::number(i) + "</key><true/>";
    return xml + "</dict></plist>";
}

QByteArray nestedXml(int levels)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>deep</key>"
        + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels)
        + "</dict></plist>";
}

// A binary list made by hand: objects given as their bytes, references one byte wide.
QByteArray binaryByHand(const std::vector<QByteArray> &objects, int top)
{
    QByteArray bytes = "bplist00";
    std::vector<int> offsets;
    for (const QByteArray &o : objects) {
        offsets.push_back(int(bytes.size()));
        bytes += o;
    }
    const int table = int(bytes.size());
    for (int offset : offsets) {
        bytes += char(offset >> 8);
        bytes += char(offset & 0xFF);
    }
    QByteArray trailer(32, '\0');
    trailer[6] = 2;  // offsets two bytes wide
    trailer[7] = 1;  // references one byte wide
    trailer[15] = char(objects.size());
    trailer[23] = char(top);
    trailer[30] = char(table >> 8);
    trailer[31] = char(table & 0xFF);
    return bytes + trailer;
}

// An array of the objects numbered refs.
QByteArray arrayOf(std::initializer_list<int> refs)
{
    QByteArray o(1, char(0xA0 | int(refs.size())));
    for (int r : refs)
        o += char(r);
    return o;
}

const QByteArray trueObject(1, char(0x09));

// Whether parsing succeeds; otherwise the message, which must name the list.
std::string outcome(const QByteArray &bytes, const PropertyListLimits &limits = {},
    macos::PropertyListWork *work = nullptr)
{
    try {
        const macos::PlistPtr root = macos::parsePropertyList(bytes, "list.plist", limits, work);
        return root ? "parsed" : "nothing";
    } catch (const fw::Error &e) {
        EXPECT_EQ(e.number(), EINVAL);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("“list.plist” ")));
        return e.message().mid(13).toStdString();
    }
}

TEST(PropertyListTest, ListsWithinTheBoundsParseInBothForms)
{
    const PropertyListLimits limits;
    for (const auto &make : std::vector<std::function<plist_t()>> { [&] {
                                                                       return nestedDict(
                                                                           limits.maxDepth - 1);
                                                                   },
             [] {
                 return manyKeys(1000);
             } }) {
        plist_t list = make();
        EXPECT_EQ(outcome(xmlOf(list)), "parsed");
        EXPECT_EQ(outcome(binaryOf(list)), "parsed");
        plist_free(list);
    }
    // A value shared by many places counts at each, and a few such are fine.
    EXPECT_EQ(outcome(binaryByHand({ arrayOf({ 1, 1, 1, 1 }), trueObject }, 0)), "parsed");
}

// The check's work is bounded by the limits, not by what the list would expand to: each value
// is looked at once, the walk stops at the first bound passed, and the parser never sees it.
TEST(PropertyListTest, ListsPastABoundOrDamagedAreRefusedBeforeTheParserAtTheCostOfTheBound)
{
    const PropertyListLimits limits;
    // Each value of the chain refers twice to the next: 2^41 values once expanded, 41 stored.
    std::vector<QByteArray> doubling;
    for (int i = 0; i < 40; ++i)
        doubling.push_back(arrayOf({ i + 1, i + 1 }));
    doubling.push_back(trueObject);

    plist_t deep = nestedDict(limits.maxDepth);  // the dictionary makes one level more
    plist_t veryDeep = nestedDict(50000);
    plist_t wide = manyKeys(60000);  // 120001 values with the keys
    const std::string tooDeep = "nests its values deeper than 64 levels";
    const std::string tooMany = "holds more than 100000 values";
    const std::string damaged = "is no property list, or a damaged one";
    // A walk that stops at the depth bound looks at the levels above it and at most the few
    // values beside them (the outer element, the key); one bounded by the count, at most
    // that many and the outer element.
    const std::int64_t byDepth = limits.maxDepth + 4;
    const std::int64_t byCount = limits.maxValues + 2;
    struct Case
    {
        const char *what;
        QByteArray bytes;
        std::string outcome;
        std::int64_t mostChecked;
    };
    const Case cases[] = {
        { "XML one level too deep", xmlOf(deep), tooDeep, byDepth },
        { "binary one level too deep", binaryOf(deep), tooDeep, byDepth },
        { "XML fifty thousand levels deep", nestedXml(50000), tooDeep, byDepth },
        { "binary fifty thousand levels deep", binaryOf(veryDeep), tooDeep, byDepth },
        { "XML with too many values", xmlOf(wide), tooMany, byCount },
        { "binary with too many values", binaryOf(wide), tooMany, byCount },
        { "XML with 300000 keys", manyKeysXml(300000), "is larger than 4194304 bytes", 0 },
        { "binary sharing one value 2^41 times", binaryByHand(doubling, 0), tooMany, 41 },
        { "binary holding itself", binaryByHand({ arrayOf({ 1 }), arrayOf({ 0 }) }, 0), damaged,
            2 },
        { "binary referring past its table", binaryByHand({ arrayOf({ 7 }) }, 0), damaged, 1 },
        { "binary with a truncated trailer", binaryOf(wide).left(4000), damaged, 0 },
        { "empty", QByteArray(), damaged, 0 },
        { "not a list", "plain words", damaged, 0 },
        { "XML not closed", "<?xml version=\"1.0\"?><plist><dict><key>a</key>", damaged, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        macos::PropertyListWork work;
        work.valuesChecked = -1;
        work.parsed = true;
        EXPECT_EQ(outcome(c.bytes, limits, &work), c.outcome);
        EXPECT_FALSE(work.parsed) << "refused before the parser was given it";
        EXPECT_GE(work.valuesChecked, 0);
        EXPECT_LE(work.valuesChecked, c.mostChecked);
    }
    // A list within the bounds is looked at whole, once, then parsed.
    plist_t fine = manyKeys(1000);  // the dictionary, a thousand keys and values, and "plist"
    for (const QByteArray &bytes : { xmlOf(fine), binaryOf(fine) }) {
        macos::PropertyListWork work;
        EXPECT_EQ(outcome(bytes, limits, &work), "parsed");
        EXPECT_TRUE(work.parsed);
        EXPECT_GE(work.valuesChecked, 1002);  // the binary form keeps the one true value once
        EXPECT_LE(work.valuesChecked, 2002);
    }
    plist_free(fine);
    plist_free(deep);
    plist_free(veryDeep);
    plist_free(wide);
}

TEST(PropertyListTest, EachReaderSetsItsOwnBounds)
{
    plist_t list = manyKeys(10);  // the dictionary, ten keys and ten values
    PropertyListLimits limits;
    limits.maxValues = 21;
    EXPECT_EQ(outcome(xmlOf(list), limits), "parsed");
    EXPECT_EQ(outcome(binaryOf(list), limits), "parsed");
    limits.maxValues = 20;
    EXPECT_EQ(outcome(xmlOf(list), limits), "holds more than 20 values");
    EXPECT_EQ(outcome(binaryOf(list), limits), "holds more than 20 values");
    limits = {};
    limits.maxBytes = 100;
    EXPECT_EQ(outcome(xmlOf(list), limits), "is larger than 100 bytes");
    plist_free(list);
}

// libplist keeps a binary dictionary key with a NUL character whole and aborts the process
// when the key is read, as every walk over a dictionary does: such a list is refused. A text
// value may hold one (libplist gives it with its length).
TEST(PropertyListTest, BinaryKeysWithANulCharacterAreRefused)
{
    const auto dictOf = [](const QByteArray &key, const QByteArray &value) {
        return binaryByHand({ QByteArray("\xD1\x01\x02", 3), key, value }, 0);
    };
    const QByteArray ascii("\x53\x61\x00\x62", 4);  // "a\0b"
    const QByteArray utf16("\x63\x00\x61\x00\x00\x00\x62", 7);  // "a\0b"
    const QByteArray plain("\x52\x61\x62", 3);  // "ab"
    const QByteArray utf16Plain("\x62\x00\x61\x01\x00", 5);  // "a\u0100": a zero byte, no NUL
    const std::string nulKey = "has a key that holds a NUL character";
    struct Case
    {
        const char *what;
        QByteArray bytes;
        std::string outcome;
    };
    const Case cases[] = {
        { "ASCII key with a NUL", dictOf(ascii, trueObject), nulKey },
        { "UTF-16 key with a NUL", dictOf(utf16, trueObject), nulKey },
        { "ASCII key", dictOf(plain, trueObject), "parsed" },
        { "UTF-16 key with a zero byte", dictOf(utf16Plain, trueObject), "parsed" },
        { "text value with a NUL", dictOf(plain, ascii), "parsed" },
        { "key in a dictionary inside an array",
            binaryByHand({ arrayOf({ 1 }), QByteArray("\xD1\x02\x03", 3), ascii, trueObject }, 0),
            nulKey },
        { "key longer than the objects", dictOf(QByteArray("\x5F\x10\x7F\x61", 4), trueObject),
            "is no property list, or a damaged one" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outcome(c.bytes), c.outcome);
    }
}

}  // namespace
