// The controller's engine calls and reports. Each speech has a number that the engine passes back
// with every message; a process-wide register maps numbers of live speech to their controllers,
// so a message of stopped speech, or of a controller that is gone, finds nobody. A word report
// waits in the host's blocking post, which lets the engine's thread go as soon as the main thread
// calls into a plug-in: a Reset made then never waits for a thread that waits for the main thread.
#include "plugins/bravik/AcaCocoaClass.h"

#include "plugins/bravik/EngineLibrary.h"
#include "plugins/common/PluginGlue.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace bravik {

namespace {

constexpr std::uint32_t kOpenFlags = BABTTS_USEDEFDICT;  // 4
constexpr std::uint32_t kSpeakFlags
    = BABTTS_ASYNC | BABTTS_READ_TEXT | BABTTS_TAG_SAPI | BABTTS_TXT_UTF8;  // 0x40400048
// Differs from kSpeakFlags only in the reading mode, word by word in place of running text.
constexpr std::uint32_t kSpeakWithPausesFlags
    = BABTTS_ASYNC | BABTTS_READ_WORD | BABTTS_TAG_SAPI | BABTTS_TXT_UTF8;  // 0x40800048
constexpr std::uint32_t kWriteFlags = BABTTS_FILE_WAV | BABTTS_TXT_UTF8;  // 0x10008
// The three kinds of message that AcaCallback handles; a new case there also needs its bit here.
constexpr std::int64_t kMessageMask
    = ACATTS_MASK_END | ACATTS_MASK_WORD | ACATTS_MASK_TEXTEND;  // 73
// Pins the combined values, so a changed constant in the engine header stops the build and does
// not silently alter what the engine is asked to do.
static_assert(kSpeakFlags == 0x40400048 && kSpeakWithPausesFlags == 0x40800048
    && kWriteFlags == 0x10008 && kMessageMask == 73);

// Atomic because the engine's threads read it in AcaCallback while the main thread writes it. A
// save by one controller therefore makes isSaving() true for all of them and holds back their word
// reports too.
std::atomic<bool> saveFlag { false };  // one for the whole process
// Needs no lock: it changes only in initAcapelaWithPath() and closeAcapela(), both on the main
// thread.
int libraryUsers = 0;  // controllers that started the library and have not closed it

// Live speech by number. Any thread.
struct Register
{
    // Guards both the map and the counter.
    std::mutex mutex;
    // Weak pointers, so an entry never keeps a controller alive; a lookup has to lock the pointer
    // and expect null.
    std::unordered_map<std::uint64_t, std::weak_ptr<AcaCocoaClass>> speech;
    // Incremented before use, so the first speech is number 1 and 0 stays free to mean no speech.
    std::uint64_t next = 0;
};

Register &speechRegister()
{
    static auto *r = new Register;  // never destroyed: engine threads may outlive exit's start
    return *r;
}

// One of the controller's log lines, printf-style as the engine's texts are; the line end that
// the texts carry is the log's own.
__attribute__((format(printf, 1, 2))) void logLine(const char *format, ...)
{
    // Longer texts, for example with a very long path in them, are cut to 1023 characters;
    // vsnprintf always ends the line with a zero byte.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::string text(line);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    plugin::log(text);
}

// Runs body; an exception is logged as "Exception in <where>: <what>" and the result is the code
// reached so far.
template <typename F> std::int32_t guarded(const char *where, std::int32_t &reached, F &&body)
{
    // Nothing thrown by body gets past this point, so code placed after a guarded() call runs on
    // failure as well; saveTextToFile() relies on that to clear its flag.
    try {
        body();
    } catch (const std::exception &e) {
        plugin::log(std::string("Exception in ") + where + ": " + e.what());
    } catch (...) {
        plugin::log(std::string("Exception in ") + where + ": unknown failure");
    }
    // Read only after body has ended. The parameter refers to the caller's own variable, which
    // body assigns through its capture, so a code set before an exception is still returned.
    return reached;
}

// Engine fields have a fixed size and may be full with no zero byte at the end. An 8-byte field
// holding abc and zeros gives 3 characters; one with 8 non-zero bytes gives all 8 and is not read
// beyond.
std::string fieldText(const char *field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

}  // namespace

// The constructor is private, which rules out make_shared. The object must be held by a shared_ptr
// from the start, since newSpeech() registers it through weak_from_this().
std::shared_ptr<AcaCocoaClass> AcaCocoaClass::create()
{
    return std::shared_ptr<AcaCocoaClass>(new AcaCocoaClass);
}

// Takes only the number out of the register. The engine instance and the library count are given
// back by closeAcapela(), which the owner has to call before it lets the controller go.
AcaCocoaClass::~AcaCocoaClass()
{
    forgetSpeech();
}

void AcaCocoaClass::setDelegate(std::shared_ptr<AcapelaSpeechDelegate> delegate)
{
    delegate_ = std::move(delegate);
}

bool AcaCocoaClass::isSaving() const
{
    return saveFlag.load();
}

// An action and not a query, despite the name. It also clears the process-wide saving flag, so it
// must not be called in the middle of a save.
void AcaCocoaClass::isStopped()
{
    speakFlag_ = false;
    pauseFlag_ = false;
    saveFlag = false;
}

// ---- Speech numbers -------------------------------------------------------------------------

void AcaCocoaClass::forgetSpeech()
{
    if (!speech_)
        return;
    Register &r = speechRegister();
    std::lock_guard lock(r.mutex);
    // From here on the engine's messages with this number find no entry. Calls already posted to
    // the main thread are caught by the next line: for speech 7 they compare 0 with 7 and do
    // nothing.
    r.speech.erase(speech_);
    speech_ = 0;
}

// Retires the old number, registers a new one and passes it to the engine. On failure the instance
// is closed and babtts_ is null, so callers must return at once when the code is not
// E_BABTTS_NOERROR.
std::int32_t AcaCocoaClass::newSpeech()
{
    forgetSpeech();
    std::uint64_t number = 0;
    {
        Register &r = speechRegister();
        std::lock_guard lock(r.mutex);
        number = ++r.next;
        // Entered before the engine learns the number, so that even its first message finds the
        // controller. The lock ends with this block and is not held during the engine call,
        // because AcaCallback takes the same mutex on other threads.
        r.speech[number] = weak_from_this();
    }
    speech_ = number;
    const std::int32_t r = engine()->BabTTS_SetSettings(
        babtts_, BABTTS_PARAM_CBINSTANCE, static_cast<std::int64_t>(number));
    if (r != E_BABTTS_NOERROR) {
        logLine("Error while Set Settings (BABTTS_PARAM_CBINSTANCE): %d\n", r);
        closeInstance();
    }
    return r;
}

// The number is forgotten before the close, so messages sent while the engine closes reach nobody.
// Works on an already closed instance too. Afterwards speaking, saving and voice selection return
// E_BABTTS_NOTVALIDPARAMETER until the next initialisation; the voice list and the library count
// stay as they are.
void AcaCocoaClass::closeInstance()
{
    forgetSpeech();
    if (babtts_ && engine())
        engine()->BabTTS_Close(babtts_);
    babtts_ = nullptr;
    speakFlag_ = false;
    pauseFlag_ = false;
}

// ---- The engine's messages ------------------------------------------------------------------

std::int32_t AcaCocoaClass::AcaCallback(
    BabTtsInstance *, std::uint32_t message, std::uint64_t cbInstance, std::uint64_t)
{
    try {
        // Declared outside the locked block on purpose. If this turns out to be the last
        // reference, the destructor runs forgetSpeech(), which locks the register's mutex again;
        // inside the block that would deadlock.
        std::shared_ptr<AcaCocoaClass> controller;
        {
            Register &r = speechRegister();
            std::lock_guard lock(r.mutex);
            const auto it = r.speech.find(cbInstance);
            if (it != r.speech.end())
                controller = it->second.lock();
        }
        if (!controller)
            return 0;  // stopped or replaced speech, or a controller that is gone
        // Checked again on the main thread: the speech may be stopped before the call runs.
        const auto current = [controller, cbInstance] {
            // Called only within the posted calls, because speech_ belongs to the main thread and
            // has no lock. The captured shared pointer keeps the controller alive until the call
            // has run.
            return controller->speech_ == cbInstance;
        };
        switch (message) {
        case BABTTS_MSG_END:
            plugin::postToMain([controller, current] {
                if (current()) {
                    // The flags are cleared before the event is raised, so a handler sees
                    // isSpeaking() false and may start the next speech, which would otherwise be
                    // taken as a request to pause.
                    controller->isStopped();
                    controller->didFinishSpeaking();
                }
            });
            break;
        case BABTTS_MSG_WORD:
            // During a save the main thread is inside BabTTS_Write, so the engine's thread neither
            // posts nor waits for it here.
            if (saveFlag.load())
                break;
            plugin::postToMainAndWait([controller, current] {
                if (current())
                    controller->willSpeakWord();
            });
            break;
        case BABTTS_MSG_TEXTEND:
            // Clears the flags without raising an event; didFinishSpeaking() comes only with
            // BABTTS_MSG_END.
            plugin::postToMain([controller, current] {
                if (current())
                    controller->isStopped();
            });
            break;
        default:
            break;
        }
    } catch (...) {
        // Nothing may unwind into the engine.
    }
    return 0;
}

void AcaCocoaClass::willSpeakWord()
{
    // Tested again although AcaCallback tests it, since a save may have begun meanwhile and other
    // callers reach this method without passing through the callback.
    if (!saveFlag.load() && delegate_)
        delegate_->willSpeakWord();
}

void AcaCocoaClass::didFinishSpeaking()
{
    if (delegate_)
        delegate_->didFinishSpeaking();
}

// ---- Set-up and voices ----------------------------------------------------------------------

std::int32_t AcaCocoaClass::initAcapela()
{
    return initAcapelaWithPath(defaultEngineFolder());
}

std::int32_t AcaCocoaClass::initAcapelaWithPath(const std::string &folderOrFile)
{
    std::int32_t r = 0;
    return guarded("initAcapelaWithPath:", r, [&] {
        // The comparison includes the slash: a path that already ends in the slash and the
        // library's name is used as it is, while a folder, or the bare file name without a slash,
        // gets both appended.
        const std::string suffix = std::string("/") + kLibraryFile;
        std::string path = folderOrFile;
        if (path.size() < suffix.size()
            || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            path += suffix;
        selectedVoiceID_.clear();
        isStopped();
        // The instance of an earlier initialisation is closed, not left behind.
        closeInstance();

        // The old instance had to be closed before this load, while engine() still gave the entry
        // points it was made with.
        if (!BabTtsInitDllEx(path.c_str())) {
            logLine("AcaTTS Dynamic Library could not be loaded: %s\n", path.c_str());
            r = E_BABTTS_PROCESSERROR;
            return;
        }
        const EngineEntryPoints &e = *engine();
        if (!e.BabTTS_Init()) {
            logLine("Error while initializing the AcaTTS Dynamic Library: %d\n", 0);
            r = E_BABTTS_PROCESSERROR;
            return;
        }
        // Each controller counts once however often it is initialised: two initialisations and one
        // closeAcapela() add 1 and take away 1.
        if (!usesLibrary_) {
            usesLibrary_ = true;
            ++libraryUsers;
        }
        babtts_ = e.BabTTS_Create();
        if (!babtts_) {
            logLine("Error while creating BabTTS instance: %d\n", 0);
            r = E_BABTTS_PROCESSERROR;
            return;
        }
        const std::int32_t n = e.BabTTS_GetNumVoices();
        if (n <= 0) {
            logLine("Error: No voice with BabTTS_GetNumVoices()\n");
            r = E_BABTTS_PROCESSERROR;
            return;
        }
        // Replaces any earlier list with an empty one. From now on the index getters throw for an
        // index outside the list, where without a list they return an empty text.
        voices_.emplace();
        for (std::int32_t i = 0; i < n; ++i) {
            char id[ACATTS_VOICE_ID_SIZE] = {};
            r = e.BabTTS_EnumVoices(static_cast<std::uint32_t>(i), id);
            if (r != E_BABTTS_NOERROR) {
                logLine(
                    "Error while enumerating voice %lu: %d\n", static_cast<unsigned long>(i), r);
                closeInstance();
                return;
            }
            AcaTtsVoiceInfo info {};
            r = e.BabTTS_GetVoiceInfo(id, &info);
            if (r != E_BABTTS_NOERROR) {
                logLine("Error while getting information for voice \"%s\": %d\n", id, r);
                closeInstance();
                return;
            }
            voices_->push_back({ fieldText(id, sizeof id), fieldText(info.name, sizeof info.name),
                fieldText(info.language, sizeof info.language) });
        }
    });
}

// May be called repeatedly, as when the object is finalized after an explicit close: the second
// call finds no instance and usesLibrary_ false, and leaves the count alone. The result is 0 even
// if the engine fails to stop.
std::int32_t AcaCocoaClass::closeAcapela()
{
    std::int32_t r = 0;
    guarded("closeAcapela", r, [&] {
        stopSpeaking();
        closeInstance();
        if (usesLibrary_) {
            usesLibrary_ = false;
            // Releasing the library ends every instance in the process: only the last user does.
            if (--libraryUsers == 0 && engine())
                engine()->BabTTS_Uninit();
        }
    });
    return 0;
}

// Expects a live instance and a loaded library, which setVoiceUsingID() checks. The steps are
// open, number, callback, message mask; the number precedes the callback so that no message can
// arrive under an unknown one. Each failure closes the instance and ends the sequence with its
// code in failure.
void AcaCocoaClass::selectCurrentVoice(const std::string &voiceId, std::int32_t &failure)
{
    guarded("selectCurrentVoice", failure, [&] {
        const EngineEntryPoints &e = *engine();
        const std::int32_t opened = e.BabTTS_Open(babtts_, voiceId.c_str(), kOpenFlags);
        if (opened != E_BABTTS_NOERROR) {
            logLine("Error while opening voice: %d\n", opened);
            closeInstance();
            failure = opened;
            return;
        }
        failure = newSpeech();
        if (failure != E_BABTTS_NOERROR)
            return;
        failure
            = e.BabTTS_SetCallback(babtts_, &AcaCocoaClass::AcaCallback, ACATTS_CALLBACK_FUNCTION);
        if (failure != E_BABTTS_NOERROR) {
            logLine("Error while Set Callback : %d\n", failure);
            closeInstance();
            return;
        }
        failure = e.BabTTS_SetSettings(babtts_, BABTTS_PARAM_MSGMASK, kMessageMask);
        if (failure != E_BABTTS_NOERROR) {
            logLine("Error while Set Settings (BABTTS_PARAM_MSGMASK): %d\n", failure);
            closeInstance();
        }
    });
}

std::int32_t AcaCocoaClass::setVoiceUsingID(const std::string &voiceId)
{
    std::int32_t r = 0;
    return guarded("setVoiceUsingID:", r, [&] {
        if (!babtts_ || !engine()) {
            r = E_BABTTS_NOTVALIDPARAMETER;
            return;
        }
        r = engine()->BabTTS_Reset(babtts_);
        forgetSpeech();
        // Recorded before the voice is opened, so getCurrentVoiceID() gives the requested ID even
        // when opening fails.
        selectedVoiceID_ = voiceId;
        std::int32_t failure = E_BABTTS_NOERROR;
        selectCurrentVoice(voiceId, failure);
        isStopped();
        // A failure to open the voice replaces the reset's code; if the voice opens, the caller
        // gets the reset's code, which may itself be an error.
        if (failure != E_BABTTS_NOERROR)
            r = failure;
    });
}

std::int32_t AcaCocoaClass::setVoiceUsingName(const std::string &voiceName)
{
    std::int32_t r = 0;
    return guarded("setVoiceUsingName:", r, [&] {
        if (!babtts_ || !engine()) {
            r = E_BABTTS_NOTVALIDPARAMETER;
            return;
        }
        r = engine()->BabTTS_Reset(babtts_);
        forgetSpeech();
        if (voices_) {
            for (const Voice &v : *voices_) {
                // The match is exact, including case, and the first voice with the name wins.
                // Without a voice list the loop is skipped and the call ends with
                // E_BABTTS_NOTVALIDPARAMETER.
                if (v.name == voiceName && !v.id.empty()) {
                    r = setVoiceUsingID(v.id);
                    return;
                }
            }
        }
        // Selecting nothing is not a success.
        r = E_BABTTS_NOTVALIDPARAMETER;
    });
}

// There is no result to return, so a refused rate shows only in the log and in the closed
// instance.
void AcaCocoaClass::setRate(std::int64_t rate)
{
    std::int32_t r = 0;
    guarded("speakingRate", r, [&] {
        if (!babtts_ || !engine())
            return;
        r = engine()->BabTTS_SetSettings(babtts_, BABTTS_PARAM_SPEED, rate);
        if (r != E_BABTTS_NOERROR) {
            logLine("Error while Set Settings (BABTTS_PARAM_SPEED): %d (%ld)\n", r,
                static_cast<long>(rate));
            closeInstance();
        }
    });
}

std::int32_t AcaCocoaClass::getVoiceCount() const
{
    return engine() ? engine()->BabTTS_GetNumVoices() : 0;
}

// Needs voices_ to hold a list, which the three getters check first. The test for a negative index
// must precede the cast, which would turn -1 into a huge number. In a list of 3, index 2 is valid
// and index 3 throws.
const AcaCocoaClass::Voice &AcaCocoaClass::voiceAt(std::int64_t index) const
{
    if (index < 0 || static_cast<std::uint64_t>(index) >= voices_->size())
        throw std::out_of_range("voice index outside the voice list");
    return (*voices_)[static_cast<std::size_t>(index)];
}

std::string AcaCocoaClass::getVoiceIDAtIndex(std::int64_t index) const
{
    return voices_ ? voiceAt(index).id : std::string();
}

std::string AcaCocoaClass::getVoiceNameAtIndex(std::int64_t index) const
{
    return voices_ ? voiceAt(index).name : std::string();
}

std::string AcaCocoaClass::getVoiceLanguageAtIndex(std::int64_t index) const
{
    return voices_ ? voiceAt(index).language : std::string();
}

// Serves both the name and the language lookup. The text is filled only at the end, so an empty
// ID, a missing library and an engine error all give an empty text.
std::string AcaCocoaClass::voiceInfo(const std::string &voiceId, bool name) const
{
    std::string text;
    std::int32_t r = 0;
    guarded(name ? "getVoiceNameFromID:" : "getVoiceLanguageFromID:", r, [&] {
        if (voiceId.empty() || !engine())
            return;
        AcaTtsVoiceInfo info {};
        r = engine()->BabTTS_GetVoiceInfo(voiceId.c_str(), &info);
        if (r != E_BABTTS_NOERROR) {
            // A question about a voice leaves the engine instance as it is.
            logLine("Error while getting information for voice \"%s\": %d\n", voiceId.c_str(), r);
            return;
        }
        text = name ? fieldText(info.name, sizeof info.name)
                    : fieldText(info.language, sizeof info.language);
    });
    return text;
}

std::string AcaCocoaClass::getVoiceNameFromID(const std::string &voiceId) const
{
    return voiceInfo(voiceId, true);
}

std::string AcaCocoaClass::getVoiceLanguageFromID(const std::string &voiceId) const
{
    return voiceInfo(voiceId, false);
}

// ---- Speech ---------------------------------------------------------------------------------

std::int32_t AcaCocoaClass::speakWithPauses(const std::string &text, bool pauses)
{
    std::int32_t r = 0;
    return guarded("speak:", r, [&] {
        textToSpeak_ = text;
        if (text.empty())
            return;
        if (!babtts_ || !engine()) {
            r = E_BABTTS_NOTVALIDPARAMETER;
            return;
        }
        const EngineEntryPoints &e = *engine();
        // The flags choose the step. Three calls in a row with text go from idle to speaking, then
        // to paused, then back to speaking; each flag changes only after the engine has accepted
        // the step.
        if (!speakFlag_) {
            // A fresh number for each speech keeps late messages apart: if the end of speech 4 is
            // still queued when speech 5 starts, it compares 5 with 4 and leaves the new speech
            // alone.
            r = newSpeech();
            if (r != E_BABTTS_NOERROR)
                return;
            r = e.BabTTS_Speak(babtts_, text.c_str(), pauses ? kSpeakWithPausesFlags : kSpeakFlags);
            if (r != E_BABTTS_NOERROR) {
                logLine("Error while speaking: %d\n", r);
                closeInstance();
                return;
            }
            // The engine speaks asynchronously, so its end message may already be on its way. It
            // cannot be overwritten here, as it is handled by a call posted to the main thread,
            // which is still running this method.
            speakFlag_ = true;
        } else if (!pauseFlag_) {
            r = e.BabTTS_Pause(babtts_);
            if (r != E_BABTTS_NOERROR) {
                logLine("Error while pausing speech: %d\n", r);
                closeInstance();
                return;
            }
            pauseFlag_ = true;
        } else {
            r = e.BabTTS_Resume(babtts_);
            if (r != E_BABTTS_NOERROR) {
                logLine("Error while resuming speech: %d\n", r);
                closeInstance();
                return;
            }
            pauseFlag_ = false;
        }
    });
}

std::int32_t AcaCocoaClass::stopSpeaking()
{
    std::int32_t r = 0;
    return guarded("stopSpeaking", r, [&] {
        if (!babtts_ || !engine()) {
            isStopped();  // nothing can be speaking
            return;
        }
        r = engine()->BabTTS_Reset(babtts_);
        // Whatever the engine still had on its way is dropped.
        forgetSpeech();
        if (r != E_BABTTS_NOERROR) {
            logLine("Error while stopping speech: %d\n", r);
            closeInstance();
            return;
        }
        isStopped();
    });
}

std::int32_t AcaCocoaClass::saveTextToFile(const std::string &text, const std::string &path)
{
    std::int32_t r = 0;
    guarded("saveText:", r, [&] {
        if (!babtts_ || !engine()) {
            r = E_BABTTS_NOTVALIDPARAMETER;
            return;
        }
        const EngineEntryPoints &e = *engine();
        // Set before the reset, so word messages that arrive during the reset or the write are
        // dropped in the callback.
        saveFlag = true;
        r = e.BabTTS_Reset(babtts_);
        if (r != E_BABTTS_NOERROR) {
            logLine("Error while resetting: %d\n", r);
            return;
        }
        // The reset ended any speech, and it sends nothing more.
        forgetSpeech();
        // Cleared one by one, since isStopped() would clear the saving flag too early.
        speakFlag_ = false;
        pauseFlag_ = false;
        r = e.BabTTS_SetSettings(babtts_, BABTTS_PARAM_WAVEFORMAT, ACATTS_WAVEFORMAT_PCM16);
        if (r != E_BABTTS_NOERROR) {
            logLine("Error while setting settings: %d\n", r);
            closeInstance();
            return;
        }
        // The flags lack BABTTS_ASYNC, so the call blocks until the file is written. No number is
        // registered at this point, so messages from the write find no controller and no finish
        // event follows a save.
        r = e.BabTTS_Write(babtts_, text.c_str(), path.c_str(), kWriteFlags);
        if (r != E_BABTTS_NOERROR) {
            logLine("Error while saving: %d\n", r);
            closeInstance();
        }
    });
    // The write has returned: nothing is being saved any more.
    saveFlag = false;
    return r;
}

}  // namespace bravik
