// The speech engine's platform layer: the entry that fills the engine's install record, and
// the memory, recursive-lock and log tables, the UTF-8 path copy and the plain-file primitives
// that the data discovery, the data streams and the saving of speech build on. Every call
// answers NUAN_OK or a NUAN_E_ code unless its comment says otherwise; none throws, and none
// keeps state of its own beyond what it returns.
#pragma once

#include "platform/kits/vekit/vekit.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The only format of the platform request that is understood.
inline constexpr std::uint16_t VPLATFORM_CURRENT_VERSION = 0x200;
// Bit of VPLATFORM_RESOURCES::u32Flags: refuse a broker identifier met twice with another path.
inline constexpr std::uint32_t VPLATFORM_RESOURCES_CHECK_DUPLICATES = 0x1;

// What the integrator asks of vplatform_GetInterfaces besides the install record.
struct VPLATFORM_RESOURCES
{
    std::uint16_t fmtVersion = 0;  // VPLATFORM_CURRENT_VERSION
    std::uint16_t u16NbrOfDataInstallPaths = 0;  // folders searched for voice data
    const char *const *apDataInstallPaths = nullptr;
    // With search paths these two files are written (both or neither); without, the list file
    // (and then the broker file) is read instead of searching.
    const char *szBinaryBrokerFile = nullptr;
    const char *szFileListFile = nullptr;
    std::uint32_t u32Flags = 0;
};

// Fills the memory, lock, data and log slots of the install record, in that order.
// NUAN_E_VERSION (nothing filled) when the request is not of VPLATFORM_CURRENT_VERSION; a
// failure of the data discovery releases what was filled and is returned.
NUAN_ERROR vplatform_GetInterfaces(VE_INSTALL *pInstall, const VPLATFORM_RESOURCES *pResources);
// Releases and clears what vplatform_GetInterfaces filled. NUAN_OK; nothing for NULL.
NUAN_ERROR vplatform_ReleaseInterfaces(VE_INSTALL *pInstall);

// ---- Memory: the process allocator; the handle is ignored. Any thread. --------------------

void *vplatform_heap_Malloc(VE_HHEAP hHeap, std::size_t cntBytes);
void *vplatform_heap_Calloc(VE_HHEAP hHeap, std::size_t cntElements, std::size_t cntElementBytes);
void *vplatform_heap_Realloc(VE_HHEAP hHeap, void *pMemory, std::size_t cntBytes);
void vplatform_heap_Free(VE_HHEAP hHeap, void *pMemory);

NUAN_ERROR vplatform_heap_GetInterface(VE_INSTALL *pInstall);
NUAN_ERROR vplatform_heap_ReleaseInterface(VE_HHEAP hHeap);

// ---- Recursive locks. Any thread. -----------------------------------------------------------

// NUAN_E_INVALIDARG without an out place, NUAN_E_OUTOFMEMORY without memory.
NUAN_ERROR vplatform_critsec_ObjOpen(VE_HCSCLASS hCSClass, VE_HHEAP hHeap, VE_HCRITSEC *phCritSec);
// The lock must be free. NUAN_OK (also for NULL).
NUAN_ERROR vplatform_critsec_ObjClose(VE_HCRITSEC hCritSec);
// A thread that holds the lock only counts up; NUAN_OK, nothing for NULL.
NUAN_ERROR vplatform_critsec_Enter(VE_HCRITSEC hCritSec);
// Counts down and frees the lock at 0; nothing for NULL, for a thread that does not hold it or
// at count 0. NUAN_OK.
NUAN_ERROR vplatform_critsec_Leave(VE_HCRITSEC hCritSec);

NUAN_ERROR vplatform_critsec_GetInterface(VE_INSTALL *pInstall);
NUAN_ERROR vplatform_critsec_ReleaseInterface(VE_HCSCLASS hCSClass);

// ---- Log: one line each on the standard output, only when VPLATFORM_LOG_ENABLE asks. ------

// "ERROR <id>: key=value, key=value"; the handle is ignored. NUAN_OK.
NUAN_ERROR vplatform_log_Error(VE_HLOG hLog, std::uint32_t u32MessageId, std::uint16_t cntPairs,
    const char *const *pszKeys, const char *const *pszValues);
// "EVENT <id>: key=value, ...".
NUAN_ERROR vplatform_log_Event(VE_HLOG hLog, std::uint32_t u32MessageId, std::uint16_t cntPairs,
    const char *const *pszKeys, const char *const *pszValues);
// "<level>: <text>".
NUAN_ERROR vplatform_log_Diagnostic(VE_HLOG hLog, std::int32_t s32Level, const char *szText);

// Whether VPLATFORM_LOG_ENABLE is exactly "TRUE" or reads as a non-zero integer; read at
// every call.
bool vplatform_log_IsEnabled();
// Installs the log table when logging is enabled, else leaves the slots empty.
NUAN_ERROR vplatform_log_GetInterface(VE_INSTALL *pInstall);
NUAN_ERROR vplatform_log_ReleaseInterface(VE_HLOG hLog);

// ---- Texts and files ----------------------------------------------------------------------

// A heap copy of a UTF-8 text (the platform's characters are UTF-8 bytes): NUL-terminated,
// released with vplatform_heap_Free. NUAN_E_INVALIDPOINTER without a text.
NUAN_ERROR vplatform_UTF8_to_PLATFORM_TCHAR(char **pszOut, const char *szUtf8, VE_HHEAP hHeap);

// Opens a file with fopen's mode letters (never inherited by child processes).
// NUAN_E_COULDNOTOPENFILE when it cannot; NUAN_E_INVALIDARG without path, mode or out place.
NUAN_ERROR vplatform_file_Open(VE_HDATACLASS hDataClass, VE_HHEAP hHeap, const char *szPath,
    const char *szMode, std::FILE **phFile);
// The same, through heap copies of the path and mode.
NUAN_ERROR vplatform_file_OpenUTF8(VE_HDATACLASS hDataClass, VE_HHEAP hHeap, const char *szPath,
    const char *szMode, std::FILE **phFile);
// NUAN_E_FILECLOSE when the system reports an error (a write that failed late shows here).
NUAN_ERROR vplatform_file_Close(std::FILE *hFile);
// Elements read; 0xFFFFFFFF when none was read and the file's error indicator is set.
std::uint32_t vplatform_file_Read(
    void *pBuffer, std::uint32_t cntElementBytes, std::uint32_t cntElements, std::FILE *hFile);
// Elements written.
std::uint32_t vplatform_file_Write(
    const void *pData, std::uint32_t cntElementBytes, std::uint32_t cntElements, std::FILE *hFile);
// Moves by offset × direction (+1 or -1) from origin 0 (start), 1 (here) or 2 (end).
// NUAN_E_INVALIDARG for another origin or direction, NUAN_E_FILESEEK for an offset above
// 0x7FFFFFFF or a move the system refuses; the position is then unchanged.
NUAN_ERROR vplatform_file_Seek(
    std::FILE *hFile, std::uint32_t cntOffset, std::uint32_t eOrigin, std::int32_t eDirection);
// The size in bytes, the position kept; 0 when it cannot be found or does not fit a signed
// 32-bit size.
std::uint32_t vplatform_file_GetSize(std::FILE *hFile);
// NUAN_E_FILEREADERROR when the file's error indicator is set, else NUAN_OK.
NUAN_ERROR vplatform_file_Error(std::FILE *hFile);
// The whole file, opened as a UTF-8 path, in a heap buffer with a NUL after its bytes (released
// with vplatform_heap_Free), and its length when pLength is given. NUAN_E_OUTOFMEMORY,
// NUAN_E_FILEREADERROR for a short read, or the open's answer.
NUAN_ERROR vplatform_file_ReadAll(VE_HDATACLASS hDataClass, VE_HHEAP hHeap, const char *szPath,
    char **ppContent, std::uint32_t *pLength);
// Not offered: NUAN_E_NOTIMPLEMENTED, *pIsDirectory untouched. The search therefore walks
// every search path as a folder.
NUAN_ERROR vplatform_file_IsDirectory(
    VE_HDATACLASS hDataClass, const char *szPath, bool *pIsDirectory);

// ---- For tests ----------------------------------------------------------------------------

namespace vplatform_testing {
// Lets `count` more allocations succeed and refuses the ones after; a negative count refuses
// none (the default). Any thread.
void failAllocationsAfter(long count);
// Where log lines go; NULL puts them back on the standard output.
void setLogOutput(std::FILE *file);
}  // namespace vplatform_testing
