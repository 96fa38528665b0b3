// The install-record entry and the memory, lock, log and file tables. The tables are constant
// and live as long as the process; the engine keeps pointers to them. A lock record lives on
// the heap it was opened with; its owner is written only by the thread that holds the mutex.
#include "plugins/nuvoxa/platform/vplatform.h"

#include "plugins/nuvoxa/platform/vplatform_data.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/types.h>

namespace {

// Fills an engine's install record with tables of functions for memory, locks and logging, has the
// data unit add its own part, and takes all of it back on release. Lock records, text copies and
// whole-file reads get their memory through the heap functions here, so the allocation limit that
// tests set reaches them too. Log calls build one line and hand it to a single writer, which uses
// stdout unless another stream was set. Both settings are atomic and shared by the whole process.
std::atomic<long> gAllocationsLeft { -1 };
std::atomic<std::FILE *> gLogOutput { nullptr };

// Whether this allocation may go ahead (tests refuse some).
bool mayAllocate()
{
    // A negative value means no limit and is never counted down. With 2 set, two allocations pass
    // and every later one is refused until the value is set again.
    long left = gAllocationsLeft.load();
    while (left >= 0) {
        if (left == 0)
            return false;
        // A failed exchange loads the current value into left, so two threads cannot use up the
        // same allowance.
        if (gAllocationsLeft.compare_exchange_weak(left, left - 1))
            return true;
    }
    return true;
}

// Makes a plain mutex re-entrant: owner tells a thread that it already holds the lock, and
// u32Count says how many Leave calls are still due. The count is not atomic because only the
// holder changes it. The heap is kept because closing is given nothing but the handle.
struct VPLATFORM_CRITSEC
{
    pthread_mutex_t mutex;
    std::atomic<pthread_t> owner;  // 0 when free
    std::uint32_t u32Count;
    VE_HHEAP hHeap;
};

// The tables are filled by position, so the order must follow the members of each interface
// struct; in the log table, Diagnostic comes before Event.
const VE_IHEAP kHeap { &vplatform_heap_Malloc, &vplatform_heap_Calloc, &vplatform_heap_Realloc,
    &vplatform_heap_Free };
const VE_ICRITSEC kCritSec { &vplatform_critsec_ObjOpen, &vplatform_critsec_ObjClose,
    &vplatform_critsec_Enter, &vplatform_critsec_Leave };
const VE_ILOG kLog { &vplatform_log_Error, &vplatform_log_Diagnostic, &vplatform_log_Event };

void writeLogLine(const std::string &line) noexcept
{
    std::FILE *out = gLogOutput.load();
    if (!out)
        out = stdout;
    // The line goes out in one call, so lines from several threads do not mix, and the flush below
    // makes it visible at once.
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

// Builds lines such as "ERROR 7: file=a, code=3". A null array or entry counts as empty text, so a
// pair with neither key nor value appears as "=".
NUAN_ERROR logPairs(const char *kind, std::uint32_t id, std::uint16_t count,
    const char *const *keys, const char *const *values) noexcept
{
    try {
        std::string line = std::string(kind) + " " + std::to_string(id) + ": ";
        for (std::uint16_t i = 0; i < count; ++i) {
            if (i > 0)
                line += ", ";
            line += keys && keys[i] ? keys[i] : "";
            line += '=';
            line += values && values[i] ? values[i] : "";
        }
        line += '\n';
        writeLogLine(line);
    } catch (...) {
        // A line that cannot be built is lost; the engine goes on.
    }
    return NUAN_OK;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Interfaces

NUAN_ERROR vplatform_GetInterfaces(VE_INSTALL *pInstall, const VPLATFORM_RESOURCES *pResources)
{
    if (!pInstall || !pResources)
        return NUAN_E_NULLPOINTER;
    if (pResources->fmtVersion != VPLATFORM_CURRENT_VERSION)
        return NUAN_E_VERSION;
    // Each step runs only if the one before succeeded. After any failure the release below clears
    // the interface fields, so the caller never keeps a half-filled record.
    NUAN_ERROR result = vplatform_heap_GetInterface(pInstall);
    if (result == NUAN_OK)
        result = vplatform_critsec_GetInterface(pInstall);
    if (result == NUAN_OK)
        result = vplatform_data_GetInterface(pInstall, pResources);
    if (result == NUAN_OK)
        result = vplatform_log_GetInterface(pInstall);
    if (result != NUAN_OK)
        vplatform_ReleaseInterfaces(pInstall);
    return result;
}

// Goes in the reverse order of filling, so the heap and lock entries are still in the record while
// the data object is released. Fields are set to null as it goes, so a second call finds nothing
// left to release.
NUAN_ERROR vplatform_ReleaseInterfaces(VE_INSTALL *pInstall)
{
    if (!pInstall)
        return NUAN_OK;
    if (pInstall->pILog)
        vplatform_log_ReleaseInterface(pInstall->hLog);
    pInstall->pILog = nullptr;
    pInstall->hLog = nullptr;
    if (pInstall->hDataClass) {
        auto *data = static_cast<VPLATFORM_DATA *>(pInstall->hDataClass);
        // The broker information the record points at belongs to the data object.
        if (pInstall->pBinBrokerInfo == data->pBinBrokerInfo)
            pInstall->pBinBrokerInfo = nullptr;
        vplatform_data_ReleaseInterface(data);
    }
    pInstall->hDataClass = nullptr;
    pInstall->pIDataStream = nullptr;
    pInstall->pIDataMapping = nullptr;
    if (pInstall->pICritSec)
        vplatform_critsec_ReleaseInterface(pInstall->hCSClass);
    pInstall->pICritSec = nullptr;
    pInstall->hCSClass = nullptr;
    if (pInstall->pIHeap)
        vplatform_heap_ReleaseInterface(pInstall->hHeap);
    pInstall->pIHeap = nullptr;
    pInstall->hHeap = nullptr;
    return NUAN_OK;
}

// ---------------------------------------------------------------------------------------------
// Memory

void *vplatform_heap_Malloc(VE_HHEAP, std::size_t cntBytes)
{
    // A refused allocation looks to the caller just like running out of memory.
    return mayAllocate() ? std::malloc(cntBytes) : nullptr;
}

void *vplatform_heap_Calloc(VE_HHEAP, std::size_t cntElements, std::size_t cntElementBytes)
{
    return mayAllocate() ? std::calloc(cntElements, cntElementBytes) : nullptr;
}

void *vplatform_heap_Realloc(VE_HHEAP, void *pMemory, std::size_t cntBytes)
{
    // As with a failed realloc, a refusal leaves the old block valid and still owned by the
    // caller.
    return mayAllocate() ? std::realloc(pMemory, cntBytes) : nullptr;
}

// Null is allowed, which the clean-up in vplatform_file_OpenUTF8 relies on. Freeing does not give
// back any of the test allowance.
void vplatform_heap_Free(VE_HHEAP, void *pMemory)
{
    std::free(pMemory);
}

NUAN_ERROR vplatform_heap_GetInterface(VE_INSTALL *pInstall)
{
    // The memory functions ignore their heap handle, so null serves as one.
    pInstall->pIHeap = &kHeap;
    pInstall->hHeap = nullptr;
    return NUAN_OK;
}

NUAN_ERROR vplatform_heap_ReleaseInterface(VE_HHEAP)
{
    return NUAN_OK;
}

// ---------------------------------------------------------------------------------------------
// Locks

NUAN_ERROR vplatform_critsec_ObjOpen(VE_HCSCLASS, VE_HHEAP hHeap, VE_HCRITSEC *phCritSec)
{
    if (!phCritSec)
        return NUAN_E_INVALIDARG;
    *phCritSec = nullptr;
    void *memory = vplatform_heap_Calloc(hHeap, 1, sizeof(VPLATFORM_CRITSEC));
    if (!memory)
        return NUAN_E_OUTOFMEMORY;
    // Zeroed memory alone is not yet an object with atomic members, so the record is constructed
    // in place.
    auto *lock = new (memory) VPLATFORM_CRITSEC {};
    lock->hHeap = hHeap;
    lock->owner.store(0);
    lock->u32Count = 0;
    if (pthread_mutex_init(&lock->mutex, nullptr) != 0) {
        lock->~VPLATFORM_CRITSEC();
        vplatform_heap_Free(hHeap, memory);
        return NUAN_E_SYSTEM_ERROR;
    }
    *phCritSec = lock;
    return NUAN_OK;
}

// The lock must be free, with no thread waiting: destroying a held mutex is undefined.
NUAN_ERROR vplatform_critsec_ObjClose(VE_HCRITSEC hCritSec)
{
    if (!hCritSec)
        return NUAN_OK;
    auto *lock = static_cast<VPLATFORM_CRITSEC *>(hCritSec);
    // Read out first, because the record no longer exists when its memory is freed.
    const VE_HHEAP heap = lock->hHeap;
    pthread_mutex_destroy(&lock->mutex);
    lock->~VPLATFORM_CRITSEC();
    vplatform_heap_Free(heap, lock);
    return NUAN_OK;
}

// Waits only on a thread's first entry; a nested one just raises the count. Two Enter calls bring
// it to 2, and the mutex is released by the second Leave. A null handle counts as success and
// locks nothing.
NUAN_ERROR vplatform_critsec_Enter(VE_HCRITSEC hCritSec)
{
    if (!hCritSec)
        return NUAN_OK;
    auto *lock = static_cast<VPLATFORM_CRITSEC *>(hCritSec);
    const pthread_t self = pthread_self();
    // Only the holder writes owner, so a thread that reads itself there holds the lock.
    if (!pthread_equal(lock->owner.load(), self)) {
        pthread_mutex_lock(&lock->mutex);
        lock->owner.store(self);
    }
    ++lock->u32Count;
    return NUAN_OK;
}

NUAN_ERROR vplatform_critsec_Leave(VE_HCRITSEC hCritSec)
{
    if (!hCritSec)
        return NUAN_OK;
    auto *lock = static_cast<VPLATFORM_CRITSEC *>(hCritSec);
    // A Leave from a thread that does not hold the lock changes nothing and still reports success.
    if (!pthread_equal(lock->owner.load(), pthread_self()) || lock->u32Count == 0)
        return NUAN_OK;
    if (--lock->u32Count == 0) {
        // Cleared while the mutex is still held; after the unlock, this store could wipe out the
        // next holder's entry.
        lock->owner.store(0);
        pthread_mutex_unlock(&lock->mutex);
    }
    return NUAN_OK;
}

NUAN_ERROR vplatform_critsec_GetInterface(VE_INSTALL *pInstall)
{
    pInstall->pICritSec = &kCritSec;
    pInstall->hCSClass = nullptr;
    return NUAN_OK;
}

NUAN_ERROR vplatform_critsec_ReleaseInterface(VE_HCSCLASS)
{
    return NUAN_OK;
}

// ---------------------------------------------------------------------------------------------
// Log

NUAN_ERROR vplatform_log_Error(VE_HLOG, std::uint32_t u32MessageId, std::uint16_t cntPairs,
    const char *const *pszKeys, const char *const *pszValues)
{
    return logPairs("ERROR", u32MessageId, cntPairs, pszKeys, pszValues);
}

NUAN_ERROR vplatform_log_Event(VE_HLOG, std::uint32_t u32MessageId, std::uint16_t cntPairs,
    const char *const *pszKeys, const char *const *pszValues)
{
    return logPairs("EVENT", u32MessageId, cntPairs, pszKeys, pszValues);
}

// Writes the level and the text, as in "2: loaded"; a null text counts as empty. An exception
// while building the line is swallowed, so logging cannot disturb the engine.
NUAN_ERROR vplatform_log_Diagnostic(VE_HLOG, std::int32_t s32Level, const char *szText)
{
    try {
        writeLogLine(std::to_string(s32Level) + ": " + (szText ? szText : "") + "\n");
    } catch (...) { }
    return NUAN_OK;
}

bool vplatform_log_IsEnabled()
{
    const char *value = std::getenv("VPLATFORM_LOG_ENABLE");
    if (!value)
        return false;
    if (std::strcmp(value, "TRUE") == 0)
        return true;
    char *end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise be taken
    // for one here.
    errno = 0;
    const long number = std::strtol(value, &end, 10);
    // The whole value must be a number other than zero: "1" and "-3" turn the log on, while "0",
    // "5x", "true" and a number too large for long do not.
    return end != value && *end == '\0' && errno == 0 && number != 0;
}

NUAN_ERROR vplatform_log_GetInterface(VE_INSTALL *pInstall)
{
    // The environment is read each time a record is filled, so a later change does not affect
    // records already made. With logging off the table stays null.
    pInstall->pILog = vplatform_log_IsEnabled() ? &kLog : nullptr;
    pInstall->hLog = nullptr;
    return NUAN_OK;
}

NUAN_ERROR vplatform_log_ReleaseInterface(VE_HLOG)
{
    return NUAN_OK;
}

// ---------------------------------------------------------------------------------------------
// Texts and files

NUAN_ERROR vplatform_UTF8_to_PLATFORM_TCHAR(char **pszOut, const char *szUtf8, VE_HHEAP hHeap)
{
    if (!pszOut || !szUtf8)
        return NUAN_E_INVALIDPOINTER;
    // The bytes are copied unchanged, with the end mark. The copy belongs to the caller, who frees
    // it through the same heap; on failure pszOut is left untouched.
    const std::size_t length = std::strlen(szUtf8);
    auto *copy = static_cast<char *>(vplatform_heap_Calloc(hHeap, length + 1, 1));
    if (!copy)
        return NUAN_E_OUTOFMEMORY;
    std::memcpy(copy, szUtf8, length + 1);
    *pszOut = copy;
    return NUAN_OK;
}

NUAN_ERROR vplatform_file_Open(
    VE_HDATACLASS, VE_HHEAP, const char *szPath, const char *szMode, std::FILE **phFile)
{
    if (!szPath || !szMode || !phFile)
        return NUAN_E_INVALIDARG;
    *phFile = nullptr;
    // Close on exec: the program starts helper processes, which must not inherit voice files.
    char mode[16];
    // Two places are kept for the added "e" and the end mark, so a mode may have at most 14
    // characters.
    if (std::strlen(szMode) + 2 > sizeof mode)
        return NUAN_E_INVALIDARG;
    std::strcpy(mode, szMode);
    if (!std::strchr(mode, 'e'))
        std::strcat(mode, "e");
    std::FILE *file = std::fopen(szPath, mode);
    if (!file)
        return NUAN_E_COULDNOTOPENFILE;
    *phFile = file;
    return NUAN_OK;
}

NUAN_ERROR vplatform_file_OpenUTF8(VE_HDATACLASS hDataClass, VE_HHEAP hHeap, const char *szPath,
    const char *szMode, std::FILE **phFile)
{
    if (!szPath || !szMode || !phFile)
        return NUAN_E_INVALIDARG;
    // Both start as null so that the two frees below work whichever copy failed. The copies are
    // needed only until the file is open.
    char *path = nullptr;
    char *mode = nullptr;
    NUAN_ERROR result = vplatform_UTF8_to_PLATFORM_TCHAR(&path, szPath, hHeap);
    if (result == NUAN_OK)
        result = vplatform_UTF8_to_PLATFORM_TCHAR(&mode, szMode, hHeap);
    if (result == NUAN_OK)
        result = vplatform_file_Open(hDataClass, hHeap, path, mode, phFile);
    vplatform_heap_Free(hHeap, path);
    vplatform_heap_Free(hHeap, mode);
    return result;
}

NUAN_ERROR vplatform_file_Close(std::FILE *hFile)
{
    if (!hFile)
        return NUAN_E_INVALIDARG;
    // The stream is gone even when closing fails, so the handle must not be used again.
    return std::fclose(hFile) == 0 ? NUAN_OK : NUAN_E_FILECLOSE;
}

std::uint32_t vplatform_file_Read(
    void *pBuffer, std::uint32_t cntElementBytes, std::uint32_t cntElements, std::FILE *hFile)
{
    if (!pBuffer || !hFile)
        return 0;
    // Counts whole elements, not bytes: ten bytes left and elements of four give 2.
    const std::size_t read = std::fread(pBuffer, cntElementBytes, cntElements, hFile);
    // The error value is returned only when nothing was read; a read that fails part-way returns
    // the elements it got, and the end of the file gives 0.
    if (read == 0 && std::ferror(hFile))
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(read);
}

std::uint32_t vplatform_file_Write(
    const void *pData, std::uint32_t cntElementBytes, std::uint32_t cntElements, std::FILE *hFile)
{
    if (!pData || !hFile)
        return 0;
    // There is no error value here: a count below cntElements is the only sign of a failed write.
    return static_cast<std::uint32_t>(std::fwrite(pData, cntElementBytes, cntElements, hFile));
}

NUAN_ERROR vplatform_file_Seek(
    std::FILE *hFile, std::uint32_t cntOffset, std::uint32_t eOrigin, std::int32_t eDirection)
{
    // The origin is checked before it is used as an index into kWhence.
    if (!hFile || eOrigin > 2 || (eDirection != 1 && eDirection != -1))
        return NUAN_E_INVALIDARG;
    if (cntOffset > 0x7FFFFFFFu)
        return NUAN_E_FILESEEK;
    static constexpr int kWhence[] = { SEEK_SET, SEEK_CUR, SEEK_END };
    // The offset has no sign of its own, so the direction supplies it: offset 16, origin 2 and
    // direction -1 lead to 16 bytes before the end.
    const off_t move = static_cast<off_t>(cntOffset) * eDirection;
    return fseeko(hFile, move, kWhence[eOrigin]) == 0 ? NUAN_OK : NUAN_E_FILESEEK;
}

// Measures by moving to the end, then puts the position back, so a caller can ask in the middle of
// reading. 0 means an empty file as well as a failure.
std::uint32_t vplatform_file_GetSize(std::FILE *hFile)
{
    if (!hFile)
        return 0;
    const off_t here = ftello(hFile);
    if (here < 0 || fseeko(hFile, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(hFile);
    // The position is restored before the size is judged. The upper limit matches the largest
    // offset that vplatform_file_Seek accepts.
    if (fseeko(hFile, here, SEEK_SET) != 0 || end < 0
        || end > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::uint32_t>(end);
}

NUAN_ERROR vplatform_file_Error(std::FILE *hFile)
{
    if (!hFile)
        return NUAN_E_INVALIDARG;
    // The flag stays set on the stream after a failed read or write until it is cleared, so this
    // can report an earlier failure.
    return std::ferror(hFile) ? NUAN_E_FILEREADERROR : NUAN_OK;
}

// On success the caller owns the block and frees it through the same heap; on failure neither
// output is written. A null path is refused by the open call.
NUAN_ERROR vplatform_file_ReadAll(VE_HDATACLASS hDataClass, VE_HHEAP hHeap, const char *szPath,
    char **ppContent, std::uint32_t *pLength)
{
    if (!ppContent)
        return NUAN_E_INVALIDARG;
    std::FILE *file = nullptr;
    const NUAN_ERROR result = vplatform_file_OpenUTF8(hDataClass, hHeap, szPath, "rb", &file);
    if (result != NUAN_OK)
        return result;
    const std::uint32_t size = vplatform_file_GetSize(file);
    // One byte more than the file, for the end mark; an empty file still gets a block of one byte.
    auto *content = static_cast<char *>(vplatform_heap_Malloc(hHeap, std::size_t { size } + 1));
    if (!content) {
        vplatform_file_Close(file);
        return NUAN_E_OUTOFMEMORY;
    }
    const std::uint32_t read = size > 0 ? vplatform_file_Read(content, 1, size, file) : 0;
    vplatform_file_Close(file);
    // This catches a short read and the error value alike, since a size never exceeds 0x7FFFFFFF
    // and so cannot equal 0xFFFFFFFF.
    if (read != size) {
        vplatform_heap_Free(hHeap, content);
        return NUAN_E_FILEREADERROR;
    }
    // Lets text files be used as C strings; the reported length leaves this byte out.
    content[size] = '\0';
    *ppContent = content;
    if (pLength)
        *pLength = size;
    return NUAN_OK;
}

NUAN_ERROR vplatform_file_IsDirectory(VE_HDATACLASS, const char *, bool *)
{
    return NUAN_E_NOTIMPLEMENTED;
}

// ---------------------------------------------------------------------------------------------
// For tests

namespace vplatform_testing {

// The next count allocations succeed and those after them fail. Any negative count lifts the
// limit, which tests need to do afterwards because the setting is process-wide.
void failAllocationsAfter(long count)
{
    gAllocationsLeft.store(count < 0 ? -1 : count);
}

// Null goes back to stdout. The stream stays the caller's and must remain open for as long as
// lines may be written to it.
void setLogOutput(std::FILE *file)
{
    gLogOutput.store(file);
}

}  // namespace vplatform_testing
