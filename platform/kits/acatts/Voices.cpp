// Voice files: UTF-8 text with the first line "[AcaVoice]", then "key = value" lines (name,
// language, gender, synthesis, pitch); lines starting with ";" are comments.
#include "platform/kits/acatts/Voices.h"

#include "platform/kits/cprckit/Voice.h"
#include "plugins/common/PluginFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace acatts {

namespace fs = std::filesystem;

namespace {

// Finds the voice folders and turns the voice files below them into Voice records. The two folder
// functions append the same relative path to the system and the user library folder. findVoices
// walks the folders it is given in their order, passes each candidate file through readVoice and
// keeps the first usable voice of each ID, so an earlier folder takes precedence over a later one.
constexpr const char *kVoicePath = "Speech/Vantra Software/Acapela Voices";
constexpr std::uintmax_t kMaxVoiceFile = 16 * 1024;

}  // namespace

std::string voiceFolder()
{
    const std::string library = plugin::systemLibraryFolder();
    return library.empty() ? std::string() : library + "/" + kVoicePath;
}

std::string userVoiceFolder()
{
    const std::string user = plugin::userLibraryFolder();
    return user.empty() ? std::string() : user + "/" + kVoicePath;
}

// Fills a local Voice and moves it out only after every check, so the caller's voice is unchanged
// when this returns false. Unknown keys are ignored.
bool readVoice(const std::string &path, Voice &voice)
{
    const auto lines = cprckit::readKeyValueFile(path, "[AcaVoice]", ';', kMaxVoiceFile);
    if (!lines)
        return false;
    Voice v;
    v.path = path;
    v.id = fs::path(path).stem().string();
    for (const auto &[key, value] : *lines) {
        if (key == "name") {
            v.name = value;
        } else if (key == "language") {
            v.language = value;
        } else if (key == "gender") {
            v.gender = value;
        } else if (key == "synthesis") {
            v.synthesisVoice = value;
        } else if (key == "pitch") {
            char *end = nullptr;
            const long pitch = std::strtol(value.c_str(), &end, 10);
            // An empty value needs its own test, because strtol gives 0 for it with *end at the
            // terminating zero. "50x" fails as *end is 'x'.
            if (value.empty() || *end || pitch < 0 || pitch > 100)
                return false;
            v.pitch = static_cast<int>(pitch);
        }
    }
    // The limits are in bytes and leave room for the terminating zero in AcaTtsVoiceInfo: 31 in
    // char[32], 15 in char[16].
    if (v.id.empty() || v.id.size() > 31 || v.name.empty() || v.name.size() > 31
        || v.language.empty() || v.language.size() > 31 || v.gender.size() > 15
        || v.synthesisVoice.empty())
        return false;
    voice = std::move(v);
    return true;
}

std::vector<Voice> findVoices(const std::vector<std::string> &folders)
{
    std::vector<Voice> voices;
    std::set<std::string> ids;
    for (const std::string &folder : folders) {
        if (folder.empty())
            continue;
        std::vector<std::string> paths;
        std::error_code ec;
        const fs::path root = fs::path(folder) / "Voices";
        // With ec, a missing folder gives no paths instead of an exception.
        for (fs::recursive_directory_iterator
                 it(root, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".acavoice")
                paths.push_back(it->path().string());
        }
        // Directory order is unspecified; sorting makes the list, and the winner among equal IDs,
        // repeatable.
        std::sort(paths.begin(), paths.end());
        for (const std::string &path : paths) {
            Voice v;
            // The ID is recorded only for a voice that is kept, so an unusable file does not block
            // a later one with the same ID.
            if (readVoice(path, v) && !ids.count(v.id)
                && cprckit::synthesisVoiceInstalled(v.synthesisVoice)) {
                ids.insert(v.id);
                voices.push_back(std::move(v));
            }
        }
    }
    return voices;
}

}  // namespace acatts
