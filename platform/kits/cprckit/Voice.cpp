// The kit's voice files: UTF-8 text, a first line "CPRCKIT-VOICE 1", then one KEY=VALUE a line
// (keys of capitals, digits and "_"); lines starting with "#" and empty lines are passed over.
// Also the key-value file reader that the other stand-in engine shares.
#include "platform/kits/cprckit/Voice.h"

#include "platform/kits/espeak/EspeakSynth.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace cprckit {

namespace {

// Compared with ">", so a file of exactly 65536 bytes is still read.
constexpr std::uintmax_t kMaxVoiceFile = 64 * 1024;

bool validKey(const std::string &key)
{
    if (key.empty())
        return false;
    for (char c : key) {
        // The casts matter: a byte of a UTF-8 sequence can be a negative char, which the ctype
        // calls must not be given.
        if (!(std::isupper(static_cast<unsigned char>(c))
                || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

// Dropping "\r" as well lets a file with CRLF line ends read like one with LF. Text of blanks
// alone gives an empty string.
std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Takes digits alone, so "-5" and "+5" are refused while "007" gives 7. The limit of nine digits
// keeps the value at 999999999 or less, which std::stoi can hold in a 32-bit int without throwing.
std::optional<int> number(const std::string &text, int low, int high)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    const int v = std::stoi(text);
    if (v < low || v > high)
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> readKeyValueFile(
    const std::string &path, const std::string &firstLine, char comment, std::uintmax_t maxBytes)
{
    std::error_code ec;
    // The error_code overloads report a failure through ec instead of throwing, so a file that
    // vanishes between the two calls ends here too.
    if (!std::filesystem::is_regular_file(path, ec)
        || std::filesystem::file_size(path, ec) > maxBytes || ec)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!std::getline(file, line) || trimmed(line) != firstLine)
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> out;
    while (std::getline(file, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == comment)
            continue;
        // The first "=" divides the line, so "A=b=c" gives the key "A" and the value "b=c".
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        out.emplace_back(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
    }
    // getline also ends the loop on a read error; without this check a partly read file would pass
    // for a whole one.
    if (file.bad())
        return std::nullopt;
    return out;
}

std::optional<Voice> readVoiceFile(const std::string &path)
{
    const auto lines = readKeyValueFile(path, "CPRCKIT-VOICE 1", '#', kMaxVoiceFile);
    if (!lines)
        return std::nullopt;
    Voice voice;
    for (const auto &[key, value] : *lines) {
        if (!validKey(key))
            return std::nullopt;
        // A key given twice keeps its last value.
        voice.info[key] = value;
    }
    // operator[] adds an empty entry for a missing key, but the check below then refuses the
    // voice, so no such entry reaches a caller.
    voice.name = voice.info["VOICE_NAME"];
    voice.synthesisVoice = voice.info["SYNTHESIS_VOICE"];
    const auto rate = number(voice.info["SAMPLE_RATE"], 8000, 96000);
    if (voice.name.empty() || voice.synthesisVoice.empty() || !rate)
        return std::nullopt;
    voice.sampleRate = *rate;
    // Looked up with find so that a missing key stays out of info and pitch keeps its default; a
    // key with an empty value is refused.
    if (const auto it = voice.info.find("SYNTHESIS_PITCH"); it != voice.info.end()) {
        const auto pitch = number(it->second, 0, 100);
        if (!pitch)
            return std::nullopt;
        voice.pitch = *pitch;
    }
    return voice;
}

bool synthesisVoiceInstalled(const std::string &synthesisVoice)
{
    // "en+f3" gives "en"; without a "+", find returns npos and substr keeps the whole name.
    const std::string base = synthesisVoice.substr(0, synthesisVoice.find('+'));
    if (base.empty())
        return false;
    for (const espeaksynth::VoiceInfo &v : espeaksynth::voices()) {
        // The last part of an identifier with directories counts as a name too: "x/sv" is matched
        // by "sv".
        const auto slash = v.identifier.rfind('/');
        const std::string file
            = slash == std::string::npos ? v.identifier : v.identifier.substr(slash + 1);
        if (strcasecmp(base.c_str(), v.identifier.c_str()) == 0
            || strcasecmp(base.c_str(), file.c_str()) == 0
            || strcasecmp(base.c_str(), v.language.c_str()) == 0
            || strcasecmp(base.c_str(), v.name.c_str()) == 0)
            return true;
    }
    return false;
}

}  // namespace cprckit
