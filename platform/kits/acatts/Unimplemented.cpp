// The entry points that a loader resolves but that no caller of this stand-in uses: dictionaries,
// phonemes, filters, dialogs and extended information. Each exists, so the library is accepted,
// and answers E_BABTTS_NOTIMPLEMENTED whatever it is passed.
#include "platform/kits/acatts/acatts.h"

// The list is the single source of these entry points: applying it to a macro X yields X(name)
// once for each, and the end of the file applies it to a macro that makes a function from each
// name. The 47 names here and the 15 functions declared in acatts.h together make up the 62 of
// acatts_entry_points::names, and a loader refuses a library that lacks one of those. So a name
// may leave this list only when the function gets a real definition elsewhere in the library;
// defined in both places, it would be a duplicate symbol.
#define ACATTS_UNIMPLEMENTED(X)                                                                    \
    X(BabTTS_GetVoiceInfoExImpl)                                                                   \
    X(BabTTS_GetInstanceInfo)                                                                      \
    X(BabTTS_GetInstanceInfoExImpl)                                                                \
    X(BabTTS_InsertText)                                                                           \
    X(BabTTS_ReadBuffer)                                                                           \
    X(BabTTS_ResetSettings)                                                                        \
    X(BabTTS_GetCallback)                                                                          \
    X(BabTTS_GetSettings)                                                                          \
    X(BabTTS_SetFilterPreset)                                                                      \
    X(BabTTS_GetFilterPreset)                                                                      \
    X(BabTTS_Dialog)                                                                               \
    X(BabTTS_DictLoad)                                                                             \
    X(BabTTS_DictGetNumLoaded)                                                                     \
    X(BabTTS_DictGetMax)                                                                           \
    X(BabTTS_DictEnum)                                                                             \
    X(BabTTS_DictIsModified)                                                                       \
    X(BabTTS_DictUnload)                                                                           \
    X(BabTTS_DictUnloadAll)                                                                        \
    X(BabTTS_DictEnable)                                                                           \
    X(BabTTS_DictDisable)                                                                          \
    X(BabTTS_DictSave)                                                                             \
    X(BabTTS_DictSaveAll)                                                                          \
    X(BabTTS_DictAddWord)                                                                          \
    X(BabTTS_DictRemoveWord)                                                                       \
    X(BabTTS_DictGetWordTrans)                                                                     \
    X(BabTTS_DictGetNumEntries)                                                                    \
    X(BabTTS_DictGetEntry)                                                                         \
    X(BabTTS_DictAddWordEx)                                                                        \
    X(BabTTS_DictRemoveWordEx)                                                                     \
    X(BabTTS_DictGetWordTransEx)                                                                   \
    X(BabTTS_DictGetEntryEx)                                                                       \
    X(BabTTS_DictGetInfo)                                                                          \
    X(BabTTS_DictGetInfoFromFile)                                                                  \
    X(BabTTS_DictSetInfo)                                                                          \
    X(BabTTS_DictSetPassword)                                                                      \
    X(BabTTS_DictGetDefList)                                                                       \
    X(BabTTS_DictSetDefList)                                                                       \
    X(BabTTS_DictImport)                                                                           \
    X(BabTTS_DictExport)                                                                           \
    X(BabTTS_PhoGetMouth)                                                                          \
    X(BabTTS_PhoGetDuration)                                                                       \
    X(BabTTS_PhoGetViseme)                                                                         \
    X(BabTTS_PhoGetTimeStamp)                                                                      \
    X(BabTTS_GetErrorNameImpl)                                                                     \
    X(BabTTS_GetErrorWideNameImpl)                                                                 \
    X(BabTTS_ExpandVoiceTemplate)                                                                  \
    X(BabTTS_GetPhonemeList)

// Arguments, if a caller passes any, are left unread in their registers.
#define ACATTS_DEFINE_UNIMPLEMENTED(name)                                                          \
    extern "C" ACATTS_API int32_t name(void);                                                      \
    extern "C" ACATTS_API int32_t name(void)                                                       \
    {                                                                                              \
        return E_BABTTS_NOTIMPLEMENTED;                                                            \
    }

// Each name becomes a declaration followed by a definition; X(BabTTS_DictLoad), for instance,
// gives a function BabTTS_DictLoad that returns E_BABTTS_NOTIMPLEMENTED, which is -21. The extern
// "C" keeps the name unmangled, so that dlsym finds it under the very string in the loader's
// table, and ACATTS_API makes it visible when ACATTS_BUILDING is defined. No semicolons separate
// the items, since each expansion ends with a function body. All of them return int32_t, also
// those whose names suggest a text, so a caller must not use the result as a pointer.
ACATTS_UNIMPLEMENTED(ACATTS_DEFINE_UNIMPLEMENTED)
