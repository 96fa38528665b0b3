// Saving speech to a file, until the speech options are built.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"

void SpeechOptionsFacet::SaveToAudio()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.SaveToAudio (no audio saving)"));
}
