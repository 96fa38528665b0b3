// Voice management and downloads. Only the stored state so far; main thread only.
#pragma once

class frmMain;

class VoiceManagementFacet
{
public:
    bool haveAskedVoiceDownloadQuestion = false;  // nothing uses it yet

protected:
    VoiceManagementFacet() = default;
    ~VoiceManagementFacet() = default;

private:
    frmMain &self();
};
