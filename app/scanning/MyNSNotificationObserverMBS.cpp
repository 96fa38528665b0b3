#include "scanning/MyNSNotificationObserverMBS.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "platform/framework/Clipboard.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Process.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/Workspace.h"
#include "scanning/OcravoAnswerNames.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QtEndian>

#include <cerrno>
#include <sys/stat.h>
#include <vector>

const QString MyNSNotificationObserverMBS::ocravoBusName
    = QStringLiteral("com.vantrasoftware.Ocravo");
const QString MyNSNotificationObserverMBS::lectavoBusName
    = QStringLiteral("com.vantrasoftware.Lectavo");

namespace {

using ocravoanswers::fileCompleteName;
using ocravoanswers::readyName;
using ocravoanswers::screenCompleteName;
const QString outputKey = QStringLiteral("com.vantrasoftware.Ocravo.OutputFilePath");
const QString inputKey = QStringLiteral("com.vantrasoftware.Ocravo.InputFilePath");
const QString xmlKey = QStringLiteral("com.vantrasoftware.Ocravo.OutputXMLFilePath");
// The request's number, which the OCR application gives back with its answer.
const QString requestKey = QStringLiteral("com.vantrasoftware.Lectavo.RequestID");
const QString answerKey = QStringLiteral("com.vantrasoftware.Ocravo.RequestID");
// Why the OCR application could not finish the request, in an answer without results, and
// the kind of reason where the user is told in words of their own ("NoScanner").
const QString errorKey = QStringLiteral("com.vantrasoftware.Ocravo.Error");
const QString errorKindKey = QStringLiteral("com.vantrasoftware.Ocravo.ErrorKind");

// A word-position file is a few kilobytes per line of text; more is no answer of ours.
constexpr qint64 maxResultBytes = qint64(16) << 20;

// A result file of a screen scan: a regular file (no link) directly in the private scan
// folder. Anything else named in a notification is no file of this scan.
fw::FolderItem scanResultFile(const QVariantMap &userInfo, const QString &key)
{
    const QString path = userInfo.value(key).toString();
    if (path.isEmpty())
        return {};
    struct stat st
    { };
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const QFileInfo info(path);
    const QString folder = OcravoMod::scanFolder().NativePath();
    if (folder.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() != folder) {
        GlobalMod::DebugPrint(QStringLiteral("A scan result outside the scan folder is ignored."));
        return {};
    }
    return fw::FolderItem(info.absoluteFilePath());
}

QString decodeUtf16LittleEndian(QByteArray bytes)
{
    if (bytes.size() % 2 != 0)
        bytes.chop(1);
    QString text(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    for (QChar &c : text)
        c = QChar(qFromLittleEndian(c.unicode()));
    // A byte-order mark is not part of the document.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The picture at its size in points: a capture from a display of scale s > 1 is drawn at
// pixels / s, with the full capture as its high-resolution bitmap.
fw::Picture screenPicture(const fw::FolderItem &file, double scale)
{
    fw::Picture opened = fw::Picture::Open(file.NativePath());
    if (scale <= 1.0)
        return opened;
    QImage full = opened.image();
    const int width = int(full.width() / scale);
    const int height = int(full.height() / scale);
    QImage small = full.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    small.setDevicePixelRatio(1.0);
    full.setDevicePixelRatio(scale);
    return fw::Picture::fromRepresentations({ small, full });
}

// Nothing opened the result of a scan: the user is told where it was saved, which Copy puts on
// the clipboard, to open it with a program of their own.
void tellWhereSaved(const QString &saved)
{
    fw::guard("MyNSNotificationObserverMBS.tellWhereSaved", [&] {
        fw::MessageDialog d;
        d.IconType = fw::MessageDialog::IconTypes::Caution;
        d.Message = OcravoMod::strScanNotOpened1();
        d.Explanation = texts::fillPlaceholder(OcravoMod::strScanNotOpened2(),
            QStringLiteral("{0}"), saved, texts::Occurrences::First);
        d.ActionButton.Caption = GlobalMod::strCopy();
        d.CancelButton.Visible = true;
        d.CancelButton.Caption = GlobalMod::strClose();
        if (d.ShowModal() != &d.ActionButton)
            return;
        fw::Clipboard clipboard;
        clipboard.setText(saved);
        clipboard.Close();
    });
}

bool isResultDocument(const QString &path)
{
    struct stat st
    { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const QString extension = QFileInfo(path).suffix();
    for (const char *known : { "txt", "rtf", "docx", "pdf" }) {
        if (fw::textEquals(extension, QString::fromLatin1(known)))
            return true;
    }
    return false;
}

// Copies a result out of the scan folder over the destination (which the user chose to
// replace in the save dialog), then removes it. Raises IOError; the destination then stays as
// it was.
void moveResult(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw fw::IOError(EIO, QStringLiteral("Cannot read the scan result: ") + in.errorString());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        throw fw::IOError(EIO, QStringLiteral("Cannot save the scan result: ") + out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(qint64(1) << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            throw fw::IOError(
                EIO, QStringLiteral("Cannot save the scan result: ") + out.errorString());
    }
    if (!out.commit())
        throw fw::IOError(EIO, QStringLiteral("Cannot save the scan result: ") + out.errorString());
    in.close();
    QFile::remove(from);
}

// Where the OCR application writes a file or paper scan: results go only into a private
// folder, the program's own scan folder ("" when it cannot be made).
QString stagingPath(OcravoMod::ScanTypes type)
{
    const fw::FolderItem folder = OcravoMod::scanFolder();
    if (folder.isNull())
        return {};
    return type == OcravoMod::ScanTypes::Paper ? folder.NativePath()
                                               : folder.NativePath() + QStringLiteral("/OCV_file");
}

// Where the user chose to have a result: the chosen file with the result's extension, or for a
// paper scan "Scan" in the chosen folder, numbered when that is taken.
QString destinationFor(OcravoMod::ScanTypes type, const QString &chosen, const QString &result)
{
    const QString extension = QFileInfo(result).suffix();
    if (type != OcravoMod::ScanTypes::Paper)
        return chosen + QLatin1Char('.') + extension;
    QString base = chosen + QStringLiteral("/Scan");
    for (int n = 2; QFileInfo::exists(base + QLatin1Char('.') + extension); ++n)
        base = chosen + QStringLiteral("/Scan %1").arg(n);
    return base + QLatin1Char('.') + extension;
}

}  // namespace

MyNSNotificationObserverMBS::MyNSNotificationObserverMBS()
    : centre_(std::make_unique<macos::DistributedNotificationCenter>())
{
    waitTimer_.Action = [this] {
        checkWait();
    };
}

MyNSNotificationObserverMBS::~MyNSNotificationObserverMBS() = default;

bool MyNSNotificationObserverMBS::listen()
{
    bool ok = true;
    for (const QString &name : ocravoanswers::observedNames) {
        ok = centre_->addObserver(name, [this](const macos::DistributedNotification &n) {
            GotNotification(n.name, n.userInfo, n.sender);
        }) && ok;
    }
    if (!ok) {
        // Like the accessibility bus: a desktop without a session bus is no failure of the
        // program, but scans cannot be answered there.
        GlobalMod::DebugPrint(
            QStringLiteral("The OCR application cannot be reached: there is no session bus."));
        return false;
    }
    // Each answer is checked against the OCR application's name: its owner is followed, not
    // asked for per notification.
    centre_->watchOwner(ocravoBusName);
    // The OCR application takes requests only from this name's owner. Another process that
    // holds it may be posing as this program: a failure line, which a final build keeps.
    if (!centre_->registerName(lectavoBusName))
        fw::reportFailure("MyNSNotificationObserverMBS.listen", EBUSY,
            QStringLiteral("The bus name ") + lectavoBusName
                + QStringLiteral(" is taken by another process (%1): the OCR application will "
                                 "not answer this program.")
                      .arg(centre_->processOf(centre_->ownerOf(lectavoBusName))));
    return true;
}

void MyNSNotificationObserverMBS::clearRequest()
{
    documentType = OcravoMod::DocumentTypes::Txt;
    inputFilePath.clear();
    outputFilePath.clear();
    scanType = OcravoMod::ScanTypes::Screen;
    openAfterScan = false;
    openInDefaultApp = false;
}

std::int64_t MyNSNotificationObserverMBS::answerLimitMs(OcravoMod::ScanTypes type)
{
    // A capture is one picture; a file may be a large page; paper is scanned first.
    switch (type) {
    case OcravoMod::ScanTypes::Screen:
        return 60'000;
    case OcravoMod::ScanTypes::File:
        return 180'000;
    case OcravoMod::ScanTypes::Paper:
        break;
    }
    return 300'000;
}

void MyNSNotificationObserverMBS::startWaiting()
{
    ++requestNumber_;
    OcravoMod::state().waitingForOcravo = true;
    readySeen_ = false;
    deadlineMs_ = fw::nowMs() + readyLimitMs;
    waitTimer_.setRunMode(fw::Timer::RunModes::Multiple);
}

void MyNSNotificationObserverMBS::checkWait()
{
    fw::guard("MyNSNotificationObserverMBS.checkWait", [&] {
        if (!OcravoMod::state().waitingForOcravo) {
            waitTimer_.setRunMode(fw::Timer::RunModes::Off);
            return;
        }
        if (readySeen_ && centre_->ownerOf(ocravoBusName).isEmpty()) {
            GlobalMod::DebugPrint(
                QStringLiteral("The OCR application ended without answering the scan request."));
            giveUp();
        } else if (fw::nowMs() >= deadlineMs_) {
            GlobalMod::DebugPrint(
                QStringLiteral("The OCR application did not answer the scan request in time."));
            giveUp();
        }
    });
}

void MyNSNotificationObserverMBS::giveUp()
{
    // A later answer carries this number, no longer the current one once another scan starts.
    OcravoMod::state().waitingForOcravo = false;
    waitTimer_.setRunMode(fw::Timer::RunModes::Off);
    fw::MessageDialog d;
    d.IconType = fw::MessageDialog::IconTypes::Caution;
    d.Message = OcravoMod::strScanNotAnswered1();
    d.Explanation = OcravoMod::strScanNotAnswered2();
    d.ShowModal();
}

bool MyNSNotificationObserverMBS::reportedFailure(const QVariantMap &userInfo)
{
    if (!userInfo.contains(errorKey))
        return false;
    // The earlier scan's results stay as they were: this answer has none. A failure line, so
    // that a final build, which keeps only those, still says why the user saw the message.
    fw::reportFailure("MyNSNotificationObserverMBS.GotNotification", 0,
        QStringLiteral("The OCR application could not finish the scan: ")
            + userInfo.value(errorKey).toString());
    OcravoMod::state().waitingForOcravo = false;
    waitTimer_.setRunMode(fw::Timer::RunModes::Off);
    fw::MessageDialog d;
    d.IconType = fw::MessageDialog::IconTypes::Caution;
    if (userInfo.value(errorKindKey).toString() == QLatin1String("NoScanner")) {
        d.Message = OcravoMod::strNoScanner1();
        d.Explanation = OcravoMod::strNoScanner2();
    } else {
        d.Message = OcravoMod::strScanNotAnswered1();
        d.Explanation = OcravoMod::strScanFailed2();
    }
    d.ShowModal();
    return true;
}

bool MyNSNotificationObserverMBS::answersThisRequest(const QVariantMap &userInfo)
{
    // An OCR application that gives no number back answers the request pending.
    if (!userInfo.contains(answerKey))
        return true;
    bool ok = false;
    const std::int64_t number = userInfo.value(answerKey).toLongLong(&ok);
    if (ok && number == requestNumber_)
        return true;
    GlobalMod::DebugPrint(QStringLiteral("An answer to an earlier scan request is ignored."));
    return false;
}

void MyNSNotificationObserverMBS::GotNotification(
    const QString &name, const QVariantMap &userInfo, const QString &sender)
{
    fw::guard("MyNSNotificationObserverMBS.GotNotification", [&] {
        GlobalMod::DebugPrint(QStringLiteral("Notification name: ") + name);
        OcravoMod::State &s = OcravoMod::state();
        if (!name.contains(QStringLiteral("com.vantrasoftware.Ocravo"), Qt::CaseInsensitive)
            || !s.waitingForOcravo)
            return;
        // Only the OCR application itself answers a request: any other connection on the bus
        // could name files for the program to read, delete or open.
        const QString owner = centre_->ownerOf(ocravoBusName);
        if (sender.isEmpty() || owner != sender) {
            GlobalMod::DebugPrint(
                QStringLiteral("A notification not from the OCR application is ignored."));
            return;
        }
        if (fw::textEquals(name, readyName)) {
            // From now on the OCR application has the scan's own time to answer.
            readySeen_ = true;
            deadlineMs_ = fw::nowMs() + answerLimitMs(scanType);
            postRequest();
        } else if (fw::textEquals(name, screenCompleteName)) {
            if (answersThisRequest(userInfo) && !reportedFailure(userInfo))
                screenComplete(userInfo);
        } else if (fw::textEquals(name, fileCompleteName)) {
            if (answersThisRequest(userInfo) && !reportedFailure(userInfo))
                fileComplete(userInfo);
        }
    });
}

void MyNSNotificationObserverMBS::postRequest()
{
    const OcravoMod::State &s = OcravoMod::state();
    QVariantMap info;
    info.insert(QStringLiteral("com.vantrasoftware.Lectavo.InputFilePath"), inputFilePath);
    // A file or paper scan is written into the scan folder, and moved from there to where the
    // user chose once it is done.
    info.insert(QStringLiteral("com.vantrasoftware.Lectavo.OutputFilePath"),
        scanType == OcravoMod::ScanTypes::Screen ? outputFilePath : stagingPath(scanType));
    info.insert(QStringLiteral("com.vantrasoftware.Lectavo.FileType"),
        qlonglong(static_cast<std::int64_t>(documentType)));
    info.insert(QStringLiteral("com.vantrasoftware.Lectavo.ScanLanguage"),
        qlonglong(s.selectedLanguageIndex));
    info.insert(QStringLiteral("com.vantrasoftware.Lectavo.Silent"), s.silentScan);
    info.insert(
        QStringLiteral("com.vantrasoftware.Lectavo.WindowTitle"), GlobalMod::state().appTitle);
    info.insert(requestKey, qlonglong(requestNumber_));
    QString request;
    switch (scanType) {
    case OcravoMod::ScanTypes::Screen:
        request = QStringLiteral("com.vantrasoftware.Lectavo.ScanFromScreen");
        break;
    case OcravoMod::ScanTypes::File:
        request = documentType == OcravoMod::DocumentTypes::Pdf
            ? QStringLiteral("com.vantrasoftware.Lectavo.ScanFromFileToPDFFile")
            : QStringLiteral("com.vantrasoftware.Lectavo.ScanFromFileToTextFile");
        break;
    case OcravoMod::ScanTypes::Paper:
        request = QStringLiteral("com.vantrasoftware.Lectavo.ScanFromPaper");
        break;
    }
    if (request.isEmpty())
        return;
    centre_->postNotificationName(request, QString(), info, true);
}

void MyNSNotificationObserverMBS::screenComplete(const QVariantMap &userInfo)
{
    OcravoMod::State &s = OcravoMod::state();
    s.waitingForOcravo = false;
    waitTimer_.setRunMode(fw::Timer::RunModes::Off);
    if (userInfo.isEmpty())
        return;
    const fw::FolderItem textFile = scanResultFile(userInfo, outputKey);
    const fw::FolderItem pictureFile = scanResultFile(userInfo, inputKey);
    const fw::FolderItem xmlFile = scanResultFile(userInfo, xmlKey);
    // The three files are the program's to remove once read, whatever they held and whatever
    // fails after this.
    struct RemoveResults
    {
        std::vector<fw::FolderItem> files;
        ~RemoveResults()
        {
            for (const fw::FolderItem &f : files)
                fw::guard("MyNSNotificationObserverMBS.screenComplete (remove)", [&] {
                    if (!f.isNull() && f.Exists())
                        f.Remove();
                });
        }
    } removeResults { { textFile, pictureFile, xmlFile } };

    // Each part read by itself: a damaged picture or word-position file costs only that part,
    // and the text still reaches the reader (which reads it without boxes when it has no
    // positions).
    s.ssrText = fw::guard(
        "MyNSNotificationObserverMBS.screenComplete (text)",
        [&] {
            if (textFile.isNull() || !textFile.Exists())
                return QString();
            return QString::fromUtf8(fw::readFileBytes(textFile, maxResultBytes));
        },
        QString());
    const QString text = s.ssrText;

    // A completion without a picture or word positions must not leave the previous scan's
    // behind: its boxes would be drawn over another picture.
    s.ssrImage = fw::guard(
        "MyNSNotificationObserverMBS.screenComplete (picture)",
        [&] {
            if (pictureFile.isNull() || !pictureFile.Exists())
                return fw::Picture();
            return screenPicture(pictureFile, s.screenScale);
        },
        fw::Picture());

    s.ssrXMLCoordinates.reset();
    s.ssrXMLCoordinates = fw::guard(
        "MyNSNotificationObserverMBS.screenComplete (positions)",
        [&]() -> std::shared_ptr<fw::XMLDocument> {
            if (xmlFile.isNull() || !xmlFile.Exists())
                return nullptr;
            QString xml = decodeUtf16LittleEndian(fw::readFileBytes(xmlFile, maxResultBytes));
            if (xml.isEmpty())
                return nullptr;
            const qsizetype at
                = xml.indexOf(QStringLiteral("encoding=\"UTF-16\""), 0, Qt::CaseInsensitive);
            if (at >= 0)
                xml.replace(at, 16, QStringLiteral("encoding=\"UTF-8\""));
            return std::make_shared<fw::XMLDocument>(xml);
        },
        std::shared_ptr<fw::XMLDocument>());

    s.haveScannedFromScreen = true;
    App::shared().ScanFromScreenTextReceived(text);
}

void MyNSNotificationObserverMBS::fileComplete(const QVariantMap &userInfo)
{
    OcravoMod::State &s = OcravoMod::state();
    s.waitingForOcravo = false;
    waitTimer_.setRunMode(fw::Timer::RunModes::Off);
    if (userInfo.isEmpty())
        return;
    const QString reported = userInfo.value(outputKey).toString();
    if (reported.isEmpty() || scanType == OcravoMod::ScanTypes::Screen || outputFilePath.isEmpty())
        return;
    // The OCR application wrote into the scan folder; the program itself puts the result where
    // the user chose, whether or not it is opened.
    const fw::FolderItem staged = scanResultFile(userInfo, outputKey);
    const bool delivered = !staged.isNull() && isResultDocument(staged.NativePath());
    const QString path = destinationFor(scanType, outputFilePath, reported);
    if (delivered)
        moveResult(staged.NativePath(), path);
    if (!openAfterScan)
        return;
    const QFileInfo info(path);
    s.scanFileOutputDirectory = fw::FolderItem(info.absolutePath());
    s.lastSavedFileType = OcravoMod::GetDocumentTypeFromText(info.suffix());
    // Only a document of the four result kinds is opened: the desktop would run a program or
    // a launcher handed to it under another name.
    if (!delivered || !isResultDocument(path))
        return;
    const QString saved = info.absoluteFilePath();
    const bool pdf = s.lastSavedFileType == OcravoMod::DocumentTypes::Pdf;
    const bool started = fw::guard(
        "MyNSNotificationObserverMBS.fileComplete (open)",
        [&] {
            if (!pdf || openInDefaultApp) {
                // The desktop's opener may find no program for the document only after this
                // has returned: it says so through the callback.
                macos::Workspace::openURL(QUrl::fromLocalFile(saved).toString(QUrl::FullyEncoded),
                    [saved](const QString &) {
                        tellWhereSaved(saved);
                    });
                return true;
            }
            const fw::FolderItem folivo
                = facets::installedSoftware(App::shared().mainWindow()).folivoFile;
            if (folivo.isNull() || !folivo.Exists())
                throw fw::IOError(ENOENT, QStringLiteral("The PDF reader is not installed"));
            fw::Process::StartDetached(
                macos::Workspace::bundleExecutable(folivo).NativePath(), { saved });
            return true;
        },
        false);
    if (!started)
        tellWhereSaved(saved);
}
