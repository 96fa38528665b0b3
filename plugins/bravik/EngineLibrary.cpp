// Resolution goes through the engine's entry points in one fixed order and stops at the first
// that is missing. The library stays open for the life of the process once resolved: the engine's
// threads may still be running its code.
#include "plugins/bravik/EngineLibrary.h"

#include "plugins/common/PluginFolders.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string_view>
#include <sys/stat.h>

namespace bravik {

namespace {

constexpr const auto &kEntryPoints = acatts_entry_points::names;

constexpr std::size_t kPathLimit = 1024;  // a folder's path with the file name appended

struct Loaded
{
    void *handle = nullptr;
    std::array<void *, kEntryPoints.size()> slots {};
    EngineEntryPoints typed;
    bool resolved = false;
};

Loaded &loaded()
{
    static Loaded *l = new Loaded;  // never destroyed: engine threads may outlive exit's start
    return *l;
}

void *slotOf(const Loaded &l, std::string_view name)
{
    for (std::size_t i = 0; i < kEntryPoints.size(); ++i)
        if (name == kEntryPoints[i])
            return l.slots[i];
    return nullptr;
}

template <typename Fn> void take(const Loaded &l, Fn &fn, std::string_view name)
{
    fn = reinterpret_cast<Fn>(slotOf(l, name));
}

// The file to open for path; empty when it is refused.
std::string fileFor(const char *path)
{
    std::string p = path ? path : "";
    if (p.empty())
        p = defaultEngineFolder();
    struct stat st
    { };
    if (!p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (p.back() != '/')
            p += '/';
        p += kLibraryFile;
        if (p.size() >= kPathLimit - 1)
            return {};
    }
    return !p.empty() && p.front() == '/' ? p : std::string();
}

}  // namespace

const EngineEntryPoints *engine()
{
    const Loaded &l = loaded();
    return l.resolved ? &l.typed : nullptr;
}

void *BabTtsInitDllEx(const char *path)
{
    const std::string file = fileFor(path);
    if (file.empty())
        return nullptr;
    void *handle = dlopen(file.c_str(), RTLD_NOW);
    if (!handle)
        return nullptr;
    ::setenv("ACATTSDYNLIBPATH", file.c_str(), 1);
    Loaded &l = loaded();
    // A handle of an earlier load stays open: the library is never unloaded under its users.
    l.handle = handle;
    l.resolved = false;
    for (std::size_t i = 0; i < kEntryPoints.size(); ++i) {
        l.slots[i] = dlsym(handle, kEntryPoints[i]);
        if (!l.slots[i]) {
            BabTtsUninitDll();
            return nullptr;
        }
    }
    EngineEntryPoints &t = l.typed;
    take(l, t.BabTTS_Init, "BabTTS_Init");
    take(l, t.BabTTS_Uninit, "BabTTS_Uninit");
    take(l, t.BabTTS_GetNumVoices, "BabTTS_GetNumVoices");
    take(l, t.BabTTS_EnumVoices, "BabTTS_EnumVoices");
    take(l, t.BabTTS_GetVoiceInfo, "BabTTS_GetVoiceInfo");
    take(l, t.BabTTS_Create, "BabTTS_Create");
    take(l, t.BabTTS_Open, "BabTTS_Open");
    take(l, t.BabTTS_Close, "BabTTS_Close");
    take(l, t.BabTTS_Speak, "BabTTS_Speak");
    take(l, t.BabTTS_Write, "BabTTS_Write");
    take(l, t.BabTTS_Reset, "BabTTS_Reset");
    take(l, t.BabTTS_SetCallback, "BabTTS_SetCallback");
    take(l, t.BabTTS_SetSettings, "BabTTS_SetSettings");
    take(l, t.BabTTS_Pause, "BabTTS_Pause");
    take(l, t.BabTTS_Resume, "BabTTS_Resume");
    l.resolved = true;
    return handle;
}

void BabTtsUninitDll()
{
    Loaded &l = loaded();
    if (l.handle)
        dlclose(l.handle);
    l.handle = nullptr;
    l.slots.fill(nullptr);
    l.typed = EngineEntryPoints {};
    l.resolved = false;
}

std::string defaultEngineFolder()
{
    const std::string tree = plugin::programTree();
    return tree.empty() ? std::string() : tree + "/lib/lectavo/engines";
}

}  // namespace bravik
