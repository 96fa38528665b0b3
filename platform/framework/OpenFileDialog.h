// The open-file dialog: the user picks one existing file, starting in a folder, offered the
// files of one kind. Showing it blocks until the user has answered while the event loop keeps
// running. Tests install a responder that answers instead of the user; without a screen and
// without a responder the dialog is cancelled and logs that no one was asked. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;

namespace fw {

class OpenFileDialog
{
public:
    // The kind of file offered, as a MIME type ("text/plain"); empty: any.
    QString Filter;
    FolderItem InitialFolder;  // none: the dialog's own choice
    QString Title;  // empty: the dialog's default

    // The file the user picked, or a null item when the dialog was cancelled.
    FolderItem ShowModal();
};

// Answers every open-file dialog instead of the user (tests); nullptr: the user answers. A
// null item answers Cancel.
using OpenFileDialogResponder = std::function<FolderItem(const OpenFileDialog &dialog)>;
void setOpenFileDialogResponder(OpenFileDialogResponder responder);

namespace detail {
// The Qt dialog that ShowModal shows for d, not yet shown.
std::unique_ptr<QFileDialog> makeQtOpenDialog(const OpenFileDialog &d);
}  // namespace detail

}  // namespace fw
