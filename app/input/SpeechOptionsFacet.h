// Speech options: the reading highlight's choice, the speech option check boxes, letter echo
// and the Calculator result. Speak on hover is HoverSpeechFacet's, the voice test
// VoiceTestFacet's, saving to audio SaveToAudioFacet's, the usage counts UsageCountsFacet's.
// Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <cstdint>
#include <memory>

class frmMain;

namespace fw {
class DateTime;
class DesktopCheckBox;
class DesktopRadioButton;
class DesktopUIControl;
class DesktopWindow;
}  // namespace fw

class HoverSpeechFacet;
class InputFacet;
class LanguagesFacet;
class LaunchFacet;
class LayoutCheckControls;
class LayoutHighlightControls;
class LayoutPredictControls;
class LayoutScanControls;
class LayoutSpeechControls;
class LayoutWindowControls;
class ReadingClipboardFacet;
class ReadingFacet;
class SpeakingFacet;
class VoiceTestFacet;

class SpeechOptionsFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        LayoutHighlightControls &highlightControls;
        HoverSpeechFacet &hoverSpeech;
        InputFacet &input;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        LayoutPredictControls &predictControls;
        ReadingFacet &reading;
        ReadingClipboardFacet &readingClipboard;
        LayoutScanControls &scanControls;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        VoiceTestFacet &voiceTest;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
    };

    // The reading highlight's unit from the index of its radio button: 0 Word, 1 Word trail,
    // 2 Sentence, 3 Paragraph, any other None.
    void SetHighlightType(std::int64_t index);

    // The Calculator result read aloud, and the pop-up message.
    void GetCalcResult();
    void PopupMessage(const QString &message);

    // The reading highlight type: its text for usage events ("None", "Word", "Word trail",
    // "Sentence", "Paragraph"; "" for any other value) and the radio group's handler.
    QString GetHighlightTypeString();
    void optHighlight_ValueChanged(fw::DesktopRadioButton &button);

    // The speech option check boxes; connecting them also binds speak on hover, the spoken
    // captions and the voice test to their controls.
    void chkFocus_ValueChanged();
    void chkHover_ValueChanged();
    void chkSelects_ValueChanged();
    void chkStopSentence_ValueChanged();
    void chkPause_ValueChanged();
    void chkSentences_ValueChanged();
    void chkWords_ValueChanged();
    void chkCharacters_ValueChanged();
    void chkEchoDictation_ValueChanged();
    void chkSkipReferences_ValueChanged();
    void connectHoverCaptionsChecksVoiceTest();

    // The character echo: the Edit button beside the letter-echo box shows the options window
    // modal to the main window (made again after it has closed); connecting it also gives the
    // typing echo its letter-sound player (lettersounds::currentPlayer() while it lives).
    void btnEditCharacters_Pressed();
    void connectCharacterEchoControls();

protected:
    explicit SpeechOptionsFacet(const Links &uses)
        : links(uses)
    { }
    ~SpeechOptionsFacet() = default;

    // Connects the Highlight panel's radio group once the window's controls exist.
    void connectHighlightControls();

private:
    frmMain &self();

    // The usage event of a box's change, left out while the settings load.
    void checkBoxChanged(const fw::DesktopCheckBox &box, const char *event);
    Links links;
};

namespace facets {
// The SpeechOptionsFacet of the one main window, or of w (for code outside the facets).
SpeechOptionsFacet &speechOptions();
SpeechOptionsFacet &speechOptions(frmMain &w);
const SpeechOptionsFacet &speechOptions(const frmMain &w);
}  // namespace facets
