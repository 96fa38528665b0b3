/*
 * Runs a Qt file dialog and turns the user's choice into a folder item. showFileDialog first
 * checks for a screen and for a pending quit, and in either case logs a line and gives a null item
 * before make is called. After an accepted dialog, chosenFile reads the first selected name and
 * completes it for saving. filterExtensions stands apart and only splits a filter text.
 */
#include "platform/framework/FileDialogShow.h"

#include "platform/framework/Application.h"
#include "platform/framework/DialogPlacement.h"
#include "platform/framework/SystemLog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace fw::detail {

QStringList filterExtensions(const QString &filter)
{
    static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
    return filter.split(separators, Qt::SkipEmptyParts);
}

FolderItem showFileDialog(
    const char *who, const std::function<std::unique_ptr<QFileDialog>()> &make)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        systemLog(QLatin1String(who) + QStringLiteral(": no screen to ask for a file; cancelled"));
        return {};
    }
    if (quitRequested()) {
        systemLog(QLatin1String(who) + QStringLiteral(": quitting, no file asked for; cancelled"));
        return {};
    }
    const std::unique_ptr<QFileDialog> dialog = make();
    standAboveFloatingWindow(*dialog);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return chosenFile(*dialog);
}

FolderItem chosenFile(const QFileDialog &dialog)
{
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return {};
    QString file = chosen.front();
    if (dialog.acceptMode() == QFileDialog::AcceptSave && QFileInfo(file).suffix().isEmpty()) {
        // Matches a filter that is exactly one plain pattern: with "*.docx", "report" becomes
        // "report.docx". Filters such as "*.jpg *.png" or "*.*" name no single extension, so the
        // file name stays as typed.
        static const QRegularExpression kind(QStringLiteral("^\\*\\.([^\\s*?]+)$"));
        const QRegularExpressionMatch m = kind.match(dialog.selectedNameFilter());
        if (m.hasMatch())
            file += QLatin1Char('.') + m.captured(1);
    }
    return FolderItem(file);
}

}  // namespace fw::detail
