/*
 * Puts the Scan panel's controls on tpSettings in two stretches and then binds the members of
 * LayoutScanControls to them by name. The settings tab panel has to exist before either stretch
 * runs, and both stretches have to be done before the constructor looks the controls up.
 */
#include "mainwindow/LayoutScan.h"

#include "core/AppTexts.h"
#include "platform/framework/TabPanel.h"

namespace layout {

namespace {

Place scanPanel(fw::DesktopWindow &window)
{
    return { &find<fw::DesktopTabPanel>(window, "tpSettings"), ScanPanel };
}

// Shared by the first stretch, which asks for member 1, and NewOptOpenScan, which asks for member
// 0. Only the index differs, so both calls give the same caption, the same place and an unselected
// button.
fw::DesktopRadioButton &inFolivo(fw::DesktopWindow &window, int index)
{
    return radioButton(window, "optOpenScan", index, scanPanel(window), { 244, 232, 260, 20 }, 0,
        AppTexts::strInVantraApp(), false);
}

}  // namespace

void createScanControls(fw::DesktopWindow &window, Stretch stretch)
{
    const Place panel = scanPanel(window);
    if (stretch == Stretch::First) {
        // Member 1 is made before member 0 but stands 32 below it (232 against 200). Member 0 is
        // the one selected at first.
        inFolivo(window, 1);
        radioButton(window, "optOpenScan", 0, panel, { 244, 200, 260, 20 }, 1,
            AppTexts::strInDefaultApp(), true);
        captionLabel(
            window, "lblViewResult", panel, { 61, 200, 170, 38 }, 2, AppTexts::strViewPDFResult());
        checkBox(
            window, "chkViewResult", panel, { 243, 154, 278, 20 }, 3, AppTexts::strViewResult());
        captionLabel(
            window, "lblScanResult", panel, { 62, 154, 170, 38 }, 4, AppTexts::strScanResult());
        return;
    }
    // No rows yet; the scan-language loading fills and selects it.
    make<fw::DesktopPopupMenu>(window, "cboOmnipageLanguage", panel, { 243, 108, 278, 21 }, 5);
    captionLabel(
        window, "lblScanLanguage", panel, { 72, 109, 160, 38 }, 6, AppTexts::strScanLanguage());
}

}  // namespace layout

LayoutScanControls::LayoutScanControls(fw::DesktopWindow &window)
    : optOpenScan(window, QStringLiteral("optOpenScan"))
    , lblViewResult(layout::find<fw::DesktopLabel>(window, "lblViewResult"))
    , chkViewResult(layout::find<fw::DesktopCheckBox>(window, "chkViewResult"))
    , lblScanResult(layout::find<fw::DesktopLabel>(window, "lblScanResult"))
    , cboOmnipageLanguage(layout::find<fw::DesktopPopupMenu>(window, "cboOmnipageLanguage"))
    , lblScanLanguage(layout::find<fw::DesktopLabel>(window, "lblScanLanguage"))
    , window_(window)
{ }

fw::DesktopRadioButton &LayoutScanControls::NewOptOpenScan()
{
    // The set has no handler, and this member does not join it.
    return layout::inFolivo(window_, 0);
}
