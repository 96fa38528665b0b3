// The scan commands: a document or picture file, paper, and the screen (its permission probe,
// the capture window, and the in-process capture of a rectangle). Each fills the one request
// of the observer afresh and starts the OCR application, which answers later through it.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/SaveFileDialog.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/macos/Workspace.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcravoMod.h"
#include "scanning/ScreenshotReaderFacet.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace OcravoMod {

namespace {

// Tests for null before asking the disk, so a folder never set and one since deleted both give the
// fallback. The fallback itself is returned unchecked.
fw::FolderItem existingOr(const fw::FolderItem &folder, const fw::FolderItem &fallback)
{
    return !folder.isNull() && folder.Exists() ? folder : fallback;
}

// The set-up makes the observer only when the OCR application was found, so this throws for a
// command run without it. The commands call it inside their guard, ahead of their own
// scanningAvailable test.
MyNSNotificationObserverMBS &observer()
{
    if (!state().defaultObserver)
        throw fw::NilObjectError(QStringLiteral("defaultObserver is nil"));
    return *state().defaultObserver;
}

// Comparing the two positions keeps a dot in a folder's name from being taken for an extension:
// "/a.b/scan" has its dot at 2 and its last slash at 5, and comes back whole, while "/a/scan.pdf"
// becomes "/a/scan". Only the last extension is cut.
QString withoutExtension(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.left(dot) : path;
}

// Moves the given type to the front and leaves the others in the order pdf, docx, rtf, txt. The
// pdf list also serves a value outside the enumeration.
QString fileTypesOrder(DocumentTypes last)
{
    switch (last) {
    case DocumentTypes::Txt:
        return QStringLiteral("txt;pdf;docx;rtf");
    case DocumentTypes::Rtf:
        return QStringLiteral("rtf;pdf;docx;txt");
    case DocumentTypes::Docx:
        return QStringLiteral("docx;pdf;rtf;txt");
    case DocumentTypes::Pdf:
        break;
    }
    return QStringLiteral("pdf;docx;rtf;txt");
}

// The rectangle (global points) as the screens show it: every screen it touches adds its
// part in its global place, at the pixel density of the screen the rectangle starts on. A
// null picture when no screen shows any of it.
QImage grabScreens(const QRect &wanted)
{
    if (wanted.isEmpty())
        return {};
    // The corner can lie in a gap between screens, where no screen is found; the primary screen's
    // density is used then, and 1.0 when there is no screen at all.
    QScreen *first = QGuiApplication::screenAt(wanted.topLeft());
    if (!first)
        first = QGuiApplication::primaryScreen();
    const qreal scale = first ? first->devicePixelRatio() : 1.0;
    // The picture is sized in pixels, not points: 100 by 50 points at density 2 give 200 by 100.
    // It starts transparent, so areas that no screen covers stay see-through rather than holding
    // random memory.
    QImage picture(wanted.size() * scale, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    bool any = false;
    QPainter p(&picture);
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect part = screen->geometry().intersected(wanted);
        if (part.isEmpty())
            continue;
        // grabWindow counts from the screen's own corner. For a screen at (1920, 0), a part
        // starting at the global point (2000, 100) is grabbed from (80, 100).
        const QPoint local = part.topLeft() - screen->geometry().topLeft();
        const QPixmap grab
            = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
        if (grab.isNull())
            continue;
        // The target is scaled to the picture's pixels while the source is the whole grab, so a
        // screen of another density is stretched to fit. With the rectangle starting at x 1900 and
        // density 2, a part starting at 1920 and 80 points wide lands at pixel 40, 160 pixels
        // wide.
        p.drawPixmap(
            QRectF(QPointF(part.topLeft() - wanted.topLeft()) * scale, QSizeF(part.size()) * scale),
            grab, QRectF(grab.rect()));
        any = true;
    }
    // Painting has to end before the picture is handed out, as the painter object itself lives
    // until the function returns.
    p.end();
    return any ? picture : QImage();
}

}  // namespace

QString saveDialogFilter(DocumentTypes last)
{
    return fileTypesOrder(last);
}

void OpenOcravo()
{
    macos::Workspace::openApplication(state().scanFileOcravo);
}

// Chooses only the input; ShowSaveScanFromFile then asks for the destination and builds the
// request. A cancelled dialog gives a null item and ends the command, and without the OCR
// application the chosen file goes no further.
void ScanFromFile(bool openResult, bool openInDefaultApp, bool picturesOnly)
{
    fw::guard("OcravoMod.ScanFromFile", [&] {
        State &s = state();
        fw::OpenFileDialog dialog;
        dialog.InitialFolder = existingOr(s.scanFileInputDirectory, fw::SpecialFolder::Documents());
        dialog.Title = strScanFromFile();
        dialog.Filter
            = picturesOnly ? QStringLiteral("jpg;jpeg;png;tif;tiff") : s.allScanInputFileTypes;
        const fw::FolderItem chosen = dialog.ShowModal();
        if (!chosen.isNull() && s.scanningAvailable)
            ShowSaveScanFromFile(chosen, openResult, openInDefaultApp);
    });
}

void ShowSaveScanFromFile(const fw::FolderItem &file, bool openResult, bool openInDefaultApp)
{
    fw::guard("OcravoMod.ShowSaveScanFromFile", [&] {
        State &s = state();
        fw::SaveFileDialog dialog;
        // Tries the last output folder, then the last input folder, then Documents, skipping those
        // unset or no longer on disk.
        dialog.InitialFolder = existingOr(s.scanFileOutputDirectory,
            existingOr(s.scanFileInputDirectory, fw::SpecialFolder::Documents()));
        // Drops only the last extension, so "report.v2.pdf" suggests "report.v2". A name such as
        // ".pdf" leaves nothing, and the untitled text stands in.
        const QString base = QFileInfo(file.NativePath()).completeBaseName();
        dialog.SuggestedFileName = base.isEmpty() ? strUntitled() : base;
        dialog.Title = strSaveScanAs();
        dialog.Filter = fileTypesOrder(s.lastSavedFileType);
        const fw::FolderItem chosen = dialog.ShowModal();
        if (chosen.isNull())
            return;
        const QFileInfo result(chosen.NativePath());
        // The type follows the extension of the name chosen in the dialog; a missing or unknown
        // one counts as pdf. This type and the two folders are remembered before the request is
        // built, so they stay even when no scan starts.
        s.lastSavedFileType = GetDocumentTypeFromText(result.suffix().toLower());
        s.scanFileOutputDirectory = fw::FolderItem(result.absolutePath());
        s.scanFileInputDirectory = fw::FolderItem(QFileInfo(file.NativePath()).absolutePath());
        MyNSNotificationObserverMBS &o = observer();
        // The observer holds a single request, so whatever an earlier scan left must go before the
        // new fields are set.
        o.clearRequest();
        o.scanType = ScanTypes::File;
        o.inputFilePath = file.NativePath();
        // The path goes without its extension and the format travels separately in documentType:
        // "/a/scan.docx" is passed as "/a/scan" with Docx.
        o.outputFilePath = withoutExtension(chosen.NativePath());
        o.documentType = s.lastSavedFileType;
        o.openAfterScan = openResult;
        o.openInDefaultApp = openInDefaultApp;
        if (!s.scanningAvailable)
            return;
        fw::Dictionary parameters;
        // The event carries the other application's name and the two extensions, not the files'
        // names or paths.
        parameters.setValue(
            QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
        parameters.setValue(
            QStringLiteral("source_file_extension"), QFileInfo(file.NativePath()).suffix());
        parameters.setValue(QStringLiteral("destination_file_extension"), result.suffix());
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ScanFromFileSelected"),
            QStringLiteral("Feature"), QStringLiteral("Scan or Screen Capture"), parameters);
        // The result is written into the scan folder first.
        if (scanFolder().isNull()) {
            TellScanFolderMissing();
            return;
        }
        // Waiting begins before the application is opened, so that an answer finds the request
        // already pending.
        o.startWaiting();
        OpenOcravo();
    });
}

// Asks nothing: the result goes to the folder and in the type of the last saved scan, both left by
// ShowSaveScanFromFile or the settings. outputFilePath therefore holds a folder here, not a file's
// path as in a file scan.
void ScanFromPaper(bool openResult, bool openInDefaultApp)
{
    fw::guard("OcravoMod.ScanFromPaper", [&] {
        State &s = state();
        MyNSNotificationObserverMBS &o = observer();
        o.clearRequest();
        o.scanType = ScanTypes::Paper;
        // With no output folder known there is nowhere to put the result, so the command stops by
        // exception before the waiting starts.
        if (s.scanFileOutputDirectory.isNull())
            throw fw::NilObjectError(QStringLiteral("scanFileOutputDirectory is nil"));
        o.outputFilePath = s.scanFileOutputDirectory.NativePath();
        o.documentType = s.lastSavedFileType;
        o.openAfterScan = openResult;
        o.openInDefaultApp = openInDefaultApp;
        if (!s.scanningAvailable)
            return;
        fw::Dictionary parameters;
        parameters.setValue(
            QStringLiteral("screen"), GlobalMod::state().currentApplicationNameNotOurselves);
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ScanFromPaperSelected"),
            QStringLiteral("Feature"), QStringLiteral("Scan or Screen Capture"), parameters);
        // Checked before startWaiting, so a scan refused here does not leave the program waiting
        // for an answer.
        if (scanFolder().isNull()) {
            TellScanFolderMissing();
            return;
        }
        o.startWaiting();
        OpenOcravo();
    });
}

// Only prepares the scan. The request itself is made in StartScreenScan, once there is a captured
// picture to send.
void ScanFromScreen(bool maths)
{
    fw::guard("OcravoMod.ScanFromScreen", [&] {
        State &s = state();
        // Stored ahead of the availability test, so the flag changes even when no scan follows.
        s.isMaths = maths;
        if (!s.scanningAvailable)
            return;
        const fw::FolderItem folder = scanFolder();
        if (folder.isNull()) {
            TellScanFolderMissing();
            return;
        }
        const fw::FolderItem probe = folder.Child(QStringLiteral("OCV_Temp.png"));
        // Captures a single point at the global origin to learn whether capturing works before any
        // window is shown. On failure TakeScreenshot has already dealt with the message, so the
        // command just ends.
        if (!TakeScreenshot(0, 0, 1, 1, probe))
            return;
        GlobalMod::BringProcessWithNameToFront(GlobalMod::state().appTitle);
        if (probe.Exists())
            probe.Remove();
        frmMain &w = App::shared().mainWindow();
        if (s.screenshotReaderWindowShowing)
            facets::screenshotReader(w).CloseScreenshotReader();
        // Calling an empty std::function throws, so the hook is tested first; until one is
        // installed the command ends here quietly.
        if (showScreenCapture())
            showScreenCapture()();
    });
}

// Sets only the scan type and the picture's path; there is no output path, as the recognised text
// returns to the program. The picture has to be written before this is called.
void StartScreenScan(const fw::FolderItem &picture)
{
    fw::guard("OcravoMod.StartScreenScan", [&] {
        State &s = state();
        MyNSNotificationObserverMBS &o = observer();
        // A screen request carries nothing of an earlier file or paper request.
        o.clearRequest();
        o.scanType = ScanTypes::Screen;
        o.inputFilePath = picture.NativePath();
        if (!s.scanningAvailable)
            return;
        o.startWaiting();
        OpenOcravo();
    });
}

void TellScanFolderMissing()
{
    fw::guard("OcravoMod.TellScanFolderMissing", [] {
        fw::MessageDialog d;
        d.IconType = fw::MessageDialog::IconTypes::Caution;
        d.Message = strScanNotStarted1();
        // Shows the path from scanFolderPath(), since scanFolder() gives only a null item in this
        // case.
        d.Explanation = texts::fillPlaceholder(strScanNotStarted2(), QStringLiteral("{0}"),
            scanFolderPath(), texts::Occurrences::First);
        d.ShowModal();
    });
}

// Returns a reference so that the capture window's module can assign its function through it.
// Being a local static, it is built at the first call, whichever source file makes it.
std::function<void()> &showScreenCapture()
{
    static std::function<void()> shower;
    return shower;
}

// The name is fixed, so a new capture takes the place of the one before. Callers must test for a
// null item, which comes back when the private folder cannot be had.
fw::FolderItem screenCaptureFile()
{
    const fw::FolderItem folder = scanFolder();
    return folder.isNull() ? fw::FolderItem() : folder.Child(QStringLiteral("OCV_screenshot.png"));
}

// Wayland is tested first because an X program running in a Wayland session still reports "xcb".
// Thus "xcb" with a Wayland session gives Wayland, "offscreen" without one gives NoXServer, and
// "xcb" without one leaves only NotSaved.
CaptureFailures captureFailureReason(const QString &platformName, bool waylandSession)
{
    if (waylandSession || platformName.startsWith(QLatin1String("wayland")))
        return CaptureFailures::Wayland;
    if (platformName != QLatin1String("xcb"))
        return CaptureFailures::NoXServer;
    return CaptureFailures::NotSaved;
}

// The variable reveals a Wayland session even when the program draws through X; the platform name
// covers a session where the variable is unset or empty.
bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool TakeScreenshot(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
    const fw::FolderItem &file)
{
    return fw::guard(
        "OcravoMod.TakeScreenshot",
        [&] {
            State &s = state();
            // Under Wayland the X server shows only the windows of X programs: the capture
            // would be black where the user's page lies, so none is taken.
            const bool wayland = waylandSession();
            const QImage picture
                = wayland ? QImage() : grabScreens(QRect(int(x), int(y), int(width), int(height)));
            if (!picture.isNull() && !picture.save(file.NativePath(), "PNG"))
                GlobalMod::DebugPrint(QStringLiteral(
                    "OcravoMod.TakeScreenshot Error (1): the picture cannot be written"));
            if (!wayland && file.Exists())
                return true;
            ++s.screenshotWarnings;
            const bool systemPrompt = GlobalMod::IsProcessIDRunning(
                QStringLiteral("com.apple.accessibility.universalAccessAuthWarn"));
            // The message is held back only for the first failure since the start, and only while
            // the system's own prompt is running, so that the user does not face two at once. A
            // second failure shows it in either case, as does a first one without the prompt.
            if (!(systemPrompt && s.screenshotWarnings == 1)) {
                fw::MessageDialog d;
                d.IconType = fw::MessageDialog::IconTypes::Caution;
                const QString title = GlobalMod::state().appTitle;
                d.Message = texts::fillPlaceholder(strUnableToScreenshot1(), QStringLiteral("{0}"),
                    title, texts::Occurrences::First);
                QString why;
                // Passes on the session test made before the capture, so the reason shown agrees
                // with the decision taken there.
                switch (captureFailureReason(QGuiApplication::platformName(), wayland)) {
                case CaptureFailures::Wayland:
                    why = strUnableToScreenshotWayland();
                    break;
                case CaptureFailures::NoXServer:
                    why = strUnableToScreenshot2();
                    break;
                case CaptureFailures::NotSaved:
                    why = strUnableToScreenshotNotSaved();
                    break;
                }
                d.Explanation = texts::fillPlaceholder(
                    why, QStringLiteral("{0}"), title, texts::Occurrences::First);
                // No settings grant screen reading here: the session decides (X11 lets every
                // client read the screen, Wayland none), so the message has one button.
                d.ActionButton.Caption = GlobalMod::strClose();
                d.ShowModal();
            }
            return false;
        },
        false);
}

// Rewrites the file in place with the same pixels and a new resolution stamp, as PNG whatever its
// extension. Gives false when the picture cannot be read or written back.
bool SetPictureResolution(const fw::FolderItem &file, double dpi)
{
    return fw::guard(
        "OcravoMod.SetPictureResolution",
        [&] {
            QImage image(file.NativePath());
            if (image.isNull())
                return false;
            // The image stores dots per metre, and an inch is 0.0254 m: 144 dpi gives 5669.29,
            // rounded to 5669.
            const int perMetre = int(std::lround(dpi / 0.0254));
            image.setDotsPerMeterX(perMetre);
            image.setDotsPerMeterY(perMetre);
            return image.save(file.NativePath(), "PNG");
        },
        false);
}

}  // namespace OcravoMod
