// The splash window shown while the program starts: the program's name, what the start-up is
// doing now, and, when the Swedish-market edition's resources are in use, a line saying so.
// One shared instance (frmSplash::shared()), made on first use, hidden until the start-up
// shows it. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"

#include <QString>

class frmSplash : public fw::DesktopWindow
{
public:
    frmSplash();

    // The one instance, made on first use.
    static frmSplash &shared();

    // Shows text followed by "..." as what the start-up is doing, then lets pending events
    // run for 10 ms so that the text is drawn. Never raises: a failure is logged as
    // "frmSplash.SetLoadingText Error (".
    void SetLoadingText(const QString &text);

    fw::DesktopLabel &lblTitle;
    fw::DesktopLabel &lblLoading;
    // "with Pomerel", hidden until the settings loading finds those resources.
    fw::DesktopLabel &lblPomerel;
};
