// The engine's voices: voice files of our own format under the folder "Voices" of the system's
// "Acapela Voices" folder. A voice's ID is its file name without ".acavoice"; its folder layout
// (Voices/22k/<last two letters of the ID>/<voice folder>/<ID>.acavoice) is the one the program's
// voice manager walks.
#pragma once

#include <string>
#include <vector>

namespace acatts {

struct Voice
{
    std::string id;  // at most 31 bytes
    std::string name;  // at most 31 bytes
    std::string language;  // "sv-SE", at most 31 bytes
    std::string gender;  // "female", "male" or empty, at most 15 bytes
    std::string synthesisVoice;  // the espeak-ng voice
    int pitch = 50;  // 0 to 100
    std::string path;  // the voice file
};

// The "Acapela Voices" folder: under $LECTAVO_SYSTEM_ROOT/Speech/Vantra Software when that is
// set, else under share/lectavo/Speech/Vantra Software beside the program tree the library lies in
// (lib/lectavo/engines). Empty when neither can be found.
std::string voiceFolder();
// The same folder in the user's own Speech folder ($XDG_DATA_HOME/lectavo/Speech/Vantra Software,
// else under ~/.local/share), where voices go when the system folder is not writable. Empty when
// no home is known.
std::string userVoiceFolder();

// The valid voices under each folder's Voices, folder by folder in the order of their paths; a
// file that cannot be read, is not a voice file, repeats an ID (of any folder before) or names a
// synthesis voice that is not installed is left out.
std::vector<Voice> findVoices(const std::vector<std::string> &folders);

// Reads one voice file; false when it is not a valid voice file.
bool readVoice(const std::string &path, Voice &voice);

}  // namespace acatts
