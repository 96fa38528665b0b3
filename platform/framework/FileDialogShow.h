// What the open and save dialogs share: showing a Qt file dialog for one file. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <functional>
#include <memory>

class QFileDialog;

namespace fw::detail {

// Shows the dialog that make builds, modal and above the floating windows, and gives the file
// chosen, or a null item when it was cancelled. Without a screen no dialog is made: the line
// "<who>: no screen to ask for a file; cancelled" is logged and a null item given.
FolderItem showFileDialog(
    const char *who, const std::function<std::unique_ptr<QFileDialog>()> &make);

}  // namespace fw::detail
