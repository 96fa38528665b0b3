/*
 * Creates the controls that belong to the window itself and binds LayoutWindowControls to them by
 * name. The other panels' create functions find tpSettings by name, so createWindowControls has to
 * run before them as well as before the constructor.
 */
#include "mainwindow/LayoutWindow.h"

#include "core/AppTexts.h"
#include "core/GlobalModTexts.h"

namespace layout {

void createWindowControls(fw::DesktopWindow &window)
{
    auto &close
        = pushButton(window, "btnClose", {}, { 413, 397, 117, 20 }, 1, GlobalMod::strClose());
    close.setDefault(true);
    close.setCancel(true);

    // The toolbar stands above the content and has no place of its own in it.
    window.AddControl<LectavoToolbar>(QStringLiteral("tlbMain"));

    auto &keys = listBox(window, "lstKeycodes", {}, { 149, 514, 295, 109 }, 4, 6);
    keys.setHasHeader(true);
    // Six headings for the six columns the list was made with; a change to one count needs the
    // other changed too.
    keys.setHeaderAt(fw::DesktopListBox::AllColumns,
        headings({ QStringLiteral("Keycode"), QStringLiteral("Name"), QStringLiteral("+Shift"),
            QStringLiteral("+Option"), QStringLiteral("+Shift+Option"),
            QStringLiteral("+Control") }));
    keys.setHasFocusRing(false);
    keys.setHasHorizontalScrollbar(false);
    keys.setColumnsResizable(false);
    keys.setVisible(false);  // it lies below the window's height in any case
    keys.setEnabled(false);

    auto &uiLabel = lineLabel(window, "lblUILanguage", {}, { 12, 400, 113, 20 }, 2,
        AppTexts::strUILanguage(), fw::TextAlignments::Right, kBlack);
    // Label and chooser swap the top lock for a bottom one, so they stay level with each other at
    // the window's lower edge when its height changes.
    uiLabel.setLockTop(false);
    uiLabel.setLockBottom(true);
    uiLabel.setVisible(false);

    auto &uiLanguage
        = make<fw::DesktopPopupMenu>(window, "cboUILanguage", {}, { 137, 400, 182, 20 }, 3);
    // The text splits at each carriage return into row 0, the system default, row 1, Norsk Bokmål,
    // and row 2, Nynorsk. The rows have to be there before row 0 can be selected.
    uiLanguage.AddAllRows(
        AppTexts::strUISystemDefault() + QStringLiteral("\rNorsk Bokmål\rNynorsk"));
    uiLanguage.setSelectedRowIndex(0);
    uiLanguage.setLockTop(false);
    uiLanguage.setLockBottom(true);
    uiLanguage.setVisible(false);

    auto &settings = make<fw::DesktopTabPanel>(window, "tpSettings", {}, { 12, 7, 529, 378 }, 0);
    // The captions number the panels from 0: Speech, Highlight, View, Check, Predict, Scan.
    // Constants such as ViewPanel and ScanPanel have to follow this order, or controls appear
    // under another tab.
    settings.setTabDefinition(AppTexts::strSpeech() + QLatin1Char('\r') + AppTexts::strHighlight()
        + QLatin1Char('\r') + AppTexts::strView() + QLatin1Char('\r') + AppTexts::strCheckSettings()
        + QLatin1Char('\r') + AppTexts::strPredict() + QLatin1Char('\r') + AppTexts::strScan());
    settings.setTabSize(fw::DesktopTabPanel::TabSizes::Regular);
    settings.setSelectedPanelIndex(0);
}

}  // namespace layout

// Only the controls are looked up; the timers are members with their periods set in the class.
LayoutWindowControls::LayoutWindowControls(fw::DesktopWindow &window)
    : btnClose(layout::find<fw::DesktopButton>(window, "btnClose"))
    , tlbMain(layout::find<LectavoToolbar>(window, "tlbMain"))
    , lstKeycodes(layout::find<fw::DesktopListBox>(window, "lstKeycodes"))
    , lblUILanguage(layout::find<fw::DesktopLabel>(window, "lblUILanguage"))
    , cboUILanguage(layout::find<fw::DesktopPopupMenu>(window, "cboUILanguage"))
    , tpSettings(layout::find<fw::DesktopTabPanel>(window, "tpSettings"))
{ }
