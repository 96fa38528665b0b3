// Starting other programs. Process starts a program by its argument list, never through a
// shell, so no argument is ever read as shell syntax. Shell exists only for command lines that
// must run through /bin/sh (a pipeline); its template is a literal of the program and every
// value goes in as one quoted word. Both block the main thread while they wait (no events
// run); a time-out ends the program and its children. Main thread only.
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
    // Starts program without waiting; it goes on after this program ends. Returns its process
    // id. Raises IOError when it cannot be started.
    static std::int64_t StartDetached(
        const QString &program, const QStringList &arguments, const QString &workingDirectory = {});
};

class Shell
{
public:
    // Runs the command line made from commandTemplate through /bin/sh -c and waits for it
    // (at most TimeOut). In the template "%1" to "%9" stand for the arguments, each inserted
    // as one shell word (shellQuote), and "%%" for a percent sign. A template that names a
    // missing argument, or leaves one unused, raises Error (EINVAL) and runs nothing.
    void Execute(const char *commandTemplate, const QStringList &arguments = {});

    int ExitCode() const { return result_.ExitCode; }
    // Standard output followed by standard error.
    QString Result() const { return result_.Output + result_.ErrorOutput; }
    bool TimedOut() const { return result_.TimedOut; }

    int TimeOut = -1;  // ms; -1 waits as long as the command takes

private:
    ProcessResult result_;
};

// The command line a Shell runs for commandTemplate and arguments (see Shell::Execute).
QString shellCommandLine(const char *commandTemplate, const QStringList &arguments);

}  // namespace fw
