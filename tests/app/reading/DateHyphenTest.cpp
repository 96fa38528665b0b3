/*
 * Checks the place an entry of a split text holds in a date or in a hyphenated number. A table
 * pairs lists of entries with the expected answer for each index, and one test asks both questions
 * at each index and compares the two rows of answers whole. Positions count from 1 and include the
 * separators; 0 means that the entry belongs to no such run. A second test asks with indexes
 * outside the list, which must answer 0 and leave a line in the failure log.
 */
#include "app/reading/SegmentationFixture.h"
#include "reading/SegmentationFacet.h"

namespace {

using segtest::SegmentationTest;

// Both vectors need one number for each entry, since they are compared whole with one answer per
// index.
struct PositionCase
{
    const char *name;
    QStringList entries;
    std::vector<std::int64_t> date;  // IsPartOfDate for each index
    std::vector<std::int64_t> hyphen;  // IsPartOfHyphenedNumber for each index
};

class DateHyphenTest : public SegmentationTest
{ };

TEST_F(DateHyphenTest, PositionsInDatesAndHyphenatedNumbers)
{
    const QString en = QStringLiteral("–");
    // Where runs overlap, the lower position wins. In 1-2-3 the middle number could be third in
    // 1-2 or first in 2-3, so it answers 1.
    const PositionCase cases[] = {
        { "a date with slashes", { "12", "/", "05", "/", "2020" }, { 1, 2, 3, 4, 5 },
            { 0, 0, 0, 0, 0 } },
        { "mixed separators", { "12", "-", "05", "/", "2020" }, { 1, 2, 3, 4, 5 },
            { 1, 2, 3, 0, 0 } },
        { "en dashes are no separators", { "12", en, "05", en, "2020" }, { 0, 0, 0, 0, 0 },
            { 0, 0, 0, 0, 0 } },
        { "three entries are no date", { "12", "/", "05" }, { 0, 0, 0 }, { 0, 0, 0 } },
        { "a run of seven: the lowest position wins", { "1", "/", "2", "/", "3", "/", "4" },
            { 1, 2, 1, 2, 3, 4, 5 }, { 0, 0, 0, 0, 0, 0, 0 } },
        { "a range", { "1990", "-", "2000" }, { 0, 0, 0 }, { 1, 2, 3 } },
        { "1-2-3", { "1", "-", "2", "-", "3" }, { 1, 2, 3, 4, 5 }, { 1, 2, 1, 2, 3 } },
        { "a hyphen at both ends", { "-", "5", "-" }, { 0, 0, 0 }, { 0, 0, 0 } },
        { "a decade word holds no second number", { "1900", "-", "tallet" }, { 0, 0, 0 },
            { 0, 0, 0 } },
        { "numbers by the digit rule", { "12th", "-", "13th" }, { 0, 0, 0 }, { 1, 2, 3 } },
        { "separators with spaces are none", { "12", "/ ", "05", "/ ", "2020" }, { 0, 0, 0, 0, 0 },
            { 0, 0, 0, 0, 0 } },
    };
    for (const PositionCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> date;
        std::vector<std::int64_t> hyphen;
        for (qsizetype i = 0; i < c.entries.size(); ++i) {
            date.push_back(facets::segmentation(main()).IsPartOfDate(c.entries, i));
            hyphen.push_back(facets::segmentation(main()).IsPartOfHyphenedNumber(c.entries, i));
        }
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(hyphen, c.hyphen);
    }
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(DateHyphenTest, AnIndexOutsideTheEntriesLogsAndAnswersNothing)
{
    // Index 3 is one past the end and -1 lies before the start, so both bounds are tried.
    const QStringList entries { "12", "/", "05" };
    EXPECT_EQ(facets::segmentation(main()).IsPartOfDate(entries, 3), 0);
    EXPECT_EQ(facets::segmentation(main()).IsPartOfHyphenedNumber(entries, -1), 0);
    const QStringList failures = log().failures();
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("frmMain.IsPartOfDate Error (1002): ")));
    EXPECT_TRUE(
        failures[1].startsWith(QStringLiteral("frmMain.IsPartOfHyphenedNumber Error (1002): ")));
}

}  // namespace
