// The toolbar's part in the menus and in docking, until the toolbar itself is built: loading
// it sets the toolbar-linked menu items from the toolbar flags, showing it brings the window
// back out of the tray, and its status follows the front application.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/StatusItem.h"

// Keeps the menu bar in step with the window's showing flags and the front application, and
// undocks the window. LoadToolbar looks at the flags alone, while UpdateToolbarStatus also enables
// entries by application and asks more of Homophones before showing it. Both set the visibility of
// the Font, Spacing and Homophones menus, so the later call decides. They read the flags afresh on
// each call, so a changed flag shows in the menus only after one of them runs.
void ToolbarFacet::LoadToolbar()
{
    fw::guard("frmMain.LoadToolbar", [&] {
        frmMain &w = self();
        LectavoMenu &menu = App::shared().menu();
        const std::pair<const char *, bool> linked[] = {
            { "mnuPlay", w.toolPlayShowing },
            { "mnuStop", w.toolStopShowing },
            { "mnuScan", w.toolScanShowing },
            { "mnuDictate", w.toolDictateShowing },
            { "mnuFont", w.toolFontShowing },
            { "mnuSpacing", w.toolSpacingShowing },
            { "mnuCheck", w.toolCheckShowing },
            { "mnuHomophones", w.toolHomophonesShowing },
            { "mnuPredict", w.toolPredictShowing },
            { "mnuSaveAudio", w.toolSaveAudioShowing },
            { "mnuExtras", w.toolExtrasShowing },
        };
        for (const auto &[name, shown] : linked)
            menu.setVisible(QString::fromLatin1(name), shown);
        menu.setVisible(QStringLiteral("mnuDictionary"), false);
    });
}

void ToolbarFacet::ShowToolbar()
{
    fw::guard("frmMain.ShowToolbar", [&] {
        fw::Dictionary parameters;
        parameters.setValue(QStringLiteral("docked"), false);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ToolbarDocked"),
            QStringLiteral("Controls"), QStringLiteral("View"), parameters);
        frmMain &w = self();
        // The display is chosen from the window's position before the move. Only the top changes,
        // so the window stays at the same horizontal place.
        const int screen = int(GlobalMod::WhichScreen(w.Left(), w.Top()));
        w.setTop(fw::DesktopDisplay::DisplayAt(screen).AvailableTop);
        w.Show();
        App &app = App::shared();
        if (app.mainStatusItem)
            app.mainStatusItem->Close();
        if (app.playStatusItem)
            app.playStatusItem->Close();
        app.predictStatusMenuItem = nullptr;
        app.mainStatusItem.reset();
    });
}

// The flags decide whether a menu is visible, the front application whether its entries are
// enabled. With Pages in front, the font entries are enabled, but highlighting and spacing are
// not.
void ToolbarFacet::UpdateToolbarStatus()
{
    fw::guard("frmMain.UpdateToolbarStatus", [&] {
        frmMain &w = self();
        LectavoMenu &menu = App::shared().menu();
        const auto type = w.currentApplicationType;
        const bool word = type == LectavoMod::CurrentApplications::Word;
        // Word counts here too, so an entry enabled by word alone is the stricter case.
        const bool wordOrPages = word || type == LectavoMod::CurrentApplications::Pages;
        auto enable = [&](const char *name, bool on) {
            menu.item(QString::fromLatin1(name)).setAutoEnabled(on);
        };
        if (w.toolFontShowing) {
            menu.setVisible(QStringLiteral("mnuFont"), true);
            for (const char *name : { "mnuFont", "mnuIncreaseFont", "mnuDecreaseFont",
                     "mnuComicSans", "mnuTrebuchet", "mnuArial", "mnuFontColour" })
                enable(name, wordOrPages);
            enable("mnuHighlight", word);
            menu.setVisible(QStringLiteral("mnuPopupHighlightColour"), word);
        } else {
            // Only the top entry is hidden; the entries under it keep the state they last had.
            menu.setVisible(QStringLiteral("mnuFont"), false);
        }
        if (w.toolSpacingShowing) {
            menu.setVisible(QStringLiteral("mnuSpacing"), true);
            // Spacing is for Word alone, so with Pages in front the menu stays visible with these
            // entries disabled.
            for (const char *name : { "mnuSpacing", "mnuCharacter", "mnuLine", "mnuParagraph" })
                enable(name, word);
        } else {
            menu.setVisible(QStringLiteral("mnuSpacing"), false);
        }
        // All three must hold: the button is shown, the homophones tab is shown and there is at
        // least one homophone. With a count of 0 the menu is hidden even in Word.
        if (w.toolHomophonesShowing && w.tabCheckHomophonesShowing && w.homophonesCount > 0) {
            menu.setVisible(QStringLiteral("mnuHomophones"), true);
            // The pop-up's entries are set together with the menu bar's, so both offer the same
            // commands.
            for (const char *name : { "mnuHomophonesShow", "mnuHomophonesClear",
                     "mnuPopupHomophonesShow", "mnuPopupHomophonesClear" })
                enable(name, wordOrPages);
        } else {
            menu.setVisible(QStringLiteral("mnuHomophones"), false);
        }
    });
}
