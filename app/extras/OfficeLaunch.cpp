// Which programs start the office suite, and the argument that makes it listen.
#include "extras/OfficeLaunch.h"

#include "platform/apps/office/OfficeConnection.h"

#include <QFileInfo>

namespace extras {

namespace {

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
    // The pipe the office connection looks for the office on.
    return QStringLiteral("--accept=") + office::officeAcceptArgument(office::officePipeName());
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
