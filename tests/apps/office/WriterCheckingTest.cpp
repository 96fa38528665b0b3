// The program's check session and Show Homophones over a Writer document: a spell check
// changes the misspelt word in Writer, and Show Homophones colours the homophones there, as
// read back from the office over UNO.
#include "WordDrivers.h"
#include "app/checking/DocumentSessionFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/HomophoneMark.h"
#include "checking/SpellingDataFacet.h"
#include "checking/frmCheck.h"
#include "input/InputFacet.h"
#include "reading/WordPatternsFacet.h"

namespace {

using namespace sessiontest;
using SpellingMod::CheckItemTypes;

const Rgb kRed { 65535, 0, 0 };  // the homophone example's colour
const Rgb kBlue { 0, 0, 65535 };  // the highlight example's colour

// Writer as the calls reach it, watching how much of the document its mirror held after each.
class MirrorWatch : public macos::ScriptableApplication
{
public:
    MirrorWatch(
        std::shared_ptr<macos::ScriptableApplication> office, docapps::WordApplication &copy)
        : writer(std::move(office))
        , mirror(copy)
    { }
    QString applicationName() const override { return writer->applicationName(); }
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        return watched([&] {
            return writer->runHandler(call);
        });
    }
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override
    {
        return watched([&] {
            return writer->runStatements(lines, properties);
        });
    }
    qsizetype largest = 0;  // characters

private:
    template <class Call> QVariant watched(Call call)
    {
        const auto note = [&] {
            largest = std::max(largest, mirror.document.size());
        };
        try {
            const QVariant result = call();
            note();
            return result;
        } catch (...) {
            note();
            throw;
        }
    }
    std::shared_ptr<macos::ScriptableApplication> writer;
    docapps::WordApplication &mirror;
};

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
        watch = std::make_shared<MirrorWatch>(driver->application(), driver->model());
        macos::registerScriptableApplication(watch);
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

    // Whether Writer's characters from start to end all have colour, and those either side
    // the document's own.
    testing::AssertionResult markedAlone(qsizetype start, qsizetype end, Rgb colour)
    {
        const auto describe = [&](qsizetype i) {
            const Rgb c = driver->format(i).colour;
            return QStringLiteral("%1 '%2' (%3, %4, %5)%6")
                .arg(i)
                .arg(driver->text().at(i))
                .arg(c.red)
                .arg(c.green)
                .arg(c.blue)
                .arg(driver->automaticColour(i) ? QStringLiteral(" automatic") : QString())
                .toStdString();
        };
        for (const qsizetype i : { start - 1, end })
            if (!driver->automaticColour(i))
                return testing::AssertionFailure() << "beside: " << describe(i);
        for (qsizetype i = start; i < end; ++i)
            if (!(driver->format(i).colour == colour))
                return testing::AssertionFailure() << "within: " << describe(i);
        return testing::AssertionSuccess();
    }
    // Whether Writer's mirror held only a part of the document, never the whole of it.
    testing::AssertionResult mirrorHeldAPart(const QString &text)
    {
        if (watch->largest < text.size() / 4)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
            << "the mirror held " << watch->largest << " of " << text.size() << " characters";
    }

    std::unique_ptr<officetest::WordDriver> driver;
    std::shared_ptr<MirrorWatch> watch;
    QString skipWhy;
};

using officetest::longParagraphStart;
using officetest::longSentence;
using officetest::longText;

// A long document whose sentence n reads sentence in place of its own; where it starts.
QString longTextWith(int n, const QString &sentence, qsizetype &at)
{
    at = longParagraphStart(n / 10);
    for (int i = n / 10 * 10; i < n; ++i)
        at += longSentence(i).size() + 1;
    return longText().replace(at, longSentence(n).size(), sentence);
}

// Where sentence n starts in longText().
qsizetype longSentenceStart(int n)
{
    qsizetype at = longParagraphStart(n / 10);
    for (int i = n / 10 * 10; i < n; ++i)
        at += longSentence(i).size() + 1;
    return at;
}

// Misspells word in sentence n of a long document (a word of the same length); where it is.
qsizetype misspell(QString &text, int n, const QString &word, const QString &as)
{
    const qsizetype at = longSentenceStart(n) + longSentence(n).indexOf(word);
    text.replace(at, word.size(), as);
    return at;
}

const QString kHomophones
    = QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES "
                     "('their', 'belonging to them', 'their, there, they''re', 0), "
                     "('there', 'in that place', 'their, there, they''re', 0)");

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
    useDatabase(kHomophones);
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

// Far into a long document the check at the caret shows the misspelt word there, marked at
// its place in Writer, and the change corrects it there; Writer's mirror holds only a part.
TEST_F(WriterCheckingTest, ASpellCheckFarIntoALongDocumentShowsMarksAndChangesTheWordThere)
{
    qsizetype at = 0;
    const QString text = longTextWith(
        2000, QStringLiteral("Line 2000 says the quikc brown fox jumps over it."), at);
    const qsizetype quikc = at + 19;
    if (!openWriter(text, quikc + 2))
        GTEST_SKIP() << skipWhy.toStdString();
    SpellingMod::currentCheckMode = CheckModes::SpellingAtCaret;
    SpellingMod::LaunchCheck(CheckModes::SpellingAtCaret, CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "quikc" });
    EXPECT_TRUE(frmCheck::showings[0].isSpelling);
    EXPECT_TRUE(frmCheck::showings[0].alternativesSp.contains(QStringLiteral("quick")));
    EXPECT_TRUE(markedAlone(quikc, quikc + 6, kBlue));
    EXPECT_TRUE(mirrorHeldAPart(text));
    SpellingMod::ChangeWord("quikc", "quick", CheckItemTypes::Spelling);
    EXPECT_EQ(driver->text(), longText() + QLatin1Char('\r'));
    for (qsizetype i = quikc; i < quikc + 6; ++i)
        EXPECT_TRUE(driver->automaticColour(i)) << i << ' ' << driver->format(i).colour.blue;
    EXPECT_TRUE(mirrorHeldAPart(text));
}

// Show Homophones far into a long document colours the homophones of the caret's sentence at
// their places in Writer, and Clear gives their colour back; the mirror holds only a part.
TEST_F(WriterCheckingTest, ShowHomophonesFarIntoALongDocumentColoursTheWordsThere)
{
    useDatabase(kHomophones);
    homophoneMarks().clear();
    selectInAnotherProgram();
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Microsoft Word");
    qsizetype at = 0;
    const QString text = longTextWith(
        2000, QStringLiteral("Line 2000 says their quick brown fox jumps over there."), at);
    if (!openWriter(text, at))
        GTEST_SKIP() << skipWhy.toStdString();
    facets::checkCommands(main()).ShowHomophones();
    EXPECT_TRUE(markedAlone(at + 15, at + 21, kRed));
    EXPECT_TRUE(markedAlone(at + 48, at + 53, kRed));
    EXPECT_TRUE(mirrorHeldAPart(text));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    driver->select(at, at);
    facets::checkCommands(main()).ClearHomophones();
    // The document's own automatic colour, not a black of the program's.
    for (const qsizetype i : { at + 15, at + 19, at + 48, at + 52 })
        EXPECT_TRUE(driver->automaticColour(i)) << i;
    EXPECT_TRUE(homophoneMarks().empty());
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
}

// Clear Homophones over a selection far into a long document, or at the caret before the
// marked words in their paragraph, gives the marked words their own automatic colour back there,
// and reads only a part of the document for it.
TEST_F(WriterCheckingTest, ClearHomophonesFarIntoALongDocumentReadsAPart)
{
    useDatabase(kHomophones);
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Microsoft Word");
    qsizetype at = 0;
    const QString sentence
        = QStringLiteral("Line 2000 says their quick brown fox jumps over there.");
    const QString text = longTextWith(2000, sentence, at);
    for (const bool selected : { true, false }) {
        SCOPED_TRACE(selected ? "a selection" : "the caret");
        homophoneMarks().clear();
        selectInAnotherProgram();
        if (!openWriter(text, at))
            GTEST_SKIP() << skipWhy.toStdString();
        facets::checkCommands(main()).ShowHomophones();
        ASSERT_TRUE(markedAlone(at + 15, at + 21, kRed));
        ASSERT_TRUE(markedAlone(at + 48, at + 53, kRed));
        driver->select(at, selected ? at + sentence.size() : at);
        facets::checkCommands(main()).ClearHomophones();
        for (const qsizetype i : { at + 15, at + 19, at + 48, at + 52 })
            EXPECT_TRUE(driver->automaticColour(i)) << i;
        EXPECT_TRUE(homophoneMarks().empty());
        EXPECT_TRUE(mirrorHeldAPart(text));
        EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
}

// The homophone check walks on from the caret far into a long document, checking the spelling
// of each word on the way, and shows each homophone marked at its place; the mirror holds only
// a part.
TEST_F(WriterCheckingTest, TheHomophoneCheckWalksOnThroughALongDocument)
{
    useDatabase(kHomophones);
    qsizetype first = 0;
    qsizetype second = 0;
    const QString there = QStringLiteral("Line %1 says the quick brown fox jumps over there.");
    QString text = longTextWith(2003, there.arg(2003), second);
    longTextWith(2000, there.arg(2000), first);
    text.replace(first, longSentence(2000).size(), there.arg(2000));
    second += there.arg(2000).size() - longSentence(2000).size();
    if (!openWriter(text, first))
        GTEST_SKIP() << skipWhy.toStdString();
    SpellingMod::currentCheckMode = CheckModes::HomophonesAtCaret;
    SpellingMod::LaunchCheck(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "there" });
    EXPECT_TRUE(frmCheck::showings[0].isHomophone);
    EXPECT_TRUE(markedAlone(first + 46, first + 51, kBlue));
    EXPECT_TRUE(mirrorHeldAPart(text));
    SpellingMod::MoveToNextError(false);
    ASSERT_EQ(shownWords(), (QStringList { "there", "there" }));
    EXPECT_TRUE(markedAlone(second + 46, second + 51, kBlue));
    EXPECT_TRUE(driver->automaticColour(first + 46));
    EXPECT_TRUE(mirrorHeldAPart(text));
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// The check of the whole document walks a long document from its first error to its last,
// wherever the caret is: each error is shown marked at its place, a change is written there,
// an ignored error is passed, and the walk ends after the last; the mirror holds only a part.
TEST_F(WriterCheckingTest, TheWholeDocumentCheckWalksALongDocumentErrorByError)
{
    QString text = longText();
    const qsizetype first = misspell(text, 5, QStringLiteral("quick"), QStringLiteral("quikc"));
    const qsizetype second = misspell(text, 2000, QStringLiteral("brown"), QStringLiteral("bronw"));
    const qsizetype third = misspell(text, 2995, QStringLiteral("jumps"), QStringLiteral("jumsp"));
    if (!openWriter(text, longSentenceStart(1500)))
        GTEST_SKIP() << skipWhy.toStdString();
    SpellingMod::currentCheckMode = CheckModes::SpellingAll;
    SpellingMod::LaunchCheck(CheckModes::SpellingAll, CurrentApplications::Word);
    ASSERT_EQ(shownWords(), QStringList { "quikc" });
    EXPECT_TRUE(frmCheck::showings[0].alternativesSp.contains(QStringLiteral("quick")));
    EXPECT_TRUE(markedAlone(first, first + 6, kBlue));
    SpellingMod::ChangeWord("quikc", "quick", CheckItemTypes::Spelling);
    ASSERT_EQ(shownWords(), (QStringList { "quikc", "bronw" }));
    EXPECT_TRUE(markedAlone(second, second + 6, kBlue));
    SpellingMod::MoveToNextError(true);
    ASSERT_EQ(shownWords(), (QStringList { "quikc", "bronw", "jumsp" }));
    EXPECT_TRUE(markedAlone(third, third + 6, kBlue));
    SpellingMod::ChangeWord("jumsp", "jumps", CheckItemTypes::Spelling);
    EXPECT_EQ(messages, QStringList { "End of document / Spell check is complete" });
    QString corrected = text;
    corrected.replace(first, 5, QStringLiteral("quick")).replace(third, 5, QStringLiteral("jumps"));
    EXPECT_EQ(driver->text(), corrected + QLatin1Char('\r'));
    for (const qsizetype i : { first, second, third })
        EXPECT_TRUE(driver->automaticColour(i)) << i;
    EXPECT_TRUE(mirrorHeldAPart(text));
}

// A Swedish profile checks a Writer document in Swedish, though the document's mirror starts
// in the language a Word document reports: the whole-document check and the homophone walk show
// only the misspelt word, with its Swedish correction first, and the report gets that change.
TEST_F(WriterCheckingTest, ASwedishProfileChecksAWriterDocumentInSwedish)
{
    const QString text = QStringLiteral(
        "Björnen gick över ån och åt äpplen på ängen. Jag tyker att skolan är bra.");
    const qsizetype tyker = text.indexOf(QStringLiteral("tyker"));
    for (const CheckModes mode : { CheckModes::SpellingAll, CheckModes::HomophonesAtCaret }) {
        SCOPED_TRACE(int(mode));
        frmCheck::reset();
        messages.clear();
        GlobalMod::state().appLanguage = QStringLiteral("sv");
        if (!openWriter(text, 0))
            GTEST_SKIP() << skipWhy.toStdString();
        driver->model().documentLanguage = QStringLiteral("en-US");
        const qsizetype reported
            = logged(QStringLiteral("frmMain.UpdateSpellingsReportData:")).size();
        SpellingMod::currentCheckMode = mode;
        SpellingMod::LaunchCheck(mode, CurrentApplications::Word);
        ASSERT_EQ(shownWords(), QStringList { "tyker" });
        ASSERT_FALSE(frmCheck::showings[0].alternativesSp.isEmpty());
        EXPECT_EQ(frmCheck::showings[0].alternativesSp.first(), QStringLiteral("tycker"));
        EXPECT_TRUE(markedAlone(tyker, tyker + 6, kBlue));
        SpellingMod::ChangeWord("tyker", "tycker", CheckItemTypes::Spelling);
        QString corrected = text;
        corrected.replace(tyker, 5, QStringLiteral("tycker"));
        EXPECT_EQ(driver->text(), corrected + QLatin1Char('\r'));
        EXPECT_EQ(shownWords(), QStringList { "tyker" }) << "nothing else is flagged";
        const QStringList report = logged(QStringLiteral("frmMain.UpdateSpellingsReportData:"));
        EXPECT_EQ(report.mid(reported),
            QStringList { "frmMain.UpdateSpellingsReportData: tyker = tycker (True)" });
    }
}

// The homophone check in Writer shows a compound-word error as the pair with the text around
// it, and Change replaces exactly the pair: found on the walk from the start, or at the caret
// in either word of the pair.
TEST_F(WriterCheckingTest, ChangeOnACompoundPairInWriterReplacesThePair)
{
    facets::wordPatterns(main()).CompileWordPatterns();
    facets::spellingData(main()).useCompoundWords = true;
    facets::spellingData(main()).compoundWordList
        = { { QStringLiteral("sjuk sköterska"), QStringLiteral("sjuksköterska"),
            QStringLiteral("Min syster arbetar som sjuksköterska.") } };
    const QString text = QStringLiteral("Hon är sjuk sköterska här.");
    const struct
    {
        const char *name;
        qsizetype caret;
    } cases[] = { { "the walk", 0 }, { "the caret in the first word", 8 },
        { "the caret in the second word", 14 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmCheck::reset();
        GlobalMod::state().appLanguage = QStringLiteral("sv");
        if (!openWriter(text, c.caret))
            GTEST_SKIP() << skipWhy.toStdString();
        driver->model().documentLanguage = QStringLiteral("en-US");
        SpellingMod::currentCheckMode = CheckModes::HomophonesAtCaret;
        SpellingMod::LaunchCheck(CheckModes::HomophonesAtCaret, CurrentApplications::Word);
        frmCheck::Window *w = frmCheck::existing();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(shownWords(), QStringList { "sjuk sköterska" });
        EXPECT_EQ(w->txtWordHp.Text(), QStringLiteral("sjuk sköterska"));
        EXPECT_EQ(w->txtContext.Text(), text);
        ASSERT_EQ(w->lstAlternativesHp.RowCount(), 1);
        EXPECT_EQ(w->lstAlternativesHp.CellTextAt(0, 0), QStringLiteral("sjuksköterska"));
        w->btnChangeHp.Press();
        EXPECT_EQ(driver->text(), QStringLiteral("Hon är sjuksköterska här.\r"));
        if (frmCheck::Window *left = frmCheck::existing())
            left->btnClose.Press();
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
}

// Clear Homophones finds the homophone colour an earlier run of the program left in Writer:
// a homophone whose letters all have it gets the document's automatic colour back, while
// another word of that colour, and a homophone of another colour, keep theirs.
TEST_F(WriterCheckingTest, ClearHomophonesClearsTheColourOfAnEarlierRun)
{
    useDatabase(kHomophones);
    homophoneMarks().clear();
    selectInAnotherProgram();
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Microsoft Word");
    const QString text = QStringLiteral("Their dog sat there by their cat.");
    if (!openWriter(text, 0))
        GTEST_SKIP() << skipWhy.toStdString();
    const Rgb green { 0, 65535, 0 };
    driver->setColour({ 0, 5 }, kRed);  // Their
    driver->setColour({ 6, 9 }, kRed);  // dog: the user's own red
    driver->setColour({ 14, 19 }, kRed);  // there
    driver->setColour({ 23, 28 }, green);  // their: the user's own green
    ASSERT_TRUE(homophoneMarks().empty());
    driver->select(0, 0);
    facets::checkCommands(main()).ClearHomophones();
    for (const qsizetype i : { 0, 4, 14, 18 })
        EXPECT_TRUE(driver->automaticColour(i)) << i;
    for (const qsizetype i : { 6, 8 })
        EXPECT_EQ(driver->format(i).colour, kRed) << i;
    for (const qsizetype i : { 23, 27 })
        EXPECT_EQ(driver->format(i).colour, green) << i;
    EXPECT_EQ(driver->text(), text + QLatin1Char('\r'));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// A homophone the user gave the program's colour before Show keeps it after Clear: the mark's
// own colour is given back, and the clearing of an earlier run's colouring passes it.
TEST_F(
    WriterCheckingTest, ClearHomophonesGivesAMarkedWordTheUsersColourEvenWhenItIsTheMarkingColour)
{
    useDatabase(kHomophones);
    homophoneMarks().clear();
    selectInAnotherProgram();
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Microsoft Word");
    if (!openWriter(QStringLiteral("Their dog sat there."), 0))
        GTEST_SKIP() << skipWhy.toStdString();
    driver->setColour({ 14, 19 }, kRed);
    driver->select(0, 0);
    facets::checkCommands(main()).ShowHomophones();
    ASSERT_EQ(wordsIn(kRed), (QStringList { "Their", "there" }));
    driver->select(0, 0);
    facets::checkCommands(main()).ClearHomophones();
    EXPECT_EQ(wordsIn(kRed), QStringList { "there" });
    EXPECT_TRUE(driver->automaticColour(0));
    EXPECT_TRUE(homophoneMarks().empty());
}

}  // namespace
