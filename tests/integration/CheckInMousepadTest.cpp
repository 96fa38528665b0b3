// The built program's main edition checking text in Mousepad under a real window manager
// (Xvfb with openbox), as a user does it: select the text, press the toolbar's Check, press
// Change in the Check window, or close it from its title bar. The corrected text replaces the
// selection once, its tab kept, and the user's own clipboard is theirs again; a selection the
// user gave up meanwhile is not pasted over.
#include "InMousepad.h"

#include <QFile>
#include <QProcess>

namespace {

using integration::Desktop;
using integration::ProgramHome;
using integration::stop;
using integration::waitUntil;

// The Check button's middle in the toolbar window (the first button: the test puts it there),
// and the Change button's in the Check window, from each window's top left.
constexpr int kCheckButtonX = 33;
constexpr int kCheckButtonY = 27;
constexpr int kChangeButtonX = 309;
constexpr int kChangeButtonY = 143;

const QString kTyped = QStringLiteral("Teh\tcat sat.\n");

class CheckInMousepadTest : public integration::InMousepad
{
protected:
    void SetUp() override
    {
        // Check first on the toolbar, where the test finds it.
        plist_t root = plist_new_dict();
        plist_t order = plist_new_array();
        plist_array_append_item(order, plist_new_string("toolCheck"));
        plist_dict_set_item(root, "ToolbarOrder", order);
        startBesideMousepad(
            { "xdotool", "xclip" }, root, QStringLiteral("doc.txt"), kTyped.toUtf8());
        if (IsSkipped() || HasFatalFailure())
            return;
        toolbar = titled(program.processId(), QStringLiteral("Lectavo"));
        ASSERT_NE(toolbar, 0UL) << "the program's toolbar window is not on the screen";
    }
    void TearDown() override
    {
        InMousepad::TearDown();
        stop(clipboardOwner);
    }

    // A window of the program that its window manager shows as a dialog (a message box).
    Window messageBox()
    {
        const auto dialogs = desktop.dialogsOf(program.processId());
        return dialogs.empty() ? 0 : dialogs.front().first;
    }
    // The top left of a window's content on the screen.
    Desktop::Mapped placeOf(Window w)
    {
        for (const Desktop::Mapped &m : desktop.mappedWindowsOf(program.processId()))
            if (m.window == w)
                return m;
        return {};
    }

    void click(int x, int y)
    {
        tools.run("xdotool",
            { QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                QStringLiteral("1") });
    }
    void key(const QString &keys) { tools.key(keys); }
    QString selection(const char *which)
    {
        return tools.run(
            "xclip", { QStringLiteral("-o"), QStringLiteral("-selection"), QLatin1String(which) });
    }
    // The user's own clipboard, served by xclip as any application serves what it copied.
    void userCopies(const QString &text)
    {
        clipboardOwner.setProcessEnvironment(home.environment(desktop.display()));
        clipboardOwner.start(tools.path("xclip"),
            { QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                QStringLiteral("-quiet") });
        ASSERT_TRUE(clipboardOwner.waitForStarted(10000));
        // No event loop runs here: the text is written out before the channel closes.
        clipboardOwner.write(text.toUtf8());
        clipboardOwner.waitForBytesWritten(10000);
        clipboardOwner.closeWriteChannel();
        ASSERT_TRUE(waitUntil(
            [&] {
                return selection("clipboard") == text;
            },
            10000))
            << "the clipboard holds " << selection("clipboard").toStdString();
    }
    // Everything in Mousepad, selected, as the X selection gives it.
    QString editorText()
    {
        desktop.activate(editorWindow);
        key(QStringLiteral("ctrl+a"));
        QString text;
        waitUntil(
            [&] {
                text = selection("primary");
                return !text.isEmpty();
            },
            10000);
        return text;
    }
    // Selects all of Mousepad's text and presses the toolbar's Check: the Check window opens.
    Window checkAll(const QString &typed = kTyped)
    {
        EXPECT_EQ(editorText(), typed);
        const Desktop::Mapped bar = placeOf(toolbar);
        click(bar.left + kCheckButtonX, bar.top + kCheckButtonY);
        Window check = 0;
        waitUntil(
            [&] {
                check = titled(program.processId(), QStringLiteral("Check"));
                return check != 0;
            },
            30000);
        return check;
    }
    // The message the check ends with, answered with Return once it has the keyboard.
    bool answerTheEndMessage()
    {
        Window box = 0;
        if (!waitUntil(
                [&] {
                    box = messageBox();
                    return box != 0;
                },
                30000))
            return false;
        desktop.activate(box);
        key(QStringLiteral("Return"));
        // The next message may follow at once: this one's window goes.
        return waitUntil([&] {
            return placeOf(box).window == 0;
        });
    }

    QProcess clipboardOwner;
    Window toolbar = 0;
};

TEST_F(CheckInMousepadTest, TheCorrectionReplacesTheSelectionOnceWithItsTabAndTheClipboardIsKept)
{
    userCopies(QStringLiteral("the user's own"));
    const Window check = checkAll();
    ASSERT_NE(check, 0UL) << "no Check window";
    EXPECT_EQ(selection("clipboard"), QStringLiteral("the user's own"))
        << "the copy for the check kept the clipboard";
    const Desktop::Mapped at = placeOf(check);
    click(at.left + kChangeButtonX, at.top + kChangeButtonY);
    ASSERT_TRUE(answerTheEndMessage()) << "the check ended with no message";
    ASSERT_TRUE(waitUntil(
        [&] {
            return titled(program.processId(), QStringLiteral("Check")) == 0;
        },
        30000));
    QString text;
    EXPECT_TRUE(waitUntil(
        [&] {
            text = editorText();
            return text != kTyped;
        },
        30000));
    EXPECT_EQ(text, QStringLiteral("The\tcat sat.\n")) << "once, and the tab kept";
    EXPECT_EQ(selection("clipboard"), QStringLiteral("the user's own"));
}

TEST_F(CheckInMousepadTest, ASelectionGivenUpDuringTheCheckIsNotPastedOver)
{
    userCopies(QStringLiteral("the user's own"));
    const Window check = checkAll();
    ASSERT_NE(check, 0UL) << "no Check window";
    // The user clicks into Mousepad's page below the text: the selection is gone.
    {
        XWindowAttributes a {};
        ASSERT_TRUE(XGetWindowAttributes(desktop.x(), editorWindow, &a));
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(
            desktop.x(), editorWindow, DefaultRootWindow(desktop.x()), 0, 0, &x, &y, &child);
        click(x + a.width - 20, y + a.height - 40);
    }
    ASSERT_TRUE(waitUntil([&] {
        return selection("primary").isEmpty();
    })) << "the click left text selected";
    // Back in the Check window, Change.
    ASSERT_TRUE(desktop.activate(check));
    const Desktop::Mapped at = placeOf(check);
    click(at.left + kChangeButtonX, at.top + kChangeButtonY);
    ASSERT_TRUE(answerTheEndMessage()) << "the check ended with no message";
    // The message that the text could not go back comes after the end message.
    ASSERT_TRUE(answerTheEndMessage()) << "the user was not told where the text is";
    EXPECT_EQ(selection("clipboard"), QStringLiteral("The\tcat sat.\n"))
        << "the corrections wait on the clipboard";
    EXPECT_EQ(editorText(), kTyped) << "nothing was pasted in at the caret";
}

TEST_F(CheckInMousepadTest, ATitleBarCloseEndsTheCheckAsCloseDoes)
{
    // Two errors: the window is still up after the first is changed.
    desktop.activate(editorWindow);
    key(QStringLiteral("ctrl+a"));
    tools.run("xdotool",
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
            QStringLiteral("Teh\tcat sat on teh mat.") });
    userCopies(QStringLiteral("the user's own"));
    const Window check = checkAll(QStringLiteral("Teh\tcat sat on teh mat."));
    ASSERT_NE(check, 0UL) << "no Check window";
    const Desktop::Mapped at = placeOf(check);
    click(at.left + kChangeButtonX, at.top + kChangeButtonY);
    Window next = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            next = titled(program.processId(), QStringLiteral("Check"));
            return next != 0 && next != check;
        },
        30000))
        << "the second error got no window";
    // The window manager's close, as its title bar's close button or a task bar asks for it.
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = next;
    e.xclient.message_type = XInternAtom(desktop.x(), "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;  // from a pager
    XSendEvent(desktop.x(), DefaultRootWindow(desktop.x()), False,
        SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(desktop.x());
    ASSERT_TRUE(waitUntil(
        [&] {
            return titled(program.processId(), QStringLiteral("Check")) == 0;
        },
        30000))
        << "the Check window stayed";
    QString text;
    EXPECT_TRUE(waitUntil(
        [&] {
            text = editorText();
            return text.startsWith(QStringLiteral("The"));
        },
        30000));
    EXPECT_EQ(text, QStringLiteral("The\tcat sat on teh mat."))
        << "the correction made before the close went back, once";
    EXPECT_EQ(selection("clipboard"), QStringLiteral("the user's own"));
}

}  // namespace
