// Where a plug-in finds the folders of the program it belongs to, without Qt: from the path of its
// own library (lib/lectavo/plugins/<file> in the program tree), or from LECTAVO_SYSTEM_ROOT for the
// system Library folder. Any thread; each call reads the environment anew.
#pragma once

#include <string>

namespace plugin {

// The program tree holding this plug-in: the folder above its lib/ folder. Empty when the
// library's own path cannot be found.
std::string programTree();

// The system Library folder: $LECTAVO_SYSTEM_ROOT when set and not empty, else share/lectavo of
// the program tree. The system Speech folder is its "Speech". Empty when neither is known.
std::string systemLibraryFolder();

// The user's own Library folder: $XDG_DATA_HOME/lectavo, else ~/.local/share/lectavo. Voices
// installed where the system folder is not writable for the user live in its "Speech". Empty
// when neither variable names an absolute folder.
std::string userLibraryFolder();

}  // namespace plugin
