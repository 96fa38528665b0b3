// The application object's screen-scan operations: where a finished screen scan's text goes
// (the screenshot reader, or the clipboard and straight to speech), and the reader's requests
// to speak and to stop, passed on to the main window. They keep no state of their own.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"
#include "scanning/ScreenshotReaderFacet.h"

namespace {

// The reader window needs the OCR application from this version on.
constexpr double readerVersion = 2.0;

}  // namespace

void App::ScanConversionComplete() { }

void App::ScanFromScreenCancelled() { }

void App::ScanFromScreenSetOptions()
{
    fw::guard("App.ScanFromScreenSetOptions", [&] {
        OcravoMod::State &ocr = OcravoMod::state();
        if (!ocr.useReadingWindow)
            return;
        frmMain &w = mainWindow();
        const auto type = static_cast<std::int64_t>(facets::reading(w).highlightType);
        ocr.ssrHighlightOption = type >= 1 && type <= 4 ? type : 0;
        if (!facets::voiceSelection(w).currentVoice)
            throw fw::NilObjectError(QStringLiteral("currentVoice is nil"));
        ocr.ssrCurrentVoiceType = facets::voiceSelection(w).currentVoice->voiceType;
    });
}

void App::ScanFromScreenSpeak(const QString &text)
{
    fw::guard("App.ScanFromScreenSpeak", [&] {
        if (!OcravoMod::state().useReadingWindow)
            return;
        frmMain &w = mainWindow();
        facets::reading(w).naturalStop = true;
        // Only the reader asks to speak, so its window exists: setting its flag opens nothing.
        facets::screenshotReader(w).screenshotReaderVoiceNaturalStop = true;
        facets::speaking(w).SpeakIt(text, LectavoMod::VoiceStatus::ReadingDocument, true,
            QStringLiteral("App.ScanFromScreenSpeak"));
    });
}

void App::ScanFromScreenStop()
{
    fw::guard("App.ScanFromScreenStop", [&] {
        if (!OcravoMod::state().useReadingWindow)
            return;
        frmMain &w = mainWindow();
        // Both flags go before the speech stops, so the end event that follows is not a
        // natural one and the reader does not go on to its next item.
        facets::reading(w).naturalStop = false;
        facets::screenshotReader(w).screenshotReaderVoiceNaturalStop = false;
        facets::speaking(w).Stop();
    });
}

void App::ScanFromScreenTextReceived(const QString &text)
{
    fw::guard("App.ScanFromScreenTextReceived", [&] {
        const OcravoMod::State &ocr = OcravoMod::state();
        if (ocr.useReadingWindow && ocr.ocravoAppVersion >= readerVersion) {
            // The reader takes the picture, text and word boxes from the OCR bridge and starts
            // reading at once, coming back through the set-options and speak operations.
            ScanFromScreenSetOptions();
            facets::screenshotReader(mainWindow()).ShowScreenshotReader();
            return;
        }
        {
            fw::Clipboard board;
            board.setText(text);
        }
        facets::speaking(mainWindow())
            .SpeakIt(text, LectavoMod::VoiceStatus::ClipboardText, true,
                QStringLiteral("App.ScanFromScreenTextReceived"));
    });
}
