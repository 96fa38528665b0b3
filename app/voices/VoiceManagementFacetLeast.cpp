// The voice windows, until voice management is built: each logs its call.
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"

void VoiceManagementFacet::ManageVoices(bool addVoices)
{
    GlobalMod::DebugPrint(
        QStringLiteral("frmMain.ManageVoices %1 (no voice windows)").arg(addVoices));
}

void VoiceManagementFacet::ManageAppleVoices()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ManageAppleVoices (no voice windows)"));
}

void VoiceManagementFacet::ManageOnlineVoices()
{
    GlobalMod::DebugPrint(QStringLiteral("frmMain.ManageOnlineVoices (no voice windows)"));
}
