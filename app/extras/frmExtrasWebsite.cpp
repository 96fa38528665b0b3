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

#include <QKeyEvent>
#include <QWidget>

namespace {

// Ctrl+V and Ctrl+C are the field's own. The field knows no paste for Ctrl with other
// modifiers (Ctrl+Shift+V), so that one pastes here, once.
class PasteWithModifiers : public QObject
{
public:
    // The field is the filter's parent and deletes it, so nobody else may. owner_ is only a
    // reference and has to stay valid as long as the field can receive keys.
    PasteWithModifiers(QWidget *field, fw::DesktopTextField &owner)
        : QObject(field)
        , owner_(owner)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends ShortcutOverride to the focused widget before it tries menu shortcuts;
        // accepting it makes the key arrive as an ordinary KeyPress. Both types are handled, and
        // both are QKeyEvents, which the cast below relies on.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that it does not count as a further modifier.
        // Ctrl+Shift+V leaves Control and Shift, which differs from Control alone, and goes on;
        // plain Ctrl+V is equal and is left to the field.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() != Qt::Key_V || !(mods & Qt::ControlModifier) || mods == Qt::ControlModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();  // the key is the field's, not a menu's
            return true;
        }
        // Pastes on the KeyPress alone, since pasting on the override as well would insert the
        // text twice. Returning true keeps the key from the field.
        owner_.Paste();
        return true;
    }

private:
    fw::DesktopTextField &owner_;
};

}  // namespace

// OK ends at 408 + 100 = 508, level with the field's right edge (20 + 488); Cancel ends at 396, 12
// points before OK.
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
    txtWeblink.setHasBorder(true);
    // Black on white in either appearance, as the address field always shows.
    txtWeblink.setHasBackgroundColor(true);
    txtWeblink.setBackgroundColor(fw::Color::White());
    txtWeblink.setTextColor(fw::Color::Black());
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

    // Not kept in a member because the field's widget owns it.
    new PasteWithModifiers(txtWeblink.widget(), txtWeblink);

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
        // An empty field closes the dialog as Cancel does, with no fetch and no message.
        if (address.isEmpty()) {
            Close();
            return;
        }
        // The program waits here until the fetch ends or times out. An unreachable page still
        // gives a usable title, its address.
        const QString title = extras::GetHTMLTitleFromURL(address);
        if (fw::textEquals(title, App::strErrorInvalidURL())) {
            fw::MessageBox(App::strErrorInvalidURL());
            // The dialog stays open with the address selected, so typing or pasting replaces it at
            // once.
            txtWeblink.SelectAll();
            return;
        }
        // Blanks around a pasted address would make it no web address in the list: it is
        // fetched without them, and kept without them.
        fw::WindowInstance<frmExtras>::get().AddWebsite(address.trimmed(), title);
        // Closes even when the editor already has the address and AddWebsite added no row.
        Close();
    });
}

void frmExtrasWebsite::btnCancel_Pressed()
{
    fw::guard("frmExtrasWebsite.btnCancel.Pressed", [&] {
        // Nothing has reached the editor before OK, so there is nothing to undo.
        Close();
    });
}
