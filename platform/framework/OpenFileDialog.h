// The open-file dialog: the user chooses one existing file, of one kind when the dialog offers
// a kind, starting in a folder. Showing it blocks until the user has answered while the event
// loop keeps running. Tests install a responder that answers instead of the user; without a
// screen and without a responder the dialog is cancelled and logs that no one was asked.
// Main thread only.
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
    // The kind of file offered, as name extensions without their point, separated by spaces or
    // semicolons ("desktop", "docx txt", "jpg;jpeg;pdf"); empty: any.
    QString Filter;
    QString FilterName;  // what the kind is called in the dialog; empty: the pattern alone
    // Besides the kind, any file may be chosen through a second choice of the dialog (files
    // that have no extension, such as programs).
    bool AllowAnyFile = false;
    FolderItem InitialFolder;  // none: the dialog's own choice
    QString Title;  // empty: the dialog's default

    // The file the user chose, or a null item when the dialog was cancelled.
    FolderItem ShowModal();
};

// Answers every open-file dialog instead of the user (tests); nullptr: the user answers. A
// null item answers Cancel.
using OpenFileDialogResponder = std::function<FolderItem(const OpenFileDialog &dialog)>;
void setOpenFileDialogResponder(OpenFileDialogResponder responder);

namespace detail {
// The Qt dialog that ShowModal shows for d, not yet shown (tests picture it).
std::unique_ptr<QFileDialog> makeQtOpenDialog(const OpenFileDialog &d);
}  // namespace detail

}  // namespace fw
