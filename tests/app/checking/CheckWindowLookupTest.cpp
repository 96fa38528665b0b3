// The Check window's side pane through the real window (offscreen): the lookup word, the
// Dictionary button's caption, the context sentence with the word in bold, the definition from
// the own dictionary or the system dictionary (WordNet), rewritten and styled, the translation
// line, each selection's refresh, and the Dictionary button's hand-over of the word.
#include "CheckWindowSupport.h"
#include "DocumentSessionFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/TranslationMod.h"
#include "checking/frmCheck.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/frmLanguageProfiles.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Process.h"
#include "platform/macos/DictionaryServiceMBS.h"
#include "platform/macos/Thesaurus.h"
#include "platform/macos/Workspace.h"
#include "support/Screenshots.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace {

using checkwindowtest::homophone;
using checkwindowtest::misspelt;

using namespace sessiontest;

// Each test writes the checker's static state (SpellingMod, TranslationMod, GlobalMod and the
// facets), opens the window with show() or LaunchCheck, triggers a lookup and reads the pane's
// controls back. State has to be in place before the window opens, because opening already
// performs a lookup for the first suggestion. Later lookups come from UpdateLookup, called
// directly or through a row selection. Since that state outlives a test, SetUp seeds the copied
// text and its context and TearDown takes back the hooks and languages that tests install. Styles
// are compared through runs() and styledTexts() for one kind of style, and through definitionOf()
// for the whole definition area.
class CheckWindowLookupTest : public DocumentSessionTest
{
protected:
    void SetUp() override
    {
        DocumentSessionTest::SetUp();
        // The recorder is given the address of a member of this fixture, so TearDown has to take
        // it away again before the fixture is destroyed.
        macos::setWorkspaceRecorder(&opened);
        facets::settingsLoading(main()).frmCheckExpanded = true;
        // The lists' row colours, as the program's start reads them from the desktop.
        GlobalMod::QueryRowColours();
        // Copied text of one word, the problem word, unless a case gives its own.
        SpellingMod::checkAnywhereTextArray = QStringList { QStringLiteral("thier") };
        // The index must name an element of the array above: 0 is the only valid one for a single
        // word. A test that changes the array has to set the index with it, or the context step
        // fails with error 9.
        SpellingMod::checkAnywhereTextIndex = 0;
        // Text left over from an earlier test would otherwise turn up around the word in the
        // context line.
        SpellingMod::contextpreword.clear();
        SpellingMod::contextpostword.clear();
    }
    void TearDown() override
    {
        // Detached before the base class is torn down, and before the vector it points to goes
        // away.
        macos::setWorkspaceRecorder(nullptr);
        macos::setAddressOpener(QString());
        // Hands the definitions back to the real system dictionary; an answer function left behind
        // would refer to locals of a finished test.
        macos::DictionaryServiceMBS::setAnswersForTesting(nullptr);
        frmCheck::dictionaryHandlerFolders.reset();
        TranslationMod::resetState();
        fw::setInterfaceLanguage({});
        DocumentSessionTest::TearDown();
    }

    // Opens the window on one problem. With Other the context is built from the copied text array,
    // with Word or Pages from the text before and after the word. The state is written first
    // because frmCheck::Show takes no arguments and works from it. The window's first lookup has
    // run by the time this returns, so callers can check its result at once or override it with
    // UpdateLookup.
    frmCheck::Window &show(const SpellingMod::CheckItem &shown,
        CurrentApplications application = CurrentApplications::Other, bool repeated = false)
    {
        SpellingMod::currentCheckMode = CheckModes::SpellingAll;
        SpellingMod::currentAppFocused = application;
        SpellingMod::isDuplicateError = repeated;
        *SpellingMod::currentCheckItem = shown;
        SpellingMod::checkingAWord = true;
        frmCheck::Show();
        frmCheck::Window *w = frmCheck::existing();
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // The positions of text's characters that are bold (or italic), as "start+length" runs.
    static QStringList runs(const fw::DesktopTextArea &area, bool italic = false)
    {
        QStringList out;
        const int size = int(area.Text().size());
        for (int i = 0; i < size;) {
            // A line break has no style of its own: the area reports the next line's.
            auto styled = [&](int at) {
                // Counting a line break as unstyled also ends a run there, so a style that covers
                // two lines is reported as two runs.
                return area.Text().at(at) != u'\n'
                    && (italic ? area.IsItalicAt(at) : area.IsBoldAt(at));
            };
            if (!styled(i)) {
                ++i;
                continue;
            }
            int j = i;
            while (j < size && styled(j))
                ++j;
            out << QStringLiteral("%1+%2").arg(i).arg(j - i);
            // j is at least i + 1 here because the character at i was styled, so the scan moves on
            // with each run.
            i = j;
        }
        return out;
    }
    // The text of each styled run.
    static QStringList styledTexts(const fw::DesktopTextArea &area, bool italic)
    {
        QStringList out;
        // Reuses the "start+length" form: "10+5" is split at the plus sign into 10 and 5, and
        // mid(10, 5) cuts out the word.
        for (const QString &run : runs(area, italic)) {
            const QStringList parts = run.split(u'+');
            out << area.Text().mid(parts[0].toInt(), parts[1].toInt());
        }
        return out;
    }

    std::vector<macos::WorkspaceRequest> opened;
};

// A chosen meaning lists the synonyms Word's thesaurus has under that meaning's number (two rows
// of one text here, so that only the number tells them apart).
TEST_F(CheckWindowLookupTest, AChosenMeaningListsTheSynonymsOfItsNumber)
{
    word->documentLanguage = QStringLiteral("en-US");
    openWord(QStringLiteral("I am happy."), 5);
    const macos::Thesaurus *thesaurus = macos::Thesaurus::forLanguage(QStringLiteral("en-US"));
    ASSERT_NE(thesaurus, nullptr);
    const auto meanings = thesaurus->meanings(QStringLiteral("happy"));
    // Two meanings with different synonyms are the precondition. If both lists were equal, a
    // window that ignored the meaning's number would pass as well.
    ASSERT_GE(meanings.size(), 2u);
    ASSERT_NE(meanings[0].synonyms, meanings[1].synonyms);
    SpellingMod::CheckItem item;
    item.word = QStringLiteral("happy");
    item.hasMeaning = true;
    item.alternativesDict = QStringList { "happy", "happy" };
    frmCheck::Window &w = show(item, CurrentApplications::Word);
    // Reads the list at the moment of the call, so the same lambda serves before and after a
    // change of selection.
    const auto synonyms = [&w] {
        QStringList rows;
        for (int row = 0; row < w.lstSynonymsDi.RowCount(); ++row)
            rows << w.lstSynonymsDi.CellTextAt(row, 0);
        return rows;
    };
    // Row 1 is picked before row 0, so the synonyms have to be replaced in both directions and not
    // just filled once.
    w.lstMeaningsDi.setSelectedRowIndex(1);
    EXPECT_EQ(synonyms(), meanings[1].synonyms);
    w.lstMeaningsDi.setSelectedRowIndex(0);
    EXPECT_EQ(synonyms(), meanings[0].synonyms);
}

TEST_F(CheckWindowLookupTest, TheContextShowsTheLookupWordInBoldInTheProblemWordsPlace)
{
    // For Word and Pages the context comes from pre, post and word, and copied stays empty; a
    // lookup there that needed the array would fail. For copied text, index names the element that
    // holds the problem word, and with compound set the pair starts at that element. word is what
    // is handed to UpdateLookup, and bold holds the expected runs.
    struct Case
    {
        const char *what;
        CurrentApplications app;
        SpellingMod::CheckItem item;
        bool repeated = false;
        bool compound = false;
        QStringList copied;
        std::int64_t index = 0;
        QString pre, post, word;
        QString context;
        QStringList bold;
    };
    // Nine characters without a blank at the end. The Word case expects the window to add one, so
    // "their" starts at 10; the Pages case appends the blank itself and gets the same "10+5".
    const QString went = QStringLiteral("I went to");
    const QString house = QStringLiteral(" house.");
    // In the copied text cases the problem word is exchanged inside its element and the rest of
    // the element is kept. "(thier)" after "see " becomes "(their)", and the bold run starts at 5,
    // behind the bracket. For the compound pair, "note" and "book." together become "notebook.",
    // bold at "2+8"; looking up the pair itself gives "note book." with "2+9", the blank being
    // part of the run.
    const Case cases[] = {
        { "Word: a blank between the text before and the word", CurrentApplications::Word,
            misspelt("thier", { "their" }), false, false, {}, 0, went, house, "their",
            "I went to their house.", { "10+5" } },
        { "Word, nothing before: the word at the start", CurrentApplications::Word,
            misspelt("thier", { "their" }), false, false, {}, 0, "", house, "their", "their house.",
            { "0+5" } },
        { "Word, a repeated word at the start: in title case, nothing bold",
            CurrentApplications::Word, misspelt("the", {}), true, false, {}, 0, "", " the end",
            "the", "The the end", {} },
        { "Word, a repeated word after text: the text around it, nothing bold",
            CurrentApplications::Word, misspelt("the", {}), true, false, {}, 0, "see ", "the end",
            "the", "see the end", {} },
        { "Pages: no blank of its own", CurrentApplications::Pages, misspelt("thier", { "their" }),
            false, false, {}, 0, went + u' ', house, "their", "I went to their house.",
            { "10+5" } },
        { "copied text, a spelling item: the word's punctuation stays", CurrentApplications::Other,
            misspelt("thier", { "their" }), false, false,
            { "I", "went", "to", "thier,", "he", "said." }, 3, went + u' ', " he said.", "their",
            "I went to their, he said.", { "10+5" } },
        { "copied text, the shown word in any letter case", CurrentApplications::Other,
            misspelt("thier", { "Their" }), false, false, { "THIER" }, 0, "", "", "Their", "Their",
            { "0+5" } },
        { "copied text, punctuation before the word: the word is bold, not the bracket",
            CurrentApplications::Other, misspelt("thier", { "their" }), false, false,
            { "see", "(thier)" }, 1, "see ", "", "their", "see (their)", { "5+5" } },
        { "copied text, the shown word not in the element: unchanged, nothing bold",
            CurrentApplications::Other, misspelt("thier", { "their" }), false, false,
            { "went", "other" }, 1, "went ", " on", "their", "went other on", {} },
        { "copied text, a homophone", CurrentApplications::Other,
            homophone("there", { "their", "there" }), false, false, { "over", "there!" }, 1,
            "over ", "", "their", "over their!", { "5+5" } },
        { "copied text, a compound word of two: the pair is replaced", CurrentApplications::Other,
            homophone("note book", { "notebook" }), false, true, { "a", "note", "book." }, 1, "a ",
            "", "notebook", "a notebook.", { "2+8" } },
        { "copied text, the pair itself: the first word is not repeated",
            CurrentApplications::Other, homophone("note book", { "notebook" }), false, true,
            { "a", "note", "book." }, 1, "a ", "", "note book", "a note book.", { "2+9" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SpellingMod::checkAnywhereTextArray = c.copied;
        SpellingMod::checkAnywhereTextIndex = c.index;
        SpellingMod::contextpreword = c.pre;
        SpellingMod::contextpostword = c.post;
        // Both compound settings are assigned for every case, also when false, so that a compound
        // case cannot influence the one after it.
        SpellingMod::wordAndNextIsCompWord = c.compound;
        facets::spellingData(main()).useCompoundWords = c.compound;
        frmCheck::Window &w = show(c.item, c.app, c.repeated);
        // show() has already looked up the window's own first choice. This call puts the case's
        // word in its place, which matters for items without suggestions, such as the repeated
        // "the".
        w.UpdateLookup(c.word);
        EXPECT_EQ(w.txtContext.Text(), c.context);
        EXPECT_EQ(runs(w.txtContext), c.bold);
        // A wheel still visible would mean that the lookup stopped before its end.
        EXPECT_FALSE(w.progWheelDefWaiting.Visible());
    }
}

// The item has a meaning but is set up neither as a spelling nor as a homophone problem. The
// copied text does hold "house", so the empty context follows from the kind of item and not from
// missing text.
TEST_F(CheckWindowLookupTest, AnItemOfNeitherKindHasNoContextButItsDefinition)
{
    SpellingMod::CheckItem item;
    item.word = QStringLiteral("house");
    item.hasMeaning = true;
    item.alternativesDict = QStringList { "home" };
    SpellingMod::checkAnywhereTextArray = QStringList { "house" };
    SpellingMod::checkAnywhereTextIndex = 0;
    frmCheck::Window &w = show(item);
    EXPECT_EQ(w.txtContext.Text(), QString());
    // Just the start is compared, because the rest is WordNet's own wording.
    EXPECT_TRUE(w.txtDefinition.Text().startsWith(u"house\nnoun\n1. "_qs))
        << w.txtDefinition.Text().toStdString();
}

TEST_F(CheckWindowLookupTest, TheLookupWordIsTrimmedAndNamedOnTheDictionaryButton)
{
    // given is passed to UpdateLookup as it stands; word is what must remain of it in the shared
    // state, the caption and the context.
    struct Case
    {
        const char *language;
        QString given, word, caption;
    };
    // Blanks, tabs and line breaks are cut at both ends. An empty word is allowed and gives a
    // caption with empty quotes.
    const Case cases[] = {
        { "en-GB", " \ttheir \n", "their", "Lookup \"their\"" },
        { "en-GB", "", "", "Lookup \"\"" },
        { "sv", "  färg ", "färg", "Slå upp \"färg\"" },
    };
    SpellingMod::checkAnywhereTextArray = QStringList { "I", "went", "thier" };
    SpellingMod::checkAnywhereTextIndex = 2;
    SpellingMod::contextpreword = QStringLiteral("I went ");
    SpellingMod::contextpostword = QStringLiteral(" home");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        // Set before the window is shown, so that the opening and the lookup both run in the
        // case's language.
        fw::setInterfaceLanguage(QString::fromLatin1(c.language));
        frmCheck::Window &w = show(misspelt(QStringLiteral("thier"), { "their" }));
        w.UpdateLookup(c.given);
        EXPECT_EQ(SpellingMod::currentselectedword, c.word);
        EXPECT_EQ(w.btnDictionary.Caption(), c.caption);
        // The element is exactly the problem word, so the whole of it is replaced. With the empty
        // word the blanks on both sides remain, which leaves two in a row.
        EXPECT_EQ(w.txtContext.Text(), QStringLiteral("I went ") + c.word + u" home"_qs);
        EXPECT_EQ(runs(w.txtContext),
            c.word.isEmpty() ? QStringList()
                             : QStringList { QStringLiteral("7+%1").arg(c.word.size()) });
    }
}

TEST_F(CheckWindowLookupTest, AFailedContextHidesTheWheelAndKeepsTheTranslation)
{
    // The window is first opened with a valid index, so the one logged error further down belongs
    // to the explicit lookup and not to the opening.
    SpellingMod::checkAnywhereTextArray = QStringList { "thier" };
    SpellingMod::checkAnywhereTextIndex = 0;
    frmCheck::Window &w = show(misspelt(QStringLiteral("thier"), { "their" }));
    // A marker that no translation produces. The dictionary set below knows "their", so a lookup
    // that got as far as the translation would replace the marker with a line containing "deras".
    w.txtTranslation.setText(QStringLiteral("before"));
    TranslationMod::state().translationsEnabled = true;
    TranslationMod::state().translationDictionary = { { "their", "deras" } };
    // The session's copy no longer holds the problem word's element.
    SpellingMod::checkAnywhereTextIndex = 5;
    w.UpdateLookup(QStringLiteral("their"));
    // The array has one element and the index is 5, so reading the element fails with error 9. It
    // must be logged once, with the lookup ending there.
    EXPECT_EQ(logged(QStringLiteral("frmCheck.UpdateLookup Error 2 (9): ")).size(), 1);
    EXPECT_FALSE(w.progWheelDefWaiting.Visible());
    EXPECT_EQ(w.txtDefinition.Text(), QString());
    EXPECT_EQ(w.txtTranslation.Text(), QStringLiteral("before"));
    // The lookup word is stored before the context is built, so it is the new word even though the
    // rest of the lookup failed.
    EXPECT_EQ(SpellingMod::currentselectedword, QStringLiteral("their"));
    // The error is handled inside the lookup: the same window stays open and usable.
    EXPECT_EQ(frmCheck::existing(), &w);
}

TEST_F(CheckWindowLookupTest, TheTranslationLineReadsTheInterfaceLanguagesFlagAndTheWord)
{
    fw::setInterfaceLanguage(QStringLiteral("sv"));
    SpellingMod::checkAnywhereTextArray = QStringList { "colur" };
    SpellingMod::checkAnywhereTextIndex = 0;
    // Switched on before the window opens, so that the opening's own lookup for the first
    // suggestion, "colour", writes the line and sets the height.
    TranslationMod::state().translationsEnabled = true;
    TranslationMod::state().translationDictionary
        = { { "colour", "färg" }, { "color", "färg (amerikansk)" } };
    frmCheck::Window &w = show(misspelt(QStringLiteral("colur"), { "colour", "color", "cooler" }));
    const QString flag = facets::languages(main()).GetFlagEmoji(QStringLiteral("sv"));
    // With an empty flag the comparisons below would still hold, without showing that a flag is
    // put before the translation.
    ASSERT_FALSE(flag.isEmpty());
    EXPECT_EQ(w.txtTranslation.Text(), flag + u" färg"_qs);
    EXPECT_TRUE(w.txtTranslation.Visible());
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithTranslation);

    // "color" has an entry of its own with a different text, which shows that the line follows the
    // selected word and not the problem word.
    w.lstAlternativesSp.setSelectedRowIndex(1);
    EXPECT_EQ(w.txtTranslation.Text(), flag + u" färg (amerikansk)"_qs);

    // None found: the line is emptied and the window fits itself to that.
    w.lstAlternativesSp.setSelectedRowIndex(2);
    EXPECT_EQ(w.txtTranslation.Text(), QString());
    EXPECT_FALSE(w.txtTranslation.Visible());
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithoutTranslation);

    // Translation off: the line and the height stay as they are.
    w.lstAlternativesSp.setSelectedRowIndex(0);
    // Row 0 was picked while translation was still on, to bring the line back. "cooler" has no
    // entry, so with translation on the next pick would empty the line; with it off the old text
    // has to stay.
    TranslationMod::state().translationsEnabled = false;
    w.lstAlternativesSp.setSelectedRowIndex(2);
    EXPECT_EQ(w.txtTranslation.Text(), flag + u" färg"_qs);
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithTranslation);
}

// While checkLoading is set, a lookup writes the translation text but leaves the line's visibility
// and the window's height alone. The same call with the flag cleared then shows the line and grows
// the window.
TEST_F(CheckWindowLookupTest, ARefreshDuringTheOpeningLeavesTheHeightToTheOpening)
{
    frmCheck::Window &w = show(misspelt(QStringLiteral("colur"), { "colour" }));
    ASSERT_EQ(w.Height(), frmCheck::Window::kHeightWithoutTranslation);
    // Switched on after the window is shown, so that it starts at the lower height and a change of
    // height can be noticed.
    TranslationMod::state().translationsEnabled = true;
    TranslationMod::state().translationDictionary = { { "colour", "färg" } };
    SpellingMod::checkLoading = true;
    w.UpdateLookup(QStringLiteral("colour"));
    SpellingMod::checkLoading = false;
    EXPECT_TRUE(w.txtTranslation.Text().endsWith(u" färg"_qs));
    EXPECT_FALSE(w.txtTranslation.Visible());
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithoutTranslation);
    // The text is already right from the call before; what this second lookup has to add is the
    // visible line and the greater height.
    w.UpdateLookup(QStringLiteral("colour"));
    EXPECT_TRUE(w.txtTranslation.Visible());
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithTranslation);
}

TEST_F(CheckWindowLookupTest, EverySelectionRefreshesThePaneForItsWord)
{
    // These rows supply the descriptions that txtDescriptionHp shows for the selected homophone.
    useDatabase(QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES "
                               "('there', 'in that place', 'there, here', 0), "
                               "('here', 'in this place', 'there, here', 0)"));
    // One item that is a homophone, a spelling problem and a meaning at once, so that the lists of
    // all three kinds can be used in one window.
    SpellingMod::CheckItem item = homophone(QStringLiteral("there"), { "there", "here" });
    item.isSpelling = true;
    item.alternativesSp = QStringList { "where", "three" };
    item.hasMeaning = true;
    item.alternativesDict = QStringList { "in that place" };
    // The element ends in a full stop, which has to survive each replacement: picking "trio" turns
    // "over there." into "over trio.".
    SpellingMod::checkAnywhereTextArray = QStringList { "over", "there." };
    SpellingMod::checkAnywhereTextIndex = 1;
    SpellingMod::contextpreword = QStringLiteral("over ");
    frmCheck::Window &w = show(item);

    // select performs the user's action and word is what the pane must then show. The cases share
    // one window and run in order, so each has to replace the result of the one before.
    struct Case
    {
        const char *what;
        std::function<void()> select;
        QString word;
    };
    const Case cases[] = {
        { "a homophone",
            [&] {
                w.lstAlternativesHp.setSelectedRowIndex(1);
            },
            "here" },
        { "a suggestion",
            [&] {
                w.lstAlternativesSp.setSelectedRowIndex(1);
            },
            "three" },
        { "a synonym of the suggestion",
            [&] {
                // The row is added by hand, so the case does not depend on what the thesaurus
                // offers, and the last row is picked whatever the list held before. It is added
                // after the suggestion was picked, since a pick fills this list anew.
                w.lstSynonymsSp.AddRow(QStringList { QStringLiteral("trio") });
                w.lstSynonymsSp.setSelectedRowIndex(w.lstSynonymsSp.RowCount() - 1);
            },
            "trio" },
        { "a synonym of a meaning",
            [&] {
                w.lstSynonymsDi.AddRow(QStringList { QStringLiteral("yonder") });
                w.lstSynonymsDi.setSelectedRowIndex(w.lstSynonymsDi.RowCount() - 1);
            },
            "yonder" },
        { "the word shown on the Meanings tab",
            [&] {
                // A click on the shown word and not a row selection; it leads back from "yonder"
                // to the item's own word.
                w.txtWordDi.MouseDown(1, 1);
            },
            "there" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        EXPECT_EQ(SpellingMod::currentselectedword, c.word);
        EXPECT_EQ(w.btnDictionary.Caption(), u"Lookup \""_qs + c.word + u'"');
        EXPECT_EQ(w.txtContext.Text(), u"over "_qs + c.word + u'.');
        EXPECT_EQ(styledTexts(w.txtContext, false), QStringList { c.word });
        // Each of these words is in WordNet: its definition starts with it alone, in bold.
        EXPECT_EQ(w.txtDefinition.Text().section(u'\n', 0, 0), c.word);
        // value(0) takes the first bold text and yields an empty string when there is none, so a
        // missing headword fails the comparison and does not index past the end.
        EXPECT_EQ(styledTexts(w.txtDefinition, false).value(0), c.word);
        EXPECT_FALSE(w.progWheelDefWaiting.Visible());
    }
    // Still the description of "here", picked in the first case: the later selections in the other
    // lists left it alone.
    EXPECT_EQ(w.txtDescriptionHp.Text(), QStringLiteral("in this place"));
    w.lstAlternativesHp.setSelectedRowIndex(0);
    EXPECT_EQ(w.txtDescriptionHp.Text(), QStringLiteral("in that place"));
    EXPECT_EQ(SpellingMod::currentselectedword, QStringLiteral("there"));
}

// Goes through LaunchCheck and not show(), so the copied text's elements, the index and the text
// around the word are worked out by the program itself.
TEST_F(CheckWindowLookupTest, ACopiedTextSessionShowsTheFirstSuggestionInItsSentence)
{
    facets::checkCommands(main()).copiedText = QStringLiteral("We saw teh cat.");
    SpellingMod::LaunchCheck(CheckModes::SpellingAll, CurrentApplications::Other);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    // Read from the list and not written out here, because which suggestion comes first for "teh"
    // is up to the spelling dictionary.
    const QString first = w->lstAlternativesSp.CellTextAt(0, 0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(w->txtContext.Text(), u"We saw "_qs + first + u" cat."_qs);
    EXPECT_EQ(styledTexts(w->txtContext, false), QStringList { first });
}

TEST_F(CheckWindowLookupTest, AWordDocumentsSessionShowsTheSuggestionInTheDocumentsSentence)
{
    openWord(QStringLiteral("I went to thier house."), 0);
    SpellingMod::LaunchCheck(CheckModes::SpellingAll, CurrentApplications::Word);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    // The problem word stays in its own field while the context below already shows the suggestion
    // in its place.
    EXPECT_EQ(w->txtWordSp.Text(), QStringLiteral("thier"));
    const QString first = w->lstAlternativesSp.CellTextAt(0, 0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(SpellingMod::currentselectedword, first);
    // The session loads the text around the word from the document; the window puts the
    // suggestion in its place, after one blank.
    EXPECT_EQ(w->txtContext.Text(), u"I went to "_qs + first + u" house."_qs);
    EXPECT_EQ(runs(w->txtContext), QStringList { QStringLiteral("10+%1").arg(first.size()) });
}

TEST_F(CheckWindowLookupTest, APickInAWordSessionShowsWordsSynonymsWithoutReadingTheProcesses)
{
    openWord(QStringLiteral("I went to thier house."), 0);
    SpellingMod::LaunchCheck(CheckModes::SpellingAll, CurrentApplications::Word);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    // The loop below uses rows 0 and 1, so at least two suggestions are needed.
    ASSERT_GE(w->lstAlternativesSp.RowCount(), 2);
    const macos::Thesaurus *thesaurus = macos::Thesaurus::forLanguage(word->documentLanguage);
    ASSERT_NE(thesaurus, nullptr);
    // Taken after the launch, so that process table reads made while the session started do not
    // count against the picks.
    const std::uint64_t walks = fw::Process::TableWalks();
    bool someSynonyms = false;
    // Starts with row 1 because row 0 is already selected when the window opens, and comes back to
    // it so that the synonyms must be replaced each time, not added to.
    for (int row : { 1, 0, 1 }) {
        w->lstAlternativesSp.setSelectedRowIndex(row);
        const QString picked = w->lstAlternativesSp.CellTextAt(row, 0);
        SCOPED_TRACE(picked.toStdString());
        EXPECT_EQ(SpellingMod::currentselectedword, picked);
        const auto meanings = thesaurus->meanings(picked);
        // A picked suggestion shows the synonyms of its first meaning; a word without meanings
        // must leave the list empty and not keep the rows of the pick before.
        const QStringList expected = meanings.empty() ? QStringList() : meanings.front().synonyms;
        QStringList shown;
        for (int i = 0; i < w->lstSynonymsSp.RowCount(); ++i)
            shown << w->lstSynonymsSp.CellTextAt(i, 0);
        EXPECT_EQ(shown, expected);
        // Guards against an empty success: if no picked word had synonyms, all comparisons above
        // would match empty lists.
        someSynonyms = someSynonyms || !shown.isEmpty();
    }
    EXPECT_TRUE(someSynonyms) << "Word's thesaurus gave no suggestion any synonym";
    EXPECT_EQ(fw::Process::TableWalks(), walks) << "a pick read the process table";
}

// The definition area as the window shows it for word, with the profile's language.
struct Shown
{
    // A copy of the text and its styled pieces, so it stays valid when the next lookup rewrites
    // the area.
    QString text;
    QStringList bold, italic;
};

// Runs the lookup itself and then reads the area back. The text is cut into stretches of equal
// style: "their", a line break, "possessive determiner" and the rest give one bold entry, one
// italic entry and two that are dropped. A stretch that is both bold and italic would be listed in
// both.
Shown definitionOf(frmCheck::Window &w, const QString &word)
{
    w.UpdateLookup(word);
    Shown s;
    s.text = w.txtDefinition.Text();
    const int size = int(s.text.size());
    // A line break has no style of its own: the area reports the next line's.
    auto bold = [&](int at) {
        return s.text.at(at) != u'\n' && w.txtDefinition.IsBoldAt(at);
    };
    auto italic = [&](int at) {
        return s.text.at(at) != u'\n' && w.txtDefinition.IsItalicAt(at);
    };
    for (int i = 0; i < size;) {
        const bool b = bold(i);
        const bool it = italic(i);
        int j = i;
        // Stops when either style changes, so two neighbouring pieces with different styles never
        // end up in one entry.
        while (j < size && bold(j) == b && italic(j) == it)
            ++j;
        if (b)
            s.bold << s.text.mid(i, j - i);
        if (it)
            s.italic << s.text.mid(i, j - i);
        i = j;
    }
    return s;
}

TEST_F(CheckWindowLookupTest, SystemDefinitionsAreCutIntoLinesAndStyled)
{
    // definition is the raw one-line answer of the dictionary, and text is what the pane must make
    // of it for that language and word.
    struct Case
    {
        const char *what;
        QString language, word, definition, text;
        QStringList bold, italic;
    };
    // For "their" what stands between the headword and the word class, here the pronunciation, is
    // dropped. In "go", 2 to 10 get a line and a stop and 11 to 20 a line alone, while 21 lies
    // above the range and the last 5 follows a comma, so both stay in the running text. In Dutch
    // the sentence end is not needed, but 12 is above its limit of 10 and stays. For "houses" the
    // first line begins with "house" and is therefore kept whole.
    const Case cases[] = {
        { "headword, pronunciation and word class, then three senses", "en-GB", "their",
            "their | ðɛː | possessive determiner 1 belonging to them. 2 belonging to a person. "
            "3 of a group.",
            "their\npossessive determiner\n1. belonging to them.\n2. belonging to a person.\n"
            "3. of a group.",
            { "their" }, { "possessive determiner" } },
        { "a second word class loses its full stop and stands after an empty line", "en-GB", "run",
            "run verb 1 move fast. noun 1 an act of running.",
            "run\nverb\n1. move fast\n\nnoun\n1. an act of running.", { "run" },
            { "verb", "noun" } },
        { "a word class with its base form in brackets", "en-GB", "left",
            "left adjective 1 on the left side. verb (leave) 1 go away.",
            "left\nadjective\n1. on the left side\n\nverb (leave)\n1. go away.", { "left" },
            { "adjective", "verb" } },
        { "headings start lines and are bold with their blank", "en-GB", "word",
            "word noun 1 a unit. ORIGIN Old English. PHRASES in a word briefly.",
            "word\nnoun\n1. a unit. \nORIGIN Old English. \nPHRASES in a word briefly.",
            { "word", "ORIGIN ", "PHRASES " }, { "noun" } },
        { "markers are exact: a heading in lower case is no marker", "en-GB", "word",
            "word noun 1 a unit. origin unknown.", "word\nnoun\n1. a unit. origin unknown.",
            { "word" }, { "noun" } },
        { "a word class written with a capital is still set in italic", "en-GB", "word",
            "word noun 1 a unit.\nNoun a name.", "word\nnoun\n1. a unit.\nNoun a name.", { "word" },
            { "noun", "Noun" } },
        { "examples after bullets start lines", "en-GB", "bank",
            "bank noun 1 land by a river • they sat on the bank. 2 a firm that keeps money.",
            "bank\nnoun\n1. land by a river \n• they sat on the bank.\n2. a firm that keeps "
            "money.",
            { "bank" }, { "noun" } },
        { "senses 2 to 20 start a line only after a sentence end; 11 to 20 keep no stop", "en-GB",
            "go", "go verb 1 a. 2 b? 3 c! 4 d. 10 e. 11 f. 12 g. 20 h. 21 i, 5 j.",
            "go\nverb\n1. a.\n2. b?\n3. c!\n4. d.\n10. e.\n11 f.\n12 g.\n20 h. 21 i, 5 j.",
            { "go" }, { "verb" } },
        { "a headword line without a word class becomes the bare word", "en-GB", "ok",
            "ok [oʊˈkeɪ] 1 fine.", "ok\n1. fine.", { "ok" }, {} },
        { "a first line that does not begin with the word stays", "en-GB", "houses",
            "house noun 1 a building.", "house noun\n1. a building.", { "house noun" }, {} },
        { "a one-line definition: nothing bold", "en-GB", "hello", "hello a greeting.",
            "hello a greeting.", {}, {} },
        { "Dutch: a number from 1 to 10 between blanks anywhere starts a numbered line", "nl",
            "huis", "huis zn 1 gebouw 2 woning 12 plaats", "huis\n1. gebouw\n2. woning 12 plaats",
            { "huis" }, {} },
        { "Swedish: its markers, word classes and headings", "sv", "hus",
            "hus subst. 1 byggnad. KONSTR.: hus och hem a) bostad",
            "hus\nsubst.\n1. byggnad. \nKONSTR.: hus och hem \na) bostad", { "hus", "KONSTR.:" },
            { "subst." } },
        { "Norwegian: its word classes", "nb", "hus", "hus n. 1 bygning. • et hus",
            "hus\nn.\n1. bygning. \n• et hus", { "hus" }, { "n." } },
    };
    frmCheck::Window &w = show(misspelt(QStringLiteral("thier"), {}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A system with a dictionary of the case's language, as a Mac may have.
        macos::DictionaryServiceMBS::setAnswersForTesting(
            [&](const QString &asked) {
                // Answers for the exact word of the case alone. A lookup that asked for anything
                // else would get an empty answer and show the message that nothing was found.
                return asked == c.word ? c.definition : QString();
            },
            { c.language });
        // The profile's language decides whether the system dictionary is asked at all and which
        // markers and word classes apply, so it has to match the language given with the answers.
        GlobalMod::state().appLanguage = c.language;
        const Shown s = definitionOf(w, c.word);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.bold, c.bold) << s.bold.join(u'|').toStdString();
        EXPECT_EQ(s.italic, c.italic) << s.italic.join(u'|').toStdString();
    }
    // The answer function refers to the loop's current case, so it is removed before anything else
    // can ask for a definition.
    macos::DictionaryServiceMBS::setAnswersForTesting(nullptr);
}

TEST_F(CheckWindowLookupTest, TheFirstLineIsRewrittenOnlyWhenItBeginsWithTheWordAsGiven)
{
    // The word lists for one language, fetched once and passed to the rewriting directly. No
    // window is needed, and the word as given can differ from the trimmed one.
    const frmCheck::DefinitionWords words = frmCheck::DefinitionWordsFor(QStringLiteral("en-GB"));
    struct Case
    {
        const char *what;
        QString given, word, definition, text;
    };
    // The rewritten headword takes the given spelling: "HOUSE" replaces the "house" of the
    // definition. With " house" the definition does not begin with the given text, so "house noun"
    // is kept, while the numbered sense still gets its own line.
    const Case cases[] = {
        { "letter case does not count", "HOUSE", "HOUSE", "house noun 1 a building.",
            "HOUSE\nnoun\n1. a building." },
        { "a blank before the given word: not rewritten", " house", "house",
            "house noun 1 a building.", "house noun\n1. a building." },
        { "an inflected form: the base form's line stays", "houses", "houses",
            "house noun 1 a building.", "house noun\n1. a building." },
        { "no line break: nothing changes", "", "", "noun a b", "noun a b" },
    };
    // Word and given text are separate arguments: the comparison with the first line uses the text
    // as given, before trimming.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            frmCheck::RewriteDefinition(c.definition, c.given, c.word, "en-GB", words), c.text);
    }
}

TEST_F(CheckWindowLookupTest, WordNetsDefinitionsAreShownInLinesWithTheirStyles)
{
    frmCheck::Window &w = show(misspelt(QStringLiteral("thier"), {}));
    struct Case
    {
        const char *word;
        QStringList classes;  // the word classes in the order WordNet gives them
    };
    const Case cases[] = {
        { "bank", { "noun", "verb" } },
        { "happy", { "adjective" } },
        { "run", { "noun", "verb" } },
        { "quickly", { "adverb" } },
    };
    for (const Case &c : cases) {
        const QString term = QString::fromLatin1(c.word);
        SCOPED_TRACE(c.word);
        // The unformatted answer, kept to compare with what the pane makes of it.
        const QString answer = SpellingMod::GetAppleDefinition(term);
        ASSERT_FALSE(answer.isEmpty());
        const Shown s = definitionOf(w, term);
        const QStringList lines = s.text.split(u'\n');
        // Headword, word class and first sense are read by index below, so three lines are the
        // least that is needed.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], term);
        EXPECT_EQ(lines[1], c.classes.front());
        EXPECT_TRUE(lines[2].startsWith(u"1. "_qs)) << lines[2].toStdString();
        EXPECT_EQ(s.bold.value(0), term);
        // Every word class stands on a line of its own, in italic; a further one after an
        // empty line.
        EXPECT_EQ(s.italic, c.classes);
        for (qsizetype i = 1; i < c.classes.size(); ++i) {
            const qsizetype at = lines.indexOf(c.classes[i]);
            ASSERT_GT(at, 2) << c.classes[i].toStdString();
            EXPECT_EQ(lines[at - 1], QString());
            EXPECT_TRUE(lines[at + 1].startsWith(u"1. "_qs));
        }
        // The senses of each class are numbered from 1 without gaps; 1 to 10 with a stop.
        int expected = 0;
        // expected is the number the next sense should carry. It is 0 until a word class line is
        // met and goes back to 1 at each further class. Examples are passed over, and a line that
        // starts with the expected number moves it on: after "10. " the next one looked for is "11
        // ", without a stop.
        for (const QString &line : lines) {
            if (c.classes.contains(line)) {
                expected = 1;
                continue;
            }
            if (line.startsWith(u"• "_qs) || expected == 0)
                continue;
            const QString number
                = QString::number(expected) + (expected <= 10 ? u". "_qs : u" "_qs);
            if (line.startsWith(number))
                ++expected;
        }
        // Still 1 would mean that the last word class had no line starting with its first sense.
        EXPECT_GT(expected, 1);
        // Nothing of the answer is lost: only line breaks, stops after numbers and the
        // headword's line differ.
        QString flat = s.text;
        // Undoes the line breaks and evens out the blanks, then looks for the beginning of the
        // answer's first sense, taken from behind the first " 1 ". The piece is limited to 40
        // characters, as later numbers in the answer gain a stop in the pane.
        flat.replace(u'\n', u' ');
        EXPECT_TRUE(flat.simplified().contains(answer.section(u" 1 "_qs, 1).left(40).simplified()))
            << s.text.toStdString();
        // Examples start lines of their own.
        if (answer.contains(u"• "_qs)) {
            EXPECT_TRUE(s.text.contains(u"\n• "_qs));
        }
    }
}

TEST_F(CheckWindowLookupTest, TheOwnDictionaryIsShownAsStoredAndTheSystemsIsTheFallBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("TooltipDictionary.xml"));
    QFile xml(file);
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    // The entries come from the list set below, so the file's content does not matter to this
    // test. Its existence does: without it the list is passed over, as the end of the test shows.
    xml.write("<dictionary/>");
    xml.close();
    facets::spellingData(main()).tooltipDictionaryList = {
        { QStringLiteral("kråka"), QStringLiteral("kråka subst. 1 fågel. 2 hem\nKONSTR.: x") },
        { QStringLiteral("hus"), QStringLiteral("hus subst. en byggnad att bo i") },
    };
    frmCheck::Window &w = show(misspelt(QStringLiteral("thier"), {}));
    // A Swedish profile, so that a word missing from the list cannot be filled in from WordNet.
    GlobalMod::state().appLanguage = QStringLiteral("sv");

    facets::spellingData(main()).dictionaryFile = fw::FolderItem(file);
    Shown own = definitionOf(w, QStringLiteral("kråka"));
    // The stored text stays as it is: "1 fågel" gets neither a line of its own nor a stop, unlike
    // the same form in an answer of the system dictionary.
    EXPECT_EQ(own.text, QStringLiteral("kråka subst. 1 fågel. 2 hem\nKONSTR.: x"));
    // The whole first line is bold and nothing else is. The later "KONSTR.:" and the word class
    // "subst." get no style here, although they would in a formatted system definition.
    EXPECT_EQ(own.bold, QStringList { "kråka subst. 1 fågel. 2 hem" });
    EXPECT_EQ(own.italic, QStringList());
    // The list's Swedish word, not the English name that WordNet has of the same spelling.
    EXPECT_EQ(definitionOf(w, QStringLiteral("hus")).text.toStdString(),
        "hus subst. en byggnad att bo i");

    // A word the list lacks goes to the system dictionary, which has no Swedish.
    EXPECT_EQ(definitionOf(w, QStringLiteral("bank")).text.toStdString(),
        "No definition found for \"bank\"");
    // With an English profile it comes from WordNet, formatted.
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    Shown fallback = definitionOf(w, QStringLiteral("bank"));
    EXPECT_TRUE(fallback.text.startsWith(u"bank\nnoun\n1. "_qs)) << fallback.text.toStdString();

    // A set file that is gone, or none: the system dictionary directly.
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    // Two ways of having no file: a path that does not exist and an item without a path. The list
    // still holds both words, so the message proves that it is not used without its file.
    for (const fw::FolderItem &gone :
        { fw::FolderItem(folder.filePath(QStringLiteral("missing.xml"))), fw::FolderItem() }) {
        facets::spellingData(main()).dictionaryFile = gone;
        for (const QString &term : { u"kråka"_qs, u"hus"_qs }) {
            EXPECT_EQ(definitionOf(w, term).text.toStdString(),
                QStringLiteral("No definition found for \"%1\"").arg(term).toStdString());
        }
    }
}

// WordNet is English: in a Swedish profile the Swedish words that English has as names and
// abbreviations ("hus" the reformer, "sitter" the astronomer, "sa" the militia) are not given
// their English definitions.
TEST_F(CheckWindowLookupTest, TheSystemDictionaryIsAskedOnlyInTheProfilesLanguage)
{
    const QStringList swedish = { u"hus"_qs, u"sitter"_qs, u"sa"_qs, u"bank"_qs };
    // Precondition: asked directly, WordNet does have an entry for each of these words. The
    // missing definitions below therefore come from the profile's language and not from gaps in
    // WordNet.
    for (const QString &term : swedish)
        ASSERT_FALSE(macos::DictionaryServiceMBS::TextDefinition(term, 0, term.size()).isEmpty())
            << term.toStdString();
    frmCheck::Window &w = show(misspelt(QStringLiteral("thier"), {}));
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    for (const QString &term : swedish) {
        SCOPED_TRACE(term.toStdString());
        const Shown s = definitionOf(w, term);
        const QString none = QStringLiteral("No definition found for \"%1\"").arg(term);
        EXPECT_EQ(s.text.toStdString(), none.toStdString());
        // The whole message is one italic piece, which sets it apart from a definition.
        EXPECT_EQ(s.italic, QStringList { none });
        EXPECT_FALSE(w.progWheelDefWaiting.Visible());
    }

    // Every profile language: English in any dialect gets WordNet's definition, any other
    // language none.
    struct Case
    {
        const char *code;
        bool english;
    };
    // The language part of the code decides, in either letter case and with a hyphen or an
    // underscore before the region: "EN-gb" and "en_NZ" count as English, "sv-SE" does not.
    const Case cases[] = {
        { "en-GB", true },
        { "en", true },
        { "en-US", true },
        { "en-AU", true },
        { "en_NZ", true },
        { "EN-gb", true },
        { "da", false },
        { "de", false },
        { "es", false },
        { "fr", false },
        { "it", false },
        { "nb", false },
        { "nn", false },
        { "nl", false },
        { "sv", false },
        { "sv-SE", false },
        { "cy", false },
        { "", false },
    };
    // Ties the table to the languages a profile can be made with. A new language there fails this
    // check until it has a row here, so its dictionary rule has to be decided.
    for (const QString &code : frmLanguageProfiles::candidateCodes()) {
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
            [&](const Case &c) {
                return code == QLatin1String(c.code);
            }))
            << "profile language " << code.toStdString() << " has no case";
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        GlobalMod::state().appLanguage = QString::fromLatin1(c.code);
        // Both words have an English noun entry, so under a non-English code the message can only
        // be the result of the language rule.
        for (const QString &term : { u"bank"_qs, u"sitter"_qs }) {
            const Shown s = definitionOf(w, term);
            if (c.english) {
                EXPECT_TRUE(s.text.startsWith(term + u"\nnoun\n1. "_qs)) << s.text.toStdString();
                EXPECT_EQ(s.bold.value(0), term);
            } else {
                EXPECT_EQ(s.text.toStdString(),
                    QStringLiteral("No definition found for \"%1\"").arg(term).toStdString());
            }
        }
    }
}

// The lookup gets the word with blanks around it, and the message must quote it without them. The
// message's language is that of the interface.
TEST_F(CheckWindowLookupTest, AWordNoDictionaryKnowsGetsTheMessageInItalic)
{
    for (const char *language : { "en-GB", "sv" }) {
        fw::setInterfaceLanguage(QString::fromLatin1(language));
        frmCheck::Window &w = show(misspelt(QStringLiteral("qzxv"), {}));
        const Shown s = definitionOf(w, QStringLiteral("  qzxv "));
        const QString expected = QString::fromLatin1(language) == u"sv"_qs
            ? u"Ingen förklaring hittades för \"qzxv\""_qs
            : u"No definition found for \"qzxv\""_qs;
        EXPECT_EQ(s.text, expected);
        EXPECT_EQ(s.italic, QStringList { expected });
        // The message has a single line, and a headword's bold is not applied to it.
        EXPECT_EQ(s.bold, QStringList());
        EXPECT_FALSE(w.progWheelDefWaiting.Visible());
    }
}

// The second argument of FormatDefinitionLine chooses italic when true and bold when false.
TEST_F(CheckWindowLookupTest, LineStylesFindTheirTextInAnyCaseOnlyAfterALineBreak)
{
    frmCheck::Window &w = show(misspelt(QStringLiteral("thier"), {}));
    w.txtDefinition.setText(QStringLiteral("noun first\nNOUN one\nx noun\nnoun two"));
    w.FormatDefinitionLine(QStringLiteral("noun"), true);
    EXPECT_EQ(styledTexts(w.txtDefinition, true), QStringList({ "NOUN", "noun" }));
    // "noun first" and its break take positions 0 to 10, so "NOUN" starts at 11; the two lines
    // after it bring the last "noun" to 27. The first "noun" has no break before it and the one in
    // "x noun" is not at the start of its line, so neither is styled.
    EXPECT_EQ(runs(w.txtDefinition, true), QStringList({ "11+4", "27+4" }));
    // The blank belongs to the text searched for, so it becomes bold along with the "x".
    w.FormatDefinitionLine(QStringLiteral("x "), false);
    EXPECT_EQ(styledTexts(w.txtDefinition, false), QStringList { "x " });
}

TEST_F(CheckWindowLookupTest, PicturesOfThePaneInEnglishAndSwedish)
{
    SpellingMod::checkAnywhereTextArray = QStringList { "The", "bank", "of", "teh", "river." };
    // Element 3 is "teh", which fits the text before and after it set below.
    SpellingMod::checkAnywhereTextIndex = 3;
    SpellingMod::contextpreword = QStringLiteral("The bank of ");
    SpellingMod::contextpostword = QStringLiteral(" river.");
    TranslationMod::state().translationsEnabled = true;
    TranslationMod::state().translationDictionary = { { "bank", "strand" } };
    for (const char *language : { "en-GB", "sv" }) {
        fw::setInterfaceLanguage(QString::fromLatin1(language));
        frmCheck::Window &w = show(misspelt(QStringLiteral("teh"), { "the", "ten" }));
        w.lstAlternativesSp.setSelectedRowIndex(0);
        // "bank" is not among the suggestions; the direct call replaces the lookup made by the row
        // selection, to get a word with a long definition and a translation.
        w.UpdateLookup(QStringLiteral("bank"));
        // WordNet's definition is expected with the Swedish interface too: the profile's language
        // decides about definitions, not the interface's.
        EXPECT_TRUE(w.txtDefinition.Text().startsWith(u"bank\nnoun"_qs));
        EXPECT_TRUE(w.txtTranslation.Visible());
        // The caption grows with the word and the language, so its preferred width may exceed the
        // button's by at most 8.
        EXPECT_LE(w.btnDictionary.widget()->sizeHint().width(), w.btnDictionary.Width() + 8);
        testsupport::writeScreenshot(
            w.widget(), QStringLiteral("check-window-lookup-%1.png").arg(QLatin1String(language)));
    }
}

// The desktop's dictionary gets the word only inside its address, percent-encoded, as one
// argument of a program started without a shell.
TEST_F(CheckWindowLookupTest, TheDictionaryGetsTheWordOnlyAsData)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile entry(folder.filePath(QStringLiteral("words.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Declares an application for the dict scheme; %u stands for the single address it is started
    // with.
    entry.write("[Desktop Entry]\nType=Application\nName=Words\nExec=words %u\n"
                "MimeType=x-scheme-handler/dict;\n");
    entry.close();
    // The search for such an application is limited to this folder, so the result does not depend
    // on what is installed on the machine.
    frmCheck::dictionaryHandlerFolders = QStringList { folder.path() };

    // A stand-in for the desktop's opener that writes down the arguments it was given.
    const QString opener = folder.filePath(QStringLiteral("opener"));
    const QString out = folder.filePath(QStringLiteral("arguments"));
    const QString marker = folder.filePath(QStringLiteral("injected"));
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes the number of arguments and then each argument on its own line. The text goes to a
    // temporary name first and is then renamed, so once the file exists under its final name it is
    // complete, which the waiting loop relies on.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp'\n"
                                "mv '%1.tmp' '%1'\n")
                     .arg(out)
                     .toUtf8());
    script.close();
    // A newly written file is not executable, and the script is started as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Without the recorder the request goes on to the opener set next, so a program is really
    // started.
    macos::setWorkspaceRecorder(nullptr);
    macos::setAddressOpener(opener);

    // If a shell read the first or the third word as a command, the marker file would appear. The
    // second has letters outside ASCII, to check the encoding as UTF-8.
    const QStringList words = {
        u"say \"hi\"; touch '%1'"_qs.arg(marker),
        u"smörgås"_qs,
        u"a$(touch %1)`touch %1`&|<>"_qs.arg(marker),
    };
    for (const QString &term : words) {
        SCOPED_TRACE(term.toStdString());
        // The last round's file would end the wait at once and be read as this round's result.
        QFile::remove(out);
        // The word is the one suggestion, so the opening selects it and the button acts on it
        // without a further lookup.
        frmCheck::Window &w = show(misspelt(QStringLiteral("thier"), { term }));
        ASSERT_EQ(SpellingMod::currentselectedword, term);
        w.btnDictionary.Press();
        ASSERT_TRUE(logged(QStringLiteral("frmCheck.btnDictionary.Pressed Error")).isEmpty());
        QElapsedTimer waited;
        waited.start();
        // The opener runs as a process of its own and may finish after Press returns. The wait
        // looks every 10 ms for up to 20 seconds; if nothing arrives, opening the file below fails
        // the test.
        while (!QFile::exists(out) && waited.elapsed() < 20000)
            QThread::msleep(10);
        QFile got(out);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        // The output "1", the address and a final line break split into three parts, the last one
        // empty.
        const QStringList arguments = QString::fromUtf8(got.readAll()).split(u'\n');
        ASSERT_GE(arguments.size(), 2);
        // The count written by the script: the address arrived as one argument, even for words
        // with blanks in them.
        EXPECT_EQ(arguments[0], QStringLiteral("1"));
        const QString address = arguments[1];
        EXPECT_EQ(address, frmCheck::DictionaryAddress(term));
        EXPECT_TRUE(address.startsWith(u"dict://"_qs));
        EXPECT_EQ(QUrl::fromPercentEncoding(address.mid(7).toLatin1()), term);
        // The blank and the characters with a meaning for a shell may appear in the address only
        // in their encoded form.
        for (QChar c : u"\"'; $`&|<>()"_qs)
            EXPECT_FALSE(address.contains(c)) << QString(c).toStdString();
        EXPECT_FALSE(QFile::exists(marker));
    }
}

}  // namespace
