// The voice test of the settings pane: the test sentence in the chosen voice, and the
// pronunciation list's old and new forms. Main thread only.
#pragma once

#include <QString>

class frmMain;

class InputFacet;
class LayoutSpeechControls;
class LayoutWindowControls;
class SpeakingFacet;

class VoiceTestFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        LayoutWindowControls &windowControls;
    };

    void btnTest_Pressed();
    void tmrTestSpeech_Action();
    void btnTestOld_Pressed();
    void btnTestNew_Pressed();

protected:
    explicit VoiceTestFacet(const Links &uses)
        : links(uses)
    { }
    ~VoiceTestFacet() = default;

private:
    frmMain &self();
    void testPronunciation(int column, const QString &caller);
    Links links;
};

namespace facets {
// The VoiceTestFacet of the one main window, or of w (for code outside the facets).
VoiceTestFacet &voiceTest();
VoiceTestFacet &voiceTest(frmMain &w);
const VoiceTestFacet &voiceTest(const frmMain &w);
}  // namespace facets
