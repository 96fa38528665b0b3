// The voice windows' openings: each is one shared instance, made and opened on first use and
// brought to the front when it is open already.
#include "platform/framework/Guard.h"
#include "platform/framework/WindowInstance.h"
#include "voices/VoiceManagementFacet.h"
#include "voices/frmAddVoices.h"
#include "voices/frmOnlineVoices.h"
#include "voices/frmVoices.h"

namespace {

template <typename W> void showShared()
{
    const bool wasOpen = fw::WindowInstance<W>::existing() != nullptr;
    W &window = fw::WindowInstance<W>::get();
    if (wasOpen && !window.isClosed())
        window.Show();
}

}  // namespace

void VoiceManagementFacet::ShowVoicesWindow()
{
    fw::guard("frmMain.ShowVoicesWindow", [&] {
        showShared<frmVoices>();
    });
}

void VoiceManagementFacet::ShowAddVoicesWindow()
{
    fw::guard("frmMain.ShowAddVoicesWindow", [&] {
        showShared<frmAddVoices>();
    });
}

void VoiceManagementFacet::ShowOnlineVoicesWindow()
{
    fw::guard("frmMain.ShowOnlineVoicesWindow", [&] {
        showShared<frmOnlineVoices>();
    });
}
