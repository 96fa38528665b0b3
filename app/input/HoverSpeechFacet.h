// Speak on hover: the text under the pointer read aloud as the pointer comes to it, and the
// settings pane's spoken captions. Main thread only.
#pragma once

#include <QString>

class frmMain;

namespace fw {
class DesktopUIControl;
}  // namespace fw

class InputFacet;
class LayoutSpeechControls;
class SpeakingFacet;

class HoverSpeechFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        InputFacet &input;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
    };

    double HoverMouseX = 0.0;  // horizontal mouse position at the last hover check
    double HoverMouseY = 0.0;  // vertical mouse position at the last hover check
    void tmrHover_Action();
    // The MouseEnter of a caption of the settings pane: the control's text, or a button's
    // caption, under the caller's name ("frmMain.lblEcho.MouseEnter").
    void Caption_MouseEnter(const fw::DesktopUIControl &control, const QString &caller);
    // Speaks text the pointer has come to, while hover speech is offered, on and not only for
    // the browser.
    void HoverSpeak(const QString &text, const QString &caller);

protected:
    explicit HoverSpeechFacet(const Links &uses)
        : links(uses)
    { }
    ~HoverSpeechFacet() = default;

private:
    // Speak on hover: the text the last look handled, and a look in progress.
    QString hoverLastSpeech_;
    bool hoverBusy_ = false;
    void hoverLook();
    Links links;
};

namespace facets {
// The HoverSpeechFacet of the one main window, or of w (for code outside the facets).
HoverSpeechFacet &hoverSpeech();
HoverSpeechFacet &hoverSpeech(frmMain &w);
const HoverSpeechFacet &hoverSpeech(const frmMain &w);
}  // namespace facets
