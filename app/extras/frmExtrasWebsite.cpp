// The web address dialog.
#include "extras/frmExtrasWebsite.h"

#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalModTexts.h"
#include "extras/WebPageTitle.h"
#include "extras/frmExtras.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"

frmExtrasWebsite::frmExtrasWebsite()
    : fw::DesktopWindow(Kinds::ModalDialog)
    , txtWeblink(
          PlaceControl<fw::DesktopTextField>(QStringLiteral("txtWeblink"), 20, 34, 488, 22, 0))
    , btnOK(PlaceControl<fw::DesktopButton>(QStringLiteral("btnOK"), 408, 74, 100, 20, 1))
    , btnCancel(PlaceControl<fw::DesktopButton>(QStringLiteral("btnCancel"), 296, 74, 100, 20, 2))
    , lblWebsite(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblWebsite"), 20, 9, 488, 20, 3))
{
    setTitle(QString());
    setWidth(528);
    setHeight(114);
    setMinimumWidth(300);
    setMaximumWidth(1000);
    setResizeable(true);
    setDefaultLocation(Locations::ParentWindow);
    setHasBackgroundColor(false);

    txtWeblink.setHint(QStringLiteral("https://"));
    txtWeblink.setLockLeft(true);
    txtWeblink.setLockRight(true);
    txtWeblink.setLockBottom(true);
    btnOK.setCaption(QStringLiteral("OK"));
    btnOK.setDefault(true);
    btnOK.setLockLeft(false);
    btnOK.setLockTop(false);
    btnOK.setLockRight(true);
    btnOK.setLockBottom(true);
    btnCancel.setCaption(GlobalMod::strCancel());
    btnCancel.setCancel(true);
    btnCancel.setLockLeft(false);
    btnCancel.setLockTop(false);
    btnCancel.setLockRight(true);
    btnCancel.setLockBottom(true);
    lblWebsite.setText(App::strWebAddress());
    lblWebsite.setTextColor(fw::Color::Black());
    lblWebsite.setLockLeft(true);
    lblWebsite.setLockTop(true);
    lblWebsite.setLockRight(true);

    btnOK.Pressed = [this] {
        btnOK_Pressed();
    };
    btnCancel.Pressed = [this] {
        btnCancel_Pressed();
    };
}

void frmExtrasWebsite::btnOK_Pressed()
{
    fw::guard("frmExtrasWebsite.btnOK.Pressed", [&] {
        const QString address = txtWeblink.Text();
        if (address.isEmpty()) {
            Close();
            return;
        }
        const QString title = extras::GetHTMLTitleFromURL(address);
        if (fw::textEquals(title, App::strErrorInvalidURL())) {
            fw::MessageBox(App::strErrorInvalidURL());
            txtWeblink.SelectAll();
            return;
        }
        fw::WindowInstance<frmExtras>::get().AddWebsite(address, title);
        Close();
    });
}

void frmExtrasWebsite::btnCancel_Pressed()
{
    fw::guard("frmExtrasWebsite.btnCancel.Pressed", [&] {
        Close();
    });
}
