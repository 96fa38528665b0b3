// Starting other programs. A program is always started from its argument list, never through a
// shell, so no argument is ever read as shell syntax. Run blocks the main thread while it waits
// (no events run); a time-out ends the program and its children. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace fw {

struct ProcessResult
{
    int ExitCode = -1;  // -1 when the program was ended by a signal or the time-out
    QString Output;  // standard output, as UTF-8
    QString ErrorOutput;  // standard error, as UTF-8
    bool TimedOut = false;
};

struct Process
{
    // Runs program (a path, or a name looked up in PATH) with arguments and waits for it,
    // at most timeoutMs (-1: as long as it takes). input is written to its standard input.
    // Raises IOError when it cannot be started (ENOENT, EACCES).
    static ProcessResult Run(const QString &program, const QStringList &arguments,
        int timeoutMs = 30000, const QByteArray &input = {});
    // Like Run, but the limit is on silence: the program is ended (TimedOut) when it writes
    // nothing to its standard output for idleTimeoutMs, however long it runs while it keeps
    // answering. For a program that answers many requests of one input, one answer at a time.
    static ProcessResult RunWhileAnswering(const QString &program, const QStringList &arguments,
        const QByteArray &input, int idleTimeoutMs);
    // Starts program without waiting; it goes on after this program ends. Returns its process
    // id. Raises IOError when it cannot be started.
    static std::int64_t StartDetached(
        const QString &program, const QStringList &arguments, const QString &workingDirectory = {});
    // Whether the process is stopped (SIGSTOP, or held by a debugger): it answers nothing, and
    // what it is sent meanwhile acts only once it goes on. One read of its status.
    static bool Stopped(std::int64_t pid);
    // Whether the process has ended (also when its parent has not yet reaped it).
    static bool Ended(std::int64_t pid);

    // Each reading of the list of every running process counts here (any thread), so that a
    // step which must not read it (a pick in the Check window, the program at rest) can be
    // seen not to.
    static void CountTableWalk();
    static std::uint64_t TableWalks();
};

}  // namespace fw
