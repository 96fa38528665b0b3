// The Cavrel plug-in's one class, CereProcClass, registered from the shared table of class texts:
// each instance owns an engine controller (Handle) and the delegate that raises its events
// (DelegateHandle). The methods only convert values and forward to the controller; results that
// the class always gives (-1, False) say nothing about the request.
#include "plugins/cavrel/CereProcEngine.h"
#include "plugins/common/ClassTexts.h"
#include "plugins/common/EngineClass.h"
#include "plugins/common/PluginGlue.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <stdexcept>

namespace {

namespace ct = plugin::classtexts::cereproc;
using cavrel::CereProcEngine;

using CereProcData = plugin::EngineSlots;
// Ties the per-object data to the shared class text: eight bytes for each declared slot, so a
// change on one side alone stops the build.
static_assert(sizeof(CereProcData) == ct::kDataSlots * 8);

// Delegate::raise picks a row by the numeric value of cavrel::Event, so rows and enumerators must
// stay in the same order; the assertion below checks the count, not the order.
LectavoEventDefinition gEvents[] = {
    { ct::kEvents[0].data(), 0 },
    { ct::kEvents[1].data(), 0 },
    { ct::kEvents[2].data(), 0 },
};
static_assert(std::size(gEvents) == ct::kEvents.size());

// Declared ahead because dataOf needs it, while its body needs the method table, whose methods go
// through dataOf.
LectavoClassDefinition &definition();

CereProcData &dataOf(LectavoObject *self)
{
    return plugin::instanceData<CereProcData>(self, definition());
}

class Delegate final : public cavrel::CereProcEngineDelegate
{
public:
    explicit Delegate(LectavoObject *target)
        : target_(target)
    { }
    // The controller calls this from blocks it has posted to the main thread, not from its request
    // threads.
    void raise(cavrel::Event event) override
    {
        plugin::raiseEvent(target_, gEvents[static_cast<int>(event)]);
    }

private:
    LectavoObject *target_;  // not owned: the delegate goes in the object's finalizer
};

plugin::ControllerKeeper<CereProcEngine> &keeper()
{
    static auto *k = new plugin::ControllerKeeper<CereProcEngine>;
    return *k;
}

// May be null, because initialize absorbs a failed set-up. The Init methods and SetVoice then do
// nothing; the methods that go through controller() throw.
CereProcEngine *handleOf(LectavoObject *self)
{
    return plugin::ControllerKeeper<CereProcEngine>::of(dataOf(self));
}

CereProcEngine &controller(LectavoObject *self)
{
    CereProcEngine *c = handleOf(self);
    if (!c)
        throw std::logic_error("CereProcClass object without a controller");
    return *c;
}

// Any thread: a notification named "eventType" is one word event.
void noticed(void *observer, const char *, const void *)
{
    // kNoRequest skips the generation check in post(), so a stop does not drop this event as it
    // drops those of a stopped request.
    static_cast<CereProcEngine *>(observer)->cereProcEngineWillSpeakWord(
        CereProcEngine::kNoRequest);
}

int initialize(LectavoObject *self)
{
    try {
        keeper().attach(
            dataOf(self), CereProcEngine::create(), std::make_shared<Delegate>(self), &noticed);
    } catch (...) {
        // Absorbed: the object is left as far as it got.
    }
    return 0;
}

// Request threads and posted events share ownership of the controller, so it can outlive this
// object. The delegate must not, since it holds a bare pointer to the object.
int finalize(LectavoObject *self)
{
    try {
        keeper().detach(dataOf(self));
    } catch (...) { }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Methods

std::int64_t InitWithVoice(LectavoObject *self, const std::string &voice)
{
    if (CereProcEngine *c = handleOf(self))
        c->initWithVoice(voice);
    return -1;
}

std::int64_t Init(LectavoObject *self)
{
    if (CereProcEngine *c = handleOf(self))
        c->initWithNoVoice();
    return -1;
}

bool IsVoiceSpeaking(LectavoObject *self)
{
    // The speaking state is process-wide: another object's speech counts too. It turns true once
    // the request's thread takes the floor, which may be after Speak has returned; an echo does
    // not set it.
    return controller(self).isSpeaking();
}

bool IsVoiceSaving(LectavoObject *self)
{
    // Counts the saves of the whole process. The count rises before SpeakToFile returns and drops
    // just before the finished event is raised.
    return controller(self).isSaving();
}

void SetRate(LectavoObject *self, std::int64_t wpmRate)
{
    // The controller turns words per minute into floor(wpm / 90 * 50) percent: 180 gives 100, 200
    // gives 111. Requests copy the settings when made, so speech already running keeps its rate.
    controller(self).changeRate(static_cast<std::int32_t>(wpmRate));
}

bool Speak(LectavoObject *self, const std::string &text)
{
    // Stops the current speech first, then speaks on a thread of its own. An empty text, or a
    // request stopped later, brings no finished event.
    controller(self).speakThis(text);
    return false;
}

bool Echo(LectavoObject *self, const std::string &text)
{
    controller(self).echoThis(text);
    return false;
}

std::int64_t SpeakToFile(LectavoObject *self, plugin::FolderItem path, const std::string &text)
{
    // Without a file path nothing is saved and no event follows.
    if (const std::optional<std::string> file = path.path())
        controller(self).saveThisText(text, *file);
    return -1;
}

std::int64_t StopSpeaking(LectavoObject *self)
{
    // Can hold the main thread for up to 250 ms while the stopped request's thread ends.
    controller(self).stopSpeaking();
    return -1;
}

std::string GetVoiceName(LectavoObject *self, std::int64_t index)
{
    // Indexes count from 0 and the controller adds 1 for the engine. One out of range gives an
    // empty name, but "-" as the language.
    return controller(self).nameOfVoice(static_cast<std::int32_t>(index));
}

std::string GetVoiceLanguage(LectavoObject *self, std::int64_t index)
{
    return controller(self).languageOfVoice(static_cast<std::int32_t>(index));
}

std::int64_t GetVoiceCount(LectavoObject *self)
{
    return controller(self).numberOfAvailableVoices();
}

void SetVoice(LectavoObject *self, const std::string &voiceName)
{
    if (CereProcEngine *c = handleOf(self))
        c->setVoice(voiceName);
}

std::int64_t getCereProcHandle(LectavoObject *self, std::intptr_t)
{
    return dataOf(self).handle;
}

// ---------------------------------------------------------------------------------------------
// The class definition

const LectavoMethodDefinition gMethods[] = {
    plugin::method<ct::kInitWithVoice, &InitWithVoice, -1>(),
    plugin::method<ct::kInit, &Init, -1>(),
    plugin::method<ct::kIsVoiceSpeaking, &IsVoiceSpeaking, true>(),
    plugin::method<ct::kIsVoiceSaving, &IsVoiceSaving, true>(),
    plugin::method<ct::kSetRate, &SetRate>(),
    plugin::method<ct::kSpeak, &Speak, false>(),
    plugin::method<ct::kEcho, &Echo, false>(),
    plugin::method<ct::kSpeakToFile, &SpeakToFile, -1>(),
    plugin::method<ct::kStopSpeaking, &StopSpeaking, -1>(),
    plugin::method<ct::kGetVoiceName, &GetVoiceName>(),
    plugin::method<ct::kGetVoiceLanguage, &GetVoiceLanguage>(),
    plugin::method<ct::kGetVoiceCount, &GetVoiceCount, -1>(),
    plugin::method<ct::kSetVoice, &SetVoice>(),
};
static_assert(std::size(gMethods) == ct::kMethods.size());

// Must stay above gProperties, which copies its elements during initialization.
const std::array<LectavoPropertyDefinition, 3> gSlots = plugin::slotProperties(ct::kProperties);
const LectavoPropertyDefinition gProperties[] = {
    gSlots[0],
    gSlots[1],
    gSlots[2],
    plugin::getterProperty<&getCereProcHandle, 0>(ct::kProperties[3].name.data()),
};
static_assert(std::size(gProperties) == ct::kProperties.size());

LectavoClassDefinition &definition()
{
    // One shared instance, so dataOf looks data up with the same definition that PluginEntry flags
    // and registers.
    static LectavoClassDefinition d = plugin::classDefinition(
        { ct::kClassName.data(), sizeof(CereProcData), plugin::lifecycle<&initialize>(),
            plugin::lifecycle<&finalize>(), gProperties, gMethods, gEvents, {} });
    return d;
}

}  // namespace

std::int32_t PluginEntry()
{
    definition().flags |= LECTAVO_CLASS_CONSOLE_SAFE;
    return plugin::registerClass(definition()) ? 0 : 1;
}
