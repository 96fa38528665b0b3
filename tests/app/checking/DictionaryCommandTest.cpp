// The Dictionary command: the word it finds in Word, in Pages with and without a selection and
// in any other application, the dictionary window it opens or asks, and its usage event.
#include "DocumentSessionFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "input/InputFacet.h"
#include "partner/PartnerWindowsFacet.h"
#include "partner/frmNeridaDictionary.h"

namespace {

using namespace sessiontest;

// Holds the state that a test shares with the command: the Dictionary window's static records, the
// front application's name, the primary selection and the collected events. The static records
// outlive a single test, so they are emptied both before and after each one.
class DictionaryCommandTest : public DocumentSessionTest
{
protected:
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        selection = selectInAnotherProgram();
        facets::partnerWindows(main()).frmNeridaDictionaryShown = false;
        frmNeridaDictionary::lookups.clear();
        frmNeridaDictionary::openings = 0;
        GlobalMod::state().currentApplicationName = QStringLiteral("xedit");
        GlobalMod::state().currentApplicationNameNotOurselves = QStringLiteral("xedit");
        // The command's events; the window's own closing event is the window's tests' matter.
        sendUsageEventsTo([this](const GoogleAnalyticsMod::UsageEvent &e) {
            if (e.name == QLatin1String("DictionaryClosed"))
                return;
            // Name, category, feature and screen are joined into one string, so a single
            // comparison covers all four, as in "DictionaryOpened Feature Dictionary xedit".
            events << e.name + u' ' + e.category + u' ' + e.feature + u' '
                    + e.parameters.Lookup(QStringLiteral("screen")).toString();
        });
    }
    void TearDown() override
    {
        frmNeridaDictionary::lookups.clear();
        frmNeridaDictionary::openings = 0;
        DocumentSessionTest::TearDown();
    }
    std::shared_ptr<ProgramSelection> selection;
    QStringList events;
};

TEST_F(DictionaryCommandTest, TheWordInFrontIsLookedUp)
{
    struct Case
    {
        const char *what;
        CurrentApplications front;
        qsizetype start;
        qsizetype end;
        QString word;
    };
    const QString text = QStringLiteral("The knight rode home.");
    // In the text below, "knight" takes positions 4 to 9, so the caret at 6 stands inside it. The
    // range 4 to 15 ends just after "rode" and gives both words.
    const Case cases[] = {
        { "Word, the word at the caret", CurrentApplications::Word, 6, 6,
            QStringLiteral("knight") },
        { "Pages, the word at the caret", CurrentApplications::Pages, 6, 6,
            QStringLiteral("knight") },
        { "Pages, the selection as a whole", CurrentApplications::Pages, 4, 15,
            QStringLiteral("knight rode") },
        { "another application, its copied selection", CurrentApplications::Other, 0, 0,
            QStringLiteral("a palfrey") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one running session, so records and window are put back first. With the
        // window still open, the first press would only look the word up and `openings` would stay
        // 0.
        events.clear();
        frmNeridaDictionary::lookups.clear();
        frmNeridaDictionary::openings = 0;
        frmNeridaDictionary::Close();
        openWord(text, c.start, c.end);
        openPages(text, c.start);
        pages->select(c.start, c.end);
        // Both documents and the primary selection are set up in every case, so only
        // `currentApplicationType` decides which of the three sources the word comes from.
        selection->primary = QStringLiteral("a palfrey");
        facets::input(main()).currentApplicationType = c.front;

        facets::checkCommands(main()).PressDictionary();
        // The window looks the word up once it has opened.
        clock().advance(200);
        EXPECT_EQ(facets::checkCommands(main()).lookupWord, c.word);
        EXPECT_EQ(frmNeridaDictionary::openings, 1);
        EXPECT_TRUE(facets::partnerWindows(main()).frmNeridaDictionaryShown);
        EXPECT_EQ(frmNeridaDictionary::lookups, QStringList { c.word });
        // The screen is "xedit" in the Word and Pages cases too: it follows the application's name
        // from the set-up, not `currentApplicationType`.
        EXPECT_EQ(
            events, QStringList { QStringLiteral("DictionaryOpened Feature Dictionary xedit") });
        EXPECT_TRUE(facets::input(main()).listenForKeyPresses);

        // With the window open the word is looked up there, the window not shown again.
        facets::checkCommands(main()).PressDictionary();
        // The clock is not advanced after the second press, so an open window has to take the word
        // at once. `openings` stays 1 while the lookups and the events both go from one to two.
        EXPECT_EQ(frmNeridaDictionary::openings, 1);
        EXPECT_EQ(frmNeridaDictionary::lookups, (QStringList { c.word, c.word }));
        EXPECT_EQ(events.size(), 2);
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
    }
    // The last case is the other application, and the text copied from it stays in `copiedText`
    // after the lookup.
    EXPECT_EQ(facets::checkCommands(main()).copiedText, QStringLiteral("a palfrey"));
}

TEST_F(DictionaryCommandTest, TheEventGoesOutAlsoWhenNoWordIsFound)
{
    // Without its script object the command cannot ask Pages for a word, which leads to the error
    // path and its single log entry.
    facets::pagesPowerPointBridge(main()).lectavoPagesScript.reset();
    // A word left by an earlier lookup has to be emptied, or the failed command would seem to have
    // found it. No window opens, yet key presses are listened for again.
    facets::checkCommands(main()).lookupWord = QStringLiteral("earlier");
    facets::input(main()).currentApplicationType = CurrentApplications::Pages;
    facets::checkCommands(main()).PressDictionary();
    EXPECT_EQ(events, QStringList { QStringLiteral("DictionaryOpened Feature Dictionary xedit") });
    EXPECT_TRUE(facets::checkCommands(main()).lookupWord.isEmpty());
    EXPECT_EQ(frmNeridaDictionary::openings, 0);
    EXPECT_TRUE(facets::input(main()).listenForKeyPresses);
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(
        log().failures().first().startsWith(QStringLiteral("frmMain.PressDictionary Error (")));
}

}  // namespace
