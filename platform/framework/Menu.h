// Menus as a model: items with a name (unique over a whole menu bar), a text ("-" makes a
// separator), a shortcut in the program's notation ("Cmd+Shift+S", "Cmd++", "Ctrl-Cmd-2"),
// visibility that hides the item and everything below it, enabling by the presence of a
// handler, a check mark, a tag and an icon. A choice runs the item's own MenuItemSelected,
// then, unless that handled it, the handler registered under the item's name. Windows show
// the bar through the desktop's global menu where there is one, and otherwise as a pop-up
// on a right click and on F10 (docs/linux.md); the shortcuts work either way. The bar's
// first menu is the application menu: the items marked for it, whatever menu they were added
// to, then the platform's own Quit entry (Control-Q), which asks the program to quit.
// Main thread only.
#pragma once

#include "platform/framework/Graphics.h"

#include <QKeySequence>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QAction;
class QObject;

namespace fw {

class DesktopMenuBar;
class DesktopWindow;

class DesktopMenuItem
{
public:
    explicit DesktopMenuItem(const QString &text = {}, const QVariant &tag = {});
    virtual ~DesktopMenuItem();
    DesktopMenuItem(const DesktopMenuItem &) = delete;
    DesktopMenuItem &operator=(const DesktopMenuItem &) = delete;

    QString Name() const { return name_; }
    void setName(const QString &name);
    QString Text() const { return text_; }
    void setText(const QString &text);
    bool isSeparator() const { return text_ == QLatin1String("-"); }

    // The shortcut as the program writes it; Command becomes Control on Linux, Control the
    // Super key, Option Alt. A key that no keyboard has ("10") binds nothing.
    QString Shortcut() const { return shortcut_; }
    void setShortcut(const QString &shortcut);
    QKeySequence KeySequence() const;

    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    // Whether the item and all its parents are visible. An application-menu item is shown in
    // the application menu, so the visibility of the menu it was added to does not count.
    bool isShown() const;

    // When on, the item is enabled whenever a handler exists for it (its own selection
    // event, or a handler registered under its name); when off it is shown disabled.
    bool AutoEnabled() const { return autoEnabled_; }
    void setAutoEnabled(bool on);
    void setEnabled(bool on) { setAutoEnabled(on); }
    bool Enabled() const;

    bool HasCheckMark() const { return checked_; }
    void setHasCheckMark(bool on);
    QVariant Tag() const { return tag_; }
    void setTag(const QVariant &tag);
    Picture Icon() const { return icon_; }
    void setIcon(const Picture &icon);
    // Shown in the application menu (the first menu, titled with the program's name).
    bool isApplicationMenuItem() const { return appMenuItem_; }
    void setApplicationMenuItem(bool on);

    // Children.
    int Count() const { return int(children_.size()); }
    // Out of range raises fw::Error.
    DesktopMenuItem &MenuAt(int index) const;
    // A direct child by name (letter case ignored), or nullptr.
    DesktopMenuItem *Child(const QString &name) const;
    // This item or any below it by name, or nullptr.
    DesktopMenuItem *FindItem(const QString &name);
    // Adds at the end, or before index; returns the item. In a menu bar a name already used
    // anywhere in the bar raises fw::Error.
    DesktopMenuItem &AddMenu(std::unique_ptr<DesktopMenuItem> item);
    DesktopMenuItem &AddMenuAt(int index, std::unique_ptr<DesktopMenuItem> item);
    void RemoveMenuAt(int index);
    // Takes the child out without destroying it.
    std::unique_ptr<DesktopMenuItem> TakeMenuAt(int index);
    DesktopMenuItem *Parent() const { return parent_; }

    // A deep copy: names, texts, shortcuts, states, tags, icons and children, each of the
    // same class (subclasses keep theirs through cloneItem).
    std::unique_ptr<DesktopMenuItem> Clone() const;

    // Shows the item's children as a pop-up menu at a point of the screen (global points)
    // and blocks until it closes. The chosen item's choice runs, and the item is returned;
    // nullptr when nothing was chosen. A test chooser answers instead of the user.
    DesktopMenuItem *PopUp(int x, int y);

    // The item's own selection event; true marks the choice as handled.
    virtual bool MenuItemSelected() { return false; }

protected:
    // A new item of the same class with the same own fields (children are copied by Clone).
    virtual std::unique_ptr<DesktopMenuItem> cloneItem() const;
    // Whether the class handles its own selection (enables an auto-enabled item).
    virtual bool handlesSelection() const { return false; }
    void copyFieldsTo(DesktopMenuItem &other) const;

private:
    friend class DesktopMenuBar;
    void changed();
    DesktopMenuBar *bar() const;
    void collectNames(std::vector<QString> &names) const;

    QString name_;
    QString text_;
    QString shortcut_;
    bool visible_ = true;
    bool autoEnabled_ = true;
    bool checked_ = false;
    QVariant tag_;
    Picture icon_;
    bool appMenuItem_ = false;
    DesktopMenuItem *parent_ = nullptr;
    std::vector<std::unique_ptr<DesktopMenuItem>> children_;
};

// The menu bar: the root item; its children are the menus.
class DesktopMenuBar : public DesktopMenuItem
{
public:
    DesktopMenuBar();
    ~DesktopMenuBar() override;

    // Counts changes of the bar and of every item in it.
    std::uint64_t version() const { return version_; }
    int addChangeListener(std::function<void()> fn);
    void removeChangeListener(int id);
    // Expires when the bar is destroyed (windows that show it then show nothing).
    std::weak_ptr<void> aliveToken() const { return alive_; }

    // The text of the Quit entry at the foot of the application menu; "Quit " and the
    // application's name unless set.
    QString QuitText() const;
    void setQuitText(const QString &text);
    // The title of the application menu (the first one); the application's name unless set.
    QString ApplicationMenuTitle() const;
    void setApplicationMenuTitle(const QString &title);

private:
    friend class DesktopMenuItem;
    void notifyChanged();
    std::uint64_t version_ = 0;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListener_ = 1;
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
    QString quitText_;
    QString appMenuTitle_;
};

// Handlers of menu choices by item name; true marks the choice as handled. A null handler
// removes the name.
using MenuHandler = std::function<bool()>;
void setMenuHandler(const QString &name, MenuHandler handler);
bool hasMenuHandler(const QString &name);
void clearMenuHandlers();

// Runs a choice of item as the menus do: its MenuItemSelected, then the handler of its name.
// A disabled or hidden item, a separator or a submenu title runs nothing. Returns whether
// the choice was handled.
bool dispatchMenuChoice(DesktopMenuItem &item);

// Whether those keys, pressed now, run a choice of the menu bar of the program's window that
// has the keyboard: the window binds them to a shown, enabled item (or to its quit key).
// False while no window of the program has the keyboard. A watched hot key leaves such a
// press to the menu, so that one press runs its command once.
bool keyboardWindowTakesKeys(const QKeySequence &keys);

// Tests: chooses in every pop-up instead of the user. The chooser gets the item whose
// children pop up and the point, and returns the chosen item or nullptr.
using MenuChooser = std::function<DesktopMenuItem *(DesktopMenuItem &menu, int x, int y)>;
void setMenuChooser(MenuChooser chooser);

namespace detail {
// The choice of item, its state already checked by the caller.
bool runMenuChoice(DesktopMenuItem &item);
QKeySequence keySequenceFor(const QString &shortcut);
// Fills a Qt menu with the shown children of item; each action maps back to its item.
// skipApplicationItems leaves out items that belong in the application menu.
void fillQMenu(QMenu &menu, DesktopMenuItem &item, bool skipApplicationItems = false);
// Fills a Qt menu with the whole bar as a window shows it without a global menu: the
// application menu (titled with the application's name) first, then each shown menu.
void fillBarMenu(QMenu &menu, DesktopMenuBar &bar);
// The platform's quit shortcut, Control-Q, which every window of a menu bar binds.
QKeySequence quitKeySequence();
// The item an action made by fillQMenu stands for, or nullptr.
DesktopMenuItem *itemForAction(QAction *action);
// Shows the bar on a window (Menu.cpp): the global menu, or the pop-up on right click/F10.
std::unique_ptr<QObject> createMenuHost(DesktopWindow &window, DesktopMenuBar &bar);
// Whether the window shows the bar through the desktop's global menu.
bool usesGlobalMenu(const DesktopWindow &window);
// Tests: windows made from now on show their bar in a hidden QMenuBar of their own, built as
// for a desktop's global menu, which triggers the bar's actions itself.
void setGlobalMenuForTesting(bool on);
}  // namespace detail

}  // namespace fw
