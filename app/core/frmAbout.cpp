// The About window's layout and events. Setting the box from the stored consent while the
// window opens must not store it again, hence loading.
#include "core/frmAbout.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Guard.h"
#include "platform/macos/Workspace.h"

#include <algorithm>

frmAbout::frmAbout()
    : fw::DesktopWindow(Kinds::ModalDialog)
    , cnvIcon(PlaceControl<fw::DesktopCanvas>(QStringLiteral("cnvIcon"), 141, 20, 64, 64, 0))
    , lblTitle(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblTitle"), 20, 96, 306, 40, 1))
    , lblCopyright(
          PlaceControl<fw::DesktopLabel>(QStringLiteral("lblCopyright"), 20, 148, 306, 31, 2))
    , chkAllowGA(
          PlaceControl<fw::DesktopCheckBox>(QStringLiteral("chkAllowGA"), 20, 178, 25, 31, 3))
    , btnOK(PlaceControl<fw::DesktopButton>(QStringLiteral("btnOK"), 109, 269, 128, 20, 4))
    , lblAllowGA(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblAllowGA"), 45, 180, 281, 43, 5))
    , lblPrivacy(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblPrivacy"), 45, 220, 128, 18, 6))
{
    setTitle(GlobalMod::strAbout());
    setWidth(346);
    setHeight(306);
    setMinimumWidth(300);
    setMinimumHeight(300);
    setMaximumWidth(400);
    setMaximumHeight(400);
    setResizeable(false);
    setHasCloseButton(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::MainScreen);
    setHasBackgroundColor(false);

    cnvIcon.setTransparent(true);

    lblTitle.setBold(true);
    lblTitle.setMultiline(true);
    lblTitle.setTextAlignment(fw::TextAlignments::Center);
    lblTitle.setTextColor(fw::Color::Black());

    lblCopyright.setFontSize(11);
    lblCopyright.setMultiline(true);
    lblCopyright.setTextAlignment(fw::TextAlignments::Center);
    lblCopyright.setTextColor(fw::Color::Black());

    chkAllowGA.setCaption(QString());
    chkAllowGA.setFontSize(11);

    btnOK.setCaption(QStringLiteral("OK"));
    btnOK.setDefault(true);

    lblAllowGA.setText(GlobalMod::strAllowGA());
    lblAllowGA.setFontSize(11);
    lblAllowGA.setMultiline(true);
    lblAllowGA.setTextAlignment(fw::TextAlignments::Left);
    lblAllowGA.setTextColor(fw::Color::Black());

    lblPrivacy.setText(GlobalMod::strPrivacyPolicy());
    lblPrivacy.setFontSize(11);
    lblPrivacy.setMultiline(false);
    lblPrivacy.setUnderline(true);
    lblPrivacy.setTextColor(fw::Color::RGB(4, 51, 255));

    // This is connected before Opening sets the box, so that change arrives here too; loading is
    // what tells it from a change by the user.
    chkAllowGA.ValueChanged = [this] {
        chkAllowGA_ValueChanged();
    };
    btnOK.Pressed = [this] {
        btnOK_Pressed();
    };
    lblAllowGA.MouseDown = [this](int x, int y) {
        return lblAllowGA_MouseDown(x, y);
    };
    lblPrivacy.MouseDown = [this](int x, int y) {
        return lblPrivacy_MouseDown(x, y);
    };
}

void frmAbout::Opening()
{
    // The flag is set and cleared outside the guarded block, so that a failure halfway through the
    // filling does not leave it set. If it stayed true, chkAllowGA_ValueChanged would drop the
    // user's later changes.
    loading = true;
    fw::guard("frmAbout.Opening", [&] {
        cnvIcon.setBackdrop(GlobalMod::GetAppIcon(64));
        chkAllowGA.setValue(GlobalMod::state().canUseGA);
        lblPrivacy.setMouseCursor(fw::MouseCursors::Pointer);
        lblTitle.setText(GlobalMod::state().aboutTitle);
        lblCopyright.setText(GlobalMod::state().aboutCopyright);
        // The heights are measured from the labels' texts, so this must come after both setText
        // calls.
        LayOutTexts();
    });
    loading = false;
}

void frmAbout::LayOutTexts()
{
    // The designed places hold where the texts fit them; a text that needs more room in this
    // machine's fonts or in a longer translation pushes what stands below it down.
    const std::int64_t titleHeight = std::max<std::int64_t>(40, lblTitle.TextHeight(306));
    lblTitle.setBounds(20, 96, 306, titleHeight);
    const std::int64_t copyrightTop = std::max<std::int64_t>(148, 96 + titleHeight + 12);
    const std::int64_t copyrightHeight = lblCopyright.TextHeight(306);
    lblCopyright.setBounds(20, copyrightTop, 306, copyrightHeight);
    const std::int64_t consentTop
        = std::max<std::int64_t>(180, copyrightTop + copyrightHeight + 12);
    // The box keeps its designed offset of 2 above its text (178 against 180), so both must be
    // derived from the same consentTop.
    chkAllowGA.setBounds(20, consentTop - 2, 25, 31);
    const std::int64_t consentHeight = lblAllowGA.TextHeight(281);
    lblAllowGA.setBounds(45, consentTop, 281, consentHeight);
    const std::int64_t privacyTop = consentTop + consentHeight + 2;
    const std::int64_t privacyHeight = std::max<std::int64_t>(18, lblPrivacy.TextHeight(128));
    lblPrivacy.setBounds(45, privacyTop, 128, privacyHeight);
    const std::int64_t okTop = std::max<std::int64_t>(269, privacyTop + privacyHeight + 12);
    btnOK.setBounds(109, okTop, 128, 20);
    // The 20 is the button's height and the 17 the margin below it: 269 + 20 + 17 gives the
    // designed 306, which is also the least height set here.
    setHeight(std::max<std::int64_t>(306, okTop + 20 + 17));
}

void frmAbout::chkAllowGA_ValueChanged()
{
    fw::guard("frmAbout.chkAllowGA.ValueChanged", [&] {
        // Without this return, opening the window would write the stored consent back to where it
        // was just read from.
        if (loading)
            return;
        GlobalMod::state().canUseGA = chkAllowGA.Value();
        GlobalMod::SaveCanUseGA();
    });
}

void frmAbout::btnOK_Pressed()
{
    fw::guard("frmAbout.btnOK.Pressed", [&] {
        Close();
    });
}

bool frmAbout::lblAllowGA_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    fw::guard("frmAbout.lblAllowGA.MouseDown", [&] {
        // The new value is read back from the box, then put in the state and saved here as well,
        // so storing it does not depend on setValue raising ValueChanged.
        chkAllowGA.setValue(!chkAllowGA.Value());
        GlobalMod::state().canUseGA = chkAllowGA.Value();
        GlobalMod::SaveCanUseGA();
    });
    return true;
}

bool frmAbout::lblPrivacy_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    fw::guard("frmAbout.lblPrivacy.MouseDown", [&] {
        macos::Workspace::openURL(GlobalMod::privacyPolicyAddress());
    });
    return false;
}
