#include "support/Isolation.h"

#include "support/Waits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace testsupport {

namespace {

// Set in the environment of an isolated process, so that a test program it starts (a child
// run of the same executable, given a private display on purpose) keeps what it was given.
constexpr const char *kIsolatedMarker = "LECTAVO_TEST_ISOLATED";

// What reaches the user's session: their folders, display and buses.
constexpr const char *kUserVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
    "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
    "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY" };

struct State
{
    std::mutex mutex;
    std::vector<std::function<std::vector<std::string>()>> checks;
    std::vector<std::pair<std::string, QByteArray>> userValues;  // non-empty ones only
    std::unique_ptr<QTemporaryDir> root;
    std::string rootPath;
};

State &state()
{
    static auto *s = new State;  // checks may run from exit handlers
    return *s;
}

std::vector<std::string> userValuesInUse()
{
    std::vector<std::string> found;
    for (const auto &[name, value] : state().userValues) {
        if (qgetenv(name.c_str()) == value)
            found.push_back(name + " is the user's own (" + value.toStdString() + ")");
    }
    return found;
}

// The sockets offices of this process's leave where every office makes its pipe's socket:
// names beginning with the process's office pipe, which holds its process id.
void removeOfficeSockets(const std::string &pipe)
{
    const std::string prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_" + pipe;
    for (const char *folder : { "/tmp", "/var/tmp" }) {
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) == 0
                && (name.size() == prefix.size() || name[prefix.size()] == '-'))
                std::filesystem::remove(entry.path(), error);
        }
    }
}

// The file in the process's folder that names the sockets its offices listen on.
std::string officeSocketsList(const std::string &root)
{
    return root + "/office-sockets";
}

// Removes the sockets the list names (the offices that made them are gone by now).
void removeListedSockets(const std::string &root)
{
    std::ifstream list(officeSocketsList(root));
    std::error_code error;
    for (std::string path; std::getline(list, path);) {
        if (std::filesystem::is_socket(std::filesystem::symlink_status(path, error)))
            std::filesystem::remove(path, error);
    }
}

// Waits in a process of its own until this one has ended, however it ended (a time-out kills
// it without a word), and then ends what it left: the programs it started, which are in its
// process group, its folder and its offices' sockets. The group is this process's own unless it
// runs in the foreground of a terminal, where a key must still reach the whole job.
void watchOverTheEnd(const std::string &root, const std::string &pipe)
{
    const bool inTerminal = ::isatty(0) && ::tcgetpgrp(0) == ::getpgrp();
    if (!inTerminal && ::getpgrp() != ::getpid()) {
        // Out of its starter's group, a key such as Control-C no longer reaches it: it ends
        // with its starter instead (ctest, the shell of a job).
        const pid_t starter = ::getppid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != starter)
            ::raise(SIGTERM);
        ::setpgid(0, 0);
    }
    const pid_t group = ::getpgrp() == ::getpid() ? ::getpid() : 0;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t watcher = ::fork();
    if (watcher != 0) {
        // The write end stays open as long as this process lives.
        ::close(ends[0]);
        if (watcher < 0)
            ::close(ends[1]);
        return;
    }
    ::close(ends[1]);
    ::setpgid(0, 0);
    for (const int signal : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
        ::signal(signal, SIG_IGN);
    const int null = ::open("/dev/null", O_RDWR);
    for (const int fd : { 0, 1, 2 })
        ::dup2(null, fd);
    char byte = 0;
    while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) { }
    if (group > 0 && ::kill(-group, SIGTERM) == 0) {
        for (int i = 0; i < 150 && ::kill(-group, 0) == 0; ++i)
            ::usleep(20000);
        ::kill(-group, SIGKILL);
    }
    removeOfficeSockets(pipe);
    if (!root.empty()) {
        removeListedSockets(root);
        removeTree(root);
    }
    ::_exit(0);
}

}  // namespace

void removeTree(const std::string &path)
{
    // A case may leave a folder it made unwritable: it is made writable to be emptied.
    std::error_code error;
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    for (auto it = std::filesystem::recursive_directory_iterator(path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add, error);
        }
    }
    std::filesystem::remove_all(path, error);
}

void noteOfficeSockets(qint64 pid)
{
    // The process's sockets by their inodes, and the paths of those that listen in /tmp.
    std::set<std::string> inodes;
    std::error_code error;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto &entry : std::filesystem::directory_iterator(fds, error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.rfind("socket:[", 0) == 0 && target.back() == ']')
            inodes.insert(target.substr(8, target.size() - 9));
    }
    std::ifstream table("/proc/net/unix");
    std::ofstream list(officeSocketsList(processRoot()), std::ios::app);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string number, references, protocol, flags, type, state, inode, path;
        fields >> number >> references >> protocol >> flags >> type >> state >> inode >> path;
        if (inodes.count(inode) && path.find("/OSL_PIPE_") != std::string::npos
            && (path.rfind("/tmp/", 0) == 0 || path.rfind("/var/tmp/", 0) == 0))
            list << path << '\n';
    }
}

void isolateProcess()
{
    State &s = state();
    if (!qEnvironmentVariableIsEmpty(kIsolatedMarker)) {
        // A child run of a test: its folders are its parent's, which removes them.
        s.rootPath = qgetenv(kIsolatedMarker).toStdString();
        watchOverTheEnd({}, "lectavo-office-test-" + std::to_string(::getpid()));
        return;
    }
    for (const char *name : kUserVariables) {
        if (!qEnvironmentVariableIsEmpty(name))
            s.userValues.emplace_back(name, qgetenv(name));
        qunsetenv(name);
    }
    s.root = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/lectavo-process-XXXXXX"));
    const QString root = s.root->isValid() ? s.root->path() : QDir::tempPath();
    s.rootPath = root.toStdString();
    for (const auto &[name, folder] :
        { std::pair("HOME", "home"), std::pair("XDG_CONFIG_HOME", "config"),
            std::pair("XDG_DATA_HOME", "data"), std::pair("XDG_CACHE_HOME", "cache"),
            std::pair("XDG_STATE_HOME", "state"), std::pair("XDG_RUNTIME_DIR", "runtime") }) {
        const QString path = root + QLatin1Char('/') + QLatin1String(folder);
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QFile::setPermissions(
        root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Temporary files of every case and program go with the process's folder. Another user (a
    // case's program run as nobody) may pass through to a case's folder, as through /tmp, but
    // not list what is there.
    QDir().mkpath(root + QStringLiteral("/tmp"));
    for (const QString &folder : { root, QString(root + QStringLiteral("/tmp")) }) {
        QFile::setPermissions(folder,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                | QFile::ExeOther);
    }
    qputenv("TMPDIR", QFile::encodeName(root + QStringLiteral("/tmp")));
    // An office of the user's listens on the user's own pipe; this run's offices on its own.
    const QByteArray pipe = "lectavo-office-test-" + QByteArray::number(::getpid());
    qputenv("LECTAVO_OFFICE_PIPE", pipe);
    qputenv(kIsolatedMarker, QFile::encodeName(root));
    addIsolationCheck(userValuesInUse);
    watchOverTheEnd(s.rootPath, pipe.toStdString());
}

std::string processRoot()
{
    return state().rootPath;
}

QString processOfficePipe()
{
    return qEnvironmentVariable("LECTAVO_OFFICE_PIPE");
}

void endIsolation()
{
    // What a failed case left, also of folders it made unwritable; the watcher does the same
    // for a process that did not come this far.
    if (state().root) {
        removeListedSockets(state().rootPath);
        removeTree(state().rootPath);
        state().root.reset();
    }
    removeOfficeSockets(processOfficePipe().toStdString());
}

void addIsolationCheck(std::function<std::vector<std::string>()> check)
{
    std::lock_guard lock(state().mutex);
    state().checks.push_back(std::move(check));
}

std::vector<std::string> isolationFindings()
{
    std::vector<std::function<std::vector<std::string>()>> checks;
    {
        std::lock_guard lock(state().mutex);
        checks = state().checks;
    }
    std::vector<std::string> found;
    for (const auto &check : checks) {
        for (std::string &finding : check())
            found.push_back(std::move(finding));
    }
    return found;
}

QProcessEnvironment childCasesEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nor a report file of its own over this run's, nor a repeat or an order of this run's.
    for (const QString &name : env.keys()) {
        if (name.startsWith(QLatin1String("GTEST_")))
            env.remove(name);
    }
    return env;
}

namespace {

// Every thread's stack of a process that is still running, as gdb reads it; what went wrong
// when it cannot.
std::string backtraceOf(qint64 pid)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return "(no gdb to read its stacks)";
    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(gdb,
        { QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
            QStringLiteral("-nx"), QStringLiteral("-ex"), QStringLiteral("thread apply all bt") });
    if (!reader.waitForFinished(60000)) {
        reader.kill();
        reader.waitForFinished(5000);
        return "(gdb did not read its stacks within a minute)";
    }
    return QString::fromLocal8Bit(reader.readAll()).toStdString();
}

}  // namespace

std::string childCasesFailure(
    const QString &filter, const QProcessEnvironment &env, int expectedPasses)
{
    QProcessEnvironment childEnv = env;
    // The child's waits give up first, so that its own failure says which step hung.
    childEnv.insert(QLatin1String(kHangVariable), QString::number(kHangMs / 2));
    QProcess child;
    child.setProcessEnvironment(childEnv);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Ended with this process, also when a time-out kills it.
    child.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=") + filter });
    if (!child.waitForStarted(kHangMs))
        return "the child did not start: " + child.errorString().toStdString();
    const bool finished = child.waitForFinished(kHangMs);
    if (!finished) {
        // Where it is stuck, then what it said up to then.
        const std::string stacks = backtraceOf(child.processId());
        child.kill();
        child.waitForFinished(5000);
        return "the child did not end within " + std::to_string(kHangMs) + " ms:\n"
            + QString::fromLocal8Bit(child.readAll()).toStdString()
            + "\nits threads when it was given up:\n" + stacks;
    }
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    const std::string passed = "[  PASSED  ] " + std::to_string(expectedPasses) + " test";
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || output.find(passed) == std::string::npos)
        return "the child's cases did not all pass:\n" + output;
    return {};
}

}  // namespace testsupport
