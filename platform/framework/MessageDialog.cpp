// Message dialogs over QMessageBox, or over the test responder when one is installed.
// Without a screen, a dialog never blocks.
#include "platform/framework/MessageDialog.h"

#include "platform/framework/Application.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/DialogPlacement.h"
#include "platform/framework/SystemLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace fw {

namespace {
MessageDialogResponder &responder()
{
    static MessageDialogResponder r;
    return r;
}

QString &namedTitle()
{
    static QString title;
    return title;
}

QMessageBox::Icon qtIcon(MessageDialog::IconTypes t)
{
    switch (t) {
    case MessageDialog::IconTypes::Caution:
        return QMessageBox::Warning;
    case MessageDialog::IconTypes::Stop:
        return QMessageBox::Critical;
    case MessageDialog::IconTypes::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}
}  // namespace

void setMessageDialogResponder(MessageDialogResponder r)
{
    responder() = std::move(r);
}

void setProgramTitle(const QString &title)
{
    namedTitle() = title;
}

QString programTitle()
{
    return namedTitle().isEmpty() ? QCoreApplication::applicationName() : namedTitle();
}

MessageDialog::MessageDialog()
    : Title(programTitle())
{
    // The framework's own captions, in the interface language once its texts are installed.
    ActionButton.Caption = QCoreApplication::translate("QPlatformTheme", "OK");
    CancelButton.Caption = QCoreApplication::translate("QPlatformTheme", "Cancel");
}

const MessageDialog::Button *MessageDialog::buttonFor(Buttons b) const
{
    switch (b) {
    case Buttons::Alternate:
        return &AlternateActionButton;
    case Buttons::Cancel:
        return &CancelButton;
    default:
        return &ActionButton;
    }
}

const MessageDialog::Button *MessageDialog::ShowModal()
{
    return show(nullptr);
}

const MessageDialog::Button *MessageDialog::ShowModalWithin(DesktopWindow &parent)
{
    return show(&parent);
}

const MessageDialog::Button *MessageDialog::show(DesktopWindow *parent)
{
    if (responder()) {
        MessageDialogResponder r = responder();  // it may replace itself
        result_ = r(*this, parent);
        // An answer with a button that is not shown would be no answer a user could give.
        if ((result_ == Buttons::Alternate && !AlternateActionButton.Visible)
            || (result_ == Buttons::Cancel && !CancelButton.Visible))
            result_ = Buttons::Action;
        return buttonFor(result_);
    }
    const QString platform = QGuiApplication::platformName();
    // A quit (the session's end, a signal) must not wait for a click: the box is answered as
    // if it had been closed, and what it said is in the log.
    const bool quitting = quitRequested();
    if (quitting || platform == QLatin1String("offscreen")
        || platform == QLatin1String("minimal")) {
        systemLog((quitting ? QStringLiteral("MessageDialog: quitting, not asking \"")
                            : QStringLiteral("MessageDialog: no screen to ask \""))
            + Message + QStringLiteral("\"; answered without the user"));
        result_ = CancelButton.Visible ? Buttons::Cancel : Buttons::Action;
        return buttonFor(result_);
    }
    QWidget *owner = parent && parent->Visible() ? parent->widget() : nullptr;
    detail::InViewDialog<QMessageBox> box(
        qtIcon(IconType), Title, Message, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(Explanation);
    if (owner)
        box.setWindowModality(Qt::WindowModal);
    // Above the floating window also when the window it opened within goes while it shows.
    detail::standAboveFloatingWindow(box);
    QPushButton *action = box.addButton(ActionButton.Caption, QMessageBox::AcceptRole);
    QPushButton *alternate = nullptr;
    QPushButton *cancel = nullptr;
    if (AlternateActionButton.Visible)
        alternate = box.addButton(AlternateActionButton.Caption, QMessageBox::DestructiveRole);
    if (CancelButton.Visible) {
        cancel = box.addButton(CancelButton.Caption, QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    }
    box.setDefaultButton(CancelButton.Default && cancel  ? cancel
            : AlternateActionButton.Default && alternate ? alternate
                                                         : action);
    EventScope scope(parent);
    box.exec();
    QAbstractButton *pressed = box.clickedButton();
    if (pressed && pressed == alternate)
        result_ = Buttons::Alternate;
    else if (cancel && (!pressed || pressed == cancel))
        result_ = Buttons::Cancel;
    else
        result_ = Buttons::Action;
    return buttonFor(result_);
}

void MessageBox(const QString &message)
{
    MessageDialog d;
    d.Message = message;
    d.ShowModal();
}

}  // namespace fw
