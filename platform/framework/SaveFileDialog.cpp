// The save-file dialog over QFileDialog in save mode (which asks before replacing a file), or
// over the test responder when one is installed. Without a screen it never blocks.
#include "platform/framework/SaveFileDialog.h"

#include "platform/framework/DesktopWindow.h"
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

namespace detail {
std::unique_ptr<QFileDialog> makeQtSaveDialog(const SaveFileDialog &d)
{
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!d.Title.isEmpty())
        dialog->setWindowTitle(d.Title);
    if (!d.Filter.isEmpty())
        dialog->setNameFilter(QStringLiteral("*.") + d.Filter);
    if (!d.InitialFolder.isNull() && d.InitialFolder.IsFolder())
        dialog->setDirectory(d.InitialFolder.NativePath());
    if (!d.SuggestedFileName.isEmpty())
        dialog->selectFile(d.SuggestedFileName);
    return dialog;
}
}  // namespace detail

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
    const std::unique_ptr<QFileDialog> dialog = detail::makeQtSaveDialog(*this);
    detail::standAboveFloatingWindow(*dialog);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return {};
    return FolderItem(chosen.front());
}

}  // namespace fw
