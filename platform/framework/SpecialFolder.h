// The special folders of the user and of the computer, each as a folder item that exists:
// a missing folder is created, and a failure to create it is never raised, so callers can
// rely on an item (its Exists() may still be false on a broken system).
//   Preferences            $XDG_CONFIG_HOME, else $HOME/.config
//   ApplicationData        $XDG_DATA_HOME, else $HOME/.local/share
//   Desktop, Documents, Music   the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs), else
//                          $HOME/Desktop, $HOME/Documents, $HOME/Music
//   Temporary              $TMPDIR, else /tmp
//   Library                $LECTAVO_SYSTEM_ROOT, else <program>/../share/lectavo; the system
//                          Speech folder is its child "Speech"
//   SharedApplicationData  Library/Application Support
//   Resources              the program's own resources: $LECTAVO_RESOURCES, else
//                          <program>/../share/lectavo/Resources; never created, since it
//                          belongs to the installation (its Exists() tells whether it is there)
// A variable that is unset, empty or not an absolute path counts as unset. Folders are read
// from the environment at every call, so tests can re-point them. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

namespace fw {

struct SpecialFolder
{
    static FolderItem Preferences();
    static FolderItem ApplicationData();
    static FolderItem SharedApplicationData();
    static FolderItem Library();
    static FolderItem Resources();
    static FolderItem Desktop();
    static FolderItem Documents();
    static FolderItem Music();
    static FolderItem Temporary();
    static FolderItem UserHome();
};

}  // namespace fw
