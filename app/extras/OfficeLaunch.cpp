// Which programs start the office suite, and the argument that makes it listen.
#include "extras/OfficeLaunch.h"

#include <QFileInfo>

#include <unistd.h>

namespace extras {

namespace {

// The user's own pipe; the office connection looks for the office on the same one.
QString officePipeName()
{
    return QStringLiteral("lectavo-office-") + QString::number(::getuid());
}

bool isOfficeStarterName(const QString &fileName)
{
    // The suite's own starter and the short cuts to its applications that distributions put
    // in the programs folder (most of them scripts that run the starter).
    static const char *const starters[]
        = { "soffice", "soffice.bin", "libreoffice", "lowriter", "loimpress", "localc", "lodraw",
              "lomath", "lobase", "loweb", "ooffice", "oowriter", "ooimpress" };
    for (const char *s : starters) {
        if (fileName == QLatin1String(s))
            return true;
    }
    return false;
}

}  // namespace

bool isOfficeProgram(const QString &program)
{
    const QFileInfo info(program);
    if (isOfficeStarterName(info.fileName()))
        return true;
    const QString target = info.canonicalFilePath();
    return !target.isEmpty() && isOfficeStarterName(QFileInfo(target).fileName());
}

QString officeListenArgument()
{
    return QStringLiteral("--accept=pipe,name=") + officePipeName() + QStringLiteral(";urp;");
}

QStringList withOfficeListening(const QString &program, const QStringList &arguments)
{
    if (!isOfficeProgram(program))
        return arguments;
    const QString listen = officeListenArgument();
    if (arguments.contains(listen))
        return arguments;
    QStringList out = arguments;
    out << listen;
    return out;
}

}  // namespace extras
