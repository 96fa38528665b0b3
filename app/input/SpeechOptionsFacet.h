// Speech options: speak on hover, spoken captions, letter echo, the voice test and saving
// speech to audio files. Only the stored state so far; main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <cstdint>

namespace fw {
class DesktopUIControl;
class DesktopCheckBox;
}  // namespace fw

class frmMain;

class SpeechOptionsFacet
{
public:
    double HoverMouseX = 0.0;  // horizontal mouse position at the last hover check
    double HoverMouseY = 0.0;  // vertical mouse position at the last hover check
    bool saveToAudioCancelled = false;  // saving to audio was cancelled
    fw::FolderItem saveToAudioFile;  // the audio file being written
    bool savingAudio = false;  // speech is being saved to an audio file
    // Number of readings stopped by the user since the last usage report.
    std::int64_t speechCancelledCount = 0;
    std::int64_t speechEngagedCount = 0;  // number of readings started since the last usage report

    // The reading highlight's unit from the index of its radio button: 0 Word, 1 Word trail,
    // 2 Sentence, 3 Paragraph, any other None.
    void SetHighlightType(std::int64_t index);
    void SaveToAudio();

    // Speak on hover, the spoken captions, the option check boxes and the voice test.
    void tmrHover_Action();
    // The MouseEnter of a caption of the settings pane: the control's text, or a button's
    // caption, under the caller's name ("frmMain.lblEcho.MouseEnter").
    void Caption_MouseEnter(const fw::DesktopUIControl &control, const QString &caller);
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
    void btnTest_Pressed();
    void tmrTestSpeech_Action();
    void btnTestOld_Pressed();
    void btnTestNew_Pressed();
    void connectHoverCaptionsChecksVoiceTest();

protected:
    SpeechOptionsFacet() = default;
    ~SpeechOptionsFacet() = default;

private:
    frmMain &self();

    // Speak on hover: the text the last look handled, and a look in progress.
    QString hoverLastSpeech_;
    bool hoverBusy_ = false;
    void hoverLook();
    // The usage event of a box's change, left out while the settings load.
    void checkBoxChanged(const fw::DesktopCheckBox &box, const char *event);
    void testPronunciation(int column, const QString &caller);
};
