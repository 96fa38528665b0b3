// What the engine controller and the playback driver tell the speech controller, which passes
// each on to the main thread. Called on the threads the comments name; must not block.
#pragma once

namespace nuvoxa {

class EngineEvents
{
public:
    // The playback thread: an utterance has been played to its end or stopped.
    virtual void didFinishSpeaking() = 0;
    // The word-marker monitor's thread: a word is being heard.
    virtual void willSpeakWord() = 0;
    // The main thread: a save to a file has ended.
    virtual void didFinishSavingAudio() = 0;

protected:
    ~EngineEvents() = default;
};

}  // namespace nuvoxa
