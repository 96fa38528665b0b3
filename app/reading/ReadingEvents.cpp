// The engines' events as the main window receives them. The reading pass that moves the
// highlight and goes on to the next sentence comes with its own issue; these keep their guards
// and their callers' contract so that every engine can be wired to them now.
#include "platform/framework/Guard.h"
#include "reading/ReadingFacet.h"

void ReadingFacet::VoiceWillSpeakWord(
    std::int64_t position, std::int64_t length, const QString &text)
{
    fw::guard("frmMain.VoiceWillSpeakWord", [&] {
        ++wordEventCount;
        if (speechEventObserver)
            speechEventObserver({ SpeechEvent::Kind::Word, position, length, text, false });
    });
}

void ReadingFacet::VoiceDidFinishSpeaking()
{
    fw::guard("frmMain.VoiceDidFinishSpeaking", [&] {
        if (speechEventObserver)
            speechEventObserver({ SpeechEvent::Kind::Finish, 0, 0, {}, false });
    });
}

void ReadingFacet::PressStop(const QString &caller, bool userStopped)
{
    fw::guard("frmMain.PressStop", [&] {
        if (speechEventObserver)
            speechEventObserver({ SpeechEvent::Kind::Stop, 0, 0, caller, userStopped });
    });
}
