// Moving files and folders to the Trash, the freedesktop way: an item on the home file system
// goes to $XDG_DATA_HOME/Trash, one on another file system to that file system's .Trash/<uid>
// or .Trash-<uid>; beside it an info file records where it came from and when, so the
// desktop's Trash can put it back. Items are moved by rename, never copied: an item that
// cannot be renamed into a Trash stays where it is. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

namespace macos {

struct MacFileOperationMBS
{
    // Moves source (a file, folder or link; a link is moved, not what it points to) into the
    // Trash and sets newLocation to where it now lies. Returns 0, or the errno value of the
    // failure (ENOENT for a missing item, EXDEV when no Trash on its file system can take
    // it); source then stays. options is the platform's option word (0).
    static int MoveObjectToTrashSync(
        const fw::FolderItem &source, fw::FolderItem &newLocation, int options = 0);
};

}  // namespace macos
