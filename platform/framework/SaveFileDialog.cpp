// The save-file dialog over QFileDialog in save mode (which asks before replacing a file), or
// over the test responder when one is installed. Without a screen it never blocks.
#include "platform/framework/SaveFileDialog.h"

#include "platform/framework/SystemLog.h"

#include <QFileDialog>
#include <QGuiApplication>

namespace fw {

namespace {
SaveFileDialogResponder &responder()
{
    static SaveFileDialogResponder r;
    return r;
}
}  // namespace

void setSaveFileDialogResponder(SaveFileDialogResponder r)
{
    responder() = std::move(r);
}

FolderItem SaveFileDialog::ShowModal()
{
    if (responder()) {
        SaveFileDialogResponder r = responder();  // it may replace itself
        return r(*this);
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        systemLog(QStringLiteral("SaveFileDialog: no screen to ask for a file; cancelled"));
        return {};
    }
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!Title.isEmpty())
        dialog.setWindowTitle(Title);
    if (!Filter.isEmpty())
        dialog.setNameFilter(QStringLiteral("*.") + Filter);
    if (!InitialFolder.isNull() && InitialFolder.IsFolder())
        dialog.setDirectory(InitialFolder.NativePath());
    if (!SuggestedFileName.isEmpty())
        dialog.selectFile(SuggestedFileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return {};
    return FolderItem(chosen.front());
}

}  // namespace fw
