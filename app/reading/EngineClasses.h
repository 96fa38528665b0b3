// The program's classes of the four speech engines. They add nothing but their events, each of
// which reaches the main window: a word event as frmMain.VoiceWillSpeakWord, the end of speaking
// (and CereProc's end of saving) as frmMain.VoiceDidFinishSpeaking, the system synthesizer's
// with whether its utterance ran to its end. The plug-in engines report no position: 0, 0 and
// an empty text. The handlers test nothing. Main thread only.
#pragma once

#include "platform/framework/Error.h"
#include "platform/framework/PluginHost.h"
#include "platform/macos/SpeechSynthesizerMBS.h"

#include <memory>
#include <string_view>

class MyAcapelaClass : public fw::PluginObject
{
public:
    MyAcapelaClass();
    explicit MyAcapelaClass(const fw::PluginHost &host);
};

class MyCerenceClass : public fw::PluginObject
{
public:
    MyCerenceClass();
    explicit MyCerenceClass(const fw::PluginHost &host);
};

class MyCereProcClass : public fw::PluginObject
{
public:
    MyCereProcClass();
    explicit MyCereProcClass(const fw::PluginHost &host);
};

class MyNSSpeechSynthesizerMBS : public macos::NSSpeechSynthesizerMBS
{
public:
    MyNSSpeechSynthesizerMBS() = default;

protected:
    void didFinishSpeaking(bool finishedSpeaking) override;
    void willSpeakWord(std::int64_t position, std::int64_t length, const QString &text) override;
};

namespace engines {

// A method of an engine class, called by its declaration text.
template <typename Signature, typename... A>
auto call(fw::PluginObject &engine, std::string_view declaration, const A &...args)
{
    return engine.method<Signature>(declaration)(engine, args...);
}

// The engine a call needs; a missing one is the caller's failure, named.
template <typename T> T &need(const std::shared_ptr<T> &engine, const char *what)
{
    if (!engine)
        throw fw::NilObjectError(QString::fromLatin1(what) + QStringLiteral(" is nil"));
    return *engine;
}

}  // namespace engines
