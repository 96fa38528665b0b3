// A voice of the kit, read from a voice file: its attributes, as CPRCEN_engine_get_voice_info
// answers them, and how the stand-in synthesises it. A voice is immutable once read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cprckit {

struct Voice
{
    std::map<std::string, std::string> info;  // every KEY=VALUE of the file
    std::string name;  // VOICE_NAME
    int sampleRate = 0;  // SAMPLE_RATE, in Hz
    std::string synthesisVoice;  // SYNTHESIS_VOICE: the espeak-ng voice, "sv" or "en+f3"
    int pitch = 50;  // SYNTHESIS_PITCH, 0 to 100
};

// The voice in the file at path; nothing when the file is missing, unreadable, larger than 64 KB,
// lacks the first line "CPRCKIT-VOICE 1", has a line that is not KEY=VALUE, or lacks VOICE_NAME,
// SAMPLE_RATE (8000 to 96000) or SYNTHESIS_VOICE.
std::optional<Voice> readVoiceFile(const std::string &path);

// The key-value lines of a small text file whose first line is firstLine: "key = value", blanks
// around both dropped; empty lines and lines starting with comment are passed over. Nothing when
// the file is not a regular file, is larger than maxBytes, starts otherwise, or has a line without
// "=". Both stand-in engines keep their voices in such files.
std::optional<std::vector<std::pair<std::string, std::string>>> readKeyValueFile(
    const std::string &path, const std::string &firstLine, char comment, std::uintmax_t maxBytes);

// Whether espeak-ng has the synthesis voice (its variant after "+" aside).
bool synthesisVoiceInstalled(const std::string &synthesisVoice);

}  // namespace cprckit
