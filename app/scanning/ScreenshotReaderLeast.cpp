// The screenshot reader window's closing, until the reader is built: there is no window to
// close, so only what its closing event does to the program's state is done.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "scanning/OcravoMod.h"

void ScreenshotReaderFacet::CloseScreenshotReader()
{
    fw::guard("frmScreenshotReader.Close", [&] {
        if (!OcravoMod::state().screenshotReaderWindowShowing)
            return;
        OcravoMod::state().screenshotReaderWindowShowing = false;
        GlobalMod::DebugPrint(QStringLiteral("frmScreenshotReader closed"));
    });
}
