// The splash window of the start-up: a frameless picture of the edition that ignores the
// mouse, with the version and the start-up's progress text. At most one at a time: shared()
// makes and shows it on first use, and again after it was closed. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"

#include <QString>

class frmSplash : public fw::DesktopWindow
{
public:
    frmSplash();
    ~frmSplash() override;

    // The open splash window, made and shown when there is none.
    static frmSplash &shared();
    // The open splash window, or nullptr (without making one).
    static frmSplash *existing();
    // Closes and forgets the splash window (tests, and the program's end).
    static void reset();

    // The text followed by "...", then pending events run for up to 10 ms (no longer than
    // there are any).
    void SetLoadingText(const QString &text);
    // "Loading {0}" with the text, followed by "...", then pending events run once.
    void UpdateLoadingText(const QString &text);

    fw::DesktopLabel &lblVersion;
    fw::DesktopLabel &lblLoading;
    fw::DesktopLabel &lblPomerel;
    fw::DesktopCanvas &cnvPartnerLogo;

protected:
    void Opening() override;
};
