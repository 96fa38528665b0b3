// The desktop's opening of addresses and help through its opener (xdg-open), watched for its
// answer, and the start of a bundle's program by its argument list.
#include "platform/macos/Workspace.h"

#include "platform/framework/Error.h"
#include "platform/framework/Process.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/Bundles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>

namespace macos {

namespace {
struct WorkspaceState
{
    std::vector<WorkspaceRequest> *recorder = nullptr;
    QString helpFolder;
    QString addressOpener;
    // What openApplication started: each bundle's native path and process id.
    std::vector<std::pair<QString, std::int64_t>> opened;
};

WorkspaceState &state()
{
    static WorkspaceState s;
    return s;
}

// Starts the desktop's opener on target and, when it ends without opening it (an exit code
// other than 0: no application takes the address), logs that and calls notOpened. An opener
// that runs on (one that waits for the browser it started) has opened it.
void startOpener(
    const QString &opener, const QString &target, const Workspace::NotOpened &notOpened)
{
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({ target });
    process->setStandardInputFile(QProcess::nullDevice());
    // The browser it starts may outlive it and write: nothing reads a pipe then.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto failed = [process, target, notOpened](const QString &why) {
        process->deleteLater();
        fw::systemLog(QStringLiteral("Workspace: the desktop did not open an address: ") + why);
        if (notOpened)
            notOpened(target);
    };
    QObject::connect(process, &QProcess::finished, process,
        [process, failed](int code, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && code == 0)
                process->deleteLater();
            else
                failed(status == QProcess::NormalExit
                        ? QStringLiteral("its opener ended with exit code %1").arg(code)
                        : QStringLiteral("its opener crashed"));
        });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [failed](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                failed(QStringLiteral("its opener could not start"));
        });
    process->start();
}

void open(WorkspaceRequest::Kinds kind, const QString &target, const QUrl &url,
    const Workspace::NotOpened &notOpened)
{
    if (auto *r = state().recorder) {
        r->push_back({ kind, target });
        return;
    }
    // Without a screen (offscreen, in tests) there is no desktop to open anything on.
    const QString platform = QGuiApplication::platformName();
    const bool screen
        = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    QString opener = state().addressOpener;
    if (opener.isEmpty() && screen)
        opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && QCoreApplication::instance()) {
        startOpener(opener, target, notOpened);
        return;
    }
    // Without the desktop's opener Qt tries the browsers it knows.
    if (!QDesktopServices::openUrl(url))
        throw fw::Error(EIO, QStringLiteral("The desktop could not open “%1”").arg(target));
}
}  // namespace

void Workspace::openURL(const QString &address, const NotOpened &notOpened)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        throw fw::Error(EINVAL, QStringLiteral("“%1” is not an address").arg(address));
    open(WorkspaceRequest::Kinds::URL, address, url, notOpened);
}

void Workspace::openAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        open(WorkspaceRequest::Kinds::URL, address, url, {});
        return;
    }
    if (address.isEmpty())
        throw fw::Error(EINVAL, QStringLiteral("An empty text is not an address"));
    if (auto *r = state().recorder) {
        r->push_back({ WorkspaceRequest::Kinds::URL, address });
        return;
    }
    QString opener = state().addressOpener;
    if (opener.isEmpty())
        opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        throw fw::Error(ENOENT, QStringLiteral("The desktop has no program that opens addresses"));
    fw::Process::StartDetached(opener, QStringList { address });
}

void Workspace::openHelpBook(const NotOpened &notOpened)
{
    const QString folder = state().helpFolder.isEmpty() ? QCoreApplication::applicationDirPath()
            + QStringLiteral("/../share/lectavo/Resources/Help")
                                                        : state().helpFolder;
    const fw::FolderItem index(folder + QStringLiteral("/index.html"));
    if (index.isNull() || !index.Exists())
        throw fw::IOError(ENOENT, QStringLiteral("The built-in help is not installed"));
    const QUrl url = QUrl::fromLocalFile(index.NativePath());
    open(WorkspaceRequest::Kinds::HelpBook, url.toString(), url, notOpened);
}

fw::FolderItem Workspace::bundleExecutable(const fw::FolderItem &bundle)
{
    QString name = bundleInfoText(bundle, QStringLiteral("CFBundleExecutable"));
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        name = bundle.NameWithoutExtension();
    return fw::FolderItem(bundle.NativePath() + QStringLiteral("/Contents/MacOS/") + name);
}

std::int64_t Workspace::openApplication(const fw::FolderItem &bundle)
{
    const fw::FolderItem exe = bundleExecutable(bundle);
    const std::int64_t pid = fw::Process::StartDetached(exe.NativePath(), {});
    // Kept for the quit, each process once: the program opens the OCR application for every
    // scan, and a second start that finds it running ends at once.
    const std::pair<QString, std::int64_t> entry { bundle.NativePath(), pid };
    auto &opened = state().opened;
    if (std::find(opened.begin(), opened.end(), entry) == opened.end())
        opened.push_back(entry);
    return pid;
}

std::vector<std::int64_t> Workspace::openedProcesses(const fw::FolderItem &bundle)
{
    std::vector<std::int64_t> pids;
    for (const auto &[path, pid] : state().opened) {
        if (path == bundle.NativePath())
            pids.push_back(pid);
    }
    return pids;
}

void setAddressOpener(const QString &program)
{
    state().addressOpener = program;
}

void setHelpFolder(const QString &folder)
{
    state().helpFolder = folder;
}

void setWorkspaceRecorder(std::vector<WorkspaceRequest> *recorder)
{
    state().recorder = recorder;
}

}  // namespace macos
