// The marking of the checked word in Word and Pages, and the text around it.
#include "DocumentSessionFixture.h"

namespace {

using namespace sessiontest;

TEST_F(DocumentSessionTest, TheModelsAnswerTheLibraries)
{
    openWord(QStringLiteral("The cat sat."), 4);
    EXPECT_EQ(main().GetWord(), QStringLiteral("cat"));
    EXPECT_TRUE(SpellingMod::checkHasSpaceAfter);
}

}  // namespace
