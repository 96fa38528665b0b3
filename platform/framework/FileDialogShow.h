// What the open and save dialogs share: showing a Qt file dialog for one file. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;

namespace fw::detail {

// The name extensions of a dialog's Filter: separated by spaces ("docx txt") or by semicolons,
// as the program's lists of file types give them ("jpg;jpeg;pdf"); empty parts dropped.
QStringList filterExtensions(const QString &filter);

// The file the user chose in dialog, once accepted; a null item when none. A name typed into a
// save dialog without an extension gets the one of the kind chosen in the dialog ("*.docx"),
// so the kind the user picked is the kind saved.
FolderItem chosenFile(const QFileDialog &dialog);

// Shows the dialog that make builds, modal and above the floating windows, and gives the file
// chosen, or a null item when it was cancelled. Without a screen no dialog is made: the line
// "<who>: no screen to ask for a file; cancelled" is logged and a null item given.
FolderItem showFileDialog(
    const char *who, const std::function<std::unique_ptr<QFileDialog>()> &make);

}  // namespace fw::detail
