// Menu items as a model, their dispatch, and the hosts that show a menu bar on a window. Qt
// menus are built from the model when needed; each action maps back to its item.
#include "platform/framework/Menu.h"

#include "platform/framework/Application.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SystemLog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <map>

namespace fw {

namespace {
// Keeps menu items as a tree with the bar as its root, and builds Qt menus from it whose actions
// carry the address of their item. A change climbs from the item to the bar, which calls its
// listeners; a host answers by posting one rebuild of its shortcuts and of its native bar, if it
// has one. A choice returns as a triggered action, is checked against the item's present state,
// and runs the item's own handler first, then the one registered under its name. Handlers, chooser
// and the list of hosts are shared by the whole process.
std::map<QString, MenuHandler> &handlers()
{
    static std::map<QString, MenuHandler> h;
    return h;
}

// Where set, it stands in for the real pop-up in PopUp(). clearMenuHandlers() empties it too.
MenuChooser &chooser()
{
    static MenuChooser c;
    return c;
}

// Folding makes "FileOpen" and "fileopen" one entry, matching the way FindItem() compares names.
QString handlerKey(const QString &name)
{
    return name.toCaseFolded();
}

// A modal menu on these platforms would wait for a click that cannot come.
bool headlessPlatform()
{
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

// The dynamic property under which an action carries its item's address, as a quintptr;
// itemForAction() reads it back.
const char *const itemProperty = "lectavoMenuItem";
// Set on the window's widget by MenuHost and read by usesGlobalMenu().
const char *const globalMenuProperty = "lectavoGlobalMenu";

// Read in the MenuHost constructor alone, so it has to be set before the host is created.
bool &globalMenuForTesting()
{
    static bool on = false;
    return on;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Items

DesktopMenuItem::DesktopMenuItem(const QString &text, const QVariant &tag)
    : text_(text)
    , tag_(tag)
{ }

// Destroys the subtree as well, since an item owns its children.
DesktopMenuItem::~DesktopMenuItem() = default;

void DesktopMenuItem::setName(const QString &name)
{
    // The comparison is exact, so a change of letter case alone goes on; the search below then
    // finds this very item, which is allowed.
    if (name == name_)
        return;
    // Checked before the assignment, so a refused name leaves the item as it was. An item outside
    // a bar takes any name here; AddMenuAt() compares it with the bar later.
    if (DesktopMenuBar *b = bar(); b && !name.isEmpty()) {
        DesktopMenuItem *other = b->FindItem(name);
        if (other && other != this)
            throw Error(0, QStringLiteral("The menu bar already has an item named ") + name);
    }
    name_ = name;
    changed();
}

void DesktopMenuItem::setText(const QString &text)
{
    text_ = text;
    changed();
}

// Kept as text. One that cannot be read is not refused here; it gives an empty KeySequence().
void DesktopMenuItem::setShortcut(const QString &shortcut)
{
    shortcut_ = shortcut;
    changed();
}

QKeySequence DesktopMenuItem::KeySequence() const
{
    return detail::keySequenceFor(shortcut_);
}

void DesktopMenuItem::setVisible(bool visible)
{
    visible_ = visible;
    changed();
}

bool DesktopMenuItem::isShown() const
{
    for (const DesktopMenuItem *i = this; i; i = i->parent_) {
        // Tested before the application-menu mark, so a marked item that is itself hidden stays
        // hidden, while a visible one below a hidden menu counts as shown.
        if (!i->visible_)
            return false;
        if (i->appMenuItem_)
            return true;  // it lives in the application menu, not in the menu it was added to
    }
    return true;
}

void DesktopMenuItem::setAutoEnabled(bool on)
{
    autoEnabled_ = on;
    changed();
}

// Worked out at each call from children and handlers, so a handler registered later counts from
// then on. An item with children needs no handler.
bool DesktopMenuItem::Enabled() const
{
    if (!autoEnabled_ || isSeparator())
        return false;
    return !children_.empty() || handlesSelection() || hasMenuHandler(name_);
}

void DesktopMenuItem::setHasCheckMark(bool on)
{
    checked_ = on;
    changed();
}

void DesktopMenuItem::setTag(const QVariant &tag)
{
    tag_ = tag;
    changed();
}

void DesktopMenuItem::setIcon(const Picture &icon)
{
    icon_ = icon;
    changed();
}

// Changes where the item is displayed; in the tree it stays under its parent.
void DesktopMenuItem::setApplicationMenuItem(bool on)
{
    appMenuItem_ = on;
    changed();
}

DesktopMenuItem &DesktopMenuItem::MenuAt(int index) const
{
    if (index < 0 || index >= Count())
        throw Error(0,
            QStringLiteral("MenuItem.MenuAt: no item at ") + QString::number(index)
                + QStringLiteral(" in ") + name_);
    return *children_[std::size_t(index)];
}

// Looks at direct children only, ignoring case. An empty name matches the first unnamed child,
// whereas FindItem() finds nothing for it.
DesktopMenuItem *DesktopMenuItem::Child(const QString &name) const
{
    for (const auto &c : children_) {
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    }
    return nullptr;
}

// Searches depth first, an item before its children, so the first match in menu order is returned.
DesktopMenuItem *DesktopMenuItem::FindItem(const QString &name)
{
    if (!name.isEmpty() && name_.compare(name, Qt::CaseInsensitive) == 0)
        return this;
    for (const auto &c : children_) {
        if (DesktopMenuItem *found = c->FindItem(name))
            return found;
    }
    return nullptr;
}

void DesktopMenuItem::collectNames(std::vector<QString> &names) const
{
    if (!name_.isEmpty())
        names.push_back(name_);
    for (const auto &c : children_)
        c->collectNames(names);
}

DesktopMenuItem &DesktopMenuItem::AddMenu(std::unique_ptr<DesktopMenuItem> item)
{
    return AddMenuAt(Count(), std::move(item));
}

// All checks come before the insertion: a throw leaves this menu unchanged, and the refused item
// is destroyed with the parameter that owns it. An index equal to Count() appends.
DesktopMenuItem &DesktopMenuItem::AddMenuAt(int index, std::unique_ptr<DesktopMenuItem> item)
{
    if (!item)
        throw Error(0, QStringLiteral("MenuItem.AddMenu: no item"));
    if (index < 0 || index > Count())
        throw Error(0, QStringLiteral("MenuItem.AddMenuAt: no place ") + QString::number(index));
    if (DesktopMenuBar *b = bar()) {
        // The whole subtree is checked, as a new menu "Recent" may hold a child whose name the bar
        // already uses.
        std::vector<QString> names;
        item->collectNames(names);
        for (const QString &n : names) {
            if (b->FindItem(n))
                throw Error(0, QStringLiteral("The menu bar already has an item named ") + n);
        }
    }
    item->parent_ = this;
    // Taken before the move, after which item is null. The object itself stays put when the vector
    // grows, because the vector holds pointers.
    DesktopMenuItem &ref = *item;
    children_.insert(children_.begin() + index, std::move(item));
    changed();
    return ref;
}

void DesktopMenuItem::RemoveMenuAt(int index)
{
    // The returned owner is dropped at once, which destroys the item and its subtree after the bar
    // has been told.
    TakeMenuAt(index);
}

std::unique_ptr<DesktopMenuItem> DesktopMenuItem::TakeMenuAt(int index)
{
    if (index < 0 || index >= Count())
        throw Error(
            0, QStringLiteral("MenuItem.RemoveMenuAt: no item at ") + QString::number(index));
    std::unique_ptr<DesktopMenuItem> taken = std::move(children_[std::size_t(index)]);
    children_.erase(children_.begin() + index);
    // Cuts the way up to the bar, so later changes to the taken item no longer reach it. The
    // notice below therefore starts from this menu.
    taken->parent_ = nullptr;
    changed();
    return taken;
}

// Parent and children are left out, as Clone() links those itself. A new field has to be added
// here or copies lose it.
void DesktopMenuItem::copyFieldsTo(DesktopMenuItem &other) const
{
    other.name_ = name_;
    other.text_ = text_;
    other.shortcut_ = shortcut_;
    other.visible_ = visible_;
    other.autoEnabled_ = autoEnabled_;
    other.checked_ = checked_;
    other.tag_ = tag_;
    other.icon_ = icon_;
    other.appMenuItem_ = appMenuItem_;
}

std::unique_ptr<DesktopMenuItem> DesktopMenuItem::cloneItem() const
{
    auto copy = std::make_unique<DesktopMenuItem>();
    copyFieldsTo(*copy);
    return copy;
}

// The copy keeps its names, so adding it to the bar that holds the original throws if the subtree
// has a named item.
std::unique_ptr<DesktopMenuItem> DesktopMenuItem::Clone() const
{
    std::unique_ptr<DesktopMenuItem> copy = cloneItem();
    // Repeated on the result of cloneItem(), so the fields are this item's whatever cloneItem()
    // filled in.
    copyFieldsTo(*copy);
    for (const auto &c : children_) {
        std::unique_ptr<DesktopMenuItem> child = c->Clone();
        // Linked by hand rather than through AddMenuAt(), which would search for name clashes and
        // send notices at every child.
        child->parent_ = copy.get();
        copy->children_.push_back(std::move(child));
    }
    return copy;
}

// Climbs to the root and asks whether it is a bar; a detached tree gives nullptr, which callers
// take as no name check and no notice.
DesktopMenuBar *DesktopMenuItem::bar() const
{
    const DesktopMenuItem *root = this;
    while (root->parent_)
        root = root->parent_;
    return dynamic_cast<DesktopMenuBar *>(const_cast<DesktopMenuItem *>(root));
}

void DesktopMenuItem::changed()
{
    if (DesktopMenuBar *b = bar())
        b->notifyChanged();
}

DesktopMenuItem *DesktopMenuItem::PopUp(int x, int y)
{
    DesktopMenuItem *chosen = nullptr;
    // Asked before the platform test, so a chooser also works where there is no screen.
    if (chooser()) {
        chosen = chooser()(*this, x, y);
    } else if (headlessPlatform()) {
        systemLog(QStringLiteral("MenuItem.PopUp: no screen to show the menu on"));
        return nullptr;
    } else {
        QMenu menu;
        detail::fillQMenu(menu, *this);
        QAction *action = menu.exec(QPoint(x, y));
        chosen = detail::itemForAction(action);
    }
    // Only what the user could have chosen counts: an entry of this menu, shown in it. The
    // menu itself is what pops up, so its own visibility is no part of that: a pop-up is
    // often a copy of a menu kept hidden in the bar.
    bool inside = false;
    bool shown = true;
    // Climbs from the choice towards this menu. An item of some other menu reaches its root
    // without meeting this one and leaves inside false.
    for (const DesktopMenuItem *i = chosen; i; i = i->parent_) {
        if (i == this) {
            inside = true;
            break;
        }
        shown = shown && i->visible_;
    }
    if (!chosen || !inside || chosen == this || !shown || !chosen->Enabled()
        || chosen->isSeparator() || chosen->Count() > 0)
        return nullptr;
    // Not dispatchMenuChoice(): its isShown() test climbs past this menu and would refuse every
    // unmarked item of a menu kept hidden in the bar. The item is returned whether or not a
    // handler took the choice.
    detail::runMenuChoice(*chosen);
    return chosen;
}

// ---------------------------------------------------------------------------------------------
// The bar

DesktopMenuBar::DesktopMenuBar() = default;
DesktopMenuBar::~DesktopMenuBar() = default;

// Ids count upwards and are not handed out again, so a late removal cannot hit another listener.
int DesktopMenuBar::addChangeListener(std::function<void()> fn)
{
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void DesktopMenuBar::removeChangeListener(int id)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                         [id](const auto &l) {
                             return l.first == id;
                         }),
        listeners_.end());
}

// An empty quitText_ means the default, built from the application name at each call, so setting
// an empty text restores it.
QString DesktopMenuBar::QuitText() const
{
    if (!quitText_.isEmpty())
        return quitText_;
    return QStringLiteral("Quit ") + QCoreApplication::applicationName();
}

void DesktopMenuBar::setQuitText(const QString &text)
{
    quitText_ = text;
    notifyChanged();
}

QString DesktopMenuBar::ApplicationMenuTitle() const
{
    if (!appMenuTitle_.isEmpty())
        return appMenuTitle_;
    return QCoreApplication::applicationName();
}

void DesktopMenuBar::setApplicationMenuTitle(const QString &title)
{
    appMenuTitle_ = title;
    notifyChanged();
}

void DesktopMenuBar::notifyChanged()
{
    ++version_;
    // A listener may add or remove listeners while it runs, which would upset a loop over the
    // member itself. One removed during the round is still called this once.
    auto copy = listeners_;
    for (auto &[id, fn] : copy)
        fn();
}

// ---------------------------------------------------------------------------------------------
// Handlers and dispatch

void setMenuHandler(const QString &name, MenuHandler handler)
{
    // An empty function removes the entry instead of being stored, so the presence of a key is
    // enough for hasMenuHandler().
    if (handler)
        handlers()[handlerKey(name)] = std::move(handler);
    else
        handlers().erase(handlerKey(name));
}

bool hasMenuHandler(const QString &name)
{
    // Unnamed items would otherwise all share the handler registered under an empty name.
    return !name.isEmpty() && handlers().count(handlerKey(name)) > 0;
}

void clearMenuHandlers()
{
    handlers().clear();
    chooser() = nullptr;
}

void setMenuChooser(MenuChooser c)
{
    chooser() = std::move(c);
}

// Judges the item as it is now, not as it was when the menu was drawn. False means that it was
// refused or that no handler took it.
bool dispatchMenuChoice(DesktopMenuItem &item)
{
    if (!item.isShown() || !item.Enabled() || item.isSeparator() || item.Count() > 0)
        return false;
    return detail::runMenuChoice(item);
}

// Runs the choice without looking at visibility or enabling; the callers do that first, by
// different rules.
bool detail::runMenuChoice(DesktopMenuItem &item)
{
    // Held in a local because constData() must stay valid for the whole guarded call. An item
    // "FileOpen" gives "FileOpen.MenuItemSelected", an unnamed one "MenuItem.MenuItemSelected".
    const QByteArray tag = (item.Name().isEmpty() ? QStringLiteral("MenuItem") : item.Name())
                               .append(QStringLiteral(".MenuItemSelected"))
                               .toUtf8();
    if (guard(
            tag.constData(),
            [&] {
                return item.MenuItemSelected();
            },
            false))
        return true;
    // Reached when the item's own handler gave false or failed. The name is read again here, so
    // that handler must leave the item alive, and the lookup comes after it to see handlers it has
    // changed.
    auto it = handlers().find(handlerKey(item.Name()));
    if (it == handlers().end() || item.Name().isEmpty())
        return false;
    MenuHandler handler = it->second;  // a handler may replace itself
    const QByteArray handlerTag = (QStringLiteral("App.") + item.Name()).toUtf8();
    return guard(
        handlerTag.constData(),
        [&] {
            return handler();
        },
        false);
}

// ---------------------------------------------------------------------------------------------
// Qt menus from the model

namespace detail {

QKeySequence keySequenceFor(const QString &shortcut)
{
    QString rest = shortcut.trimmed();
    if (rest.isEmpty())
        return {};
    struct Modifier
    {
        const char *name;
        Qt::KeyboardModifier key;
    };
    // Command becomes Qt's Control and Control becomes Qt's Meta, so "Cmd+S" is Ctrl+S outside
    // macOS; on macOS Qt swaps the two itself. "Opt" cannot swallow the start of "Option", because
    // a "+" or "-" must follow the name.
    static const Modifier modifiers[] = {
        { "Command", Qt::ControlModifier },
        { "Cmd", Qt::ControlModifier },
        { "Control", Qt::MetaModifier },
        { "Ctrl", Qt::MetaModifier },
        { "Option", Qt::AltModifier },
        { "Opt", Qt::AltModifier },
        { "Alt", Qt::AltModifier },
        { "Shift", Qt::ShiftModifier },
    };
    Qt::KeyboardModifiers mods;
    // Takes one modifier off the front per pass, in whatever order they come: "Shift-Cmd+S" leaves
    // "Cmd+S", then "S", and the third pass finds nothing and ends the loop.
    for (bool found = true; found;) {
        found = false;
        for (const Modifier &m : modifiers) {
            const QLatin1String name(m.name);
            // The text must be longer than name and separator together, which keeps at() in range
            // and leaves something for the key: "Cmd++" (5 against 4) leaves "+", while "Cmd+" is
            // not split.
            if (rest.size() > name.size() + 1 && rest.startsWith(name, Qt::CaseInsensitive)
                && (rest.at(name.size()) == QLatin1Char('+')
                    || rest.at(name.size()) == QLatin1Char('-'))) {
                mods |= m.key;
                rest = rest.mid(name.size() + 1);
                found = true;
                break;
            }
        }
    }
    int key = 0;
    if (rest.size() == 1) {
        // Qt's letter codes are those of the capitals, so "s" becomes 0x53, Qt::Key_S. A character
        // outside the range, such as "å", leaves key at 0.
        const QChar c = rest.at(0).toUpper();
        if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            key = c.unicode();  // Qt's codes of printable ASCII keys are the characters
    } else {
        // A named key ("F7", "Space"); anything Qt does not read back as the same name is none.
        const QKeySequence named = QKeySequence::fromString(rest, QKeySequence::PortableText);
        // A modifier the table does not know is refused as well: "Meta+A" reads back as a key with
        // a modifier.
        if (named.count() == 1 && named[0].keyboardModifiers() == Qt::NoModifier
            && named.toString(QKeySequence::PortableText).compare(rest, Qt::CaseInsensitive) == 0)
            key = named[0].key();
    }
    // No key, no shortcut, even if modifiers were read.
    if (key == 0)
        return {};
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

// Null when the menu was closed without a choice and for actions without the property, whose value
// reads as 0. The address is not checked here; popUpBar() looks it up in the tree before using it.
DesktopMenuItem *itemForAction(QAction *action)
{
    if (!action)
        return nullptr;
    return reinterpret_cast<DesktopMenuItem *>(action->property(itemProperty).value<quintptr>());
}

namespace {
// A template picture takes the menu's own text colours, so that it reads in light and dark
// menus and on the highlighted entry; any other picture is drawn as it is.
QIcon menuIcon(const Picture &picture, const QPalette &palette)
{
    // The palette is the target menu's own, so a rebuilt menu picks up the colours in force at
    // that time.
    const QPixmap pixmap = picture.pixmap();
    if (!picture.isTemplate())
        return QIcon(pixmap);
    QIcon icon;
    icon.addPixmap(tinted(pixmap, palette.color(QPalette::Active, QPalette::Text)), QIcon::Normal);
    icon.addPixmap(
        tinted(pixmap, palette.color(QPalette::Active, QPalette::HighlightedText)), QIcon::Active);
    icon.addPixmap(
        tinted(pixmap, palette.color(QPalette::Disabled, QPalette::Text)), QIcon::Disabled);
    return icon;
}

// Runs the choice of an item; given, each entry's own action runs it when triggered.
using Choose = std::function<void(DesktopMenuItem *item)>;

void connectChoice(QAction *action, DesktopMenuItem *item, const Choose *choose)
{
    if (!choose)
        return;
    // The function is copied because the caller's object ends with the rebuild, while the action
    // lives on. The item is held as a bare address, so the function has to check it before use.
    QObject::connect(action, &QAction::triggered, action, [fn = *choose, item] {
        fn(item);
    });
}

// Fills a QMenu or a QMenuBar: both offer addMenu, addAction and addSeparator.
template <typename Target>
void fillMenuLike(Target &target, DesktopMenuItem &item, bool skipApplicationItems,
    const Choose *choose = nullptr)
{
    for (int i = 0; i < item.Count(); ++i) {
        DesktopMenuItem &child = item.MenuAt(i);
        // Asks the child's own flag, not isShown(): hidden submenus are skipped here as a whole,
        // and a pop-up of a menu hidden in the bar must still list its entries.
        if (!child.Visible() || (skipApplicationItems && child.isApplicationMenuItem()))
            continue;
        if (child.isSeparator()) {
            target.addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (child.Count() > 0) {
            QMenu *sub = target.addMenu(child.Text());
            fillMenuLike(*sub, child, skipApplicationItems, choose);
            action = sub->menuAction();
        } else {
            action = target.addAction(child.Text());
            // Displays the key beside the entry. With a wider context it would clash with the
            // window action on the same key, and Qt triggers neither of two ambiguous shortcuts.
            action->setShortcut(child.KeySequence());
            action->setShortcutContext(Qt::WidgetShortcut);  // the window's own actions fire
            // Qt flips a checkable action when it is clicked; the item's mark stays as the program
            // set it, and the next build shows that again.
            if (child.HasCheckMark()) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            connectChoice(action, &child, choose);
        }
        action->setEnabled(child.Enabled());
        if (!child.Icon().isNull())
            action->setIcon(menuIcon(child.Icon(), target.palette()));
        // Submenu actions get the address too. Separators left the loop earlier and map to no
        // item.
        action->setProperty(itemProperty, QVariant::fromValue(quintptr(&child)));
    }
}
}  // namespace

void fillQMenu(QMenu &menu, DesktopMenuItem &item, bool skipApplicationItems)
{
    fillMenuLike(menu, item, skipApplicationItems);
}

namespace {

void collectApplicationItems(DesktopMenuItem &item, std::vector<DesktopMenuItem *> &found)
{
    for (int i = 0; i < item.Count(); ++i) {
        DesktopMenuItem &child = item.MenuAt(i);
        // The search stops at a marked item, whose children come along in its submenu; going on
        // would list a marked child twice.
        if (child.isApplicationMenuItem())
            found.push_back(&child);
        else
            collectApplicationItems(child, found);
    }
}

// The whole bar into a QMenu or a QMenuBar: the application menu first (the items marked for
// it, in the order they were built, then the platform's Quit), then each shown menu. With
// choose, every entry runs its item when its action is triggered: a global menu triggers the
// actions themselves, where a pop-up answers the action chosen.
template <typename Target>
void fillBarLike(Target &target, DesktopMenuBar &bar, const Choose *choose = nullptr)
{
    std::vector<DesktopMenuItem *> appItems;
    collectApplicationItems(bar, appItems);
    QMenu *app = target.addMenu(bar.ApplicationMenuTitle());
    for (DesktopMenuItem *item : appItems) {
        // isShown() rather than Visible(), since a marked item below a hidden menu still belongs
        // here.
        if (!item->isShown())
            continue;
        if (item->isSeparator()) {
            app->addSeparator();
            continue;
        }
        QAction *a = nullptr;
        if (item->Count() > 0) {
            QMenu *sub = app->addMenu(item->Text());
            // Marked items are not skipped here: collectApplicationItems() did not look below this
            // one, so they would appear nowhere.
            fillMenuLike(*sub, *item, false, choose);
            a = sub->menuAction();
        } else {
            a = app->addAction(item->Text());
            a->setShortcut(item->KeySequence());
            a->setShortcutContext(Qt::WidgetShortcut);
            if (item->HasCheckMark()) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            connectChoice(a, item, choose);
        }
        a->setEnabled(item->Enabled());
        a->setProperty(itemProperty, QVariant::fromValue(quintptr(item)));
    }
    // Sets Quit apart without a line at the top of an empty menu or a second one after an existing
    // separator.
    if (!app->isEmpty() && !app->actions().constLast()->isSeparator())
        app->addSeparator();
    // Maps to no item: the platform's own entry, as the system adds it on other desktops.
    QAction *quitAction = app->addAction(bar.QuitText());
    quitAction->setShortcut(quitKeySequence());
    quitAction->setShortcutContext(Qt::WidgetShortcut);  // the window's own binding fires
    quitAction->setMenuRole(QAction::QuitRole);
    // Also runs when the bar is shown as a pop-up; popUpBar() then finds no item for the action
    // and does nothing more.
    QObject::connect(quitAction, &QAction::triggered, quitAction, [] {
        quit(0);
    });
    // Marked items are already in the application menu and are skipped here.
    fillMenuLike(target, bar, true, choose);
}

// Whether item is in the tree of root; compares addresses only, so an item already destroyed
// is never touched.
bool contains(const DesktopMenuItem &root, const DesktopMenuItem *item)
{
    if (&root == item)
        return true;
    for (int i = 0; i < root.Count(); ++i) {
        if (contains(root.MenuAt(i), item))
            return true;
    }
    return false;
}

class MenuHost;
// Every live host, so that a press can be matched with the window that has the keyboard.
std::vector<MenuHost *> &menuHosts()
{
    // Holds pointers without owning them: a host adds itself at the end of its constructor and
    // takes itself out first thing in its destructor.
    static std::vector<MenuHost *> all;
    return all;
}

// Shows a menu bar on one window and binds its shortcuts there.
class MenuHost : public QObject
{
public:
    MenuHost(DesktopWindow &window, DesktopMenuBar &bar)
        : window_(window)
        , bar_(bar)
        , barAlive_(bar.aliveToken())
    {
        QWidget *w = window.widget();
        auto *native = new QMenuBar(w);
        native->setNativeMenuBar(true);
        // Asking for a native bar does not mean getting one, so the result is asked back. Without
        // one, the menus are reached by a context click or F10.
        if (native->isNativeMenuBar()) {
            nativeBar_ = native;
        } else if (globalMenuForTesting()) {
            native->hide();
            nativeBar_ = native;
        } else {
            delete native;  // a bar inside the floating toolbar window would cover its face
            // Context clicks on the window and on its content both arrive in eventFilter().
            w->installEventFilter(this);
            window.contentWidget()->installEventFilter(this);
            auto *open = new QAction(w);
            open->setShortcut(QKeySequence(Qt::Key_F10));
            open->setShortcutContext(Qt::WindowShortcut);
            QObject::connect(open, &QAction::triggered, this, [this] {
                const QPoint at = window_.contentWidget()->mapToGlobal(QPoint(0, 0));
                popUpBar(at);
            });
            w->addAction(open);
        }
        w->setProperty(globalMenuProperty, nativeBar_ != nullptr);
        // Menu changes only schedule a rebuild; the first one, below, runs at once so that the
        // shortcuts exist when the constructor returns.
        listener_ = bar_.addChangeListener([this] {
            scheduleRebuild();
        });
        rebuild();
        menuHosts().push_back(this);
    }

    ~MenuHost() override
    {
        auto &all = menuHosts();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        // The bar may be gone before the host; bar_ must not be touched then.
        if (!barAlive_.expired())
            bar_.removeChangeListener(listener_);
        // These actions are also children of the window's widget, which would delete them itself,
        // so the host has to be destroyed before that widget. The same goes for nativeBar_.
        for (QAction *a : shortcuts_)
            delete a;
        delete nativeBar_;
    }

    bool usesGlobalMenu() const { return nativeBar_ != nullptr; }

    // Whether the window has the keyboard and a press of keys runs one of its bindings as
    // they stand now (a binding waits for the next rebuild, the item's state does not).
    bool takesKeys(const QKeySequence &keys) const
    {
        // windowHandle() is null until the window has a native counterpart; comparing a null one
        // with a missing focus window would wrongly match.
        const QWidget *top = window_.widget()->window();
        if (!top->windowHandle() || top->windowHandle() != QGuiApplication::focusWindow())
            return false;
        for (const auto &[action, item] : bound_) {
            if (action->shortcut() != keys || !action->isEnabled())
                continue;
            if (!item)
                return true;  // the quit key
            // inBar() stands first because the item may have been destroyed since the last
            // rebuild; it compares addresses before the other tests read the item.
            if (inBar(item) && item->isShown() && item->Enabled() && !item->isSeparator()
                && item->Count() == 0)
                return true;
        }
        return false;
    }

    // The whole bar as one pop-up: the application menu first, then each shown menu.
    void popUpBar(const QPoint &at)
    {
        if (headlessPlatform() || barAlive_.expired())
            return;
        QMenu menu;
        // Filled without a choice function: exec() hands back the chosen action, and running the
        // item from its trigger too would run it twice.
        fillBarLike(menu, bar_);
        QAction *action = menu.exec(at);
        DesktopMenuItem *item = itemForAction(action);
        // exec() runs an event loop in which the bar can change or go, so the address is looked up
        // again before use.
        if (item && inBar(item))
            dispatchMenuChoice(*item);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event is consumed even where no pop-up could be shown, so the widget below does not
        // answer it as well.
        if (event->type() == QEvent::ContextMenu) {
            popUpBar(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Whether item is still in the bar (a removed one is never run).
    bool inBar(const DesktopMenuItem *item) const
    {
        return !barAlive_.expired() && contains(bar_, item);
    }

    // Folds a run of changes into one rebuild: adding twenty items posts once. Posting also keeps
    // a handler that edits the menu from deleting the very action whose trigger is still running.
    void scheduleRebuild()
    {
        if (rebuildPosted_)
            return;
        rebuildPosted_ = true;
        QPointer<QObject> self(this);
        post([self, this] {
            // self is tested first, since barAlive_ is a member and cannot be read once the host
            // is gone.
            if (!self || barAlive_.expired())
                return;
            // Cleared before the rebuild, so a change made during it posts another.
            rebuildPosted_ = false;
            rebuild();
        });
    }

    void rebuild()
    {
        // Shortcuts: one window action per shown item with a key.
        for (QAction *a : shortcuts_)
            delete a;
        shortcuts_.clear();
        // Emptied together with shortcuts_, as its pairs point to the actions just deleted.
        bound_.clear();
        // The items come first, because bindQuitShortcut() looks through shortcuts_ for one that
        // took its key.
        bindShortcuts(bar_);
        bindQuitShortcut();
        if (nativeBar_) {
            nativeBar_->clear();
            const Choose choose = [this](DesktopMenuItem *item) {
                // The address was captured when the bar was built; an item removed since then is
                // dropped here without being read.
                if (inBar(item))
                    dispatchMenuChoice(*item);
            };
            fillBarLike(*nativeBar_, bar_, &choose);
        }
    }

    void bindShortcuts(DesktopMenuItem &item)
    {
        for (int i = 0; i < item.Count(); ++i) {
            DesktopMenuItem &child = item.MenuAt(i);
            // Below a hidden menu an application-menu item may still be shown.
            bindShortcuts(child);
            const QKeySequence keys = child.KeySequence();
            // Disabled items are bound too: a handler may be registered without a rebuild, and
            // dispatchMenuChoice() tests Enabled() at the press.
            if (keys.isEmpty() || child.Count() > 0 || !child.isShown())
                continue;
            auto *a = new QAction(window_.widget());
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WindowShortcut);
            DesktopMenuItem *target = &child;
            QObject::connect(a, &QAction::triggered, this, [this, target] {
                if (inBar(target))
                    dispatchMenuChoice(*target);
            });
            window_.widget()->addAction(a);
            shortcuts_.push_back(a);
            bound_.emplace_back(a, target);
        }
    }

    // The platform's Control-Q, unless an item of the bar has taken the key.
    void bindQuitShortcut()
    {
        const QKeySequence keys = quitKeySequence();
        // Two window actions on one key would be ambiguous to Qt, and neither would run.
        for (const QAction *a : shortcuts_) {
            if (a->shortcut() == keys)
                return;
        }
        auto *a = new QAction(window_.widget());
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, this, [] {
            quit(0);
        });
        window_.widget()->addAction(a);
        shortcuts_.push_back(a);
        bound_.emplace_back(a, nullptr);
    }

    DesktopWindow &window_;
    DesktopMenuBar &bar_;
    // Expires with the bar; asked before bar_ is used after construction, in the destructor, the
    // posted rebuild, popUpBar() and inBar().
    std::weak_ptr<void> barAlive_;
    QMenuBar *nativeBar_ = nullptr;
    // Replaced as a whole by rebuild(), the quit action included.
    std::vector<QAction *> shortcuts_;
    std::vector<std::pair<QAction *, DesktopMenuItem *>> bound_;  // nullptr: the quit key
    int listener_ = 0;
    bool rebuildPosted_ = false;
};

}  // namespace

void fillBarMenu(QMenu &menu, DesktopMenuBar &bar)
{
    fillBarLike(menu, bar);
}

QKeySequence quitKeySequence()
{
    // The same sequence that "Cmd+Q" gives in keySequenceFor(), so an item with that shortcut
    // takes the key over.
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Q));
}

// The caller owns the host and must destroy it before the window.
std::unique_ptr<QObject> createMenuHost(DesktopWindow &window, DesktopMenuBar &bar)
{
    return std::make_unique<MenuHost>(window, bar);
}

bool usesGlobalMenu(const DesktopWindow &window)
{
    // A window that has had no host lacks the property, which reads as false.
    return window.widget()->property(globalMenuProperty).toBool();
}

void setGlobalMenuForTesting(bool on)
{
    globalMenuForTesting() = on;
}

}  // namespace detail

bool keyboardWindowTakesKeys(const QKeySequence &keys)
{
    // Without a QGuiApplication, an active state and a focus window, no host could match, so the
    // hosts are not asked.
    if (keys.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || QGuiApplication::applicationState() != Qt::ApplicationActive
        || !QGuiApplication::focusWindow())
        return false;
    const auto &all = detail::menuHosts();
    return std::any_of(all.begin(), all.end(), [&](const auto *host) {
        return host->takesKeys(keys);
    });
}

}  // namespace fw
