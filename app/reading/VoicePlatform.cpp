/*
 * Carries out what voice loading and selection ask for by forwarding each request to the object
 * that can answer it. Calls on the Cerence, Acapela and CereProc engines go through engines::call
 * with a method constant and a spelled-out signature, while the online voice and the system
 * synthesizer are called directly. The class holds no state: callers keep the engine objects and
 * pass them in, and VoiceSelectionFacet initialises an engine before it counts or names the
 * voices. The settings are fetched from the standard defaults at each call, so none are cached
 * here.
 */
#include "reading/VoicePlatform.h"

#include "platform/framework/Error.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "plugins/common/ClassTexts.h"
#include "reading/EngineClasses.h"
#include "reading/SonwellMod.h"

#include <string_view>

namespace {

namespace ct = plugin::classtexts;

using engines::call;

// A null folder becomes an empty plug-in folder item, so NativePath() is not asked of a folder
// that has none.
fw::PluginFolderItem folderArgument(const fw::FolderItem &folder)
{
    return folder.isNull() ? fw::PluginFolderItem() : fw::PluginFolderItem(folder.NativePath());
}

}  // namespace

// LoadVoices drops its old object before calling this, because the plug-in's shared controller
// follows the events of the newest one.
std::shared_ptr<MyCerenceClass> VoicePlatform::newCerence()
{
    return std::make_shared<MyCerenceClass>();
}

std::shared_ptr<MyAcapelaClass> VoicePlatform::newAcapela()
{
    return std::make_shared<MyAcapelaClass>();
}

std::shared_ptr<MyCereProcClass> VoicePlatform::newCereProc()
{
    return std::make_shared<MyCereProcClass>();
}

std::shared_ptr<SonwellMod::MySonwellClass> VoicePlatform::newSonwell()
{
    return SonwellMod::MySonwellClass::create();
}

std::shared_ptr<MyNSSpeechSynthesizerMBS> VoicePlatform::newSynthesizer()
{
    return std::make_shared<MyNSSpeechSynthesizerMBS>();
}

// Serves two uses: LoadVoices passes an empty voice to list what the folder holds, and SetNewVoice
// passes a voice ID with the quality that belongs to it.
std::int64_t VoicePlatform::cerenceInit(MyCerenceClass &engine, const QString &voice,
    const QString &quality, const fw::FolderItem &folder)
{
    return call<std::int64_t(QString, QString, fw::PluginFolderItem)>(
        engine, ct::cerence::kInitWithPath, voice, quality, folderArgument(folder));
}

// SetNewVoice calls this before it initialises the engine again with the chosen voice.
std::int64_t VoicePlatform::cerenceClose(MyCerenceClass &engine)
{
    return call<std::int64_t()>(engine, ct::cerence::kCloseCerence);
}

std::int64_t VoicePlatform::cerenceLanguageCount(MyCerenceClass &engine)
{
    return call<std::int64_t()>(engine, ct::cerence::kGetLanguageCount);
}

// Languages are numbered from 0 to cerenceLanguageCount() - 1, and each language numbers its own
// voices from 0, so a voice is found only by both indexes together.
std::int64_t VoicePlatform::cerenceVoiceCount(MyCerenceClass &engine, std::int64_t language)
{
    return call<std::int64_t(std::int64_t)>(engine, ct::cerence::kGetVoiceCount, language);
}

QString VoicePlatform::cerenceVoiceName(
    MyCerenceClass &engine, std::int64_t language, std::int64_t i)
{
    return call<QString(std::int64_t, std::int64_t)>(
        engine, ct::cerence::kGetVoiceName, language, i);
}

QString VoicePlatform::cerenceVoiceLanguage(
    MyCerenceClass &engine, std::int64_t language, std::int64_t i)
{
    return call<QString(std::int64_t, std::int64_t)>(
        engine, ct::cerence::kGetVoiceLanguage, language, i);
}

// Takes the engine's own scale, not words per minute: SetVoiceRate multiplies the slider value by
// 1.7 first, so 200 arrives here as 340.
void VoicePlatform::cerenceSetRate(MyCerenceClass &engine, std::int64_t rate)
{
    call<void(std::int64_t)>(engine, ct::cerence::kSetRate, rate);
}

// The folder is that of the engine library, not of the voices. LoadVoices takes 0 as success and
// drops the engine object on any other result.
std::int64_t VoicePlatform::acapelaInit(MyAcapelaClass &engine, const fw::FolderItem &engineFolder)
{
    return call<std::int64_t(fw::PluginFolderItem)>(
        engine, ct::acapela::kInitWithPath, folderArgument(engineFolder));
}

std::int64_t VoicePlatform::acapelaVoiceCount(MyAcapelaClass &engine)
{
    return call<std::int64_t()>(engine, ct::acapela::kGetVoiceCount);
}

QString VoicePlatform::acapelaVoiceID(MyAcapelaClass &engine, std::int64_t i)
{
    return call<QString(std::int64_t)>(engine, ct::acapela::kGetVoiceIDAtIndex, i);
}

QString VoicePlatform::acapelaVoiceName(MyAcapelaClass &engine, std::int64_t i)
{
    return call<QString(std::int64_t)>(engine, ct::acapela::kGetVoiceNameAtIndex, i);
}

QString VoicePlatform::acapelaVoiceLanguage(MyAcapelaClass &engine, std::int64_t i)
{
    return call<QString(std::int64_t)>(engine, ct::acapela::kGetVoiceLanguageAtIndex, i);
}

std::int64_t VoicePlatform::acapelaSetVoiceUsingID(MyAcapelaClass &engine, const QString &voiceID)
{
    return call<std::int64_t(QString)>(engine, ct::acapela::kSetVoiceUsingID, voiceID);
}

// The rate arrives already converted: SetVoiceRate divides the slider value by 1.8 and cuts the
// fraction, so 200 becomes 111.
void VoicePlatform::acapelaSetRate(MyAcapelaClass &engine, std::int64_t rate)
{
    call<void(std::int64_t)>(engine, ct::acapela::kSetRate, rate);
}

std::int64_t VoicePlatform::cereprocInit(MyCereProcClass &engine)
{
    return call<std::int64_t()>(engine, ct::cereproc::kInit);
}

std::int64_t VoicePlatform::cereprocVoiceCount(MyCereProcClass &engine)
{
    return call<std::int64_t()>(engine, ct::cereproc::kGetVoiceCount);
}

// This engine has no separate identifier: LoadVoices stores the name as the voice's ID too, and
// cereprocSetVoice gets it back.
QString VoicePlatform::cereprocVoiceName(MyCereProcClass &engine, std::int64_t i)
{
    return call<QString(std::int64_t)>(engine, ct::cereproc::kGetVoiceName, i);
}

QString VoicePlatform::cereprocVoiceLanguage(MyCereProcClass &engine, std::int64_t i)
{
    return call<QString(std::int64_t)>(engine, ct::cereproc::kGetVoiceLanguage, i);
}

void VoicePlatform::cereprocSetVoice(MyCereProcClass &engine, const QString &voice)
{
    call<void(QString)>(engine, ct::cereproc::kSetVoice, voice);
}

// The slider value comes through unscaled, unlike the rates of the other two plug-in engines.
void VoicePlatform::cereprocSetRate(MyCereProcClass &engine, std::int64_t wordsPerMinute)
{
    call<void(std::int64_t)>(engine, ct::cereproc::kSetRate, wordsPerMinute);
}

// SetVoiceRate shifts and scales the value beforehand: a slider at 200 gives (200 - 90) * 0.55 =
// 60.5, passed here as 60.
void VoicePlatform::sonwellSetRate(SonwellMod::MySonwellClass &online, std::int64_t rate)
{
    online.SetRate(rate);
}

std::int64_t VoicePlatform::availableVoicesCount()
{
    return macos::NSSpeechSynthesizerMBS::availableVoicesCount();
}

QString VoicePlatform::availableVoice(std::int64_t index)
{
    return macos::NSSpeechSynthesizerMBS::availableVoice(index);
}

// LoadVoices throws on nullopt, which ends its pass over the system voices at that point.
std::optional<SystemVoiceAttributes> VoicePlatform::attributesForVoice(const QString &identifier)
{
    const auto v = macos::NSSpeechSynthesizerMBS::attributesForVoice(identifier);
    if (!v)
        return std::nullopt;
    // Filled by position, and all four fields are QString: reordering the struct's fields would
    // swap the texts without a compile error.
    return SystemVoiceAttributes { v->Identifier, v->Name, v->LocaleIdentifier, v->Language };
}

QString VoicePlatform::defaultVoice()
{
    return macos::NSSpeechSynthesizerMBS::defaultVoice();
}

bool VoicePlatform::synthesizerSetVoice(MyNSSpeechSynthesizerMBS &synth, const QString &identifier)
{
    return synth.setVoice(identifier);
}

void VoicePlatform::synthesizerSetRate(MyNSSpeechSynthesizerMBS &synth, double wordsPerMinute)
{
    synth.setRate(wordsPerMinute);
}

bool VoicePlatform::synthesizerIsSpeaking(MyNSSpeechSynthesizerMBS &synth)
{
    return synth.isSpeaking();
}

void VoicePlatform::synthesizerStop(MyNSSpeechSynthesizerMBS &synth)
{
    synth.stopSpeaking();
}

// The stand-in synthesizer hands out identifiers of the newer system's form.
bool VoicePlatform::isVentura()
{
    // With true, LoadVoices tells a compact voice by the fourth dotted part of its identifier:
    // "com.apple.voice.compact.en-GB.Daniel" has "compact" there.
    return true;
}

// The stand-in system has no newer settings window of its own; the 13-14 layout is taken.
bool VoicePlatform::isSequoia()
{
    return false;
}

namespace {

// The application's standard defaults. Their registered values (the excluded voices, the
// compact voices shown) come from the settings' table of keys.
std::shared_ptr<macos::NSUserDefaultsMBS> voiceDefaults()
{
    auto store = macos::NSUserDefaultsMBS::standardUserDefaults();
    // Thrown here so that the callers below can use the result without a null check.
    if (!store)
        throw fw::Error(0, QStringLiteral("No user defaults"));
    return store;
}

}  // namespace

std::optional<QStringList> VoicePlatform::excludedVoices()
{
    const std::optional<QVariantList> a
        = voiceDefaults()->arrayForKey(QStringLiteral("ExcludedVoices"));
    // A key without an array stays distinct from an empty one: LoadVoices raises an error for the
    // first, while the second simply excludes no voice.
    if (!a)
        return std::nullopt;
    QStringList names;
    for (const QVariant &v : *a)
        names << v.toString();
    return names;
}

void VoicePlatform::setExcludedVoices(const QStringList &names)
{
    voiceDefaults()->setStringArrayValue(QStringLiteral("ExcludedVoices"), names);
}

bool VoicePlatform::showCompactVoices()
{
    return voiceDefaults()->boolForKey(QStringLiteral("ShowCompactVoices"));
}

void VoicePlatform::setShowCompactVoices(bool show)
{
    voiceDefaults()->setBoolValue(QStringLiteral("ShowCompactVoices"), show);
}

std::optional<QStringList> VoicePlatform::selectedOnlineVoices()
{
    const std::optional<QVariantList> a
        = voiceDefaults()->arrayForKey(QStringLiteral("SelectedOnlineVoices"));
    // LoadVoices treats a missing array like an empty one: no online voice is listed.
    if (!a)
        return std::nullopt;
    QStringList ids;
    for (const QVariant &v : *a)
        ids << v.toString();
    return ids;
}

// The names carry no bracketed part because LoadVoices cuts it off before comparing, letter case
// ignored: "Eddy (German)" is tested as "Eddy", so one entry covers that voice in every language.
QStringList defaultExcludedVoices()
{
    return { QStringLiteral("Albert"), QStringLiteral("Bad News"), QStringLiteral("Bahh"),
        QStringLiteral("Bells"), QStringLiteral("Boing"), QStringLiteral("Bubbles"),
        QStringLiteral("Cellos"), QStringLiteral("Deranged"), QStringLiteral("Good News"),
        QStringLiteral("Hysterical"), QStringLiteral("Organ"), QStringLiteral("Pipe Organ"),
        QStringLiteral("Trinoids"), QStringLiteral("Whisper"), QStringLiteral("Zarvox"),
        QStringLiteral("Junior"), QStringLiteral("Ralph"), QStringLiteral("Fred"),
        QStringLiteral("Princess"), QStringLiteral("Agnes"), QStringLiteral("Kathy"),
        QStringLiteral("Eddy"), QStringLiteral("Flo"), QStringLiteral("Grandma"),
        QStringLiteral("Grandpa"), QStringLiteral("Reed"), QStringLiteral("Rocko"),
        QStringLiteral("Sandy"), QStringLiteral("Shelley"), QStringLiteral("Jacques"),
        QStringLiteral("Jester"), QStringLiteral("Superstar"), QStringLiteral("Wobble") };
}
