// The module of the bridge to the OCR application. Its state is kept in one struct, so each
// test starts from the defaults with resetState(). Main thread only.
#pragma once

#include "core/AppTexts.h"
#include "platform/framework/Color.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/XMLDocument.h"
#include "reading/TTSVoice.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class MyNSNotificationObserverMBS;

namespace OcravoMod {

// The type of a recognised document.
enum class DocumentTypes : std::int64_t { Txt = 0, Rtf = 1, Docx = 2, Pdf = 3 };
// The kind of scan a request asks for.
enum class ScanTypes : std::int64_t { Screen = 0, File = 1, Paper = 2 };

// A kind of file offered by the scan dialogs: its name, extensions (separated by ";"), the
// type identifiers it conforms to (separated by ",") and its own type identifier.
struct FileType
{
    QString name;
    QString extensions;
    QString conformsTo;
    QString typeIdentifier;
    bool operator==(const FileType &) const = default;
};

struct State
{
    // True from the opening of the screenshot reader window until it closes.
    bool screenshotReaderWindowShowing = false;
    // The OCR application was found installed by the start-up's set-up; its bundle, and its
    // major and minor version as one number (2.1 for "2.1.3").
    bool scanningAvailable = false;
    fw::FolderItem scanFileOcravo;
    double ocravoAppVersion = 1.0;
    // The one observer of the OCR application's notifications, holding the pending request;
    // made by the set-up only when the OCR application was found.
    std::shared_ptr<MyNSNotificationObserverMBS> defaultObserver;
    // A request was started and its completion is awaited.
    bool waitingForOcravo = false;
    // A screen scan's text goes to the reader window (with a new enough OCR application).
    bool useReadingWindow = false;
    // The silent flag every request carries.
    bool silentScan = false;
    // The type of the last scan result saved; kept in the settings.
    DocumentTypes lastSavedFileType = DocumentTypes::Txt;
    // The folder of the last document scanned from a file, and of the last result saved;
    // nothing until one is known. Kept in the settings.
    fw::FolderItem scanFileInputDirectory;
    fw::FolderItem scanFileOutputDirectory;
    // The fill of the screenshot reader's word boxes: yellow, mostly see-through, until the
    // reading highlight's background colour is loaded.
    fw::Color ssrHighlightColour = fw::Color::RGB(255, 255, 0, 204);
    // The scan language the set-up found (the OCR application's own choice, else the
    // interface language's), and the one every request carries: a language number of the OCR
    // application, the row of the settings' scan-language pop-up.
    std::int64_t scanLanguageIndex = 0;
    std::int64_t selectedLanguageIndex = 0;
    // The result types of the save dialog and the picture types a scan takes, made by the
    // set-up; the open dialog's filter of scan input (JPEG, PDF, PNG, TIFF).
    std::optional<FileType> fileTypeDOCX, fileTypePDF, fileTypeRTF, fileTypeTXT;
    std::optional<FileType> fileTypeJPEG, fileTypePNG, fileTypeTIFF;
    QString allScanInputFileTypes;
    // The screen scan in progress is a maths scan (read by the capture window).
    bool isMaths = false;
    // Failed screen captures since start; never reset.
    std::int64_t screenshotWarnings = 0;
    // Pixels per point of the display that held the last capture (set by the capture window).
    double screenScale = 1.0;
    // The last screen scan: the captured rectangle in global points (set by the capture
    // window), its picture, recognised text and word positions (set on its completion; no
    // document until one came).
    fw::Rect ssrRect;
    fw::Picture ssrImage;
    QString ssrText;
    std::shared_ptr<fw::XMLDocument> ssrXMLCoordinates;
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

// The start-up's set-up: looks for the OCR application "Ocravo.app" in the folder "Vantra
// Software" of the shared application data, reads its version and its scan language, makes
// the observer, and defines the file types (also without the OCR application).
void SetupOcravo();
// Makes defaultObserver and has it listen for the OCR application's three notifications.
void ListenForScanningNotifications();
// The OCR application's language number for an interface language code ("en-GB" 0, "sv" 5).
std::int64_t GetDefaultScanIndex(const QString &languageCode);
// Where the OCR application is looked for.
fw::FolderItem ocravoBundle();
// The dialog filter of several file types: their extensions, separated by ";".
QString combinedFilter(const std::vector<FileType> &types);
// The user's private folder (mode 0700, the user's own, no link) for the files handed to and
// from the OCR application: scanFolderPath(), made when missing with the folders above it
// (each 0700). Whatever else stands in its place (a link, to itself or elsewhere, a file,
// another user's folder) is set aside beside it under "<name>.set-aside" and a folder made
// anew. A null item when no such folder can be had (logged).
fw::FolderItem scanFolder();
// $XDG_RUNTIME_DIR/lectavo-scans, else Lectavo/Scans in the user's application data.
QString scanFolderPath();
// Tells the user that a scan cannot start because scanFolder() could not be had.
void TellScanFolderMissing();
// The scan commands. Each fills the observer's request afresh and, with the OCR application
// installed, sets waitingForOcravo and starts it; none waits for it.
void ScanFromFile(bool openResult, bool openInDefaultApp, bool picturesOnly);
void ScanFromPaper(bool openResult, bool openInDefaultApp);
// Stores maths in isMaths; with the OCR application, probes the capture, closes an open
// screenshot reader and shows the capture window (through showScreenCapture).
void ScanFromScreen(bool maths);
// Asks where to save the recognised text of file and in which format, then starts the scan.
void ShowSaveScanFromFile(const fw::FolderItem &file, bool openResult, bool openInDefaultApp);
// The save dialog's result types, the last saved first ("pdf;docx;rtf;txt").
QString saveDialogFilter(DocumentTypes last);
// Starts (or brings forward) the OCR application.
void OpenOcravo();

// What the capture window uses: the picture file of a screen capture (in the private scan
// folder), the capture of a rectangle in global points into file (true when the file exists
// afterwards; otherwise the user is told, by the rule of the failed captures), the picture's
// resolution stamp, and the start of the screen request for the captured picture.
fw::FolderItem screenCaptureFile();
bool TakeScreenshot(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
    const fw::FolderItem &file);
bool SetPictureResolution(const fw::FolderItem &file, double dpi);
// Why a capture gave no picture, which its message explains: a Wayland session (its X server
// shows only the windows of X programs, so nothing is captured there), no X server to read the
// screen from, or a picture that could not be kept.
enum class CaptureFailures { Wayland, NoXServer, NotSaved };
// The reason in a session: the platform the program draws on ("xcb", "wayland", "offscreen")
// and whether the desktop session is Wayland's.
CaptureFailures captureFailureReason(const QString &platformName, bool waylandSession);
// The desktop session is Wayland's: WAYLAND_DISPLAY is set, or the program draws through it.
bool waylandSession();
void StartScreenScan(const fw::FolderItem &picture);
// Shows the capture window; installed by the capture window's module (nothing until then).
std::function<void()> &showScreenCapture();

// The module's texts in the interface language given (empty: the current one), or their
// English default where that language has none.
#define LECTAVO_TEXT(name, english) QString name(const QString &language = {});
#include "scanning/OcravoModTexts.def"
#undef LECTAVO_TEXT
// The module's text constants, in their list's order.
std::span<const texts::TextConstant> textConstants();
// The word of a document type ("txt", "rtf", "docx", "pdf"; "pdf" for any other value), and
// the type of a word (letter case ignored; any other word is a pdf).
QString GetTextForDocumentType(DocumentTypes type);
DocumentTypes GetDocumentTypeFromText(const QString &word);

}  // namespace OcravoMod
