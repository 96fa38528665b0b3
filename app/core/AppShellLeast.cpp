// The least of the application shell that the settings loading needs: the status item that
// stands for the toolbar when it starts docked.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/StatusItem.h"

void App::CreateStatusItem(bool showPopover)
{
    (void)showPopover;
    fw::guard("App.CreateStatusItem", [&] {
        if (mainStatusItem)
            mainStatusItem->Close();
        mainStatusItem = std::make_unique<fw::StatusItem>();
        mainStatusItem->setToolTip(GlobalMod::state().appTitle);
        // Without a tray (offscreen, a bare X server) the item exists as a model only.
        mainStatusItem->CreateMenu();
    });
}
