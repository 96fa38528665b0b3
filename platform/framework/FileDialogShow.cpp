#include "platform/framework/FileDialogShow.h"

#include "platform/framework/DialogPlacement.h"
#include "platform/framework/SystemLog.h"

#include <QFileDialog>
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
    const std::unique_ptr<QFileDialog> dialog = make();
    standAboveFloatingWindow(*dialog);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return {};
    return FolderItem(chosen.front());
}

}  // namespace fw::detail
