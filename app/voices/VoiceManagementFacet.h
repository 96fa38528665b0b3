// Voice management and downloads: the stored state and the voice windows' openings. Main
// thread only.
#pragma once

#include <QString>

class frmMain;

class VoiceManagementFacet
{
public:
    bool haveAskedVoiceDownloadQuestion = false;  // nothing uses it yet

    // The voice windows, each one shared instance made when it is first shown.
    void ShowVoicesWindow();  // the installed engine voices (frmVoices)
    void ShowAddVoicesWindow();  // the voice downloads (frmAddVoices)
    void ShowOnlineVoicesWindow();  // the online voices to list (frmOnlineVoices)

protected:
    VoiceManagementFacet() = default;
    ~VoiceManagementFacet() = default;

private:
    frmMain &self();
};

namespace facets {
// The main window's voiceManagement, and the one of w.
VoiceManagementFacet &voiceManagement();
VoiceManagementFacet &voiceManagement(frmMain &w);
const VoiceManagementFacet &voiceManagement(const frmMain &w);
}  // namespace facets
