// The system speech synthesizer and its voices, over the process's espeak-ng synthesiser and the
// audio layer. Each object speaks one utterance at a time on a thread of its own; its sound goes
// to an output of its own, and each word is announced with its UTF-16 range in the utterance
// when the word's first sound is heard. willSpeakWord and didFinishSpeaking run on the main
// thread, on a later turn of the loop, never after the object is gone, and never for an
// utterance that a stop or a newer utterance has replaced (the stopped one still ends, with its
// flag false).
//
// The voices are espeak-ng's, with identifiers of the form the voice listing takes for the
// system's own full-quality voices: "com.apple.voice.premium.<language>.<espeak-ng voice>".
// Each is named, as espeak-ng names it, after its language and accent in English ("English
// (Great Britain)"), and reports its language with a region as a system's own voices do
// ("en-GB", "sv-SE"; an accent of its own as "en-GB-x-rp"). espeak-ng's languages of fiction
// and its experimental constructed ones are not offered.
// Main thread only unless it says otherwise.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace macos {

// A voice's attributes, as the synthesizer reports them.
struct NSVoiceMBS
{
    QString Identifier;
    QString Name;
    QString LocaleIdentifier;  // "en_GB"
    QString Language;  // "en-GB"
    QString Gender;  // "VoiceGenderMale", "VoiceGenderFemale" or "VoiceGenderNeuter"
};

class NSSpeechSynthesizerMBS
{
public:
    // With the default voice.
    NSSpeechSynthesizerMBS();
    // At any moment: silences what it speaks, drops a save that has not been written yet, and
    // waits for its threads to end, as a stop does. No event follows.
    virtual ~NSSpeechSynthesizerMBS();
    NSSpeechSynthesizerMBS(const NSSpeechSynthesizerMBS &) = delete;
    NSSpeechSynthesizerMBS &operator=(const NSSpeechSynthesizerMBS &) = delete;

    // Reads the installed voices on a thread of its own, so that their first use finds them
    // read (a first use meanwhile waits for the rest); returns at once. The speech library is
    // not opened in this process by it (a helper program lists the voices). The reading is
    // done once a process; the future's destruction waits for it, so the caller keeps it until
    // its own end. An invalid future when no thread can be had.
    static std::future<void> readVoicesAhead();
    // Opens, on a thread of its own, what a first speech would otherwise wait for: the speech
    // library (espeak-ng, which every engine but the online voice speaks with) when
    // synthesizer, and the sound library (unless LECTAVO_AUDIO asks for the null sink). Each
    // is opened once a process; later calls return at once, as this one does. A failure is
    // reported by the speech that meets it, as without this call. Any thread.
    static void openSpeechAhead(bool synthesizer);
    // Whether openSpeechAhead has begun opening the speech library in this process.
    static bool speechLibraryOpening();
    // The installed voices, in a fixed order (by language, then name). Identifiers stay the
    // same from version to version; names and languages may be refined.
    static std::int64_t availableVoicesCount();
    // The identifier of voice index; empty outside the list.
    static QString availableVoice(std::int64_t index);
    // nullptr when no voice has that identifier.
    static std::shared_ptr<NSVoiceMBS> attributesForVoice(const QString &identifier);
    // The voice of the system's settings: the voice of the user's locale, else of its language
    // in the region where it is most spoken, else any of its language, else the British
    // English voice, else the first; empty when there is none.
    static QString defaultVoice();

    // False, with the voice unchanged, for an identifier that is no installed voice. Takes
    // effect from the next utterance.
    bool setVoice(const QString &identifier);
    QString voice() const { return voice_; }
    // Words a minute. espeak-ng speaks from 80 to 450; slower or faster rates are taken as the
    // nearest end.
    double Rate() const { return rate_; }
    void setRate(double wordsPerMinute);

    // Stops what is being spoken, then speaks text. False when no voice is installed; the end
    // event follows every utterance that was started, also an empty one.
    bool startSpeakingString(const QString &text);
    // Says that an utterance is about to be started, now or in about inMs: the object's thread
    // wakes now, or shortly before then, and waits awake for a few milliseconds, so that the
    // utterance's synthesis starts as soon as it comes (waking a thread that has slept can take
    // a tenth of a millisecond). With likelyText and a time ahead, the thread then also makes
    // that text's first sound and holds it, and the speech engine with it, for those few
    // milliseconds: an utterance of exactly that text in the same voice and rate, started
    // meanwhile, begins with it and goes on from there; any other drops it. Nothing else changes.
    void prepareToSpeak(std::int64_t inMs = 0, const QString &likelyText = QString());
    // Writes the speech of text to an AIFF file at path (replaced only when all of it could be
    // written); no word events, then the end event with whether the file was written.
    bool startSpeakingStringToURL(const QString &text, const QString &path);
    // From the call that starts an utterance until its end event has been raised.
    bool isSpeaking() const;
    // Silences the utterance at once; its end event follows with the flag false.
    void stopSpeaking();

    // For the benchmark and tests: told when an utterance's first sound is handed to the output,
    // when a word event reaches the main thread, with the word's first sample and the steady
    // clock's time (ns) at which the output reported that sample heard, and when a likely text's
    // first sound has been made ahead and when an utterance took it over, with its samples. Any
    // thread; set it while nothing speaks.
    enum class TimingMark { FirstSound, WordDelivered, SoundMadeAhead, SoundAheadUsed };
    using TimingProbe
        = std::function<void(TimingMark mark, std::int64_t sample, std::int64_t heardAtNs)>;
    static void setTimingProbe(TimingProbe probe);

protected:
    // position and length in UTF-16 units of text, the whole utterance.
    virtual void willSpeakWord(std::int64_t position, std::int64_t length, const QString &text);
    // finished: the utterance ran to its end.
    virtual void didFinishSpeaking(bool finished);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    QString voice_;
    double rate_ = 175.0;
};

}  // namespace macos
