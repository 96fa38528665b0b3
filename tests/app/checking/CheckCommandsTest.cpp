// The Check and Homophones commands: which check each starts over which text, for Word and
// Pages (their real models) and for any other application (its PRIMARY selection).
#include "DocumentSessionFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "input/InputFacet.h"

namespace {

using namespace sessiontest;

// Drives the commands through PressCheck and PressHomophones and then reads the session's shared
// state in SpellingMod to see which check began. The text can come from the Word model, the Pages
// model or the PRIMARY selection of another program, and currentApplicationType decides which of
// them is used. That state outlives a single press, so a test that starts a session stops it with
// StopCheck before the next one. Usage events gather in one list, which shows both what was
// reported and that nothing was reported twice.
class CheckCommandsTest : public DocumentSessionTest
{
protected:
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        selection = selectInAnotherProgram();
        // Name and screen are joined into one string, so a single comparison such as
        // "CheckSelected Pages" covers both.
        sendUsageEventsTo([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events << e.name + u' ' + e.parameters.Value(QStringLiteral("screen")).toString();
        });
    }
    std::shared_ptr<ProgramSelection> selection;
    QStringList events;
};

TEST_F(CheckCommandsTest, EachCommandStartsTheCheckOfWhatIsInFront)
{
    struct Case
    {
        const char *what;
        CurrentApplications front;
        bool selected;
        bool homophones;
        CheckModes mode;
        // With a selection this is Other even for Word and Pages, because the check then runs over
        // copied text; only a check at the caret keeps the document's own kind.
        CurrentApplications kind;
        // Stays the name of the application in front even where kind is Other.
        QString returnTo;
        // A spelling check reports CheckSelected at the caret and SpellcheckStarted over a
        // selection, while a homophone check reports HomophoneCheckStarted for both.
        QString event;
    };
    const QString inWord = QStringLiteral("Microsoft Word");
    const QString inPages = QStringLiteral("Pages");
    const QString other = QStringLiteral("xedit");
    const Case cases[] = {
        { "Word at the caret: Check", CurrentApplications::Word, false, false,
            CheckModes::SpellingAtCaret, CurrentApplications::Word, inWord,
            QStringLiteral("CheckSelected Microsoft Word") },
        { "Word at the caret: Homophones", CurrentApplications::Word, false, true,
            CheckModes::HomophonesAtCaret, CurrentApplications::Word, inWord,
            QStringLiteral("HomophoneCheckStarted Microsoft Word") },
        { "Word with a selection: Check", CurrentApplications::Word, true, false,
            CheckModes::SpellingAll, CurrentApplications::Other, inWord,
            QStringLiteral("SpellcheckStarted Microsoft Word") },
        { "Pages at the caret: Check", CurrentApplications::Pages, false, false,
            CheckModes::SpellingAtCaret, CurrentApplications::Pages, inPages,
            QStringLiteral("CheckSelected Pages") },
        { "Pages with a selection: Homophones", CurrentApplications::Pages, true, true,
            CheckModes::HomophonesAll, CurrentApplications::Other, inPages,
            QStringLiteral("HomophoneCheckStarted Pages") },
        { "another application: Check", CurrentApplications::Other, true, false,
            CheckModes::SpellingAll, CurrentApplications::Other, other,
            QStringLiteral("SpellcheckStarted xedit") },
    };
    // Set once for all rows, so the Word and Pages rows also prove that their names don't come
    // from here.
    GlobalMod::state().currentApplicationName = other;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // A marker that a check at the caret must leave alone; only a check over a selection
        // replaces it.
        facets::checkCommands(main()).copiedText = QStringLiteral("before");
        const QString text = QStringLiteral("The cat sat.");
        // Offsets 4 to 7 of "The cat sat." hold "cat"; -1 as the end leaves just the caret at 4.
        openWord(text, 4, c.selected ? 7 : -1);
        openPages(text, 4);
        if (c.selected)
            pages->select(4, 7);
        // Filled in for the caret rows too, so "before" surviving there shows that PRIMARY was not
        // copied.
        selection->primary = QStringLiteral("cat");
        facets::input(main()).currentApplicationType = c.front;
        facets::checkCommands(main()).PressCheck(c.homophones);
        EXPECT_EQ(SpellingMod::currentCheckMode, c.mode);
        EXPECT_EQ(SpellingMod::currentAppFocused, c.kind);
        EXPECT_EQ(SpellingMod::appStringFocusedWhenCheckOpened, c.returnTo);
        EXPECT_EQ(facets::checkCommands(main()).copiedText,
            c.selected ? QStringLiteral("cat") : QStringLiteral("before"));
        EXPECT_EQ(events, c.event.isEmpty() ? QStringList() : QStringList { c.event });
        EXPECT_TRUE(facets::input(main()).listenForKeyPresses);
        SpellingMod::StopCheck(false);
    }
}

// The corrections of a Word or Pages selection go back over it only while the document still
// has the checked text selected: the paste asks the document again.
TEST_F(CheckCommandsTest, ASelectionOfADocumentIsAskedForAgainBeforeThePasteBack)
{
    for (const CurrentApplications front :
        { CurrentApplications::Word, CurrentApplications::Pages }) {
        SCOPED_TRACE(front == CurrentApplications::Word ? "Word" : "Pages");
        const QString text = QStringLiteral("The cta sat.");
        // Offsets 4 to 7 hold the misspelt "cta", the one word the check should show.
        openWord(text, 4, 7);
        openPages(text, 4);
        pages->select(4, 7);
        facets::input(main()).currentApplicationType = front;
        facets::checkCommands(main()).PressCheck(false);
        ASSERT_EQ(shownWords(), QStringList { "cta" });
        // Asserted before the call below, since an empty callable must not be invoked.
        ASSERT_TRUE(SpellingMod::checkAnywhereSelectionHolds);
        EXPECT_TRUE(SpellingMod::checkAnywhereSelectionHolds());
        // The selection moves to "The" in both documents, so whichever is in front no longer has
        // "cta" selected and the same callable must now answer false.
        word->select(0, 3);
        pages->select(0, 3);
        EXPECT_FALSE(SpellingMod::checkAnywhereSelectionHolds());
        SpellingMod::StopCheck(false);
        frmCheck::reset();
    }
}

TEST_F(CheckCommandsTest, AnotherProgramsLineEndsComeAsThatProgramHoldsThem)
{
    // A GTK program offers its selection with CR LF line ends; its own text has LF.
    selection->primary = QStringLiteral("Two  words.\r\nAnd more.\r\n");
    facets::input(main()).currentApplicationType = CurrentApplications::Other;
    facets::checkCommands(main()).PressCheck(false);
    // Only the line ends change: the double space and the final line end stay, so the copied text
    // still matches what the program holds.
    EXPECT_EQ(facets::checkCommands(main()).copiedText, QStringLiteral("Two  words.\nAnd more.\n"));
    SpellingMod::StopCheck(false);
}

TEST_F(CheckCommandsTest, AClickThatBroughtTheProgramToTheFrontChecksTheUsersApplication)
{
    // The desktop let the click on the toolbar activate the program: the tracking names the
    // program itself in front, and the application before it as the user's.
    auto &g = GlobalMod::state();
    g.currentApplicationName = g.appTitle;
    g.currentApplicationNameNotOurselves = QStringLiteral("mousepad");
    facets::input(main()).lectavoHasFocus = true;
    selection->primary = QStringLiteral("Teh cat.");
    facets::input(main()).currentApplicationType = CurrentApplications::Other;
    facets::checkCommands(main()).PressCheck(false);
    // The name must come from currentApplicationNameNotOurselves, as currentApplicationName holds
    // the program's own title here.
    EXPECT_EQ(SpellingMod::appStringFocusedWhenCheckOpened, QStringLiteral("mousepad"));
    EXPECT_EQ(events, QStringList { "SpellcheckStarted mousepad" });
    SpellingMod::StopCheck(false);
}

TEST_F(CheckCommandsTest, WithoutItsLibraryTheCommandEndsBeforeTheSessionStarts)
{
    // Taking the script object away makes the command fail before any session call, so this test
    // has no session to stop.
    facets::pagesPowerPointBridge(main()).lectavoPagesScript.reset();
    facets::input(main()).currentApplicationType = CurrentApplications::Pages;
    facets::checkCommands(main()).PressHomophones();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(SpellingMod::sessionCalls.isEmpty());
    ASSERT_EQ(log().failures().size(), 1);
    // The failure is logged under PressCheck although the command came in through PressHomophones.
    EXPECT_TRUE(log().failures().first().startsWith(QStringLiteral("frmMain.PressCheck Error (")));
    // A failed command must leave key listening on, just as a successful one does in the table
    // above.
    EXPECT_TRUE(facets::input(main()).listenForKeyPresses);
}

}  // namespace
