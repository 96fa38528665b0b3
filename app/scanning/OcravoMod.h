// The module of the bridge to the OCR application. Its state is kept in one struct, so each
// test starts from the defaults with resetState(). Main thread only.
#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/FolderItem.h"
#include "reading/TTSVoice.h"

#include <QString>

#include <cstdint>

namespace OcravoMod {

// The type of a recognised document.
enum class DocumentTypes : std::int64_t { Txt = 0, Rtf = 1, Docx = 2, Pdf = 3 };

struct State
{
    // True from the opening of the screenshot reader window until it closes.
    bool screenshotReaderWindowShowing = false;
    // The OCR application was found installed by the start-up's set-up, and its version.
    bool scanningAvailable = false;
    double ocravoAppVersion = 0.0;
    // A screen scan's text goes to the reader window (with a new enough OCR application).
    bool useReadingWindow = false;
    bool silentScan = true;
    // The type of the last scan result saved; kept in the settings.
    DocumentTypes lastSavedFileType = DocumentTypes::Txt;
    // The folder of the last document scanned from a file, and of the last result saved;
    // nothing until one is known. Kept in the settings.
    fw::FolderItem scanFileInputDirectory;
    fw::FolderItem scanFileOutputDirectory;
    // The fill of the screenshot reader's word boxes: yellow, mostly see-through, until the
    // reading highlight's background colour is loaded.
    fw::Color ssrHighlightColour = fw::Color::RGB(255, 255, 0, 204);
    // The row of the scan language chosen in the settings; -1 while none is.
    std::int64_t selectedLanguageIndex = -1;
    // A screen scan's text has arrived: Play reads it rather than copying the selection. A
    // click in another application clears it.
    bool haveScannedFromScreen = false;

    // The screenshot reader's options, set before it reads: its highlight (0 none, 1 word,
    // 2 word trail, 3 sentence, 4 paragraph) and the voice type that decides its word split.
    std::int64_t ssrHighlightOption = 0;
    VoiceTypes ssrCurrentVoiceType = VoiceTypes::System;
};

State &state();
void resetState();

// The start-up's set-up: looks for the OCR application "Ocravo.app" in the applications
// folder, reads its version and sets scanningAvailable.
void SetupOcravo();
// The scan commands (the bridge itself is not built: each logs its request and does nothing).
void ScanFromFile(bool openResult, bool openInDefaultApp, bool picturesOnly);
void ScanFromPaper(bool openResult, bool openInDefaultApp);
void ScanFromScreen(bool maths);
// Asks where to save the recognised text of file and in which format, then starts the scan.
void ShowSaveScanFromFile(const fw::FolderItem &file, bool openResult, bool openInDefaultApp);

QString strScanFromFile(const QString &language = {});
// The word of a document type ("txt", "rtf", "docx", "pdf"; "pdf" for any other value), and
// the type of a word (letter case ignored; any other word is a pdf).
QString GetTextForDocumentType(DocumentTypes type);
DocumentTypes GetDocumentTypeFromText(const QString &word);

}  // namespace OcravoMod
