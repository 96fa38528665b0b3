// Dialogs and message boxes opened while one of the program's floating windows shows. Such a
// window stays above every other, so a dialog must stand above it: the window manager keeps a
// window above the one it is transient for, in that window's layer, only while that window is
// there. And the dialog must open clear of it, inside the free area of the screen, or the
// floating window hides its buttons. Main thread only.
#pragma once

#include <QMargins>
#include <QRect>
#include <QShowEvent>

class QWidget;

namespace fw::detail {

// Makes dialog transient for the program's floating window that shows (the last opened; one
// that takes the focus before a no-focus one), unless it is transient for a window that shows,
// and keeps it so while the dialog shows: when that window hides or goes, the dialog becomes
// transient for another floating window that shows; a dialog that opened while none showed
// becomes transient for the first that shows. Call it before the dialog shows; a second call
// does nothing more.
void standAboveFloatingWindow(QWidget &dialog);

// A floating window of the program has just shown: dialogs that show without a window to stand
// above take it.
void floatingWindowShown();

// Where a window whose frame would stand at frame (global points) goes instead: frame itself
// when it lies inside the free area of its screen and clear of the program's floating windows
// that show (self aside; the one self is transient for may lie around it); else centred on that
// area when that is clear, or in the largest free band beside a floating window where it fits;
// one too large for every band goes to the start of the largest. Always inside the area as far
// as its size allows.
QRect frameClearOfFloatingWindows(const QRect &frame, const QWidget *self);

// The margins the window manager is likely to give a top-level window that has not shown yet:
// those of one of the program's framed windows that shows, else a common title bar's.
QMargins expectedFrameMargins(const QWidget *self);

// Moves a top-level widget that is about to show, its own placing done, to where
// frameClearOfFloatingWindows puts its frame, and gives the window manager that place.
void placeDialogInView(QWidget &dialog);

// A Qt dialog that places itself in view (placeDialogInView) each time it shows, after its own
// placing (a message box knows its size only then).
template <typename Dialog> class InViewDialog : public Dialog
{
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        Dialog::showEvent(event);
        if (!event->spontaneous())
            placeDialogInView(*this);
    }
};

}  // namespace fw::detail
