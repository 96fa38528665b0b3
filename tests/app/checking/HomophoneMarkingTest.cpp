// Show and Clear Homophones in the Word and Pages models (through the main window's real
// libraries), the homophone check they start in any other application, and the homophone
// count with the toolbar's Homophones button.
#include "DocumentSessionFixture.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/HomophoneMark.h"
#include "checking/SpellingDataFacet.h"
#include "core/AppTexts.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "reading/ToolbarButtonListFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/ToolbarFacet.h"

#include <QRegularExpression>

namespace {

using namespace sessiontest;

// Shipped-style rows, one of them ignored, and a row the user added.
const QString kHomophones
    = QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES "
                     "('their', 'belonging to them', 'their, there, they''re', 0), "
                     "('there', 'in that place', 'their, there, they''re', 0), "
                     "('to', 'towards', 'to, too, two', 1), "
                     "('too', 'as well', 'to, too, two', 0), "
                     "('knight', 'my own: a soldier on a horse', 'knight, night', 0)");

// "to" is the ignored homophone, and "Their" and "there" differ in their first letter, so a search
// that minds case tells them apart. The tests use positions in this text: dog is at 6, there at
// 14, too at 20, and at 24 and knight at 35.
const QString kText = QStringLiteral("Their dog sat there too and to the knight.");
// "There" is an active homophone too. It stands in a second paragraph to show that a walk from the
// first one stops at its end.
const QString kNext = QStringLiteral("There it is.");

const Rgb kBlack {};
const Rgb kRed { 65535, 0, 0 };  // the homophone example's colour, as the libraries have it
// Stand for colours the user has chosen; they must differ from the marking colour and from black
// for the checks to tell them apart.
const Rgb kGreen { 0, 40000, 0 };
const Rgb kBlue { 0, 0, 50000 };

// Opens the same two paragraphs in either model and reads the colours back letter by letter, so
// one test body can serve Word and Pages.
class HomophoneMarkingTest : public DocumentSessionTest
{
protected:
    // The marks live outside the fixture and would reach from one test into the next, so they are
    // emptied here. The application name set here also turns up in the usage events.
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        useDatabase(kHomophones);
        homophoneMarks().clear();
        selection = selectInAnotherProgram();
        GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("Pages");
        sendUsageEventsTo([this](const GoogleAnalyticsMod::UsageEvent &e) {
            // Each event becomes its name and its screen, such as "HomophonesShown Pages". An
            // event without a screen would end in a blank, which trimmed() takes off.
            events << QString(
                e.name + u' ' + e.parameters.Lookup(QStringLiteral("screen"), QString()).toString())
                          .trimmed();
        });
    }

    // The front type is set first, as Show and Clear choose their model by it. Word separates
    // paragraphs with a carriage return and Pages with a line feed. Both are one character long,
    // so a position means the same letter in either document.
    void open(CurrentApplications front, qsizetype start, qsizetype end)
    {
        facets::input(main()).currentApplicationType = front;
        if (front == CurrentApplications::Word) {
            openWord(kText + u'\r' + kNext, start, end);
        } else {
            openPages(kText + u'\n' + kNext, start);
            pages->select(start, end);
        }
    }
    Rgb colourAt(CurrentApplications front, qsizetype i) const
    {
        return front == CurrentApplications::Word ? wordColourAt(i) : pagesColourAt(i);
    }
    // Colours the first match directly in the document, as a user would, without a mark being
    // made. The match minds case, and the word must occur in the first paragraph, since the result
    // of indexOf is used unchecked.
    void paint(CurrentApplications front, const QString &which, Rgb colour)
    {
        const qsizetype at = kText.indexOf(which);
        for (qsizetype i = at; i < at + which.size(); ++i) {
            if (front == CurrentApplications::Word)
                word_(i) = colour;
            else
                pages->body.format(i).colour = colour;
        }
    }
    // Returns a reference into the document's format, so assigning to it recolours that letter.
    Rgb &word_(qsizetype i) { return word->document.format(i).colour; }

    // Each word of both paragraphs with the colour of its letters ("mixed" when they differ).
    QStringList wordsIn(CurrentApplications front, Rgb colour) const
    {
        QStringList found;
        static const QRegularExpression words(QStringLiteral("\\w+"));
        // Built from the constants and not from the document, so after a test has replaced a word
        // this still reports the old one. The separator can be the same for both models because
        // just its length counts.
        const QString all = kText + u'\r' + kNext;
        for (const auto &m : words.globalMatch(all)) {
            bool every = true;
            // One letter of another colour rules the word out, so a half-coloured word is found
            // under neither colour.
            for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
                every = every && colourAt(front, i) == colour;
            if (every)
                found << m.captured();
        }
        return found;
    }

    // The selected text of another program, which the check in an unsupported application picks
    // up.
    std::shared_ptr<ProgramSelection> selection;
    // Usage events in the order they were sent, filled by the receiver installed in SetUp.
    QStringList events;
};

// Gives the first match inside the first paragraph. at("to") would give 20, the start of "too",
// and not the word "to" itself.
qsizetype at(const QString &word)
{
    return kText.indexOf(word);
}

// Checks the range that Show covers in each model, and which words in it are coloured.
TEST_F(HomophoneMarkingTest, ShowColoursExactlyTheActiveHomophones)
{
    struct Case
    {
        const char *what;
        CurrentApplications front;
        qsizetype start;
        qsizetype end;
        QStringList coloured;
    };
    // The four active homophones of the first paragraph. "to" is missing because it is ignored,
    // and "There" because it belongs to the next paragraph.
    const QStringList rest { QStringLiteral("Their"), QStringLiteral("there"),
        QStringLiteral("too"), QStringLiteral("knight") };
    // A bare caret covers the text from its word to the paragraph's end, so from "too" at 20 the
    // earlier "Their" and "there" stay plain. A selection covers just itself: from 6 up to "and"
    // at 24 it takes in "there" and "too". The Pages selection ends one earlier, before the blank.
    const Case cases[] = {
        { "Word, caret at the paragraph's start", CurrentApplications::Word, 0, 0, rest },
        { "Word, caret at a word inside it", CurrentApplications::Word, at("too"), at("too"),
            { QStringLiteral("too"), QStringLiteral("knight") } },
        { "Word, a selection", CurrentApplications::Word, at("dog"), at("and"),
            { QStringLiteral("there"), QStringLiteral("too") } },
        { "Pages, caret at the paragraph's start", CurrentApplications::Pages, 0, 0, rest },
        { "Pages, caret at a word inside it", CurrentApplications::Pages, at("too"), at("too"),
            { QStringLiteral("too"), QStringLiteral("knight") } },
        { "Pages, a selection", CurrentApplications::Pages, at("dog"), at("and") - 1,
            { QStringLiteral("there"), QStringLiteral("too") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Opens a new document for each case, so colours from the case before are gone.
        open(c.front, c.start, c.end);
        events.clear();
        facets::checkCommands(main()).ShowHomophones();
        EXPECT_EQ(wordsIn(c.front, kRed), c.coloured);
        // The screen is the application name from SetUp, not the front type, so it reads Pages in
        // the Word cases as well.
        EXPECT_EQ(events, QStringList { QStringLiteral("HomophonesShown Pages") });
        EXPECT_TRUE(facets::input(main()).listenForKeyPresses);
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
        // Show leaves its marks in the shared store and no Clear follows, so they are dropped by
        // hand before another document is opened.
        homophoneMarks().clear();
    }
}

// A compound error spans two words, so the walk has to colour both and then go on behind them.
TEST_F(HomophoneMarkingTest, InWordBothWordsOfAWrongCompoundAreColouredAndTheWalkGoesOn)
{
    facets::spellingData(main()).useCompoundWords = true;
    // Neither "dog" nor "sat" has a homophone row, so their colour can come from this entry alone.
    facets::spellingData(main()).compoundWordList
        = { CompoundWord { QStringLiteral("dog sat"), QStringLiteral("dogsat"), QString() } };
    open(CurrentApplications::Word, 0, 0);
    facets::checkCommands(main()).ShowHomophones();
    // "there" directly follows the pair. Its colour shows that the walk neither stopped at the
    // compound nor skipped the word after it.
    EXPECT_EQ(wordsIn(CurrentApplications::Word, kRed),
        (QStringList { QStringLiteral("Their"), QStringLiteral("dog"), QStringLiteral("sat"),
            QStringLiteral("there"), QStringLiteral("too"), QStringLiteral("knight") }));
    // Clear gives the pair back too.
    word->select(0, 0);
    facets::checkCommands(main()).ClearHomophones();
    EXPECT_TRUE(wordsIn(CurrentApplications::Word, kRed).isEmpty());
}

// Sets up each kind of word that Clear must tell apart: marked and unchanged, marked over a user's
// colour, recoloured after marking, and red without a mark.
TEST_F(HomophoneMarkingTest, ClearGivesBackTheUsersOwnColours)
{
    for (const CurrentApplications front :
        { CurrentApplications::Word, CurrentApplications::Pages }) {
        SCOPED_TRACE(front == CurrentApplications::Word ? "Word" : "Pages");
        open(front, 0, 0);
        paint(front, QStringLiteral("dog"), kGreen);  // another word in the user's colour
        paint(front, QStringLiteral("there"), kBlue);  // a homophone the user had coloured
        // On the second showing "there" is already red. Were that red noted as the colour to give
        // back, Clear would leave the word red instead of returning it to blue.
        facets::checkCommands(main()).ShowHomophones();
        facets::checkCommands(main())
            .ShowHomophones();  // a second showing changes nothing to give back
        ASSERT_EQ(wordsIn(front, kRed),
            (QStringList { QStringLiteral("Their"), QStringLiteral("there"), QStringLiteral("too"),
                QStringLiteral("knight") }));
        paint(front, QStringLiteral("too"), kGreen);  // the user colours a marked word after
        // A word in the marking colour that Show never coloured: the next paragraph's.
        const qsizetype next = kText.size() + 1;
        // The first paragraph has 42 characters and the separator one, so these are positions 43
        // to 47, the letters of "There".
        for (qsizetype i = next; i < next + 5; ++i) {
            if (front == CurrentApplications::Word)
                word_(i) = kRed;
            else
                pages->body.format(i).colour = kRed;
        }

        // The Word walk leaves the caret where it stopped: back to the paragraph's start.
        if (front == CurrentApplications::Word)
            word->select(0, 0);
        else
            pages->select(0, 0);
        events.clear();
        facets::checkCommands(main()).ClearHomophones();
        EXPECT_EQ(events, QStringList { QStringLiteral("HomophonesCleared") });
        // "dog" was never marked. "too" was, but no longer has the marking colour, so the user's
        // later choice stands.
        EXPECT_EQ(
            wordsIn(front, kGreen), (QStringList { QStringLiteral("dog"), QStringLiteral("too") }));
        EXPECT_EQ(wordsIn(front, kBlue), QStringList { QStringLiteral("there") });
        // Red alone is no reason to clear a word: this one has no mark and lies outside the
        // paragraph being cleared.
        EXPECT_EQ(wordsIn(front, kRed), QStringList { QStringLiteral("There") });
        EXPECT_TRUE(wordsIn(front, kBlack).contains(QStringLiteral("Their")));
        EXPECT_TRUE(wordsIn(front, kBlack).contains(QStringLiteral("knight")));
        // The mark of "too" goes as well, although its colour was not given back. A mark left
        // behind could be applied by a later Clear.
        EXPECT_TRUE(homophoneMarks().empty());
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
}

// A Pages mark names its word by number. A word typed over a marked one in its colour is the
// user's, not the marked word: Clear leaves it as it is and gives the others back.
TEST_F(HomophoneMarkingTest, PagesClearGivesBackOnlyWordsThatAreStillTheMarkedOnes)
{
    open(CurrentApplications::Pages, 0, 0);
    facets::checkCommands(main()).ShowHomophones();
    const qsizetype too = at("too");
    ASSERT_EQ(colourAt(CurrentApplications::Pages, too), kRed);
    // The new word has the same length, so the positions of "knight" and the others still hold.
    pages->body.replace({ too, too + 3 }, QStringLiteral("two"));
    // Painted in the marking colour on purpose: colour and place now both fit the mark, and the
    // text is all that differs.
    for (qsizetype i = too; i < too + 3; ++i)
        pages->body.format(i).colour = kRed;
    pages->select(0, 0);
    facets::checkCommands(main()).ClearHomophones();
    EXPECT_EQ(colourAt(CurrentApplications::Pages, too), kRed);
    EXPECT_EQ(colourAt(CurrentApplications::Pages, at("there")), kBlack);
    EXPECT_EQ(colourAt(CurrentApplications::Pages, at("knight")), kBlack);
}

// Clears a part of the paragraph and checks that the marks outside that part are kept for later.
TEST_F(HomophoneMarkingTest, ClearWorksOnTheSelectionOnly)
{
    for (const CurrentApplications front :
        { CurrentApplications::Word, CurrentApplications::Pages }) {
        SCOPED_TRACE(front == CurrentApplications::Word ? "Word" : "Pages");
        open(front, 0, 0);
        facets::checkCommands(main()).ShowHomophones();
        // Select "dog sat there": only that homophone is given back.
        if (front == CurrentApplications::Word)
            word->select(at("dog"), at("too"));
        else
            pages->select(at("dog"), at("too") - 1);
        facets::checkCommands(main()).ClearHomophones();
        // "Their" lies before the selection and "too" and "knight" behind it, so these three stay
        // coloured.
        EXPECT_EQ(wordsIn(front, kRed),
            (QStringList {
                QStringLiteral("Their"), QStringLiteral("too"), QStringLiteral("knight") }));
        // One mark for each word still coloured; the mark of "there" went with its colour.
        EXPECT_EQ(homophoneMarks().size(), 3u);
        // Three marks remain at this point and would otherwise be carried into the Pages round.
        homophoneMarks().clear();
    }
}

// With no document model to colour in, Show hands the selected text to a check of its own.
TEST_F(HomophoneMarkingTest, InAnotherApplicationTheCopiedTextGetsAHomophoneCheck)
{
    // Both names are replaced: the session and the usage event are expected to report xedit, not
    // the Pages of SetUp.
    GlobalMod::state().currentApplicationName = QStringLiteral("xedit");
    GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("xedit");
    facets::input(main()).currentApplicationType = CurrentApplications::Other;
    selection->primary = QStringLiteral("the knight");
    facets::checkCommands(main()).ShowHomophones();
    EXPECT_EQ(facets::checkCommands(main()).copiedText, QStringLiteral("the knight"));
    // The check is limited to homophones by its mode, and the session notes which application it
    // was started from.
    EXPECT_EQ(SpellingMod::currentCheckMode, CheckModes::HomophonesAll);
    EXPECT_EQ(SpellingMod::currentAppFocused, CurrentApplications::Other);
    EXPECT_EQ(SpellingMod::appStringFocusedWhenCheckOpened, QStringLiteral("xedit"));
    EXPECT_FALSE(SpellingMod::sessionCalls.isEmpty());
    EXPECT_EQ(events, QStringList { QStringLiteral("HomophonesShown xedit") });
    // Show has started a real check session here, so it is ended before Clear is tried.
    SpellingMod::StopCheck(false);

    events.clear();
    // The event is sent for an application without a model too.
    facets::checkCommands(main()).ClearHomophones();
    EXPECT_EQ(events, QStringList { QStringLiteral("HomophonesCleared") });
}

// Shows the order inside both commands: the usage event goes out first, then the missing library
// ends the work with a log line.
TEST_F(HomophoneMarkingTest, WithoutItsLibraryShowingEndsLoggedAfterItsEvent)
{
    // Takes away the library that the Word branch needs, with Word as the front type, so both
    // commands fail on it.
    facets::wordBridge(main()).lectavoWordScript.reset();
    facets::input(main()).currentApplicationType = CurrentApplications::Word;
    facets::checkCommands(main()).ShowHomophones();
    facets::checkCommands(main()).ClearHomophones();
    EXPECT_EQ(events,
        (QStringList {
            QStringLiteral("HomophonesShown Pages"), QStringLiteral("HomophonesCleared") }));
    // An ASSERT because entries 0 and 1 are read below. Those checks compare the start of each
    // line and leave the error number open.
    ASSERT_EQ(log().failures().size(), 2) << log().failures().join(u'\n').toStdString();
    EXPECT_TRUE(
        log().failures().at(0).startsWith(QStringLiteral("frmMain.ShowHomophones Error (")));
    EXPECT_TRUE(
        log().failures().at(1).startsWith(QStringLiteral("frmMain.ClearHomophones Error (")));
}

// Adds a loaded toolbar and its button list to the marking fixture, so that the choice, the tick
// and the button itself can be compared after each count.
class HomophoneStatusTest : public HomophoneMarkingTest
{
protected:
    // The order matters: the preferences must exist before the toolbar order is stored in them,
    // and both come before the list and the toolbar are loaded.
    void SetUp() override
    {
        HomophoneMarkingTest::SetUp();
        facets::settingsLoading(main()).userPrefs
            = macos::NSUserDefaultsMBS::standardUserDefaults();
        facets::settingsLoading(main()).userPrefs->setArrayValue(QStringLiteral("ToolbarOrder"),
            { QStringLiteral("toolPlay"), QStringLiteral("toolHomophones"),
                QStringLiteral("toolCheck") });
        facets::toolbarButtonList(main()).LoadToolbarButtonList();
        facets::toolbar(main()).LoadToolbar();
    }
    // Finds the row by its caption in column 1, as its place depends on the toolbar order. A
    // missing row is reported as a failure, otherwise the plain false would let an expectation of
    // "not ticked" pass.
    bool ticked()
    {
        const fw::DesktopListBox &list = facets::viewControls(main()).lstToolbarButtons;
        for (int r = 0; r < list.RowCount(); ++r) {
            if (list.CellTextAt(r, 1) == AppTexts::strHomophones())
                return list.CellCheckBoxValueAt(r, 0);
        }
        ADD_FAILURE() << "no Homophones row";
        return false;
    }
    // The button object is tested first, since it may be null; then it has to be attached to a
    // toolbar.
    bool onToolbar()
    {
        return facets::toolbarButtons(main()).toolHomophones
            && facets::toolbarButtons(main()).toolHomophones->Toolbar();
    }
    // Replaces the rows, so n is the full count. The words are made up and have no rows in the
    // table, which lets the list be filled independently of the database.
    void listRows(int n)
    {
        facets::checkControls(main()).lstHomophones.RemoveAllRows();
        for (int i = 0; i < n; ++i)
            facets::checkControls(main()).lstHomophones.AddRow(
                QStringList { QStringLiteral("word%1").arg(i) });
    }
};

// Takes the status through four states in turn, each built on the one before, so the order of the
// blocks matters.
TEST_F(HomophoneStatusTest, TheCountAndTheButtonFollowTheList)
{
    // The later checks are about changes, so the test ends here if the button is not there to
    // begin with.
    ASSERT_TRUE(onToolbar());
    ASSERT_TRUE(ticked());

    // An empty list counts the table's rows, the ignored one too; the button stays.
    listRows(0);
    facets::checkCommands(main()).CheckHomophoneStatus();
    // The four active rows and the ignored 'to' make five.
    EXPECT_EQ(facets::checkCommands(main()).homophonesCount, 5);
    EXPECT_TRUE(facets::toolbarChoices(main()).toolHomophonesShowing);
    EXPECT_TRUE(onToolbar());

    // No homophones at all: the button goes and its row is unticked.
    facets::settingsLoading(main()).spellingDB->ExecuteSQL(
        QStringLiteral("DELETE FROM tbl_HPhones"));
    // The list is still empty, so the count comes from the table again, and that now has no rows.
    facets::checkCommands(main()).CheckHomophoneStatus();
    EXPECT_EQ(facets::checkCommands(main()).homophonesCount, 0);
    EXPECT_FALSE(facets::toolbarChoices(main()).toolHomophonesShowing);
    EXPECT_FALSE(ticked());
    EXPECT_FALSE(onToolbar());

    // The user's first homophone brings it back.
    listRows(1);
    facets::checkCommands(main()).CheckHomophoneStatus();
    // The table was emptied above, so this 1 can come from the list alone.
    EXPECT_EQ(facets::checkCommands(main()).homophonesCount, 1);
    EXPECT_TRUE(facets::toolbarChoices(main()).toolHomophonesShowing);
    EXPECT_TRUE(ticked());
    EXPECT_TRUE(onToolbar());

    // With more rows a button the user hid stays hidden.
    facets::toolbarChoices(main()).toolHomophonesShowing = false;
    // Applies the hidden choice to the toolbar itself, so that the button is really gone before
    // the next count.
    facets::toolbar(main()).LoadToolbar();
    listRows(3);
    facets::checkCommands(main()).CheckHomophoneStatus();
    // A count of one brought the button back, and a count of three does not. The change from none
    // to the first homophone is what shows it, so a user's choice to hide it lasts.
    EXPECT_EQ(facets::checkCommands(main()).homophonesCount, 3);
    EXPECT_FALSE(facets::toolbarChoices(main()).toolHomophonesShowing);
    EXPECT_FALSE(onToolbar());
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// A count that fails has the same effect on the toolbar as a count of zero, and differs by its log
// line.
TEST_F(HomophoneStatusTest, AFailedCountIsLoggedAndCountsNone)
{
    // An empty list makes the count go to the table; with rows in the list the dropped table might
    // not be noticed.
    listRows(0);
    facets::settingsLoading(main()).spellingDB->ExecuteSQL(
        QStringLiteral("DROP TABLE tbl_HPhones"));
    facets::checkCommands(main()).CheckHomophoneStatus();
    EXPECT_EQ(facets::checkCommands(main()).homophonesCount, 0);
    EXPECT_FALSE(facets::toolbarChoices(main()).toolHomophonesShowing);
    EXPECT_FALSE(onToolbar());
    // Guards the read of the first entry below and shows that the failure is logged once.
    ASSERT_EQ(log().failures().size(), 1) << log().failures().join(u'\n').toStdString();
    EXPECT_TRUE(log().failures().first().startsWith(
        QStringLiteral("frmMain.CheckHomophoneStatus DB Error (1): ")));
}

}  // namespace
