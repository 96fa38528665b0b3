// The OCR bridge's set-up at start: finding the OCR application, its version and scan
// language, the notification observer, and the scan dialogs' file types.
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/apps/ocr/ScanFolder.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/macos/Bundles.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "scanning/MyNSNotificationObserverMBS.h"
#include "scanning/OcravoMod.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace OcravoMod {

namespace {

const QString ocravoDomain = QStringLiteral("com.vantrasoftware.Ocravo");

// "2.1.3" gives 2.1, "10.0" 10.0; a version without a full stop, or none, gives 1.0.
double versionNumber(QString version)
{
    version.remove(QLatin1Char('\r'));
    version.remove(QLatin1Char('\n'));
    const QStringList parts = version.split(QLatin1Char('.'));
    if (version.isEmpty() || parts.size() < 2)
        return 1.0;
    bool ok = false;
    const double number = QString(parts[0] + QLatin1Char('.') + parts[1]).toDouble(&ok);
    return ok ? number : 1.0;
}

// The OCR application's own scan language, when its preferences hold one.
std::optional<std::int64_t> storedScanLanguage()
{
    const std::shared_ptr<macos::NSUserDefaultsMBS> prefs
        = macos::NSUserDefaultsMBS::forDomain(ocravoDomain);
    if (!prefs->file().Exists())
        return std::nullopt;
    // Written without a type, the number may be kept as text.
    const QVariant value = prefs->objectForKey(QStringLiteral("scanlanguage"));
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const std::int64_t number = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Moves what stands at path in the folder's place (a link, to itself or elsewhere; a file;
// a folder of another user's) aside under a free name beside it, so that nothing of it is
// lost and a folder of the user's own can be made there.
void setAside(const QString &path)
{
    QString aside = path + QStringLiteral(".set-aside");
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".set-aside-%1").arg(n);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        throw fw::IOError(
            errno, QStringLiteral("Cannot set aside what stands in the scan folder's place"));
    GlobalMod::DebugPrint(
        QStringLiteral("OcravoMod.scanFolder: what stood in the scan folder's place "
                       "was not the user's own folder; it was set aside as ")
        + aside);
}

// Makes every missing folder of path, each for the user alone (0700); one that is there
// (through a link too: a home folder may be one) is left as it is.
void makeMissingFolders(const QString &path)
{
    if (QFileInfo(path).isDir())
        return;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path)
        makeMissingFolders(parent);
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        throw fw::IOError(errno, QStringLiteral("Cannot make the scan folder"));
}

// Makes path a folder of the user's alone (0700), with the folders above it. Anything else
// in its place is set aside first.
void makePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    { };
    if (::lstat(native.constData(), &st) == 0 && !(S_ISDIR(st.st_mode) && st.st_uid == ::getuid()))
        setAside(path);
    makeMissingFolders(QFileInfo(path).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw fw::IOError(errno, QStringLiteral("Cannot make the scan folder"));
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw fw::IOError(EPERM, QStringLiteral("The scan folder is not the user's own"));
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw fw::IOError(errno, QStringLiteral("Cannot make the scan folder private"));
}

void defineFileTypes(State &s)
{
    const QString data = QStringLiteral("public.data");
    s.fileTypeDOCX = FileType { strFileDOCX(), QStringLiteral("docx"), data,
        QStringLiteral("org.openxmlformats.wordprocessingml.document") };
    s.fileTypePDF
        = FileType { strFilePDF(), QStringLiteral("pdf"), data, QStringLiteral("com.adobe.pdf") };
    s.fileTypeRTF
        = FileType { strFileRTF(), QStringLiteral("rtf"), data, QStringLiteral("public.rtf") };
    s.fileTypeTXT = FileType { strFileTXT(), QStringLiteral("txt"),
        QStringLiteral("public.data,public.content"), QStringLiteral("public.plain-text") };
    const QString image = QStringLiteral("public.image,public.data");
    s.fileTypeJPEG = FileType { QStringLiteral("JPEG"), QStringLiteral("jpg;jpeg"), image,
        QStringLiteral("public.jpeg") };
    s.fileTypePNG = FileType { QStringLiteral("PNG"), QStringLiteral("png"), image,
        QStringLiteral("public.png") };
    s.fileTypeTIFF = FileType { QStringLiteral("TIFF"), QStringLiteral("tif;tiff"), data,
        QStringLiteral("public.tiff") };
    s.allScanInputFileTypes
        = combinedFilter({ *s.fileTypeJPEG, *s.fileTypePDF, *s.fileTypePNG, *s.fileTypeTIFF });
}

}  // namespace

QString combinedFilter(const std::vector<FileType> &types)
{
    QStringList extensions;
    for (const FileType &t : types)
        extensions += t.extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return extensions.join(QLatin1Char(';'));
}

fw::FolderItem scanFolder()
{
    return fw::guard(
        "OcravoMod.scanFolder",
        []() -> fw::FolderItem {
            const QString path = scanFolderPath();
            makePrivateFolder(path);
            return fw::FolderItem(QFileInfo(path).canonicalFilePath());
        },
        fw::FolderItem());
}

QString scanFolderPath()
{
    return ocr::scanFolderPath();
}

fw::FolderItem ocravoBundle()
{
    return fw::SpecialFolder::SharedApplicationData()
        .Child(QStringLiteral("Vantra Software"))
        .Child(QStringLiteral("Ocravo.app"));
}

void SetupOcravo()
{
    fw::guard("OcravoMod.SetupOcravo", [] {
        State &s = state();
        try {
            s.scanFileOcravo = ocravoBundle();
        } catch (const fw::Error &) {
            s.scanFileOcravo = fw::FolderItem();
        }
        try {
            s.scanningAvailable = !s.scanFileOcravo.isNull() && s.scanFileOcravo.Exists();
        } catch (const fw::Error &) {
            s.scanningAvailable = false;
        }
        if (s.scanningAvailable) {
            QString version;
            try {
                version = macos::bundleInfoText(
                    s.scanFileOcravo, QStringLiteral("CFBundleShortVersionString"));
            } catch (const fw::Error &) {
                version.clear();  // an unreadable list counts as no version
            }
            s.ocravoAppVersion = versionNumber(version);
            ListenForScanningNotifications();
            s.scanLanguageIndex
                = storedScanLanguage().value_or(GetDefaultScanIndex(GlobalMod::strLanguage()));
            s.selectedLanguageIndex = s.scanLanguageIndex;
        }
        defineFileTypes(s);
    });
}

void ListenForScanningNotifications()
{
    fw::guard("OcravoMod.ListenForScanningNotifications", [] {
        auto observer = std::make_shared<MyNSNotificationObserverMBS>();
        observer->listen();
        state().defaultObserver = std::move(observer);
    });
}

std::int64_t GetDefaultScanIndex(const QString &languageCode)
{
    return fw::guard(
        "OcravoMod.GetDefaultScanIndex",
        [&]() -> std::int64_t {
            const QString code = languageCode.left(2).toLower();
            struct Row
            {
                const char *code;
                std::int64_t number;
            };
            // "cs" is Czech's code; "cz" is kept for profiles stored with it.
            static constexpr Row rows[] = { { "en", 0 }, { "fr", 2 }, { "nl", 3 }, { "de", 1 },
                { "pl", 16 }, { "es", 10 }, { "no", 4 }, { "nb", 4 }, { "nn", 4 }, { "it", 13 },
                { "da", 7 }, { "sv", 5 }, { "fi", 6 }, { "ko", 122 }, { "cz", 17 }, { "cs", 17 } };
            if (code == QLatin1String("pt"))
                return fw::textEquals(languageCode, QStringLiteral("pt")) ? 9 : 45;
            for (const Row &r : rows) {
                if (code == QLatin1String(r.code))
                    return r.number;
            }
            return 0;
        },
        std::int64_t(0));
}

}  // namespace OcravoMod
