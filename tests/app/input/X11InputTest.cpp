// The X11 input layer against a private X server: keys typed into another X client (sent
// with XTest) reach the key-down handler while that client still receives them, the program's
// hot key combinations reach their handler and not that client, F1 to F5 come to the program alone while the prediction
// window shows suggestions, and a selection dragged in another client reaches the mouse-up
// handler.
#include "platform/macos/X11Input.h"

#include "InputTestSupport.h"
#include "input/HotKeysFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/macos/AccessibilityFake.h"
#include "platform/macos/KeyCodes.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"
#include "reading/SpeakingFacet.h"
#include "support/XServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <vector>

namespace {

using inputtest::InputTest;

using testsupport::XServer;

class X11InputTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        if (!server.start(QStringLiteral("1024x768x24")))
            GTEST_SKIP() << "Xvfb is not installed or did not start";
        const QByteArray name = server.display().toLatin1();
        other = XOpenDisplay(name.constData());
        typist = XOpenDisplay(name.constData());
        ASSERT_TRUE(other && typist);
        // The other application: a window with the keyboard focus.
        window = XCreateSimpleWindow(other, DefaultRootWindow(other), 10, 10, 200, 100, 0, 0, 0);
        // Like any X client that selects text by dragging, it takes button presses: the press
        // grabs the pointer for it until the release.
        XSelectInput(
            other, window, KeyPressMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask);
        XMapWindow(other, window);
        XSync(other, False);
        XSetInputFocus(other, window, RevertToParent, CurrentTime);
        XSync(other, False);
        ASSERT_TRUE(macos::X11Input::shared().startMonitoring(server.display()));
        ASSERT_TRUE(monitor->addGlobalMonitorForEventsMatchingMask(MyNSEventMonitor::GlobalMask));
    }
    void TearDown() override
    {
        macos::X11Input::shared().close();
        if (typist)
            XCloseDisplay(typist);
        if (other)
            XCloseDisplay(other);
        InputTest::TearDown();
    }

    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(typist, XKeysymToKeycode(typist, sym), down ? True : False, CurrentTime);
        XFlush(typist);
    }
    void tap(KeySym sym)
    {
        key(sym, true);
        key(sym, false);
    }
    // Lets the input layer read what the server sent until done holds (at most 5 s).
    bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            macos::X11Input::shared().processPending();
            if (done())
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    void pointerTo(int x, int y)
    {
        XTestFakeMotionEvent(typist, -1, x, y, CurrentTime);
        XFlush(typist);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(typist, 1, down ? True : False, CurrentTime);
        XFlush(typist);
    }
    // The key presses the other client has received so far.
    int keyPressesReceivedByTheOtherClient()
    {
        XSync(other, False);
        while (XPending(other) > 0) {
            XEvent e;
            XNextEvent(other, &e);
            if (e.type == KeyPress) {
                ++received;
                keysReceived.push_back(XLookupKeysym(&e.xkey, 0));
            } else if (e.type == ButtonRelease)
                ++releases;
        }
        return received;
    }
    // Whether the other client has received a press of sym (reads what has arrived).
    bool otherClientReceived(KeySym sym)
    {
        keyPressesReceivedByTheOtherClient();
        return std::count(keysReceived.begin(), keysReceived.end(), sym) > 0;
    }
    // The prediction window made, launched and showing a suggestion, as typing makes it.
    frmPrediction &showSuggestions()
    {
        app->currentTarget = LectavoType::Main;
        macos::AccessibilityMBS::setBackendForTesting(std::make_shared<macos::FakeAccessibility>());
        facets::prediction(w()).bPredicting = true;
        facets::prediction(w()).screenWidth = 1024;
        frmPrediction &suggestions = frmPrediction::get();
        clock().advance(frmPrediction::kLaunchPeriod);
        suggestions.lblFSuggestion(0).setText(QStringLiteral("cat"));
        suggestions.ShowToUser();
        predictionHidden = false;
        return suggestions;
    }
    int received = 0;
    std::vector<KeySym> keysReceived;  // in the order the other client got them
    int releases = 0;  // button releases the other client has received

    XServer server;
    Display *other = nullptr;
    Display *typist = nullptr;
    Window window = 0;
};

TEST_F(X11InputTest, KeysTypedInAnotherClientReachTheKeyDownHandler)
{
    tick(facets::speechControls(w()).chkWords);
    for (KeySym sym : { XK_c, XK_a, XK_t, XK_space })
        tap(sym);
    const QString spoken = "speak \"cat \" 3 true MyNSEventMonitor.KeyDownMethod [7]";
    ASSERT_TRUE(waitFor([&] {
        return calls.contains(spoken);
    })) << calls.join('\n').toStdString();
    // Without prediction a finished word also hides the prediction window.
    EXPECT_EQ(calls, (QStringList { "hide", spoken })) << calls.join(" | ").toStdString();
    // The keys were only observed: the other application got each of them.
    EXPECT_EQ(keyPressesReceivedByTheOtherClient(), 4);
    // Typed with the virtual key codes the handler compares.
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod :8:256"), 1);
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod :49:256"), 1);

    // Control alone is Command alone here: it stops speech.
    facets::speaking(w()).currentVoiceStatus = LectavoMod::VoiceStatus::ReadingDocument;
    tap(XK_Control_L);
    ASSERT_TRUE(waitFor([&] {
        return calls.contains("stop MyNSEventMonitor.KeyModifiersChangedMethod false");
    }));
}

// The program's Control hot keys are its alone from their registering: the other client (a
// terminal would type Control-F7 as text) never sees them, whatever lock key is on, also after
// the keys are registered again; detaching them at quit, or releasing one, gives it back.
TEST_F(X11InputTest, TheProgramsHotKeysReachItsHandlerAndNoOtherApplication)
{
    macos::HotKeyMBS::setSystemGrabs(true);
    HotKeysFacet &hotKeys = facets::hotKeys(w());
    hotKeys.SetHotKeys(true);
    ASSERT_TRUE(hotKeys.hotKeyF7 && hotKeys.hotKeyF8);
    EXPECT_TRUE(hotKeys.hotKeyF7->grabbed());
    EXPECT_TRUE(hotKeys.hotKeyF8->grabbed());
    EXPECT_FALSE(hotKeys.hotKeyF1->grabbed()) << "F1 is taken only while suggestions show";
    // Control-F8, then a letter: the other client's, after the hot key in the server's order.
    const auto pressStop = [&] {
        key(XK_Control_L, true);
        tap(XK_F8);
        key(XK_Control_L, false);
        tap(XK_a);
    };
    const auto handled = [&] {
        return int(calls.count(QStringLiteral("stop frmMain.HotKeyHandler true")));
    };
    const auto lettersReceived = [&] {
        keyPressesReceivedByTheOtherClient();
        return int(std::count(keysReceived.begin(), keysReceived.end(), KeySym(XK_a)));
    };

    struct Lock
    {
        const char *name;
        KeySym key;  // 0: none on
    };
    for (const Lock lock : { Lock { "no lock", 0 }, Lock { "Caps Lock", XK_Caps_Lock },
             Lock { "Num Lock", XK_Num_Lock } }) {
        if (lock.key)
            tap(lock.key);
        const int before = handled();
        const int letters = lettersReceived();
        pressStop();
        ASSERT_TRUE(waitFor([&] {
            return handled() == before + 1 && lettersReceived() == letters + 1;
        })) << lock.name
            << ": " << calls.join('\n').toStdString();
        if (lock.key)
            tap(lock.key);
        EXPECT_FALSE(otherClientReceived(XK_F8)) << lock.name;
    }

    // Registered again, as when the keys change: the new keys hold the grabs.
    hotKeys.SetHotKeys(true);
    EXPECT_TRUE(hotKeys.hotKeyF8->grabbed());
    const int letters = lettersReceived();
    pressStop();
    ASSERT_TRUE(waitFor([&] {
        return handled() == 4 && lettersReceived() == letters + 1;
    })) << calls.join('\n').toStdString();
    EXPECT_FALSE(otherClientReceived(XK_F8));

    // Detached, as at quit: the other application gets the combination, the handler nothing.
    hotKeys.SetHotKeys(false);
    EXPECT_FALSE(hotKeys.hotKeyF8->grabbed());
    pressStop();
    EXPECT_TRUE(waitFor([&] {
        return otherClientReceived(XK_F8);
    }));
    EXPECT_EQ(handled(), 4) << calls.join('\n').toStdString();

    // A key released while its grab is held gives the grab back with it.
    hotKeys.SetHotKeys(true);
    ASSERT_TRUE(hotKeys.hotKeyF7->grabbed());
    hotKeys.hotKeyF7.reset();
    key(XK_Control_L, true);
    tap(XK_F7);
    key(XK_Control_L, false);
    EXPECT_TRUE(waitFor([&] {
        return otherClientReceived(XK_F7);
    }));

    // An exclusive hot key is grabbed from its making: the other application gets only the
    // Control key.
    hotKeys.hotKeyF8.reset();
    int exclusivePresses = 0;
    {
        macos::HotKeyMBS exclusive(
            macos::HotKeyMBS::KeyCodeForText("F8"), macos::keys::HotCommand, true);
        exclusive.KeyDown = [&](macos::HotKeyMBS &) {
            ++exclusivePresses;
        };
        const int f8 = int(std::count(keysReceived.begin(), keysReceived.end(), KeySym(XK_F8)));
        pressStop();
        EXPECT_TRUE(waitFor([&] {
            return exclusivePresses == 1 && lettersReceived() > letters + 2;
        }));
        EXPECT_EQ(int(std::count(keysReceived.begin(), keysReceived.end(), KeySym(XK_F8))), f8);
    }
}

// While the prediction window shows suggestions F1 to F5 are grabbed: the other client (an
// application with its own meaning for F1) never sees them, and the press picks a suggestion.
// Hiding the window and detaching the hot keys (at quit) give them back.
TEST_F(X11InputTest, WhileSuggestionsShowTheSuggestionKeysComeToTheProgramAlone)
{
    macos::HotKeyMBS::setSystemGrabs(true);
    facets::hotKeys(w()).SetHotKeys(true);
    frmPrediction &suggestions = showSuggestions();
    ASSERT_TRUE(suggestions.Visible());
    for (const auto *key : { &facets::hotKeys(w()).hotKeyF1, &facets::hotKeys(w()).hotKeyF5 })
        EXPECT_TRUE((*key)->grabbed());

    tap(XK_F1);
    tap(XK_F5);
    tap(XK_a);  // the other client's, and after the function keys in the server's order
    ASSERT_TRUE(waitFor([&] {
        return otherClientReceived(XK_a) && calls.contains("complete 4");
    })) << calls.join('\n').toStdString();
    EXPECT_FALSE(otherClientReceived(XK_F1));
    EXPECT_FALSE(otherClientReceived(XK_F5));
    EXPECT_EQ(calls.filter("complete").size(), 2) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.contains("complete 0"));

    // Hidden: F1 is the front application's again, and picks nothing.
    suggestions.HideFromUser();
    predictionHidden = true;
    EXPECT_FALSE(facets::hotKeys(w()).hotKeyF1->grabbed());
    calls.clear();
    tap(XK_F1);
    EXPECT_TRUE(waitFor([&] {
        return otherClientReceived(XK_F1);
    }));
    EXPECT_TRUE(calls.filter("complete").isEmpty()) << calls.join('\n').toStdString();

    // Shown again, then the hot keys detached as the program quits: F2 goes back as well.
    suggestions.ShowToUser();
    predictionHidden = false;
    ASSERT_TRUE(facets::hotKeys(w()).hotKeyF2->grabbed());
    facets::hotKeys(w()).SetHotKeys(false);
    EXPECT_FALSE(facets::hotKeys(w()).hotKeyF2->grabbed());
    tap(XK_F2);
    EXPECT_TRUE(waitFor([&] {
        return otherClientReceived(XK_F2);
    }));
}

// A suggestion key that another client has grabbed first stays with that client: the refusal
// is logged once however often the window shows, the other keys are still taken, and nothing
// fails.
TEST_F(X11InputTest, ASuggestionKeyAnotherClientHoldsIsLoggedOnceAndLeftToIt)
{
    XGrabKey(other, XKeysymToKeycode(other, XK_F2), AnyModifier, DefaultRootWindow(other), True,
        GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    macos::HotKeyMBS::setSystemGrabs(true);
    facets::hotKeys(w()).SetHotKeys(true);
    frmPrediction &suggestions = showSuggestions();
    suggestions.HideFromUser();
    suggestions.ShowToUser();
    suggestions.ShowToUser();
    EXPECT_EQ(logged("Hot key F2: another program holds this key"), 1)
        << log().lines().join('\n').toStdString();
    EXPECT_FALSE(facets::hotKeys(w()).hotKeyF2->grabbed());
    EXPECT_TRUE(facets::hotKeys(w()).hotKeyF1->grabbed());
    EXPECT_TRUE(facets::hotKeys(w()).hotKeyF3->grabbed());

    tap(XK_F2);
    tap(XK_F3);
    tap(XK_a);
    ASSERT_TRUE(waitFor([&] {
        return otherClientReceived(XK_a) && calls.contains("complete 2");
    })) << calls.join('\n').toStdString();
    EXPECT_TRUE(otherClientReceived(XK_F2));
    EXPECT_FALSE(otherClientReceived(XK_F3));

    // Once the other client lets go, the next showing takes the key.
    XUngrabKey(other, XKeysymToKeycode(other, XK_F2), AnyModifier, DefaultRootWindow(other));
    XSync(other, False);
    suggestions.HideFromUser();
    suggestions.ShowToUser();
    EXPECT_TRUE(facets::hotKeys(w()).hotKeyF2->grabbed());
}

// An offscreen program shows its windows on no screen: it takes no key from the display it
// inherited, while keys the input layer was pointed at a display for work as above.
TEST_F(X11InputTest, OffscreenNoKeyIsTakenFromTheInheritedDisplay)
{
    macos::X11Input::shared().close();
    setEnv("DISPLAY", server.display());
    macos::HotKeyMBS::setSystemGrabs(true);
    macos::HotKeyMBS key(macos::HotKeyMBS::KeyCodeForText("F1"), 0, false);
    EXPECT_FALSE(key.setGrabbed(true));
    tap(XK_F1);
    EXPECT_TRUE(waitFor([&] {
        return otherClientReceived(XK_F1);
    }));
    EXPECT_EQ(logged("Hot key F1"), 0);
}

// A selection made by dragging in another client is spoken: the release reaches the handler
// although the client holds the pointer from the press to the release.
TEST_F(X11InputTest, ASelectionDraggedInAnotherClientIsCopiedToBeSpoken)
{
    tick(facets::speechControls(w()).chkSelects);
    pointerTo(40, 40);
    button(true);
    ASSERT_TRUE(waitFor([&] {
        return logged("MyNSEventMonitor.MouseDownMethod is local = False") == 1;
    })) << calls.join('\n').toStdString();
    for (int x = 50; x <= 160; x += 10)
        pointerTo(x, 60);
    button(false);
    ASSERT_TRUE(waitFor([&] {
        return calls.contains("copy");
    })) << "the release never reached the mouse-up handler";
    EXPECT_EQ(logged("MyNSEventMonitor.MouseUpMethod"), 1);
    // The selecting client got its release as well.
    keyPressesReceivedByTheOtherClient();
    EXPECT_EQ(releases, 1);

    // A click (no drag) in the same client copies nothing.
    calls.clear();
    button(true);
    button(false);
    ASSERT_TRUE(waitFor([&] {
        return logged("MyNSEventMonitor.MouseUpMethod") == 2;
    }));
    EXPECT_FALSE(calls.contains("copy"));
}

// The X server gives the keyboard to another application before the program learns that its
// own window lost it (the program reads its focus events a moment later): a key typed there
// meanwhile is typing in that application, not a key of the program's own window. Here the
// program's window stays focused as far as it knows, while the server's focus is the other
// client's.
TEST_F(X11InputTest, AKeyTypedInAnotherClientBeforeTheProgramSeesItLoseTheKeyboardIsObserved)
{
    tick(facets::speechControls(w()).chkWords);
    QWidget own;
    own.show();
    own.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), own.windowHandle());
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    for (KeySym sym : { XK_c, XK_a, XK_t, XK_space })
        tap(sym);
    const QString spoken = "speak \"cat \" 3 true MyNSEventMonitor.KeyDownMethod [7]";
    EXPECT_TRUE(waitFor([&] {
        return calls.contains(spoken);
    })) << calls.join('\n').toStdString();
    EXPECT_EQ(keyPressesReceivedByTheOtherClient(), 4);
}

// While another client holds the keyboard (a screen locker, a password prompt) nothing typed
// there is observed: it is neither echoed nor learned. Once it lets go, typing is seen again.
TEST_F(X11InputTest, KeysTypedWhileAnotherClientHoldsTheKeyboardAreNotObserved)
{
    tick(facets::speechControls(w()).chkCharacters);
    tick(facets::speechControls(w()).chkWords);
    ASSERT_EQ(XGrabKeyboard(other, window, False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XSync(other, False);
    for (KeySym sym : { XK_c, XK_a, XK_t, XK_space })
        tap(sym);
    // The holder gets every key; the program's input has seen none of them meanwhile.
    ASSERT_TRUE(waitFor([&] {
        return keyPressesReceivedByTheOtherClient() == 4;
    }));
    macos::X11Input::shared().processPending();
    EXPECT_EQ(logged("MyNSEventMonitor.KeyDownMethod :"), 0) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.filter("speak").isEmpty()) << calls.join('\n').toStdString();

    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    tap(XK_a);
    EXPECT_TRUE(waitFor([&] {
        return logged("MyNSEventMonitor.KeyDownMethod :") == 1;
    }));
}

}  // namespace

// A round trip on the input layer's connection (the pointer's place, asked for on a timer) reads
// whatever the server had sent by then, a key typed elsewhere with it, off the socket into the
// connection's own queue: the socket then has nothing to wake the event loop for. The key is
// still seen at once, not at the next key, which a user may never type.
TEST_F(X11InputTest, AKeyReadOffTheConnectionByARoundTripIsStillObserved)
{
    tick(facets::speechControls(w()).chkWords);
    for (KeySym sym : { XK_c, XK_a, XK_t, XK_space })
        tap(sym);
    XSync(typist, False);
    // The server has sent the raw keys before it answers the query below.
    ASSERT_TRUE(macos::X11Input::shared().pointer().has_value());
    const QString spoken = "speak \"cat \" 3 true MyNSEventMonitor.KeyDownMethod [7]";
    // Only the event loop runs, waiting as an idle program does: nothing reads the connection
    // for the test.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (calls.contains(spoken))
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(calls.contains(spoken)) << calls.join('\n').toStdString();
}
