// The status item over QSystemTrayIcon. Its menu is rebuilt from the model each time it opens,
// so the model stays the one truth.
#include "platform/framework/StatusItem.h"

#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include <utility>
#include <vector>

namespace fw {

// The tray icon and the menu it shows, rebuilt from the model when it opens. A QObject, so that
// one its item left while its own menu's command ran can go once that command has returned.
class StatusItem::Tray : public QObject
{
public:
    QSystemTrayIcon icon;
    QMenu menu;
    std::vector<QMetaObject::Connection> connections;  // ours, cut when the item lets go
};

namespace {
std::optional<bool> modelTray;
std::optional<Rect> modelTrayPlace;
int itemsInTray = 0;

// A command of a status item's menu may close or destroy the very item it came from ("Show
// toolbar" undocks, a language profile builds the menu anew). While it runs, the entry being
// carried out lies in that item's menu model, and the tray's Qt menu is inside its own
// triggered signal: freeing either then corrupts the heap. So what an item lets go of while a
// command runs is kept here, and freed by a posted call once the outermost command has
// returned.
int commandsRunning = 0;
struct Retired
{
    std::vector<std::unique_ptr<QObject>> trays;
    std::vector<std::unique_ptr<DesktopMenuItem>> menus;
};
Retired &retired()
{
    static Retired r;
    return r;
}

void releaseRetired()
{
    if (commandsRunning > 0)
        return;  // a new command runs: its end posts the release again
    Retired gone = std::exchange(retired(), Retired {});
    for (auto &tray : gone.trays)
        tray.reset();
    gone.menus.clear();
}

// Marks a command of a status item's menu as running.
class CommandScope
{
public:
    CommandScope() { ++commandsRunning; }
    ~CommandScope()
    {
        if (--commandsRunning == 0 && (!retired().trays.empty() || !retired().menus.empty()))
            post(releaseRetired);
    }
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;
};

void letGo(std::unique_ptr<DesktopMenuItem> &menu)
{
    if (menu && commandsRunning > 0)
        retired().menus.push_back(std::move(menu));
    menu.reset();
}
}  // namespace

StatusItem::StatusItem() = default;

StatusItem::~StatusItem()
{
    Close();
    letGo(menu_);
}

bool StatusItem::isAvailable()
{
    if (modelTray)
        return *modelTray;
    // Qt's answer follows the desktop: a StatusNotifierWatcher on the session bus with a host
    // registered, else an owner of the XEmbed tray selection _NET_SYSTEM_TRAY_S<screen>.
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusItem::setModelTrayForTesting(std::optional<bool> on)
{
    modelTray = on;
}

int StatusItem::createdCount()
{
    return itemsInTray;
}

void StatusItem::setModelTrayPlaceForTesting(std::optional<Rect> place)
{
    modelTrayPlace = place;
}

std::optional<Rect> StatusItem::Place() const
{
    if (!created_)
        return std::nullopt;
    if (!tray_)
        return modelTrayPlace;
    const QRect g = tray_->icon.geometry();
    if (g.isEmpty())
        return std::nullopt;
    return Rect { double(g.x()), double(g.y()), double(g.width()), double(g.height()) };
}

bool StatusItem::CreateMenu()
{
    if (created_)
        return true;
    if (!isAvailable())
        return false;
    if (modelTray) {
        created_ = true;
        ++itemsInTray;
        return true;
    }
    tray_ = std::make_unique<Tray>();
    Tray &tray = *tray_;
    tray.connections.push_back(
        QObject::connect(&tray.menu, &QMenu::aboutToShow, &tray.menu, [this] {
            tray_->menu.clear();
            if (menu_)
                detail::fillQMenu(tray_->menu, *menu_);
        }));
    // The command may end this item: nothing of it is touched once the choice has run.
    tray.connections.push_back(
        QObject::connect(&tray.menu, &QMenu::triggered, &tray.menu, [](QAction *a) {
            CommandScope scope;
            if (DesktopMenuItem *item = detail::itemForAction(a))
                dispatchMenuChoice(*item);
        }));
    tray.connections.push_back(QObject::connect(&tray.icon, &QSystemTrayIcon::activated, &tray.icon,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger)
                return;
            // A click opens the menu, as the other button does; an item without one acts.
            if (menu_) {
                tray_->menu.popup(QCursor::pos());
            } else if (Action) {
                CommandScope scope;
                std::function<void()> action = Action;  // the action may end this item
                guard("StatusItem.Action", action);
            }
        }));
    created_ = true;
    ++itemsInTray;
    setImage(image_);
    setToolTip(toolTip_);
    setMenu(std::move(menu_));
    // A tray icon shows once it has a picture (callers set it just after making the item): an
    // empty one would be an empty slot in the tray, and Qt warns of it.
    if (!image_.isNull())
        tray_->icon.show();
    return true;
}

void StatusItem::Close()
{
    if (!created_)
        return;
    created_ = false;
    --itemsInTray;
    if (!tray_)
        return;
    for (const QMetaObject::Connection &c : tray_->connections)
        QObject::disconnect(c);
    tray_->connections.clear();
    tray_->icon.hide();
    if (commandsRunning > 0)
        retired().trays.push_back(std::move(tray_));
    tray_.reset();
}

void StatusItem::setImage(const Picture &picture)
{
    image_ = picture;
    if (!tray_)
        return;
    tray_->icon.setIcon(picture.isNull() ? QIcon() : QIcon(picture.pixmap()));
    if (!picture.isNull() && !tray_->icon.isVisible())
        tray_->icon.show();
}

void StatusItem::setToolTip(const QString &text)
{
    toolTip_ = text;
    if (tray_)
        tray_->icon.setToolTip(text);
}

void StatusItem::setMenu(std::unique_ptr<DesktopMenuItem> menu)
{
    letGo(menu_);
    menu_ = std::move(menu);
    if (tray_)
        tray_->icon.setContextMenu(menu_ ? &tray_->menu : nullptr);
}

DesktopMenuItem *StatusItem::ShowMenu(int x, int y)
{
    if (!menu_)
        return nullptr;
    CommandScope scope;
    return menu_->PopUp(x, y);
}

}  // namespace fw
