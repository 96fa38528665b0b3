#include "Service.h"

#include "Documents.h"
#include "Recognition.h"

#include <QDBusArgument>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace ocr {

const QString Service::busName = QStringLiteral("com.vantrasoftware.Ocravo");
const QString Service::reopenRequest = QStringLiteral("com.vantrasoftware.Ocravo.Reopen");
const QString Service::programBusName = QStringLiteral("com.vantrasoftware.Lectavo");

namespace {

const QString prefix = QStringLiteral("com.vantrasoftware.Lectavo.");
const QString screenRequest = prefix + QStringLiteral("ScanFromScreen");
const QString pdfRequest = prefix + QStringLiteral("ScanFromFileToPDFFile");
const QString textRequest = prefix + QStringLiteral("ScanFromFileToTextFile");
const QString paperRequest = prefix + QStringLiteral("ScanFromPaper");

QString language(const QVariantMap &info)
{
    return tesseractLanguage(info.value(prefix + QStringLiteral("ScanLanguage")).toLongLong());
}

// An answer's entries begin with the request's number, when it carries one, so the program
// can tell the answer to a request it gave up from the answer to its next.
QVariantMap answerTo(const QVariantMap &request)
{
    QVariantMap answer;
    const QVariant number = request.value(prefix + QStringLiteral("RequestID"));
    if (number.isValid())
        answer.insert(QStringLiteral("com.vantrasoftware.Ocravo.RequestID"), number);
    return answer;
}

// A request refused for a reason the program tells the user in words of its own: the kind
// goes into the answer beside the reason ("NoScanner", "Unreadable").
struct Refused : std::runtime_error
{
    Refused(const char *why, const char *what)
        : std::runtime_error(what)
        , kind(why)
    { }
    const char *kind;
};

// A request names a few paths and a title: far below this. A larger one is no request of the
// program's, and is dropped before anything is read or asked.
constexpr qsizetype maxRequestChars = 64 * 1024;

qsizetype requestChars(const QVariantMap &info)
{
    qsizetype total = 0;
    for (auto it = info.begin(); it != info.end(); ++it) {
        total += it.key().size();
        const QVariant &v = it.value();
        if (v.typeId() == QMetaType::QString)
            total += v.toString().size();
        else if (v.typeId() == QMetaType::QByteArray)
            total += v.toByteArray().size();
        else if (v.typeId() == qMetaTypeId<QDBusArgument>())
            return maxRequestChars + 1;  // a nested container: no part of any request
        else
            total += 8;
    }
    return total;
}

// A request names where its result goes, and any process may have taken the program's name
// while it was not running: results go only into a folder the user's own process made private
// (as the program's scan folder is), and never through a link to somewhere else.
void checkOutput(const QString &folder, const QString &result)
{
    if (!isPrivateFolder(folder))
        throw std::runtime_error("The output is not in a private folder");
    struct stat st
    { };
    if (::lstat(QFile::encodeName(result).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw std::runtime_error("The output is not a plain file");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

}  // namespace

bool isPrivateFolder(const QString &folder)
{
    struct stat st
    { };
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid() && (st.st_mode & 0077) == 0;
}

Service::Service(QDBusConnection bus)
    : centre_(std::make_unique<macos::DistributedNotificationCenter>(std::move(bus)))
{ }

bool Service::start(QString *error)
{
    if (!centre_->bus().isConnected()) {
        *error = QStringLiteral("There is no session bus");
        return false;
    }
    if (!centre_->registerName(busName)) {
        *error = QStringLiteral("The OCR application is running already");
        return false;
    }
    // Every request is checked against the program's name: its owner is followed, not asked
    // for per request.
    centre_->watchOwner(programBusName);
    // Anyone may ask: the answer only says that the application is ready, and it takes
    // requests from the program alone.
    centre_->addObserver(reopenRequest, [this](const macos::DistributedNotification &) {
        announceReady();
    });
    for (const QString &name : { screenRequest, pdfRequest, textRequest, paperRequest }) {
        centre_->addObserver(name, [this](const macos::DistributedNotification &n) {
            handle(n.name, n.userInfo, n.sender);
        });
    }
    return true;
}

void Service::announceReady()
{
    centre_->postNotificationName(
        QStringLiteral("com.vantrasoftware.Ocravo.ReadyToScan"), QString(), {}, true);
}

bool Service::reopenRunning()
{
    if (!centre_->postNotificationName(reopenRequest, QString(), {}, true))
        return false;
    // Messages leave a connection in order: once the bus has answered a later call, it has
    // the request, even if this process ends at once.
    return !centre_->ownerOf(busName).isEmpty();
}

void Service::fail(const QString &message)
{
    std::fprintf(stderr, "Ocravo: %s\n", qPrintable(message));
}

void Service::handle(const QString &name, const QVariantMap &userInfo, const QString &sender)
{
    // Requests name files to read and write: only the program itself may ask.
    const QString owner = centre_->ownerOf(programBusName);
    if (sender.isEmpty() || sender != owner) {
        fail(QStringLiteral("A request not from the program is ignored"));
        return;
    }
    if (requestChars(userInfo) > maxRequestChars) {
        fail(QStringLiteral("An oversized request is ignored"));
        return;
    }
    const bool screenKind = name.compare(screenRequest, Qt::CaseInsensitive) == 0;
    try {
        if (screenKind)
            screen(userInfo);
        else if (name.compare(pdfRequest, Qt::CaseInsensitive) == 0)
            file(userInfo, 3);
        else if (name.compare(textRequest, Qt::CaseInsensitive) == 0)
            file(userInfo, userInfo.value(prefix + QStringLiteral("FileType")).toInt());
        else if (name.compare(paperRequest, Qt::CaseInsensitive) == 0)
            paper(userInfo);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        fail(message);
        // The program learns at once that this request gets no result, rather than waiting.
        QVariantMap answer = answerTo(userInfo);
        answer.insert(QStringLiteral("com.vantrasoftware.Ocravo.Error"), message);
        if (const auto *refused = dynamic_cast<const Refused *>(&e))
            answer.insert(QStringLiteral("com.vantrasoftware.Ocravo.ErrorKind"),
                QString::fromLatin1(refused->kind));
        centre_->postNotificationName(screenKind
                ? QStringLiteral("com.vantrasoftware.Ocravo.ScanFromScreenComplete")
                : QStringLiteral("com.vantrasoftware.Ocravo.ScanFromFileComplete"),
            QString(), answer, true);
    }
}

void Service::screen(const QVariantMap &info)
{
    const QString input = info.value(prefix + QStringLiteral("InputFilePath")).toString();
    const QFileInfo picture(input);
    // The results go beside the capture, which must lie in a folder no one else can reach.
    if (input.isEmpty() || !picture.isFile() || !isPrivateFolder(picture.absolutePath()))
        throw std::runtime_error("The capture is not in a private folder");
    const QImage image = readInput(input);
    if (image.isNull())
        throw Refused("Unreadable", "The capture cannot be read");
    const Recognised r = recognise(image, language(info), pictureDpi(image, 150));
    lastRecognitionMs_ = r.recognitionMs;
    const QString base = picture.absolutePath() + QLatin1Char('/') + picture.completeBaseName();
    const QString textPath = base + QStringLiteral(".txt");
    const QString xmlPath = base + QStringLiteral(".xml");
    checkOutput(picture.absolutePath(), textPath);
    checkOutput(picture.absolutePath(), xmlPath);
    if (!writeBytes(textPath, screenText(r).toUtf8())
        || !writeBytes(xmlPath, utf16LittleEndian(positionsXml(r))))
        throw std::runtime_error("The results cannot be written");
    QVariantMap done = answerTo(info);
    done.insert(QStringLiteral("com.vantrasoftware.Ocravo.OutputFilePath"), textPath);
    done.insert(
        QStringLiteral("com.vantrasoftware.Ocravo.InputFilePath"), picture.absoluteFilePath());
    done.insert(QStringLiteral("com.vantrasoftware.Ocravo.OutputXMLFilePath"), xmlPath);
    centre_->postNotificationName(
        QStringLiteral("com.vantrasoftware.Ocravo.ScanFromScreenComplete"), QString(), done, true);
}

void Service::file(const QVariantMap &info, int type)
{
    const QString input = info.value(prefix + QStringLiteral("InputFilePath")).toString();
    const QString output = info.value(prefix + QStringLiteral("OutputFilePath")).toString();
    if (input.isEmpty() || output.isEmpty())
        throw std::runtime_error("A file request without its files");
    checkOutput(QFileInfo(output).absolutePath(), output + QLatin1Char('.') + extensionOf(type));
    const QImage image = readInput(input);
    if (image.isNull())
        throw Refused("Unreadable", "The file cannot be read as a picture or PDF");
    const QString lang = language(info);
    const Recognised r = recognise(image, lang, pictureDpi(image, 300));
    lastRecognitionMs_ = r.recognitionMs;
    QString error;
    const QString written = writeResult(output, type, image, r, lang, &error);
    if (written.isEmpty())
        throw std::runtime_error(error.toStdString());
    QVariantMap done = answerTo(info);
    done.insert(QStringLiteral("com.vantrasoftware.Ocravo.OutputFilePath"), written);
    centre_->postNotificationName(
        QStringLiteral("com.vantrasoftware.Ocravo.ScanFromFileComplete"), QString(), done, true);
}

void Service::paper(const QVariantMap &info)
{
    // The request names the folder; the page is saved there as "Scan", numbered when taken.
    const QString folder = info.value(prefix + QStringLiteral("OutputFilePath")).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw std::runtime_error("A paper scan without its folder");
    if (!isPrivateFolder(folder))
        throw std::runtime_error("The output is not in a private folder");
    QString error;
    bool noScanner = false;
    const QImage page = scanPage({}, &error, &noScanner);
    if (page.isNull() && noScanner)
        throw Refused("NoScanner", error.toStdString().c_str());
    if (page.isNull())
        throw std::runtime_error(error.toStdString());
    const int type = info.value(prefix + QStringLiteral("FileType")).toInt();
    QString base = folder + QStringLiteral("/Scan");
    for (int n = 2; QFileInfo::exists(base + QLatin1Char('.') + extensionOf(type)); ++n)
        base = folder + QStringLiteral("/Scan %1").arg(n);
    checkOutput(folder, base + QLatin1Char('.') + extensionOf(type));
    const QString lang = language(info);
    const Recognised r = recognise(page, lang, pictureDpi(page, 300));
    const QString written = writeResult(base, type, page, r, lang, &error);
    if (written.isEmpty())
        throw std::runtime_error(error.toStdString());
    QVariantMap done = answerTo(info);
    done.insert(QStringLiteral("com.vantrasoftware.Ocravo.OutputFilePath"), written);
    centre_->postNotificationName(
        QStringLiteral("com.vantrasoftware.Ocravo.ScanFromFileComplete"), QString(), done, true);
}

}  // namespace ocr
