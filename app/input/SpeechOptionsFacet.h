// Speech options: speak on hover, spoken captions, letter echo, the voice test, saving
// speech to audio files and the Calculator result. Main thread only.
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

class InputFacet;
class LanguagesFacet;
class LaunchFacet;
class LayoutCheckControls;
class LayoutHighlightControls;
class LayoutPredictControls;
class LayoutScanControls;
class LayoutSpeechControls;
class LayoutWindowControls;
class PagesPowerPointBridgeFacet;
class PronunciationFacet;
class ReadingClipboardFacet;
class ReadingFacet;
class SegmentationFacet;
class SettingsLoadingFacet;
class SpeakingFacet;
class SpeechEnginesFacet;
class VoiceSelectionFacet;
class WordBridgeFacet;

class SpeechOptionsFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        LayoutHighlightControls &highlightControls;
        InputFacet &input;
        LanguagesFacet &languages;
        LaunchFacet &launch;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        LayoutPredictControls &predictControls;
        PronunciationFacet &pronunciation;
        ReadingFacet &reading;
        ReadingClipboardFacet &readingClipboard;
        LayoutScanControls &scanControls;
        SegmentationFacet &segmentation;
        SettingsLoadingFacet &settingsLoading;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        SpeechEnginesFacet &speechEngines;
        VoiceSelectionFacet &voiceSelection;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
    };

    double HoverMouseX = 0.0;  // horizontal mouse position at the last hover check
    double HoverMouseY = 0.0;  // vertical mouse position at the last hover check
    bool saveToAudioCancelled = false;  // saving to audio was cancelled
    fw::FolderItem saveToAudioFile;  // the audio file being written
    bool savingAudio = false;  // speech is being saved to an audio file
    // Since the last usage report: speech started other than reading a document or saving
    // audio, and utterances cut short by a click or a modifier key.
    std::int64_t speechCancelledCount = 0;
    std::int64_t speechEngagedCount = 0;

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

    // The reading highlight type: its text for usage events ("None", "Word", "Word trail",
    // "Sentence", "Paragraph"; "" for any other value) and the radio group's handler.
    QString GetHighlightTypeString();
    void optHighlight_ValueChanged(fw::DesktopRadioButton &button);

    // The speech usage counts: the report sends and clears them and schedules the next one
    // period later; exactly one report is pending at a time. The delay to a report time is
    // kept within [0, one period].
    static constexpr std::int64_t TimedEventCountsPeriodHours = 8;
    static constexpr std::int64_t TimedEventCountsPeriodMs
        = TimedEventCountsPeriodHours * 3'600'000;
    void RecordTimedEventCounts();
    void ScheduleTimedEventCounts(std::int64_t delayMs);
    bool TimedEventCountsPending() const;
    static std::int64_t TimedEventCountsDelay(const fw::DateTime &now, const fw::DateTime &due);

    // Speak on hover, the spoken captions, the option check boxes and the voice test.
    void tmrHover_Action();
    // The MouseEnter of a caption of the settings pane: the control's text, or a button's
    // caption, under the caller's name ("frmMain.lblEcho.MouseEnter").
    void Caption_MouseEnter(const fw::DesktopUIControl &control, const QString &caller);
    // Speaks text the pointer has come to, while hover speech is offered, on and not only for
    // the browser.
    void HoverSpeak(const QString &text, const QString &caller);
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

    // The pending report of the speech counts; it runs only while the window lives.
    std::uint64_t timedEventCountsCall_ = 0;
    std::shared_ptr<int> usageLife_ = std::make_shared<int>(0);

    // Speak on hover: the text the last look handled, and a look in progress.
    QString hoverLastSpeech_;
    bool hoverBusy_ = false;
    void hoverLook();
    // The usage event of a box's change, left out while the settings load.
    void checkBoxChanged(const fw::DesktopCheckBox &box, const char *event);
    void testPronunciation(int column, const QString &caller);
    Links links;
};

namespace facets {
// The SpeechOptionsFacet of the one main window, or of w (for code outside the facets).
SpeechOptionsFacet &speechOptions();
SpeechOptionsFacet &speechOptions(frmMain &w);
const SpeechOptionsFacet &speechOptions(const frmMain &w);
}  // namespace facets
