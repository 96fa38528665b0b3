// The Check window's frame against the window manager, through the real window (offscreen) and
// the real session over copied text: the window is held at the size the program gives it, so
// the user cannot drag its Close button out of sight, and a close from the window manager's
// title bar ends the session as Close does, so the corrections made so far go back, once.
#include "CheckWindowSupport.h"
#include "LookupFixture.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/frmCheck.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"

#include <QWidget>
#include <QWindow>

#include <functional>
#include <unistd.h>
#include <utility>

namespace {

using checkwindowtest::PasteKeys;
using LectavoMod::CurrentApplications;
using lookuptest::LookupTest;
using SpellingMod::CheckModes;

// The ways the user ends the check from the window.
enum class Ends { WindowManagerClose, CloseButton };

const char *endName(Ends end)
{
    return end == Ends::WindowManagerClose ? "the window manager's close" : "the Close button";
}

// The window manager's close reaches a window as its delete request does under X11: a close
// of the native window, which the window system delivers, not the program's Close.
void closeFromWindowManager(frmCheck::Window &w)
{
    ASSERT_NE(w.widget()->windowHandle(), nullptr);
    w.widget()->windowHandle()->close();
}

void endFromWindow(frmCheck::Window &w, Ends end)
{
    if (end == Ends::WindowManagerClose)
        closeFromWindowManager(w);
    else
        w.btnClose.Press();
}

class CheckWindowFrameTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        keys = std::make_shared<PasteKeys>();
        macos::RemoteControlMBS::setBackendForTesting(keys);
        // The copied text came from this very process, which stays in front.
        macos::ProcessMBS self;
        macos::setFrontProcessProvider([] {
            return std::optional<std::int64_t>(::getpid());
        });
        EXPECT_TRUE(self.GetFrontProcess());
        SpellingMod::appStringFocusedWhenCheckOpened = self.Name();
        fw::setMessageDialogResponder([this](const fw::MessageDialog &dialog, fw::DesktopWindow *) {
            messages << dialog.Message;
            return fw::MessageDialog::Buttons::Action;
        });
        facets::settingsLoading(main()).frmCheckExpanded = true;
    }

    void launch(const QString &copied)
    {
        facets::checkCommands(main()).copiedText = copied;
        SpellingMod::LaunchCheck(CheckModes::SpellingAll, CurrentApplications::Other);
    }

    // A session over copied text with its first word corrected through Change; the window
    // shows the second problem word. The text the end pastes back, or empty on failure.
    QString sessionWithACorrection()
    {
        launch(QStringLiteral("Teh cat sat on teh mat"));
        frmCheck::Window *first = frmCheck::existing();
        EXPECT_NE(first, nullptr);
        if (!first || first->lstAlternativesSp.RowCount() == 0)
            return {};
        const QString suggestion = first->lstAlternativesSp.CellTextAt(0, 0);
        first->btnChangeSp.Press();
        frmCheck::Window *second = frmCheck::existing();
        EXPECT_NE(second, nullptr);
        if (!second)
            return {};
        EXPECT_EQ(second->txtWordSp.Text(), QStringLiteral("teh"));
        EXPECT_TRUE(keys->pasted.isEmpty()) << "nothing goes back before the end";
        return suggestion + QStringLiteral(" cat sat on teh mat");
    }

    int calls(const QString &call) const { return int(SpellingMod::sessionCalls.count(call)); }

    void expectEndedOnceWith(const QString &corrected)
    {
        EXPECT_EQ(keys->pasted, QStringList { corrected })
            << keys->pasted.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(calls(QStringLiteral("StopCheck(True)")), 1)
            << SpellingMod::sessionCalls.join(u',').toStdString();
        EXPECT_EQ(calls(QStringLiteral("CompleteCheckAnywhere")), 1);
        EXPECT_EQ(frmCheck::existing(), nullptr);
        EXPECT_EQ(frmCheck::closings, 1);
        EXPECT_FALSE(SpellingMod::frmCheckShowing);
        EXPECT_FALSE(SpellingMod::checkingAWord);
        EXPECT_TRUE(SpellingMod::checkAnywhereText.isEmpty());
    }

    std::shared_ptr<PasteKeys> keys;
    QStringList messages;
};

TEST_F(CheckWindowFrameTest, TheWindowIsHeldAtTheSizeTheProgramGivesIt)
{
    launch(QStringLiteral("Teh cat"));
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->widget()->windowHandle(), nullptr);
    const auto expectHeld = [&](QSize content) {
        EXPECT_EQ(QSize(int(w->Width()), int(w->Height())), content);
        const QWindow *handle = w->widget()->windowHandle();
        EXPECT_EQ(handle->minimumSize(), w->widget()->size())
            << "the window manager would let the user make it smaller";
        EXPECT_EQ(handle->maximumSize(), w->widget()->size());
    };
    expectHeld(QSize(
        int(frmCheck::Window::kExpandedWidth), int(frmCheck::Window::kHeightWithoutTranslation)));
    // The side pane collapsed and expanded by the window's own canvas.
    ASSERT_TRUE(w->cnvExpand.MouseDown);
    w->cnvExpand.MouseDown(1, 1);
    expectHeld(QSize(
        int(frmCheck::Window::kCollapsedWidth), int(frmCheck::Window::kHeightWithoutTranslation)));
    w->cnvExpand.MouseDown(1, 1);
    expectHeld(QSize(
        int(frmCheck::Window::kExpandedWidth), int(frmCheck::Window::kHeightWithoutTranslation)));
    // The translation line along the bottom.
    w->txtTranslation.setText(QStringLiteral("katt"));
    w->ChangeWindowHeight();
    expectHeld(QSize(
        int(frmCheck::Window::kExpandedWidth), int(frmCheck::Window::kHeightWithTranslation)));
}

TEST_F(CheckWindowFrameTest, TheSidePaneHoldsTheDefinitionAboveTheContext)
{
    launch(QStringLiteral("Teh cat"));
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    const struct
    {
        const char *name;
        const fw::DesktopUIControl &control;
        std::int64_t left, top, width, height;
    } boxes[] = {
        { "gbExtra", w->gbExtra, 409, 16, 260, 314 },
        { "LabelDefinition", w->LabelDefinition, 430, 50, 219, 18 },
        { "txtDefinition", w->txtDefinition, 430, 72, 219, 137 },
        { "LabelContext", w->LabelContext, 430, 217, 219, 18 },
        { "txtContext", w->txtContext, 430, 238, 219, 77 },
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.control.Left(), b.left);
        EXPECT_EQ(b.control.Top(), b.top);
        EXPECT_EQ(b.control.Width(), b.width);
        EXPECT_EQ(b.control.Height(), b.height);
    }
    // The waiting wheel stands across the middle of the definition, 20 points below its top.
    const fw::DesktopUIControl &wheel = w->progWheelDefWaiting;
    EXPECT_LE(std::abs(wheel.Left() + wheel.Width() / 2
                  - (w->txtDefinition.Left() + w->txtDefinition.Width() / 2)),
        1);
    EXPECT_EQ(wheel.Top(), w->txtDefinition.Top() + 20);
}

TEST_F(CheckWindowFrameTest, AUserCloseEndsTheSessionAsCloseDoesWithTheCorrectionsPastedBack)
{
    for (const Ends end : { Ends::WindowManagerClose, Ends::CloseButton }) {
        SCOPED_TRACE(endName(end));
        frmCheck::reset();
        SpellingMod::sessionCalls.clear();
        keys->pasted.clear();
        const QString corrected = sessionWithACorrection();
        ASSERT_FALSE(corrected.isEmpty());
        frmCheck::Window *w = frmCheck::existing();
        ASSERT_NE(w, nullptr);
        SpellingMod::sessionCalls.clear();
        endFromWindow(*w, end);
        expectEndedOnceWith(corrected);
        EXPECT_TRUE(messages.isEmpty()) << "an end by the user is no end of the text";
    }
}

TEST_F(CheckWindowFrameTest, ASecondEndWhileTheFirstPastesIsNoSecondEnd)
{
    // The paste waits for the other application while events run: the user may close again.
    const struct
    {
        Ends first;
        Ends second;
    } cases[] = {
        { Ends::WindowManagerClose, Ends::WindowManagerClose },
        { Ends::WindowManagerClose, Ends::CloseButton },
        { Ends::CloseButton, Ends::WindowManagerClose },
        { Ends::CloseButton, Ends::CloseButton },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(endName(c.first)) + ", then " + endName(c.second));
        frmCheck::reset();
        SpellingMod::sessionCalls.clear();
        keys->pasted.clear();
        const QString corrected = sessionWithACorrection();
        ASSERT_FALSE(corrected.isEmpty());
        frmCheck::Window *w = frmCheck::existing();
        ASSERT_NE(w, nullptr);
        SpellingMod::sessionCalls.clear();
        bool secondRan = false;
        keys->whilePasting = [&] {
            frmCheck::Window *still = frmCheck::existing();
            ASSERT_EQ(still, w) << "the window closes only after the paste";
            endFromWindow(*still, c.second);
            secondRan = true;
        };
        endFromWindow(*w, c.first);
        EXPECT_TRUE(secondRan);
        expectEndedOnceWith(corrected);
    }
}

TEST_F(CheckWindowFrameTest, TheSessionsOwnClosingsEndNothing)
{
    // Between words the session replaces the window; at the end of the text it ends the
    // session itself: neither closing ends it again.
    const QString corrected = sessionWithACorrection();
    ASSERT_FALSE(corrected.isEmpty());
    EXPECT_EQ(calls(QStringLiteral("StopCheck(True)")), 0);
    EXPECT_EQ(frmCheck::closings, 0);
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    SpellingMod::sessionCalls.clear();
    w->btnNextSp.Press();
    EXPECT_EQ(messages, QStringList { "End of Selection" });
    EXPECT_EQ(keys->pasted, QStringList { corrected });
    EXPECT_EQ(calls(QStringLiteral("StopCheck(True)")), 1)
        << SpellingMod::sessionCalls.join(u',').toStdString();
    EXPECT_EQ(calls(QStringLiteral("CompleteCheckAnywhere")), 1);
    EXPECT_EQ(frmCheck::existing(), nullptr);
    EXPECT_EQ(frmCheck::closings, 1);

    // The program's own close of the window, outside any session's end, is no end either.
    SpellingMod::sessionCalls.clear();
    keys->pasted.clear();
    const QString again = sessionWithACorrection();
    ASSERT_FALSE(again.isEmpty());
    SpellingMod::sessionCalls.clear();
    frmCheck::Close();
    EXPECT_EQ(frmCheck::existing(), nullptr);
    EXPECT_EQ(calls(QStringLiteral("StopCheck(True)")), 0);
    EXPECT_TRUE(keys->pasted.isEmpty());
}

TEST_F(CheckWindowFrameTest, QuittingClosesTheWindow)
{
    const QString corrected = sessionWithACorrection();
    ASSERT_FALSE(corrected.isEmpty());
    frmCheck::Window *w = frmCheck::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(fw::detail::closeForQuit(*w));
    EXPECT_EQ(frmCheck::existing(), nullptr);
}

}  // namespace
