// The Check window through the real window (offscreen) and the real session: a window per
// problem word with the tabs, buttons and states of its word, its place and expanded state
// kept between windows, its commands' calls into the session and their usage events, Close
// and Escape, every text of each state whole in every interface language, and pictures of
// each state in English, Swedish, German and Welsh for review.
#include "CheckWindowSupport.h"
#include "LookupFixture.h"
#include "analytics/GoogleAnalyticsMod.h"
#include "app/mainwindow/LayoutProblems.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/frmCheck.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Localization.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "platform/macos/Workspace.h"
#include "prediction/frmInput.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using checkwindowtest::misspelt;
using checkwindowtest::samePicture;

using checkwindowtest::PasteKeys;
using LectavoMod::CurrentApplications;

// SQL writes a quote inside a string as two, so 'they''re' is stored as they're. Each row's
// related text names the whole group, the word itself included, which is why a check of "Their"
// lists three homophones and not two.
const QString kHomophones
    = QStringLiteral("INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES "
                     "('their', 'belonging to them', 'their, there, they''re', 0), "
                     "('there', 'in that place', 'their, there, they''re', 0), "
                     "('they''re', 'they are', 'their, there, they''re', 0)");
using lookuptest::LookupTest;
using SpellingMod::CheckModes;

class CheckWindowTest : public LookupTest
{
protected:
    // The order matters in two places: the front process provider has to be in place before
    // GetFrontProcess asks it, and the settings have to be written before a test opens its first
    // window, which takes its place and width from them.
    void SetUp() override
    {
        LookupTest::SetUp();
        // The backend setting and the test share this object, so a test can read pasted, or empty
        // it, while the session is still sending keys to it.
        keys = std::make_shared<PasteKeys>();
        macos::RemoteControlMBS::setBackendForTesting(keys);
        macos::ProcessMBS self;
        // The test program names itself as the front application, so the check has a running
        // process to treat as the one it was opened from, whatever is in front on the machine.
        macos::setFrontProcessProvider([] {
            return std::optional<std::int64_t>(::getpid());
        });
        EXPECT_TRUE(self.GetFrontProcess());
        SpellingMod::appStringFocusedWhenCheckOpened = self.Name();
        // Every message dialog is answered at once with its action button, so the end of a check
        // does not wait for a user. The text is kept so that a test can count the messages.
        fw::setMessageDialogResponder([this](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
            messages << dialog.Message;
            return fw::MessageDialog::Buttons::Action;
        });
        sendUsageEventsTo([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events << e.name;
        });
        // The recorder writes through a plain pointer into this object's vector, so TearDown has
        // to take it away before the vector is destroyed.
        macos::setWorkspaceRecorder(&opened);
        // These three values are what the first window of a test opens with: left 120, top 90 and
        // expanded. The test of the window's place compares against the same numbers.
        facets::settingsLoading(main()).frmCheckLeft = 120;
        facets::settingsLoading(main()).frmCheckTop = 90;
        facets::settingsLoading(main()).frmCheckExpanded = true;
        // The lists' row colours, as the program's start reads them from the desktop.
        GlobalMod::QueryRowColours();
    }

    // Undoes the settings that outlive the fixture object: the recorder pointer, the dictionary
    // handler folders and the interface language. The base class goes last, the reverse of SetUp.
    void TearDown() override
    {
        macos::setWorkspaceRecorder(nullptr);
        frmCheck::dictionaryHandlerFolders.reset();
        fw::setInterfaceLanguage({});
        LookupTest::TearDown();
    }

    // Runs a real session over the copied text. The text is stored before LaunchCheck because the
    // session starts within that call; when launch returns, the window for the first problem word
    // is already open, or the check has ended.
    void launch(const QString &copied, CheckModes mode = CheckModes::SpellingAll)
    {
        facets::checkCommands(main()).copiedText = copied;
        SpellingMod::LaunchCheck(mode, CurrentApplications::Other);
    }

    // The window for an item of the test's own, as the session's window-loading step shows it.
    frmCheck::Window &show(
        const SpellingMod::CheckItem &shown, CheckModes mode, bool repeated = false)
    {
        // The session's state is written by hand here and no text is searched. The item is
        // assigned through currentCheckItem, so one has to exist already; the test that resets it
        // calls frmCheck::Show itself for that reason.
        SpellingMod::currentCheckMode = mode;
        SpellingMod::currentAppFocused = CurrentApplications::Other;
        SpellingMod::isDuplicateError = repeated;
        *SpellingMod::currentCheckItem = shown;
        SpellingMod::checkingAWord = true;
        frmCheck::Show();
        frmCheck::Window *w = frmCheck::existing();
        // An EXPECT, because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a reference.
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // Captions come in panel order, so one comparison with a list checks both which tabs are left
    // and how they are ordered.
    static QStringList tabs(frmCheck::Window &w)
    {
        QStringList captions;
        for (int i = 0; i < w.tpCheck.PanelCount(); ++i)
            captions << w.tpCheck.CaptionAt(i);
        return captions;
    }

    // How many windows have opened: each opening lays out its width once.
    int openings() const { return int(logged(QStringLiteral("ShowExtended = ")).size()); }

    // Held jointly with the keyboard backend setting; its pasted list shows what text went back to
    // the application, one entry for each paste.
    std::shared_ptr<PasteKeys> keys;
    QStringList messages;
    QStringList events;
    // Requests to open an address land here instead of reaching the desktop. The dictionary test
    // empties it before each case so that the first entry belongs to that case.
    std::vector<macos::WorkspaceRequest> opened;
};

// Follows one session with two problem words, "Teh" and "teh", from opening to paste. The first
// Change swaps the window for a new one; the second finds no further word, closes the window and
// pastes the text once.
TEST_F(CheckWindowTest, ASessionOverCopiedTextOpensANewWindowForEachProblemWord)
{
    launch(QStringLiteral("Teh cat sat on teh mat"));
    frmCheck::Window *first = frmCheck::existing();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(openings(), 1);
    EXPECT_TRUE(first->Visible());
    EXPECT_EQ(first->Title(), QStringLiteral("Check"));
    EXPECT_EQ(tabs(*first), QStringList { "Spelling" });
    EXPECT_EQ(first->txtWordSp.Text(), QStringLiteral("Teh"));
    ASSERT_GT(first->lstAlternativesSp.RowCount(), 0);
    EXPECT_EQ(first->lstAlternativesSp.SelectedRowIndex(), 0);
    const QString suggestion = first->lstAlternativesSp.CellTextAt(0, 0);
    // Opening selects the first suggestion, and selecting it looks it up. That lookup word is also
    // what the Change button writes, so this line ties the list to the replacement checked at the
    // end.
    EXPECT_EQ(SpellingMod::currentselectedword, suggestion);
    EXPECT_EQ(first->btnDictionary.Caption(), QStringLiteral("Lookup \"") + suggestion + u'"');
    EXPECT_EQ(first->btnChangeSp.Caption(), QStringLiteral("Change"));
    EXPECT_TRUE(first->btnChangeAllSp.Visible());
    EXPECT_TRUE(first->btnIgnoreAllSp.Visible());
    // Launch defaults to the mode for the whole text, where a button to check everything has no
    // use; it appears in the mode for the word at the caret.
    EXPECT_FALSE(first->btnSpellCheckAll.Visible());
    EXPECT_FALSE(first->lblNoSuggestionsSp.Visible());
    EXPECT_TRUE(SpellingMod::frmCheckShowing);
    EXPECT_FALSE(SpellingMod::checkLoading);

    first->btnChangeSp.Press();
    EXPECT_EQ(events, QStringList { "SpellcheckReplaced" });
    EXPECT_EQ(openings(), 2) << "the next word gets a window of its own";
    // The press has opened another window, so the pointer is fetched anew and the first one is not
    // used again.
    frmCheck::Window *second = frmCheck::existing();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->txtWordSp.Text(), QStringLiteral("teh"));
    EXPECT_TRUE(SpellingMod::checkingAWord);
    EXPECT_TRUE(SpellingMod::frmCheckShowing);
    EXPECT_EQ(frmCheck::closings, 0) << "a replacement is no end of the showing";

    // "teh" was the last problem word, so this press takes the path that ends the session: the
    // window goes, closings rises from 0 to 1 and both flags drop.
    second->btnChangeSp.Press();
    EXPECT_EQ(frmCheck::existing(), nullptr);
    EXPECT_EQ(frmCheck::closings, 1);
    EXPECT_FALSE(SpellingMod::frmCheckShowing);
    EXPECT_FALSE(SpellingMod::checkingAWord);
    // Two words were changed but only one paste is made, since corrections gather in the session's
    // text until it ends. Just the start is compared, because the second replacement is whatever
    // suggestion "teh" had selected.
    ASSERT_EQ(keys->pasted.size(), 1);
    EXPECT_TRUE(keys->pasted[0].startsWith(suggestion + QStringLiteral(" cat sat on ")))
        << keys->pasted[0].toStdString();
}

TEST_F(CheckWindowTest, TheTabsThatRemainFollowTheItemsThreeFlags)
{
    struct Case
    {
        bool isHomophone, isSpelling, hasMeaning;
        QStringList tabs;
    };
    // All eight combinations of the three flags. The tabs keep the order Homophones, Spelling,
    // Meanings, and the row with no flag set still has Meanings, so the window is not left without
    // a tab.
    const Case cases[] = {
        { true, true, true, { "Homophones", "Spelling", "Meanings" } },
        { true, true, false, { "Homophones", "Spelling" } },
        { true, false, true, { "Homophones", "Meanings" } },
        { true, false, false, { "Homophones" } },
        { false, true, true, { "Spelling", "Meanings" } },
        { false, true, false, { "Spelling" } },
        { false, false, true, { "Meanings" } },
        { false, false, false, { "Meanings" } },
    };
    for (const Case &c : cases) {
        // The three lists are filled whatever the flags say, so a tab that shows or hides does so
        // because of its flag and not because its list is empty.
        SpellingMod::CheckItem item;
        item.word = QStringLiteral("there");
        item.isHomophone = c.isHomophone;
        item.isSpelling = c.isSpelling;
        item.hasMeaning = c.hasMeaning;
        item.alternativesHp = QStringList { "their", "they're" };
        item.alternativesSp = QStringList { "three" };
        item.alternativesDict = QStringList { "in that place", "at that point" };
        frmCheck::Window &w = show(item, CheckModes::HomophonesAll);
        SCOPED_TRACE(c.tabs.join(u',').toStdString());
        EXPECT_EQ(tabs(w), c.tabs);
        EXPECT_EQ(w.tpCheck.SelectedPanelIndex(), 0);
        if (c.isHomophone) {
            EXPECT_EQ(w.txtWordHp.Text(), QStringLiteral("there"));
            EXPECT_EQ(w.lstAlternativesHp.RowCount(), 2);
            EXPECT_EQ(w.lstAlternativesHp.SelectedRowIndex(), 0);
        }
        if (c.hasMeaning) {
            EXPECT_EQ(w.lstMeaningsDi.RowCount(), 2);
            // Unlike the other two lists, the meanings start with no row selected, so opening the
            // window does not make a meaning the lookup word.
            EXPECT_EQ(w.lstMeaningsDi.SelectedRowIndex(), -1);
        }
        // The last lookup decides the lookup word: the word for a meaning item, else the
        // first suggestion, else the word.
        EXPECT_EQ(SpellingMod::currentselectedword,
            (c.isSpelling && !c.hasMeaning) ? QStringLiteral("three") : QStringLiteral("there"));
        // Opening selects row 0, and Change stays off for that row even though it holds "their"
        // here while the word is "there".
        EXPECT_FALSE(w.btnChangeHp.Enabled());
        // The label may appear only when Meanings is the one tab left; beside a Homophones or
        // Spelling tab it has to stay hidden.
        EXPECT_FALSE(w.lblNoSuggestionsDi.Visible() && (c.isHomophone || c.isSpelling));
    }
}

// With no flag set the window falls back to the Meanings tab, hides its lists and its Change
// button, and puts the "No suggestions" label where the list was.
TEST_F(CheckWindowTest, AWordWithoutAnyTabShowsTheMeaningsTabInItsNoMeaningsState)
{
    SpellingMod::CheckItem item;
    item.word = QStringLiteral("zorp");
    frmCheck::Window &w = show(item, CheckModes::SpellingAll);
    EXPECT_EQ(tabs(w), QStringList { "Meanings" });
    EXPECT_EQ(w.txtWordDi.Text(), QStringLiteral("zorp"));
    EXPECT_TRUE(w.txtWordDi.Visible());
    EXPECT_TRUE(w.lblNoSuggestionsDi.Visible());
    EXPECT_EQ(w.lblNoSuggestionsDi.Text(), QStringLiteral("No suggestions"));
    // The label takes the exact rectangle of the hidden list, so all four sides are compared.
    EXPECT_EQ(w.lblNoSuggestionsDi.Left(), w.lstMeaningsDi.Left());
    EXPECT_EQ(w.lblNoSuggestionsDi.Top(), w.lstMeaningsDi.Top());
    EXPECT_EQ(w.lblNoSuggestionsDi.Width(), w.lstMeaningsDi.Width());
    EXPECT_EQ(w.lblNoSuggestionsDi.Height(), w.lstMeaningsDi.Height());
    // The list's type is spelled out because the controls are of different classes, and a plain
    // braced list of their pointers would have no single type to deduce.
    for (fw::DesktopUIControl *c : std::initializer_list<fw::DesktopUIControl *> { &w.btnChangeDi,
             &w.imgWordDi, &w.lblMeaningsDi, &w.lstMeaningsDi, &w.lblSynonymsDi, &w.lstSynonymsDi })
        EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
    EXPECT_EQ(SpellingMod::currentselectedword, QStringLiteral("zorp"));
}

// Both the "none" and the "repeated" case have no suggestions; the repeated flag alone decides
// between a hidden Change button and one that reads "Delete".
TEST_F(CheckWindowTest, TheSpellingTabShowsSuggestionsNoSuggestionsOrARepeatedWord)
{
    struct Case
    {
        const char *name;
        QStringList suggestions;
        bool repeated;
        // A null pointer stands for a control that has to be hidden, so one field gives both the
        // visibility and the text to expect.
        const char *label;  // nullptr: hidden
        const char *change;  // nullptr: hidden
        bool changeAll, plus, lists;
    };
    const Case cases[] = {
        { "suggestions", { "colour", "color" }, false, nullptr, "Change", true, true, true },
        { "none", {}, false, "No suggestions", nullptr, false, true, false },
        { "repeated", {}, true, "Repeated word, consider deleting", "Delete", false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A marker no lookup would produce. If it is still there after the window opens, nothing
        // was looked up; with suggestions it has to have become "colour".
        SpellingMod::currentselectedword = QStringLiteral("untouched");
        frmCheck::Window &w = show(
            misspelt(QStringLiteral("colur"), c.suggestions), CheckModes::SpellingAll, c.repeated);
        EXPECT_EQ(tabs(w), QStringList { "Spelling" });
        EXPECT_EQ(w.txtWordSp.Text(), QStringLiteral("colur"));
        EXPECT_EQ(w.lblNoSuggestionsSp.Visible(), c.label != nullptr);
        if (c.label) {
            EXPECT_EQ(w.lblNoSuggestionsSp.Text(), QString::fromUtf8(c.label));
            EXPECT_EQ(w.lblNoSuggestionsSp.Left(), w.lstAlternativesSp.Left());
            EXPECT_EQ(w.lblNoSuggestionsSp.Top(), w.lstAlternativesSp.Top());
            EXPECT_EQ(w.lblNoSuggestionsSp.Width(), w.lstAlternativesSp.Width());
            EXPECT_EQ(w.lblNoSuggestionsSp.Height(), w.lstAlternativesSp.Height());
        }
        EXPECT_EQ(w.btnChangeSp.Visible(), c.change != nullptr);
        if (c.change) {
            EXPECT_EQ(w.btnChangeSp.Caption(), QString::fromUtf8(c.change));
        }
        EXPECT_EQ(w.btnChangeAllSp.Visible(), c.changeAll);
        EXPECT_EQ(w.cnvAddSpellingSuggestion.Visible(), c.plus);
        EXPECT_EQ(w.cnvAddFalseMisspelling.Visible(), c.plus);
        for (fw::DesktopUIControl *l :
            std::initializer_list<fw::DesktopUIControl *> { &w.lblAlternativesSp,
                &w.lstAlternativesSp, &w.lblSynonymsSp, &w.lstSynonymsSp, &w.imgWordSp })
            EXPECT_EQ(l->Visible(), c.lists) << l->Name().toStdString();
        // -1 is the list's value for no selection, which is what an empty list has to report.
        EXPECT_EQ(w.lstAlternativesSp.SelectedRowIndex(), c.lists ? 0 : -1);
        // Without suggestions, and neither a homophone nor a meaning, nothing is looked up.
        EXPECT_EQ(SpellingMod::currentselectedword,
            c.lists ? QStringLiteral("colour") : QStringLiteral("untouched"));
        // The Dictionary button never shows its placeholder, and without a lookup it names no
        // word and cannot open one that an earlier window looked up.
        EXPECT_FALSE(w.btnDictionary.Caption().contains(QStringLiteral("{0}")))
            << w.btnDictionary.Caption().toStdString();
        // With no lookup word the button has neither a caption nor a use, so a press cannot open a
        // word left over from the window of the case before.
        if (!c.lists) {
            EXPECT_TRUE(w.btnDictionary.Caption().isEmpty());
            EXPECT_FALSE(w.btnDictionary.Enabled());
        }
    }
}

// The item is both a homophone and a misspelling, so both tabs are present and a hidden button can
// be put down to the check mode alone.
TEST_F(CheckWindowTest, TheCommandButtonsFollowTheCheckMode)
{
    struct Case
    {
        CheckModes mode;
        bool spellCheckAll, nextHp, ignoreAllHp, ignoreAllSp, changeAllSp;
    };
    // At the caret in spelling mode only Spell Check All shows, since there are no further words
    // to move to or change. SpellingAll differs from the two homophone modes just in hiding Ignore
    // All on the Homophones tab.
    const Case cases[] = {
        { CheckModes::SpellingAtCaret, true, false, false, false, false },
        { CheckModes::HomophonesAtCaret, false, true, true, true, true },
        { CheckModes::SpellingAll, false, true, false, true, true },
        { CheckModes::HomophonesAll, false, true, true, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        SpellingMod::CheckItem item = misspelt(QStringLiteral("colur"), { "colour" });
        item.isHomophone = true;
        item.alternativesHp = QStringList { "colour" };
        frmCheck::Window &w = show(item, c.mode);
        EXPECT_EQ(w.btnSpellCheckAll.Visible(), c.spellCheckAll);
        EXPECT_EQ(w.btnNextHp.Visible(), c.nextHp);
        EXPECT_EQ(w.btnIgnoreAllHp.Visible(), c.ignoreAllHp);
        EXPECT_EQ(w.btnIgnoreAllSp.Visible(), c.ignoreAllSp);
        EXPECT_EQ(w.btnChangeAllSp.Visible(), c.changeAllSp);
        // The two buttons carry different captions although both move on past the word; the
        // captions hold in all four modes.
        EXPECT_EQ(w.btnNextSp.Caption(), QStringLiteral("Ignore"));
        EXPECT_EQ(w.btnNextHp.Caption(), QStringLiteral("Next"));
    }
}

// The wider Swedish button also moves left, so it stays centred: 36 + 200 / 2 is 136 and 14 + 246
// / 2 is 137. Changing the width without the left edge would push it off to the right.
TEST_F(CheckWindowTest, SpellCheckAllTakesTheSwedishPlaceInASwedishInterface)
{
    for (const char *language : { "en-GB", "sv" }) {
        // The language is set before the window is shown, so the window is built and placed for
        // it.
        fw::setInterfaceLanguage(QString::fromLatin1(language));
        frmCheck::Window &w
            = show(misspelt(QStringLiteral("colur"), { "colour" }), CheckModes::SpellingAtCaret);
        const bool swedish = QByteArray(language) == "sv";
        EXPECT_EQ(w.btnSpellCheckAll.Left(), swedish ? 14 : 36) << language;
        EXPECT_EQ(w.btnSpellCheckAll.Width(), swedish ? 246 : 200) << language;
        EXPECT_EQ(w.btnSpellCheckAll.Caption(), App::strSpellCheckAll()) << language;
    }
}

TEST_F(CheckWindowTest, TheNextWindowOpensWhereTheLastWasLeftAndAsWideAsItWasLeft)
{
    launch(QStringLiteral("Teh cat sat on teh mat"));
    frmCheck::Window *first = frmCheck::existing();
    ASSERT_NE(first, nullptr);
    // The place comes from the settings written in SetUp.
    EXPECT_EQ(first->Bounds().Left, 120);
    EXPECT_EQ(first->Bounds().Top, 90);
    EXPECT_EQ(first->Width(), frmCheck::Window::kExpandedWidth);
    EXPECT_EQ(first->Height(), frmCheck::Window::kHeightWithoutTranslation);
    EXPECT_FALSE(first->txtTranslation.Visible());

    // Moves the window but keeps its size, so the narrower width seen later can only come from the
    // expand canvas.
    first->setBounds(300, 210, first->Bounds().Width, first->Bounds().Height);
    // A handler can be unset, so its presence is asserted before it is called directly with a
    // click position.
    ASSERT_TRUE(first->cnvExpand.MouseDown);
    first->cnvExpand.MouseDown(1, 1);
    EXPECT_EQ(first->Width(), frmCheck::Window::kCollapsedWidth);
    // The click changes the setting at once, before the window goes away, whereas the moved place
    // is looked for in the settings only after the next window has opened.
    EXPECT_FALSE(facets::settingsLoading(main()).frmCheckExpanded);

    // Moving on replaces the window. The old place has to be stored before the new window reads
    // it, which the settings and the new bounds confirm together with 300 and 210.
    first->btnNextSp.Press();
    frmCheck::Window *second = frmCheck::existing();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->txtWordSp.Text(), QStringLiteral("teh"));
    EXPECT_EQ(facets::settingsLoading(main()).frmCheckLeft, 300);
    EXPECT_EQ(facets::settingsLoading(main()).frmCheckTop, 210);
    EXPECT_EQ(second->Bounds().Left, 300);
    EXPECT_EQ(second->Bounds().Top, 210);
    EXPECT_EQ(second->Width(), frmCheck::Window::kCollapsedWidth);
    // A second click on the same canvas goes the other way, so the canvas is a toggle that follows
    // the stored state and not a one-way command.
    second->cnvExpand.MouseDown(1, 1);
    EXPECT_EQ(second->Width(), frmCheck::Window::kExpandedWidth);
    EXPECT_TRUE(facets::settingsLoading(main()).frmCheckExpanded);
}

// Close and Escape have to end the session in the same way: one StopCheck(True), one closing, both
// flags down and the corrected text pasted.
TEST_F(CheckWindowTest, CloseAndEscapeEndTheSession)
{
    for (const bool escape : { false, true }) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        // Both rounds run within one test, so SetUp does not run between them. The call list, the
        // window's static state and the pasted texts are emptied here, or the second round would
        // see the first one's results.
        SpellingMod::sessionCalls.clear();
        frmCheck::reset();
        keys->pasted.clear();
        launch(QStringLiteral("a colur here"));
        frmCheck::Window *w = frmCheck::existing();
        ASSERT_NE(w, nullptr);
        // A correction was made, so the end pastes the text back.
        SpellingMod::mistakesCorrected = true;
        // Setting the session's text by hand stands for a correction made earlier. It differs from
        // the launched text, so the paste proves that the session's own text is what goes back.
        SpellingMod::checkAnywhereText = QStringLiteral("a colour here");
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the session is already over on the
            // next line and the window pointer is not used again.
            QApplication::sendEvent(w->widget(), &key);
        } else {
            w->btnClose.Press();
        }
        // Looks for the call anywhere in the list, since ending a check may record other calls
        // around it.
        EXPECT_TRUE(SpellingMod::sessionCalls.contains(QStringLiteral("StopCheck(True)")))
            << SpellingMod::sessionCalls.join(u',').toStdString();
        EXPECT_EQ(frmCheck::existing(), nullptr);
        EXPECT_EQ(frmCheck::closings, 1);
        EXPECT_FALSE(SpellingMod::frmCheckShowing);
        EXPECT_FALSE(SpellingMod::checkingAWord);
        EXPECT_EQ(keys->pasted, QStringList { "a colour here" });
    }
}

// "Teh" gets only a Spelling tab, yet btnNextHp is pressed as well: it is found by name whether or
// not its tab is there, and has to do the same as its twin.
TEST_F(CheckWindowTest, NextAndIgnoreBothMoveOnPastTheWord)
{
    for (const char *button : { "btnNextHp", "btnNextSp" }) {
        SCOPED_TRACE(button);
        frmCheck::reset();
        launch(QStringLiteral("Teh cat sat on teh mat"));
        frmCheck::Window *w = frmCheck::existing();
        ASSERT_NE(w, nullptr);
        // Emptied after launch, so that the first entry read below belongs to the press and not to
        // the start of the session.
        SpellingMod::sessionCalls.clear();
        static_cast<fw::DesktopButton *>(w->ControlByName(QLatin1String(button)))->Press();
        ASSERT_FALSE(SpellingMod::sessionCalls.isEmpty());
        EXPECT_EQ(SpellingMod::sessionCalls.front(), QStringLiteral("MoveToNextError(True)"));
        // This is the difference from Ignore All: the word is skipped once and not remembered, so
        // the later "teh" still gets its window.
        EXPECT_TRUE(SpellingMod::spellCheckIgnoreList.isEmpty());
        ASSERT_NE(frmCheck::existing(), nullptr);
        EXPECT_EQ(frmCheck::existing()->txtWordSp.Text(), QStringLiteral("teh"));
    }
}

// The selected row and the lookup word can differ. Change writes the lookup word, but Change All
// has to store the selected row, because its pair is applied to later words too.
TEST_F(CheckWindowTest, ChangeAllRecordsTheSelectedSuggestionNotALaterLookup)
{
    launch(QStringLiteral("Teh cat sat on teh mat"));
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    const QString suggestion = w->lstAlternativesSp.SelectedRowText();
    ASSERT_FALSE(suggestion.isEmpty());
    // Changes the lookup word while the list's selection stays where it is, so storing the wrong
    // one of the two would show up as "synonym".
    w->UpdateLookup(QStringLiteral("synonym"));
    w->btnChangeAllSp.Press();
    // The pair also takes the later "teh", which ends the check.
    EXPECT_EQ(events, (QStringList { "SpellcheckReplaced", "SpellcheckExited" }));
    ASSERT_EQ(SpellingMod::spellCheckChangeList.size(), 1U);
    // The pair keeps the word with its capital as it stood in the text, and still matches the
    // lower-case "teh" further on.
    EXPECT_EQ(SpellingMod::spellCheckChangeList[0].word, QStringLiteral("Teh"));
    EXPECT_EQ(SpellingMod::spellCheckChangeList[0].replacement, suggestion);
}

// The event is sent before the selection is looked at, so it is counted even though no pair is
// stored and the session does not move.
TEST_F(CheckWindowTest, ChangeAllWithoutASelectedSuggestionSendsTheEventAndChangesNothing)
{
    launch(QStringLiteral("Teh cat sat"));
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    w->lstAlternativesSp.setSelectedRowIndex(-1);
    w->btnChangeAllSp.Press();
    EXPECT_EQ(events, QStringList { "SpellcheckReplaced" });
    EXPECT_TRUE(SpellingMod::spellCheckChangeList.empty());
    EXPECT_EQ(frmCheck::existing(), w) << "the window stays on the word";
}

TEST_F(CheckWindowTest, SpellingChangeUsesTheLookupWordAndDeleteAnEmptyReplacement)
{
    launch(QStringLiteral("Teh cat"));
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    // A synonym looked up after the suggestion is what the change writes.
    w->UpdateLookup(QStringLiteral(" Tea "));
    w->btnChangeSp.Press();
    // The blanks around the lookup word are dropped, so " Tea " turns "Teh cat" into "Tea cat"
    // with a single space.
    EXPECT_EQ(keys->pasted, QStringList { "Tea cat" });
}

// The launch comes first so that the session knows where "Teh" stands in its text; show then only
// changes how that word is presented. Without the launch there would be no text to delete from.
TEST_F(CheckWindowTest, DeleteOnARepeatedWordPassesAnEmptyReplacement)
{
    launch(QStringLiteral("Teh cat"));
    // The session's word shown as a repeated word.
    frmCheck::Window &w = show(misspelt(QStringLiteral("Teh"), {}), CheckModes::SpellingAll, true);
    ASSERT_EQ(w.btnChangeSp.Caption(), QStringLiteral("Delete"));
    w.btnChangeSp.Press();
    ASSERT_FALSE(events.isEmpty());
    // Only the first event is compared, as the check ends right after the deletion and may send
    // more.
    EXPECT_EQ(events.front(), QStringLiteral("SpellcheckReplaced"));
    ASSERT_EQ(keys->pasted.size(), 1);
    // Trimmed before comparing, so the test does not settle whether the blank after the deleted
    // word goes with it.
    EXPECT_EQ(keys->pasted[0].trimmed(), QStringLiteral("cat"));
}

TEST_F(CheckWindowTest, IgnoreAllIgnoresTheSpellingTabsWord)
{
    launch(QStringLiteral("Teh cat sat on teh mat"));
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    w->btnIgnoreAllSp.Press();
    // "Teh" is remembered in lower case, which lets the entry cover the later "teh" as well.
    EXPECT_EQ(SpellingMod::spellCheckIgnoreList, QStringList { "teh" });
    // The later "teh" is passed over: the check ends.
    EXPECT_EQ(frmCheck::existing(), nullptr);
    // The one message is the one shown at the end of a check that ran out of words.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(CheckWindowTest, IgnoreAllOnTheHomophonesTabIgnoresTheHomophone)
{
    // The table has to be filled before launch, because the session looks for homophones as soon
    // as it starts.
    useDatabase(kHomophones);
    launch(QStringLiteral("Their cat"), CheckModes::HomophonesAll);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tabs(*w), QStringList { "Homophones" });
    EXPECT_EQ(w->txtWordHp.Text(), QStringLiteral("Their"));
    EXPECT_TRUE(w->btnIgnoreAllHp.Visible());
    w->btnIgnoreAllHp.Press();
    // The ignored word is logged in lower case although the tab shows "Their" as it stands in the
    // text.
    EXPECT_EQ(logged(QStringLiteral("SpellingMod.IgnoreHomophone: ")),
        QStringList { "SpellingMod.IgnoreHomophone: their" });
}

// Covers the check inside the button's own action. Clearing the selection disables the button, so
// it is enabled again by hand to let the press get that far.
TEST_F(CheckWindowTest, HomophonesChangeNeedsASelectedHomophone)
{
    useDatabase(kHomophones);
    launch(QStringLiteral("Their cat"), CheckModes::HomophonesAll);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lstAlternativesHp.RowCount(), 3);
    EXPECT_EQ(w->lstAlternativesHp.SelectedRowIndex(), 0);
    w->lstAlternativesHp.setSelectedRowIndex(-1);
    w->btnChangeHp.setEnabled(true);
    SpellingMod::sessionCalls.clear();
    w->btnChangeHp.Press();
    EXPECT_EQ(frmCheck::existing(), w) << "nothing is sent to the session";
    EXPECT_TRUE(SpellingMod::sessionCalls.isEmpty());
    EXPECT_TRUE(keys->pasted.isEmpty());

    w->lstAlternativesHp.setSelectedRowIndex(1);
    const QString chosen = w->lstAlternativesHp.SelectedRowText();
    SpellingMod::sessionCalls.clear();
    w->btnChangeHp.Press();
    // value(0) gives an empty string when the list is empty, so a press that did nothing shows as
    // a failed comparison and not as a crash.
    EXPECT_EQ(SpellingMod::sessionCalls.value(0), QStringLiteral("UnhighlightCurrentWord"));
    EXPECT_EQ(frmCheck::existing(), nullptr);
    // The row's text is written just as the list shows it, and since "cat" is no homophone the
    // check ends and pastes at once.
    EXPECT_EQ(keys->pasted, QStringList { chosen + QStringLiteral(" cat") });
}

TEST_F(CheckWindowTest, MeaningsChangeNeedsADifferentLookupWord)
{
    launch(QStringLiteral("Teh dog"));
    // The session's word shown with meanings (they come from Word, which copied text has not).
    SpellingMod::CheckItem item;
    item.word = QStringLiteral("Teh");
    item.hasMeaning = true;
    item.alternativesDict = QStringList { "the definite article" };
    frmCheck::Window &w = show(item, CheckModes::SpellingAll);
    EXPECT_EQ(tabs(w), QStringList { "Meanings" });
    ASSERT_EQ(SpellingMod::currentselectedword, QStringLiteral("Teh"));
    // Emptied after show, so that an empty list after the press means the press itself called
    // nothing.
    SpellingMod::sessionCalls.clear();
    w.btnChangeDi.Press();
    EXPECT_EQ(frmCheck::existing(), &w) << "the same word changes nothing";
    EXPECT_TRUE(SpellingMod::sessionCalls.isEmpty());

    // Another letter case is a change; in copied text a meaning change moves on and leaves
    // the text as it is.
    w.UpdateLookup(QStringLiteral("TEH"));
    w.btnChangeDi.Press();
    // The comparison with the word heeds letter case: "TEH" differs from "Teh", so the session
    // moves on. MoveToNextError gets False here, where Next and Ignore pass True.
    EXPECT_EQ(SpellingMod::sessionCalls.mid(0, 2),
        (QStringList { "UnhighlightCurrentWord", "MoveToNextError(False)" }));
    EXPECT_EQ(frmCheck::existing(), nullptr);
    // "dog" is no problem word, so moving on ends the check, which shows its one message.
    EXPECT_EQ(messages.size(), 1);
}

// A selected row sets three things together: the lookup word, the description and the Change
// button. Row 0 gives a description but no Change; row 1 gives both; no row turns Change off and
// leaves the lookup word as it was.
TEST_F(CheckWindowTest, AChosenHomophoneIsLookedUpAndOnlyALaterRowEnablesChange)
{
    useDatabase(kHomophones);
    launch(QStringLiteral("Their cat"), CheckModes::HomophonesAll);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->btnChangeHp.Enabled()) << "row 0 is the word itself";
    EXPECT_EQ(w->txtDescriptionHp.Text(), QStringLiteral("belonging to them"));
    w->lstAlternativesHp.setSelectedRowIndex(1);
    EXPECT_TRUE(w->btnChangeHp.Enabled());
    EXPECT_EQ(SpellingMod::currentselectedword, w->lstAlternativesHp.CellTextAt(1, 0));
    EXPECT_EQ(w->txtDescriptionHp.Text(), QStringLiteral("in that place"));
    w->lstAlternativesHp.setSelectedRowIndex(-1);
    EXPECT_FALSE(w->btnChangeHp.Enabled());
    EXPECT_EQ(SpellingMod::currentselectedword, w->lstAlternativesHp.CellTextAt(1, 0))
        << "no selection, no lookup";
}

TEST_F(CheckWindowTest, AChosenSynonymIsWhatChangeWritesWhileChangeAllKeepsTheSuggestion)
{
    launch(QStringLiteral("Teh cat sat on teh mat"));
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    // Read before the synonym is chosen, to show afterwards that choosing one leaves the
    // suggestion selected.
    const QString suggestion = w->lstAlternativesSp.SelectedRowText();
    // Synonyms come from Word, which this session has not; the user's choice is what counts.
    w->lstSynonymsSp.AddRow(QStringList { "Thee" });
    w->lstSynonymsSp.setSelectedRowIndex(0);
    EXPECT_EQ(SpellingMod::currentselectedword, QStringLiteral("Thee"));
    EXPECT_EQ(w->lstAlternativesSp.SelectedRowText(), suggestion);
    w->btnChangeSp.Press();
    frmCheck::Window *next = frmCheck::existing();
    ASSERT_NE(next, nullptr);
    // On the last problem word Change All ends the check, which brings the single paste whose
    // start is compared below.
    next->btnChangeAllSp.Press();
    ASSERT_EQ(keys->pasted.size(), 1);
    EXPECT_TRUE(keys->pasted[0].startsWith(QStringLiteral("Thee cat sat on ")))
        << keys->pasted[0].toStdString();
}

// The word is "big", so "large" and "Big" enable Change and "big" does not: the comparison is
// exact, letter case included.
TEST_F(CheckWindowTest, AChosenMeaningThatDiffersFromTheWordEnablesChange)
{
    SpellingMod::CheckItem item;
    item.word = QStringLiteral("big");
    item.hasMeaning = true;
    item.alternativesDict = QStringList { "large", "Big", "big" };
    frmCheck::Window &w = show(item, CheckModes::SpellingAll);
    EXPECT_EQ(w.lstMeaningsDi.SelectedRowIndex(), -1);
    struct Case
    {
        int row;
        bool enabled;
    };
    for (const Case c : { Case { 0, true }, Case { 1, true }, Case { 2, false } }) {
        w.lstMeaningsDi.setSelectedRowIndex(c.row);
        EXPECT_EQ(SpellingMod::currentselectedword, w.lstMeaningsDi.CellTextAt(c.row, 0));
        EXPECT_EQ(w.btnChangeDi.Enabled(), c.enabled) << c.row;
    }
    w.lstMeaningsDi.setSelectedRowIndex(0);
    ASSERT_TRUE(w.txtWordDi.MouseDown);
    // A click on the word itself looks it up again, which turns Change off because the lookup word
    // now equals the word. The list keeps row 0 selected, so the button follows the lookup and not
    // the selection.
    EXPECT_FALSE(w.txtWordDi.MouseDown(1, 1));
    EXPECT_EQ(SpellingMod::currentselectedword, QStringLiteral("big"));
    EXPECT_FALSE(w.btnChangeDi.Enabled());
    EXPECT_EQ(w.lstMeaningsDi.SelectedRowIndex(), 0);
}

TEST_F(CheckWindowTest, ThePlusCanvasesAddASuggestionOrAcceptTheWordOnThePress)
{
    launch(QStringLiteral("Teh cat sat on teh mat"));
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->cnvAddSpellingSuggestion.MouseDown);
    // Starts as a different input type from the one expected, so the comparison below fails if the
    // input window did not open.
    LectavoMod::InputTypes mode = LectavoMod::InputTypes::CloseOnly;
    // The canvas's handler does not return until the input window is closed, so this call is
    // queued beforehand. It runs while that window is open, notes its type and cancels it; without
    // it the test would wait there.
    clock().callLater(0, [&] {
        frmInput *input = frmInput::existing();
        ASSERT_NE(input, nullptr);
        mode = input->inputType;
        input->btnCancel.Press();
    });
    EXPECT_FALSE(w->cnvAddSpellingSuggestion.MouseDown(2, 2));
    EXPECT_EQ(mode, LectavoMod::InputTypes::SpellingSuggestion);
    // Cancelling the input adds nothing and does not move the session on, so the second canvas can
    // be tried on the same window.
    EXPECT_EQ(frmCheck::existing(), w) << "the window stays on the word";

    SpellingMod::sessionCalls.clear();
    ASSERT_TRUE(w->cnvAddFalseMisspelling.MouseDown);
    // Accepting the word takes effect on the press with no window in between: the event is sent
    // and the session moves on as it does for Next.
    EXPECT_FALSE(w->cnvAddFalseMisspelling.MouseDown(2, 2));
    EXPECT_EQ(events, QStringList { "SpellcheckExceptionAdded" });
    ASSERT_FALSE(SpellingMod::sessionCalls.isEmpty());
    EXPECT_EQ(SpellingMod::sessionCalls.front(), QStringLiteral("MoveToNextError(True)"));
}

// The copied text is stored but no session is launched; the caret window is put up with show. The
// button then has to stop that one-word check and start a full one over the stored text, beginning
// again at "Teh".
TEST_F(CheckWindowTest, SpellCheckAllEndsTheWordsSessionAndChecksTheWholeText)
{
    facets::checkCommands(main()).copiedText = QStringLiteral("Teh cat sat on teh mat");
    frmCheck::Window &w
        = show(misspelt(QStringLiteral("Teh"), { "The" }), CheckModes::SpellingAtCaret);
    SpellingMod::sessionCalls.clear();
    w.btnSpellCheckAll.Press();
    EXPECT_EQ(SpellingMod::currentCheckMode, CheckModes::SpellingAll);
    // The sender takes the name as the window gives it; dropping blanks is its own business.
    EXPECT_EQ(events, QStringList { "SpellcheckAllSelected " });
    ASSERT_GE(SpellingMod::sessionCalls.size(), 2);
    EXPECT_EQ(SpellingMod::sessionCalls.front(), QStringLiteral("StopCheck(True)"));
    // One closing, for the caret window; the window found below belongs to the new check.
    EXPECT_EQ(frmCheck::closings, 1);
    ASSERT_NE(frmCheck::existing(), nullptr);
    EXPECT_EQ(frmCheck::existing()->txtWordSp.Text(), QStringLiteral("Teh"));
    // The new check has to keep the application the caret check was for, which show set to Other.
    EXPECT_EQ(SpellingMod::currentAppFocused, CurrentApplications::Other);
}

TEST_F(CheckWindowTest, DictionaryAddressesCarryTheWordPercentEncoded)
{
    struct Case
    {
        const char *word;
        const char *address;
    };
    // Letters, digits and the marks - . _ ~ stay as they are; the rest is encoded byte by byte
    // from UTF-8, so "ö" takes two groups, %C3%B6. An empty word leaves just the scheme.
    const Case cases[] = {
        { "house", "dict://house" },
        { "", "dict://" },
        { "ice cream", "dict://ice%20cream" },
        { "say \"hi\"\\", "dict://say%20%22hi%22%5C" },
        { "smörgås", "dict://sm%C3%B6rg%C3%A5s" },
        { "a-b.c_d~e", "dict://a-b.c_d~e" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            frmCheck::DictionaryAddress(QString::fromUtf8(c.word)), QString::fromLatin1(c.address))
            << c.word;
}

// The Dictionary button is there to press only where the desktop has an application for
// dict: addresses, registered as the desktop registers one (desktop entries and mimeapps.list
// files in the case's own XDG folders), and then it opens the lookup word there.
TEST_F(CheckWindowTest, TheDictionaryButtonIsEnabledOnlyWhereAnApplicationTakesDictAddresses)
{
    // The system's folders are the case's own too, so that the machine's applications count
    // for nothing.
    setEnv("XDG_DATA_DIRS", path(QStringLiteral("system-data")));
    setEnv("XDG_CONFIG_DIRS", path(QStringLiteral("system-config")));
    // The first name, in lower case, is the prefix of the desktop's own list, which is why one
    // case writes test-mimeapps.list.
    setEnv("XDG_CURRENT_DESKTOP", QStringLiteral("Test:Other"));
    // XDG_DATA_HOME and XDG_CONFIG_HOME have to point into the test's own folders by now, since
    // the loop below deletes the applications folder and mimeapps.list found under them.
    const QString userApps
        = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    const QString userConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString systemApps = path(QStringLiteral("system-data/applications"));
    const QString systemConfig = path(QStringLiteral("system-config"));
    // The two entries differ only in their MimeType line. Both end with a line break inside their
    // one group, so a case can add a key such as Hidden=true simply by appending it.
    const QByteArray handler = "[Desktop Entry]\nType=Application\nName=Words\nExec=words %u\n"
                               "MimeType=text/plain;x-scheme-handler/dict;\n";
    const QByteArray plain = "[Desktop Entry]\nType=Application\nName=Words\nExec=words %u\n";
    struct File
    {
        QString path;
        QByteArray content;
        // Lets a type cache look out of date compared with the folder it lies in.
        bool old = false;  // made an hour before the rest
    };
    struct Case
    {
        const char *name;
        std::vector<File> files;
        bool enabled;
    };
    // The cases pair up: the same entry with and without the type, in the user's and the system's
    // folder, with its program present and missing, with its cache current and stale. An entry of
    // the same file name in the user's folder stands in front of the system's, so Hidden=true
    // there removes words.desktop altogether.
    const std::vector<Case> cases = {
        { "nothing installed", {}, false },
        { "the user's entry lists the type", { { userApps + "/words.desktop", handler } }, true },
        { "a system entry in a subfolder", { { systemApps + "/kde/words.desktop", handler } },
            true },
        { "an entry for other types only",
            { { userApps + "/words.desktop", plain + "MimeType=text/plain;\n" } }, false },
        { "a link, no application",
            { { userApps + "/words.desktop",
                "[Desktop Entry]\nType=Link\nURL=dict://\nMimeType=x-scheme-handler/dict;\n" } },
            false },
        { "the user's default in mimeapps.list",
            { { userApps + "/words.desktop", plain },
                { userConfig + "/mimeapps.list",
                    "[Default Applications]\nx-scheme-handler/dict=words.desktop;\n" } },
            true },
        { "an association added in the desktop's own system list",
            { { systemApps + "/words.desktop", plain },
                { systemConfig + "/test-mimeapps.list",
                    "[Added Associations]\nx-scheme-handler/dict=words.desktop;\n" } },
            true },
        { "a default that is not installed",
            { { userConfig + "/mimeapps.list",
                "[Default Applications]\nx-scheme-handler/dict=gone.desktop;\n" } },
            false },
        { "the user's list removes the association",
            { { systemApps + "/words.desktop", handler },
                { userConfig + "/mimeapps.list",
                    "[Removed Associations]\nx-scheme-handler/dict=words.desktop;\n" } },
            false },
        { "the user's hidden entry deletes the system's",
            { { systemApps + "/words.desktop", handler },
                { userApps + "/words.desktop", handler + "Hidden=true\n" } },
            false },
        { "its TryExec program is missing",
            { { userApps + "/words.desktop", handler + "TryExec=/nonexistent/words\n" } }, false },
        { "its TryExec program is present",
            { { userApps + "/words.desktop", handler + "TryExec=sh\n" } }, true },
        // A folder's type cache, newer than the folder, is what the desktop goes by; an older one
        // is not.
        { "a system folder's type cache names the entry",
            { { systemApps + "/words.desktop", handler },
                { systemApps + "/mimeinfo.cache",
                    "[MIME Cache]\ntext/plain=words.desktop;\n"
                    "x-scheme-handler/dict=words.desktop;\n" } },
            true },
        { "a system folder's type cache leaves the entry out",
            { { systemApps + "/words.desktop", handler },
                { systemApps + "/mimeinfo.cache", "[MIME Cache]\ntext/plain=words.desktop;\n" } },
            false },
        { "a type cache older than its folder",
            { { systemApps + "/mimeinfo.cache", "[MIME Cache]\ntext/plain=other.desktop;\n", true },
                { systemApps + "/words.desktop", handler } },
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before installed. removeRecursively also reports success for a
        // folder that does not exist, so the first case passes here too.
        for (const QString &folder : { userApps, systemApps, systemConfig })
            ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile::remove(userConfig + QStringLiteral("/mimeapps.list"));
        // The files are written in the order listed, and that order counts: adding words.desktop
        // after the cache renews the folder's time, while a cache written last is as new as its
        // folder.
        for (const File &f : c.files) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(f.path).path()));
            QFile file(f.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(f.content);
            // The content has to be on its way to the file before its time is set, or a later
            // write would bring the time back to now.
            ASSERT_TRUE(file.flush());
            if (f.old) {
                // Takes the cache 3600 seconds back, well before the folder's time, so coarse file
                // times cannot blur which of the two is newer.
                ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                    QFileDevice::FileModificationTime));
            }
        }
        opened.clear();
        frmCheck::Window &w
            = show(misspelt(QStringLiteral("colur"), { "colour" }), CheckModes::SpellingAll);
        EXPECT_EQ(w.btnDictionary.Enabled(), c.enabled);
        // Pressed in the disabled cases as well, to show that the press then opens nothing.
        w.btnDictionary.Press();
        if (c.enabled) {
            ASSERT_EQ(opened.size(), 1U);
            EXPECT_EQ(opened[0].target, QStringLiteral("dict://colour"));
            EXPECT_EQ(frmCheck::existing(), &w) << "the window stays as it was";
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    // An error during the search could also leave the button disabled, so the log has to show that
    // none of the "false" cases came about that way.
    EXPECT_TRUE(logged(QStringLiteral("frmCheck.DesktopHasDictionaryHandler Error")).isEmpty());
}

// The window's opening step fails for want of an item. It has to log that once, drop the loading
// flag and still leave a window that Close can end; a flag left on would outlast this window.
TEST_F(CheckWindowTest, AnOpeningWithoutACheckItemLeavesNoStuckLoadingFlag)
{
    SpellingMod::currentCheckItem.reset();
    SpellingMod::checkingAWord = true;
    frmCheck::Show();
    EXPECT_FALSE(SpellingMod::checkLoading);
    EXPECT_EQ(logged(QStringLiteral("frmCheck.Opening Error (")).size(), 1);
    ASSERT_NE(frmCheck::existing(), nullptr);
    EXPECT_TRUE(frmCheck::existing()->Visible()) << "Close stays at hand";
    frmCheck::existing()->btnClose.Press();
    EXPECT_EQ(frmCheck::existing(), nullptr);
}

TEST_F(CheckWindowTest, TheMutePictureFollowsTheHoverSpeechSwitchAndTheAppearance)
{
    struct Case
    {
        bool speaks, dark;
        const char *picture;
    };
    // All four combinations. The switch picks the picture's name and the appearance picks its dark
    // or light version, so neither may affect the other.
    for (const Case c : { Case { true, false, "unmute" }, Case { true, true, "unmute" },
             Case { false, false, "mute" }, Case { false, true, "mute" } }) {
        // Both the appearance and the switch are set before the window is shown, since its
        // pictures are chosen as it opens.
        fw::setDarkModeOverride(c.dark);
        facets::settingsLoading(main()).speakCheckOnHover = c.speaks;
        frmCheck::Window &w
            = show(misspelt(QStringLiteral("colur"), { "colour" }), CheckModes::SpellingAll);
        EXPECT_TRUE(
            samePicture(w.cnvMute.Backdrop(), fw::Picture::Named(QLatin1String(c.picture), c.dark)))
            << c.picture << (c.dark ? "_dm" : "");
        // SetUp stores the window as expanded, so the canvas offers "showless", the picture for
        // collapsing.
        EXPECT_TRUE(samePicture(
            w.cnvExpand.Backdrop(), fw::Picture::Named(QStringLiteral("showless"), c.dark)));
    }
    // The override is not bound to this window, so it is lifted here for the tests that follow.
    fw::setDarkModeOverride(std::nullopt);
}

// Setting the text alone is not relied on to resize the window: ChangeWindowHeight reads it and
// picks the height. Emptying the text and calling it again has to bring back the lower window.
TEST_F(CheckWindowTest, ATranslationMakesTheWindowTallerAndShowsItsLine)
{
    frmCheck::Window &w
        = show(misspelt(QStringLiteral("colur"), { "colour" }), CheckModes::SpellingAll);
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithoutTranslation);
    w.txtTranslation.setText(QStringLiteral("färg"));
    w.ChangeWindowHeight();
    EXPECT_TRUE(w.txtTranslation.Visible());
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithTranslation);
    EXPECT_EQ(w.txtTranslation.Width(), w.Width()) << "the line spans the window";
    // Collapsing has to narrow the translation line along with the window and keep its text.
    w.ChangeWindowWidth(false);
    EXPECT_EQ(w.txtTranslation.Width(), frmCheck::Window::kCollapsedWidth);
    EXPECT_EQ(w.txtTranslation.Text(), QStringLiteral("färg"));
    w.txtTranslation.setText(QString());
    w.ChangeWindowHeight();
    EXPECT_FALSE(w.txtTranslation.Visible());
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithoutTranslation);
}

// Every list of the window shows whole rows, in the system font and in a large one: the rows
// it shows stand wholly inside it and are drawn, each is as high as its text, and the list
// stays in its place above the control below it.
TEST_F(CheckWindowTest, TheListsShowOnlyWholeRows)
{
    const QFont systemFont = QApplication::font();
    // The application's font comes back whatever the case ends with.
    struct FontBack
    {
        QFont font;
        // The destructor also runs when an ASSERT leaves the test early, which a plain call at the
        // end would not survive.
        ~FontBack() { QApplication::setFont(font); }
    } back { systemFont };
    QFont large = systemFont;
    large.setPointSizeF(systemFont.pointSizeF() * 2);
    struct Case
    {
        const char *name;
        QFont font;
        // Without a lower bound a list that shows no rows would pass, as it has none to cut off.
        // The doubled font leaves room for fewer, so one row is enough there.
        int leastRows;
    };
    const Case cases[] = { { "system", systemFont, 3 }, { "large", large, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before show, so that the window's lists work out their row height in this font.
        QApplication::setFont(c.font);
        SpellingMod::CheckItem item;
        item.word = QStringLiteral("there");
        item.isHomophone = item.isSpelling = item.hasMeaning = true;
        // Eight rows are more than the lists can hold, so the last ones have to be scrolled to and
        // the lower edge really is put to the test.
        for (int i = 0; i < 8; ++i) {
            item.alternativesHp << QStringLiteral("homophone %1").arg(i);
            item.alternativesSp << QStringLiteral("suggestion %1").arg(i);
            item.alternativesDict << QStringLiteral("meaning %1").arg(i);
        }
        frmCheck::Window &w = show(item, CheckModes::HomophonesAll);
        for (fw::DesktopListBox *list : { &w.lstSynonymsSp, &w.lstSynonymsDi }) {
            // The item carries no synonyms, so both lists are filled by hand, after emptying them
            // so that they have exactly eight rows.
            list->RemoveAllRows();
            for (int i = 0; i < 8; ++i)
                list->AddRow(QStringLiteral("synonym %1").arg(i));
        }
        // The item has all three flags, so panels 0, 1 and 2 are Homophones, Spelling and
        // Meanings. Where below is the tab panel itself, the list is the last control on its tab.
        const struct
        {
            int panel;
            fw::DesktopListBox *list;
            fw::DesktopUIControl *below;
        } lists[] = {
            { 0, &w.lstAlternativesHp, &w.lblDescriptionHp },
            { 1, &w.lstAlternativesSp, &w.lblSynonymsSp },
            { 1, &w.lstSynonymsSp, &w.tpCheck },
            { 2, &w.lstMeaningsDi, &w.lblSynonymsDi },
            { 2, &w.lstSynonymsDi, &w.tpCheck },
        };
        for (const auto &l : lists) {
            SCOPED_TRACE(l.list->Name().toStdString());
            // The list's tab has to be in front before the picture is taken, or the list would be
            // neither visible nor drawn.
            w.tpCheck.setSelectedPanelIndex(l.panel);
            const QImage picture = testsupport::writeScreenshot(w.widget(),
                QStringLiteral("check-window-rows-%1-%2.png")
                    .arg(QLatin1String(c.name), l.list->Name()));
            auto *view = qobject_cast<QAbstractItemView *>(l.list->widget());
            ASSERT_NE(view, nullptr);
            // The viewport leaves out the frame, so this is the height the rows really have. With
            // 60 pixels and rows of 20, rows 0 to 2 end at 19, 39 and 59, which is within 60 - 1;
            // row 3 starts at 60 and ends the loop with whole at 3.
            const int height = view->viewport()->height();
            const int textHeight = QFontMetrics(view->font()).height();
            int whole = 0;
            for (int row = 0; row < l.list->RowCount(); ++row) {
                const QRect rect = view->visualRect(view->model()->index(row, 0));
                if (rect.top() >= height)
                    break;
                EXPECT_LE(rect.bottom(), height - 1)
                    << "row " << row << " is cut off: " << rect.top() << "-" << rect.bottom()
                    << " in a list " << height << " high";
                EXPECT_GE(rect.height(), textHeight) << "row " << row;
                ++whole;
            }
            EXPECT_GE(whole, c.leastRows);
            // The rows below are reached with the list's scroll bar.
            EXPECT_LT(whole, l.list->RowCount());
            EXPECT_TRUE(view->verticalScrollBar()->isVisible());
            EXPECT_TRUE(
                testsupport::rowsNotDrawn(w.widget(), l.list->widget(), whole, picture).empty());
            const std::int64_t bottom = l.list->Top() + l.list->Height();
            // A list at the foot of its tab has to end strictly inside the panel that holds it; a
            // list above another control may just touch it.
            if (l.below == &w.tpCheck)
                EXPECT_LT(bottom, w.tpCheck.Top() + w.tpCheck.Height());
            else
                EXPECT_LE(bottom, l.below->Top());
        }
    }
}

// The states the window's pictures and fit checks go through: every tab, the caret mode, no
// suggestions, a repeated word, meanings only and no meanings.
struct StateCase
{
    // Goes into the picture's file name and into the lines of the fit check, so it has to differ
    // from one state to the next.
    const char *name;
    SpellingMod::CheckItem item;
    CheckModes mode;
    bool repeated;
    // Counts the tabs that remain for the item, not the three possible ones: Meanings is 2 when
    // all flags are set and 0 when it stands alone.
    int panel;
};

std::vector<StateCase> stateCases()
{
    // One item serves three states; with all its flags set it has all three tabs, and only the
    // selected panel differs.
    SpellingMod::CheckItem all;
    all.word = QStringLiteral("there");
    all.isHomophone = all.isSpelling = all.hasMeaning = true;
    all.alternativesHp = QStringList { "their", "they're" };
    all.alternativesSp = QStringList { "three", "these" };
    all.alternativesDict = QStringList { "in that place", "at that point" };
    SpellingMod::CheckItem meanings;
    meanings.word = QStringLiteral("big");
    meanings.hasMeaning = true;
    meanings.alternativesDict = QStringList { "large", "important" };
    // No flag is set, which leads to the Meanings tab with its "No suggestions" label.
    SpellingMod::CheckItem none;
    none.word = QStringLiteral("zorp");
    return {
        { "homophones", all, CheckModes::HomophonesAll, false, 0 },
        { "spelling", all, CheckModes::HomophonesAll, false, 1 },
        { "meanings", all, CheckModes::HomophonesAll, false, 2 },
        { "spelling-caret", misspelt(QStringLiteral("colur"), { "colour", "color" }),
            CheckModes::SpellingAtCaret, false, 0 },
        { "no-suggestions", misspelt(QStringLiteral("xqzt"), {}), CheckModes::SpellingAll, false,
            0 },
        { "repeated", misspelt(QStringLiteral("the"), {}), CheckModes::SpellingAll, true, 0 },
        { "meanings-only", meanings, CheckModes::SpellingAll, false, 0 },
        { "no-meanings", none, CheckModes::SpellingAll, false, 0 },
    };
}

// Writes a picture for each of the eight states in four languages, 32 in all, and checks on the
// way that one-line texts fit their controls.
TEST_F(CheckWindowTest, PicturesOfEachStateInEnglishSwedishGermanAndWelsh)
{
    const std::vector<StateCase> cases = stateCases();
    for (const char *language : { "en-GB", "sv", "de", "cy" }) {
        fw::setInterfaceLanguage(QString::fromLatin1(language));
        for (const StateCase &c : cases) {
            frmCheck::Window &w = show(c.item, c.mode, c.repeated);
            w.tpCheck.setSelectedPanelIndex(c.panel);
            // Every caption and label fits its control in this language.
            for (int i = 0; i < w.ControlCount(); ++i) {
                fw::DesktopUIControl *control = w.ControlAt(i);
                const auto *label = dynamic_cast<fw::DesktopLabel *>(control);
                // Labels that wrap are left out, because the width they would like says nothing
                // about whether they fit.
                const bool oneLine
                    = (label && !label->Multiline()) || dynamic_cast<fw::DesktopButton *>(control);
                // Controls on tabs that are not in front count as hidden; they get their turn in
                // the state that selects their tab.
                if (!control->Visible() || !oneLine)
                    continue;
                const QWidget *widget = control->widget();
                // Allows 8 pixels of excess, as a size hint can include margins around the text: a
                // control 100 wide passes with a hint of 108 and fails with 109.
                EXPECT_LE(widget->sizeHint().width(), control->Width() + 8)
                    << language << ' ' << control->Name().toStdString();
            }
            testsupport::writeScreenshot(w.widget(),
                QStringLiteral("check-window-%1-%2.png")
                    .arg(QLatin1String(c.name), QLatin1String(language)));
        }
    }
}

// Every caption, label and tab title of every state reads whole in every interface language,
// in this machine's fonts; each line names the language, the state, the control and both
// widths.
TEST_F(CheckWindowTest, EveryTextOfEveryStateFitsInEveryLanguage)
{
    // Has to come before the first window, so that the widths compared below are measured with
    // real fonts.
    fw::TextMetrics::setFixed(false);
    const QStringList languages = fw::interfaceLanguages();
    // Makes sure the list of languages was really found; an empty one would skip the loop and pass
    // without checking a text.
    ASSERT_TRUE(
        languages.contains(QStringLiteral("de")) && languages.contains(QStringLiteral("cy")))
        << languages.join(u' ').toStdString();
    // Collected over all languages and states and compared once at the end, so one run reports
    // every clipped text and not just the first.
    QStringList clipped;
    for (const QString &language : languages) {
        fw::setInterfaceLanguage(language);
        for (const StateCase &c : stateCases()) {
            frmCheck::Window &w = show(c.item, c.mode, c.repeated);
            // The tab has to be chosen before the texts are measured, so that the state's own
            // panel is the one in front.
            w.tpCheck.setSelectedPanelIndex(c.panel);
            for (const QString &line : layoutcheck::clippedTexts(w))
                clipped.append(
                    language + u' ' + QLatin1String(c.name) + QStringLiteral(": ") + line);
        }
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
}

}  // namespace
