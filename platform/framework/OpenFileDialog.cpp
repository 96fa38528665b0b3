// The open-file dialog over QFileDialog for one existing file, or over the test responder when
// one is installed. Without a screen it never blocks.
#include "platform/framework/OpenFileDialog.h"

#include "platform/framework/DialogPlacement.h"
#include "platform/framework/FileDialogShow.h"

#include <QFileDialog>

namespace fw {

namespace {
OpenFileDialogResponder &responder()
{
    static OpenFileDialogResponder r;
    return r;
}
}  // namespace

void setOpenFileDialogResponder(OpenFileDialogResponder r)
{
    responder() = std::move(r);
}

namespace detail {
std::unique_ptr<QFileDialog> makeQtOpenDialog(const OpenFileDialog &d)
{
    // Placed in view at its showing, clear of the floating windows.
    std::unique_ptr<QFileDialog> dialog = std::make_unique<InViewDialog<QFileDialog>>();
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!d.Title.isEmpty())
        dialog->setWindowTitle(d.Title);
    QStringList filters;
    if (!filterExtensions(d.Filter).isEmpty()) {
        QStringList patterns;
        for (const QString &extension : filterExtensions(d.Filter))
            patterns << QStringLiteral("*.") + extension;
        const QString pattern = patterns.join(u' ');
        filters << (d.FilterName.isEmpty()
                ? pattern
                : d.FilterName + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    if (filters.isEmpty() || d.AllowAnyFile)
        filters << QStringLiteral("* (*)");
    dialog->setNameFilters(filters);
    if (!d.InitialFolder.isNull() && d.InitialFolder.IsFolder())
        dialog->setDirectory(d.InitialFolder.NativePath());
    return dialog;
}
}  // namespace detail

FolderItem OpenFileDialog::ShowModal()
{
    if (responder()) {
        OpenFileDialogResponder r = responder();  // it may replace itself
        return r(*this);
    }
    return detail::showFileDialog("OpenFileDialog", [this] {
        return detail::makeQtOpenDialog(*this);
    });
}

}  // namespace fw
