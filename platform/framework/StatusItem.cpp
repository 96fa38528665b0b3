// The status item over QSystemTrayIcon. Its menu is rebuilt from the model each time it opens,
// so the model stays the one truth.
#include "platform/framework/StatusItem.h"

#include "platform/framework/Guard.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace fw {

// The tray icon and the menu it shows, rebuilt from the model when it opens.
class StatusItem::Tray
{
public:
    QSystemTrayIcon icon;
    QMenu menu;
};

StatusItem::StatusItem() = default;

StatusItem::~StatusItem()
{
    Close();
}

namespace {
std::optional<bool> modelTray;
std::optional<Rect> modelTrayPlace;
int itemsInTray = 0;
}  // namespace

bool StatusItem::isAvailable()
{
    if (modelTray)
        return *modelTray;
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
    QObject::connect(&tray_->menu, &QMenu::aboutToShow, &tray_->menu, [this] {
        tray_->menu.clear();
        if (menu_)
            detail::fillQMenu(tray_->menu, *menu_);
    });
    QObject::connect(&tray_->menu, &QMenu::triggered, &tray_->menu, [this](QAction *a) {
        if (DesktopMenuItem *item = detail::itemForAction(a))
            dispatchMenuChoice(*item);
    });
    QObject::connect(&tray_->icon, &QSystemTrayIcon::activated, &tray_->icon,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && !menu_ && Action)
                guard("StatusItem.Action", Action);
        });
    created_ = true;
    ++itemsInTray;
    setImage(image_);
    setToolTip(toolTip_);
    setMenu(std::move(menu_));
    tray_->icon.show();
    return true;
}

void StatusItem::Close()
{
    if (!created_)
        return;
    created_ = false;
    --itemsInTray;
    if (tray_)
        tray_->icon.hide();
    tray_.reset();
}

void StatusItem::setImage(const Picture &picture)
{
    image_ = picture;
    if (tray_)
        tray_->icon.setIcon(picture.isNull() ? QIcon() : QIcon(picture.pixmap()));
}

void StatusItem::setToolTip(const QString &text)
{
    toolTip_ = text;
    if (tray_)
        tray_->icon.setToolTip(text);
}

void StatusItem::setMenu(std::unique_ptr<DesktopMenuItem> menu)
{
    menu_ = std::move(menu);
    if (tray_)
        tray_->icon.setContextMenu(menu_ ? &tray_->menu : nullptr);
}

DesktopMenuItem *StatusItem::ShowMenu(int x, int y)
{
    if (!menu_)
        return nullptr;
    return menu_->PopUp(x, y);
}

}  // namespace fw
