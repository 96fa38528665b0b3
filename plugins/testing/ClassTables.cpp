// A test plug-in that registers the three engine classes from the shared table of class texts,
// every method over a stub whose C type the compiler derives from its declaration text. Each
// stub posts the notification "ClassTables.called" with (class, method) as its sender, so that
// a test sees which table entry answered a call. No engine behind it.
#include "plugins/common/ClassTexts.h"
#include "plugins/common/PluginGlue.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ct = plugin::classtexts;
using plugin::ValueType;

template <ValueType T> struct CppType;
template <> struct CppType<ValueType::None>
{
    using type = void;
};
template <> struct CppType<ValueType::String>
{
    using type = std::string;
};
template <> struct CppType<ValueType::Integer>
{
    using type = std::int64_t;
};
template <> struct CppType<ValueType::Boolean>
{
    using type = bool;
};
template <> struct CppType<ValueType::FolderItem>
{
    using type = plugin::FolderItem;
};

// Which stub answered: (class index + 1) * 256 + method index.
constexpr std::uintptr_t stubId(int classIndex, std::size_t methodIndex)
{
    return static_cast<std::uintptr_t>(classIndex + 1) * 256 + methodIndex;
}

template <int C, std::size_t M, ValueType R, ValueType... P>
typename CppType<R>::type stub(LectavoObject *, typename CppType<P>::type...)
{
    plugin::postNotification("ClassTables.called", reinterpret_cast<const void *>(stubId(C, M)));
    if constexpr (R == ValueType::Integer)
        return static_cast<std::int64_t>(stubId(C, M));
    else if constexpr (R == ValueType::String)
        return "stub " + std::to_string(stubId(C, M));
    else if constexpr (R == ValueType::Boolean)
        return true;
}

template <const auto &Methods, std::size_t M>
inline constexpr plugin::Declaration kDeclaration = plugin::parseDeclaration(Methods[M]);

template <int C, const auto &Methods, std::size_t M, std::size_t... K>
LectavoFunction stubFunction(std::index_sequence<K...>)
{
    constexpr const plugin::Declaration &d = kDeclaration<Methods, M>;
    static_assert(d.ok, "every declaration text of the table reads");
    constexpr auto fn = &stub<C, M, d.result, d.parameters[K]...>;
    static_assert(plugin::declares<fn>(Methods[M]));
    return plugin::methodFunction<fn>();
}

template <int C, const auto &Methods, std::size_t... M>
std::vector<LectavoMethodDefinition> methodTable(std::index_sequence<M...>)
{
    return { LectavoMethodDefinition {
        stubFunction<C, Methods, M>(
            std::make_index_sequence<kDeclaration<Methods, M>.parameterCount>()),
        nullptr, Methods[M].data(), LECTAVO_METHOD_FLAGS, nullptr }... };
}

std::int64_t pluginGetter(LectavoObject *, std::intptr_t parameter)
{
    return parameter;  // tells a test that the plug-in's getter, not a field, answered
}

// One class built from its texts; lives for the process, as the host requires.
struct TableClass
{
    std::vector<LectavoMethodDefinition> methods;
    std::vector<LectavoPropertyDefinition> properties;
    std::vector<LectavoEventDefinition> events;
    std::vector<LectavoConstantDefinition> constants;
    LectavoClassDefinition definition {};

    TableClass(const ct::ClassTexts &texts, std::vector<LectavoMethodDefinition> m)
        : methods(std::move(m))
    {
        for (const ct::PropertyText &p : texts.properties) {
            if (p.slot >= 0)
                properties.push_back(plugin::standardProperty(
                    p.name.data(), p.type.data(), static_cast<std::size_t>(p.slot) * 8));
            else
                properties.push_back(
                    plugin::getterProperty<&pluginGetter>(p.name.data(), 1000 + properties.size()));
        }
        for (std::string_view e : texts.events)
            events.push_back({ e.data(), 0 });
        for (std::string_view k : texts.constants)
            constants.push_back({ k.data() });
        definition.version = LECTAVO_PLUGIN_VERSION;
        definition.name = texts.name.data();
        definition.dataSize = static_cast<std::size_t>(texts.dataSlots) * 8;
        definition.properties = properties.data();
        definition.propertyCount = properties.size();
        definition.methods = methods.data();
        definition.methodCount = methods.size();
        definition.events = events.data();
        definition.eventCount = events.size();
        definition.interfaces = "";
        definition.constants = constants.data();
        definition.constantCount = constants.size();
        definition.flags = LECTAVO_CLASS_CONSOLE_SAFE;
    }
};

template <int C, const auto &Methods> TableClass *makeClass(const ct::ClassTexts &texts)
{
    return new TableClass(
        texts, methodTable<C, Methods>(std::make_index_sequence<std::size(Methods)>()));
}

}  // namespace

std::int32_t PluginEntry()
{
    // Built once and kept: the host may call the entry again (one host per test).
    static TableClass *classes[] = {
        makeClass<0, ct::cerence::kMethods>(ct::kCerence),
        makeClass<1, ct::cereproc::kMethods>(ct::kCereProc),
        makeClass<2, ct::acapela::kMethods>(ct::kAcapela),
    };
    for (TableClass *c : classes)
        if (!plugin::registerClass(c->definition))
            return 1;
    return 0;
}
