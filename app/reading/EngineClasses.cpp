/*
 * Ties the speech engines' plugin objects to the program's speech events. Each of the three plugin
 * classes names its class to a plugin host, the program's own unless another is passed in, and
 * registers handlers by event name that call facets::speechEvents(). Their word events carry no
 * place in the text, while the system synthesizer's overrides pass on the position, length and
 * text of the word.
 */
#include "reading/EngineClasses.h"

#include "plugins/common/ClassTexts.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeechEventsFacet.h"

namespace {

namespace ct = plugin::classtexts;

// The size is passed along because a string_view need not end in a null character.
QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void wordEvent()
{
    facets::speechEvents().VoiceWillSpeakWord(0, 0, QString());
}

void endEvent()
{
    facets::speechEvents().VoiceDidFinishSpeaking();
}

void forwardEvents(fw::PluginObject &object, std::string_view endName, std::string_view wordName)
{
    object.setEventHandler(q(endName), endEvent);
    object.setEventHandler(q(wordName), wordEvent);
}

}  // namespace

MyAcapelaClass::MyAcapelaClass()
    : MyAcapelaClass(fw::pluginHost())
{ }

MyAcapelaClass::MyAcapelaClass(const fw::PluginHost &host)
    : fw::PluginObject(host, q(ct::acapela::kClassName))
{
    forwardEvents(*this, ct::acapela::kDidFinishSpeaking, ct::acapela::kWillSpeakWord);
}

MyCerenceClass::MyCerenceClass()
    : MyCerenceClass(fw::pluginHost())
{ }

MyCerenceClass::MyCerenceClass(const fw::PluginHost &host)
    : fw::PluginObject(host, q(ct::cerence::kClassName))
{
    forwardEvents(*this, ct::cerence::kDidFinishSpeaking, ct::cerence::kWillSpeakWord);
}

MyCereProcClass::MyCereProcClass()
    : MyCereProcClass(fw::pluginHost())
{ }

MyCereProcClass::MyCereProcClass(const fw::PluginHost &host)
    : fw::PluginObject(host, q(ct::cereproc::kClassName))
{
    // The end of saving audio to a file is reported just like the end of speaking.
    setEventHandler(q(ct::cereproc::kDidFinishSavingAudio), endEvent);
    forwardEvents(*this, ct::cereproc::kDidFinishSpeaking, ct::cereproc::kWillSpeakWord);
}

void MyNSSpeechSynthesizerMBS::didFinishSpeaking(bool finishedSpeaking)
{
    facets::speechEvents().SynthesizerDidFinishSpeaking(finishedSpeaking);
}

void MyNSSpeechSynthesizerMBS::willSpeakWord(
    std::int64_t position, std::int64_t length, const QString &text)
{
    facets::speechEvents().VoiceWillSpeakWord(position, length, text);
}
