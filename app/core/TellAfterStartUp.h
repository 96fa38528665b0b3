// A caution message that waits for the end of the start-up: the splash screen stays above
// every window, so a message during it would be hidden, and the start-up would wait for an
// answer the user cannot give. Main thread only.
#pragma once

#include <QString>

class LaunchFacet;
namespace fw {
class DesktopWindow;
}

// Shows a caution box with message and, below it, explanation, within window (alone while the
// window is hidden), once launch's start-up is over; until then it looks again every 250 ms.
// A quit answers it without the user, as every box. Never raises; a failure is logged under
// tag, which must be a literal.
void tellAfterStartUp(LaunchFacet &launch, fw::DesktopWindow &window, const char *tag,
    const QString &message, const QString &explanation);
