// Menus: shortcuts in Linux keys, names unique over the bar, hiding that hides a subtree,
// enabling by handlers, deep copies that keep names and classes, pop-ups answered by a test
// chooser, the bar's shortcuts on a window without a global menu, and template pictures drawn
// in the menu's own colours.
#include "platform/framework/Menu.h"

#include "platform/framework/Application.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/FwTestHelpers.h"
#include "platform/framework/StatusItem.h"
#include "support/Fixture.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using MenuTest = testsupport::LectavoTest;

// Builds an item in the form AddMenu takes. Ownership passes to the menu, so tests keep the
// reference AddMenu returns. Handlers and FindItem go by the name, while the text is what a menu
// shows; an empty shortcut means none.
std::unique_ptr<fw::DesktopMenuItem> item(
    const QString &name, const QString &text, const QString &shortcut = {})
{
    auto i = std::make_unique<fw::DesktopMenuItem>(text);
    i->setName(name);
    i->setShortcut(shortcut);
    return i;
}

// A menu item class of the program's own, which handles its choice itself.
class languageMenuItem : public fw::DesktopMenuItem
{
public:
    using fw::DesktopMenuItem::DesktopMenuItem;
    // Static because Clone makes new objects: a choice made in a copy has to be visible to the
    // test, which clears the list before using it.
    static std::vector<QString> chosen;
    bool MenuItemSelected() override
    {
        chosen.push_back(Tag().toString());
        return true;
    }

protected:
    // Supplies just an empty object of the right class. Clone carries over the rest, which is how
    // the tag "sv" reaches the copy although nothing is copied here.
    std::unique_ptr<fw::DesktopMenuItem> cloneItem() const override
    {
        return std::make_unique<languageMenuItem>();
    }
    // Makes the item count as handled, and so enabled, without a handler registered under a name.
    bool handlesSelection() const override { return true; }
};
std::vector<QString> languageMenuItem::chosen;

struct ShortcutCase
{
    const char *notation;
    const char *linux;
};

TEST_F(MenuTest, ShortcutsBecomeLinuxKeys)
{
    // Cmd becomes Ctrl, a real Control becomes Meta and Opt becomes Alt. Plus and hyphen both
    // separate and can both be the key itself: in "Cmd+Control++" the last plus is the key, which
    // gives "Meta+Ctrl++".
    const ShortcutCase cases[] = {
        { "Cmd+Shift+S", "Ctrl+Shift+S" },
        { "Cmd++", "Ctrl++" },
        { "Cmd+-", "Ctrl+-" },
        { "Cmd+,", "Ctrl+," },
        { "Cmd+F7", "Ctrl+F7" },
        { "Cmd+Control++", "Meta+Ctrl++" },
        { "Ctrl-Cmd-N", "Meta+Ctrl+N" },
        { "Opt-Cmd-3", "Ctrl+Alt+3" },
        { "cmd+o", "Ctrl+O" },
        { "Ctrl-Cmd-10", "" },  // no key is called "10"
        { "", "" },
    };
    for (const ShortcutCase &c : cases) {
        SCOPED_TRACE(c.notation);
        // PortableText keeps the key names the same in any locale, so they can be compared with
        // fixed strings.
        EXPECT_EQ(fw::detail::keySequenceFor(QString::fromLatin1(c.notation))
                      .toString(QKeySequence::PortableText),
            QString::fromLatin1(c.linux));
    }
}

TEST_F(MenuTest, NamesAreUniqueOverTheWholeBar)
{
    fw::DesktopMenuBar bar;
    // AddMenu returns a reference to the item now owned by the bar, valid while the bar keeps it.
    auto &reading = bar.AddMenu(item(QStringLiteral("mnuReading"), QStringLiteral("Reading")));
    auto &scan = reading.AddMenu(item(QStringLiteral("mnuScan"), QStringLiteral("Scan")));
    scan.AddMenu(item(QStringLiteral("mnuScanFromScreen"), QStringLiteral("Scan from Screen")));
    bar.AddMenu(item(QStringLiteral("mnuPopupScan"), QString()));

    // FindItem goes down through all levels and ignores case: the lower-case name finds an item
    // two levels below the top.
    EXPECT_EQ(bar.FindItem(QStringLiteral("mnuscanfromscreen"))->Text(),
        QStringLiteral("Scan from Screen"));
    EXPECT_EQ(bar.Child(QStringLiteral("mnuReading")), &reading);
    EXPECT_EQ(bar.Child(QStringLiteral("mnuScan")), nullptr) << "Child looks one level down";
    // The name is taken below Reading, not at the top, so comparing it with the bar's own children
    // would miss the clash.
    EXPECT_THROW(bar.AddMenu(item(QStringLiteral("mnuScan"), QStringLiteral("Again"))), fw::Error);
    // Here the new item's own name is free and its child's is not, so the whole subtree has to be
    // checked before it is added.
    auto sub = item(QStringLiteral("mnuNew"), QStringLiteral("New"));
    sub->AddMenu(item(QStringLiteral("mnuScanFromScreen"), QStringLiteral("Twice")));
    EXPECT_THROW(bar.AddMenu(std::move(sub)), fw::Error) << "a name deep inside counts too";
    EXPECT_THROW(reading.MenuAt(5), fw::Error);
    // Neither refused item was left behind: the bar still holds Reading and the pop-up source.
    EXPECT_EQ(bar.Count(), 2);
}

TEST_F(MenuTest, AHiddenItemHidesItsSubtree)
{
    fw::DesktopMenuBar bar;
    auto &writing = bar.AddMenu(item(QStringLiteral("mnuWriting"), QStringLiteral("Writing")));
    auto &font = writing.AddMenu(item(QStringLiteral("mnuFont"), QStringLiteral("Font")));
    auto &bigger = font.AddMenu(item(QStringLiteral("mnuIncreaseFont"), QStringLiteral("Bigger")));
    writing.AddMenu(item(QStringLiteral("mnuCheck"), QStringLiteral("Check")));
    int ran = 0;
    // Without a handler the item would be disabled, and the refused choice below would prove
    // nothing about hiding.
    fw::setMenuHandler(QStringLiteral("mnuIncreaseFont"), [&] {
        ++ran;
        return true;
    });

    font.setVisible(false);
    EXPECT_TRUE(bigger.Visible()) << "the item's own flag";
    // Visible() reads the item's own flag, while isShown() also takes in the menus above it.
    EXPECT_FALSE(bigger.isShown());
    QMenu shown;
    fw::detail::fillQMenu(shown, writing);
    // Font is left out together with its submenu. Check stays although it has no handler: a
    // disabled entry is still listed.
    ASSERT_EQ(shown.actions().size(), 1);
    EXPECT_EQ(shown.actions().at(0)->text(), QStringLiteral("Check"));
    EXPECT_FALSE(fw::dispatchMenuChoice(bigger)) << "nothing hidden can be chosen";
    EXPECT_EQ(ran, 0);

    font.setVisible(true);
    // Nothing was changed on the item itself; showing its parent again is enough to make it
    // available.
    EXPECT_TRUE(fw::dispatchMenuChoice(bigger));
    EXPECT_EQ(ran, 1);
}

TEST_F(MenuTest, AnItemIsEnabledByAHandlerWhileAutoEnabled)
{
    fw::DesktopMenuBar bar;
    auto &help = bar.AddMenu(item(QStringLiteral("mnuHelp"), QStringLiteral("Help")));
    auto &about = help.AddMenu(item(QStringLiteral("mnuAbout"), QStringLiteral("About")));
    // The text "-" is what makes an item a separator.
    auto &separator = help.AddMenu(item(QStringLiteral("HelpSeparator"), QStringLiteral("-")));
    EXPECT_FALSE(about.Enabled()) << "no handler";
    fw::setMenuHandler(QStringLiteral("mnuAbout"), [] {
        return true;
    });
    EXPECT_TRUE(about.Enabled());
    about.setAutoEnabled(false);
    EXPECT_FALSE(about.Enabled()) << "the program's off switch";
    // The handler is still registered, so it is the item's disabled state that stops the choice.
    EXPECT_FALSE(fw::dispatchMenuChoice(about));
    EXPECT_TRUE(separator.isSeparator());
    EXPECT_FALSE(separator.Enabled());
    // Help has no handler either; having entries is what enables it.
    EXPECT_TRUE(help.Enabled()) << "a menu title with entries";
}

TEST_F(MenuTest, ACopyPoppedUpWithAScriptedChoiceRunsTheHandlerOfThatName)
{
    fw::DesktopMenuBar bar;
    auto &source = bar.AddMenu(item(QStringLiteral("mnuPopupFont"), QString()));
    source.setVisible(false);  // a pop-up source never shows in the bar
    source.AddMenu(item(QStringLiteral("mnuPopupIncFont"), QStringLiteral("Increase Font")));
    source.AddMenu(item(QStringLiteral("mnuPopupFontSeparator1"), QStringLiteral("-")));
    auto &comic
        = source.AddMenu(item(QStringLiteral("mnuPopupFont1"), QStringLiteral("Comic Sans MS")));
    // Check mark, tag and icon are set so that the copy can be checked for each of them.
    comic.setHasCheckMark(true);
    comic.setTag(4);
    fw::Picture icon(16, 16);
    comic.setIcon(icon);
    // This item has no name, so no handler can be found for it and its own class has to take the
    // choice.
    auto profile
        = std::make_unique<languageMenuItem>(QStringLiteral("Svenska"), QStringLiteral("sv"));
    source.AddMenu(std::move(profile));

    std::vector<QString> ran;
    fw::setMenuHandler(QStringLiteral("mnuPopupFont1"), [&] {
        ran.push_back(QStringLiteral("font1"));
        return true;
    });
    // Besides recording a choice, this keeps Increase Font enabled, so that its refusal further
    // down can come from nothing but its being hidden.
    fw::setMenuHandler(QStringLiteral("mnuPopupIncFont"), [&] {
        ran.push_back(QStringLiteral("inc"));
        return true;
    });

    std::unique_ptr<fw::DesktopMenuItem> copy = source.Clone();
    // Clone takes over the hidden flag as well, so the copy is shown by hand.
    copy->setVisible(true);
    EXPECT_FALSE(source.Visible()) << "the copy is another object";
    // The order is kept, and the indexes below rest on it: 0 is Increase Font, 1 the separator, 2
    // Comic Sans MS and 3 Svenska.
    ASSERT_EQ(copy->Count(), 4);
    fw::DesktopMenuItem &copied = copy->MenuAt(2);
    EXPECT_NE(&copied, &comic);
    EXPECT_EQ(copied.Name(), QStringLiteral("mnuPopupFont1"));
    EXPECT_TRUE(copied.HasCheckMark());
    EXPECT_EQ(copied.Tag().toInt(), 4);
    EXPECT_FALSE(copied.Icon().isNull());
    EXPECT_NE(dynamic_cast<languageMenuItem *>(&copy->MenuAt(3)), nullptr) << "keeps its class";

    QPoint at;
    // Stands in for the user: it is given the menu being popped up and its position, and returns
    // the entry picked, or null for none.
    fw::setMenuChooser([&](fw::DesktopMenuItem &menu, int x, int y) {
        at = QPoint(x, y);
        // Searching the menu passed in finds the copy's entry. The source has one of the same
        // name, which is allowed because the copy is not part of the bar.
        return menu.FindItem(QStringLiteral("mnuPopupFont1"));
    });
    // The command has run by the time PopUp returns, so its effect can be checked without turning
    // the event loop.
    EXPECT_EQ(copy->PopUp(300, 40), &copied);
    EXPECT_EQ(at, QPoint(300, 40));
    EXPECT_EQ(ran, std::vector<QString> { QStringLiteral("font1") });

    languageMenuItem::chosen.clear();
    fw::setMenuChooser([](fw::DesktopMenuItem &menu, int, int) {
        return &menu.MenuAt(3);
    });
    copy->PopUp(0, 0);
    EXPECT_EQ(languageMenuItem::chosen, std::vector<QString> { QStringLiteral("sv") });

    // What a user could not choose is no choice.
    fw::setMenuChooser([&](fw::DesktopMenuItem &, int, int) {
        // This entry is enabled and has a handler, but it belongs to the source, so the refusal
        // rests on which menu it is in.
        return &comic;
    });
    EXPECT_EQ(copy->PopUp(0, 0), nullptr) << "an item of another menu";
    fw::setMenuChooser([](fw::DesktopMenuItem &menu, int, int) {
        return &menu.MenuAt(1);
    });
    EXPECT_EQ(copy->PopUp(0, 0), nullptr) << "a separator";
    copy->MenuAt(0).setVisible(false);
    fw::setMenuChooser([](fw::DesktopMenuItem &menu, int, int) {
        return &menu.MenuAt(0);
    });
    EXPECT_EQ(copy->PopUp(0, 0), nullptr) << "a hidden entry";
    fw::setMenuChooser([](fw::DesktopMenuItem &, int, int) {
        return nullptr;
    });
    EXPECT_EQ(copy->PopUp(0, 0), nullptr) << "closed without a choice";
    // Still the one run from the first pop-up: none of the refused choices reached a handler.
    EXPECT_EQ(ran.size(), 1u);
}

// A copy of a menu kept hidden in the bar pops up as it is: its entries are the menu's, and
// choosing one runs it, though the copy itself was never made visible.
TEST_F(MenuTest, ACopyOfAHiddenMenuRunsTheEntryChosenInIt)
{
    fw::DesktopMenuBar bar;
    auto &source = bar.AddMenu(item(QStringLiteral("mnuPopupSpacing"), QString()));
    source.setVisible(false);
    source.AddMenu(item(QStringLiteral("mnuPopupSpacingChar"), QStringLiteral("Character")));
    source.AddMenu(item(QStringLiteral("mnuPopupSpacingLine"), QStringLiteral("Line")));
    std::vector<QString> ran;
    fw::setMenuHandler(QStringLiteral("mnuPopupSpacingLine"), [&] {
        ran.push_back(QStringLiteral("line"));
        return true;
    });
    const std::unique_ptr<fw::DesktopMenuItem> copy = source.Clone();
    // Makes sure the case is the intended one: a copy that became visible on cloning would pass
    // the rest without testing anything.
    ASSERT_FALSE(copy->Visible());
    QStringList offered;
    fw::setMenuChooser([&](fw::DesktopMenuItem &menu, int, int) {
        // Asks each entry while the pop-up is open. Character has no handler and is passed over,
        // so Line is the one entry offered, although the menu's own flag says hidden.
        for (int i = 0; i < menu.Count(); ++i)
            if (menu.MenuAt(i).Visible() && menu.MenuAt(i).Enabled())
                offered.append(menu.MenuAt(i).Text());
        return menu.FindItem(QStringLiteral("mnuPopupSpacingLine"));
    });
    EXPECT_EQ(copy->PopUp(10, 10), &copy->MenuAt(1));
    EXPECT_EQ(offered, QStringList({ QStringLiteral("Line") })) << "only handled entries enable";
    EXPECT_EQ(ran, std::vector<QString> { QStringLiteral("line") });

    // An entry hidden inside the copy is still no choice.
    copy->MenuAt(1).setVisible(false);
    // The chooser still finds the entry by name and returns it, so the refusal has to come from
    // PopUp.
    EXPECT_EQ(copy->PopUp(10, 10), nullptr);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(MenuTest, WithoutAGlobalMenuTheBarsShortcutsWorkOnTheWindow)
{
    fw::DesktopMenuBar bar;
    auto &reading = bar.AddMenu(item(QStringLiteral("mnuReading"), QStringLiteral("Reading")));
    auto &play = reading.AddMenu(
        item(QStringLiteral("mnuPlay"), QStringLiteral("Play"), QStringLiteral("Cmd+F7")));
    int plays = 0;
    fw::setMenuHandler(QStringLiteral("mnuPlay"), [&] {
        ++plays;
        return true;
    });
    fw::DesktopWindow w;
    w.setMenuBar(&bar);
    // The window binds the shortcuts itself when no global menu does, so the rest of the test
    // depends on this.
    EXPECT_FALSE(fw::detail::usesGlobalMenu(w)) << "offscreen has no global menu";

    // Looks through the window's actions afresh on each call, since a change to the menus may
    // replace them and a kept pointer could dangle.
    auto bound = [&] {
        for (QAction *a : w.widget()->actions()) {
            if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+F7")))
                return a;
        }
        // The cast gives both returns the same type, which a lambda without a declared return type
        // needs.
        return static_cast<QAction *>(nullptr);
    };
    // Setting the bar binds the shortcuts at once, with no turn of the loop. The assertion stops
    // the test here, as the next line uses the pointer.
    ASSERT_NE(bound(), nullptr);
    bound()->trigger();
    EXPECT_EQ(plays, 1);

    reading.setVisible(false);
    clock().pumpOnce();  // the window follows the bar's changes from the event loop
    EXPECT_EQ(bound(), nullptr) << "a hidden menu's shortcuts are gone";
    reading.setVisible(true);
    // Both changes are made before a single turn of the loop, which has to bring in the shown menu
    // and the new key together.
    play.setShortcut(QStringLiteral("Cmd+Shift+P"));
    clock().pumpOnce();
    // Reading is visible again, so the old key is missing because Play has moved to
    // Control-Shift-P.
    EXPECT_EQ(bound(), nullptr);
    bool found = false;
    for (QAction *a : w.widget()->actions())
        found = found || a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Shift+P"));
    EXPECT_TRUE(found);
    w.setMenuBar(nullptr);
}

TEST_F(MenuTest, TheApplicationMenuKeepsItsItemsUnderAHiddenMenuAndEndsInQuit)
{
    fw::DesktopMenuBar bar;
    bar.setQuitText(QStringLiteral("Quit Program"));
    auto &reading = bar.AddMenu(item(QStringLiteral("mnuReading"), QStringLiteral("Reading")));
    auto &about = reading.AddMenu(
        item(QStringLiteral("mnuAbout"), QStringLiteral("About"), QStringLiteral("Cmd+B")));
    // Puts About in the application menu, so that hiding Reading, under which it is stored, no
    // longer hides it.
    about.setApplicationMenuItem(true);
    reading.AddMenu(
        item(QStringLiteral("mnuPlay"), QStringLiteral("Play"), QStringLiteral("Cmd+F7")));
    int abouts = 0;
    fw::setMenuHandler(QStringLiteral("mnuAbout"), [&] {
        ++abouts;
        return true;
    });
    int plays = 0;
    fw::setMenuHandler(QStringLiteral("mnuPlay"), [&] {
        ++plays;
        return true;
    });
    reading.setVisible(false);
    EXPECT_TRUE(about.isShown()) << "it lives in the application menu";
    // Play has no such mark and goes with its parent.
    EXPECT_FALSE(reading.MenuAt(1).isShown());

    QMenu shown;
    fw::detail::fillBarMenu(shown, bar);
    // The one remaining entry is the application menu.
    ASSERT_EQ(shown.actions().size(), 1) << "the hidden Reading menu is left out";
    QMenu *app = shown.actions().at(0)->menu();
    ASSERT_NE(app, nullptr);
    QStringList texts;
    for (const QAction *a : app->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // About is followed by a separator and the Quit entry with the bar's own text, neither of
    // which was added as an item.
    EXPECT_EQ(texts, QStringList({ "About", "-", "Quit Program" }));
    EXPECT_EQ(app->actions().last()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    fw::DesktopWindow w;
    w.setMenuBar(&bar);
    // Returns all matches, not the first, because two enabled actions on one key are ambiguous to
    // Qt and neither would be triggered by it.
    auto bound = [&](const char *keys) {
        std::vector<QAction *> found;
        for (QAction *a : w.widget()->actions()) {
            if (a->shortcut() == QKeySequence(QString::fromLatin1(keys)))
                found.push_back(a);
        }
        return found;
    };
    ASSERT_EQ(bound("Ctrl+B").size(), 1u);
    bound("Ctrl+B").front()->trigger();
    EXPECT_EQ(abouts, 1);
    EXPECT_TRUE(bound("Ctrl+F7").empty()) << "a hidden menu's own keys are gone";
    // This one belongs to the platform's Quit, as no item of the program has the key yet.
    EXPECT_EQ(bound("Ctrl+Q").size(), 1u);

    // An item of the program's own on Control-Q keeps the key; the platform binds none.
    reading.setVisible(true);
    // Cmd+Q becomes Ctrl+Q, the key Quit is bound to on the window at this moment.
    reading.MenuAt(1).setShortcut(QStringLiteral("Cmd+Q"));
    clock().pumpOnce();
    // One match, not two: the platform's binding has given way to the item's.
    ASSERT_EQ(bound("Ctrl+Q").size(), 1u);
    bound("Ctrl+Q").front()->trigger();
    EXPECT_EQ(plays, 1);
    // Together with the count above, this shows that the key ran Play and not Quit.
    EXPECT_FALSE(fw::quitRequested());

    // This menu was filled before Play took the key, and its Quit entry works by itself, whatever
    // is bound on the window.
    app->actions().last()->trigger();
    EXPECT_TRUE(fw::quitRequested()) << "the pop-up's Quit asks the program to quit";
    // The request is carried out by the event loop, so the exit code is read after a turn of it.
    clock().pumpOnce();
    EXPECT_EQ(loopExitCode(), 0);
    w.setMenuBar(nullptr);
}

TEST_F(MenuTest, AWindowOutlivingItsMenuBarRunsNothingFromIt)
{
    // Declared outside the block so that it outlives the bar. The handler stays registered too, so
    // a stale action could still reach it by name.
    fw::DesktopWindow w;
    int plays = 0;
    fw::setMenuHandler(QStringLiteral("mnuPlay"), [&] {
        ++plays;
        return true;
    });
    {
        fw::DesktopMenuBar bar;
        // AddMenu returns the item added, so the second call puts Play under Reading and not in
        // the bar.
        bar.AddMenu(item(QStringLiteral("mnuReading"), QStringLiteral("Reading")))
            .AddMenu(
                item(QStringLiteral("mnuPlay"), QStringLiteral("Play"), QStringLiteral("Cmd+F7")));
        w.setMenuBar(&bar);
    }
    // Triggered before the loop has turned, when the window may not yet have caught up with the
    // bar's end: an action that is still there must do nothing.
    for (QAction *a : w.widget()->actions())
        a->trigger();
    clock().pumpOnce();
    EXPECT_EQ(plays, 0);
}

TEST_F(MenuTest, TheStatusItemsMenuIsAModelWhereNoTrayExists)
{
    // Tags tell the entries apart, as the status menu's handler reads them.
    class TaggedItem : public fw::DesktopMenuItem
    {
    public:
        // The log is held by reference and has to outlive the item. Below, the vector is declared
        // before the status item that owns the menu, so it is destroyed after it.
        TaggedItem(const QString &text, int tag, std::vector<int> &log)
            : fw::DesktopMenuItem(text, tag)
            , log_(log)
        { }
        bool MenuItemSelected() override
        {
            log_.push_back(Tag().toInt());
            return true;
        }

    protected:
        // The entries have no names, so this is what enables them without registered handlers.
        bool handlesSelection() const override { return true; }

    private:
        std::vector<int> &log_;
    };
    std::vector<int> chosen;
    fw::StatusItem status;
    EXPECT_FALSE(fw::StatusItem::isAvailable());
    // Creating fails, yet the menu can still be set, shown and read below.
    EXPECT_FALSE(status.CreateMenu()) << "offscreen has no tray";
    auto menu = std::make_unique<fw::DesktopMenuItem>();
    menu->AddMenu(std::make_unique<TaggedItem>(QStringLiteral("Settings"), 18, chosen));
    // The reference stays good after the menu is moved into the status item, as the move hands
    // over the pointer and not the entries.
    auto &profiles = menu->AddMenu(
        std::make_unique<TaggedItem>(QStringLiteral("Language Profile"), 39, chosen));
    profiles.AddMenu(std::make_unique<TaggedItem>(QStringLiteral("English"), 40, chosen))
        .setHasCheckMark(true);
    profiles.AddMenu(std::make_unique<TaggedItem>(QStringLiteral("Svenska"), 41, chosen));
    menu->AddMenu(std::make_unique<TaggedItem>(QStringLiteral("Quit"), 20, chosen));
    status.setMenu(std::move(menu));
    status.setToolTip(QStringLiteral("Lectavo"));

    fw::setMenuChooser([](fw::DesktopMenuItem &m, int, int) {
        // Entry 1 is Language Profile, and entry 1 within it is Svenska, with tag 41.
        return &m.MenuAt(1).MenuAt(1);
    });
    EXPECT_EQ(status.ShowMenu(10, 0)->Text(), QStringLiteral("Svenska"));
    fw::setMenuChooser([](fw::DesktopMenuItem &m, int, int) {
        return &m.MenuAt(1);
    });
    // The title claims to handle its choice, as each TaggedItem does, but having entries of its
    // own rules it out. Its tag, 39, is therefore missing from the list below.
    EXPECT_EQ(status.ShowMenu(10, 0), nullptr) << "a submenu title runs nothing";
    EXPECT_EQ(chosen, std::vector<int> { 41 });
    EXPECT_TRUE(status.Menu()->MenuAt(1).MenuAt(0).HasCheckMark());
    status.Close();  // not created: nothing to do
}

// "Show toolbar" closes and destroys the status item whose menu it came from, and choosing a
// language profile replaces the item with a new one: the chosen entry lives on until its
// command has returned, and goes after that.
TEST_F(MenuTest, ACommandOfTheStatusMenuMayEndTheItemThatShowsIt)
{
    class Entry : public fw::DesktopMenuItem
    {
    public:
        // The flag lives in the test, not in the entry, so it can be read after the entry has been
        // destroyed.
        Entry(std::function<void()> command, bool &gone)
            : fw::DesktopMenuItem(QStringLiteral("Show toolbar"))
            , command_(std::move(command))
            , gone_(gone)
        { }
        ~Entry() override { gone_ = true; }
        bool MenuItemSelected() override
        {
            // The call may destroy the status item that owns this entry. The entry has to survive
            // it, because both this method and the function being run belong to the entry.
            command_();
            return true;
        }

    protected:
        bool handlesSelection() const override { return true; }

    private:
        std::function<void()> command_;
        bool &gone_;
    };
    // Lets CreateMenu succeed offscreen, where there is no tray.
    fw::StatusItem::setModelTrayForTesting(true);
    fw::setMenuChooser([](fw::DesktopMenuItem &m, int, int) {
        return &m.MenuAt(0);
    });
    for (const bool replaced : { false, true }) {
        SCOPED_TRACE(replaced ? "replaced" : "closed and destroyed");
        std::unique_ptr<fw::StatusItem> status = std::make_unique<fw::StatusItem>();
        ASSERT_TRUE(status->CreateMenu());
        bool gone = false;
        // Starts as true so that the check fails if the command never runs.
        bool goneDuringTheCommand = true;
        auto menu = std::make_unique<fw::DesktopMenuItem>();
        menu->AddMenu(std::make_unique<Entry>(
            [&] {
                if (replaced) {
                    // The new item is built first, and the assignment then destroys the old one,
                    // whose menu this command came from.
                    status = std::make_unique<fw::StatusItem>();
                    status->CreateMenu();
                } else {
                    status->Close();
                    status.reset();
                }
                // Read as the last step, when the old status item has already been destroyed and
                // its entry must still be there.
                goneDuringTheCommand = gone;
            },
            gone));
        status->setMenu(std::move(menu));
        EXPECT_NE(status->ShowMenu(10, 0), nullptr);
        EXPECT_FALSE(goneDuringTheCommand) << "the entry went while its command ran";
        // After a replacement the new item alone counts, since the old one left the count when it
        // was destroyed; after closing, none is left.
        EXPECT_EQ(fw::StatusItem::createdCount(), replaced ? 1 : 0);
        // The old menu is let go on a turn of the event loop, when the command is no longer on the
        // stack.
        clock().pumpOnce();
        EXPECT_TRUE(gone) << "the old menu was kept for good";
    }
    // The chooser and the model tray are global settings, so both are put back for the tests that
    // follow.
    fw::setMenuChooser(nullptr);
    fw::StatusItem::setModelTrayForTesting(std::nullopt);
}

}  // namespace

namespace {

// A 16-point picture: a black square in the middle of a transparent one.
fw::Picture blackSquare()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The square covers pixels 4 to 11 both ways, so the point (8, 8) checked below lies inside it
    // and (1, 1) outside.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            image.setPixelColor(x, y, Qt::black);
    return fw::Picture(image);
}

QColor middleOf(const QIcon &icon, QIcon::Mode mode)
{
    // A device pixel ratio of 1.0 makes the pixmap 16 pixels wide, so (8, 8) falls in the square
    // whatever the screen's scale. The mode picks the normal, highlighted or disabled drawing.
    return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().pixelColor(8, 8);
}

TEST_F(MenuTest, ATemplatePictureTakesTheMenusTextColoursAndAnotherStaysAsDrawn)
{
    fw::DesktopMenuItem root;
    auto &plain = root.AddMenu(item(QStringLiteral("plain"), QStringLiteral("Plain")));
    plain.setIcon(blackSquare());
    auto &shape = root.AddMenu(item(QStringLiteral("shape"), QStringLiteral("Shape")));
    // The same pixels as the plain picture: the template mark is the one difference, so it
    // accounts for any difference in colour.
    fw::Picture templatePicture = blackSquare();
    templatePicture.setTemplate(true);
    shape.setIcon(templatePicture);

    struct Case
    {
        QColor text, highlightedText, disabledText;
    };
    // A dark menu, whose black pictures would not show, and a light one.
    for (const Case &c :
        { Case { QColor(0xEE, 0xEE, 0xEE), QColor(0xFF, 0xFF, 0xFF), QColor(0x80, 0x80, 0x80) },
            Case {
                QColor(0x10, 0x10, 0x10), QColor(0xFF, 0xFF, 0xFF), QColor(0xA0, 0xA0, 0xA0) } }) {
        QPalette palette;
        // The three colours differ within each case, so a mode that took the wrong one would show.
        // They are set on this menu and not on the application, so the icon has to follow the
        // menu's own palette.
        palette.setColor(QPalette::Active, QPalette::Text, c.text);
        palette.setColor(QPalette::Active, QPalette::HighlightedText, c.highlightedText);
        palette.setColor(QPalette::Disabled, QPalette::Text, c.disabledText);
        QMenu menu;
        menu.setPalette(palette);
        fw::detail::fillQMenu(menu, root);
        ASSERT_EQ(menu.actions().size(), 2);
        // The unmarked picture stays black even in the dark menu.
        EXPECT_EQ(middleOf(menu.actions()[0]->icon(), QIcon::Normal), QColor(Qt::black));
        const QIcon icon = menu.actions()[1]->icon();
        EXPECT_EQ(middleOf(icon, QIcon::Normal), c.text);
        EXPECT_EQ(middleOf(icon, QIcon::Active), c.highlightedText)
            << "the entry under the pointer";
        EXPECT_EQ(middleOf(icon, QIcon::Disabled), c.disabledText);
        // A corner outside the square must stay transparent: painting the whole picture in the
        // text colour would pass the checks above and fail here.
        EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).toImage().pixelColor(1, 1).alpha(), 0)
            << "the shape is kept";
    }
}

}  // namespace
