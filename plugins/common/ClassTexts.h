// The declaration texts of the three engine classes, in registration order: one table that
// the plug-ins register from and the program binds by, so the two can never drift apart.
// Texts are exact, letter case and blanks included; the host keys each method as class name
// + "." + text.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace plugin::classtexts {

// A property: its name, its type word, and the 64-bit slot of the instance data that the
// host's standard getter reads (-1: the plug-in's own getter answers).
struct PropertyText
{
    // Views over string literals here, so they stay valid for the whole run. A property comes
    // already split into name and type, unlike methods and constants, whose single text has to be
    // parsed.
    std::string_view name;
    std::string_view type;
    // Counted from 0 and below the class's dataSlots. Two properties with the same slot would read
    // the same 64 bits.
    int slot = -1;
};

// Owns nothing: the name is a view and the lists are spans over the arrays of one namespace below,
// so copying it is cheap and those arrays must outlive it. Being an aggregate filled by position,
// it takes its meaning from the order of its fields.
struct ClassTexts
{
    // First half of each method key, so with the text "Speak(text as String) as Boolean" the key
    // is "CerenceClass.Speak(text as String) as Boolean".
    std::string_view name;
    // Has to exceed the highest slot named in properties: slots 0 to 3 need 4. Properties with
    // slot -1 take no space.
    int dataSlots = 0;  // 64-bit slots of instance data
    // Each text follows the grammar of parseDeclaration, which allows at most 8 parameters.
    std::span<const std::string_view> methods;
    std::span<const PropertyText> properties;
    // Bare names without parameters or result. An event is known by its place here, so the order
    // matters as much as the spelling.
    std::span<const std::string_view> events;
    // Each text follows the grammar of parseConstant: a name, "=", then a decimal, "&h"
    // hexadecimal or quoted value. May be empty.
    std::span<const std::string_view> constants;
};

namespace cerence {
inline constexpr std::string_view kClassName = "CerenceClass";
// Matches slots 0 to 3 in kProperties; a new stored property needs both a free slot there and a
// higher number here.
inline constexpr int kDataSlots = 4;  // Name, Quality, Handle, DelegateHandle

// A method without parameters has no parentheses. parseDeclaration finds no "(", goes back to just
// after the name and reads " as Integer" from there, so the blank before "as" is required.
inline constexpr std::string_view kCloseCerence = "CloseCerence as Integer";
// The lower-case "string" parses to the same type as "String", since type words ignore case, but
// it is part of the exact key. Tidying the spelling would give another key, and code bound by the
// old text would no longer match.
inline constexpr std::string_view kInit = "Init(voice as String, quality as string) as Integer";
// An overload: this and kInit both parse to the name "Init", and only the full text tells them
// apart. A lookup by parsed name alone would be ambiguous.
inline constexpr std::string_view kInitWithPath
    = "Init(voice as String, quality as string, path as folderitem) as Integer";
inline constexpr std::string_view kIsVoiceSpeaking = "IsVoiceSpeaking as Boolean";
// With nothing after the ")", parseDeclaration leaves the result as ValueType::None.
inline constexpr std::string_view kSetRate = "SetRate(rate as Integer)";
inline constexpr std::string_view kSpeak = "Speak(text as String) as Boolean";
inline constexpr std::string_view kSpeakToFile
    = "SpeakToFile(path as folderitem, text as string) as integer";
// Written with "integer" here but "Integer" in cereproc, so the two texts are not interchangeable
// although they parse alike.
inline constexpr std::string_view kStopSpeaking = "StopSpeaking as integer";
inline constexpr std::string_view kSetVolume = "SetVolume(level as Integer)";
inline constexpr std::string_view kGetVoiceName
    = "GetVoiceName(languageIndex as Integer, index as Integer) as String";
inline constexpr std::string_view kGetVoiceLanguage
    = "GetVoiceLanguage(languageIndex as Integer, index as Integer) as String";
// The parameter is langIndex here and languageIndex in the two texts above; parameter names are
// part of the key too.
inline constexpr std::string_view kGetVoiceCount = "GetVoiceCount(langIndex as Integer) as Integer";
inline constexpr std::string_view kGetLanguageCount = "GetLanguageCount as Integer";
inline constexpr std::string_view kGetLastDebugMessage = "GetLastDebugMessage as String";

// The size is written out: one text too many fails to compile, but one too few leaves an empty
// view at the end, which parseDeclaration rejects with "expected a method name". Change the number
// together with the list.
inline constexpr std::array<std::string_view, 14> kMethods { kCloseCerence, kInit, kInitWithPath,
    kIsVoiceSpeaking, kSetRate, kSpeak, kSpeakToFile, kStopSpeaking, kSetVolume, kGetVoiceName,
    kGetVoiceLanguage, kGetVoiceCount, kGetLanguageCount, kGetLastDebugMessage };

// The outer braces are for std::array and the inner ones for the array inside it. Four properties
// use the four data slots; the last two are answered by the plug-in's own getter.
inline constexpr std::array<PropertyText, 6> kProperties { {
    { "Name", "String", 0 },
    { "Quality", "String", 1 },
    { "Handle", "Integer", 2 },
    { "DelegateHandle", "Integer", 3 },
    { "CerenceHandle", "Integer", -1 },
    { "PlayBackHandle", "Integer", -1 },
} };

inline constexpr std::string_view kDidFinishSpeaking = "didFinishSpeaking";
inline constexpr std::string_view kWillSpeakWord = "willSpeakWord";
inline constexpr std::array<std::string_view, 2> kEvents { kDidFinishSpeaking, kWillSpeakWord };

// parseConstant keeps hexadecimal values unsigned in 64 bits: "&h80000000" becomes 2147483648, not
// -2147483648, so a 32-bit signed code must be widened without its sign before it is compared. The
// escaped quotes belong to the text and mark a String value; the parser strips them, giving
// embedded-pro for the first entry.
inline constexpr std::array<std::string_view, 53> kConstants {
    "kQualityPro = \"embedded-pro\"",
    "kQualityHigh = \"embedded-high\"",
    "kQualityPremium = \"embedded-premium\"",
    "NUAN_E_NOK = &h80000000",
    "NUAN_E_NOTIMPLEMENTED = &h80000001",
    "NUAN_E_NOTINITIALIZED = &h80000002",
    "NUAN_E_COULDNOTOPENFILE = &h80000003",
    "NUAN_E_FILEREADERROR = &h80000004",
    "NUAN_E_FILEWRITEERROR = &h80000005",
    "NUAN_E_NULLPOINTER = &h80000006",
    "NUAN_E_INVALIDARG = &h80000007",
    "NUAN_E_INVALIDHANDLE = &h80000008",
    "NUAN_E_BUFFERTOOSMALL = &h80000009",
    "NUAN_E_OUTOFMEMORY = &h8000000A",
    "NUAN_E_ENGINENOTFOUND = &h8000000B",
    "NUAN_E_LANGUAGENOTFOUND = &h8000000C",
    "NUAN_E_MODULENOTFOUND = &h8000000D",
    "NUAN_E_CONVERSIONFAILED = &h8000000E",
    "NUAN_E_OUTOFRANGE = &h8000000F",
    "NUAN_E_INVALIDPOINTER = &h80000010",
    "NUAN_E_WRONG_STATE = &h80000011",
    "NUAN_E_INVALIDPARAM = &h80000012",
    "NUAN_E_ALREADYINITIALIZED = &h80000013",
    "NUAN_E_NOTFOUND = &h80000014",
    "NUAN_E_FEATEXTRACT = &h80000015",
    "NUAN_E_MAXCHANNELS = &h80000016",
    "NUAN_E_ENDOFINPUT = &h80000017",
    "NUAN_E_ALREADYDEFINED = &h80000018",
    "NUAN_E_NOTCOMPATIBLE = &h80000019",
    "NUAN_E_FILENOTLOADED = &h8000001A",
    "NUAN_E_FOLDERREADERROR = &h8000001B",
    "NUAN_E_NON_DOCUMENTED_ERROR = &h80000100",
    "NUAN_E_BUSY = &h80000101",
    "NUAN_E_READONLY = &h80000102",
    "NUAN_E_FILECLOSE = &h80000103",
    "NUAN_E_FILESEEK = &h80000104",
    "NUAN_E_INVALIDCHAR = &h80000105",
    "NUAN_E_WRONG_BUFFER_SIZE = &h80000106",
    "NUAN_E_EMPTY_LHSTRING = &h80000107",
    "NUAN_E_MALLOC = &h80000108",
    "NUAN_E_DATA_IN_USE = &h80000109",
    "NUAN_E_INVALID_DATA = &h8000010A",
    "NUAN_E_INVALID_DATATYPE = &h8000010B",
    "NUAN_E_NULL_HANDLE = &h8000010C",
    "NUAN_E_NULL_POINTER = &h8000010D",
    "NUAN_E_SYSTEM_ERROR = &h8000010E",
    "NUAN_E_MAPPING = &h8000010F",
    "NUAN_E_HANDLEWASOPEN = &h80000110",
    "NUAN_E_INVALID_FLAG_COMBINATION = &h80000111",
    "NUAN_E_UNRELEASEDMODULES = &h80000112",
    "NUAN_E_INTFNOTFOUND = &h80000113",
    "NUAN_E_OUTOFRESOURCE = &h80000200",
    "NUAN_E_VERSION = &h80000300",
};
}  // namespace cerence

namespace cereproc {
inline constexpr std::string_view kClassName = "CereProcClass";
inline constexpr int kDataSlots = 3;  // Name, Handle, DelegateHandle

inline constexpr std::string_view kInitWithVoice = "InitWithVoice(voice as String) as Integer";
// A separate name from InitWithVoice, not an overload of it, unlike the Init texts of the other
// two classes.
inline constexpr std::string_view kInit = "Init as Integer";
inline constexpr std::string_view kIsVoiceSpeaking = "IsVoiceSpeaking as Boolean";
inline constexpr std::string_view kIsVoiceSaving = "IsVoiceSaving as Boolean";
inline constexpr std::string_view kSetRate = "SetRate(wpmRate as Integer)";
inline constexpr std::string_view kSpeak = "Speak(text as String) as Boolean";
inline constexpr std::string_view kEcho = "Echo(text as String) as Boolean";
// The path comes before the text here, while CereProcEngine::saveThisText takes the text first.
// Both are std::string there, so passing them in this order would compile and swap them.
inline constexpr std::string_view kSpeakToFile
    = "SpeakToFile(path as FolderItem, text as String) as Integer";
inline constexpr std::string_view kStopSpeaking = "StopSpeaking as Integer";
inline constexpr std::string_view kGetVoiceName = "GetVoiceName(index as Integer) as String";
inline constexpr std::string_view kGetVoiceLanguage
    = "GetVoiceLanguage(index as Integer) as String";
inline constexpr std::string_view kGetVoiceCount = "GetVoiceCount as Integer";
inline constexpr std::string_view kSetVoice = "SetVoice(voiceName as String)";

inline constexpr std::array<std::string_view, 13> kMethods { kInitWithVoice, kInit,
    kIsVoiceSpeaking, kIsVoiceSaving, kSetRate, kSpeak, kEcho, kSpeakToFile, kStopSpeaking,
    kGetVoiceName, kGetVoiceLanguage, kGetVoiceCount, kSetVoice };

// Three stored properties fill slots 0 to 2; CereProcHandle has no slot and comes from the
// plug-in's getter.
inline constexpr std::array<PropertyText, 4> kProperties { {
    { "Name", "String", 0 },
    { "Handle", "Integer", 1 },
    { "DelegateHandle", "Integer", 2 },
    { "CereProcHandle", "Integer", -1 },
} };

inline constexpr std::string_view kDidFinishSpeaking = "cereProcEngineDidFinishSpeaking";
inline constexpr std::string_view kWillSpeakWord = "cereProcEngineWillSpeakWord";
inline constexpr std::string_view kDidFinishSavingAudio = "cereProcEngineDidFinishSavingAudio";
// The order must agree with cavrel::Event, whose values are places in this table: 0 end of
// speaking, 1 word, 2 end of saving. Inserting a name in front would make the engine raise the
// wrong event.
inline constexpr std::array<std::string_view, 3> kEvents { kDidFinishSpeaking, kWillSpeakWord,
    kDidFinishSavingAudio };

// std::array allows a size of 0 where a plain array does not, so the class gets an empty span and
// loops over its constants do nothing.
inline constexpr std::array<std::string_view, 0> kConstants {};
}  // namespace cereproc

namespace acapela {
inline constexpr std::string_view kClassName = "AcapelaClass";
inline constexpr int kDataSlots = 3;  // Name, Handle, DelegateHandle

inline constexpr std::string_view kCloseAcapela = "CloseAcapela as Integer";
// The constant's name differs from the method's: this declares "Init", whereas
// cereproc::kInitWithVoice declares "InitWithVoice".
inline constexpr std::string_view kInitWithVoice = "Init(voice as String) as Integer";
inline constexpr std::string_view kInitWithVoiceAndPath
    = "Init(voice as String, path as folderitem) as Integer";
// Third overload of Init. It and kInitWithVoice both take one parameter, so a count does not
// separate them; the type does, FolderItem against String.
inline constexpr std::string_view kInitWithPath = "Init(path as folderitem) as Integer";
inline constexpr std::string_view kIsVoiceSpeaking = "IsVoiceSpeaking as Boolean";
inline constexpr std::string_view kIsVoiceSaving = "IsVoiceSaving as Boolean";
inline constexpr std::string_view kSetVoiceUsingID
    = "SetVoiceUsingID(voiceID as String) as Integer";
inline constexpr std::string_view kSetVoiceUsingName
    = "SetVoiceUsingName(voiceName as String) as Integer";
inline constexpr std::string_view kSetRate = "SetRate(rate as Integer)";
inline constexpr std::string_view kSpeak = "Speak(text as String) as Boolean";
// Overloads kSpeak with a second parameter; both return a Boolean.
inline constexpr std::string_view kSpeakWithPauses
    = "Speak(text as String, withPauses as Boolean) as Boolean";
inline constexpr std::string_view kSaveToFile
    = "SaveToFile(path as folderitem, text as string) as integer";
inline constexpr std::string_view kStopSpeaking = "StopSpeaking as integer";
inline constexpr std::string_view kGetVoiceIDAtIndex
    = "GetVoiceIDAtIndex(index as Integer) as String";
inline constexpr std::string_view kGetVoiceNameAtIndex
    = "GetVoiceNameAtIndex(index as Integer) as String";
inline constexpr std::string_view kGetVoiceLanguageAtIndex
    = "GetVoiceLanguageAtIndex(index as Integer) as String";
inline constexpr std::string_view kGetCurrentVoiceID = "GetCurrentVoiceID as String";
inline constexpr std::string_view kGetCurrentVoiceName = "GetCurrentVoiceName as String";
inline constexpr std::string_view kGetCurrentVoiceLanguage = "GetCurrentVoiceLanguage as String";
inline constexpr std::string_view kGetVoiceCount = "GetVoiceCount as Integer";

// Holds three Init and two Speak overloads, so 20 texts give 17 distinct method names.
inline constexpr std::array<std::string_view, 20> kMethods { kCloseAcapela, kInitWithVoice,
    kInitWithVoiceAndPath, kInitWithPath, kIsVoiceSpeaking, kIsVoiceSaving, kSetVoiceUsingID,
    kSetVoiceUsingName, kSetRate, kSpeak, kSpeakWithPauses, kSaveToFile, kStopSpeaking,
    kGetVoiceIDAtIndex, kGetVoiceNameAtIndex, kGetVoiceLanguageAtIndex, kGetCurrentVoiceID,
    kGetCurrentVoiceName, kGetCurrentVoiceLanguage, kGetVoiceCount };

// Every property here has a slot, so the standard getter can answer all of them.
inline constexpr std::array<PropertyText, 3> kProperties { {
    { "Name", "String", 0 },
    { "Handle", "Integer", 1 },
    { "DelegateHandle", "Integer", 2 },
} };

inline constexpr std::string_view kDidFinishSpeaking = "didFinishSpeaking";
inline constexpr std::string_view kWillSpeakWord = "willSpeakWord";
// Has no event for the end of saving, although the class declares SaveToFile and IsVoiceSaving.
inline constexpr std::array<std::string_view, 2> kEvents { kDidFinishSpeaking, kWillSpeakWord };

// Three texts differ in their blanks around "=", one with a tab; they are kept as they are.
inline constexpr std::array<std::string_view, 30> kConstants {
    "E_BABTTS_SELECTOR_BADVERSION = -27",
    "E_BABTTS_DICT_BADVERSION\t= -26",
    "E_BABTTS_LIBNOTINITIALIZED = -25",
    "E_BABTTS_NODICT=-23",
    "E_BABTTS_NODBA=-22",
    "E_BABTTS_NOTIMPLEMENTED=-21",
    "E_BABTTS_DICT_NOENTRY=-20",
    "E_BABTTS_DICT_READ=-19",
    "E_BABTTS_DICT_WRITE=-18",
    "E_BABTTS_DICT_OPEN=-17",
    "E_BABTTS_BADPHO=-16",
    "E_BABTTS_FILEOPEN=-15",
    "E_BABTTS_FILEWRITE=-14",
    "E_BABTTS_INVALIDTAG=-13",
    "E_BABTTS_NONLP=-12",
    "E_BABTTS_THREADERROR=-11",
    "E_BABTTS_NOTVALIDPARAMETER=-10",
    "E_BABTTS_NOREGISTRY=-9",
    "E_BABTTS_REGISTRYERROR=-8",
    "E_BABTTS_PROCESSERROR=-7",
    "E_BABTTS_WAVEOUTNOTFREE=-6",
    "E_BABTTS_WAVEOUTWRITE=-5",
    "E_BABTTS_SPEAKERROR=-4",
    "E_BABTTS_ISPLAYING=-3",
    "E_BABTTS_MEMFREE=-2",
    "E_BABTTS_NOMEM=-1",
    "E_BABTTS_NOERROR=0",
    "W_BABTTS_NOTPROCESSED=1",
    "W_BABTTS_NOTFULLYPROCESSED=2",
    "W_BABTTS_NOMOREDATA=3",
};
}  // namespace acapela

// Filled by position. Methods, events and constants have the same span type, so swapping two of
// them would compile without a warning; only the properties differ in type.
inline constexpr ClassTexts kCerence { cerence::kClassName, cerence::kDataSlots, cerence::kMethods,
    cerence::kProperties, cerence::kEvents, cerence::kConstants };
inline constexpr ClassTexts kCereProc { cereproc::kClassName, cereproc::kDataSlots,
    cereproc::kMethods, cereproc::kProperties, cereproc::kEvents, cereproc::kConstants };
inline constexpr ClassTexts kAcapela { acapela::kClassName, acapela::kDataSlots, acapela::kMethods,
    acapela::kProperties, acapela::kEvents, acapela::kConstants };

// The entries are copies, but their spans still point at the namespace arrays, so the texts exist
// once. A new class needs its own namespace, a ClassTexts object and an entry here, with the size
// raised.
inline constexpr std::array<ClassTexts, 3> kEngineClasses { kCerence, kCereProc, kAcapela };

// The plug-in files the program loads at start, one class each.
inline constexpr std::array<std::string_view, 3> kEnginePluginFiles { "libNuvoxa.so",
    "libCavrel.so", "libBravik.so" };

}  // namespace plugin::classtexts
