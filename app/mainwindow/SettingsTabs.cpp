// The settings pane cut down, once at start, to the panels, options and menu items of the
// edition in force. What it removes is recorded in the window's showing flags, which the
// layout and the other subsystems read from then on; settingsTabCheckIndex follows the
// removals before the Check panel.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Guard.h"
#include "reading/ToolbarButtonListFacet.h"

#include <initializer_list>

namespace {

// Every name goes through QString::fromLatin1, so the list must hold Latin-1 literals.
void setMenuItems(std::initializer_list<const char *> names, bool shown)
{
    LectavoMenu &menu = App::shared().menu();
    for (const char *name : names)
        menu.setVisible(QString::fromLatin1(name), shown);
}

// The eight items of the Writing and Extras menus, in their order, for an edition.
void setEditionMenuItems(LectavoType edition)
{
    // One row per menu item, with its visibility for each edition; a new item needs only a new
    // row.
    struct Item
    {
        const char *name;
        bool main;
        bool se;
        bool pomerel;
    };
    // The flags stand in the order main, se, pomerel. Under Pomerel, for example, only
    // mnuHomophones and mnuCheck come out shown, and under SE only mnuDictate.
    static constexpr Item items[] = {
        { "mnuFont", true, false, false },
        { "mnuSpacing", true, false, false },
        { "mnuHomophones", true, false, true },
        { "mnuCheck", true, false, true },
        { "mnuDictionary", false, false, false },
        { "mnuPredict", true, false, false },
        { "mnuExtras", true, false, false },
        { "mnuDictate", true, true, false },
    };
    LectavoMenu &menu = App::shared().menu();
    for (const Item &item : items) {
        // An edition that is neither SE nor Pomerel takes the main column, so a further edition
        // would get the main items until it has a column and a case here.
        const bool shown = edition == LectavoType::SE ? item.se
            : edition == LectavoType::Pomerel         ? item.pomerel
                                                      : item.main;
        menu.setVisible(QString::fromLatin1(item.name), shown);
    }
}

}  // namespace

// The index is the panel's position at the moment of the call, and each panel above it then slides
// down by one. Callers therefore remove from the highest index down, or correct the index of a
// panel that stays. An index outside the pane, such as the -1 that marks a removed Check panel, is
// ignored; the test is made on the 64-bit value, before it is narrowed to int.
void SettingsTabsFacet::removeSettingsTab(std::int64_t index)
{
    fw::DesktopTabPanel &tabs = links.windowControls.tpSettings;
    if (index >= 0 && index < tabs.PanelCount())
        tabs.RemovePanelAt(int(index));
}

void SettingsTabsFacet::dropScanTab()
{
    // Cleared before the removal is tried, so the flag reads false and the menu item is hidden
    // even when the removal throws.
    tabScanShowing = false;
    try {
        removeSettingsTab(settingsTabScanIndex);
    } catch (...) {
        // A Scan panel that cannot be removed leaves the rest of the set-up to go on.
    }
    App::shared().menu().setVisible(QStringLiteral("mnuScan"), false);
}

// Empties tpPredict first and then takes its panel out of the pane. settingsTabPredictIndex (4) is
// still right after dropScanTab, because Scan at 5 lies above it, but it would be wrong once a
// lower panel had gone.
void SettingsTabsFacet::dropPredictTab()
{
    tabPredictShowing = false;
    tabPredictGeneralShowing = false;
    tabPredictWindowShowing = false;
    tabPredictTrainingShowing = false;
    fw::DesktopTabPanel &pages = links.predictControls.tpPredict;
    // The page removed is always number 0, as the remaining ones move down after each removal;
    // counting the index up would skip pages.
    for (int i = 0; i < 3; ++i) {
        if (pages.PanelCount() >= 1)
            pages.RemovePanelAt(0);
    }
    removeSettingsTab(settingsTabPredictIndex);
}

// Leaves Homophones and Spelling out of the five Check pages. It must run once only: with those
// two left, a second run would find 2 > 1 and remove Spelling as well.
void SettingsTabsFacet::dropPartnerCheckPages()
{
    // Highest first, so that Homophones ends at 0 and Spelling at 1.
    fw::DesktopTabPanel &pages = links.checkControls.tpCheck;
    // Pages 0 to 4 lose 4, then 3, then 1, so the page at 2 ends at 1. In ascending order,
    // removing 1 first would move the others, and 3 and 4 would no longer name the same pages.
    for (int page : { 4, 3, 1 }) {
        if (pages.PanelCount() > page)
            pages.RemovePanelAt(page);
    }
}

// Reads toolScanShowing and toolSaveAudioShowing from the toolbar choices, so both must be settled
// before the call. The panel indexes start as constants for the full pane, which is why each
// branch removes the panels in descending order.
void SettingsTabsFacet::LoadSettingsTabs()
{
    fw::guard("frmMain.LoadSettingsTabs", [&] {
        App &app = App::shared();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadSettingsTabs"));
        // Hidden in every edition, before the branches. The casts give the list a single element
        // type, which the loop over different control classes needs.
        for (fw::DesktopUIControl *c :
            { static_cast<fw::DesktopUIControl *>(&links.predictControls.chkSpellcheckAsYouType),
                static_cast<fw::DesktopUIControl *>(&links.predictControls.chkGrammarCheck),
                static_cast<fw::DesktopUIControl *>(&links.predictControls.chkCorrectVisual),
                static_cast<fw::DesktopUIControl *>(&links.predictControls.chkWildcardPrediction),
                static_cast<fw::DesktopUIControl *>(
                    &links.predictControls.chkCorrectivePrediction) })
            c->setVisible(false);

        if (app.currentTarget == LectavoType::SE) {
            setEditionMenuItems(LectavoType::SE);
            // The starting indexes 0 to 5 are right only while all six panels are present. With
            // any other count the removals are skipped, so a pane that has already been cut down
            // is not cut again.
            if (links.windowControls.tpSettings.PanelCount() == 6) {
                if (!links.toolbarChoices.toolScanShowing)
                    dropScanTab();
                dropPredictTab();
                tabCheckShowing = false;
                tabCheckHomophonesShowing = false;
                tabCheckUserWordsShowing = false;
                tabCheckSpellingsShowing = false;
                tabCheckDialectShowing = false;
                tabCheckDictionariesShowing = false;
                // As in dropPredictTab, page 0 is removed each time until the five Check pages are
                // gone.
                for (int i = 0; i < 5; ++i) {
                    if (links.checkControls.tpCheck.PanelCount() >= 1)
                        links.checkControls.tpCheck.RemovePanelAt(0);
                }
                // Only panels above Check have been removed by now, so index 3 still names it.
                // Setting the index to -1 afterwards records that no Check panel is left.
                removeSettingsTab(settingsTabCheckIndex);
                settingsTabCheckIndex = -1;
                // View at 2 lies below everything removed so far, so its index needs no
                // correction.
                if (!tabViewShowing)
                    removeSettingsTab(settingsTabViewIndex);
            }
        } else if (app.currentTarget == LectavoType::Pomerel) {
            setEditionMenuItems(LectavoType::Pomerel);
            if (links.windowControls.tpSettings.PanelCount() == 6) {
                if (!links.toolbarChoices.toolScanShowing)
                    dropScanTab();
                dropPredictTab();
                tabCheckUserWordsShowing = false;
                tabCheckDialectShowing = false;
                tabCheckDictionariesShowing = false;
                // The Check panel stays in this edition, with only two of its pages.
                dropPartnerCheckPages();
                links.checkControls.btnHomophoneColour.setVisible(true);
                links.checkControls.rctHomophoneExample.setVisible(true);
                links.checkControls.lblHomophoneExample.setVisible(true);
                // View lies below Check, so removing it moves Check from 3 to 2, and the index has
                // to follow.
                if (!tabViewShowing) {
                    removeSettingsTab(settingsTabViewIndex);
                    --settingsTabCheckIndex;
                }
                // Highlight at 1 lies below both View and Check, so its own index holds whether or
                // not View went. Check moves down once more: from 3 to 2 with View kept, or from 2
                // to 1 without it.
                tabHighlightShowing = false;
                removeSettingsTab(settingsTabHighlightIndex);
                --settingsTabCheckIndex;
                // The Speech panel itself stays, so its unused controls are hidden one by one.
                for (fw::DesktopUIControl *c :
                    { static_cast<fw::DesktopUIControl *>(&links.speechControls.lblEcho),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkWords),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkCharacters),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkSentences),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkEchoDictation),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.lblReading),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkPause),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkStopSentence),
                        static_cast<fw::DesktopUIControl *>(
                            &links.speechControls.chkSkipReferences),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.lblMouse),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkSelects),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkHover),
                        static_cast<fw::DesktopUIControl *>(&links.speechControls.chkHoverSafari) })
                    c->setVisible(false);
                setMenuItems(
                    { "mnuPlay", "mnuStop", "mnuHover", "mnuSelect", "mnuReading" }, false);
                // Unlike the items above, this one follows the toolbar choice.
                app.menu().setVisible(
                    QStringLiteral("mnuSaveAudio"), links.toolbarChoices.toolSaveAudioShowing);
            }
        } else {
            // Here Predict and Highlight stay, and so do their flags; only Scan and View can leave
            // the pane.
            setEditionMenuItems(LectavoType::Main);
            tabCheckUserWordsShowing = false;
            tabCheckDialectShowing = false;
            tabCheckDictionariesShowing = false;
            dropPartnerCheckPages();
            if (links.windowControls.tpSettings.PanelCount() == 6) {
                if (!links.toolbarChoices.toolScanShowing)
                    dropScanTab();
                // The same correction as for Pomerel: without View, Check is at 2.
                if (!tabViewShowing) {
                    removeSettingsTab(settingsTabViewIndex);
                    --settingsTabCheckIndex;
                }
            }
        }

        // Applies to SE and Pomerel alike, and comes after the branches because it depends on
        // whether dropScanTab has cleared tabScanShowing.
        if (app.currentTarget != LectavoType::Main) {
            setMenuItems({ "mnuScanFromPaper", "mnuScanFromFile", "mnuPopupScanFromPaper",
                             "mnuPopupScanFromFile" },
                false);
            if (tabScanShowing) {
                links.scanControls.lblScanResult.setVisible(false);
                links.scanControls.chkViewResult.setVisible(false);
                links.scanControls.lblViewResult.setVisible(false);
                links.scanControls.optOpenScan(0).setVisible(false);
                links.scanControls.optOpenScan(1).setVisible(false);
            }
        }
        if (tabViewShowing)
            links.toolbarButtonList.LoadToolbarButtonList();
    });
}
