// The save-file dialog over QFileDialog in save mode (which asks before replacing a file), or
// over the test responder when one is installed. Without a screen it never blocks.
#include "platform/framework/SaveFileDialog.h"

#include "platform/framework/DialogPlacement.h"
#include "platform/framework/FileDialogShow.h"

#include <QFileDialog>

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
    // Placed in view at its showing, clear of the floating windows.
    std::unique_ptr<QFileDialog> dialog = std::make_unique<InViewDialog<QFileDialog>>();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!d.Title.isEmpty())
        dialog->setWindowTitle(d.Title);
    QStringList filters;
    for (const QString &extension : filterExtensions(d.Filter))
        filters << QStringLiteral("*.") + extension;
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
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
    return detail::showFileDialog("SaveFileDialog", [this] {
        return detail::makeQtSaveDialog(*this);
    });
}

}  // namespace fw
