// A status item in a real tray (trayer on a private X server with openbox): a click of either
// button on its icon opens its menu, and a command of that menu may close and destroy the very
// item that shows it, as undocking the toolbar does, while the tray's menu is still inside its
// own signal. Checked ten times over by this test program started again on that display: the
// icon clicked, the entry clicked; the menu lives until the command has returned, then goes.
#include "XDesktop.h"
#include "platform/framework/Menu.h"
#include "platform/framework/StatusItem.h"
#include "support/Fixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using xdesktop::Desktop;
using xdesktop::waitFor;
using xdesktop::XClient;

// The tray's menu on the screen, or nullptr.
QMenu *shownMenu()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

QAction *entryTitled(QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Runs in the program started on the private display (see the test below).
TEST(StatusItemTrayChild, DISABLED_ACommandOfItsOwnMenuMayEndTheItem)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XClient x(qgetenv("DISPLAY"));
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(waitFor(
        [] {
            return fw::StatusItem::isAvailable();
        },
        10000))
        << "trayer took no tray on the display";

    std::unique_ptr<fw::StatusItem> item;
    QPointer<QMenu> shown;
    int ended = 0;
    bool menuLivedOn = false;
    fw::setMenuHandler(QStringLiteral("mnuEndItem"), [&] {
        ++ended;
        item->Close();
        item.reset();
        // The menu is still inside its triggered signal: it must outlive the command.
        menuLivedOn = !shown.isNull();
        return true;
    });
    fw::setMenuHandler(QStringLiteral("mnuStay"), [] {
        return true;
    });
    QImage dot(16, 16, QImage::Format_ARGB32);
    dot.fill(Qt::darkBlue);

    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        item = std::make_unique<fw::StatusItem>();
        item->setImage(fw::Picture(dot));
        item->setToolTip(QStringLiteral("Tray test"));
        auto menu = std::make_unique<fw::DesktopMenuItem>();
        menu->AddMenu(std::make_unique<fw::DesktopMenuItem>(QStringLiteral("Stay")))
            .setName(QStringLiteral("mnuStay"));
        menu->AddMenu(std::make_unique<fw::DesktopMenuItem>(QStringLiteral("End")))
            .setName(QStringLiteral("mnuEndItem"));
        item->setMenu(std::move(menu));
        ASSERT_TRUE(item->CreateMenu());

        // The icon once the tray, at the right of the screen, has taken it in.
        std::optional<fw::Rect> icon;
        ASSERT_TRUE(waitFor(
            [&] {
                icon = item->Place();
                return icon && icon->Width > 0 && icon->Left > 0;
            },
            10000))
            << "the tray shows no icon";
        // The other button opens the menu as trays do; so does a click, as on a menu bar.
        const unsigned int button = round % 2 ? 3 : 1;
        menuLivedOn = false;
        // A click that comes before the tray has mapped the icon reaches nothing: as a person
        // does, click again while no menu opens.
        const auto menuOpens = [&] {
            shown = shownMenu();
            return shown != nullptr;
        };
        ASSERT_TRUE(waitFor(
            [&] {
                if (const std::optional<fw::Rect> at = item->Place())
                    icon = at;
                x.click(
                    int(icon->Left + icon->Width / 2), int(icon->Top + icon->Height / 2), button);
                return testsupport::pumpEventsUntil(menuOpens, 2000);
            },
            10000))
            << "a click of button " << button << " on the icon opened no menu";
        QAction *end = entryTitled(*shown, QStringLiteral("End"));
        ASSERT_NE(end, nullptr);
        ASSERT_TRUE(waitFor(
            [&] {
                return !shown->actionGeometry(end).isEmpty();
            },
            5000));
        const QPoint at = shown->mapToGlobal(shown->actionGeometry(end).center());
        x.click(at.x(), at.y());
        ASSERT_TRUE(waitFor(
            [&] {
                return !item && shownMenu() == nullptr;
            },
            10000))
            << "the entry's command did not run, or its menu stayed";
        EXPECT_EQ(ended, round);
        EXPECT_TRUE(menuLivedOn) << "the menu was destroyed inside its own signal";
        // Once the command has returned, the menu goes.
        EXPECT_TRUE(waitFor(
            [&] {
                return shown.isNull();
            },
            5000))
            << "the closed item's menu was kept";
        EXPECT_EQ(fw::StatusItem::createdCount(), 0);
    }
    fw::clearMenuHandlers();
}

// The program makes its item first and gives it its picture after: the icon then shows, with
// no empty slot in between (Qt warns of one).
QStringList trayWarnings;
void keepTrayWarnings(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (text.contains(QLatin1String("QSystemTrayIcon")))
        trayWarnings.append(text);
}

TEST(StatusItemTrayChild, DISABLED_APictureGivenAfterTheItemIsMadeShowsIt)
{
    ASSERT_TRUE(waitFor(
        [] {
            return fw::StatusItem::isAvailable();
        },
        10000))
        << "trayer took no tray on the display";
    const QtMessageHandler before = qInstallMessageHandler(keepTrayWarnings);
    fw::StatusItem item;
    ASSERT_TRUE(item.CreateMenu());
    QImage dot(16, 16, QImage::Format_ARGB32);
    dot.fill(Qt::darkGreen);
    item.setImage(fw::Picture(dot));
    EXPECT_TRUE(waitFor(
        [&] {
            const std::optional<fw::Rect> icon = item.Place();
            return icon && icon->Width > 0;
        },
        10000))
        << "the tray shows no icon";
    item.Close();
    qInstallMessageHandler(before);
    EXPECT_TRUE(trayWarnings.isEmpty()) << trayWarnings.join(u'\n').toStdString();
}

using StatusItemTrayTest = testsupport::LectavoTest;

TEST_F(StatusItemTrayTest, InARealTrayTheItemShowsAndItsMenuMayEndIt)
{
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty())
        GTEST_SKIP() << "trayer is not installed (scripts/debian-packages.txt lists it)";
    Desktop desktop;
    const QString problem = desktop.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    QProcess tray;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(desktop.display()));
    tray.setProcessEnvironment(env);
    tray.start(trayer,
        { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
            QStringLiteral("--height"), QStringLiteral("24") });
    ASSERT_TRUE(tray.waitForStarted(5000));

    xdesktop::runChildCases(desktop, QStringLiteral("StatusItemTrayChild.*"), 2);

    tray.terminate();
    if (!tray.waitForFinished(3000))
        tray.kill();
    tray.waitForFinished(3000);
}

}  // namespace
