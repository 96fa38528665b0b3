// Undocking the toolbar window from the tray, and the Highlight panel's background option.
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "formatting/FormattingFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/StatusItem.h"
#include "reading/ToolbarCommands.h"
#include "reading/ToolbarFacet.h"
#include "scanning/OcravoMod.h"

// Brings the window back on screen and takes the status items away, and applies the tick box for
// the highlight background. Undocking reads the window's frame once, picks the display from it,
// and changes only the top: an available top of 25 puts the window at 40, with left edge, width
// and height kept. The window is shown before the status items are closed and released, and
// predictStatusMenuItem is cleared along with the main item. The tick box handler depends on the
// loading flags, since setting the box from stored settings must not act like a user's click.
void ToolbarFacet::ShowToolbar()
{
    fw::guard("frmMain.ShowToolbar", [&] {
        fw::Dictionary parameters;
        parameters.setValue(QStringLiteral("docked"), false);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ToolbarDocked"),
            QStringLiteral("Controls"), QStringLiteral("View"), parameters);
        const fw::Rect frame = links.window.Bounds();
        // The display under the window's left edge along the top of the main display.
        const int screen = int(GlobalMod::WhichScreen(std::int64_t(frame.Left), 0));
        const int top = fw::DesktopDisplay::DisplayAt(screen).AvailableTop + 15;
        links.window.setBounds(fw::Rect { frame.Left, double(top), frame.Width, frame.Height });
        links.window.Show();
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
        if (links.highlightControls.chkShowBackground.Value()) {
            links.highlightControls.btnChangeBackColour.setEnabled(true);
            // Pressing the button for the user leads straight on to choosing a colour. While
            // settings load or a language profile is switched, the button is only enabled.
            if (!links.launch.loading && !links.languages.switchingLanguageProfiles)
                links.highlightControls.btnChangeBackColour.Press();
        } else {
            links.highlightControls.btnChangeBackColour.setEnabled(false);
            // Unticking discards the colour: the stored choice becomes None and the sample is
            // filled to match.
            links.settingsLoading.readingHighlightBackColour = LectavoMod::HighlightColours::None;
            links.highlightControls.rctTextColour.setFillColor(
                links.formatting.ConvertHighlightColourToColourValue(
                    LectavoMod::HighlightColours::None));
            // This colour does not follow None but goes to a fixed yellow.
            OcravoMod::state().ssrHighlightColour = fw::Color::RGB(255, 255, 0, 204);
        }
        // Comes after the colour changes above. Only scripts that were already initialised are set
        // up again, so a tick here does not start a bridge that has not been used.
        if (!links.launch.loading) {
            ToolbarCommands &c = toolbarCommands();
            if (links.wordBridge.initialisedWordScript)
                c.InitWordAppleScript();
            if (links.pagesPowerPointBridge.initialisedPagesScript)
                c.InitPagesAppleScript();
        }
    });
}
