// The program's check session and Show Homophones over a Writer document: a spell check
// changes the misspelt word in Writer, and Show Homophones colours the homophones there, as
// read back from the office over UNO.
#include "WordDrivers.h"
#include "app/checking/DocumentSessionFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/HomophoneMark.h"
#include "input/InputFacet.h"

namespace {

using namespace sessiontest;
using SpellingMod::CheckItemTypes;

const Rgb kRed { 65535, 0, 0 };  // the homophone example's colour

class WriterCheckingTest : public DocumentSessionTest
{
protected:
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        driver = officetest::makeWriterDriver();
    }
    void TearDown() override
    {
        driver.reset();
        DocumentSessionTest::TearDown();
    }
    // Writer in place of the Word model, with the session's checker and language.
    bool openWriter(const QString &text, qsizetype caret)
    {
        if (!driver->open(text, skipWhy))
            return false;
        driver->model().spelling.setChecker(std::make_shared<macos::NSSpellCheckerMBS>());
        driver->model().documentLanguage = QStringLiteral("en-GB");
        macos::registerScriptableApplication(driver->application());
        driver->select(caret, caret);
        SpellingMod::appStringFocusedWhenCheckOpened = QStringLiteral("Microsoft Word");
        facets::input(main()).currentApplicationType = CurrentApplications::Word;
        return true;
    }
    // The words of Writer's text whose letters all have colour.
    QStringList wordsIn(Rgb colour)
    {
        const QString text = driver->text();
        QStringList found;
        QString current;
        bool all = true;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool letter = i < text.size() && text.at(i).isLetter();
            if (letter) {
                current += text.at(i);
                all = all && driver->format(i).colour == colour;
            } else {
                if (!current.isEmpty() && all)
                    found << current;
                current.clear();
                all = true;
            }
        }
        return found;
    }

    std::unique_ptr<officetest::WordDriver> driver;
    QString skipWhy;
};

TEST_F(WriterCheckingTest, ASpellCheckChangesTheMisspeltWordInWriter)
{
    if (!openWriter(QStringLiteral("Teh cat sat on the mat."), 4))
        GTEST_SKIP() << skipWhy.toStdString();
    SpellingMod::LaunchCheck(CheckModes::SpellingAll, CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "Teh" });
    EXPECT_TRUE(frmCheck::showings[0].alternativesSp.contains(QStringLiteral("The")));
    SpellingMod::ChangeWord("Teh", "The", CheckItemTypes::Spelling);
    EXPECT_EQ(driver->text(), QStringLiteral("The cat sat on the mat.\r"));
    // Every error corrected, yet one was found: the end says where the check stopped.
    EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
    // The changed word is left in the document's own colour.
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_TRUE(driver->automaticColour(i)) << i;
}

TEST_F(WriterCheckingTest, ShowHomophonesColoursTheHomophonesInWriterAndClearGivesThemBack)
{
    useDatabase(QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES "
                               "('their', 'belonging to them', 'their, there, they''re', 0), "
                               "('there', 'in that place', 'their, there, they''re', 0)"));
    homophoneMarks().clear();
    selectInAnotherProgram();
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Microsoft Word");
    if (!openWriter(QStringLiteral("Their dog sat there."), 0))
        GTEST_SKIP() << skipWhy.toStdString();
    facets::checkCommands(main()).ShowHomophones();
    EXPECT_EQ(wordsIn(kRed), (QStringList { "Their", "there" }));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    driver->select(0, 0);
    facets::checkCommands(main()).ClearHomophones();
    EXPECT_TRUE(wordsIn(kRed).isEmpty());
    for (qsizetype i = 0; i < 20; ++i)
        EXPECT_TRUE(driver->automaticColour(i)) << i;
    homophoneMarks().clear();
}

}  // namespace
