// A status item in the desktop's system tray, with a picture, a tool tip and a menu. The menu
// is a model of menu items (tags, check marks, submenus, pictures) that is turned into the
// tray's menu each time it opens, so it can be built and tested where no tray exists
// (offscreen, a bare X server): CreateMenu() then answers false. Main thread only.
#pragma once

#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Menu.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace fw {

class StatusItem
{
public:
    StatusItem();
    ~StatusItem();
    StatusItem(const StatusItem &) = delete;
    StatusItem &operator=(const StatusItem &) = delete;

    // Whether the desktop shows a tray.
    static bool isAvailable();
    // Tests: a tray kept as a model only, where items are put and taken out but nothing is
    // shown (nullopt: the desktop's own answer).
    static void setModelTrayForTesting(std::optional<bool> on);
    // The items in the tray now.
    static int createdCount();
    // Tests: where the model tray says its items are (nullopt: it does not say).
    static void setModelTrayPlaceForTesting(std::optional<Rect> place);

    // Puts the item into the tray; false when there is none (nothing else happens then).
    bool CreateMenu();
    bool isCreated() const { return created_; }
    // Takes the item out of the tray. Calling it again does nothing.
    void Close();
    // The item's icon on the screen, in global points, where the desktop tells it (an X11
    // tray does; a tray on the session bus does not): nullopt otherwise, or when not in a tray.
    std::optional<Rect> Place() const;

    Picture Image() const { return image_; }
    void setImage(const Picture &picture);
    QString ToolTip() const { return toolTip_; }
    void setToolTip(const QString &text);

    // The menu: its children are the entries. nullptr: no menu (a click raises Action).
    DesktopMenuItem *Menu() const { return menu_.get(); }
    void setMenu(std::unique_ptr<DesktopMenuItem> menu);

    // Opens the menu at a point of the screen as a click does and runs the choice (a test
    // chooser answers); returns the chosen entry or nullptr.
    DesktopMenuItem *ShowMenu(int x, int y);

    // A click on an item without a menu.
    std::function<void()> Action;

private:
    class Tray;
    std::unique_ptr<Tray> tray_;
    std::unique_ptr<DesktopMenuItem> menu_;
    Picture image_;
    QString toolTip_;
    bool created_ = false;
};

}  // namespace fw
