// The screenshot reader window's opening and closing, until the reader is built: there is no
// window, so only what its opening and closing events do to the program's state is done.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "scanning/OcravoMod.h"

void ScreenshotReaderFacet::ShowScreenshotReader()
{
    fw::guard("frmScreenshotReader.Show", [&] {
        OcravoMod::state().screenshotReaderWindowShowing = true;
        GlobalMod::DebugPrint(QStringLiteral("frmScreenshotReader shown (no reader window)"));
    });
}

void ScreenshotReaderFacet::CloseScreenshotReader()
{
    fw::guard("frmScreenshotReader.Close", [&] {
        if (!OcravoMod::state().screenshotReaderWindowShowing)
            return;
        OcravoMod::state().screenshotReaderWindowShowing = false;
        GlobalMod::DebugPrint(QStringLiteral("frmScreenshotReader closed"));
    });
}
