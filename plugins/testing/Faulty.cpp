// Plug-ins that fail in the ways the host must survive, one library per way, chosen by the
// LECTAVO_FAULT_ definition it is built with. Each is wrong on purpose.
#include "plugins/common/lectavo_plugin_abi.h"

#include <stdexcept>

#if defined(LECTAVO_FAULT_NamelessClass) || defined(LECTAVO_FAULT_FailingEntry)
#include "plugins/common/PluginGlue.h"
#endif

namespace {
[[maybe_unused]] LectavoClassDefinition makeClass(const char *name)
{
    LectavoClassDefinition d {};
    d.version = LECTAVO_PLUGIN_VERSION;
    d.name = name;
    d.interfaces = "";
    return d;
}
}  // namespace

#if defined(LECTAVO_FAULT_NoEntry)

// A library, but not a plug-in: it exports no entry point.
extern "C" __attribute__((visibility("default"))) int lectavoNotAnEntry()
{
    return 0;
}

#elif defined(LECTAVO_FAULT_ThrowingEntry)

// An entry point written without the glue that lets an exception escape.
extern "C" __attribute__((visibility("default"))) int32_t LectavoPluginMain(LectavoResolver)
{
    throw std::runtime_error("entry failed");
}

#elif defined(LECTAVO_FAULT_OldVersion)

// Announces an interface version the host does not speak, then registers a class anyway.
extern "C" __attribute__((visibility("default"))) int32_t LectavoPluginMain(LectavoResolver resolve)
{
    auto announce
        = reinterpret_cast<LectavoRegisterPluginVersion>(resolve("RegisterPluginVersion"));
    auto registerClass
        = reinterpret_cast<LectavoPluginRegisterClass>(resolve("PluginRegisterClass"));
    static LectavoClassDefinition d = makeClass("OldVersionClass");
    if (announce)
        announce(12);
    if (registerClass)
        registerClass(&d);
    return 0;
}

#elif defined(LECTAVO_FAULT_NamelessClass)

// Registers a class without a name beside a good one; the host refuses only the first.
std::int32_t PluginEntry()
{
    static LectavoClassDefinition nameless = makeClass(nullptr);
    static LectavoClassDefinition good = makeClass("NamelessNeighbourClass");
    plugin::registerClass(nameless);
    plugin::registerClass(good);
    return 0;
}

#elif defined(LECTAVO_FAULT_FailingEntry)

// Registers a class and then reports failure; the host drops the class.
std::int32_t PluginEntry()
{
    static LectavoClassDefinition d = makeClass("FailingEntryClass");
    plugin::registerClass(d);
    return 3;
}

#endif
