// The least of the toolbar that the settings need: the edition rules of the button table,
// which switch off the buttons an edition lacks. The toolbar itself comes with its own work.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "reading/ToolbarFacet.h"

void ToolbarFacet::SetBuildToolShowing()
{
    fw::guard("frmMain.SetBuildToolShowing", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.SetBuildToolShowing"));
        frmMain &w = self();
        switch (App::shared().currentTarget) {
        case LectavoType::SE:
            for (bool *flag : { &w.toolFontShowing, &w.toolSpacingShowing, &w.toolHomophonesShowing,
                     &w.toolCheckShowing, &w.toolPredictShowing, &w.toolExtrasShowing })
                *flag = false;
            break;
        case LectavoType::Pomerel:
            for (bool *flag : { &w.toolPlayShowing, &w.toolStopShowing, &w.toolScanShowing,
                     &w.toolDictateShowing, &w.toolFontShowing, &w.toolSpacingShowing,
                     &w.toolPredictShowing, &w.toolSaveAudioShowing, &w.toolExtrasShowing })
                *flag = false;
            break;
        case LectavoType::Main:
        case LectavoType::Nerida:
            break;
        }
        // No edition has the Dictionary button.
        w.toolDictionaryShowing = false;
    });
}
