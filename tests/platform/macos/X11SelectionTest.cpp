// Whose selection the PRIMARY selection is, on a private X server: the front application's when
// its owner window lies in the front window, was made by the front window's client or belongs
// to its process; never when another application made it, whatever lies where. While the
// program's own toolbar is in front, the application the user works in counts as in front.
#include "platform/macos/X11Selection.h"

#include "platform/macos/X11Connection.h"
#include "support/Fixture.h"
#include "support/Isolation.h"
#include "support/ProgramLeakCheck.h"
#include "support/XServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>

#include <gtest/gtest.h>  // before X11, whose macros clash with its names

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace {

class X11SelectionTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        if (!server.start())
            GTEST_SKIP() << "Xvfb could not start";
        const QByteArray name = server.display().toLatin1();
        front = XOpenDisplay(name.constData());
        other = XOpenDisplay(name.constData());
        observer = XOpenDisplay(name.constData());
        ASSERT_TRUE(front && other && observer);
    }
    void TearDown() override
    {
        for (Display *d : { front, other, observer })
            if (d)
                XCloseDisplay(d);
        LectavoTest::TearDown();
    }

    // A window of client x, inside parent (the root when 0), mapped when asked, with the
    // process id pid when it is not 0.
    Window window(Display *x, Window parent, unsigned long pid, bool mapped = true)
    {
        const Window w = XCreateSimpleWindow(
            x, parent ? parent : DefaultRootWindow(x), 10, 10, 50, 50, 0, 0, 0);
        if (pid)
            XChangeProperty(x, w, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32,
                PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
        if (mapped)
            XMapWindow(x, w);
        XSync(x, False);
        return w;
    }
    // What the window manager says is active: w, or nothing said when 0.
    void activate(Window w)
    {
        const Window root = DefaultRootWindow(observer);
        const Atom active = XInternAtom(observer, "_NET_ACTIVE_WINDOW", False);
        if (w)
            XChangeProperty(observer, root, active, XA_WINDOW, 32, PropModeReplace,
                reinterpret_cast<const unsigned char *>(&w), 1);
        else
            XDeleteProperty(observer, root, active);
        XSync(observer, False);
    }
    // The window with the keyboard: w, or the pointer's window when 0.
    void focus(Window w)
    {
        XSetInputFocus(observer, w ? w : PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(observer, False);
    }
    // Names window w's application by its WM_CLASS.
    void name(Window w, const char *instance, const char *windowClass)
    {
        XClassHint hint { const_cast<char *>(instance), const_cast<char *>(windowClass) };
        XSetClassHint(observer, w, &hint);
        XSync(observer, False);
    }
    // The selection made by client x in window w; none owns it when w is 0.
    void select(Display *x, Window w)
    {
        XSetSelectionOwner(x, XA_PRIMARY, w, CurrentTime);
        XSync(x, False);
    }

    testsupport::XServer server;
    Display *front = nullptr;  // the application in front
    Display *other = nullptr;  // another client
    Display *observer = nullptr;  // the program's connection
};

TEST_F(X11SelectionTest, OnlyTheFrontApplicationsSelectionIsItsOwn)
{
    // Beyond any system's highest process id: no running program is named by them.
    constexpr unsigned long frontProcess = 4194401;
    constexpr unsigned long otherProcess = 4194402;
    // The front application: a shown window with a widget in it, and a hidden window of its
    // toolkit's that says no process.
    const Window shown = window(front, 0, frontProcess);
    const Window widget = window(front, shown, 0);
    const Window hidden = window(front, 0, 0, false);
    // Another application (a terminal behind, whose selection is its widget's).
    const Window otherShown = window(other, 0, otherProcess);
    const Window otherWidget = window(other, otherShown, 0);
    // A second connection of the front application's process.
    const Window sameProcessShown = window(other, 0, frontProcess, false);
    const Window sameProcessWidget = window(other, sameProcessShown, 0, false);
    // A client that says no process at all.
    const Window silent = window(other, 0, 0, false);
    // A window of the program's own (its toolbar), and the applications named as the window
    // manager lists them.
    const Window toolbar = window(observer, 0, static_cast<unsigned long>(::getpid()));
    name(shown, "frontapp", "Frontapp");
    name(otherShown, "otherapp", "Otherapp");
    const Window stacking[] = { otherShown, shown, toolbar };
    XChangeProperty(observer, DefaultRootWindow(observer),
        XInternAtom(observer, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char *>(stacking), 3);
    XSync(observer, False);

    struct Case
    {
        const char *what;
        Display *owner;
        Window selection;  // 0: nobody owns it
        Window active;  // 0: the window manager says nothing
        Window keyboard;  // 0: the pointer's window has it
        bool owned;
        const char *users = "";  // the application the user works in, as the program knows it
    };
    const Case cases[] = {
        { "nothing selected", front, 0, shown, shown, false },
        { "selected in a widget of the front window", front, widget, shown, shown, true },
        { "the front window itself", front, shown, shown, shown, true },
        { "a hidden window of the front client", front, hidden, shown, shown, true },
        { "another application, behind", other, otherWidget, shown, shown, false },
        { "another application, once it is in front", other, otherWidget, otherShown, shown, true },
        { "another connection of the front process", other, sameProcessWidget, shown, shown, true },
        { "a client that says no process", other, silent, shown, shown, false },
        { "no window manager: the keyboard's window is in front", front, hidden, 0, shown, true },
        { "no window manager, another application", other, otherWidget, 0, shown, false },
        { "nothing in front at all", front, widget, 0, 0, false },
        { "the program's toolbar in front: the user's application's", front, widget, toolbar,
            toolbar, true, "Frontapp" },
        { "the program's toolbar in front: another application's", other, otherWidget, toolbar,
            toolbar, false, "Frontapp" },
        { "the program's toolbar in front: the user's application behind it", other, otherWidget,
            toolbar, toolbar, true, "Otherapp" },
        { "the program's toolbar in front, no application known", front, widget, toolbar, toolbar,
            false, "" },
    };
    for (const Case &c : cases) {
        select(front, 0);
        select(c.owner, c.selection);
        activate(c.active);
        focus(c.keyboard);
        EXPECT_EQ(
            macos::x11FrontApplicationOwnsSelection(QLatin1String(c.users), observer), c.owned)
            << c.what;
    }
    // Another selection than PRIMARY is asked about by name.
    select(front, 0);
    activate(shown);
    const Atom clipboard = XInternAtom(observer, "CLIPBOARD", False);
    XSetSelectionOwner(other, clipboard, otherWidget, CurrentTime);
    XSync(other, False);
    EXPECT_FALSE(macos::x11FrontApplicationOwnsSelection({}, observer, clipboard));
    XSetSelectionOwner(front, clipboard, widget, CurrentTime);
    XSync(front, False);
    EXPECT_TRUE(macos::x11FrontApplicationOwnsSelection({}, observer, clipboard));
    EXPECT_FALSE(macos::x11FrontApplicationOwnsSelection({}, observer)) << "PRIMARY has no owner";
}

// A selection owned by another program whose owner window says no process: it is the front
// application's when the server says that program's process made it and the front window says
// it is of that process, as the office owns its selections with a window of a second
// connection; not when the front window is another process's.
TEST_F(X11SelectionTest, AnOwnerWindowThatSaysNoProcessIsItsClientsProcesss)
{
    QProcess owner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    owner.setProcessEnvironment(environment);
    owner.start(QStringLiteral(LECTAVO_SELECTION_OWNER),
        { QStringLiteral("--bytes"), QStringLiteral("20"), QStringLiteral("--pid"),
            QStringLiteral("0") });
    while (!owner.canReadLine() && owner.waitForReadyRead(testsupport::kHangMs)) { }
    ASSERT_EQ(owner.readLine().trimmed(), "ready");
    const Window selectionOwner = XGetSelectionOwner(observer, XA_PRIMARY);
    ASSERT_NE(selectionOwner, Window(None));

    // Beyond any system's highest process id.
    constexpr unsigned long noSuchProcess = 4194403;
    const struct
    {
        const char *what;
        unsigned long frontProcess;
        bool owned;
    } cases[] = {
        { "the front window is the owner's process's",
            static_cast<unsigned long>(owner.processId()), true },
        { "the front window is another process's", noSuchProcess, false },
    };
    for (const auto &c : cases) {
        const Window shown = window(front, 0, c.frontProcess);
        activate(shown);
        focus(shown);
        EXPECT_EQ(macos::x11FrontApplicationOwnsSelection({}, observer), c.owned) << c.what;
        XDestroyWindow(front, shown);
        XSync(front, False);
    }
    owner.kill();
    owner.waitForFinished(testsupport::kHangMs);
}

// Run by the case below, in a program of its own on the test's X server: the clipboard and the
// PRIMARY selection the program owns are let go while it waits on another application, and
// taken back with what they held, unless another application took them meanwhile.
TEST(X11SelectionsLentChild, DISABLED_TheProgramOwnsNoSelectionWhileLent)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QClipboard *board = QGuiApplication::clipboard();
    Display *x = macos::x11Display();
    ASSERT_TRUE(board && x);
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    auto owner = [&](Atom selection) {
        return XGetSelectionOwner(x, selection);
    };
    auto html = std::make_unique<QMimeData>();
    html->setHtml(QStringLiteral("<b>kept</b>"));
    html->setText(QStringLiteral("kept"));
    board->setMimeData(html.release(), QClipboard::Clipboard);
    board->setText(QStringLiteral("selected"), QClipboard::Selection);
    ASSERT_NE(owner(clipboard), Window(None));
    ASSERT_NE(owner(XA_PRIMARY), Window(None));
    {
        const macos::X11SelectionsLent lent;
        EXPECT_EQ(owner(clipboard), Window(None));
        EXPECT_EQ(owner(XA_PRIMARY), Window(None));
    }
    EXPECT_TRUE(board->ownsClipboard());
    EXPECT_TRUE(board->ownsSelection());
    EXPECT_EQ(board->text(QClipboard::Clipboard), QStringLiteral("kept"));
    ASSERT_TRUE(board->mimeData(QClipboard::Clipboard));
    EXPECT_EQ(board->mimeData(QClipboard::Clipboard)->html(), QStringLiteral("<b>kept</b>"));
    EXPECT_EQ(board->text(QClipboard::Selection), QStringLiteral("selected"));

    // Another application copies meanwhile: its clipboard stays.
    Display *other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    const Window theirs
        = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    {
        const macos::X11SelectionsLent lent;
        XSetSelectionOwner(other, clipboard, theirs, CurrentTime);
        XSync(other, False);
    }
    EXPECT_EQ(owner(clipboard), theirs);
    EXPECT_FALSE(board->ownsClipboard());
    EXPECT_TRUE(board->ownsSelection());
    XCloseDisplay(other);

    // Owning nothing, nothing changes.
    board->clear(QClipboard::Selection);
    {
        const macos::X11SelectionsLent lent;
    }
    EXPECT_FALSE(board->ownsSelection());
    EXPECT_EQ(owner(XA_PRIMARY), Window(None));
}

// Run by the case below: after its Control-C the copy is known by the clipboard's owner
// changing from the one it had (the program, which has just emptied it) to another window; the
// program taking it again is no copy.
TEST(X11SelectionCopyChild, DISABLED_TheControlCsCopyIsKnownByTheClipboardsNewOwner)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QClipboard *board = QGuiApplication::clipboard();
    Display *x = macos::x11Display();
    ASSERT_TRUE(board && x);
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    const auto source = macos::x11SelectionSource();
    board->setText(QString());
    ASSERT_TRUE(board->ownsClipboard());
    ASSERT_TRUE(source->sendControlC());
    EXPECT_FALSE(source->clipboardTakenSinceControlC()) << "nothing copied yet";
    board->setText(QStringLiteral("the program's own"));
    EXPECT_FALSE(source->clipboardTakenSinceControlC()) << "the program is no application";

    Display *other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    const Window theirs
        = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XSetSelectionOwner(other, clipboard, theirs, CurrentTime);
    XSync(other, False);
    EXPECT_TRUE(source->clipboardTakenSinceControlC());

    // The next Control-C starts from the owner there is then: the same owner is no new copy.
    ASSERT_TRUE(source->sendControlC());
    EXPECT_FALSE(source->clipboardTakenSinceControlC());
    XSetSelectionOwner(other, clipboard, None, CurrentTime);
    XSync(other, False);
    EXPECT_FALSE(source->clipboardTakenSinceControlC()) << "nobody owns it";
    XCloseDisplay(other);
}

TEST_F(X11SelectionTest, TheControlCsCopyIsKnownByTheClipboardsNewOwner)
{
    QProcessEnvironment env = testsupport::childCasesEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    testsupport::withoutSessionBus(env);
    EXPECT_EQ(
        testsupport::childCasesFailure(QStringLiteral("X11SelectionCopyChild.*"), env, 1), "");
}

TEST_F(X11SelectionTest, WhileLentTheProgramOwnsNoSelectionAndTakesItsOwnBack)
{
    QProcessEnvironment env = testsupport::childCasesEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    testsupport::withoutSessionBus(env);
    EXPECT_EQ(
        testsupport::childCasesFailure(QStringLiteral("X11SelectionsLentChild.*"), env, 1), "");
}

}  // namespace
