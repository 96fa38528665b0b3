// The displays as the prediction window and the kept window places need them.
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "prediction/PredictionFacet.h"

#include <algorithm>

// Measures the displays as if they stood side by side: widths are added up and the greatest height
// is kept, then all three results go into the fields and the log.
void PredictionFacet::SetScreenProperties()
{
    fw::guard("frmMain.SetScreenProperties", [&] {
        const int count = fw::DesktopDisplay::DisplayCount();
        std::int64_t width = 0;
        std::int64_t height = 0;
        // Displays of 1920x1080 and 1280x1024 give width 3200 and height 1080; with no display
        // both stay 0.
        for (int i = 0; i < count; ++i) {
            const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(i);
            width += display.Width;
            height = std::max<std::int64_t>(height, display.Height);
        }
        currentScreenCount = count;
        screenWidth = width;
        maxScreenHeight = height;
        GlobalMod::DebugPrint(QStringLiteral("currentScreenCount = %1").arg(count));
        GlobalMod::DebugPrint(QStringLiteral("screenWidth = %1").arg(width));
        GlobalMod::DebugPrint(QStringLiteral("maxScreenHeight = %1").arg(height));
    });
}
