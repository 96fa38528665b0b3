// The desktop's opening of addresses and help through QDesktopServices (xdg-open or the
// portal), and the start of a bundle's program by its argument list.
#include "platform/macos/Workspace.h"

#include "platform/framework/Error.h"
#include "platform/framework/Process.h"
#include "platform/macos/Bundles.h"

#include <QCoreApplication>
#include <QDesktopServices>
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

void open(WorkspaceRequest::Kinds kind, const QString &target, const QUrl &url)
{
    if (auto *r = state().recorder) {
        r->push_back({ kind, target });
        return;
    }
    if (!QDesktopServices::openUrl(url))
        throw fw::Error(EIO, QStringLiteral("The desktop could not open “%1”").arg(target));
}
}  // namespace

void Workspace::openURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        throw fw::Error(EINVAL, QStringLiteral("“%1” is not an address").arg(address));
    open(WorkspaceRequest::Kinds::URL, address, url);
}

void Workspace::openAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        open(WorkspaceRequest::Kinds::URL, address, url);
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

void Workspace::openHelpBook()
{
    const QString folder = state().helpFolder.isEmpty() ? QCoreApplication::applicationDirPath()
            + QStringLiteral("/../share/lectavo/Resources/Help")
                                                        : state().helpFolder;
    const fw::FolderItem index(folder + QStringLiteral("/index.html"));
    if (index.isNull() || !index.Exists())
        throw fw::IOError(ENOENT, QStringLiteral("The built-in help is not installed"));
    const QUrl url = QUrl::fromLocalFile(index.NativePath());
    open(WorkspaceRequest::Kinds::HelpBook, url.toString(), url);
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
