/*
 * Shows a caution message once the start-up is over, looking again by timer until then, so the
 * caller never waits for the start-up.
 */
#include "core/TellAfterStartUp.h"

#include "core/LaunchFacet.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Scheduler.h"

namespace {
// How often a message waiting for the end of the start-up looks again, in ms.
constexpr std::int64_t kStartUpLookMs = 250;
}  // namespace

void tellAfterStartUp(LaunchFacet &launch, fw::DesktopWindow &window, const char *tag,
    const QString &message, const QString &explanation)
{
    if (launch.loading) {
        // The texts are copied because the caller's may be gone when the timer fires; launch,
        // window and the characters of tag are not, and must outlive the wait.
        fw::callLater(kStartUpLookMs, [&launch, &window, tag, message, explanation] {
            tellAfterStartUp(launch, window, tag, message, explanation);
        });
        return;
    }
    fw::guard(tag, [&] {
        fw::MessageDialog d;
        d.IconType = fw::MessageDialog::IconTypes::Caution;
        d.Message = message;
        d.Explanation = explanation;
        if (window.Visible())
            d.ShowModalWithin(window);
        else
            d.ShowModal();
    });
}
