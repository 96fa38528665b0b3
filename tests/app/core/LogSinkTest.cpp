/*
 * Checks where a line given to GlobalMod::DebugPrint ends up: the system log, the log window or a
 * usage event. In the final stage only lines shaped like a failure get through, each sent as an
 * event first and then logged; in stages 0 to 2 every line goes to the log and to a window that
 * opens on demand. The later tests work on that window's layout, rows and buttons. Each test calls
 * startApp with its stage first, then prints lines and reads the recorded events, the log and the
 * window.
 */
#include "ServicesTestSupport.h"
#include "core/App.h"
#include "core/frmLogging.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Error.h"
#include "platform/framework/Screens.h"
#include "platform/framework/WindowInstance.h"

#include <QDir>

#include <thread>

namespace {

using servicestest::ServicesTest;

class LogSinkTest : public ServicesTest
{
protected:
    // Consent and the online state are both switched on here, so a test that wants either one off
    // has to change it after this call.
    void startApp(int stage)
    {
        App::Options options;
        options.stage = stage;
        app.reset();  // one App at a time
        // make_unique builds the new App before the assignment would destroy the old one, so
        // without the reset above two would exist for a moment.
        app = std::make_unique<App>(options);
        GlobalMod::state().canUseGA = true;
        setOnline(true);
    }
    // Gives null while no log window is open and does not open one, which lets tests assert that
    // none appeared.
    frmLogging *logWindow() { return fw::WindowInstance<frmLogging>::existing(); }
};

TEST_F(LogSinkTest, AFinalBuildDropsNotesEverywhere)
{
    startApp(App::StageFinal);
    // Each note misses part of the failure pattern, which needs the word Error, a blank and a
    // number in parentheses: the second has no number, the last no blank.
    for (const char *note : { "frmMain Loaded", "GlobalMod.RunApplescript Error: syntax",
             "APP TITLE = Lectavo", "Error(5): no blank before the parenthesis" }) {
        GlobalMod::DebugPrint(QLatin1String(note));
    }
    EXPECT_TRUE(log().lines().isEmpty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(logWindow(), nullptr);
}

TEST_F(LogSinkTest, AFinalBuildSendsEachFailureLineOnceAndThenWritesIt)
{
    // The summary ends at the parenthesis after the error number, so the message text is cut off.
    // In a text of several lines only the matching line counts. The last case starts with free
    // text that names a file, so a fixed text is sent in its place, yet the line still counts as a
    // failure.
    startApp(App::StageFinal);
    // Each line and what its event carries: the routine and the error number only.
    const std::vector<std::pair<QString, QString>> cases {
        { QStringLiteral("frmMain.SpeakIt Error (5): Input/output error"),
            QStringLiteral("frmMain.SpeakIt Error (5)") },
        { QStringLiteral("frmmain.speakit error (12): all lower case"),
            QStringLiteral("frmmain.speakit error (12)") },
        { QStringLiteral("X.Y ERROR (0): upper case"), QStringLiteral("X.Y ERROR (0)") },
        { QStringLiteral("line one\nfrmMain.LaunchMethod (8b) Error (3): second line"),
            QStringLiteral("frmMain.LaunchMethod (8b) Error (3)") },
        { QStringLiteral("GlobalMod.DeleteUsingShell Shell Error (2)"),
            QStringLiteral("GlobalMod.DeleteUsingShell Shell Error (2)") },
        { QStringLiteral("Cannot open letter.txt Error (2): x"), QStringLiteral("Unknown Error") },
    };
    for (const auto &[line, summary] : cases) {
        // Both records are emptied for each case, since the checks below expect exactly one event
        // and no log line before it.
        events.clear();
        log().clear();
        GlobalMod::DebugPrint(line);
        ASSERT_EQ(events.size(), 1u) << line.toStdString();
        const auto &e = events.front();
        EXPECT_EQ(e.logLinesBefore, 0) << "the event goes out before the system-log line";
        EXPECT_EQ(e.event.name, QStringLiteral("Exception"));
        EXPECT_EQ(e.event.category, QStringLiteral("Application"));
        EXPECT_EQ(e.event.feature, QStringLiteral("NA"));
        EXPECT_EQ(e.event.parameters.Keys(),
            (QStringList { QStringLiteral("exception"), QStringLiteral("is_fatal") }));
        EXPECT_EQ(e.event.parameters.Value(QStringLiteral("exception")).toString(), summary);
        // The type is checked as well because toBool would also give false for a 0 or for the text
        // "false".
        const QVariant fatal = e.event.parameters.Value(QStringLiteral("is_fatal"));
        EXPECT_EQ(fatal.typeId(), QMetaType::Bool);
        EXPECT_FALSE(fatal.toBool());
        EXPECT_EQ(log().lines(), QStringList { line });
    }
    EXPECT_EQ(logWindow(), nullptr);
}

TEST_F(LogSinkTest, AFailureWhileSendingTheEventIsLoggedOnceAndDoesNotFeedItself)
{
    startApp(App::StageFinal);
    int posts = 0;
    // The poster's own failure is logged in the same failure format, so treating it like other
    // lines would send another event, which would fail again without end. One post shows that this
    // loop is cut.
    GoogleAnalyticsMod::setEventPoster([&](const GoogleAnalyticsMod::UsageEvent &) {
        ++posts;
        throw fw::Error(104, QStringLiteral("Connection reset by peer"));
    });
    const QString line = QStringLiteral("frmCheck.Opening Error (2): No such file");
    GlobalMod::DebugPrint(line);
    EXPECT_EQ(posts, 1);
    // The send failure comes first because the event goes out before the original line is written.
    EXPECT_EQ(log().lines(),
        (QStringList { QStringLiteral("GoogleAnalyticsMod.SendGoogleAnalytics4Event Error (104): "
                                      "Connection reset by peer"),
            line }));
}

TEST_F(LogSinkTest, TheEventCarriesNoFileNameOrPathOfTheLine)
{
    startApp(App::StageFinal);
    const QString home = QDir::homePath();
    ASSERT_GT(home.size(), 1);
    const QString line = QStringLiteral("X.Load Error (2): Cannot open ") + home
        + QStringLiteral("/Documents/letter.txt");
    GlobalMod::DebugPrint(line);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().event.parameters.Value(QStringLiteral("exception")).toString(),
        QStringLiteral("X.Load Error (2)"));
    EXPECT_EQ(log().lines(), QStringList { line }) << "the local log keeps the whole line";
}

TEST_F(LogSinkTest, WithoutConsentTheFailureLineIsStillWritten)
{
    startApp(App::StageFinal);
    // Has to follow startApp, which turns consent on.
    GlobalMod::state().canUseGA = false;
    GlobalMod::DebugPrint(QStringLiteral("A.B Error (1): x"));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(askedHosts.isEmpty()) << "no online test without consent";
    EXPECT_EQ(log().lines(), QStringList { QStringLiteral("A.B Error (1): x") });
}

TEST_F(LogSinkTest, OtherStagesWriteEveryLineToTheLogAndTheLogWindow)
{
    for (int stage : { 0, 1, 2 }) {
        startApp(stage);
        // Anything logged during the start would spoil the exact comparison below.
        log().clear();
        GlobalMod::DebugPrint(QStringLiteral("frmMain Loaded"));
        frmLogging *w = logWindow();
        ASSERT_NE(w, nullptr) << "stage " << stage;
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->Title(), QStringLiteral("Log"));
        EXPECT_EQ(w->lstLogs.RowCount(), 1);
        EXPECT_EQ(w->lstLogs.CellTextAt(0, 0), QStringLiteral("frmMain Loaded"));
        EXPECT_EQ(log().lines(), QStringList { QStringLiteral("frmMain Loaded") });
        EXPECT_TRUE(events.empty()) << "no usage event outside a final build";
        // The next stage has to open its own window; a row left from this round would make its
        // count 2.
        fw::WindowInstance<frmLogging>::reset();
    }
}

TEST_F(LogSinkTest, TheLogWindowOpensInTheBottomRightCornerWithItsLayout)
{
    startApp(0);
    GlobalMod::DebugPrint(QStringLiteral("first"));
    frmLogging *w = logWindow();
    ASSERT_NE(w, nullptr);
    const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
    EXPECT_EQ(w->Width(), 600);
    EXPECT_EQ(w->Height(), 400);
    // With an available area 1440 wide, starting at 25 and 875 high, the window would sit at left
    // 840 and top 500.
    EXPECT_EQ(w->Left(), main.AvailableWidth - 600);
    EXPECT_EQ(w->Top(), main.AvailableTop + main.AvailableHeight - 400);
    EXPECT_TRUE(w->Resizeable());
    EXPECT_TRUE(w->HasCloseButton());
    EXPECT_FALSE(w->HasMinimizeButton());
    EXPECT_FALSE(w->HasMaximizeButton());
    EXPECT_EQ(w->MinimumWidth(), 64);
    EXPECT_EQ(w->MaximumHeight(), 32000);

    struct Expected
    {
        fw::DesktopButton *button;
        const char *caption;
        int left;
    };
    // The last button ends at 446 + 134 = 580, which leaves 20 to the right edge of the 600 wide
    // window.
    for (const Expected &e : { Expected { &w->btnSave, "Save to Desktop", 115 },
             Expected { &w->btnCopy, "Copy all", 280 }, Expected { &w->btnClear, "Clear", 446 } }) {
        EXPECT_EQ(e.button->Caption(), QLatin1String(e.caption));
        EXPECT_EQ(e.button->Left(), e.left);
        EXPECT_EQ(e.button->Top(), 368);
        EXPECT_EQ(e.button->Width(), 134);
        EXPECT_TRUE(e.button->LockRight() && e.button->LockBottom());
    }
    EXPECT_EQ(w->btnSave.TabIndex(), 1);
    EXPECT_EQ(w->btnClear.TabIndex(), 3);

    // The list grows with the window; the buttons keep their distance to the corner.
    w->setWidth(800);
    w->setHeight(500);
    // The list takes the full width and leaves 44 below it for the buttons.
    EXPECT_EQ(w->lstLogs.Width(), 800);
    EXPECT_EQ(w->lstLogs.Height(), 456);
    // The window grew by 200 and by 100, so the button moves from 446 to 646 and from 368 to 468.
    EXPECT_EQ(w->btnClear.Left(), 646);
    EXPECT_EQ(w->btnClear.Top(), 468);
}

TEST_F(LogSinkTest, RowsKeepTheirOrderAndALineWithBreaksOrTabsStaysOneRow)
{
    startApp(0);
    const QStringList lines { QStringLiteral("one"), QStringLiteral("two\nlines"),
        QStringLiteral("tab\there"), QString() };
    for (const QString &line : lines)
        GlobalMod::DebugPrint(line);
    frmLogging *w = logWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lstLogs.RowCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(w->lstLogs.CellTextAt(i, 0), lines.at(i));
    // Every row is followed by a line break, the empty one too, hence the two breaks at the end.
    // Breaks inside a row are kept, so four rows give five lines of text.
    EXPECT_EQ(w->GetListboxString(), QStringLiteral("one\ntwo\nlines\ntab\there\n\n"));
}

TEST_F(LogSinkTest, SaveWritesTheDatedFileOnTheDesktopAndASecondSaveReplacesIt)
{
    startApp(0);
    // The manual clock stands still, so both saves below get the same file name, with two digits
    // for each part of the time.
    clock().setCurrentDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    GlobalMod::DebugPrint(QStringLiteral("first line"));
    frmLogging *w = logWindow();
    ASSERT_NE(w, nullptr);
    w->btnSave.Press();
    const QString file = path(QStringLiteral("home/Desktop/Lectavo 2024-03-05 14.07.09.txt"));
    EXPECT_EQ(readAll(file), QByteArray("first line\n"));

    GlobalMod::DebugPrint(QStringLiteral("zweite Zeile: grüße"));
    w->btnSave.Press();
    // The file is UTF-8. The literal is split before the "e" because a hex escape would otherwise
    // take that letter as another digit.
    EXPECT_EQ(readAll(file),
        QByteArray("first line\nzweite Zeile: gr\xc3\xbc\xc3\x9f"
                   "e\n"));
    EXPECT_EQ(QDir(path(QStringLiteral("home/Desktop"))).entryList(QDir::Files).size(), 1);

    w->btnClear.Press();
    EXPECT_EQ(w->lstLogs.RowCount(), 0);
    // The window was opened under the old title, so the new file name shows that the title is read
    // when saving.
    GlobalMod::state().appTitle = QStringLiteral("Pomerel");
    clock().setCurrentDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    w->btnSave.Press();
    EXPECT_EQ(
        readAll(path(QStringLiteral("home/Desktop/Pomerel 2024-12-31 23.59.59.txt"))), QByteArray())
        << "an empty list saves an empty file";
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(LogSinkTest, ASaveThatFailsOnlyLogs)
{
    startApp(0);
    GlobalMod::DebugPrint(QStringLiteral("a line"));
    frmLogging *w = logWindow();
    ASSERT_NE(w, nullptr);
    // Only the write step fails, with ENOSPC, which is the 28 in the logged line; the other steps
    // go ahead.
    fw::setWriteFaultHook([](fw::WriteStep step, const QString &) {
        return step == fw::WriteStep::Write ? ENOSPC : 0;
    });
    w->btnSave.Press();
    const QStringList failures = log().failures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(
        failures.first().startsWith(QStringLiteral("frmLogging.btnSave.Pressed Error (28): ")))
        << failures.first().toStdString();
    // A failed save must not leave a partial file under the final name.
    EXPECT_TRUE(QDir(path(QStringLiteral("home/Desktop"))).entryList(QDir::Files).isEmpty());
}

TEST_F(LogSinkTest, CopyAllPutsTheRowsOnTheClipboard)
{
    startApp(0);
    {
        // Filled beforehand so that copying an empty list is seen to replace the old text and not
        // merely to do nothing.
        fw::Clipboard c;
        c.setText(QStringLiteral("what the user had"));
    }
    // Printed only to open the window; Clear removes the row again.
    GlobalMod::DebugPrint(QStringLiteral("x"));
    frmLogging *w = logWindow();
    ASSERT_NE(w, nullptr);
    w->btnClear.Press();
    w->btnCopy.Press();
    EXPECT_EQ(fw::Clipboard().Text(), QString()) << "an empty list leaves empty text";
    GlobalMod::DebugPrint(QStringLiteral("a"));
    GlobalMod::DebugPrint(QStringLiteral("b"));
    w->btnCopy.Press();
    EXPECT_EQ(fw::Clipboard().Text(), QStringLiteral("a\nb\n"));
}

TEST_F(LogSinkTest, AfterTheUserClosesTheLogWindowTheNextLineOpensAnEmptyOne)
{
    startApp(0);
    GlobalMod::DebugPrint(QStringLiteral("old"));
    frmLogging *first = logWindow();
    ASSERT_NE(first, nullptr);
    // Read before closing, because the pointer must not be relied on after Close.
    const auto left = first->Left();
    first->Close();
    EXPECT_EQ(logWindow(), nullptr);
    GlobalMod::DebugPrint(QStringLiteral("new"));
    frmLogging *second = logWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->lstLogs.RowCount(), 1);
    EXPECT_EQ(second->lstLogs.CellTextAt(0, 0), QStringLiteral("new"));
    EXPECT_EQ(second->Left(), left);
}

TEST_F(LogSinkTest, LinesFromOtherThreadsArriveOnTheMainThread)
{
    startApp(0);
    // The join makes sure the line has been handed over before the checks. It is then waiting for
    // the main thread, and pumpOnce delivers it to the log and the window.
    std::thread([] {
        GlobalMod::DebugPrint(QStringLiteral("from a worker"));
    }).join();
    EXPECT_EQ(logWindow(), nullptr) << "nothing is done on the worker";
    clock().pumpOnce();
    EXPECT_EQ(log().lines(), QStringList { QStringLiteral("from a worker") });
    ASSERT_NE(logWindow(), nullptr);
    EXPECT_EQ(logWindow()->lstLogs.RowCount(), 1);
}

}  // namespace
