// Message dialogs: an icon, a message with an explanation below it, and up to three buttons
// (action, alternate action, cancel). Showing one blocks until a button is pressed while the
// event loop keeps running, and returns the pressed button. Tests install a responder that
// answers instead of the user; without a screen and without a responder, or while the program
// quits (which waits for no click), the dialog answers with its cancel button when shown, else
// the action button, and logs that no one was asked.
// Main thread only.
#pragma once

#include <QString>

#include <functional>

namespace fw {

class DesktopWindow;

class MessageDialog
{
public:
    enum class IconTypes { Note = 0, Caution = 1, Stop = 2, Question = 3 };
    enum class Buttons { Action, Alternate, Cancel };

    struct Button
    {
        QString Caption;
        bool Visible = true;
        bool Default = false;
    };

    // The action button reads "OK" and the cancel button "Cancel", in the language of the
    // framework's texts (FrameworkTranslations.h).
    MessageDialog();

    IconTypes IconType = IconTypes::Note;
    QString Title;  // programTitle() unless set
    QString Message;
    QString Explanation;
    Button ActionButton { QString(), true, true };
    Button AlternateActionButton { QString(), false, false };
    Button CancelButton { QString(), false, false };

    // Returns the pressed button (a member of this dialog).
    const Button *ShowModal();
    // Attached to the window when it is visible; otherwise modal to the program.
    const Button *ShowModalWithin(DesktopWindow &parent);

    // The answer of the last showing.
    Buttons Result() const { return result_; }

private:
    const Button *show(DesktopWindow *parent);
    const Button *buttonFor(Buttons b) const;
    Buttons result_ = Buttons::Action;
};

// Answers every message dialog instead of the user (tests); nullptr: the user answers.
// The responder sees the dialog and the window it is shown within (or nullptr).
using MessageDialogResponder
    = std::function<MessageDialog::Buttons(const MessageDialog &dialog, DesktopWindow *parent)>;
void setMessageDialogResponder(MessageDialogResponder responder);

// A message with one OK button.
void MessageBox(const QString &message);

// The title of a message dialog that names none: the program's name as its user knows it
// (an edition's own name), once the program has said it; the application's name before.
void setProgramTitle(const QString &title);
QString programTitle();

}  // namespace fw
