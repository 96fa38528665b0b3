// The kit's text summary: sentences and paragraphs of a text in reading order.
#include "platform/macos/SummaryMBS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the summary by index from 0 up to ParagraphCount(), so the tests see both the count and
// the order.
std::vector<std::string> paragraphs(const macos::SummaryMBS &s)
{
    std::vector<std::string> out;
    for (std::int64_t i = 0; i < s.ParagraphCount(); ++i)
        out.push_back(s.ParagraphAtIndex(i).toStdString());
    return out;
}

std::vector<std::string> sentences(const macos::SummaryMBS &s)
{
    std::vector<std::string> out;
    for (std::int64_t i = 0; i < s.SentenceCount(); ++i)
        out.push_back(s.SentenceAtIndex(i).toStdString());
    return out;
}

TEST(SummaryTest, ALineBreakEndsAParagraphAndASentence)
{
    const macos::SummaryMBS s(QStringLiteral("One two. Three\nFour five.\n\nSix"));
    EXPECT_EQ(
        paragraphs(s), (std::vector<std::string> { "One two. Three", "Four five.", "", "Six" }));
    // A sentence keeps the blank or line break that ends it, so the five pieces joined give the
    // text back. Paragraphs come without their break.
    EXPECT_EQ(sentences(s),
        (std::vector<std::string> { "One two. ", "Three\n", "Four five.\n", "\n", "Six" }));
    // Four paragraphs have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(s.ParagraphAtIndex(4), QString());
    EXPECT_EQ(s.ParagraphAtIndex(-1), QString());
}

TEST(SummaryTest, AnEmptyTextHasNoParagraphs)
{
    // With round brackets around QString() this line would declare a function, not an object.
    const macos::SummaryMBS s { QString() };
    EXPECT_EQ(s.ParagraphCount(), 0);
    EXPECT_EQ(s.SentenceCount(), 0);
}

}  // namespace
