// The program tree from dladdr on a symbol of this file, which is linked into each plug-in, so it
// names the plug-in's own library.
#include "plugins/common/PluginFolders.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace plugin {

namespace {
const char anchor = 0;
}

std::string programTree()
{
    Dl_info info {};
    if (!dladdr(&anchor, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code ec;
    const std::filesystem::path library
        = std::filesystem::weakly_canonical(std::filesystem::path(info.dli_fname), ec);
    if (ec || !library.is_absolute())
        return {};
    // lib/lectavo/plugins/libX.so: three folders up from the library's own folder.
    return library.parent_path().parent_path().parent_path().parent_path().string();
}

std::string systemLibraryFolder()
{
    if (const char *root = std::getenv("LECTAVO_SYSTEM_ROOT"); root && *root)
        return root;
    const std::string tree = programTree();
    return tree.empty() ? std::string() : tree + "/share/lectavo";
}

std::string userLibraryFolder()
{
    const auto absolute = [](const char *name) -> std::string {
        const char *value = std::getenv(name);
        return value && value[0] == '/' ? std::string(value) : std::string();
    };
    if (std::string data = absolute("XDG_DATA_HOME"); !data.empty())
        return data + "/lectavo";
    if (std::string home = absolute("HOME"); !home.empty())
        return home + "/.local/share/lectavo";
    return {};
}

}  // namespace plugin
