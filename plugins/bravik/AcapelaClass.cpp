// The Bravik plug-in's one class, AcapelaClass, registered from the shared table of class texts:
// each object owns its engine controller (Handle) and the delegate that raises its two events
// (DelegateHandle). The methods convert values, call the controller and pass its codes on.
#include "plugins/bravik/AcaCocoaClass.h"
#include "plugins/common/ClassTexts.h"
#include "plugins/common/EngineClass.h"
#include "plugins/common/PluginGlue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

namespace ct = plugin::classtexts::acapela;
using bravik::AcaCocoaClass;

using AcapelaData = plugin::EngineSlots;
// The host's slots are 8 bytes each, and the data must fill exactly the number the class texts
// declare.
static_assert(sizeof(AcapelaData) == ct::kDataSlots * 8);

// Used as indexes into both gEvents and ct::kEvents, so the order here must follow that of the
// texts; the assertion below compares only the counts.
enum Event : std::size_t { DidFinishSpeaking, WillSpeakWord };
LectavoEventDefinition gEvents[] = {
    { ct::kEvents[DidFinishSpeaking].data(), 0 },
    { ct::kEvents[WillSpeakWord].data(), 0 },
};
static_assert(std::size(gEvents) == ct::kEvents.size());

// Declared ahead because dataOf() needs the definition, while the definition is built from method
// tables that need dataOf().
LectavoClassDefinition &definition();

AcapelaData &dataOf(LectavoObject *self)
{
    return plugin::instanceData<AcapelaData>(self, definition());
}

// Turns the controller's two reports into host events on one object. The controller makes these
// calls on the main thread, so the events are raised there.
class AcapelaSpeechDelegate final : public bravik::AcapelaSpeechDelegate
{
public:
    explicit AcapelaSpeechDelegate(LectavoObject *target)
        : target_(target)
    { }
    void didFinishSpeaking() override { plugin::raiseEvent(target_, gEvents[DidFinishSpeaking]); }
    void willSpeakWord() override { plugin::raiseEvent(target_, gEvents[WillSpeakWord]); }

private:
    LectavoObject *target_;  // not owned: the delegate goes in the object's finalizer
};

// Created on first use and never destroyed, so it stays usable while the process exits.
plugin::ControllerKeeper<AcaCocoaClass> &keeper()
{
    static auto *k = new plugin::ControllerKeeper<AcaCocoaClass>;
    return *k;
}

// May give null, so each method has an answer for an object without a controller.
AcaCocoaClass *controllerOf(LectavoObject *self)
{
    return plugin::ControllerKeeper<AcaCocoaClass>::of(dataOf(self));
}

// Any thread: a notification named "eventType" is one word report, on the main thread.
void noticed(void *observer, const char *, const void *)
{
    // The raw observer must still be alive at this moment. After that only a weak pointer travels
    // with the posted call, which does nothing if the controller has gone by then.
    const std::weak_ptr<AcaCocoaClass> controller
        = static_cast<AcaCocoaClass *>(observer)->weak_from_this();
    plugin::postToMain([controller] {
        if (const auto c = controller.lock())
            c->willSpeakWord();
    });
}

// The controller is created without an engine instance; one of the Init methods has to follow. An
// exception is swallowed and 0 returned in either case, so a failed set-up shows only in the
// methods' fallback answers.
int initialize(LectavoObject *self)
{
    try {
        keeper().attach(dataOf(self), AcaCocoaClass::create(),
            std::make_shared<AcapelaSpeechDelegate>(self), &noticed);
    } catch (...) {
        // Absorbed: the object is left as far as it got.
    }
    return 0;
}

int finalize(LectavoObject *self)
{
    try {
        // Closing comes before detaching, while the controller can still be found. It also forgets
        // the current speech, so reports already queued no longer reach the delegate, whose target
        // is about to vanish.
        if (AcaCocoaClass *c = controllerOf(self))
            c->closeAcapela();
        keeper().detach(dataOf(self));
    } catch (...) { }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Methods

std::int64_t CloseAcapela(LectavoObject *self)
{
    if (AcaCocoaClass *c = controllerOf(self))
        c->closeAcapela();
    return -1;
}

// The set-up's code is not returned. If the library fails to load or no instance can be made,
// setVoiceUsingName() finds no instance and its E_BABTTS_NOTVALIDPARAMETER is the result.
std::int64_t InitWithVoice(LectavoObject *self, const std::string &voice)
{
    AcaCocoaClass *c = controllerOf(self);
    if (!c)
        return -1;
    c->initAcapela();
    return c->setVoiceUsingName(voice);
}

std::int64_t InitWithVoiceAndPath(
    LectavoObject *self, const std::string &voice, plugin::FolderItem path)
{
    AcaCocoaClass *c = controllerOf(self);
    // An item that yields no path ends the call with -1 before the controller is touched, so an
    // instance already in use keeps running.
    const std::optional<std::string> folder = path.path();
    if (!c || !folder)
        return -1;
    c->initAcapelaWithPath(*folder);
    return c->setVoiceUsingName(voice);
}

// Opens no voice. The engine's callback is registered only when a voice is selected, so no events
// come before SetVoiceUsingID or SetVoiceUsingName has succeeded.
std::int64_t InitWithPath(LectavoObject *self, plugin::FolderItem path)
{
    AcaCocoaClass *c = controllerOf(self);
    const std::optional<std::string> folder = path.path();
    if (!c || !folder)
        return -1;
    return c->initAcapelaWithPath(*folder);
}

// Without a controller the answer is true, matching the default given for this method in gMethods.
bool IsVoiceSpeaking(LectavoObject *self)
{
    AcaCocoaClass *c = controllerOf(self);
    return !c || c->isSpeaking();
}

bool IsVoiceSaving(LectavoObject *self)
{
    AcaCocoaClass *c = controllerOf(self);
    return !c || c->isSaving();
}

std::int64_t SetVoiceUsingID(LectavoObject *self, const std::string &voiceID)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->setVoiceUsingID(voiceID) : -1;
}

std::int64_t SetVoiceUsingName(LectavoObject *self, const std::string &voiceName)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->setVoiceUsingName(voiceName) : -1;
}

void SetRate(LectavoObject *self, std::int64_t rate)
{
    if (AcaCocoaClass *c = controllerOf(self))
        c->setRate(rate);
}

// True means the engine's code was 0, not that this text is being spoken: a call that pauses or
// resumes, or one with an empty text, returns true as well.
bool Speak(LectavoObject *self, const std::string &text)
{
    AcaCocoaClass *c = controllerOf(self);
    return !c || c->speak(text) == 0;
}

bool SpeakWithPauses(LectavoObject *self, const std::string &text, bool withPauses)
{
    AcaCocoaClass *c = controllerOf(self);
    return !c || c->speakWithPauses(text, withPauses) == 0;
}

// Blocks the calling thread until the file is written, and ends any speech in progress. The result
// is the engine's code, or -1 without a controller or a path.
std::int64_t SaveToFile(LectavoObject *self, plugin::FolderItem path, const std::string &text)
{
    AcaCocoaClass *c = controllerOf(self);
    const std::optional<std::string> file = path.path();
    if (!c || !file)
        return -1;
    return c->saveTextToFile(text, *file);
}

// Returns 0 when there was nothing to stop.
std::int64_t StopSpeaking(LectavoObject *self)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->stopSpeaking() : -1;
}

// The list getters' range errors end the method with its default, the empty text.
std::string GetVoiceIDAtIndex(LectavoObject *self, std::int64_t index)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->getVoiceIDAtIndex(index) : std::string();
}

std::string GetVoiceNameAtIndex(LectavoObject *self, std::int64_t index)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->getVoiceNameAtIndex(index) : std::string();
}

std::string GetVoiceLanguageAtIndex(LectavoObject *self, std::int64_t index)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->getVoiceLanguageAtIndex(index) : std::string();
}

std::string GetCurrentVoiceID(LectavoObject *self)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->getCurrentVoiceID() : std::string();
}

// Asks the engine on each call, using the stored ID; before a voice has been chosen that ID is
// empty and so is the result.
std::string GetCurrentVoiceName(LectavoObject *self)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->getCurrentVoiceName() : std::string();
}

std::string GetCurrentVoiceLanguage(LectavoObject *self)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->getCurrentVoiceLanguage() : std::string();
}

// Tells two cases apart: -1 without a controller, 0 without a loaded library.
std::int64_t GetVoiceCount(LectavoObject *self)
{
    AcaCocoaClass *c = controllerOf(self);
    return c ? c->getVoiceCount() : -1;
}

// ---------------------------------------------------------------------------------------------
// The class definition

const LectavoMethodDefinition gMethods[] = {
    plugin::method<ct::kCloseAcapela, &CloseAcapela, -1>(),
    plugin::method<ct::kInitWithVoice, &InitWithVoice, -1>(),
    plugin::method<ct::kInitWithVoiceAndPath, &InitWithVoiceAndPath, -1>(),
    plugin::method<ct::kInitWithPath, &InitWithPath, -1>(),
    plugin::method<ct::kIsVoiceSpeaking, &IsVoiceSpeaking, true>(),
    plugin::method<ct::kIsVoiceSaving, &IsVoiceSaving, true>(),
    plugin::method<ct::kSetVoiceUsingID, &SetVoiceUsingID, -1>(),
    plugin::method<ct::kSetVoiceUsingName, &SetVoiceUsingName, -1>(),
    plugin::method<ct::kSetRate, &SetRate>(),
    plugin::method<ct::kSpeak, &Speak, true>(),
    plugin::method<ct::kSpeakWithPauses, &SpeakWithPauses, true>(),
    plugin::method<ct::kSaveToFile, &SaveToFile, -1>(),
    plugin::method<ct::kStopSpeaking, &StopSpeaking, -1>(),
    plugin::method<ct::kGetVoiceIDAtIndex, &GetVoiceIDAtIndex>(),
    plugin::method<ct::kGetVoiceNameAtIndex, &GetVoiceNameAtIndex>(),
    plugin::method<ct::kGetVoiceLanguageAtIndex, &GetVoiceLanguageAtIndex>(),
    plugin::method<ct::kGetCurrentVoiceID, &GetCurrentVoiceID>(),
    plugin::method<ct::kGetCurrentVoiceName, &GetCurrentVoiceName>(),
    plugin::method<ct::kGetCurrentVoiceLanguage, &GetCurrentVoiceLanguage>(),
    plugin::method<ct::kGetVoiceCount, &GetVoiceCount, -1>(),
};
// A method added to the class texts but not to the table, or the reverse, stops the build here.
static_assert(std::size(gMethods) == ct::kMethods.size());

// The size is written out, so a property added to the texts means changing the 3 as well.
const std::array<LectavoPropertyDefinition, 3> gProperties
    = plugin::slotProperties(ct::kProperties);
static_assert(std::size(gProperties) == ct::kProperties.size());

// Built by a lambda run once, so the table follows the number of texts. Only the first member of
// each entry is given; the rest are value-initialised.
const std::array<LectavoConstantDefinition, ct::kConstants.size()> gConstants = [] {
    std::array<LectavoConstantDefinition, ct::kConstants.size()> t {};
    for (std::size_t i = 0; i < ct::kConstants.size(); ++i)
        t[i] = { ct::kConstants[i].data() };
    return t;
}();

// Returns the same object on each call, which lets PluginEntry() set flags on the definition that
// is then registered and that dataOf() uses. It is built on the first call from the tables above,
// so it must not be called before this file's globals are initialised.
LectavoClassDefinition &definition()
{
    static LectavoClassDefinition d = plugin::classDefinition(
        { ct::kClassName.data(), sizeof(AcapelaData), plugin::lifecycle<&initialize>(),
            plugin::lifecycle<&finalize>(), gProperties, gMethods, gEvents, gConstants });
    return d;
}

}  // namespace

std::int32_t PluginEntry()
{
    // No desktop environment to prepare on Linux: the host has made it.
    definition().flags |= LECTAVO_CLASS_CONSOLE_SAFE;
    // The flag has to be set before this call hands the definition to the host. The result is 0
    // for success and 1 when registration is refused.
    return plugin::registerClass(definition()) ? 0 : 1;
}
