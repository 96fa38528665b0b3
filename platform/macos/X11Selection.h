// Copying the front application's selection on X11. What the user selected there is the
// PRIMARY selection when that application owns it, read without touching the application or
// the clipboard; otherwise a Control-C is sent to the front window, and never to a terminal,
// where it would interrupt the running program. Tests put a fake source in place. Main thread
// only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

typedef struct _XDisplay Display;

namespace macos {

class SelectionSource
{
public:
    virtual ~SelectionSource() = default;
    // The text of the PRIMARY selection while the front application owns it; empty when
    // nothing is selected there. What another application left selected is not the front
    // one's selection, and reads as empty.
    virtual QString primarySelection() = 0;
    // primarySelection for a use that takes no more than mostCharacters (UTF-16 units): a longer
    // selection is not read whole, gives the empty text and sets tooLong.
    virtual QString primarySelectionUpTo(qsizetype mostCharacters, bool &tooLong)
    {
        QString text = primarySelection();
        tooLong = text.size() > mostCharacters;
        return tooLong ? QString() : text;
    }
    // Why the last primarySelection() could not read the selection there was (its owner went
    // away or fell silent during the transfer); empty when it read it or nothing was selected.
    virtual QString selectionError() { return {}; }
    // The class names (WM_CLASS instance and class) of the front window, lower case and
    // joined by a space; empty when unknown.
    virtual QString frontWindowClass() = 0;
    // Presses and releases Control-C in the front window; false when it could not.
    virtual bool sendControlC() = 0;
    // Whether an application has taken the clipboard since the last sendControlC(): its copy
    // is there to be read. False when that cannot be told.
    virtual bool clipboardTakenSinceControlC() { return false; }
    // Whether the application in front is stopped (a hung one, held by SIGSTOP): it answers
    // nothing, and keys sent to it would act only once it goes on, on a clipboard the program
    // has given back meanwhile.
    virtual bool frontApplicationStopped() { return false; }
};

// The source over the program's X connection; without a display it reads and sends nothing.
// The selection's text comes over a connection of its own on a thread of its own, as large as
// its owner makes it, while the main thread's events run (x11TransferSelection).
// usersApplication names the application the user works in while a window of the program's
// own is in front (a click on its toolbar), as x11FrontApplicationOwnsSelection takes it.
std::shared_ptr<SelectionSource> x11SelectionSource(std::function<QString()> usersApplication = {});

// Whether the application in front owns the selection (PRIMARY when 0): the owner window lies
// inside the front window, was made by the same X client, or it and the front window belong
// to the same process (_NET_WM_PID, of the window or of one it lies in; for an owner window
// that says none, the process of the client that made it, as the X server tells it). The front window is
// the window manager's active window, else the window with the keyboard; while that is one of
// this process's own, it is the front window of the application named usersApplication (as
// x11ActiveApplicationName names it). False when the selection has no owner or no window is
// in front. d: the shared display when null.
bool x11FrontApplicationOwnsSelection(
    const QString &usersApplication = {}, Display *d = nullptr, unsigned long selection = 0);

// While it lives, the program owns neither the clipboard nor the PRIMARY selection: what it
// owned (after giving back a clipboard it had borrowed, say) is let go, and taken again with the
// same contents at its end unless another application has taken it meanwhile. For a wait on an
// application that may ask the owner what the clipboard holds while it keeps the program
// waiting (the office does, as its views change): the program's main thread could not answer.
// Main thread only.
class X11SelectionsLent
{
public:
    X11SelectionsLent();
    ~X11SelectionsLent();
    X11SelectionsLent(const X11SelectionsLent &) = delete;
    X11SelectionsLent &operator=(const X11SelectionsLent &) = delete;

    struct Held;

private:
    std::unique_ptr<Held> clipboard_;
    std::unique_ptr<Held> selection_;
};

// Whether a window of these class names (as frontWindowClass gives them) is a terminal.
bool isTerminalWindowClass(const QString &classNames);
// Whether it is a window of the office suite (which stands for Word and PowerPoint here).
bool isOfficeWindowClass(const QString &classNames);

}  // namespace macos
