// The CereProc engine controller over the CereVoice-style kit: set-up and voices, speaking with
// word events, echo, stopping and saving to files. The engine, voice, rate, speaking request and
// word-marker monitor are shared by the whole process; a controller names the delegate its
// requests report to. Requests run on threads of their own; events reach the delegate on the main
// thread on a later turn, and never for a speaking request that was stopped.
#pragma once

#include "platform/kits/cprckit/cprckit.h"
#include "plugins/cavrel/CereProcMarkerMonitor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cavrel {

// The three events of the class, by their place in its event table.
enum class Event : int { DidFinishSpeaking = 0, WillSpeakWord = 1, DidFinishSavingAudio = 2 };

// Raises the class's events on the host object it was made for. Main thread only.
class CereProcEngineDelegate
{
public:
    virtual ~CereProcEngineDelegate() = default;
    virtual void raise(Event event) = 0;
};

class CereProcEngine : public WordListener, public std::enable_shared_from_this<CereProcEngine>
{
public:
    // Made without an engine; Init or InitWithVoice sets the process's engine up.
    static std::shared_ptr<CereProcEngine> create();

    // The delegate that this controller's requests report to; none stops their events. Main
    // thread only.
    void setDelegate(std::shared_ptr<CereProcEngineDelegate> delegate);
    const std::shared_ptr<CereProcEngineDelegate> &delegate() const { return delegate_; }

    // ---- Set-up and voices (main thread) ----
    // A new engine with the voice files of the system's "CereProc Voices" folder; the old engine
    // goes once no request uses it.
    void initWithNoVoice();
    void initWithVoice(const std::string &voice);
    // Chooses the voice by name, stopping a speaking request first. A name that no loaded voice
    // has is kept as the name, and the sample rate stays that of the voice chosen before.
    void setVoice(const std::string &voice);
    // Words a minute; the prosody rate of later requests becomes floor(wpm / 90 × 50) percent.
    void changeRate(std::int32_t wpm);
    // Voices counted from 0; "" (and "-" for the language) for an index with no voice.
    std::string nameOfVoice(std::int32_t index) const;
    std::string languageOfVoice(std::int32_t index) const;
    std::int32_t numberOfAvailableVoices() const;
    bool isSpeaking() const;
    bool isSaving() const;

    // ---- Requests (main thread); each returns at once ----
    // Speaks text with word events, then the end event. A request still running, stopping or
    // waiting to begin is stopped first and the new one speaks as soon as it has ended. An empty
    // text is not spoken and raises nothing.
    void speakThis(const std::string &text);
    // Plays text and raises only the end event; stops a speaking request first, and is not
    // stopped itself.
    void echoThis(const std::string &text);
    // Stops the speaking request (and any waiting to begin): no further word or end event of it
    // reaches the delegate. Echo and save requests go on. Waits a short, bounded time for the
    // request's thread to end.
    void stopSpeaking();
    // Writes the speech of text into the WAV file at path (replacing it) at the voice's rate, then
    // raises the saving event.
    void saveThisText(const std::string &text, const std::string &path);

    // Any thread: one word event, on the main thread (the monitor, and the "eventType"
    // notification, call it).
    void cereProcEngineWillSpeakWord(std::uint64_t request) override;
    // The request number word events carry when they belong to no speaking request.
    static constexpr std::uint64_t kNoRequest = ~std::uint64_t { 0 };

    // The marked-up form of text at rate percent: the text with "&", "<" and ">" escaped, inside
    // one sentence and one prosody element, so that nothing in it acts as markup.
    static std::string markedUp(const std::string &text, std::int32_t ratePercent);
    // The length of the token that a mark names in a text of textUnits UTF-16 units:
    // "cptk_<start>_<n>_<length>_<byte>", start and length in UTF-16 units. 0 (no word) for another
    // name or a range past the end of the text.
    static std::size_t tokenLength(std::string_view markName, std::size_t textUnits);

    // What a request reads of the process-wide settings, when it is made on the main thread.
    struct Settings
    {
        std::shared_ptr<CPRCEN_engine> engine;
        std::string voiceName;
        std::int32_t voiceFrequency = 0;  // Hz
        std::int32_t speechRatePercent = 100;
    };

private:
    CereProcEngine() = default;
    void post(Event event, std::uint64_t request);
    void speakText(const std::string &text, std::uint64_t request, const Settings &s);
    void echoText(const std::string &text, const Settings &s);
    void saveText(const std::string &text, const std::string &path, const Settings &s);

    std::shared_ptr<CereProcEngineDelegate> delegate_;
};

}  // namespace cavrel
