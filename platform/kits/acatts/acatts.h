// The C interface of the Acapela-style engine library (libacatts.so), which a plug-in loads at run
// time: library set-up and voices, engine instances that open one voice, asynchronous speech with
// messages to a callback on the engine's own threads, pause, resume, reset, and writing speech to
// WAV files. A plug-in takes the signatures and values from here and resolves the functions with
// dlsym; it never links the library.
// Rules: texts are UTF-8; every function may be called from any thread; none throws; an unknown or
// closed instance gives E_BABTTS_NOTVALIDPARAMETER; codes are 0 for success, negative for errors.
#pragma once

#include <stdint.h>

#if defined(ACATTS_BUILDING)
#define ACATTS_API __attribute__((visibility("default")))
#else
#define ACATTS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- Result codes ------------------------------------------------------------------------------
enum {
    E_BABTTS_SELECTOR_BADVERSION = -27,
    E_BABTTS_DICT_BADVERSION = -26,
    E_BABTTS_LIBNOTINITIALIZED = -25,
    E_BABTTS_NODICT = -23,
    E_BABTTS_NODBA = -22,  // no voice data: no voice open, or its file is gone
    E_BABTTS_NOTIMPLEMENTED = -21,
    E_BABTTS_DICT_NOENTRY = -20,
    E_BABTTS_DICT_READ = -19,
    E_BABTTS_DICT_WRITE = -18,
    E_BABTTS_DICT_OPEN = -17,
    E_BABTTS_BADPHO = -16,
    E_BABTTS_FILEOPEN = -15,
    E_BABTTS_FILEWRITE = -14,
    E_BABTTS_INVALIDTAG = -13,
    E_BABTTS_NONLP = -12,
    E_BABTTS_THREADERROR = -11,
    E_BABTTS_NOTVALIDPARAMETER = -10,
    E_BABTTS_NOREGISTRY = -9,
    E_BABTTS_REGISTRYERROR = -8,
    E_BABTTS_PROCESSERROR = -7,
    E_BABTTS_WAVEOUTNOTFREE = -6,
    E_BABTTS_WAVEOUTWRITE = -5,
    E_BABTTS_SPEAKERROR = -4,
    E_BABTTS_ISPLAYING = -3,  // the instance is speaking or writing
    E_BABTTS_MEMFREE = -2,
    E_BABTTS_NOMEM = -1,
    E_BABTTS_NOERROR = 0,
    W_BABTTS_NOTPROCESSED = 1,
    W_BABTTS_NOTFULLYPROCESSED = 2,  // a write that a reset cut short
    W_BABTTS_NOMOREDATA = 3
};

// ---- Flags -------------------------------------------------------------------------------------
// BabTTS_Open
#define BABTTS_USEDEFDICT 0x4u  // use the voice's default dictionary (every voice of ours has one)
// BabTTS_Speak and BabTTS_Write. Text must be BABTTS_TXT_UTF8.
#define BABTTS_ASYNC 0x40000000u  // return at once; without it Speak returns once speech has ended
#define BABTTS_READ_TEXT 0x400000u  // read the text as it is
#define BABTTS_READ_WORD 0x800000u  // read word by word, with a pause after each word
#define BABTTS_TAG_SAPI 0x40u  // take <silence msec="N"/> in the text as a pause; other "<" is text
#define BABTTS_TXT_UTF8 0x8u
#define BABTTS_FILE_WAV 0x10000u  // BabTTS_Write: a RIFF WAVE file, 16-bit mono PCM

// ---- Settings (BabTTS_SetSettings) -------------------------------------------------------------
#define BABTTS_PARAM_SPEED 3u  // percent of the voice's normal rate, 1 and up (30 to 300 used)
#define BABTTS_PARAM_WAVEFORMAT 4u  // ACATTS_WAVEFORMAT_PCM16 only
#define BABTTS_PARAM_CBINSTANCE 12u  // passed back to the callback as cbInstance
#define BABTTS_PARAM_MSGMASK 17u  // which messages are sent: ACATTS_MASK_* bits (all by default)
#define ACATTS_WAVEFORMAT_PCM16 1

// ---- Messages ----------------------------------------------------------------------------------
#define BABTTS_MSG_END 0x2001u  // the speech has been heard to its end; param 0
// A word is being heard; param: start (low 32 bits) and length (high 32 bits) of the word in bytes
// of the spoken text.
#define BABTTS_MSG_WORD 0x2004u
#define BABTTS_MSG_TEXTEND 0x2009u  // the whole text has been read, just before BABTTS_MSG_END
#define ACATTS_MASK_END 0x01u
#define ACATTS_MASK_WORD 0x08u
#define ACATTS_MASK_TEXTEND 0x40u

#define ACATTS_CALLBACK_FUNCTION 2u  // BabTTS_SetCallback: a function; 0 removes the callback

// ---- Records -----------------------------------------------------------------------------------
#define ACATTS_VOICE_ID_SIZE 50  // the buffer BabTTS_EnumVoices fills, with its terminating zero

typedef struct AcaTtsVoiceInfo
{
    char id[32];  // byte 0: the voice ID
    char name[32];  // byte 32: the voice's name, "Astrid"
    char language[32];  // byte 64: language and region, "sv-SE"
    char gender[16];  // byte 96: "female" or "male"
    int32_t sampleRate;  // byte 112, in Hz
    char reserved[36];
} AcaTtsVoiceInfo;  // 152 bytes; every text zero-terminated

typedef struct BabTtsInstance BabTtsInstance;

// Called on a thread of the engine's own (never the caller of BabTTS_Speak), one message at a
// time per instance and in order. The engine goes on playing while it runs; later messages wait.
// The result is ignored.
typedef int32_t (*BabTtsCallback)(
    BabTtsInstance *instance, uint32_t message, uint64_t cbInstance, uint64_t param);

// ---- The library -------------------------------------------------------------------------------
// Finds the voices ("Acapela Voices" of the system Speech folder) and starts the engine. 1 on
// success, 0 when speech synthesis is not available. Calling it again finds the voices anew.
ACATTS_API int32_t BabTTS_Init(void);
// Stops and frees every instance; their handles become unknown. Returns 0.
ACATTS_API int32_t BabTTS_Uninit(void);
// The number of voices found; 0 before BabTTS_Init.
ACATTS_API int32_t BabTTS_GetNumVoices(void);
// Copies the ID of voice index (from 0) into voiceId (ACATTS_VOICE_ID_SIZE bytes).
ACATTS_API int32_t BabTTS_EnumVoices(uint32_t index, char *voiceId);
// Fills info for the voice voiceId.
ACATTS_API int32_t BabTTS_GetVoiceInfo(const char *voiceId, AcaTtsVoiceInfo *info);

// ---- Instances ---------------------------------------------------------------------------------
// A new instance with no voice; NULL before BabTTS_Init.
ACATTS_API BabTtsInstance *BabTTS_Create(void);
// Opens voice voiceId on the instance (flags: BABTTS_USEDEFDICT or 0).
ACATTS_API int32_t BabTTS_Open(BabTtsInstance *instance, const char *voiceId, uint32_t flags);
// Resets and frees the instance; its handle becomes unknown.
ACATTS_API int32_t BabTTS_Close(BabTtsInstance *instance);
ACATTS_API int32_t BabTTS_SetSettings(BabTtsInstance *instance, uint32_t setting, int64_t value);
// type ACATTS_CALLBACK_FUNCTION installs callback; 0 removes it. Speech already under way keeps the
// callback, instance value and mask it started with.
ACATTS_API int32_t BabTTS_SetCallback(
    BabTtsInstance *instance, BabTtsCallback callback, uint32_t type);
// Speaks text with flags (BABTTS_TXT_UTF8 required). E_BABTTS_ISPLAYING while the instance speaks
// or writes; E_BABTTS_NODBA with no voice open. An empty text ends at once with its messages.
ACATTS_API int32_t BabTTS_Speak(BabTtsInstance *instance, const char *text, uint32_t flags);
// Holds or goes on with the speech; 0 also when there is nothing to pause or resume.
ACATTS_API int32_t BabTTS_Pause(BabTtsInstance *instance);
ACATTS_API int32_t BabTTS_Resume(BabTtsInstance *instance);
// Stops what the instance is doing, at once and without waiting for its threads (a callback may
// still be running); no further message of that speech is sent. Returns 0.
ACATTS_API int32_t BabTTS_Reset(BabTtsInstance *instance);
// Writes the speech of text into the WAV file at path (replaced if it exists) and returns when it
// is complete; sends no messages. flags: BABTTS_FILE_WAV | BABTTS_TXT_UTF8, optionally
// BABTTS_READ_WORD and BABTTS_TAG_SAPI. E_BABTTS_FILEOPEN or E_BABTTS_FILEWRITE when the file
// cannot be made (nothing is left behind).
ACATTS_API int32_t BabTTS_Write(
    BabTtsInstance *instance, const char *text, const char *path, uint32_t flags);

// The library also exports the other entry points that a loader resolves (the dictionary,
// phoneme, filter, dialog and information calls); each answers E_BABTTS_NOTIMPLEMENTED.

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <array>

// Every entry point a loader of this library resolves, in the loader's order; a library that
// lacks one of them is refused.
namespace acatts_entry_points {
inline constexpr std::array<const char *, 62> names { "BabTTS_Init", "BabTTS_Uninit",
    "BabTTS_GetNumVoices", "BabTTS_EnumVoices", "BabTTS_GetVoiceInfo", "BabTTS_GetVoiceInfoExImpl",
    "BabTTS_GetInstanceInfo", "BabTTS_GetInstanceInfoExImpl", "BabTTS_InsertText",
    "BabTTS_ReadBuffer", "BabTTS_Create", "BabTTS_Open", "BabTTS_Close", "BabTTS_Speak",
    "BabTTS_Write", "BabTTS_Reset", "BabTTS_ResetSettings", "BabTTS_SetCallback",
    "BabTTS_GetCallback", "BabTTS_SetSettings", "BabTTS_GetSettings", "BabTTS_SetFilterPreset",
    "BabTTS_GetFilterPreset", "BabTTS_Dialog", "BabTTS_Pause", "BabTTS_Resume", "BabTTS_DictLoad",
    "BabTTS_DictGetNumLoaded", "BabTTS_DictGetMax", "BabTTS_DictEnum", "BabTTS_DictIsModified",
    "BabTTS_DictUnload", "BabTTS_DictUnloadAll", "BabTTS_DictEnable", "BabTTS_DictDisable",
    "BabTTS_DictSave", "BabTTS_DictSaveAll", "BabTTS_DictAddWord", "BabTTS_DictRemoveWord",
    "BabTTS_DictGetWordTrans", "BabTTS_DictGetNumEntries", "BabTTS_DictGetEntry",
    "BabTTS_DictAddWordEx", "BabTTS_DictRemoveWordEx", "BabTTS_DictGetWordTransEx",
    "BabTTS_DictGetEntryEx", "BabTTS_DictGetInfo", "BabTTS_DictGetInfoFromFile",
    "BabTTS_DictSetInfo", "BabTTS_DictSetPassword", "BabTTS_DictGetDefList",
    "BabTTS_DictSetDefList", "BabTTS_DictImport", "BabTTS_DictExport", "BabTTS_PhoGetMouth",
    "BabTTS_PhoGetDuration", "BabTTS_PhoGetViseme", "BabTTS_PhoGetTimeStamp",
    "BabTTS_GetErrorNameImpl", "BabTTS_GetErrorWideNameImpl", "BabTTS_ExpandVoiceTemplate",
    "BabTTS_GetPhonemeList" };
}  // namespace acatts_entry_points
#endif
