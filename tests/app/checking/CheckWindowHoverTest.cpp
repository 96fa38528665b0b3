// The Check window's hover speech, mute switch, row colours, widths, heights and translation
// box, through the real window offscreen: the pointer's events go to the controls' widgets as
// a hand would send them, and the second before speech is counted on the test's clock.
#include "CheckWindowSupport.h"
#include "LookupFixture.h"
#include "app/support/RecordedSpeech.h"
#include "checking/CheckWindowFacet.h"
#include "checking/frmCheck.h"
#include "core/LaunchFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Localization.h"
#include "support/Screenshots.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>

namespace {

using checkwindowtest::samePicture;

using lookuptest::LookupTest;
using SpellingMod::CheckModes;

// Each entry that spoken() builds ends with this caller, so the tests accept speech only when it
// comes from the timer's action. A line spoken straight from an enter or move handler would fail
// them.
constexpr auto kTimer = "frmCheck.tmrSpeak.Action";

// A test shows a window with show(), sends it events, moves the clock and then looks at three
// things: the recorded speech, the stops read from the log, and the window's own speakHoverText
// (the queued text) and spokenRow (the list row last taken up, -1 for none). Events go through
// sendEvent, which returns after the handlers have run, so a result can be checked on the next
// line without an event loop.
class CheckWindowHoverTest : public LookupTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it work on main().
        LookupTest::SetUp();
        facets::launch(main()).loading = false;
        recordSpeech(main(), speech);
        // This position is what TheWindowOpensAsWideAsTheStoredStateSays expects back as the left
        // and top of the window's bounds.
        facets::settingsLoading(main()).frmCheckLeft = 120;
        facets::settingsLoading(main()).frmCheckTop = 90;
        // Tests that don't store a state of their own count on an expanded window. In the
        // collapsing test, for example, the first press on cnvExpand has to collapse it.
        facets::settingsLoading(main()).frmCheckExpanded = true;
        facets::settingsLoading(main()).speakCheckOnHover = true;
        // The lists' row colours, as the program's start reads them from the desktop.
        GlobalMod::QueryRowColours();
    }

    void TearDown() override
    {
        // Both overrides are set through free functions and belong to no window, so they would
        // last into the next test. Clearing them here covers a test that a failed ASSERT leaves
        // early as well.
        fw::setDarkModeOverride(std::nullopt);
        fw::setInterfaceLanguage({});
        LookupTest::TearDown();
    }

    // A window with all three tabs for "there".
    frmCheck::Window &show(const SpellingMod::CheckItem &shown)
    {
        // Show() takes no arguments, so the mode and the item have to be in SpellingMod's shared
        // state before it is called. The item is assigned into the object that currentCheckItem
        // points to; the pointer itself stays as it is.
        SpellingMod::currentCheckMode = CheckModes::HomophonesAll;
        SpellingMod::currentAppFocused = LectavoMod::CurrentApplications::Other;
        SpellingMod::isDuplicateError = false;
        *SpellingMod::currentCheckItem = shown;
        SpellingMod::checkingAWord = true;
        frmCheck::Show();
        frmCheck::Window *w = frmCheck::existing();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    frmCheck::Window &show() { return show(everyTab()); }

    // Each alternatives list has two entries so that a test can move from row 0 to row 1. The word
    // is the text expected in all three word fields. No synonyms are set, so a test that needs
    // them adds the rows itself.
    static SpellingMod::CheckItem everyTab()
    {
        SpellingMod::CheckItem item;
        item.word = QStringLiteral("there");
        item.isHomophone = item.isSpelling = item.hasMeaning = true;
        item.alternativesHp = QStringList { "their", "they're" };
        item.alternativesSp = QStringList { "three", "these" };
        item.alternativesDict = QStringList { "in that place", "at that point" };
        return item;
    }

    // What was spoken, each "text|status|pronunciation|caller".
    static QString spoken(const QString &text)
    {
        // For "there" this gives "there|5|true|frmCheck.tmrSpeak.Action". The middle part is the
        // same for every hover speech, so one comparison checks the text, the status, the
        // pronunciation flag and the caller.
        return text + QStringLiteral("|5|true|") + QLatin1String(kTimer);
    }

    // The callers of every stop of speech so far.
    QStringList stops() const
    {
        QStringList callers;
        // The prefix is cut off each matching line: "frmMain.ShutUp called from
        // frmCheck.HoverEntryExit" becomes "frmCheck.HoverEntryExit". The list reaches back to the
        // last log().clear(), so tests clear the log before they count stops.
        const QString prefix = QStringLiteral("frmMain.ShutUp called from ");
        for (const QString &line : logged(prefix))
            callers << line.mid(prefix.size());
        return callers;
    }

    // The event is sent to the control's outer widget. For a list this brings the pointer to the
    // list but to none of its rows; that takes a move sent to the viewport.
    static void enter(fw::DesktopUIControl &control)
    {
        const QPointF at(2, 2);
        QEnterEvent e(at, at, control.widget()->mapToGlobal(at));
        QApplication::sendEvent(control.widget(), &e);
    }
    static void leave(fw::DesktopUIControl &control)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(control.widget(), &e);
    }
    // The pointer moved over a list's rows, dx points along the row.
    static void moveOnRow(fw::DesktopListBox &list, int row, int dx = 0)
    {
        auto *tree = static_cast<QTreeWidget *>(list.widget());
        // visualItemRect gives the row in viewport coordinates, the same ones moveInList uses, so
        // the point needs no mapping. The row must exist, as topLevelItem returns null for an
        // index out of range.
        const QRect r = tree->visualItemRect(tree->topLevelItem(row));
        moveInList(list, QPoint(r.left() + 10 + dx, r.center().y()));
    }
    // Over the empty part of the list below its last row.
    static void moveBelowRows(fw::DesktopListBox &list)
    {
        auto *tree = static_cast<QTreeWidget *>(list.widget());
        // The list needs at least one row, since the last one is found from the count less one.
        const QRect r = tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1));
        // With no room below the rows the point would lie outside the viewport and the test would
        // prove nothing. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_LT(r.bottom() + 5, tree->viewport()->height()) << "room below the rows";
        moveInList(list, QPoint(r.left() + 10, r.bottom() + 5));
    }
    static void moveInList(fw::DesktopListBox &list, QPoint at)
    {
        // An item view gets its mouse moves on the viewport, not on the outer widget that enter()
        // and leave() address. No button is held, so the move is a hover and not a drag.
        QWidget *viewport = static_cast<QTreeWidget *>(list.widget())->viewport();
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    static void press(fw::DesktopUIControl &control)
    {
        const QPointF at(3, 3);
        QWidget *target = control.widget();
        QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        // The release names the left button as its cause but lists no button as still held, which
        // is how Qt describes the state after the last button goes up.
        QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    }

    // Filled by the recorder that SetUp attaches, oldest first. Tests that go through several
    // cases clear it at the start of each.
    QStringList speech;
};

// Hover speech

TEST_F(CheckWindowHoverTest, AFieldOrTextAreaIsSpokenOneSecondAfterThePointerComesToIt)
{
    frmCheck::Window &w = show();
    // The description and the context get their texts here; the three word fields are expected to
    // show the item's word already.
    w.txtDescriptionHp.setText(QStringLiteral("in that place"));
    w.txtContext.setText(QStringLiteral("Put it over there, please."));
    struct Case
    {
        fw::DesktopUIControl &control;
        const char *caller;
        QString text;
    };
    // Each control names itself as the caller of the stop, so a handler wired to the wrong field
    // shows up even where the text is the same "there".
    const Case cases[] = {
        { w.txtWordHp, "frmCheck.txtWordHp.MouseEnter", QStringLiteral("there") },
        { w.txtDescriptionHp, "frmCheck.txtDescriptionHp.MouseEnter",
            QStringLiteral("in that place") },
        { w.txtWordSp, "frmCheck.txtWordSp.MouseEnter", QStringLiteral("there") },
        { w.txtWordDi, "frmCheck.txtWordDi.MouseEnter", QStringLiteral("there") },
        { w.txtContext, "frmCheck.txtContext.MouseEnter",
            QStringLiteral("Put it over there, please.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caller);
        speech.clear();
        log().clear();
        enter(c.control);
        // The stop comes on arrival, before the clock has moved, and there is exactly one.
        EXPECT_EQ(stops(), QStringList { QLatin1String(c.caller) }) << "speech under way stops";
        EXPECT_EQ(w.speakHoverText, c.text);
        // 999 and then 1 put the check on both sides of the 1000 limit.
        clock().advance(999);
        EXPECT_TRUE(speech.isEmpty()) << "not before the second is up";
        clock().advance(1);
        EXPECT_EQ(speech, QStringList { spoken(c.text) });
        // The queue is emptied as the text is spoken, and the three further seconds below show
        // that the timer does not speak it again.
        EXPECT_TRUE(w.speakHoverText.isEmpty());
        clock().advance(3000);
        EXPECT_EQ(speech.size(), 1) << "once per arrival";

        leave(c.control);
        // value() gives an empty string for an index out of range, so with no stop logged this
        // comparison fails instead of reading outside the list.
        EXPECT_EQ(stops().value(stops().size() - 1), QStringLiteral("frmCheck.HoverEntryExit"))
            << "leaving cuts the speech off";
    }
}

TEST_F(CheckWindowHoverTest, LeavingWithinTheSecondSpeaksNothing)
{
    frmCheck::Window &w = show();
    enter(w.txtWordSp);
    // With 600 of the 1000 gone, a timer still holding the text would speak it 400 into the later
    // advance of 2000. The silence therefore shows that leaving dropped the queued text.
    clock().advance(600);
    leave(w.txtWordSp);
    EXPECT_TRUE(w.speakHoverText.isEmpty());
    EXPECT_EQ(w.spokenRow, -1);
    clock().advance(2000);
    EXPECT_TRUE(speech.isEmpty());
    EXPECT_EQ(stops(), QStringList({ "frmCheck.txtWordSp.MouseEnter", "frmCheck.HoverEntryExit" }));
}

TEST_F(CheckWindowHoverTest, AnEmptyFieldStopsSpeechAndSpeaksNothing)
{
    frmCheck::Window &w = show();
    // An empty field has nothing to queue, but arriving at it must still silence what is being
    // spoken, so the stop is expected and the speech is not.
    w.txtContext.setText(QString());
    enter(w.txtContext);
    EXPECT_EQ(stops(), QStringList { "frmCheck.txtContext.MouseEnter" });
    clock().advance(1000);
    EXPECT_TRUE(speech.isEmpty());
}

TEST_F(CheckWindowHoverTest, TheDefinitionIsSpokenWithAColonAfterEachLineThatIsNoSentence)
{
    struct Case
    {
        const char *definition;
        const char *spoken;
    };
    // A line ended by a newline gets ": " before the newline, unless it is empty or ends with a
    // full stop, even one followed by a space. Text after the last newline gets nothing, so "one
    // line" stays as it is while "last line" with a newline gains a colon. A colon already there
    // does not count, hence "already:: ". A ".: " inside a line is reduced to ".", as in "inside.a
    // line".
    const Case cases[] = {
        // A word class, a sense ending with a full stop, an empty line and a second sense.
        { "noun\n1. a place.\n\n2. a point", "noun: \n1. a place.\n\n2. a point" },
        { "one line", "one line" },
        { "", "" },
        { "first\nsecond\nthird", "first: \nsecond: \nthird" },
        { "ends with a stop. \nnext", "ends with a stop. \nnext" },
        { "already:\nnext", "already:: \nnext" },
        { "inside.: a line\nnext", "inside.a line: \nnext" },
        { "last line\n", "last line: \n" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(frmCheck::Window::DefinitionForSpeech(QString::fromUtf8(c.definition)),
            QString::fromUtf8(c.spoken))
            << c.definition;

    // The first definition goes through the real field once more, to show that the window speaks
    // the converted text and not the text it displays.
    frmCheck::Window &w = show();
    w.txtDefinition.setText(QStringLiteral("noun\n1. a place.\n\n2. a point"));
    enter(w.txtDefinition);
    EXPECT_EQ(stops(), QStringList { "frmCheck.txtDefinition.MouseEnter" });
    clock().advance(1000);
    EXPECT_EQ(speech, QStringList { spoken(QStringLiteral("noun: \n1. a place.\n\n2. a point")) });
}

TEST_F(CheckWindowHoverTest, EachListSpeaksTheRowThePointerRestsOnOncePerArrival)
{
    frmCheck::Window &w = show();
    struct Case
    {
        fw::DesktopListBox &list;
        QStringList rows;
    };
    // The item brings no synonyms, so both synonym lists get two known rows here. The other three
    // lists take theirs from everyTab().
    w.lstSynonymsSp.RemoveAllRows();
    w.lstSynonymsDi.RemoveAllRows();
    for (fw::DesktopListBox *l : { &w.lstSynonymsSp, &w.lstSynonymsDi }) {
        l->AddRow(QStringList { QStringLiteral("yonder") });
        l->AddRow(QStringList { QStringLiteral("thither") });
    }
    const Case cases[] = {
        { w.lstAlternativesHp, { "their", "they're" } },
        { w.lstAlternativesSp, { "three", "these" } },
        { w.lstSynonymsSp, { "yonder", "thither" } },
        { w.lstMeaningsDi, { "in that place", "at that point" } },
        { w.lstSynonymsDi, { "yonder", "thither" } },
    };
    const QString moved = QStringLiteral("frmCheck.ListboxMouseMove");
    const QString entryExit = QStringLiteral("frmCheck.HoverEntryExit");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.Name().toStdString());
        speech.clear();
        log().clear();
        enter(c.list);
        // Entering the list stops speech by itself, before any row is known. The row comes with
        // the first move.
        EXPECT_EQ(stops(), QStringList { entryExit });
        moveOnRow(c.list, 0);
        moveOnRow(c.list, 0, 40);  // along the same row: nothing new
        EXPECT_EQ(stops(), QStringList({ entryExit, moved }));
        // spokenRow is what makes the second move on the same row count for nothing: only a move
        // to a different row stops speech and queues a text.
        EXPECT_EQ(w.spokenRow, 0);
        clock().advance(1000);
        EXPECT_EQ(speech, QStringList { spoken(c.rows[0]) });
        moveOnRow(c.list, 0, 20);
        clock().advance(1000);
        // The row stays remembered after it has been spoken, so a small movement on it does not
        // start another second.
        EXPECT_EQ(speech.size(), 1) << "resting on the row speaks it once";

        // The next row stops the speech and is queued.
        moveOnRow(c.list, 1);
        EXPECT_EQ(stops(), QStringList({ entryExit, moved, moved }));
        EXPECT_EQ(w.spokenRow, 1);
        clock().advance(1000);
        EXPECT_EQ(speech, QStringList({ spoken(c.rows[0]), spoken(c.rows[1]) }));

        // Leaving the list and coming back to the same row speaks it again.
        leave(c.list);
        // Forgetting the row on leaving is what lets row 1 be spoken again below. Were it still 1,
        // the move after coming back would look like no change.
        EXPECT_EQ(w.spokenRow, -1);
        enter(c.list);
        moveOnRow(c.list, 1);
        clock().advance(1000);
        // The three are row 0, row 1 and row 1 again after the return.
        EXPECT_EQ(speech.size(), 3);
        EXPECT_EQ(speech.value(2), spoken(c.rows[1]));
        leave(c.list);
    }
}

TEST_F(CheckWindowHoverTest, TheEmptyPartOfAListForgetsTheRowButNotWhatWasQueued)
{
    frmCheck::Window &w = show();
    fw::DesktopListBox &list = w.lstAlternativesSp;
    enter(list);
    moveOnRow(list, 1);
    // Drops the stops made by the arrival and the first move, so that the checks below see only
    // what the empty part causes.
    log().clear();
    moveBelowRows(list);
    // The row and the queued text are separate states: the empty part resets the first and leaves
    // the second and its running timer alone. Leaving the list, by contrast, clears both.
    EXPECT_EQ(w.spokenRow, -1);
    EXPECT_EQ(w.speakHoverText, QStringLiteral("these"));
    EXPECT_TRUE(stops().isEmpty()) << "speech under way goes on";
    clock().advance(1000);
    EXPECT_EQ(speech, QStringList { spoken(QStringLiteral("these")) }) << "the row is still spoken";
    // The row was forgotten, so the same row 1 counts as new and both stops speech and queues its
    // text.
    moveOnRow(list, 1);
    EXPECT_EQ(stops(), QStringList { "frmCheck.ListboxMouseMove" });
    clock().advance(1000);
    EXPECT_EQ(speech.size(), 2) << "back on the same row: queued again";
}

TEST_F(CheckWindowHoverTest, APointerCrossingRowsSpeaksOnlyTheRowItRestsOn)
{
    frmCheck::Window &w = show();
    fw::DesktopListBox &list = w.lstAlternativesHp;
    enter(list);
    moveOnRow(list, 0);
    clock().advance(600);
    moveOnRow(list, 1);
    // By now 1200 have passed since the first row but only 600 since the second. A timer that was
    // not restarted would have spoken already; the 400 below complete the second row's own 1000.
    clock().advance(600);
    EXPECT_TRUE(speech.isEmpty()) << "each row counts its second afresh";
    clock().advance(400);
    EXPECT_EQ(speech, QStringList { spoken(QStringLiteral("they're")) });
}

TEST_F(CheckWindowHoverTest, TheNextWindowStartsWithNoRowSpoken)
{
    frmCheck::Window &first = show();
    enter(first.lstAlternativesSp);
    // No leave is sent before the second window is shown, so row 0 is still remembered in the
    // first one. If that carried over, the move onto row 0 below would be taken for no change and
    // stay silent.
    moveOnRow(first.lstAlternativesSp, 0);
    clock().advance(1000);
    ASSERT_EQ(speech.size(), 1);
    EXPECT_EQ(first.spokenRow, 0);

    frmCheck::Window &second = show();
    EXPECT_EQ(second.spokenRow, -1);
    EXPECT_TRUE(second.speakHoverText.isEmpty());
    moveOnRow(second.lstAlternativesSp, 0);
    clock().advance(1000);
    EXPECT_EQ(speech.size(), 2) << "the same row number is queued in the new window";
}

TEST_F(CheckWindowHoverTest, TheMuteCanvasTurnsHoverSpeechOffAndOnForEveryLaterWindow)
{
    // The picture called "mute" stands for speech switched off and "unmute" for speech switched
    // on. Light and dark share these names and differ only in the flag given to Named().
    struct Case
    {
        bool dark;
        const char *off, *on;
    };
    for (const Case c : { Case { false, "mute", "unmute" }, Case { true, "mute", "unmute" } }) {
        SCOPED_TRACE(c.dark);
        fw::setDarkModeOverride(c.dark);
        // Set afresh for each round, because the switch writes to this setting and it outlives the
        // window.
        facets::settingsLoading(main()).speakCheckOnHover = true;
        frmCheck::Window &w = show();
        speech.clear();
        log().clear();

        // Queued before the switch is pressed: not spoken, and kept.
        enter(w.txtWordSp);
        press(w.cnvMute);
        EXPECT_FALSE(facets::settingsLoading(main()).speakCheckOnHover);
        EXPECT_TRUE(
            samePicture(w.cnvMute.Backdrop(), fw::Picture::Named(QLatin1String(c.off), c.dark)));
        EXPECT_EQ(stops(), QStringList { "frmCheck.txtWordSp.MouseEnter" })
            << "the press stops nothing";
        // The switch is looked at when the timer runs out, not only on arrival. The text stays in
        // speakHoverText here, whereas a text that is spoken empties it.
        clock().advance(1000);
        EXPECT_TRUE(speech.isEmpty());
        EXPECT_EQ(w.speakHoverText, QStringLiteral("there"));

        // Muted, the pointer stops and speaks nothing anywhere.
        leave(w.txtWordSp);
        enter(w.txtWordHp);
        leave(w.txtWordHp);
        enter(w.lstAlternativesSp);
        moveOnRow(w.lstAlternativesSp, 1);
        // While muted, a move onto a row does not record the row either.
        EXPECT_EQ(w.spokenRow, -1);
        clock().advance(2000);
        EXPECT_TRUE(speech.isEmpty());
        // The one stop is still that of the arrival before the press: none of the muted enters,
        // leaves and moves has added another.
        EXPECT_EQ(stops().size(), 1);

        // Muted, the empty part of a list still forgets the row.
        w.spokenRow = 1;
        // The row was set by hand just above, since muted moves leave it at -1 and this check
        // would otherwise pass without proving anything.
        moveBelowRows(w.lstAlternativesSp);
        EXPECT_EQ(w.spokenRow, -1);

        // The next window is muted too; a second press turns speech on again.
        frmCheck::Window &next = show();
        // The state is kept in the settings and not in the window, so a newly shown window has to
        // pick both the picture and the behaviour up from there.
        EXPECT_TRUE(
            samePicture(next.cnvMute.Backdrop(), fw::Picture::Named(QLatin1String(c.off), c.dark)));
        press(next.cnvMute);
        EXPECT_TRUE(facets::settingsLoading(main()).speakCheckOnHover);
        EXPECT_TRUE(
            samePicture(next.cnvMute.Backdrop(), fw::Picture::Named(QLatin1String(c.on), c.dark)));
        enter(next.lstAlternativesSp);
        moveOnRow(next.lstAlternativesSp, 1);
        clock().advance(1000);
        EXPECT_EQ(speech, QStringList { spoken(QStringLiteral("these")) });
    }
}

TEST_F(CheckWindowHoverTest, TheListsRowsAlternateTheirColoursButTheSelectedRow)
{
    // These replace the colours SetUp read from the desktop, so that the pixels to expect are
    // known on every machine. They are set before the window is shown.
    GlobalMod::state().rowColourEven = fw::Color::RGB(250, 230, 200);
    GlobalMod::state().rowColourOdd = fw::Color::RGB(200, 230, 250);
    SpellingMod::CheckItem item = everyTab();
    // The third row is needed to see the colours alternate: rows 0 and 2 must match while row 1 in
    // between is selected.
    item.alternativesSp = QStringList { "three", "these", "then" };
    frmCheck::Window &w = show(item);
    // The list stands on the spelling tab, which has to be the selected one for its rows to be
    // drawn.
    w.tpCheck.setSelectedPanelIndex(frmCheck::Window::SpellingPanel);
    fw::DesktopListBox &list = w.lstAlternativesSp;
    list.setSelectedRowIndex(1);
    auto *tree = static_cast<QTreeWidget *>(list.widget());
    const QImage image = tree->viewport()->grab().toImage();
    auto colourOfRow = [&](int row) {
        const QRect r = tree->visualItemRect(tree->topLevelItem(row));
        // The pixel is taken 3 in from the row's right end at half its height, away from the short
        // words, so it shows the background. The picture is of the viewport, so the row's
        // rectangle can be used on it directly.
        return QColor(image.pixel(r.right() - 3, r.center().y()));
    };
    EXPECT_EQ(colourOfRow(0), QColor(250, 230, 200));
    EXPECT_NE(colourOfRow(1), QColor(250, 230, 200)) << "the selection keeps its own look";
    EXPECT_NE(colourOfRow(1), QColor(200, 230, 250));
    EXPECT_EQ(colourOfRow(2), QColor(250, 230, 200));
    // With the selection moved to row 0, row 1 shows its odd colour. The first picture is a
    // snapshot, so a second one has to be taken.
    list.setSelectedRowIndex(0);
    const QImage again = tree->viewport()->grab().toImage();
    const QRect second = tree->visualItemRect(tree->topLevelItem(1));
    EXPECT_EQ(QColor(again.pixel(second.right() - 3, second.center().y())), QColor(200, 230, 250));
}

// Width, height and translation box

TEST_F(CheckWindowHoverTest, TheExpandCanvasTogglesTheWidthAndStoresTheState)
{
    struct Case
    {
        std::int64_t before, after;
        bool expanded;
        const char *picture;
    };
    // Of the three widths only the collapsed one leads to expanding. From 689, a width that is not
    // the collapsed one, a press collapses the window just as from the full width.
    const Case cases[] = {
        { frmCheck::Window::kCollapsedWidth, frmCheck::Window::kExpandedWidth, true, "showless" },
        { frmCheck::Window::kExpandedWidth, frmCheck::Window::kCollapsedWidth, false, "showmore" },
        { 689, frmCheck::Window::kCollapsedWidth, false, "showmore" },
    };
    for (const bool dark : { false, true }) {
        fw::setDarkModeOverride(dark);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.before);
            frmCheck::Window &w = show();
            w.setWidth(c.before);
            const fw::Rect frame = w.Bounds();
            // The setting starts as the opposite of what is expected, so the check after the press
            // can pass only if the press has written it.
            facets::settingsLoading(main()).frmCheckExpanded = !c.expanded;
            press(w.cnvExpand);
            EXPECT_EQ(w.Width(), c.after);
            EXPECT_EQ(facets::settingsLoading(main()).frmCheckExpanded, c.expanded)
                << "stored at once";
            EXPECT_TRUE(samePicture(
                w.cnvExpand.Backdrop(), fw::Picture::Named(QLatin1String(c.picture), dark)));
            // The frame was taken after the width was set, so this shows that the press changes
            // the width with the top left corner held in place.
            EXPECT_EQ(w.Bounds().Left, frame.Left);
            EXPECT_EQ(w.Bounds().Top, frame.Top);
            EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithoutTranslation);
        }
    }
}

TEST_F(CheckWindowHoverTest, TheWindowOpensAsWideAsTheStoredStateSays)
{
    for (const bool expanded : { false, true }) {
        // Stored before show(), as the window takes its width and its expand picture from this
        // setting when it opens.
        facets::settingsLoading(main()).frmCheckExpanded = expanded;
        frmCheck::Window &w = show();
        EXPECT_EQ(w.Width(),
            expanded ? frmCheck::Window::kExpandedWidth : frmCheck::Window::kCollapsedWidth);
        EXPECT_EQ(w.Bounds().Left, 120);
        EXPECT_EQ(w.Bounds().Top, 90);
        EXPECT_TRUE(samePicture(w.cnvExpand.Backdrop(),
            fw::Picture::Named(QLatin1String(expanded ? "showless" : "showmore"), false)));
        // The collapsed window keeps the tab panel, the canvases and the buttons inside it.
        for (const fw::DesktopUIControl *c : std::initializer_list<const fw::DesktopUIControl *> {
                 &w.tpCheck, &w.cnvMute, &w.cnvExpand, &w.btnClose, &w.txtTranslation })
            EXPECT_LE(c->Left() + c->Width(), w.Width()) << c->Name().toStdString();
        // The translation box follows the window's width in both states, and that width decides
        // whether a translation fits on its line.
        EXPECT_EQ(w.txtTranslation.Width(), w.Width());
    }
}

TEST_F(CheckWindowHoverTest, TheTranslationBoxIsSetInFromItsEdges)
{
    frmCheck::Window &w = show();
    w.txtTranslation.setText(QStringLiteral("där"));
    // Setting the text alone does not resize the window; this call is what brings the box into
    // view once it has a text.
    w.ChangeWindowHeight();
    auto *box = static_cast<QAbstractScrollArea *>(w.txtTranslation.widget());
    ASSERT_TRUE(box->isVisible());
    // A visible scroll bar would take its room at the right edge, and the inset measured there
    // would no longer be the box's own.
    ASSERT_FALSE(box->verticalScrollBar()->isVisible());
    // Both rectangles are in the box's coordinates, so their differences are the insets: 10 at
    // each side, 2 above and below.
    const QRect text = box->viewport()->geometry();
    const QRect inner = box->contentsRect();
    EXPECT_EQ(text.left() - inner.left(), 10);
    EXPECT_EQ(inner.right() - text.right(), 10);
    EXPECT_EQ(text.top() - inner.top(), 2);
    EXPECT_EQ(inner.bottom() - text.bottom(), 2);
    // The inset shows the box's own background, not the window's.
    const QImage picture = box->grab().toImage();
    // 4 in from either edge lies within the inset of 10, where no text can stand.
    EXPECT_EQ(QColor(picture.pixel(inner.left() + 4, box->height() / 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(picture.pixel(inner.right() - 4, box->height() / 2)), QColor(Qt::white));
    EXPECT_TRUE(w.txtTranslation.FontName().isEmpty()
        || w.txtTranslation.FontName() == QStringLiteral("System"));
    EXPECT_EQ(w.txtTranslation.FontSize(), 0);
    EXPECT_FALSE(w.txtTranslation.Bold());
}

// A text whose measured width in the box's font is a whole number of points: with the fixed
// metrics some run of one letter adds up to a whole number.
QString textOfWholeWidth(const fw::DesktopTextArea &box, double &width)
{
    // Were a letter 7.25 wide, four of them would give a whole 29. If no run up to 64 letters
    // fits, the result is empty and width holds the last value tried, so callers must check the
    // text first.
    for (int n = 1; n <= 64; ++n) {
        const QString text(n, QLatin1Char('m'));
        width = GlobalMod::GetStringWidth(text, box.FontName(), float(box.FontSize()), box.Bold());
        if (width == std::floor(width))
            return text;
    }
    return {};
}

TEST_F(CheckWindowHoverTest, ATranslationAsWideAsTheBoxLessTwentyStillFitsOneLine)
{
    frmCheck::Window &w = show();
    // Fixed metrics have to be on before the text is measured, since the search for a whole width
    // depends on them.
    fw::TextMetrics::setFixed(true);
    struct Back
    {
        // The destructor switches them off again on every way out of the test, including an ASSERT
        // that returns early.
        ~Back() { fw::TextMetrics::setFixed(false); }
    } back;
    double width = 0;
    const QString text = textOfWholeWidth(w.txtTranslation, width);
    ASSERT_FALSE(text.isEmpty()) << "no candidate of a whole width";
    struct Case
    {
        std::int64_t boxWidth;
        bool scrolls;
    };
    // For a text 100 wide the boxes are 120, 119 and 121. At 120 the text just fits, at 119 the
    // scroll bar comes, and 121 has one to spare. The casts lose nothing because the width is
    // whole.
    for (const Case c : { Case { std::int64_t(width) + 20, false },
             Case { std::int64_t(width) + 19, true }, Case { std::int64_t(width) + 21, false } }) {
        SCOPED_TRACE(c.boxWidth);
        w.txtTranslation.setWidth(c.boxWidth);
        // Emptying the box first makes the next call a real change of text at the new width, as
        // all three rounds use the same text.
        w.txtTranslation.setText(QString());
        w.txtTranslation.setText(text);
        EXPECT_EQ(w.txtTranslation.HasVerticalScrollbar(), c.scrolls);
        // MouseWheel is a handler held by the box and is called directly below, so it must be set.
        // It answers true where the text fits, which keeps the wheel from moving it, and false
        // where the box is to scroll.
        ASSERT_TRUE(w.txtTranslation.MouseWheel);
        EXPECT_EQ(w.txtTranslation.MouseWheel(1, 1, 0, -120), !c.scrolls)
            << "the wheel moves only a text longer than its line";
    }
}

TEST_F(CheckWindowHoverTest, ALongTranslationScrollsBackToItsTopAndTheWheelScrollsIt)
{
    frmCheck::Window &w = show();
    QString longText;
    for (int i = 0; i < 30; ++i)
        longText += QStringLiteral("a translation of many words ");
    w.txtTranslation.setText(longText);
    w.ChangeWindowHeight();
    EXPECT_TRUE(w.txtTranslation.HasVerticalScrollbar());
    EXPECT_EQ(w.txtTranslation.VerticalScrollPosition(), 0);

    auto *box = static_cast<QTextEdit *>(w.txtTranslation.widget());
    QWidget *viewport = box->viewport();
    const QPointF at(20, 5);
    // An angle of -120 is one notch of an ordinary wheel towards the user, so the text moves down
    // and the position grows from 0.
    QWheelEvent turn(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &turn);
    EXPECT_GT(w.txtTranslation.VerticalScrollPosition(), 0) << "the wheel scrolls it";

    // A new translation goes back to its first line.
    w.txtTranslation.setText(longText + QStringLiteral("again"));
    // The new text is longer than the old one and still needs scrolling, so position 0 means the
    // box was sent back to its top and not that there was nothing left to scroll.
    EXPECT_EQ(w.txtTranslation.VerticalScrollPosition(), 0);
}

TEST_F(CheckWindowHoverTest, CollapsingShowsTheScrollBarOfATranslationThatFitsOnlyExpanded)
{
    frmCheck::Window &w = show();
    // Wider than the collapsed box, narrower than the expanded one.
    QString text = QStringLiteral("ett");
    const auto measure = [&] {
        return GlobalMod::GetStringWidth(text, w.txtTranslation.FontName(),
            float(w.txtTranslation.FontSize()), w.txtTranslation.Bold());
    };
    // Words are added until the text is just wider than the collapsed window. The ASSERT below
    // then makes sure it stayed under the expanded width less 20, the room the box's side insets
    // take.
    while (measure() <= double(frmCheck::Window::kCollapsedWidth))
        text += QStringLiteral(" ord");
    ASSERT_LT(measure(), double(frmCheck::Window::kExpandedWidth - 20));
    w.txtTranslation.setText(text);
    w.ChangeWindowHeight();
    EXPECT_FALSE(w.txtTranslation.HasVerticalScrollbar());
    press(w.cnvExpand);
    EXPECT_EQ(w.Width(), frmCheck::Window::kCollapsedWidth);
    // Neither the text nor the height is set again after the press, so the change of width alone
    // has to work out the scroll bar anew.
    EXPECT_TRUE(w.txtTranslation.HasVerticalScrollbar()) << "at once";
    EXPECT_EQ(w.txtTranslation.Text(), text) << "the text is kept";
    press(w.cnvExpand);
    EXPECT_FALSE(w.txtTranslation.HasVerticalScrollbar());
}

TEST_F(CheckWindowHoverTest, TheHeightFollowsTheTranslation)
{
    frmCheck::Window &w = show();
    const fw::Rect frame = w.Bounds();
    EXPECT_FALSE(w.txtTranslation.Visible());
    // Without a translation the box is hidden and the window has its lower height. The height
    // changes only between the two constants, and the box must stay inside the taller one.
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithoutTranslation);
    w.txtTranslation.setText(QStringLiteral("där"));
    w.ChangeWindowHeight();
    EXPECT_TRUE(w.txtTranslation.Visible());
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithTranslation);
    EXPECT_EQ(w.Bounds().Left, frame.Left);
    EXPECT_EQ(w.Bounds().Top, frame.Top);
    EXPECT_EQ(w.Width(), frmCheck::Window::kExpandedWidth);
    EXPECT_LE(w.txtTranslation.Top() + w.txtTranslation.Height(), w.Height())
        << "the box stands inside the window";
    // Emptying the text and calling again has to undo everything, so a window reused for a word
    // without a translation leaves no empty strip.
    w.txtTranslation.setText(QString());
    w.ChangeWindowHeight();
    EXPECT_FALSE(w.txtTranslation.Visible());
    EXPECT_EQ(w.Height(), frmCheck::Window::kHeightWithoutTranslation);
}

TEST_F(CheckWindowHoverTest, PicturesOfTheWidthsWithAndWithoutTheTranslation)
{
    struct Language
    {
        const char *name;
        const char *translation;
    };
    for (const Language language : { Language { "en-GB", "där" }, Language { "sv", "there" } }) {
        // The language is set before the window is shown, and TearDown clears it again.
        fw::setInterfaceLanguage(QString::fromLatin1(language.name));
        // Two languages, two widths, and with or without a translation make eight pictures.
        for (const bool expanded : { true, false }) {
            for (const bool translated : { false, true }) {
                facets::settingsLoading(main()).frmCheckExpanded = expanded;
                frmCheck::Window &w = show();
                w.tpCheck.setSelectedPanelIndex(frmCheck::Window::SpellingPanel);
                if (translated) {
                    w.txtTranslation.setText(QString::fromUtf8(language.translation));
                    w.ChangeWindowHeight();
                    EXPECT_FALSE(w.txtTranslation.HasVerticalScrollbar()) << language.name;
                    // The line's text has room in the box's height.
                    auto *box = static_cast<QTextEdit *>(w.txtTranslation.widget());
                    // A document taller than the viewport would be cut off even without a scroll
                    // bar. The 1 allows for rounding, as the document's height is fractional and
                    // the viewport's is whole.
                    EXPECT_LE(box->document()->size().height(), box->viewport()->height() + 1)
                        << language.name;
                }
                // The name holds all three choices, as in
                // check-window-size-collapsed-plain-sv.png, so no picture overwrites another.
                testsupport::writeScreenshot(w.widget(),
                    QStringLiteral("check-window-size-%1-%2-%3.png")
                        .arg(QLatin1String(expanded ? "expanded" : "collapsed"),
                            QLatin1String(translated ? "translation" : "plain"),
                            QLatin1String(language.name)));
            }
        }
    }
}

}  // namespace
