// What voice loading and selection ask of the speech engines, the system synthesizer and the
// user defaults, in one place. The program's own form goes through the plug-in host and the
// system synthesizer; tests put a recording form in its place to see which engine calls are
// made and with what. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class MyAcapelaClass;
class MyCerenceClass;
class MyCereProcClass;
class MyNSSpeechSynthesizerMBS;
struct TTSVoice;

namespace SonwellMod {
class MySonwellClass;
}  // namespace SonwellMod

// What the system tells of one of its voices.
struct SystemVoiceAttributes
{
    QString Identifier;
    QString Name;
    QString LocaleIdentifier;  // "en_GB"
    QString Language;  // "en-GB"
};

class VoicePlatform
{
public:
    virtual ~VoicePlatform() = default;

    // Engine objects, made anew by every voice loading.
    virtual std::shared_ptr<MyCerenceClass> newCerence();
    virtual std::shared_ptr<MyAcapelaClass> newAcapela();
    virtual std::shared_ptr<MyCereProcClass> newCereProc();
    virtual std::shared_ptr<SonwellMod::MySonwellClass> newSonwell();
    virtual std::shared_ptr<MyNSSpeechSynthesizerMBS> newSynthesizer();

    // Each call throws fw::Error when the engine object cannot take it.
    virtual std::int64_t cerenceInit(MyCerenceClass &engine, const QString &voice,
        const QString &quality, const fw::FolderItem &folder);
    virtual std::int64_t cerenceClose(MyCerenceClass &engine);
    virtual std::int64_t cerenceLanguageCount(MyCerenceClass &engine);
    virtual std::int64_t cerenceVoiceCount(MyCerenceClass &engine, std::int64_t language);
    virtual QString cerenceVoiceName(MyCerenceClass &engine, std::int64_t language, std::int64_t i);
    virtual QString cerenceVoiceLanguage(
        MyCerenceClass &engine, std::int64_t language, std::int64_t i);
    virtual void cerenceSetRate(MyCerenceClass &engine, std::int64_t rate);

    virtual std::int64_t acapelaInit(MyAcapelaClass &engine, const fw::FolderItem &engineFolder);
    virtual std::int64_t acapelaVoiceCount(MyAcapelaClass &engine);
    virtual QString acapelaVoiceID(MyAcapelaClass &engine, std::int64_t i);
    virtual QString acapelaVoiceName(MyAcapelaClass &engine, std::int64_t i);
    virtual QString acapelaVoiceLanguage(MyAcapelaClass &engine, std::int64_t i);
    virtual std::int64_t acapelaSetVoiceUsingID(MyAcapelaClass &engine, const QString &voiceID);
    virtual void acapelaSetRate(MyAcapelaClass &engine, std::int64_t rate);

    virtual std::int64_t cereprocInit(MyCereProcClass &engine);
    virtual std::int64_t cereprocVoiceCount(MyCereProcClass &engine);
    virtual QString cereprocVoiceName(MyCereProcClass &engine, std::int64_t i);
    virtual QString cereprocVoiceLanguage(MyCereProcClass &engine, std::int64_t i);
    virtual void cereprocSetVoice(MyCereProcClass &engine, const QString &voice);
    virtual void cereprocSetRate(MyCereProcClass &engine, std::int64_t wordsPerMinute);

    virtual void sonwellSetRate(SonwellMod::MySonwellClass &online, std::int64_t rate);

    // The system synthesizer.
    virtual std::int64_t availableVoicesCount();
    virtual QString availableVoice(std::int64_t index);
    // nullopt when the system has no such voice.
    virtual std::optional<SystemVoiceAttributes> attributesForVoice(const QString &identifier);
    virtual QString defaultVoice();
    virtual bool synthesizerSetVoice(MyNSSpeechSynthesizerMBS &synth, const QString &identifier);
    virtual void synthesizerSetRate(MyNSSpeechSynthesizerMBS &synth, double wordsPerMinute);
    virtual bool synthesizerIsSpeaking(MyNSSpeechSynthesizerMBS &synth);
    virtual void synthesizerStop(MyNSSpeechSynthesizerMBS &synth);
    // Whether the system counts as macOS 13 or newer for the voice identifiers it hands out.
    virtual bool isVentura();
    // Whether it counts as macOS 15 or newer, for the layout of the system's settings window.
    virtual bool isSequoia();

    // User defaults. nullopt: the store holds no array for the key.
    virtual std::optional<QStringList> excludedVoices();
    virtual void setExcludedVoices(const QStringList &names);
    virtual bool showCompactVoices();
    virtual void setShowCompactVoices(bool show);
    virtual std::optional<QStringList> selectedOnlineVoices();
};

// The names never listed among the system voices until the user changes them.
QStringList defaultExcludedVoices();
