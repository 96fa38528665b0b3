// Voice files: UTF-8 text with the first line "[AcaVoice]", then "key = value" lines (name,
// language, gender, synthesis, pitch); lines starting with ";" are comments.
#include "platform/kits/acatts/Voices.h"

#include "platform/kits/cprckit/Voice.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <set>

namespace acatts {

namespace fs = std::filesystem;

namespace {

constexpr const char *kVoicePath = "Speech/Vantra Software/Acapela Voices";
constexpr std::uintmax_t kMaxVoiceFile = 16 * 1024;

std::string strip(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r");
    const auto last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Where dladdr finds this library.
const char anchor = 0;

}  // namespace

std::string voiceFolder()
{
    if (const char *root = std::getenv("LECTAVO_SYSTEM_ROOT"); root && *root)
        return (fs::path(root) / kVoicePath).string();
    Dl_info info {};
    if (!dladdr(&anchor, &info) || !info.dli_fname)
        return {};
    std::error_code ec;
    const fs::path library = fs::weakly_canonical(fs::path(info.dli_fname), ec);
    if (ec)
        return {};
    // lib/lectavo/engines/libacatts.so -> share/lectavo/...
    return (library.parent_path().parent_path().parent_path().parent_path() / "share/lectavo"
        / kVoicePath)
        .string();
}

bool readVoice(const std::string &path, Voice &voice)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxVoiceFile || ec)
        return false;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || strip(line) != "[AcaVoice]")
        return false;
    Voice v;
    v.path = path;
    v.id = fs::path(path).stem().string();
    while (std::getline(in, line)) {
        line = strip(line);
        if (line.empty() || line[0] == ';')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string key = strip(line.substr(0, eq));
        const std::string value = strip(line.substr(eq + 1));
        if (key == "name")
            v.name = value;
        else if (key == "language")
            v.language = value;
        else if (key == "gender")
            v.gender = value;
        else if (key == "synthesis")
            v.synthesisVoice = value;
        else if (key == "pitch") {
            char *end = nullptr;
            const long pitch = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || pitch < 0 || pitch > 100)
                return false;
            v.pitch = static_cast<int>(pitch);
        }
    }
    if (v.id.empty() || v.id.size() > 31 || v.name.empty() || v.name.size() > 31
        || v.language.empty() || v.language.size() > 31 || v.gender.size() > 15
        || v.synthesisVoice.empty())
        return false;
    voice = std::move(v);
    return true;
}

std::vector<Voice> findVoices(const std::string &folder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    const fs::path root = fs::path(folder) / "Voices";
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".acavoice")
            paths.push_back(it->path().string());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<Voice> voices;
    std::set<std::string> ids;
    for (const std::string &path : paths) {
        Voice v;
        if (readVoice(path, v) && !ids.count(v.id)
            && cprckit::synthesisVoiceInstalled(v.synthesisVoice)) {
            ids.insert(v.id);
            voices.push_back(std::move(v));
        }
    }
    return voices;
}

}  // namespace acatts
