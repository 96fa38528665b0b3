// The save-file dialog: the user names a file to write, starting in a folder with a suggested
// name, and confirms replacing a file that already exists. Showing it blocks until the user
// has answered while the event loop keeps running. Tests install a responder that answers
// instead of the user; without a screen and without a responder the dialog is cancelled and
// logs that no one was asked. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;

namespace fw {

class SaveFileDialog
{
public:
    // The kinds of file offered, as name extensions without their point ("wav"), several
    // separated by spaces or semicolons ("pdf;docx;rtf;txt"), each a choice of the dialog with
    // the first chosen; empty: any.
    QString Filter;
    QString SuggestedFileName;
    FolderItem InitialFolder;  // none: the dialog's own choice
    QString Title;  // empty: the dialog's default

    // The file the user confirmed, or a null item when the dialog was cancelled.
    FolderItem ShowModal();
};

// Answers every save-file dialog instead of the user (tests); nullptr: the user answers. A
// null item answers Cancel.
using SaveFileDialogResponder = std::function<FolderItem(const SaveFileDialog &dialog)>;
void setSaveFileDialogResponder(SaveFileDialogResponder responder);

namespace detail {
// The Qt dialog that ShowModal shows for d, not yet shown (tests picture it).
std::unique_ptr<QFileDialog> makeQtSaveDialog(const SaveFileDialog &d);
}  // namespace detail

}  // namespace fw
