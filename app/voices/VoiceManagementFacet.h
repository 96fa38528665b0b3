// Voice management and downloads. Only the stored state so far; main thread only.
#pragma once

#include <QString>

class frmMain;

class VoiceManagementFacet
{
public:
    bool haveAskedVoiceDownloadQuestion = false;  // nothing uses it yet

    void ManageVoices(bool addVoices);
    void ManageAppleVoices();
    void ManageOnlineVoices();

protected:
    VoiceManagementFacet() = default;
    ~VoiceManagementFacet() = default;

private:
    frmMain &self();
};
