// The docking hint: the program's icon over its two lines, sized by the longer line, placed by
// the tray icon where the desktop tells its place (else at the top right of the screen), closed
// by the hide timer; nothing without a status item. Pictures: screenshots/docking-hint*.png.
#include "ShellTestSupport.h"
#include "app/mainwindow/LayoutProblems.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Screens.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shelltest::ShellTest;

class DockingHintTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        fw::StatusItem::setModelTrayForTesting(true);
    }
    void TearDown() override
    {
        fw::setInterfaceLanguage({});
        ShellTest::TearDown();
    }
    // The program started and docked: its status item in the tray.
    void dock()
    {
        start(LectavoType::Main);
        launch();
        app->CreateStatusItem(false);
        ASSERT_TRUE(app->mainStatusItem && app->mainStatusItem->isCreated());
    }
    // The hint as the timers show it: half a second after it was granted.
    fw::DesktopWindow *showHint()
    {
        facets::windowControls(main()).tmrShowPopover.setRunMode(fw::Timer::RunModes::Single);
        clock().advance(500);
        return app->dockingPopover.get();
    }
    template <typename T> static T &control(fw::DesktopWindow &w, const char *name)
    {
        auto *c = dynamic_cast<T *>(w.ControlByName(QLatin1String(name)));
        if (!c)
            throw std::runtime_error(std::string("no control ") + name);
        return *c;
    }
};

TEST_F(DockingHintTest, ShowsTheIconAboveTheTitleAndTheDescriptionForSixSeconds)
{
    struct Case
    {
        const char *language;
        const char *title;
        const char *picture;
    };
    for (const Case &c : { Case { "en-GB", "Lectavo is docked here", "docking-hint.png" },
             Case { "sv", "Lectavo är dockat här", "docking-hint-sv.png" } }) {
        SCOPED_TRACE(c.language);
        fw::setInterfaceLanguage(QLatin1String(c.language));
        dock();
        fw::DesktopWindow *hint = showHint();
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->Visible());
        EXPECT_EQ(hint->kind(), fw::DesktopWindow::Kinds::FramelessBox);

        auto &title = control<fw::DesktopLabel>(*hint, "lblTitle");
        auto &description = control<fw::DesktopLabel>(*hint, "lblDescription");
        auto &icon = control<fw::DesktopCanvas>(*hint, "imgIcon");
        EXPECT_EQ(title.Text(), QString::fromUtf8(c.title));
        EXPECT_EQ(description.Text(), App::strDockedDescription());
        EXPECT_EQ(title.TextAlignment(), fw::TextAlignments::Center);
        ASSERT_FALSE(icon.Backdrop().isNull());
        EXPECT_EQ(icon.Backdrop().Width(), 32);

        // As wide as the longer line and 32 points; the icon centred, then the two lines.
        const double longer = std::max(
            GlobalMod::GetStringWidth(title.Text()), GlobalMod::GetStringWidth(description.Text()));
        EXPECT_EQ(hint->Width(), std::int64_t(std::ceil(longer + 16)) + 16);
        EXPECT_GE(hint->Height(), 96);
        EXPECT_EQ(icon.Top(), 8);
        EXPECT_EQ(icon.Width(), 32);
        EXPECT_LE(std::abs(double(icon.Left()) + 16 - double(hint->Width()) / 2), 1.0);
        EXPECT_EQ(title.Top(), icon.Top() + icon.Height() + 8);
        EXPECT_EQ(description.Top(), title.Top() + title.Height() + 8);
        EXPECT_EQ(description.Top() + description.Height() + 8, hint->Height());
        EXPECT_EQ(layoutcheck::problems(*hint), QStringList {});
        EXPECT_EQ(layoutcheck::clippedTexts(*hint), QStringList {});
        testsupport::writeScreenshot(hint->widget(), QLatin1String(c.picture));

        EXPECT_EQ(
            facets::windowControls(main()).tmrHidePopover.RunMode(), fw::Timer::RunModes::Single);
        clock().advance(5900);
        EXPECT_TRUE(hint->Visible());
        clock().advance(100);
        EXPECT_FALSE(hint->Visible()) << "closed after six seconds";
        EXPECT_EQ(app->dockingPopover.get(), hint) << "the last hint is kept";
        app.reset();
        GlobalMod::resetState();
    }
}

TEST_F(DockingHintTest, StandsByTheTrayIconWhereTheDesktopTellsItsPlaceElseAtTheTopRight)
{
    dock();
    const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(0);
    const double right = d.AvailableLeft + d.AvailableWidth;

    // No place told: the top right of the screen's free area.
    fw::DesktopWindow *hint = showHint();
    ASSERT_NE(hint, nullptr);
    fw::Rect b = hint->Bounds();
    EXPECT_EQ(b.Left + b.Width, right - 8);
    EXPECT_EQ(b.Top, d.AvailableTop + 4);

    struct Case
    {
        const char *where;
        fw::Rect icon;
        bool below;  // the hint opens below the icon
    };
    const Case cases[] = {
        { "a tray at the top", { 300, double(d.Top), 24, 24 }, true },
        { "a tray at the bottom", { 300, double(d.Top + d.Height - 24), 24, 24 }, false },
        { "an icon at the right edge", { right - 24, double(d.Top), 24, 24 }, true },
        { "an icon at the left edge", { double(d.AvailableLeft), double(d.Top), 24, 24 }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        fw::StatusItem::setModelTrayPlaceForTesting(c.icon);
        hint = showHint();
        ASSERT_NE(hint, nullptr);
        b = hint->Bounds();
        if (c.below) {
            EXPECT_EQ(b.Top, c.icon.Top + c.icon.Height + 4);
        } else {
            EXPECT_EQ(b.Top + b.Height + 4, c.icon.Top);
        }
        EXPECT_GE(b.Left, d.AvailableLeft);
        EXPECT_LE(b.Left + b.Width, right);
        // Centred under the icon unless the screen's edge is nearer.
        const double centre = c.icon.Left + c.icon.Width / 2;
        if (centre - b.Width / 2 >= d.AvailableLeft && centre + b.Width / 2 <= right) {
            EXPECT_LE(std::abs(b.Left + b.Width / 2 - centre), 1.0);
        }
    }
}

TEST_F(DockingHintTest, WithoutAStatusItemNothingIsShownAndTheHideTimerStaysOff)
{
    dock();
    app->mainStatusItem.reset();
    log().clear();
    EXPECT_EQ(showHint(), nullptr);
    EXPECT_EQ(facets::windowControls(main()).tmrHidePopover.RunMode(), fw::Timer::RunModes::Off);
    EXPECT_EQ(log().failures(),
        QStringList { "App.ShowPopover Error (0): no status item to show the docking hint at" });
    // Closing with no hint does nothing and logs nothing.
    log().clear();
    app->HidePopover();
    EXPECT_TRUE(log().lines().isEmpty());
}

}  // namespace
