// The walk model itself follows the reading pass's rule, so the branch tests that use it
// check the units against the rule and not against a model of their own making.
#include "app/reading/WordEventWalk.h"

#include "app/support/AppFixture.h"

namespace {

using segtest::WordEventWalk;

WordItemList unitsOf(std::initializer_list<std::pair<std::int64_t, std::int64_t>> counts)
{
    WordItemList units;
    for (const auto &[highlight, skip] : counts)
        units.push_back(std::make_shared<WordItem>(WordItem { QString(), highlight, skip }));
    return units;
}

class WordEventWalkTest : public apptest::AppTest
{ };

TEST_F(WordEventWalkTest, ANewUnitHoldsTheDefaults)
{
    const WordItem unit;
    EXPECT_TRUE(unit.contentString.isEmpty());
    EXPECT_EQ(unit.highlightWordCount, 1);
    EXPECT_EQ(unit.skipWordEventCount, 0);
}

TEST_F(WordEventWalkTest, TheFirstUnitAnEventReachesGivesTheSkipsEvenWhenPassedOver)
{
    WordEventWalk walk(
        unitsOf({ { 0, 2 }, { 1, 0 }, { 1, 0 } }), WordEventWalk::Document::WordOrSlide);
    EXPECT_EQ(walk.event()->first, 1);  // passed over the first unit, onto the second
    EXPECT_EQ(walk.event()->first, 1);
    EXPECT_EQ(walk.event()->first, 1);
    EXPECT_EQ(walk.event()->first, 2);
    EXPECT_FALSE(walk.waitsForMoreEvents());
}

TEST_F(WordEventWalkTest, TrailingUnitsWithoutEventsWaitForNoneAndAnEmptyListMovesNothing)
{
    WordEventWalk walk(
        unitsOf({ { 1, 0 }, { 0, 0 }, { 0, 0 } }), WordEventWalk::Document::WordOrSlide);
    EXPECT_TRUE(walk.waitsForMoreEvents());
    EXPECT_EQ(walk.event()->first, 0);
    EXPECT_FALSE(walk.waitsForMoreEvents());

    WordEventWalk empty(WordItemList {}, WordEventWalk::Document::Pages);
    EXPECT_FALSE(empty.event().has_value());
}

TEST_F(WordEventWalkTest, InPagesTheReachedUnitMovesOverItsWordsAndPassedUnitsMoveNone)
{
    WordEventWalk walk(
        unitsOf({ { 2, 0 }, { 0, 0 }, { 3, 1 }, { 1, 0 } }), WordEventWalk::Document::Pages);
    const auto first = walk.event();
    EXPECT_EQ(first->first, 0);
    EXPECT_EQ(first->count, 2);
    const auto second = walk.event();
    EXPECT_EQ(second->first, 2);
    EXPECT_EQ(second->count, 3);
    // The skip of a unit reached after a passed-over one is not read: the next event moves on.
    EXPECT_EQ(walk.event()->first, 5);
    EXPECT_FALSE(walk.waitsForMoreEvents());
}

}  // namespace
