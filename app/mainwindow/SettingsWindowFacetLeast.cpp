// The settings pane as far as the menus and the start-up need it, until the pane is built:
// the edition's menu items, the pane's open state and the window title.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"

// Only records the requested state; the window is not resized and no layout is run.
void SettingsWindowFacet::ShowHideSettings(bool show)
{
    fw::guard("frmMain.ShowHideSettings", [&] {
        settingsShown = show;
    });
}

// Sets menu items alone and removes no panels; the one flag it changes is tabScanShowing. It reads
// toolSaveAudioShowing and toolScanShowing, which must be settled first.
void SettingsWindowFacet::LoadSettingsTabs()
{
    fw::guard("frmMain.LoadSettingsTabs", [&] {
        App &app = App::shared();
        LectavoMenu &menu = app.menu();
        auto set = [&](std::initializer_list<const char *> names, bool shown) {
            for (const char *name : names)
                menu.setVisible(QString::fromLatin1(name), shown);
        };
        // Each case sets both the shown and the hidden items, so the result does not depend on
        // their earlier state. Any edition other than SE and Pomerel gets the main set.
        switch (app.currentTarget) {
        case LectavoType::SE:
            set({ "mnuFont", "mnuSpacing", "mnuHomophones", "mnuCheck", "mnuDictionary",
                    "mnuPredict", "mnuExtras" },
                false);
            set({ "mnuDictate" }, true);
            break;
        case LectavoType::Pomerel:
            set({ "mnuFont", "mnuSpacing", "mnuDictionary", "mnuPredict", "mnuExtras",
                    "mnuDictate" },
                false);
            set({ "mnuHomophones", "mnuCheck" }, true);
            set({ "mnuPlay", "mnuStop", "mnuHover", "mnuSelect", "mnuReading" }, false);
            // Follows the toolbar choice instead of being fixed by the edition.
            menu.setVisible(QStringLiteral("mnuSaveAudio"), self().toolSaveAudioShowing);
            break;
        default:
            set({ "mnuFont", "mnuSpacing", "mnuHomophones", "mnuCheck", "mnuPredict", "mnuExtras",
                    "mnuDictate" },
                true);
            set({ "mnuDictionary" }, false);
            break;
        }
        if (app.currentTarget != LectavoType::Main)
            set({ "mnuScanFromPaper", "mnuScanFromFile", "mnuPopupScanFromPaper",
                    "mnuPopupScanFromFile" },
                false);
        // Applies to every edition, so it stands outside the switch.
        if (!self().toolScanShowing) {
            tabScanShowing = false;
            menu.setVisible(QStringLiteral("mnuScan"), false);
        }
    });
}

// Sets the full title whatever the window's width is.
void SettingsWindowFacet::SetWindowTitle()
{
    fw::guard("frmMain.SetWindowTitle", [&] {
        self().setTitle(GlobalMod::state().appWindowTitle);
    });
}

// Does nothing, so a call at start leaves the lists' headings as they are.
void SettingsWindowFacet::LoadTableHeadings() { }
