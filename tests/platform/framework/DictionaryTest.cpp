// Dictionaries: keys without regard to letter case, insertion order kept through replacing and
// removing, and typed look-ups that fall back to their default.
#include "platform/framework/Dictionary.h"

#include "support/Fixture.h"

#include <gtest/gtest.h>

namespace {

using DictionaryTest = testsupport::LectavoTest;

TEST_F(DictionaryTest, KeysIgnoreLetterCaseAndKeepTheirOrder)
{
    // The third key starts with a letter outside ASCII, so the look-ups below also show that case
    // folding covers more than A to Z.
    fw::Dictionary d { { "Content-Type", "text/plain" }, { "count", 3 },
        { QString::fromUtf8("Ärende"), true } };
    EXPECT_TRUE(d.HasKey("content-type"));
    EXPECT_TRUE(d.HasKey(QString::fromUtf8("äRENDE")));
    // Part of a stored key is not a match: the whole key must agree.
    EXPECT_FALSE(d.HasKey("Content"));
    EXPECT_EQ(d.Value("CONTENT-TYPE").toString(), "text/plain");

    d.setValue("COUNT", 4);  // replaced in place, first spelling kept
    d.setValue("new", 1.5);
    // Comparing the whole list checks spelling and order together: "count" stays second and in
    // lower case though it was last set as "COUNT".
    EXPECT_EQ(
        d.Keys(), (QStringList { "Content-Type", "count", QString::fromUtf8("Ärende"), "new" }));
    EXPECT_EQ(d.Value("count").toInt(), 4);
    EXPECT_EQ(d.KeyCount(), 4);

    d.Remove("content-TYPE");
    // Removing a key that is not there does nothing and raises no error.
    d.Remove("absent");
    EXPECT_EQ(d.Keys(), (QStringList { "count", QString::fromUtf8("Ärende"), "new" }));
    EXPECT_EQ(d.Key(2), "new");
    EXPECT_EQ(d.Value("NEW").toDouble(), 1.5);  // the index follows the removal
    EXPECT_EQ(d.Values().front().toInt(), 4);
    // Two keys went from four to three, so positions run from 0 to 2 and 3 is the first one
    // outside.
    EXPECT_THROW(d.Key(3), fw::OutOfBoundsError);
    // Written out instead of EXPECT_THROW because the error object itself is examined; FAIL
    // catches a look-up that returns quietly.
    try {
        d.Value("content-type");
        FAIL() << "no error";
    } catch (const fw::KeyNotFoundError &e) {
        EXPECT_EQ(e.number(), fw::KeyNotFoundError::Number);
    }
    d.RemoveAll();
    EXPECT_EQ(d.KeyCount(), 0);
    EXPECT_FALSE(d.HasKey("count"));
}

TEST_F(DictionaryTest, TypedLookUpsUseTheDefaultForAbsentKeysAndOtherKinds)
{
    // The "big" value needs more than 32 bits, so a look-up that narrowed it would not give it
    // back.
    const fw::Dictionary d { { "flag", true }, { "int", 7 }, { "big", qint64(1) << 40 },
        { "real", 2.5 }, { "text", "seven" }, { "numberText", "7" } };
    EXPECT_TRUE(d.LookupBoolean("FLAG", false));
    EXPECT_FALSE(d.LookupBoolean("int", false));  // a number is no Boolean
    EXPECT_TRUE(d.LookupBoolean("absent", true));
    EXPECT_EQ(d.LookupInteger("int", -1), 7);
    EXPECT_EQ(d.LookupInteger("big", -1), qint64(1) << 40);
    EXPECT_EQ(d.LookupInteger("numberText", -1), -1);  // a text is no number
    // 2.5 is neither rounded nor cut to 2; the default comes back. The other way round, an integer
    // does widen: 7 is found as 7.0.
    EXPECT_EQ(d.LookupInteger("real", -1), -1);
    EXPECT_EQ(d.LookupDouble("int", 0), 7.0);
    EXPECT_EQ(d.LookupDouble("real", 0), 2.5);
    EXPECT_EQ(d.LookupDouble("text", -1), -1);
    EXPECT_EQ(d.LookupText("text", "none"), "seven");
    EXPECT_EQ(d.LookupText("int", "none"), "none");
    EXPECT_EQ(d.Lookup("absent", 9).toInt(), 9);
    // Without a default, an absent key gives an invalid value, where Value would throw.
    EXPECT_FALSE(d.Lookup("absent").isValid());
}

}  // namespace
