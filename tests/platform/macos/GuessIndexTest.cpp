// The spell checker's index of guesses over small frequency and dictionary files of its own:
// which words it holds and in which form, which it finds for a misspelling and in which order
// (spelling, sound, frequency), and files it cannot read.
#include "platform/macos/GuessIndex.h"

#include "support/Fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using macos::GuessIndex;

class GuessIndexTest : public testsupport::LectavoTest
{
protected:
    // Writes the file under the temporary root and gives its path.
    std::string file(const QString &name, const QByteArray &contents)
    {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return QFile::encodeName(out.fileName()).toStdString();
    }
    static std::vector<std::string> texts(const std::vector<std::string_view> &found)
    {
        return { found.begin(), found.end() };
    }
    static long placeOf(const std::vector<std::string> &found, const std::string &word)
    {
        const auto it = std::find(found.begin(), found.end(), word);
        return it == found.end() ? -1 : long(it - found.begin());
    }
};

TEST_F(GuessIndexTest, TheListsFormAndCountWinOverTheDictionarysStem)
{
    const std::string frequencies = file(QStringLiteral("en.txt"),
        "#voice\ten-us\nLondon\t500\tl'Vnd@n\nhouse\t900\th'aUs\nHouse\t3\n"
        "a line without a tab\nmouse\tmany\tm'aUs\n");
    const std::string dictionary
        = file(QStringLiteral("en.dic"), "4\nlondon/S\nhouse/SM\nhorse/MS\nhou\\/se\n");
    const auto index = GuessIndex::build(frequencies, dictionary, false);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->voice(), "en-us");
    // London, house, mouse (a count it cannot read is none), horse, "hou/se" (an escaped slash).
    EXPECT_EQ(index->size(), 5U);
    const std::vector<std::string> found = texts(index->candidates("londn", {}, 10));
    EXPECT_EQ(placeOf(found, "London"), 0) << "the list's capitals";
    EXPECT_EQ(placeOf(found, "london"), -1) << "one word, not two";
    // A letter left out either way, the more frequent first; two left out, but alike by sound.
    EXPECT_EQ(texts(index->candidates("hose", {}, 10)),
        (std::vector<std::string> { "house", "horse", "hou/se" }));
    EXPECT_EQ(index->candidates("hose", {}, 1).size(), 1U) << "at most the limit";
    const std::vector<std::string> others = texts(index->candidates("House", {}, 10));
    // The word itself as the list writes it, half an edit away: its letter case may be what
    // was misspelt.
    EXPECT_EQ(placeOf(others, "house"), 0);
    EXPECT_GE(placeOf(others, "mouse"), 0);
    EXPECT_GE(placeOf(others, "hou/se"), 0);
}

TEST_F(GuessIndexTest, MisspellingsFindTheirWordsBySpellingAndBySound)
{
    // Counts and phonemes as make_resource writes them (espeak-ng's en-us).
    const std::string frequencies = file(QStringLiteral("en.txt"),
        "#voice\ten-us\nsign\t5000\ts'aIn\nassign\t138\ta#s'aIn\nshut\t9000\tS'Vt\n"
        "should\t54159\tS'Ud\nshed\t100\tS'Ed\nnight\t20000\tn'aIt\nknit\t40\tn'It\n"
        "because\t60000\tbI2k'0z\nbecome\t9000\tbI2k'Vm\näter\t100\t'E:t@r\n");
    const auto index = GuessIndex::build(frequencies, {}, false);
    ASSERT_TRUE(index);
    const struct
    {
        const char *misspelling;
        const char *phonemes;  // as espeak-ng reads the misspelling
        const char *intended;
        long place;  // of the intended word
    } cases[] = {
        // Sounds the same: before a more frequent word one letter away ("sign").
        { "asign", "a#s'aIn", "assign", 0 },
        { "nite", "n'aIt", "night", 0 },
        // Two letters left out, beyond the first letters' deletions, but the same consonants
        // as espeak-ng reads them.
        { "shud", "S'Vd", "should", 1 },
        // Alike by the English sound key alone, without phonemes.
        { "becos", "", "because", 0 },
        // The dots left off.
        { "ater", "", "äter", 0 },
    };
    for (const auto &c : cases) {
        const std::vector<std::string> found
            = texts(index->candidates(c.misspelling, c.phonemes, 5));
        EXPECT_EQ(placeOf(found, c.intended), c.place) << c.misspelling;
    }
}

TEST_F(GuessIndexTest, ACompoundWrittenJoinedFindsTheHyphenatedWord)
{
    // The British dictionary hyphenates some compounds the writer types as one word; the
    // hyphen is past the first letters' two deletions unless the index leaves it out.
    const std::string frequencies
        = file(QStringLiteral("en.txt"), "#voice\ten-us\nremote\t2000\nroamed\t60\nroom\t9000\n");
    const std::string dictionary
        = file(QStringLiteral("en.dic"), "3\nroom-mate/MS\nco-operate/DSG\nre-enter/S\n");
    const auto index = GuessIndex::build(frequencies, dictionary, false);
    ASSERT_TRUE(index);
    const struct
    {
        const char *typed;
        const char *intended;
        long place;
    } cases[] = {
        // The hyphen and a letter left out: after "remote", alike by its sound key and far
        // more frequent, as one letter left out would be.
        { "roomate", "room-mate", 1 },
        // A letter changed beside the missing hyphen: no sound key nor one deletion of the
        // hyphenated letters reaches it.
        { "roonmate", "room-mate", 0 },
        { "cooperate", "co-operate", 0 },  // only the hyphen
        { "reenter", "re-enter", 0 },
        { "co-operat", "co-operate", 0 },  // the hyphen typed
        { "room-mat", "room-mate", 0 },
    };
    for (const auto &c : cases) {
        const std::vector<std::string> found = texts(index->candidates(c.typed, {}, 5));
        EXPECT_EQ(placeOf(found, c.intended), c.place) << c.typed;
    }
}

TEST_F(GuessIndexTest, AHyphenCostsLittleALetterItsUsualWeight)
{
    const struct
    {
        const char *typed;
        const char *word;
        double distance;
    } cases[] = {
        { "cooperate", "co-operate", 0.1 },  // a hyphen left out
        { "room-mate", "roommate", 0.1 },  // a hyphen put in
        { "roomate", "room-mate", 0.9 },  // and a letter left out
        { "-roomate", "room-mate", 1.0 }, { "roomate", "roommate", 0.8 },  // a letter left out
        { "rommate", "roommate", 0.8 }, { "roomnate", "roommate", 1.0 },  // a letter changed
        { "romate", "room-mate", 1.7 }, { "sittr", "sitter", 0.8 },
        { "ater", "\xC3\xA4ter", 0.4 },  // a plain letter for an accented one
    };
    for (const auto &c : cases)
        EXPECT_NEAR(macos::spellingDistance(c.typed, c.word), c.distance, 1e-9) << c.typed;
}

TEST_F(GuessIndexTest, NoWordsNoIndex)
{
    EXPECT_FALSE(GuessIndex::build(path(QStringLiteral("missing.txt")).toStdString(),
        path(QStringLiteral("missing.dic")).toStdString(), false));
    const std::string empty = file(QStringLiteral("empty.txt"), "#voice\tsv\n\n\n");
    const std::string onlyCount = file(QStringLiteral("only.dic"), "12\n");
    EXPECT_FALSE(GuessIndex::build(empty, onlyCount, false));
    // A Latin-1 dictionary's letters come out as UTF-8.
    const std::string latin1 = file(QStringLiteral("sv.dic"), "1\n\xE4ter/A\n");
    const auto index = GuessIndex::build(empty, latin1, true);
    ASSERT_TRUE(index);
    EXPECT_EQ(texts(index->candidates("ater", {}, 5)), std::vector<std::string> { "\xC3\xA4ter" });
}

}  // namespace
