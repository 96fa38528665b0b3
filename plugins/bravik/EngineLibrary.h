// The engine library loader: Bravik does not link the Acapela-style engine; it opens the engine
// library ("libacatts.so") at run time and resolves every entry point the engine has into one
// process-wide table, refusing a library that lacks any of them. The controller makes every
// engine call through that table. Main thread only; nothing here is locked.
#pragma once

#include "platform/kits/acatts/acatts.h"

#include <string>

namespace bravik {

// The engine library's file name.
inline constexpr const char *kLibraryFile = "libacatts.so";

// The entry points the controller calls, typed; the table holds every other one as well.
struct EngineEntryPoints
{
    decltype(&::BabTTS_Init) BabTTS_Init = nullptr;
    decltype(&::BabTTS_Uninit) BabTTS_Uninit = nullptr;
    decltype(&::BabTTS_GetNumVoices) BabTTS_GetNumVoices = nullptr;
    decltype(&::BabTTS_EnumVoices) BabTTS_EnumVoices = nullptr;
    decltype(&::BabTTS_GetVoiceInfo) BabTTS_GetVoiceInfo = nullptr;
    decltype(&::BabTTS_Create) BabTTS_Create = nullptr;
    decltype(&::BabTTS_Open) BabTTS_Open = nullptr;
    decltype(&::BabTTS_Close) BabTTS_Close = nullptr;
    decltype(&::BabTTS_Speak) BabTTS_Speak = nullptr;
    decltype(&::BabTTS_Write) BabTTS_Write = nullptr;
    decltype(&::BabTTS_Reset) BabTTS_Reset = nullptr;
    decltype(&::BabTTS_SetCallback) BabTTS_SetCallback = nullptr;
    decltype(&::BabTTS_SetSettings) BabTTS_SetSettings = nullptr;
    decltype(&::BabTTS_Pause) BabTTS_Pause = nullptr;
    decltype(&::BabTTS_Resume) BabTTS_Resume = nullptr;
};

// The table of the loaded library; nullptr while none is resolved.
const EngineEntryPoints *engine();

// Opens the engine library and resolves the table. path: the library file; a folder, which gets
// "/libacatts.so" appended (a result of 1023 bytes or more is refused); or empty, for the file in
// the program's own engine folder. Only an absolute path is opened, so the library is never
// looked for in the loader's search path. On success sets ACATTSDYNLIBPATH to the path opened and
// returns the library handle; nullptr when the file cannot be opened (the table stays as it was)
// or lacks an entry point (the library is closed again and the table left empty).
void *BabTtsInitDllEx(const char *path);

// Closes the library if one is held and empties the table.
void BabTtsUninitDll();

// The program's engine folder: lib/lectavo/engines of the program tree this plug-in lies in.
std::string defaultEngineFolder();

}  // namespace bravik
