// Copying another application's selection on X11. What the user selected is the PRIMARY
// selection, read without touching the application or the clipboard; only when it is empty is
// a Control-C sent to the front window, and never to a terminal, where it would interrupt the
// running program. Tests put a fake source in place. Main thread only.
#pragma once

#include <QString>

#include <memory>

namespace macos {

class SelectionSource
{
public:
    virtual ~SelectionSource() = default;
    // The text of the PRIMARY selection; empty when nothing is selected.
    virtual QString primarySelection() = 0;
    // The class names (WM_CLASS instance and class) of the front window, lower case and
    // joined by a space; empty when unknown.
    virtual QString frontWindowClass() = 0;
    // Presses and releases Control-C in the front window; false when it could not.
    virtual bool sendControlC() = 0;
};

// The source over the program's X connection; without a display it reads and sends nothing.
std::shared_ptr<SelectionSource> x11SelectionSource();

// Whether a window of these class names (as frontWindowClass gives them) is a terminal.
bool isTerminalWindowClass(const QString &classNames);
// Whether it is a window of the office suite (which stands for Word and PowerPoint here).
bool isOfficeWindowClass(const QString &classNames);

}  // namespace macos
