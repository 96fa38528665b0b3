// Reading the screenshot aloud: one item at a time through the main window's speech, the
// reading position moved on by the engine's word and end events, and the play button kept in
// step.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenshotReader.h"

namespace {

bool countsWords()
{
    const std::int64_t option = OcravoMod::state().ssrHighlightOption;
    return option == 1 || option == 2;
}

bool repaintsPerItem()
{
    const std::int64_t option = OcravoMod::state().ssrHighlightOption;
    return option == 3 || option == 4;
}

}  // namespace

void frmScreenshotReader::ScreenshotReaderPlay()
{
    // The main window calls these from outside any event of this window, and its speech
    // lets events run while it starts and stops: a close or a quit that comes in then must
    // not destroy the window under them.
    fw::EventScope busy(this);
    fw::guard("frmScreenshotReader.ScreenshotReaderPlay", [&] {
        currentTextItemIndex = 0;
        currentWordItemIndex = -1;
        UpdatePlayButton(true);
        App &app = App::shared();
        app.ScanFromScreenSetOptions();
        const std::vector<OCRTextItem> &list = readingList();
        if (list.empty()) {
            // Nothing was recognised: no utterance, so no end event would ever bring the Play
            // face back.
            GlobalMod::DebugPrint(QStringLiteral("frmScreenshotReader: nothing to read"));
            currentTextItemIndex = -1;
            UpdatePlayButton(false);
            return;
        }
        app.ScanFromScreenSpeak(list.front().itemText);
        if (repaintsPerItem())
            requestRepaint();
    });
}

void frmScreenshotReader::ScreenshotReaderStop()
{
    fw::EventScope busy(this);
    fw::guard("frmScreenshotReader.ScreenshotReaderStop", [&] {
        App::shared().ScanFromScreenStop();
        currentTextItemIndex = -1;
        currentWordItemIndex = -1;
        requestRepaint();
        UpdatePlayButton(false);
    });
}

void frmScreenshotReader::VoiceWillSpeakWord()
{
    fw::EventScope busy(this);
    fw::guard("frmScreenshotReader.VoiceWillSpeakWord", [&] {
        if (!countsWords())
            return;
        const std::int64_t i = ++currentWordItemIndex;
        if (i >= std::int64_t(wordItemArray.size()))
            return;
        const OCRTextItem &w = wordItemArray[std::size_t(i)];
        if (w.skipCount <= 0) {
            requestRepaint();
            currentWordItem.reset();
            return;
        }
        // A word the engine speaks as several keeps its place for all of their events; only a
        // copy counts them down, so the word list keeps its counts for the next reading.
        if (!currentWordItem) {
            requestRepaint();
            currentWordItem = w.Clone();
        }
        if (currentWordItem->skipCount == 0) {
            currentWordItem.reset();
        } else {
            --currentWordItem->skipCount;
            --currentWordItemIndex;
        }
    });
}

void frmScreenshotReader::VoiceDidFinishSpeaking(bool naturalStop)
{
    fw::EventScope busy(this);
    fw::guard("frmScreenshotReader.VoiceDidFinishSpeaking", [&] {
        setVoiceNaturalStop(naturalStop);
        currentWordItem.reset();
        const std::vector<OCRTextItem> &list = readingList();
        if (voiceNaturalStop() && currentTextItemIndex < std::int64_t(list.size()) - 1) {
            ++currentTextItemIndex;
            App::shared().ScanFromScreenSpeak(list[std::size_t(currentTextItemIndex)].itemText);
            if (repaintsPerItem())
                requestRepaint();
            return;
        }
        const bool endOfText = voiceNaturalStop() && currentTextItemIndex >= 0;
        currentTextItemIndex = -1;
        currentWordItemIndex = -1;
        requestRepaint();
        UpdatePlayButton(false);
        setVoiceNaturalStop(true);
        if (endOfText) {
            // The text has been read to its end: the main window is idle again, so that its
            // own Play command reads the screenshot once more.
            frmMain &w = App::shared().mainWindow();
            facets::speaking(w).currentVoiceStatus = LectavoMod::VoiceStatus::Idle;
            facets::speaking(w).UpdatePlayButton(true);
        }
    });
}

void frmScreenshotReader::UpdatePlayButton(bool isSpeaking)
{
    fw::guard("frmScreenshotReader.UpdatePlayButton", [&] {
        voiceIsSpeaking = isSpeaking;
        playPicture_ = isSpeaking ? QStringLiteral("stop_ssr") : QStringLiteral("play_ssr");
        playButton.Refresh();
        playButton.setTooltip(isSpeaking ? OcravoMod::strStop() : OcravoMod::strPlay());
    });
}

void frmScreenshotReader::InitialiseData()
{
    fw::guard("frmScreenshotReader.InitialiseData", [&] {
        LoadImage();
        ReadXML();
        SetupTextItemArrays();
    });
}
