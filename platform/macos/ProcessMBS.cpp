// The process cursor over /proc. The list of process ids is read when the cursor is put on
// the first process; each process's executable is read as the cursor reaches it, its owner when
// first asked, and a process that has ended by then is passed over. A walk costs a few system
// calls a process, and each is counted (fw::Process::TableWalks).
#include "platform/macos/ProcessMBS.h"

#include "platform/framework/Process.h"
#include "platform/macos/Bundles.h"
#include "platform/macos/X11Connection.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

namespace macos {

namespace {

struct ProcessState
{
    std::optional<std::uint32_t> uidOverride;
    QHash<std::int64_t, QString> bundleIDs;
    std::function<std::optional<std::int64_t>()> frontProvider;
    std::function<void(std::int64_t)> frontActivator;
};

ProcessState &state()
{
    static ProcessState s;
    return s;
}

QString procPath(std::int64_t pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

// The executable's path, "" when it cannot be read.
QString readExecutable(std::int64_t pid)
{
    const QByteArray link = QFile::encodeName(procPath(pid, "exe"));
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink(link.constData(), buf.data(), buf.size());
    if (n <= 0 || std::size_t(n) >= buf.size())
        return {};
    return QFile::decodeName(QByteArray(buf.data(), int(n)));
}

// The real user id from /proc/<pid>/status, -1 when it cannot be read.
std::int64_t readRealUid(std::int64_t pid)
{
    QFile status(procPath(pid, "status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A /proc file has no size, so it is read whole rather than line by line.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const qlonglong uid = fields.isEmpty() ? -1 : fields.first().toLongLong(&ok);
        return ok ? uid : -1;
    }
    return -1;
}

std::vector<std::int64_t> runningPids()
{
    fw::Process::CountTableWalk();
    std::vector<std::int64_t> pids;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return pids;
    while (const dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && pid > 0)
            pids.push_back(pid);
    }
    ::closedir(proc);
    std::sort(pids.begin(), pids.end());
    return pids;
}

// What names a process's display session: the X display without its screen (":0.0" and ":0"
// are one display) and the Wayland display's socket as a full path.
struct SessionDisplays
{
    QByteArray x;
    QByteArray wayland;
    bool operator==(const SessionDisplays &) const = default;
};

SessionDisplays sessionDisplays(
    const QByteArray &display, const QByteArray &wayland, const QByteArray &runtimeDir)
{
    SessionDisplays out;
    out.x = display;
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = colon < 0 ? -1 : display.indexOf('.', colon);
    if (dot >= 0)
        out.x = display.left(dot);
    out.wayland
        = wayland.isEmpty() || wayland.startsWith('/') ? wayland : runtimeDir + '/' + wayland;
    return out;
}

// The displays named by the environment the process started with; nullopt when it cannot be
// read (another user's process, a kernel thread, one that has ended).
std::optional<SessionDisplays> processDisplays(std::int64_t pid)
{
    QFile file(procPath(pid, "environ"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    if (all.isEmpty())
        return std::nullopt;
    QByteArray display, wayland, runtimeDir;
    for (const QByteArray &item : all.split('\0')) {
        if (item.startsWith("DISPLAY="))
            display = item.mid(8);
        else if (item.startsWith("WAYLAND_DISPLAY="))
            wayland = item.mid(16);
        else if (item.startsWith("XDG_RUNTIME_DIR="))
            runtimeDir = item.mid(16);
    }
    return sessionDisplays(display, wayland, runtimeDir);
}

// The login (audit) session of the process, which every process started in a login inherits;
// nullopt when it cannot be read or none was set (4294967295).
std::optional<std::uint32_t> loginSession(std::int64_t pid)
{
    QFile file(procPath(pid, "sessionid"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qulonglong id = file.readAll().trimmed().toULongLong(&ok);
    if (!ok || id >= 4294967295ULL)
        return std::nullopt;
    return std::uint32_t(id);
}

bool processExists(std::int64_t pid)
{
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%lld/status", static_cast<long long>(pid));
    return ::access(path, F_OK) == 0;
}

}  // namespace

bool ProcessMBS::load(std::size_t from)
{
    for (index_ = from; index_ < pids_.size(); ++index_) {
        const std::int64_t pid = pids_[index_];
        if (!processExists(pid))
            continue;
        pid_ = pid;
        exe_ = readExecutable(pid);
        uid_.reset();
        return true;
    }
    pid_ = 0;
    exe_.clear();
    uid_ = -1;
    return false;
}

std::int64_t ProcessMBS::UserID() const
{
    if (!uid_)
        uid_ = pid_ == 0 ? -1 : readRealUid(pid_);
    return *uid_;
}

bool ProcessMBS::GetFirstProcess()
{
    pids_ = runningPids();
    return load(0);
}

bool ProcessMBS::GetNextProcess()
{
    if (pid_ == 0)
        return false;
    return load(index_ + 1);
}

bool ProcessMBS::GetFrontProcess()
{
    std::optional<std::int64_t> front;
    if (state().frontProvider) {
        front = state().frontProvider();
    } else if (qobject_cast<QApplication *>(QCoreApplication::instance())
        && QApplication::activeWindow()) {
        front = std::int64_t(::getpid());
    }
    pids_.clear();
    if (front && *front > 0)
        pids_.push_back(*front);
    return load(0);
}

QString ProcessMBS::Name() const
{
    if (exe_.isEmpty())
        return {};
    QString name = exe_.section(QLatin1Char('/'), -1);
    // The link of a program replaced while it runs ends so; the name is still the program's.
    if (name.endsWith(QLatin1String(" (deleted)")))
        name.chop(10);
    return name;
}

QString ProcessMBS::BundleID() const
{
    if (pid_ == 0)
        return {};
    const QString registered = state().bundleIDs.value(pid_);
    if (!registered.isEmpty())
        return registered;
    // Only an executable in a bundle's Contents/MacOS has a bundle: the others are told by
    // their path alone, without a look at the disk.
    if (!exe_.contains(QLatin1String("/Contents/MacOS/")))
        return {};
    const fw::FolderItem bundle = bundleOfExecutable(exe_);
    if (bundle.isNull())
        return {};
    try {
        return bundleInfoText(bundle, QStringLiteral("CFBundleIdentifier"));
    } catch (...) {
        return {};  // an unreadable information list names no bundle
    }
}

fw::FolderItem ProcessMBS::Path() const
{
    if (exe_.isEmpty())
        return {};
    return fw::FolderItem(exe_);
}

void ProcessMBS::SetFrontProcessWithOptions(int options)
{
    (void)options;
    if (pid_ == 0)
        return;
    if (pid_ == std::int64_t(::getpid())) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (w->isVisible()) {
                w->raise();
                w->activateWindow();
            }
        }
        return;
    }
    if (state().frontActivator)
        state().frontActivator(pid_);
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        x11ActivateProcess(pid_);  // without a display there is no window to bring forward
}

bool ProcessMBS::InThisSession() const
{
    if (pid_ <= 0)
        return false;
    if (pid_ == std::int64_t(::getpid()))
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty()) {
        // No desktop: the login session is what the program's processes share, also those
        // started detached in a process session of their own.
        const std::optional<std::uint32_t> ours = loginSession(std::int64_t(::getpid()));
        if (!ours)
            return true;  // no login session is known here: none can be told apart
        return loginSession(pid_) == ours;
    }
    const std::optional<SessionDisplays> theirs = processDisplays(pid_);
    return theirs && *theirs == sessionDisplays(display, wayland, qgetenv("XDG_RUNTIME_DIR"));
}

int ProcessMBS::Terminate() const
{
    if (pid_ == 0)
        return ESRCH;
    if (exe_.isEmpty() || UserID() != std::int64_t(currentUserID()))
        return EPERM;
    // The handle pins the process: if the id has been given to another program since the
    // cursor read it, the checks below see that program and refuse.
    const int fd = ::pidfd_open(pid_t(pid_), 0);
    if (fd < 0)
        return errno;
    int result = 0;
    if (readExecutable(pid_) != exe_ || readRealUid(pid_) != UserID())
        result = EPERM;
    else if (::pidfd_send_signal(fd, SIGTERM, nullptr, 0) != 0)
        result = errno;
    ::close(fd);
    return result;
}

std::uint32_t currentUserID()
{
    const auto &o = state().uidOverride;
    return o ? *o : std::uint32_t(::getuid());
}

void setCurrentUserIDOverride(std::optional<std::uint32_t> uid)
{
    state().uidOverride = uid;
}

void registerBundleIdentifier(std::int64_t pid, const QString &bundleIdentifier)
{
    state().bundleIDs.insert(pid, bundleIdentifier);
}

void setFrontProcessProvider(std::function<std::optional<std::int64_t>()> provider)
{
    state().frontProvider = std::move(provider);
}

void setFrontProcessActivator(std::function<void(std::int64_t pid)> activator)
{
    state().frontActivator = std::move(activator);
}

void resetProcessState()
{
    state() = ProcessState {};
}

}  // namespace macos
