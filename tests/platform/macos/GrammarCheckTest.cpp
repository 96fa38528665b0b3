// The system spell checker's grammar check: English over link-grammar's English dictionary
// (each run of words the parse leaves out is one problem, in UTF-16 positions), languages
// without a grammar checker, a whole text checked sentence by sentence, and a failing check.
#include "platform/macos/GrammarChecker.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

namespace {

using macos::GrammarChecker;
using macos::NSNotFound;
using macos::NSSpellCheckerMBS;
using macos::TextRange;

class GrammarCheckTest : public testsupport::LectavoTest
{
protected:
    // The frequency-list folder stays empty because no test here asks for guesses, and the
    // personal folder lies under the test's temporary root, so the user's own word lists are
    // neither read nor changed.
    std::unique_ptr<NSSpellCheckerMBS> checker(const QString &language)
    {
        auto made = std::make_unique<NSSpellCheckerMBS>(NSSpellCheckerMBS::Folders {
            { QStringLiteral("/usr/share/hunspell") }, {}, path(QStringLiteral("Spelling")) });
        made->setLanguage(language);
        return made;
    }
    // The fault hook is static and outlives the test that set it; left in place, it would make
    // later checks of sentences starting with "Two" fail.
    void TearDown() override
    {
        GrammarChecker::setFaultHook(nullptr);
        testsupport::LectavoTest::TearDown();
    }
};

// One expected problem: its position and length in UTF-16 units, and the words that range must cut
// out of the sentence, written as UTF-8.
struct Found
{
    qsizetype location;
    qsizetype length;
    const char *words;
};

TEST_F(GrammarCheckTest, EnglishSentencesGiveOneProblemPerRunOfWordsThatDoNotFit)
{
    const struct
    {
        const char *language;
        const char *sentence;
        std::vector<Found> problems;
    } cases[] = {
        { "en_GB", "The cat sat on the mat. ", {} },
        { "en", "One. ", {} },
        { "en-US", "I is happy and they is sad. ", { { 0, 1, "I" }, { 15, 4, "they" } } },
        { "EN_gb", "He go to the the shop yesterday. ", { { 0, 2, "He" }, { 9, 3, "the" } } },
        // Words left out side by side are one problem.
        { "en_GB", "The cats sits on the mat. ", { { 0, 8, "The cats" } } },
        // Positions count UTF-16 units, not bytes: "ë" is two bytes.
        { "en_GB", "Zo\u00eb is happy and they is sad. ", { { 17, 4, "they" } } },
        // No grammar checker for these languages: never a problem.
        { "sv", "I is happy and they is sad. ", {} },
        { "de", "Der Hund bellen laut. ", {} },
        { "", "I is happy and they is sad. ", {} },
        { "en_GB", "   ", {} },
    };
    for (const auto &c : cases) {
        const QString sentence = QString::fromUtf8(c.sentence);
        const auto problems = GrammarChecker::check(sentence, QString::fromUtf8(c.language));
        // An empty optional means that the check failed, an empty list that nothing was wrong, so
        // this comes before the list is read.
        ASSERT_TRUE(problems) << c.sentence;
        // Stops the test on a different count, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(problems->size(), c.problems.size()) << c.language << ": " << c.sentence;
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            const auto &p = (*problems)[i];
            EXPECT_EQ(p.location, c.problems[i].location) << c.sentence << " " << i;
            EXPECT_EQ(p.length, c.problems[i].length) << c.sentence << " " << i;
            EXPECT_EQ(sentence.mid(p.location, p.length), QString::fromUtf8(c.problems[i].words));
            EXPECT_TRUE(p.description.contains(QString::fromUtf8(c.problems[i].words)))
                << p.description.toStdString();
        }
    }
}

// The first sentence takes 24 units with its space and the second 28, so the problems begin at 24
// and the third sentence at 52.
TEST_F(GrammarCheckTest, TheFirstSentenceWithAProblemGivesTheRangeAndEveryOneOfItsDetails)
{
    auto spelling = checker(QStringLiteral("en_GB"));
    const QString text = QStringLiteral("The cat sat on the mat. I is happy and they is sad. He "
                                        "go home.");
    // The call must replace what the caller's vector held: were the stale entry kept, the size
    // below would be 3.
    std::vector<fw::Dictionary> details { fw::Dictionary { { "stale", 1 } } };
    const std::optional<TextRange> first
        = spelling->checkGrammarOfString(text, 0, QString(), false, &details);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->location, 24);
    EXPECT_EQ(first->length, 1);
    ASSERT_EQ(details.size(), 2u) << "the second sentence's problems only";
    // The ranges in the details count from the start of the whole text, not of the sentence: a
    // sentence position of 0 would cut out "T" instead of "I".
    const auto range = [&](std::size_t i) {
        return details[i].Value(QStringLiteral("NSGrammarRange")).value<TextRange>();
    };
    EXPECT_EQ(text.mid(range(0).location, range(0).length), QStringLiteral("I"));
    EXPECT_EQ(text.mid(range(1).location, range(1).length), QStringLiteral("they"));
    EXPECT_FALSE(details[1].Value(QStringLiteral("NSGrammarUserDescription")).toString().isEmpty());

    // From a start offset past that sentence the next one is found.
    const std::optional<TextRange> next = spelling->checkGrammarOfString(text, 52, {}, false);
    ASSERT_TRUE(next);
    EXPECT_EQ(text.mid(next->location, next->length), QStringLiteral("He"));
}

TEST_F(GrammarCheckTest, WithoutAProblemTheRangeLiesBeyondTheText)
{
    const struct
    {
        const char *language;
        const char *text;
        qsizetype start;
        bool wrap;
    } cases[] = { { "en_GB", "The dog barks. The cat sat on the mat.", 0, false },
        { "sv", "I is happy and they is sad.", 0, false },
        { "en_GB", "I is happy and they is sad. The dog barks.", 28, false },
        { "en_GB", "", 0, true } };
    for (const auto &c : cases) {
        auto spelling = checker(QString::fromUtf8(c.language));
        std::vector<fw::Dictionary> details;
        const auto found = spelling->checkGrammarOfString(
            QString::fromUtf8(c.text), c.start, {}, c.wrap, &details);
        ASSERT_TRUE(found) << c.text;
        EXPECT_EQ(found->location, NSNotFound) << c.text;
        // A caller that only compares the location with the text's end also sees that nothing was
        // found. The texts are ASCII, so strlen equals their UTF-16 length.
        EXPECT_GE(found->location, qsizetype(std::strlen(c.text)));
        EXPECT_TRUE(details.empty()) << c.text;
    }
    // With wrap the text before the start is checked too.
    auto spelling = checker(QStringLiteral("en_GB"));
    const auto wrapped = spelling->checkGrammarOfString(
        QStringLiteral("I is happy and they is sad. The dog barks."), 28, {}, true);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->location, 0);
}

TEST_F(GrammarCheckTest, AFailingCheckIsNoAnswerNeverNoProblem)
{
    // Returning true makes the check of that sentence fail, so one text can hold a sentence that
    // passes and one that fails.
    GrammarChecker::setFaultHook([](const QString &sentence) {
        return sentence.startsWith(QLatin1String("Two"));
    });
    auto spelling = checker(QStringLiteral("en_GB"));
    // "One. " passes first, yet the failure at "Two. " takes away the answer for the whole text.
    EXPECT_FALSE(spelling->checkGrammarOfString(QStringLiteral("One. Two. "), 0, {}, false));
    EXPECT_FALSE(GrammarChecker::check(QStringLiteral("Two. "), QStringLiteral("sv")))
        << "a language without a checker fails too when the check itself fails";
    EXPECT_TRUE(spelling->checkGrammarOfString(QStringLiteral("One. "), 0, {}, false));
}

}  // namespace
