// The voice windows' openings, until voice management is built: each logs that it opened,
// with what the window decides on opening (the download window when no engine voice is
// installed, the message when offline).
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "reading/TTSVoice.h"

#include <algorithm>

void VoiceManagementFacet::ShowVoicesWindow()
{
    fw::guard("frmVoices.Opening", [&] {
        const auto &list = self().ttsVoiceList;
        const auto engineVoices = std::count_if(list.begin(), list.end(), [](const auto &v) {
            return v
                && (v->voiceType == VoiceTypes::Acapela || v->voiceType == VoiceTypes::Cerence);
        });
        GlobalMod::DebugPrint(QStringLiteral("frmVoices opened with %1 voices").arg(engineVoices));
        if (engineVoices == 0 && GlobalMod::AmIOnline())
            ShowAddVoicesWindow();
    });
}

void VoiceManagementFacet::ShowAddVoicesWindow()
{
    fw::guard("frmAddVoices.Opening", [&] {
        if (!GlobalMod::AmIOnline()) {
            fw::MessageBox(GlobalMod::strError() + QStringLiteral("\n\n")
                + QStringLiteral("No Internet connection can be found"));
            GlobalMod::DebugPrint(QStringLiteral("frmAddVoices closed: offline"));
            return;
        }
        GlobalMod::DebugPrint(QStringLiteral("frmAddVoices opened"));
    });
}

void VoiceManagementFacet::ShowOnlineVoicesWindow()
{
    fw::guard("frmOnlineVoices.Opening", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmOnlineVoices opened"));
    });
}
