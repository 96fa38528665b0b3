// Where the units of a piece stand in the spoken text, and which unit a word event at a place
// is spoken for; the oracle is the text itself (each found unit's text is at its start).
#include "reading/WordEventPlaces.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

WordItemList unitsOf(const QStringList &texts)
{
    WordItemList units;
    for (const QString &t : texts) {
        auto u = std::make_shared<WordItem>();
        u->contentString = t;
        units.push_back(u);
    }
    return units;
}

TEST(WordEventPlacesTest, EachUnitIsFoundAsAWholeWordAfterTheOneBefore)
{
    const struct
    {
        const char *name;
        QStringList units;
        QString spoken;
        std::vector<std::int64_t> starts;
    } cases[] = {
        { "plain", { "It ", "opened ", "in ", "1895", ". " }, "It opened in 1895.",
            { 0, 3, 10, 13, 17 } },
        { "a date's parts", { "On ", "12", "/", "05", "/", "2024 " }, "On 12/05/2024",
            { 0, 3, 5, 6, 8, 9 } },
        // "a" is not the "a" inside "Anna", and a mark is only the one next to its word.
        { "inside a longer word", { "Anna ", "a ", "b" }, "Anna a b", { 0, 5, 7 } },
        // The pronunciation list made "Doctor" of "Dr": it owns the text up to "Jones".
        { "replaced", { "Dr", ". ", "Jones" }, "Doctor Jones", { 0, 0, 7 } },
        { "alternative text", { "see ", "a__altTextWordSplit__cat ", "now" }, "see a cat now",
            { 0, 4, 10 } },
        { "letter case", { "ALPHA ", "beta" }, "alpha Beta", { 0, 6 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordplaces::unitStarts(unitsOf(c.units), c.spoken), c.starts);
    }
}

TEST(WordEventPlacesTest, AnEventLandsOnTheUnitItIsSpokenForAndUnfoundOnesOneAnEvent)
{
    // "Dr" and "." not found: both begin at 0, before "Jones" at 7.
    const std::vector<std::int64_t> starts { 0, 0, 7, 13 };
    EXPECT_EQ(wordplaces::unitAt(starts, 0, -1), 0);
    EXPECT_EQ(wordplaces::unitAt(starts, 3, 0), 1);  // the next of the two, one an event
    EXPECT_EQ(wordplaces::unitAt(starts, 3, 1), 1);  // never past the last of them
    EXPECT_EQ(wordplaces::unitAt(starts, 8, 1), 2);  // inside "Jones"
    EXPECT_EQ(wordplaces::unitAt(starts, 20, 2), 3);
    EXPECT_EQ(wordplaces::unitAt({ 4, 9 }, 2, -1), -1);  // before every unit
    // An event's word that ends at 13 covers the units that begin before it.
    EXPECT_EQ(wordplaces::lastUnitBefore(starts, 13), 2);
    EXPECT_EQ(wordplaces::lastUnitBefore(starts, 14), 3);
    for (const auto &[unit, word] :
        std::vector<std::pair<const char *, bool>> { { "Gamma", true }, { "1895", true },
            { ".", false }, { ", ", false }, { "\u00a3", false }, { "/", false } })
        EXPECT_EQ(wordplaces::isWord(QString::fromUtf8(unit)), word) << unit;
    EXPECT_TRUE(wordplaces::joinsNext(QStringLiteral("Anna")));
    EXPECT_FALSE(wordplaces::joinsNext(QStringLiteral("Anna ")));
}

}  // namespace
