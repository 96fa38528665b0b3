// The open-file dialog over QFileDialog for one existing file, or over the test responder when
// one is installed. Without a screen it never blocks.
#include "platform/framework/OpenFileDialog.h"

#include "platform/framework/DesktopWindow.h"
#include "platform/framework/SystemLog.h"

#include <QFileDialog>
#include <QGuiApplication>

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
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!d.Title.isEmpty())
        dialog->setWindowTitle(d.Title);
    QStringList filters;
    if (!d.Filter.isEmpty()) {
        const QString pattern = QStringLiteral("*.") + d.Filter;
        filters << (d.FilterName.isEmpty()
                ? pattern
                : d.FilterName + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    if (d.Filter.isEmpty() || d.AllowAnyFile)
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
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        systemLog(QStringLiteral("OpenFileDialog: no screen to ask for a file; cancelled"));
        return {};
    }
    const std::unique_ptr<QFileDialog> dialog = detail::makeQtOpenDialog(*this);
    detail::standAboveFloatingWindow(*dialog);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return {};
    return FolderItem(chosen.front());
}

}  // namespace fw
