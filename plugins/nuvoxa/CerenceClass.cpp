// The plug-in class CerenceClass and the plug-in's entry: every method converts its arguments,
// forwards to the process's one speech controller or its engine controller and converts the
// result back; Integer results are the engine's 32-bit codes widened without sign. Events go
// to the most recently made instance, always raised on the main thread by its delegate, which
// outlives the instance for calls still queued and then finds no target.
#include "plugins/common/ClassTexts.h"
#include "plugins/common/PluginGlue.h"
#include "plugins/nuvoxa/CerenceSpeech.h"
#include "plugins/nuvoxa/DebugEmb.h"
#include "plugins/nuvoxa/HostLink.h"
#include "plugins/nuvoxa/TextConversion.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace ct = plugin::classtexts::cerence;
using nuvoxa::CerenceSpeech;

// -1 as the host receives a 32-bit result widened without sign.
constexpr std::int64_t kMinusOne = 4294967295;

// The step through an unsigned 32-bit value keeps the sign from spreading: -1 becomes 4294967295,
// where a direct cast to 64 bits would give -1.
std::int64_t widened(NUAN_ERROR code)
{
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(code));
}

// The values index both ct::kEvents and gEvents, so a new event goes before EventCount, and its
// entry in gEvents at the same position.
enum Event : std::size_t { DidFinishSpeaking, WillSpeakWord, EventCount };

// The class definition points at this array and the delegate raises events from its entries, so
// both work with the same objects.
LectavoEventDefinition gEvents[EventCount] = {
    { ct::kEvents[DidFinishSpeaking].data(), 0 },
    { ct::kEvents[WillSpeakWord].data(), 0 },
};

// Raises the events of one host object. Main thread only.
class CerenceSpeechDelegate final : public nuvoxa::SpeechDelegate
{
public:
    explicit CerenceSpeechDelegate(LectavoObject *target)
        : target_(target)
    { }
    void didFinishSpeaking() override { plugin::raiseEvent(target_, gEvents[DidFinishSpeaking]); }
    void willSpeakWord() override { plugin::raiseEvent(target_, gEvents[WillSpeakWord]); }
    // The instance is going: calls still queued find nobody.
    void forget() { target_ = nullptr; }

private:
    // Borrowed from the host, and null after forget(). It has no lock: the finalizer clears it and
    // the queued events read it on one thread.
    LectavoObject *target_;
};

// The instance data: four 64-bit slots, zeroed by the host and read by its standard getters.
struct CerenceClassData
{
    LectavoString *Name;  // never written: reads as the empty text
    LectavoString *Quality;  // never written
    CerenceSpeech *Handle;  // the shared speech controller
    CerenceSpeechDelegate *DelegateHandle;
};
// makeProperties() computes a property's offset as slot times 8, so a field added, removed or
// reordered here must be matched in the shared table. The check catches a wrong size, not a wrong
// order.
static_assert(sizeof(CerenceClassData) == ct::kDataSlots * 8);

// Declared ahead because dataOf() needs the definition, while the definition refers to functions
// that themselves use dataOf().
LectavoClassDefinition &definition();

CerenceClassData &dataOf(LectavoObject *self)
{
    return plugin::instanceData<CerenceClassData>(self, definition());
}

// Null when the controller could not be made as the instance was initialised. The methods below
// test for it before each use.
CerenceSpeech *speechOf(LectavoObject *self)
{
    return dataOf(self).Handle;
}

// The delegates of live instances, owned here (main thread only).
std::map<CerenceSpeechDelegate *, std::shared_ptr<CerenceSpeechDelegate>> &delegates()
{
    // Allocated once and never freed, so no destructor of the map runs while the process exits.
    static auto *kept
        = new std::map<CerenceSpeechDelegate *, std::shared_ptr<CerenceSpeechDelegate>>;
    return *kept;
}

// The speech controller observes "eventType" once, however many instances there are.
bool gObserving = false;

// The observer is the pointer that the initializer gave to addObserver. It must be passed there as
// a CerenceSpeech pointer, since the cast from void* cannot adjust a pointer to a base class.
void eventTypePosted(void *observer, const char *, const void *)
{
    static_cast<CerenceSpeech *>(observer)->willSpeakWord();
}

// ---------------------------------------------------------------------------------------------
// Initializer and finalizer

int CerenceClassInitializer(LectavoObject *self)
{
    CerenceClassData &data = dataOf(self);
    auto delegate = std::make_shared<CerenceSpeechDelegate>(self);
    // The map holds one reference, the controller takes another in setDelegate(), and each queued
    // event holds its own. The raw pointer in the instance data owns nothing and serves as the key
    // for erasing the entry.
    delegates()[delegate.get()] = delegate;
    data.DelegateHandle = delegate.get();
    CerenceSpeech *speech = CerenceSpeech::CerenceSpeechManager();
    data.Handle = speech;
    if (speech) {
        speech->setDelegate(delegate);
        // The flag takes the result of addObserver, so after a failed registration the next
        // instance tries again.
        if (!gObserving)
            gObserving = plugin::addObserver(speech, &eventTypePosted, "eventType");
    }
    // Success is reported even without a controller; the program then learns of it from Init,
    // which returns 4294967295.
    return 0;
}

int CerenceClassFinalizer(LectavoObject *self)
{
    CerenceClassData &data = dataOf(self);
    if (CerenceSpeech *speech = data.Handle) {
        plugin::removeObserver(speech);
        gObserving = false;
        speech->setDelegate(nullptr);
    }
    if (CerenceSpeechDelegate *delegate = data.DelegateHandle) {
        // Must come before the entry is erased: an event still queued may keep the delegate alive
        // beyond this function, and it must not hold a pointer to an instance that is gone.
        delegate->forget();
        delegates().erase(delegate);
    }
    data.DelegateHandle = nullptr;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Methods

std::int64_t CloseCerence(LectavoObject *self)
{
    CerenceSpeech *speech = speechOf(self);
    return speech ? widened(speech->closeVocalizer()) : 0;
}

// Opens the engine over the program's own voice folder, after ending any current utterance. The
// quality goes on as given; only the variant with a path brings its letter case into line.
std::int64_t Init(LectavoObject *self, const std::string &voice, const std::string &quality)
{
    CerenceSpeech *speech = speechOf(self);
    return speech ? widened(speech->initVocalizerWithVoice(voice, quality)) : kMinusOne;
}

std::int64_t Init2(LectavoObject *self, const std::string &voice, const std::string &quality,
    plugin::FolderItem path)
{
    CerenceSpeech *speech = speechOf(self);
    if (!speech)
        return kMinusOne;
    // A folder item that yields no path returns here, before the controller is called, so current
    // speech and an open voice stay as they were.
    const std::optional<std::string> folder = path.path();
    if (!folder)
        return kMinusOne;
    return widened(speech->initVocalizerWithVoiceAndPath(voice, quality, *folder));
}

bool IsVoiceSpeaking(LectavoObject *self)
{
    CerenceSpeech *speech = speechOf(self);
    return speech && speech->isSpeaking();
}

void SetRate(LectavoObject *self, std::int64_t rate)
{
    CerenceSpeech *speech = speechOf(self);
    if (!speech)
        return;
    // Only the low 32 bits of the host's number count. The product is formed in 64 bits because
    // five times a large 32-bit value would overflow; after the division it fits 32 bits again.
    // The fraction is dropped toward zero: 180 becomes 100, and 100 becomes 55.
    const auto low = static_cast<std::int32_t>(rate);
    speech->TTS()->SetRate(static_cast<std::int32_t>((static_cast<std::int64_t>(low) * 5) / 9));
}

// Ends the utterance before, waiting for its threads, and returns while the new one is still being
// spoken. The result is false in each case, so it tells nothing about the start; IsVoiceSpeaking
// does.
bool Speak(LectavoObject *self, const std::string &text)
{
    if (CerenceSpeech *speech = speechOf(self))
        speech->speakString(nuvoxa::toUtf16(text));
    return false;
}

// Goes straight to the engine controller and not through speakString(), so the two utterance
// threads are not started. The end of a save raises no event, as the speech controller's
// didFinishSavingAudio() does nothing.
std::int64_t SpeakToFile(LectavoObject *self, plugin::FolderItem path, const std::string &text)
{
    CerenceSpeech *speech = speechOf(self);
    if (!speech)
        return 0;
    const std::u16string utf16 = nuvoxa::toUtf16(text);
    const std::optional<std::string> file = path.path();
    if (!file)
        return kMinusOne;
    return widened(speech->TTS()->SetOutputFileAndSave(*file, utf16));
}

// When this returns both utterance threads have ended, but the end event is only queued: the
// program sees it once the main thread gets back to its queue. The result is a constant and
// carries no error code.
std::int64_t StopSpeaking(LectavoObject *self)
{
    if (CerenceSpeech *speech = speechOf(self))
        speech->stopSpeakingImmediately();
    return kMinusOne;
}

// The level is cut to its low 32 bits and, unlike the rate, passed on without scaling.
void SetVolume(LectavoObject *self, std::int64_t level)
{
    if (CerenceSpeech *speech = speechOf(self))
        speech->TTS()->SetVolume(static_cast<std::int32_t>(level));
}

// Both indexes count from 0, the language below GetLanguageCount and the voice below GetVoiceCount
// for that language. The casts do no range check: -1 reaches the engine controller as 4294967295.
std::string GetVoiceName(LectavoObject *self, std::int64_t languageIndex, std::int64_t index)
{
    CerenceSpeech *speech = speechOf(self);
    return speech ? speech->TTS()->GetVoiceName(
               static_cast<std::uint32_t>(languageIndex), static_cast<std::uint32_t>(index))
                  : std::string();
}

std::string GetVoiceLanguage(LectavoObject *self, std::int64_t languageIndex, std::int64_t index)
{
    CerenceSpeech *speech = speechOf(self);
    return speech ? speech->TTS()->GetVoiceLanguage(
               static_cast<std::uint32_t>(languageIndex), static_cast<std::uint32_t>(index))
                  : std::string();
}

std::int64_t GetVoiceCount(LectavoObject *self, std::int64_t langIndex)
{
    CerenceSpeech *speech = speechOf(self);
    return speech ? speech->TTS()->GetVoiceCount(static_cast<std::uint32_t>(langIndex)) : 0;
}

std::int64_t GetLanguageCount(LectavoObject *self)
{
    CerenceSpeech *speech = speechOf(self);
    return speech ? speech->TTS()->GetLanguageCount() : 0;
}

// The instance plays no part, since the debug text belongs to the whole process: a read through
// one instance empties it for the others too.
std::string GetLastDebugMessage(LectavoObject *)
{
    return nuvoxa::DebugEmb::TakeLastDebugMessage();
}

// ---------------------------------------------------------------------------------------------
// Properties answered by the plug-in

std::int64_t getCerenceHandle(LectavoObject *self, std::intptr_t)
{
    CerenceSpeech *speech = speechOf(self);
    return speech ? static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(speech->TTS())) : 0;
}

std::int64_t getPlayBackHandle(LectavoObject *self, std::intptr_t)
{
    CerenceSpeech *speech = speechOf(self);
    return speech
        ? static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(speech->playBackInstance()))
        : 0;
}

// ---------------------------------------------------------------------------------------------
// The class definition, from the shared table of texts

const LectavoMethodDefinition gMethods[] = {
    plugin::method<ct::kCloseCerence, &CloseCerence, kMinusOne>(),
    plugin::method<ct::kInit, &Init, kMinusOne>(),
    plugin::method<ct::kInitWithPath, &Init2, kMinusOne>(),
    plugin::method<ct::kIsVoiceSpeaking, &IsVoiceSpeaking, true>(),
    plugin::method<ct::kSetRate, &SetRate>(),
    plugin::method<ct::kSpeak, &Speak, false>(),
    plugin::method<ct::kSpeakToFile, &SpeakToFile, kMinusOne>(),
    plugin::method<ct::kStopSpeaking, &StopSpeaking, kMinusOne>(),
    plugin::method<ct::kSetVolume, &SetVolume>(),
    plugin::method<ct::kGetVoiceName, &GetVoiceName>(),
    plugin::method<ct::kGetVoiceLanguage, &GetVoiceLanguage>(),
    plugin::method<ct::kGetVoiceCount, &GetVoiceCount, kMinusOne>(),
    plugin::method<ct::kGetLanguageCount, &GetLanguageCount, kMinusOne>(),
    plugin::method<ct::kGetLastDebugMessage, &GetLastDebugMessage>(),
};
// Compares only the counts, so a method added to the shared table without an entry here stops the
// build.
static_assert(std::size(gMethods) == ct::kMethods.size());

std::vector<LectavoPropertyDefinition> makeProperties()
{
    std::vector<LectavoPropertyDefinition> properties;
    for (const plugin::classtexts::PropertyText &p : ct::kProperties) {
        // A slot of 0 or more is a field the host reads itself at that offset: slot 2 gives byte
        // 16, which is Handle. A negative slot means a computed value, and the getter is chosen by
        // name; a name with no branch here is left out of the class without an error.
        if (p.slot >= 0)
            properties.push_back(plugin::standardProperty(
                p.name.data(), p.type.data(), static_cast<std::size_t>(p.slot) * 8));
        else if (p.name == "CerenceHandle")
            properties.push_back(plugin::getterProperty<&getCerenceHandle, 0>(p.name.data()));
        else if (p.name == "PlayBackHandle")
            properties.push_back(plugin::getterProperty<&getPlayBackHandle, 0>(p.name.data()));
    }
    return properties;
}

std::vector<LectavoConstantDefinition> makeConstants()
{
    std::vector<LectavoConstantDefinition> constants;
    for (const std::string_view text : ct::kConstants)
        constants.push_back({ text.data() });
    return constants;
}

LectavoClassDefinition &definition()
{
    // Both vectors must be complete before the definition is built, because it keeps their data
    // pointers. They are static and constant, so those pointers stay valid for the rest of the
    // process.
    static const std::vector<LectavoPropertyDefinition> properties = makeProperties();
    static const std::vector<LectavoConstantDefinition> constants = makeConstants();
    static LectavoClassDefinition d = [] {
        LectavoClassDefinition c {};
        c.version = LECTAVO_PLUGIN_VERSION;
        c.name = ct::kClassName.data();
        c.dataSize = sizeof(CerenceClassData);
        c.initializer = plugin::lifecycle<&CerenceClassInitializer>();
        c.finalizer = plugin::lifecycle<&CerenceClassFinalizer>();
        c.properties = properties.data();
        c.propertyCount = properties.size();
        c.methods = gMethods;
        c.methodCount = std::size(gMethods);
        c.events = gEvents;
        c.eventCount = std::size(gEvents);
        c.interfaces = "";
        c.constants = constants.data();
        c.constantCount = constants.size();
        return c;
    }();
    // Returned as a modifiable reference to the one object: the entry function sets a flag in it
    // before registering it, and dataOf() passes the same object to find the instance data.
    return d;
}

// The desktop environment the engine would need elsewhere; nothing to prepare here.
void InitCocoa() { }

}  // namespace

std::int32_t PluginEntry()
{
    InitCocoa();
    // Installed before the class is registered, so that no instance exists while events and log
    // lines still lack their way to the host.
    nuvoxa::setHostLink({ [](std::function<void()> fn) {
                             return plugin::postToMain(std::move(fn));
                         },
        [](std::string_view line) {
            plugin::log(line);
        } });
    definition().flags |= LECTAVO_CLASS_CONSOLE_SAFE;
    return plugin::registerClass(definition()) ? 0 : 1;
}
