// Finding the user's running office in the process table and handing it the listening
// argument.
#include "platform/apps/office/OfficeListening.h"

#include "platform/apps/office/OfficeConnection.h"
#include "platform/framework/Process.h"
#include "platform/framework/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace office {

namespace {

// A process's file of NUL-separated items (its arguments or environment), within a bound.
QList<QByteArray> items(const QString &path)
{
    // A process may end during the walk, so a file that does not open gives an empty list, not an
    // error. The last item is usually empty, because the kernel's files end in a NUL; the callers'
    // comparisons pass over it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256 * 1024).split('\0');
}

QString valueOf(const QList<QByteArray> &environment, const QByteArray &name)
{
    // The '=' belongs to the prefix, so that HOME does not match an item such as "HOMEPAGE=x". A
    // variable that is missing and one set to nothing both give an empty string.
    const QByteArray prefix = name + '=';
    for (const QByteArray &item : environment) {
        if (item.startsWith(prefix))
            return QString::fromLocal8Bit(item.mid(prefix.size()));
    }
    return {};
}

}  // namespace

std::optional<RunningOffice> runningOfficeOnThisDisplay(const QString &procRoot)
{
    const QString ours = displayTag();
    // Without a display of our own, an empty tag would match a process whose environment could not
    // be read.
    if (ours.isEmpty())
        return std::nullopt;
    const uint uid = ::getuid();
    fw::Process::CountTableWalk();
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Entries that are not process numbers, such as "self" or "sys", are passed over.
        if (!number)
            continue;
        const QString folder = procRoot + QLatin1Char('/') + entry + QLatin1Char('/');
        if (QFileInfo(folder).ownerId() != uid)
            continue;
        QFile comm(folder + QStringLiteral("comm"));
        // The kernel ends comm with a newline, hence the trimming.
        if (!comm.open(QIODevice::ReadOnly) || comm.read(64).trimmed() != "soffice.bin")
            continue;
        const QList<QByteArray> arguments = items(folder + QStringLiteral("cmdline"));
        RunningOffice office;
        office.pid = pid;
        // An office started without windows, for a conversion for instance, is not the one the
        // user sees, even when it has the same display.
        bool windowless = false;
        for (const QByteArray &a : arguments) {
            if (a == "--headless" || a == "-headless" || a == "--invisible" || a == "-invisible")
                windowless = true;
            if (a.startsWith("-env:UserInstallation="))
                office.userInstallationArgument = QString::fromLocal8Bit(a);
        }
        if (windowless)
            continue;
        const QList<QByteArray> environment = items(folder + QStringLiteral("environ"));
        // Both sides go through displayTag, so an office with DISPLAY ":1.0" matches a program
        // with ":1".
        if (displayTag(valueOf(environment, "DISPLAY"), valueOf(environment, "WAYLAND_DISPLAY"),
                valueOf(environment, "XDG_SESSION_ID"))
            != ours)
            continue;
        office.home = valueOf(environment, "HOME");
        office.configHome = valueOf(environment, "XDG_CONFIG_HOME");
        return office;
    }
    return std::nullopt;
}

QStringList listenRequestArguments(const RunningOffice &office, const QString &pipeName)
{
    QStringList arguments;
    // The same profile reaches the same running office; another would start a second one.
    if (!office.userInstallationArgument.isEmpty())
        arguments << office.userInstallationArgument;
    // For the pipe "lectavo-office-1000-1" this gives
    // "--accept=pipe,name=lectavo-office-1000-1;urp;".
    arguments << QStringLiteral("--accept=") + officeAcceptArgument(pipeName);
    return arguments;
}

// Starts the office's program a second time: with the same profile it hands its arguments to the
// running office and ends. True means only that the program was started; whether the office
// listens shows later on the pipe.
bool askOfficeToListen(const RunningOffice &office, const QString &pipeName, const QString &program)
{
    QProcess starter;
    starter.setProgram(program);
    starter.setArguments(listenRequestArguments(office, pipeName));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Its default profile is found where the office looks for it.
    if (!office.home.isEmpty())
        environment.insert(QStringLiteral("HOME"), office.home);
    // The program's own XDG_CONFIG_HOME must not be inherited when the office had none: it would
    // lead to another profile, and so to a second office.
    if (office.configHome.isEmpty())
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    else
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), office.configHome);
    starter.setProcessEnvironment(environment);
    // The started process outlives this call and would otherwise write into the program's own
    // output.
    starter.setStandardOutputFile(QProcess::nullDevice());
    starter.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!starter.startDetached(&pid)) {
        fw::systemLog(QStringLiteral("Office: cannot ask the running office to listen (%1)")
                          .arg(starter.errorString()));
        return false;
    }
    fw::systemLog(QStringLiteral("Office: asked the running office (process %1) to listen on %2")
                      .arg(office.pid)
                      .arg(pipeName));
    return true;
}

}  // namespace office
