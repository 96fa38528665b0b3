#include "Service.h"

#include "Documents.h"
#include "Recognition.h"
#include "ScanFolder.h"

#include <QDBusArgument>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <stdlib.h>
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
// while it was not running: results go only into the program's scan folder, which must be the
// user's own folder closed to others (not a link), whatever path the request reaches it by.
// The scan folder's own path, to write by.
QString requireScanFolder(const QString &folder, const char *outside)
{
    const QString own = scanFolderPath();
    struct stat scans
    { };
    struct stat given
    { };
    if (!isPrivateFolder(own))
        throw std::runtime_error("The scan folder is not there as the user's own private folder");
    if (::lstat(QFile::encodeName(own).constData(), &scans) != 0
        || ::stat(QFile::encodeName(folder).constData(), &given) != 0
        || given.st_dev != scans.st_dev || given.st_ino != scans.st_ino)
        throw std::runtime_error(outside);
    return own;
}

// Moves from into to unless something (a file, a link) is there already; false, with errno,
// when it is or the move fails.
bool moveIfFree(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace move: a new link fails as well on a taken name.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Writes a result into the scan folder under the first free name of stem ("stem.ext", then
// "stem 2.ext", …), one file per extension, all under the same name: write gets a base path in
// a folder of this request's own, and the files are moved out only onto names nothing holds.
// So a result never replaces a file it did not make, nor writes through a link. The base
// written, or "" with the reason in error.
QString writeNew(const QString &folder, const QString &stem, const QStringList &extensions,
    const std::function<bool(const QString &base, QString *error)> &write, QString *error)
{
    QByteArray pattern = QFile::encodeName(folder) + "/.ocravo-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        *error = QStringLiteral("The results cannot be written: ")
            + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    const QString own = QFile::decodeName(pattern);
    struct Remove
    {
        QString folder;
        ~Remove() { QDir(folder).removeRecursively(); }
    } remove { own };
    if (!write(own + QLatin1Char('/') + stem, error))
        return {};
    for (int n = 1; n <= 1000; ++n) {
        const QString base
            = folder + QLatin1Char('/') + (n == 1 ? stem : stem + QStringLiteral(" %1").arg(n));
        QStringList moved;
        for (const QString &ext : extensions) {
            const QByteArray from = QFile::encodeName(own + QLatin1Char('/') + stem + u'.' + ext);
            const QByteArray to = QFile::encodeName(base + u'.' + ext);
            if (!moveIfFree(from, to))
                break;
            moved << ext;
        }
        if (moved.size() == extensions.size())
            return base;
        const int why = errno;
        // Part of the set on taken names is moved back, to try the next name whole.
        for (const QString &ext : moved)
            ::rename(QFile::encodeName(base + u'.' + ext).constData(),
                QFile::encodeName(own + QLatin1Char('/') + stem + u'.' + ext).constData());
        if (why != EEXIST) {
            *error = QStringLiteral("The results cannot be written: ")
                + QString::fromLocal8Bit(std::strerror(why));
            return {};
        }
    }
    *error = QStringLiteral("The scan folder has no free name for the results");
    return {};
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// The picture of a request, or the refusal that says why there is none.
QImage pictureOf(const QString &input, const char *unreadable)
{
    QString why;
    const QImage image = readInput(input, &why);
    if (image.isNull())
        throw Refused("Unreadable", why.isEmpty() ? unreadable : qPrintable(why));
    return image;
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
    if (input.isEmpty())
        throw std::runtime_error("A screen request without its capture");
    const QFileInfo picture(input);
    // The results go beside the capture, in the scan folder.
    const QString folder
        = requireScanFolder(picture.absolutePath(), "The capture is not in the scan folder");
    const QImage image = pictureOf(input, "The capture cannot be read");
    const Recognised r = recognise(image, language(info), pictureDpi(image, 150));
    lastRecognitionMs_ = r.recognitionMs;
    QString error;
    const QString base = writeNew(
        folder, picture.completeBaseName(), { QStringLiteral("txt"), QStringLiteral("xml") },
        [&](const QString &at, QString *why) {
            if (writeBytes(at + QStringLiteral(".txt"), screenText(r).toUtf8())
                && writeBytes(at + QStringLiteral(".xml"), utf16LittleEndian(positionsXml(r))))
                return true;
            *why = QStringLiteral("The results cannot be written");
            return false;
        },
        &error);
    if (base.isEmpty())
        throw std::runtime_error(error.toStdString());
    QVariantMap done = answerTo(info);
    done.insert(QStringLiteral("com.vantrasoftware.Ocravo.OutputFilePath"),
        QString(base + QStringLiteral(".txt")));
    done.insert(
        QStringLiteral("com.vantrasoftware.Ocravo.InputFilePath"), picture.absoluteFilePath());
    done.insert(QStringLiteral("com.vantrasoftware.Ocravo.OutputXMLFilePath"),
        QString(base + QStringLiteral(".xml")));
    centre_->postNotificationName(
        QStringLiteral("com.vantrasoftware.Ocravo.ScanFromScreenComplete"), QString(), done, true);
}

// Recognises picture and writes the result document of type under the first free name of
// stem in the scan folder; the path written.
QString Service::recogniseInto(const QString &folder, const QString &stem, int type,
    const QImage &picture, const QString &lang)
{
    const Recognised r = recognise(picture, lang, pictureDpi(picture, 300));
    lastRecognitionMs_ = r.recognitionMs;
    QString error;
    const QString base = writeNew(
        folder, stem, { extensionOf(type) },
        [&](const QString &at, QString *why) {
            return !writeResult(at, type, picture, r, lang, why).isEmpty();
        },
        &error);
    if (base.isEmpty())
        throw std::runtime_error(error.toStdString());
    return base + u'.' + extensionOf(type);
}

void Service::file(const QVariantMap &info, int type)
{
    const QString input = info.value(prefix + QStringLiteral("InputFilePath")).toString();
    const QString output = info.value(prefix + QStringLiteral("OutputFilePath")).toString();
    if (input.isEmpty() || output.isEmpty())
        throw std::runtime_error("A file request without its files");
    const QFileInfo result(output);
    const QString folder
        = requireScanFolder(result.absolutePath(), "The output is not in the scan folder");
    const QImage image = pictureOf(input, "The file cannot be read as a picture or PDF");
    const QString written = recogniseInto(folder, result.fileName(), type, image, language(info));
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
    const QString scans = requireScanFolder(folder, "The output is not in the scan folder");
    QString error;
    bool noScanner = false;
    const QImage page = scanPage({}, &error, &noScanner);
    if (page.isNull() && noScanner)
        throw Refused("NoScanner", error.toStdString().c_str());
    if (page.isNull())
        throw std::runtime_error(error.toStdString());
    const int type = info.value(prefix + QStringLiteral("FileType")).toInt();
    const QString written
        = recogniseInto(scans, QStringLiteral("Scan"), type, page, language(info));
    QVariantMap done = answerTo(info);
    done.insert(QStringLiteral("com.vantrasoftware.Ocravo.OutputFilePath"), written);
    centre_->postNotificationName(
        QStringLiteral("com.vantrasoftware.Ocravo.ScanFromFileComplete"), QString(), done, true);
}

}  // namespace ocr
