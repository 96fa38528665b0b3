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
// The VoiceManagementFacet of the one main window, or of w (for code outside the facets).
VoiceManagementFacet &voiceManagement();
VoiceManagementFacet &voiceManagement(frmMain &w);
const VoiceManagementFacet &voiceManagement(const frmMain &w);
}  // namespace facets
