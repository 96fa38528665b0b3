// A test plug-in that registers the three engine classes from the shared table of class texts,
// every method over a stub whose C type the compiler derives from its declaration text. Each
// stub posts the notification "ClassTables.called" with (class, method) as its sender, so that
// a test sees which table entry answered a call. No engine behind it.
//
// Built as SpeakingTables (LECTAVO_SPEAKING_TABLES), the speaking methods also speak as an
// engine does to its host: one word event per word of the text, a main-loop turn apart, then
// the end event; the speaking query answers whether that is still going on, and a stop ends
// it at once with one more end event, as an engine that reports the stopped utterance's end.
// Saving to a file writes a small WAV file of the text: Cerence and Acapela before they return
// (0, or -1 when the file cannot be written); CereProc in the background, as its engine does:
// half the file at the first saving query after the call, the rest and the end-of-saving event
// at the second (its call answers -1, as the engine's does); a stop ends a CereProc save where
// it is, with the end-of-saving event.
#include "plugins/common/ClassTexts.h"
#include "plugins/common/PluginGlue.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct TableClass;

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

#ifdef LECTAVO_SPEAKING_TABLES
// What each object is speaking. Main thread only.
struct Speaking
{
    std::uint64_t utterance = 0;  // moves on with every speak, save and stop
    bool speaking = false;
    bool saving = false;
    int saveStep = 0;  // halves of the CereProc save written
    std::string saveFile;
    std::string saveData;
};
std::map<LectavoObject *, Speaking> &speakers()
{
    static std::map<LectavoObject *, Speaking> map;
    return map;
}
const LectavoEventDefinition &eventOf(int classIndex, std::size_t event);

void speakWords(LectavoObject *self, int classIndex, std::uint64_t utterance,
    std::vector<std::string> words, std::size_t next)
{
    plugin::postToMain([=] {
        auto it = speakers().find(self);
        if (it == speakers().end() || it->second.utterance != utterance)
            return;
        if (next < words.size()) {
            plugin::raiseEvent(self, eventOf(classIndex, 1));
            speakWords(self, classIndex, utterance, words, next + 1);
            return;
        }
        it->second.speaking = false;
        plugin::raiseEvent(self, eventOf(classIndex, 0));
    });
}

void startSpeaking(LectavoObject *self, int classIndex, const std::string &text)
{
    Speaking &s = speakers()[self];
    ++s.utterance;
    s.speaking = true;
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    speakWords(self, classIndex, s.utterance, std::move(words), 0);
}

// A mono 8-bit WAV file whose samples are the text's bytes.
std::string wavOf(const std::string &text)
{
    const auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    };
    const auto size = static_cast<std::uint32_t>(text.size());
    return "RIFF" + le(36 + size, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4)
        + le(8000, 4) + le(1, 2) + le(8, 2) + "data" + le(size, 4) + text;
}

constexpr int kCereProc = 1;
constexpr std::size_t kSavingEndEvent = 2;  // CereProc's end-of-saving event

std::int64_t saveToFile(
    LectavoObject *self, int classIndex, const plugin::FolderItem &file, const std::string &text)
{
    const std::optional<std::string> path = file.path();
    if (!path)
        return -1;
    const std::string wav = wavOf(text);
    if (classIndex != kCereProc) {
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        out << wav;
        out.close();
        return out ? 0 : -1;
    }
    Speaking &s = speakers()[self];
    ++s.utterance;
    s.saving = true;
    s.saveStep = 0;
    s.saveFile = *path;
    s.saveData = wav;
    return -1;
}

// The CereProc save goes on by one half at each saving query; answers whether it still runs.
bool savingGoesOn(LectavoObject *self, int classIndex)
{
    Speaking &s = speakers()[self];
    if (!s.saving)
        return false;
    const std::size_t half = s.saveData.size() / 2;
    if (s.saveStep++ == 0) {
        std::ofstream(s.saveFile, std::ios::binary | std::ios::trunc) << s.saveData.substr(0, half);
        return true;
    }
    std::ofstream(s.saveFile, std::ios::binary | std::ios::app) << s.saveData.substr(half);
    s.saving = false;
    plugin::raiseEvent(self, eventOf(classIndex, kSavingEndEvent));
    return false;
}

template <typename... A>
void speakingCall(LectavoObject *self, int classIndex, std::string_view declaration, bool &answer,
    std::int64_t &code, const A &...args)
{
    const auto startsWith = [&](std::string_view prefix) {
        return declaration.substr(0, prefix.size()) == prefix;
    };
    if (startsWith("Speak(") || startsWith("Echo(")) {
        if constexpr (sizeof...(A) > 0) {
            const auto &text = std::get<0>(std::tie(args...));
            if constexpr (std::is_same_v<std::decay_t<decltype(text)>, std::string>)
                startSpeaking(self, classIndex, text);
        }
    } else if (startsWith("SpeakToFile(") || startsWith("SaveToFile(")) {
        if constexpr (sizeof...(A) == 2) {
            const auto &file = std::get<0>(std::tie(args...));
            const auto &text = std::get<1>(std::tie(args...));
            if constexpr (
                std::is_same_v<std::decay_t<decltype(file)>,
                    plugin::
                        FolderItem> && std::is_same_v<std::decay_t<decltype(text)>, std::string>)
                code = saveToFile(self, classIndex, file, text);
        }
    } else if (startsWith("StopSpeaking")) {
        Speaking &s = speakers()[self];
        ++s.utterance;
        if (s.speaking) {
            s.speaking = false;
            plugin::raiseEvent(self, eventOf(classIndex, 0));
        }
        if (s.saving) {
            s.saving = false;
            plugin::raiseEvent(self, eventOf(classIndex, kSavingEndEvent));
        }
    } else if (startsWith("IsVoiceSpeaking")) {
        answer = speakers()[self].speaking;
    } else if (startsWith("IsVoiceSaving")) {
        answer = savingGoesOn(self, classIndex);
    }
}
#endif

template <const auto &Methods, std::size_t M>
inline constexpr plugin::Declaration kDeclaration = plugin::parseDeclaration(Methods[M]);

template <int C, std::size_t M, ValueType R, const auto &Methods, ValueType... P>
typename CppType<R>::type stub(LectavoObject *self, typename CppType<P>::type... args)
{
    plugin::postNotification("ClassTables.called", reinterpret_cast<const void *>(stubId(C, M)));
    bool answer = true;
    auto code = static_cast<std::int64_t>(stubId(C, M));
#ifdef LECTAVO_SPEAKING_TABLES
    speakingCall(self, C, Methods[M], answer, code, args...);
#else
    (void)self;
    ((void)args, ...);
#endif
    if constexpr (R == ValueType::Integer)
        return code;
    else if constexpr (R == ValueType::String)
        return "stub " + std::to_string(stubId(C, M));
    else if constexpr (R == ValueType::Boolean)
        return answer;
}

template <int C, const auto &Methods, std::size_t M, std::size_t... K>
LectavoFunction stubFunction(std::index_sequence<K...>)
{
    constexpr const plugin::Declaration &d = kDeclaration<Methods, M>;
    static_assert(d.ok, "every declaration text of the table reads");
    constexpr auto fn = &stub<C, M, d.result, Methods, d.parameters[K]...>;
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

TableClass **tableClasses()
{
    // Built once and kept: the host may call the entry again (one host per test).
    static TableClass *classes[] = {
        makeClass<0, ct::cerence::kMethods>(ct::kCerence),
        makeClass<1, ct::cereproc::kMethods>(ct::kCereProc),
        makeClass<2, ct::acapela::kMethods>(ct::kAcapela),
    };
    return classes;
}

#ifdef LECTAVO_SPEAKING_TABLES
const LectavoEventDefinition &eventOf(int classIndex, std::size_t event)
{
    return tableClasses()[classIndex]->events[event];
}

std::int32_t forget(LectavoObject *self)
{
    speakers().erase(self);
    return 0;
}
#endif

}  // namespace

std::int32_t PluginEntry()
{
    TableClass **classes = tableClasses();
    for (int i = 0; i < 3; ++i) {
        TableClass *c = classes[i];
#ifdef LECTAVO_SPEAKING_TABLES
        c->definition.finalizer = plugin::lifecycle<&forget>();
#endif
        if (!plugin::registerClass(c->definition))
            return 1;
    }
    return 0;
}
