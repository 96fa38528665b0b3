// Programs started over QProcess in a process group of their own, so that a time-out ends
// the whole group, the program's own children included.
#include "platform/framework/Process.h"

#include "platform/framework/Error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace fw {

namespace {

// The executable for program, or IOError when there is none to start.
QString findProgram(const QString &program)
{
    // A name with a slash is taken as a path as it stands. Others are looked up in PATH, where no
    // match gives an empty string.
    const QString path
        = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw IOError(ENOENT, QStringLiteral("Cannot start “%1”: No such program").arg(program));
    // isFile is asked too, because a folder usually has its execute bit set and would pass
    // isExecutable alone.
    if (!info.isFile() || !info.isExecutable())
        throw IOError(EACCES, QStringLiteral("Cannot start “%1”: Not an executable").arg(program));
    return path;
}

void start(QProcess &process, const QString &program, const QStringList &arguments,
    const QByteArray &input)
{
    process.setProgram(findProgram(program));
    process.setArguments(arguments);
    // Runs in the child before the program starts and makes it the leader of a new group numbered
    // by its own process id: child 4321 leads group 4321, which endGroup addresses as -4321.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
    });
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        throw IOError(
            EIO, QStringLiteral("Cannot start “%1”: %2").arg(program, process.errorString()));
    }
    if (!input.isEmpty())
        process.write(input);
    // The channel closes once the buffered input has been written. Without this, a program that
    // reads its input to the end would go on waiting for more.
    process.closeWriteChannel();
}

void endGroup(QProcess &process)
{
    ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished(-1);
}

}  // namespace

ProcessResult Process::Run(
    const QString &program, const QStringList &arguments, int timeoutMs, const QByteArray &input)
{
    QProcess process;
    start(process, program, arguments, input);

    ProcessResult result;
    // The limit covers the whole run, whether the program writes or not; -1 waits without one.
    if (!process.waitForFinished(timeoutMs)) {
        result.TimedOut = true;
        endGroup(process);
    }
    result.Output = QString::fromUtf8(process.readAllStandardOutput());
    result.ErrorOutput = QString::fromUtf8(process.readAllStandardError());
    // After a time-out or a death by signal there is no exit code of the program's own, so
    // ExitCode keeps its initial value.
    if (!result.TimedOut && process.exitStatus() == QProcess::NormalExit)
        result.ExitCode = process.exitCode();
    return result;
}

ProcessResult Process::RunWhileAnswering(const QString &program, const QStringList &arguments,
    const QByteArray &input, int idleTimeoutMs)
{
    QProcess process;
    start(process, program, arguments, input);

    ProcessResult result;
    // Kept as raw bytes until the end: a UTF-8 character split between two reads would be damaged
    // if the parts were decoded separately.
    QByteArray output;
    QElapsedTimer silence;
    silence.start();
    // waitForReadyRead also writes the input as the program takes it.
    while (process.state() != QProcess::NotRunning) {
        // With a limit of 5000 and 3000 ms of silence, 2000 are left to wait. Output restarts the
        // clock, so the whole run may last far longer than the limit; standard error does not
        // count as an answer.
        const qint64 left = idleTimeoutMs - silence.elapsed();
        if (left <= 0) {
            result.TimedOut = true;
            endGroup(process);
            break;
        }
        if (process.waitForReadyRead(int(left))) {
            output += process.readAllStandardOutput();
            silence.restart();
        } else if (process.state() != QProcess::NotRunning && silence.elapsed() < idleTimeoutMs) {
            // Its output closed while it runs on: wait for its end within the same limit.
            process.waitForFinished(int(idleTimeoutMs - silence.elapsed()));
        }
    }
    output += process.readAllStandardOutput();
    result.Output = QString::fromUtf8(output);
    result.ErrorOutput = QString::fromUtf8(process.readAllStandardError());
    if (!result.TimedOut && process.exitStatus() == QProcess::NormalExit)
        result.ExitCode = process.exitCode();
    return result;
}

std::int64_t Process::StartDetached(
    const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    QProcess process;
    process.setProgram(findProgram(program));
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    // Null devices, so that the program, which may outlive the caller, does not hold on to the
    // caller's own streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        throw IOError(
            EIO, QStringLiteral("Cannot start “%1”: %2").arg(program, process.errorString()));
    }
    return pid;
}

namespace {
std::atomic<std::uint64_t> tableWalks { 0 };
}  // namespace

void Process::CountTableWalk()
{
    tableWalks.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Process::TableWalks()
{
    return tableWalks.load(std::memory_order_relaxed);
}

namespace {
// The state letter of a process's status ('R', 'S', 'T', 'Z', ...); 0 when it is not there.
char processStateLetter(std::int64_t pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) S ...": the name may hold anything, so the state follows its last ')'.
    const QByteArray line = status.read(512);
    // In "42 (a) b) S 1" the last bracket is the one after b, and the state S stands two places
    // on.
    const qsizetype close = line.lastIndexOf(')');
    // '?' is a letter that neither Stopped nor Ended looks for.
    if (close < 0 || close + 2 >= line.size())
        return '?';
    return line.at(close + 2);
}
}  // namespace

bool Process::Stopped(std::int64_t pid)
{
    if (pid <= 0)
        return false;
    const char state = processStateLetter(pid);
    return state == 'T' || state == 't';
}

bool Process::Ended(std::int64_t pid)
{
    // Without this test, 0 would find no entry under /proc and count as ended.
    if (pid <= 0)
        return false;
    const char state = processStateLetter(pid);
    // 'Z' is a process that has ended but that its parent has not collected yet, so its entry is
    // still there.
    return state == 0 || state == 'Z' || state == 'X';
}

}  // namespace fw
