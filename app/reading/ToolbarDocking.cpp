// Undocking the toolbar window from the tray, and the Highlight panel's background option.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/StatusItem.h"
#include "reading/ToolbarCommands.h"
#include "scanning/OcravoMod.h"

void ToolbarFacet::ShowToolbar()
{
    fw::guard("frmMain.ShowToolbar", [&] {
        fw::Dictionary parameters;
        parameters.setValue(QStringLiteral("docked"), false);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ToolbarDocked"),
            QStringLiteral("Controls"), QStringLiteral("View"), parameters);
        frmMain &w = self();
        const fw::Rect frame = w.Bounds();
        // The display under the window's left edge along the top of the main display.
        const int screen = int(GlobalMod::WhichScreen(std::int64_t(frame.Left), 0));
        const int top = fw::DesktopDisplay::DisplayAt(screen).AvailableTop + 15;
        w.setBounds(fw::Rect { frame.Left, double(top), frame.Width, frame.Height });
        w.Show();
        App &app = App::shared();
        if (app.mainStatusItem) {
            app.mainStatusItem->Close();
            app.predictStatusMenuItem = nullptr;
            app.mainStatusItem.reset();
        }
        if (app.playStatusItem) {
            app.playStatusItem->Close();
            app.playStatusItem.reset();
        }
    });
}

void ToolbarFacet::chkShowBackground_ValueChanged()
{
    fw::guard("frmMain.chkShowBackground.ValueChanged", [&] {
        frmMain &w = self();
        if (w.chkShowBackground.Value()) {
            w.btnChangeBackColour.setEnabled(true);
            if (!w.loading && !w.switchingLanguageProfiles)
                w.btnChangeBackColour.Press();
        } else {
            w.btnChangeBackColour.setEnabled(false);
            w.readingHighlightBackColour = LectavoMod::HighlightColours::None;
            w.rctTextColour.setFillColor(
                w.ConvertHighlightColourToColourValue(LectavoMod::HighlightColours::None));
            OcravoMod::state().ssrHighlightColour = fw::Color::RGB(255, 255, 0, 204);
        }
        if (!w.loading) {
            ToolbarCommands &c = toolbarCommands();
            if (w.initialisedWordScript)
                c.InitWordAppleScript();
            if (w.initialisedPagesScript)
                c.InitPagesAppleScript();
        }
    });
}
