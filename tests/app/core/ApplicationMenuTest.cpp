// The application menu as the main window shows it without a global menu, after the start-up of
// each edition: About, Settings and the platform's Quit, whose keys work on the window even
// where the edition hides the Reading menu the application-menu items were added to.
#include "ShellTestSupport.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Menu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

class ApplicationMenuTest : public ShellTest, public ::testing::WithParamInterface<LectavoType>
{
protected:
    // The window's action bound to keys, or nullptr.
    QAction *bound(const QKeySequence &keys)
    {
        for (QAction *a : facets::window(main()).widget()->actions()) {
            if (a->shortcut() == keys)
                return a;
        }
        return nullptr;
    }
};

// The texts of a menu's entries, "-" for a separator, with their keys after a "|".
QStringList entries(const QMenu &menu)
{
    QStringList out;
    for (const QAction *a : menu.actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else
            out << a->text() + QLatin1Char('|') + a->shortcut().toString();
    }
    return out;
}

TEST_P(ApplicationMenuTest, ThePopUpBarOpensWithTheApplicationMenuEndingInQuit)
{
    start(GetParam());
    launch();
    QMenu bar;
    fw::detail::fillBarMenu(bar, menu());
    ASSERT_FALSE(bar.actions().isEmpty());
    QMenu *first = bar.actions().first()->menu();
    ASSERT_NE(first, nullptr) << "the first entry is no menu";
    // Titled with the edition's name, as the window is (the Swedish-market edition is
    // Pomerel).
    const QString name = GetParam() == LectavoType::Pomerel ? QStringLiteral("Pomerel")
                                                            : QStringLiteral("Lectavo");
    EXPECT_EQ(first->title().toStdString(), name.toStdString());
    const QStringList shown = entries(*first);
    EXPECT_TRUE(shown.contains(QStringLiteral("About|Ctrl+B"))) << shown.join(' ').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Settings|Ctrl+,"))) << shown.join(' ').toStdString();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.last().toStdString(), QString("Quit " + name + "|Ctrl+Q").toStdString());
    EXPECT_EQ(shown.at(shown.size() - 2), QStringLiteral("-"));
    EXPECT_FALSE(shown.contains(QStringLiteral("Play|Ctrl+F7")))
        << "Reading items stay in their own menu";
}

TEST_P(ApplicationMenuTest, ControlQQuitsAndTheApplicationMenuKeysWorkOnTheWindow)
{
    start(GetParam());
    launch();
    ASSERT_TRUE(facets::window(main()).Visible());

    QAction *settings = bound(QKeySequence(QStringLiteral("Ctrl+,")));
    ASSERT_NE(settings, nullptr) << "Settings has no key on the window";
    settings->trigger();
    EXPECT_TRUE(facets::settingsWindow(main()).settingsShown);

    QAction *quit = bound(QKeySequence(QStringLiteral("Ctrl+Q")));
    ASSERT_NE(quit, nullptr) << "Control-Q is not bound";
    quit->trigger();
    clock().pumpOnce();
    EXPECT_EQ(loopExitCode(), 0);
    EXPECT_TRUE(facets::window(main()).isClosed());
}

// The key itself, as the window system delivers it: one binding on the window takes it (two
// would make it ambiguous, and neither would run).
TEST_P(ApplicationMenuTest, ControlCommaFromTheKeyboardOpensSettings)
{
    start(GetParam());
    launch();
    int bindings = 0;
    for (QAction *a : facets::window(main()).widget()->actions())
        bindings += a->shortcut() == QKeySequence(QStringLiteral("Ctrl+,")) ? 1 : 0;
    EXPECT_EQ(bindings, 1);
    QWidget *window = facets::window(main()).widget();
    window->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), window);
    ASSERT_FALSE(facets::settingsWindow(main()).settingsShown);
    // A key press sent by the program goes through the shortcuts first, as a typed one does.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier, QStringLiteral(","));
    QCoreApplication::sendEvent(window, &press);
    EXPECT_TRUE(facets::settingsWindow(main()).settingsShown);
}

INSTANTIATE_TEST_SUITE_P(EveryEdition, ApplicationMenuTest,
    ::testing::Values(
        LectavoType::Main, LectavoType::SE, LectavoType::Nerida, LectavoType::Pomerel),
    [](const ::testing::TestParamInfo<LectavoType> &edition) {
        return std::to_string(int(edition.param));
    });

using HiddenReadingMenuTest = ShellTest;

// The Swedish-market edition hides the Reading menu: its application-menu items stay
// choosable, the rest of the menu does not.
TEST_F(HiddenReadingMenuTest, ItsApplicationMenuItemsStayChoosable)
{
    start(LectavoType::Pomerel);
    launch();
    ASSERT_FALSE(menu().isVisible(QStringLiteral("mnuReading")));
    EXPECT_TRUE(menu().item(QStringLiteral("mnuPreferences")).isShown());
    EXPECT_TRUE(menu().item(QStringLiteral("mnuAbout")).isShown());
    EXPECT_TRUE(menu().item(QStringLiteral("mnuEditLanguages")).isShown()
        == menu().isVisible(QStringLiteral("mnuLanguageProfile")));
    EXPECT_FALSE(menu().item(QStringLiteral("mnuPlay")).isShown());
    EXPECT_FALSE(fw::dispatchMenuChoice(menu().item(QStringLiteral("mnuPlay"))));
    EXPECT_TRUE(fw::dispatchMenuChoice(menu().item(QStringLiteral("mnuPreferences"))));
    EXPECT_TRUE(facets::settingsWindow(main()).settingsShown);
}

// The menu bar as a desktop's global menu shows it: the desktop triggers the bar's own actions,
// so every entry's action must run its item.
class GlobalMenuTest : public ShellTest, public ::testing::WithParamInterface<LectavoType>
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        fw::detail::setGlobalMenuForTesting(true);
    }
    void TearDown() override
    {
        fw::detail::setGlobalMenuForTesting(false);
        ShellTest::TearDown();
    }
    // The bar the desktop would show, built as it stands after the launch.
    QMenuBar *exported()
    {
        clock().pumpOnce();  // the bar is rebuilt after the launch's changes
        return facets::window(main()).widget()->findChild<QMenuBar *>();
    }
    // Every entry that runs something: enabled, neither a separator nor a submenu.
    static void leaves(const QList<QAction *> &actions, std::vector<QAction *> &out)
    {
        for (QAction *a : actions) {
            if (a->isSeparator() || !a->isEnabled())
                continue;
            if (a->menu())
                leaves(a->menu()->actions(), out);
            else
                out.push_back(a);
        }
    }
    QAction *entry(const QString &name)
    {
        std::vector<QAction *> all;
        leaves(exported()->actions(), all);
        for (QAction *a : all) {
            const fw::DesktopMenuItem *item = fw::detail::itemForAction(a);
            if (item && item->Name() == name)
                return a;
        }
        return nullptr;
    }
};

TEST_P(GlobalMenuTest, EveryEntryRunsTheHandlerOfItsItem)
{
    start(GetParam());
    launch();
    ASSERT_TRUE(fw::detail::usesGlobalMenu(facets::window(main())));
    QMenuBar *bar = exported();
    ASSERT_NE(bar, nullptr);
    std::vector<QAction *> all;
    leaves(bar->actions(), all);
    ASSERT_GT(all.size(), 3u);
    QStringList ran;
    int tried = 0;
    for (QAction *a : all) {
        fw::DesktopMenuItem *item = fw::detail::itemForAction(a);
        if (!item || item->Name().isEmpty())
            continue;  // the platform's Quit, which has a test of its own
        const QString name = item->Name();
        fw::setMenuHandler(name, [&ran, name] {
            ran << name;
            return true;
        });
        ran.clear();
        a->trigger();
        EXPECT_EQ(ran, QStringList { name }) << "the entry " << a->text().toStdString();
        ++tried;
    }
    EXPECT_GT(tried, 3);
}

TEST_P(GlobalMenuTest, SettingsAndQuitWorkThroughTheProgramsCommands)
{
    start(GetParam());
    launch();
    QAction *settings = entry(QStringLiteral("mnuPreferences"));
    ASSERT_NE(settings, nullptr) << "no Settings entry";
    EXPECT_FALSE(facets::settingsWindow(main()).settingsShown);
    settings->trigger();
    EXPECT_TRUE(facets::settingsWindow(main()).settingsShown);

    QAction *quit = nullptr;
    for (QAction *a : exported()->actions().first()->menu()->actions()) {
        if (a->menuRole() == QAction::QuitRole)
            quit = a;
    }
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    clock().pumpOnce();
    EXPECT_EQ(loopExitCode(), 0);
    EXPECT_TRUE(facets::window(main()).isClosed());
}

TEST_P(GlobalMenuTest, TheHoverEntryTurnsTheOptionOn)
{
    start(GetParam());
    launch();
    QAction *hover = entry(QStringLiteral("mnuHover"));
    if (GetParam() == LectavoType::Pomerel) {
        EXPECT_EQ(hover, nullptr) << "the edition hides the Reading menu";
        return;
    }
    ASSERT_NE(hover, nullptr);
    const bool before = facets::speechControls(main()).chkHover.Value();
    hover->trigger();
    EXPECT_EQ(facets::speechControls(main()).chkHover.Value(), !before);
}

INSTANTIATE_TEST_SUITE_P(EveryEdition, GlobalMenuTest,
    ::testing::Values(
        LectavoType::Main, LectavoType::SE, LectavoType::Nerida, LectavoType::Pomerel),
    [](const ::testing::TestParamInfo<LectavoType> &edition) {
        return std::to_string(int(edition.param));
    });

}  // namespace
