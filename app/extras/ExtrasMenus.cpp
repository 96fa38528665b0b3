// The Extras menus and the opening of a chosen entry.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/GlobalMod.h"
#include "extras/ExtrasFacet.h"
#include "extras/ExtrasLaunch.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"

namespace {

// An item of either Extras menu; choosing it opens its entry.
class extraMenuItem : public fw::DesktopMenuItem
{
public:
    using DesktopMenuItem::DesktopMenuItem;

    bool MenuItemSelected() override
    {
        extras::openEntry(facets::mainWindow(), Tag().toInt(), Text());
        return false;
    }

protected:
    std::unique_ptr<DesktopMenuItem> cloneItem() const override
    {
        auto item = std::make_unique<extraMenuItem>();
        copyFieldsTo(*item);
        return item;
    }
    bool handlesSelection() const override { return true; }
};

// Takes out every item but the last (the Edit item).
void emptyExtras(fw::DesktopMenuItem &menu)
{
    for (int i = menu.Count() - 2; i >= 0; --i)
        menu.RemoveMenuAt(i);
}

}  // namespace

void ExtrasFacet::LoadExtrasMenus()
{
    fw::guard("frmMain.LoadExtrasMenus", [&] {
        fw::DesktopMenuBar *bar = links.window.MenuBar();
        if (!bar)
            return;
        fw::DesktopMenuItem *menu = bar->Child(QStringLiteral("mnuExtras"));
        fw::DesktopMenuItem *popup = bar->Child(QStringLiteral("mnuPopupExtras"));
        if (!menu || !popup || !menu->Visible())
            return;
        emptyExtras(*popup);
        emptyExtras(*menu);
        const bool dark = fw::isDarkMode();
        int position = 0;
        for (std::size_t index = 0; index < links.settingsLoading.extrasFiles.size(); ++index) {
            const QVariantMap entry = links.settingsLoading.extrasFiles[index].toMap();
            const QString url = entry.value(QStringLiteral("url")).toString();
            const QString title = entry.value(QStringLiteral("title")).toString();
            fw::Picture icon;
            if (extras::isWebEntry(url)) {
                icon = fw::Picture::Named(QStringLiteral("website"), dark);
            } else {
                // An address that names no file (empty, relative) gets no items, as a missing
                // application does; the entries after it still do.
                const fw::FolderItem named(url);
                const fw::FolderItem item = named.isNull() ? named : named.Resolved();
                if (item.isNull() || !item.Exists())
                    continue;
                icon = extras::applicationIcon(item);
            }
            auto barItem = std::make_unique<extraMenuItem>(title, int(index));
            // Alt+Ctrl+1 to 9 for the first nine; a tenth would need a key no keyboard has.
            if (position < 9)
                barItem->setShortcut(QStringLiteral("Opt-Cmd-%1").arg(position + 1));
            menu->AddMenuAt(position, std::move(barItem));
            auto popupItem = std::make_unique<extraMenuItem>(title, int(index));
            popupItem->setIcon(icon);
            popup->AddMenuAt(position, std::move(popupItem));
            ++position;
        }
    });
}

void extras::openEntry(frmMain &w, int index, const QString &text)
{
    fw::guard("extraMenuItem.MenuItemSelected", [&] {
        GlobalMod::DebugPrint(
            QStringLiteral("Extras menu item pressed. Index = %1 Value = %2").arg(index).arg(text));
        if (index < 0 || std::size_t(index) >= facets::settingsLoading(w).extrasFiles.size())
            return;
        const QString url = facets::settingsLoading(w)
                                .extrasFiles[std::size_t(index)]
                                .toMap()
                                .value(QStringLiteral("url"))
                                .toString();
        fw::Dictionary parameters;
        if (extras::isWebEntry(url)) {
            parameters.setValue(QStringLiteral("app_opened"), QStringLiteral("Website"));
            // A refused address is logged; the choice is still reported.
            fw::guard("extraMenuItem.MenuItemSelected", [&] {
                extras::openWebsite(url);
            });
        } else {
            parameters.setValue(QStringLiteral("app_opened"), extras::applicationName(url));
            const fw::FolderItem named(url);
            const fw::FolderItem item = named.isNull() ? named : named.Resolved();
            if (!item.isNull() && item.Exists()) {
                // As the desktop opens an application: one that runs comes to the front.
                fw::guard("extraMenuItem.MenuItemSelected", [&] {
                    if (!extras::bringRunningToFront(item))
                        extras::startApplication(item);
                });
            }
        }
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ExtraLaunched"),
            QStringLiteral("Feature"), QStringLiteral("Extras"), parameters);
    });
}
