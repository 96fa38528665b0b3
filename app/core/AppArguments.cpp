// Documents given on the command line, as a desktop program started with file arguments
// receives them (a file manager's "Open with", a launcher's %F).
#include "core/App.h"
#include "core/GlobalMod.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

std::vector<fw::FolderItem> App::documentsFromArguments(
    const QStringList &arguments, const QString &workingDirectory)
{
    std::vector<fw::FolderItem> documents;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Options are not documents; after "--" a name may begin with a dash.
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')))
            continue;
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            if (!url.isValid() || !url.isLocalFile()) {
                GlobalMod::DebugPrint(
                    QStringLiteral("App: an argument that names no local file is ignored"));
                continue;
            }
            path = url.toLocalFile();
        }
        const QFileInfo info(QDir(workingDirectory), path);
        if (!info.isFile()) {
            // The path may hold the user's name: only the fact goes to the log.
            GlobalMod::DebugPrint(
                QStringLiteral("App: an argument that is no document is ignored"));
            continue;
        }
        documents.emplace_back(info.absoluteFilePath());
    }
    return documents;
}
