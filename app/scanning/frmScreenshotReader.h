// The screenshot reader window: the picture of a captured screen area shown exactly where the
// area lies, with a strip of close, copy and play buttons above it. It reads the recognised
// text aloud item by item through the main window's speech and paints highlight boxes over
// the word, word trail, sentence or paragraph being spoken. One shared instance at a time
// (fw::WindowInstance); the main window reaches it only while it shows. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "scanning/OCRTextItem.h"

#include <QRectF>

#include <cstdint>
#include <optional>
#include <vector>

class frmScreenshotReader : public fw::DesktopWindow
{
public:
    frmScreenshotReader();
    ~frmScreenshotReader() override;

    // The shared instance, made and opened when none is open; the open one or nullptr.
    static frmScreenshotReader &shared();
    static frmScreenshotReader *existing();

    // What the main window calls while the reader shows.
    virtual void VoiceWillSpeakWord();
    virtual void VoiceDidFinishSpeaking(bool naturalStop);
    virtual void ScreenshotReaderPlay();
    virtual void ScreenshotReaderStop();

    // The words of the whole text in reading order (a word's position is its number).
    std::vector<OCRTextItem> wordItemArray;
    // True while reading aloud; the play button starts or stops by it.
    bool voiceIsSpeaking = false;
    std::vector<OCRTextItem> sentenceItemArray;
    // The item being read (of the paragraphs with the paragraph highlight, else of the
    // sentences); -1 once reading has ended or stopped.
    std::int64_t currentTextItemIndex = 0;
    // Whether the last utterance ended by itself; kept with the main window, whose speak and
    // stop requests set it.
    bool voiceNaturalStop() const;
    void setVoiceNaturalStop(bool natural);
    std::vector<OCRTextItem> paragraphItemArray;
    // The word being spoken; counts word events through the whole text; -1 after a stop.
    std::int64_t currentWordItemIndex = 0;
    std::vector<OCRTextItem> wordTrailItemArray;
    // A copy of the word being spoken while the engine still reports more events for it.
    std::optional<OCRTextItem> currentWordItem;

    fw::DesktopCanvas &playButton;
    fw::DesktopCanvas &cnvScreenshot;
    fw::DesktopRectangle &rectScreenshot;
    fw::DesktopCanvas &closeButton;
    fw::DesktopCanvas &copyButton;

    // The buttons' presses (a click, or Escape for the close button).
    void playButton_Action();
    void closeButton_Action();
    void copyButton_Action();

    // The rectangles the canvas paints now, by the highlight option and the positions.
    std::vector<QRectF> currentHighlightRects() const;
    // The picture each button shows now, by name ("play_ssr", "stop_ssr"…).
    QString playButtonPicture() const { return playPicture_; }
    // Repaint requests of the canvas since the window opened.
    int repaintRequests() const { return repaints_; }

protected:
    void Opening() override;
    void Closing() override;
    bool KeyDown(const QString &key) override;

private:
    void UpdatePlayButton(bool isSpeaking);
    void InitialiseData();
    void LoadImage();
    void ReadXML();
    void SetupTextItemArrays();
    void cnvScreenshot_Paint(fw::Graphics &g);
    void requestRepaint();
    void paintButton(fw::Graphics &g, const QString &picture);
    const std::vector<OCRTextItem> &readingList() const;

    QString playPicture_ = QStringLiteral("play_ssr");
    int repaints_ = 0;
};
