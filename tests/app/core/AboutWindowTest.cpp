#include "ServicesTestSupport.h"
#include "app/mainwindow/LayoutProblems.h"
#include "core/GlobalModTexts.h"
#include "core/frmAbout.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Scheduler.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

using servicestest::MemoryDefaults;
using servicestest::ServicesTest;

TEST(RollCopyright, TheRangeIsCarriedForwardToTheCurrentYear)
{
    struct Case
    {
        const char *text;
        int year;
        const char *rolled;
    };
    // A text with a hyphen has 2024 replaced wherever it stands, so the third row changes in two
    // places and its trailing hyphen stays. Without a hyphen the year is appended instead, giving
    // "-2026" at the very end, after the name. When the current year is already 2024, nothing is
    // added.
    const Case cases[] = {
        { "© 2009-2024 Vantra Software", 2024, "© 2009-2024 Vantra Software" },
        { "© 2009-2024 Vantra Software", 2026, "© 2009-2026 Vantra Software" },
        { "© 2024 Vantra Software 2024-", 2026, "© 2026 Vantra Software 2026-" },
        { "© 2024 Vantra Software", 2026, "© 2024 Vantra Software-2026" },
        { "© 2024", 2025, "© 2024-2025" },
        { "© 2024", 2024, "© 2024" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GlobalMod::RollCopyright(QString::fromUtf8(c.text), c.year),
            QString::fromUtf8(c.rolled))
            << c.text << " in " << c.year;
    }
    // The rows above carry 2024 forward, so the program's own text has to contain that year for
    // the rolling to take hold of it.
    EXPECT_TRUE(GlobalMod::copyrightText().contains(QStringLiteral("2024")));
}

class AboutWindowTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Points the program at the fixture's store, so tests can preset the consent and count
        // writes through shared.
        GlobalMod::state().sharedDefaults = shared.domain();
    }
    void TearDown() override
    {
        if (host)
            host->Close();
        // The window holds a plain pointer to the bar, so it goes first; the bar must outlive it.
        host.reset();
        bar.reset();
        ServicesTest::TearDown();
    }
    // An open window with the program's menu bar, holding an Edit menu.
    fw::DesktopMenuItem &openHostWithEditMenu(bool editVisible)
    {
        // The fixture owns the bar and the window only borrows it. The returned item belongs to
        // this bar, so the reference ends with the next call, and an earlier host must be gone
        // before the bar is replaced.
        bar = std::make_unique<fw::DesktopMenuBar>();
        auto &edit = bar->AddMenu(std::make_unique<fw::DesktopMenuItem>(QStringLiteral("Edit")));
        edit.setName(QStringLiteral("EditMenu"));
        edit.setVisible(editVisible);
        host = std::make_unique<fw::DesktopWindow>();
        host->setMenuBar(bar.get());
        host->Open();
        return edit;
    }
    static frmAbout *openAbout()
    {
        // The window is found among the open ones by its type; nullptr means that no About window
        // is open, which showAbout also uses to prove that it has closed.
        for (fw::DesktopWindow *w : fw::DesktopWindow::openWindows()) {
            if (auto *about = dynamic_cast<frmAbout *>(w))
                return about;
        }
        return nullptr;
    }
    // Shows the About window and runs inspect while it is open; then presses OK.
    void showAbout(const QString &extra, fw::DesktopWindow *parent,
        const std::function<void(frmAbout &)> &inspect)
    {
        bool ran = false;
        // Queued before ShowAbout because that call does not return until the window closes.
        // Capturing by reference works for the same reason: the locals are still alive when the
        // callback runs.
        fw::callLater(5, [&] {
            frmAbout *w = openAbout();
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isShownModal());
            // A failed ASSERT inside inspect returns from inspect alone, so OK is still pressed
            // and the window still closes.
            inspect(*w);
            ran = true;
            w->btnOK.Press();
        });
        GlobalMod::ShowAbout(extra, parent);
        // Catches a callback that never ran or that stopped at its own ASSERT, which would
        // otherwise leave the checks in inspect silently skipped.
        EXPECT_TRUE(ran);
        EXPECT_EQ(openAbout(), nullptr) << "the window has closed when ShowAbout returns";
    }
    static QImage render(frmAbout &w, const QString &name)
    {
        const QImage image = w.contentWidget()->grab().toImage();
        // The picture is kept for a person to look at: in the folder the variable names, or in the
        // temporary folder when it is unset. The name is fixed, so a later run overwrites it.
        QString folder = qEnvironmentVariable("LECTAVO_KEEP_RENDERINGS");
        if (folder.isEmpty())
            folder = QDir::tempPath();
        image.save(folder + QLatin1Char('/') + name);
        return image;
    }
    // The share of pixels in rect that are much darker than the background.
    static double inkIn(const QImage &image, const QRect &rect)
    {
        // QRect's bottom and right are inclusive, so the loops visit exactly width times height
        // pixels. The rectangle is in image pixels, must not be empty and must lie within the
        // image. For 306 by 40 there are 12240 pixels, and a share above 0.02 takes at least 245
        // dark ones.
        int dark = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
            }
        }
        return double(dark) / (rect.width() * rect.height());
    }

    MemoryDefaults shared;
    std::unique_ptr<fw::DesktopMenuBar> bar;
    std::unique_ptr<fw::DesktopWindow> host;
};

TEST_F(AboutWindowTest, ShowsTheTitleVersionAndCopyrightAndRendersThem)
{
    GlobalMod::state().appTitle = QStringLiteral("Pomerel svenska");
    clock().setCurrentDateTime(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    showAbout(QString(), nullptr, [&](frmAbout &w) {
        EXPECT_EQ(w.Title(), QStringLiteral("About"));
        EXPECT_EQ(w.Width(), 346);
        EXPECT_EQ(w.Height(), 306);
        EXPECT_FALSE(w.Resizeable());
        EXPECT_FALSE(w.HasCloseButton());
        EXPECT_EQ(w.lblTitle.Text(), QStringLiteral("Pomerel svenska 10.0.7"));
        EXPECT_EQ(w.lblCopyright.Text(), QStringLiteral("© 2009-2026 Vantra Software Ltd."));
        EXPECT_EQ(w.lblAllowGA.Text(),
            QStringLiteral("Help us improve our products and services by automatically sending "
                           "anonymous usage statistics"));
        EXPECT_EQ(w.lblPrivacy.Text(), QStringLiteral("Privacy Policy"));
        EXPECT_EQ(w.btnOK.Caption(), QStringLiteral("OK"));
        EXPECT_TRUE(w.btnOK.Default());
        EXPECT_EQ(w.lblPrivacy.MouseCursor(), fw::MouseCursors::Pointer);
        EXPECT_TRUE(w.lblPrivacy.Underline());
        EXPECT_EQ(w.lblPrivacy.TextColor().light(), fw::Color::RGB(4, 51, 255));
        EXPECT_FALSE(w.cnvIcon.Backdrop().isNull());
        EXPECT_EQ(w.cnvIcon.Backdrop().Width(), 64);

        const QImage image = render(w, QStringLiteral("about-window.png"));
        // The grab is in device pixels. On a display with ratio 2 it measures 692 by 612, and
        // dividing brings it back to the window's 346 by 306.
        ASSERT_EQ(image.size() / image.devicePixelRatio(), QSize(346, 306));
        const qreal r = image.devicePixelRatio();
        // Turns window coordinates into image pixels; with ratio 2, (20, 96, 306, 40) becomes (40,
        // 192, 612, 80).
        auto scaled = [r](int x, int y, int width, int height) {
            return QRect(int(x * r), int(y * r), int(width * r), int(height * r));
        };
        EXPECT_GT(inkIn(image, scaled(20, 96, 306, 40)), 0.02) << "the title is drawn";
        EXPECT_GT(inkIn(image, scaled(20, 148, 306, 31)), 0.01) << "the copyright is drawn";
        // The strip is taken from the controls' actual positions because the link moves with the
        // height of the text above it.
        const int linkBottom = int(w.lblPrivacy.Top() + w.lblPrivacy.Height());
        EXPECT_EQ(inkIn(image, scaled(20, linkBottom, 80, int(w.btnOK.Top()) - linkBottom)), 0.0)
            << "nothing stands between the link and the button";
        // The icon is centred: 141 on the left, 64 for the icon and 141 on the right make 346. One
        // pixel at its middle is sampled, and it has to be bluish.
        const QColor icon = image.pixelColor(scaled(141, 20, 64, 64).center());
        EXPECT_GT(icon.blue(), icon.red()) << "the icon is drawn";
    });
    EXPECT_TRUE(log().lines().isEmpty());
    EXPECT_EQ(shared.writes, 0) << "opening writes no consent";
}

TEST_F(AboutWindowTest, AnExtraLineMakesTheTitleTwoLines)
{
    showAbout(QStringLiteral("(with Pomerel)"), nullptr, [&](frmAbout &w) {
        EXPECT_EQ(w.lblTitle.Text(), QStringLiteral("Lectavo 10.0.7\n(with Pomerel)"));
        render(w, QStringLiteral("about-window-extra.png"));
    });
    // The composed title stays in the shared state after the window has closed.
    EXPECT_EQ(GlobalMod::state().aboutTitle, QStringLiteral("Lectavo 10.0.7\n(with Pomerel)"));
}

TEST_F(AboutWindowTest, TheStoredConsentTicksTheBoxWithoutBeingWrittenAgain)
{
    GlobalMod::state().canUseGA = true;
    showAbout(QString(), nullptr, [&](frmAbout &w) {
        EXPECT_TRUE(w.chkAllowGA.Value());
        // Ticking the box during opening must not count as the user's choice: the loading flag is
        // down again by now, and the write count below stays at zero.
        EXPECT_FALSE(w.loading);
    });
    EXPECT_EQ(shared.writes, 0);
}

TEST_F(AboutWindowTest, TheBoxAndItsTextStoreTheConsentAtOnce)
{
    showAbout(QString(), nullptr, [&](frmAbout &w) {
        EXPECT_FALSE(w.chkAllowGA.Value());
        // Setting the value from code runs the same storing as a click, so state and store are
        // checked at once, before OK is pressed.
        w.chkAllowGA.setValue(true);
        EXPECT_TRUE(GlobalMod::state().canUseGA);
        EXPECT_EQ(shared.values.at(QStringLiteral("AllowAnonymousUsageTracking")), QVariant(true));

        // Two clicks on the text: withdrawn, then given again.
        EXPECT_TRUE(w.lblAllowGA_MouseDown(3, 3));
        EXPECT_FALSE(w.chkAllowGA.Value());
        EXPECT_EQ(shared.values.at(QStringLiteral("AllowAnonymousUsageTracking")), QVariant(false));
        EXPECT_TRUE(w.lblAllowGA_MouseDown(3, 3));
        EXPECT_TRUE(GlobalMod::state().canUseGA);
        EXPECT_EQ(shared.values.at(QStringLiteral("AllowAnonymousUsageTracking")), QVariant(true));
    });
    EXPECT_TRUE(GlobalMod::state().canUseGA) << "closing cancels nothing";
}

TEST_F(AboutWindowTest, ThePrivacyLinkOpensThePolicy)
{
    showAbout(QString(), nullptr, [&](frmAbout &w) {
        EXPECT_FALSE(w.lblPrivacy_MouseDown(1, 1));
    });
    // The request is recorded by the test support. The ASSERT guards front(), which may not be
    // called on an empty list.
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings.front().kind, macos::WorkspaceRequest::Kinds::URL);
    EXPECT_EQ(openings.front().target, GlobalMod::privacyPolicyAddress());
}

TEST_F(AboutWindowTest, AHiddenEditMenuIsShownWhileTheWindowIsOpen)
{
    // A hidden menu must be hidden again afterwards, and one that was visible must not be hidden
    // by the closing.
    for (bool visibleBefore : { false, true }) {
        fw::DesktopMenuItem &edit = openHostWithEditMenu(visibleBefore);
        showAbout(QString(), host.get(), [&](frmAbout &) {
            EXPECT_TRUE(edit.Visible());
        });
        EXPECT_EQ(edit.Visible(), visibleBefore);
        host->Close();
        // Released here because the next round replaces the bar this window points to.
        host.reset();
    }
}

// The consent text wraps to as many lines as this machine's font and the language need; the
// link, the button and the window's foot follow it, so nothing covers a line of it.
TEST_F(AboutWindowTest, TextsStandByTheirMeasuredHeightsInEnglishAndSwedish)
{
    for (const char *language : { "en-GB", "sv" }) {
        SCOPED_TRACE(language);
        fw::setInterfaceLanguage(QLatin1String(language));
        showAbout(QString(), nullptr, [&](frmAbout &w) {
            EXPECT_EQ(w.lblAllowGA.Text(), GlobalMod::strAllowGA());
            EXPECT_EQ(layoutcheck::problems(w), QStringList {});
            EXPECT_EQ(layoutcheck::clippedTexts(w), QStringList {});
            // The label must be at least as tall as its text wrapped to its own width; the
            // following checks then stack link, button and window foot below it without overlap.
            EXPECT_GE(w.lblAllowGA.Height(), w.lblAllowGA.TextHeight(w.lblAllowGA.Width()));
            EXPECT_GE(w.lblPrivacy.Top(), w.lblAllowGA.Top() + w.lblAllowGA.Height());
            EXPECT_GE(w.btnOK.Top(), w.lblPrivacy.Top() + w.lblPrivacy.Height());
            EXPECT_LE(w.btnOK.Top() + w.btnOK.Height(), w.Height());
            testsupport::writeScreenshot(
                w.widget(), QStringLiteral("about-window-%1.png").arg(QLatin1String(language)));
        });
    }
    // The loop ends with Swedish set, so the choice is cleared before another test builds its
    // texts.
    fw::setInterfaceLanguage({});
}

}  // namespace
