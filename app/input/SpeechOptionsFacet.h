// Speech options: speak on hover, spoken captions, letter echo, the voice test, saving
// speech to audio files and the Calculator result. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <cstdint>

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

    // Saving speech to an audio file, the Calculator result and the pop-up message.
    void SaveToAudio();
    // The name a save suggests for text (without extension): its first six words, without
    // punctuation.
    QString SuggestedAudioFileName(const QString &text);
    void GetCalcResult();
    void PopupMessage(const QString &message);

protected:
    SpeechOptionsFacet() = default;
    ~SpeechOptionsFacet() = default;

private:
    frmMain &self();
};
