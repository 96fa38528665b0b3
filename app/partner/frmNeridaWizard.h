// The partner edition's start-up wizard: three pages (Welcome, Spell check, Dialect) that
// introduce the partner's spellers. On the Dialect page the add segment opens the dialect
// selection sheet, whose choice joins the main window's dialect list and this window's own;
// the remove segment removes the chosen dialect from both, by its identifier. The other
// controls only show. One shared instance, opened from the application menu. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"
#include "platform/framework/Timer.h"

#include <cstdint>

class frmNeridaWizard : public fw::DesktopWindow
{
public:
    frmNeridaWizard();
    ~frmNeridaWizard() override;

    // The open wizard, made and shown on first use (the menu item's command).
    static frmNeridaWizard &get();
    static frmNeridaWizard *existing();

    bool loading = false;
    std::int64_t selectedIndex = 0;
    bool webViewLoaded = false;

    void tpWizard_PanelChanged();
    bool lstDialect_PaintCellBackground(fw::Graphics &g, int row, int column);
    void lstDialect_SelectionChanged();
    void chkCorrectDialect_ValueChanged();
    void chkCorrectVisual_ValueChanged();
    void segAddRemoveDialect_Pressed(int segmentIndex);
    void btnOpenSysPrefs_Pressed();
    void btnClose_Pressed();
    void tmrLaunch_Action();
    void LaunchMethod();
    void LoadSettings();

    fw::DesktopTabPanel &tpWizard;
    fw::DesktopListBox &lstDialect;
    fw::DesktopCheckBox &chkCorrectDialect;
    fw::DesktopCheckBox &chkCorrectVisual;
    fw::DesktopLabel &lblIntro;
    fw::DesktopHTMLViewer &htmlSpellerSetup;
    fw::DesktopLabel &lblWelcome;
    fw::DesktopLabel &lblVersion;
    fw::DesktopCanvas &cnvIcon;
    fw::DesktopSegmentedButton &segAddRemoveDialect;
    fw::DesktopRectangle &sepDialect;
    fw::DesktopButton &btnOpenSysPrefs;
    fw::DesktopLabel &lblSpellCheckIntro;
    fw::DesktopButton &btnClose;
    fw::DesktopCheckBox &chkShowWizard;
    fw::Timer tmrLaunch;
    int launchCount = 0;  // how often LaunchMethod ran

protected:
    void Opening() override;
    void Closing() override;
};
