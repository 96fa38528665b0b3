// The data object: a recursive walk of the data folders, the broker identifiers of data files,
// the file list with its use counts, and the broker and list files. Everything is allocated on
// the data object's heap, so a failing heap shows as NUAN_E_OUTOFMEMORY, never as a throw.
#include "plugins/nuvoxa/platform/vplatform_data.h"

#include "plugins/nuvoxa/platform/vplatform_stream.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace {

// Deeper folders than this are not searched: voice packages are a few levels deep, and a
// folder link that leads back into the walk must not make it endless.
constexpr int kMaxDepth = 32;

// Device and inode together name a folder whatever path led to it, so a link and its target
// compare equal.
struct FolderIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
};

// The chain of folders from the search path down to the one being walked, used as a stack. It is
// not a list of all folders visited: a folder reached twice through separate branches is walked
// twice, and only a folder that lies above itself is refused.
struct Ancestors
{
    FolderIdentity folders[kMaxDepth] = {};
    int count = 0;
};

// The source needs no NUL at its end, so a piece can be cut straight out of a larger text. The NUL
// is added here, and NULL means the heap had no room.
char *copyRange(VE_HHEAP heap, const char *begin, std::size_t length)
{
    auto *copy = static_cast<char *>(vplatform_heap_Malloc(heap, length + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, begin, length);
    copy[length] = '\0';
    return copy;
}

char *copyText(VE_HHEAP heap, const char *text)
{
    return copyRange(heap, text, std::strlen(text));
}

// Works on ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// pass through unchanged.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the name is folded to lower case, so the suffix must be passed in lower case already.
bool endsWithIgnoringCase(const char *name, std::size_t length, const char *suffix)
{
    const std::size_t n = std::strlen(suffix);
    if (length < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (lowerAscii(name[length - n + i]) != suffix[i])
            return false;
    return true;
}

// Does not unlink the entry: the caller must first take it out of its list, or never have put it
// in.
void freeEntry(VE_HHEAP heap, VPLATFORM_FILE_ENTRY *entry)
{
    vplatform_heap_Free(heap, entry->szBrokerId);
    vplatform_heap_Free(heap, entry->szFullPath);
    vplatform_heap_Free(heap, entry);
}

VPLATFORM_FILE_ENTRY *newEntry(VE_HHEAP heap)
{
    void *memory = vplatform_heap_Calloc(heap, 1, sizeof(VPLATFORM_FILE_ENTRY));
    return memory ? new (memory) VPLATFORM_FILE_ENTRY {} : nullptr;
}

// qsort passes the addresses of the array's elements, which are themselves char pointers, hence
// the extra dereference.
int compareNames(const void *a, const void *b)
{
    return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

// Elements are one byte, so the count written can be compared with the length. A zero length
// succeeds without looking at the text, which lets a missing broker text be written as an empty
// file.
bool writeAll(std::FILE *file, const char *text, std::size_t length)
{
    return length == 0
        || vplatform_file_Write(text, 1, static_cast<std::uint32_t>(length), file) == length;
}

// Handles one folder and calls itself for subfolders when recurse is 1. With add at 1, data files
// join the list and header files are appended to the broker text; with another value, data files
// are taken off the list and header files are passed over. The first failure ends the whole walk.
// Each return after the folder is pushed on ancestors must pop it again, or its siblings would see
// a wrong chain.
NUAN_ERROR walk(VPLATFORM_DATA *data, VE_HHEAP heap, const char *directory, char **brokerInfo,
    VPLATFORM_FILE_ENTRY ***position, int recurse, int add, Ancestors &ancestors)
{
    if (!directory)
        return NUAN_E_INVALIDARG;
    struct stat st
    { };
    // A failed stat is not an error yet: the link check is skipped and opening the folder decides.
    // An empty identity is still pushed so that the depth stays right.
    const bool known = ::stat(directory, &st) == 0;
    for (int i = 0; known && i < ancestors.count; ++i)
        if (ancestors.folders[i].device == st.st_dev && ancestors.folders[i].inode == st.st_ino)
            return NUAN_OK;  // a link back into the walk
    // Must come before the push, since it also keeps the index inside the array. The search path
    // itself takes the first of the 32 places; a folder below the last one is skipped without an
    // error.
    if (ancestors.count == kMaxDepth)
        return NUAN_OK;
    ancestors.folders[ancestors.count++]
        = known ? FolderIdentity { st.st_dev, st.st_ino } : FolderIdentity {};

    char *name = nullptr;
    std::uint32_t kind = VPLATFORM_ENTRY_OTHER;
    VPLATFORM_FINDER *finder = nullptr;
    NUAN_ERROR result = vplatform_find_Open(data, heap, directory, &name, &kind, &finder);
    // A folder that cannot be opened or holds no names counts as having nothing to offer, so the
    // walk goes on. There is no finder to close on this path, only the ancestor to pop.
    if (result != NUAN_OK) {
        --ancestors.count;
        return result == NUAN_E_NOTFOUND ? NUAN_OK : result;
    }
    // The open has already delivered the first name, so each round handles a name first and asks
    // for the next one at its end.
    for (;;) {
        if (kind == VPLATFORM_ENTRY_DIRECTORY && recurse == 1) {
            char *path = vplatform_CombinePath(heap, directory, name);
            result = path ? walk(data, heap, path, brokerInfo, position, recurse, add, ancestors)
                          : NUAN_E_OUTOFMEMORY;
            vplatform_heap_Free(heap, path);
        } else if (kind == VPLATFORM_ENTRY_HEADER && brokerInfo && add == 1) {
            char *path = vplatform_CombinePath(heap, directory, name);
            result = path ? vplatform_AddHdrToBrokerInfo(data, heap, path, brokerInfo)
                          : NUAN_E_OUTOFMEMORY;
            vplatform_heap_Free(heap, path);
        } else if (kind == VPLATFORM_ENTRY_DATA) {
            // The identifier is built in place over this copy of the name. It is never longer than
            // the name, so the copy has room enough.
            char *id = copyText(heap, name);
            char *path = vplatform_CombinePath(heap, directory, name);
            if (!id || !path) {
                vplatform_heap_Free(heap, id);
                vplatform_heap_Free(heap, path);
                result = NUAN_E_OUTOFMEMORY;
            } else if (add == 1) {
                // From here the list owns both texts, whatever it answers, so this branch must not
                // free them. The removal branch only lends the identifier and frees both itself.
                vplatform_data_BuildBrokerIdFromFilename(id, id);
                result = vplatform_AddFileToFileList(data, path, id, *position);
                // An already listed file only had its use count raised, which is no failure here.
                // With the duplicate check on, the position stays where it was, because the check
                // compares only entries from the position onwards and would miss earlier ones if
                // it moved.
                if (result == VPLATFORM_FILE_ALREADY_LISTED) {
                    result = NUAN_OK;
                } else if (result == NUAN_OK && !data->bCheckDuplicates) {
                    // Later additions start from the new entry, at the end of the list.
                    while (**position)
                        *position = &(**position)->pNext;
                }
            } else {
                vplatform_data_BuildBrokerIdFromFilename(id, id);
                // The position is not moved while removing, so it cannot end up pointing into an
                // entry that has just been freed.
                result = vplatform_RemoveFileFromFileList(data, id, *position);
                vplatform_heap_Free(heap, id);
                vplatform_heap_Free(heap, path);
            }
        }
        // Each name is a copy that belongs to this loop and must go before the next one overwrites
        // the pointer.
        vplatform_heap_Free(heap, name);
        name = nullptr;
        if (result != NUAN_OK)
            break;
        // NUAN_E_NOTFOUND is the normal end of the names; any other answer is a failure of the
        // walk.
        const NUAN_ERROR next = vplatform_find_Next(finder, &name, &kind);
        if (next != NUAN_OK) {
            if (next != NUAN_E_NOTFOUND)
                result = next;
            break;
        }
    }
    // The finder is closed on failure too, but an error from closing is reported only when the
    // walk itself went well.
    const NUAN_ERROR closed = vplatform_find_Close(finder);
    --ancestors.count;
    return result != NUAN_OK ? result : closed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The data object

NUAN_ERROR vplatform_data_GetInterface(VE_INSTALL *pInstall, const VPLATFORM_RESOURCES *pResources)
{
    if (!pInstall || !pResources)
        return NUAN_E_NULLPOINTER;
    // Cleared first, so that after a failure the record holds no data object. The heap slot must
    // already be filled, since the object is allocated on it.
    pInstall->hDataClass = nullptr;
    const VE_HHEAP heap = pInstall->hHeap;
    void *memory = vplatform_heap_Calloc(heap, 1, sizeof(VPLATFORM_DATA));
    if (!memory)
        return NUAN_E_OUTOFMEMORY;
    auto *data = new (memory) VPLATFORM_DATA {};
    data->hHeap = heap;
    data->bCheckDuplicates = (pResources->u32Flags & VPLATFORM_RESOURCES_CHECK_DUPLICATES) != 0;

    NUAN_ERROR result = NUAN_OK;
    // A path count without a path array falls through to the list file. With neither search paths
    // nor a list file the object is installed with an empty list.
    if (pResources->u16NbrOfDataInstallPaths > 0 && pResources->apDataInstallPaths) {
        result = vplatform_FindFiles(data, heap, pResources->u16NbrOfDataInstallPaths,
            pResources->apDataInstallPaths, &data->pBinBrokerInfo, &data->pFileList, 1);
        if (result == NUAN_OK)
            result = vplatform_data_StoreDataFiles(data->pBinBrokerInfo, data->pFileList, data,
                heap, pResources->szBinaryBrokerFile, pResources->szFileListFile);
    } else if (pResources->szFileListFile) {
        result = vplatform_ParseListFile(data, heap, pResources->szFileListFile, &data->pFileList);
        if (result == NUAN_OK && pResources->szBinaryBrokerFile)
            result = vplatform_GetBinaryBrokerFile(
                data, heap, pResources->szBinaryBrokerFile, &data->pBinBrokerInfo);
    }
    // What was gathered before the failure already hangs on the data object, so releasing the
    // object frees the partial list and broker text as well.
    if (result != NUAN_OK) {
        vplatform_data_ReleaseInterface(data);
        return result;
    }
    // A broker text that the integrator supplied takes precedence. Otherwise the record only
    // borrows the data object's text, which is freed with that object and must not be used or
    // freed separately afterwards.
    if (!pInstall->pBinBrokerInfo)
        pInstall->pBinBrokerInfo = data->pBinBrokerInfo;
    pInstall->pIDataStream = vplatform_datastream_Table();
    pInstall->pIDataMapping = nullptr;
    pInstall->hDataClass = data;
    return NUAN_OK;
}

NUAN_ERROR vplatform_data_ReleaseInterface(VPLATFORM_DATA *pData)
{
    if (!pData)
        return NUAN_E_NULLPOINTER;
    // The heap handle is stored inside the object, so it is read out before the object is
    // destroyed.
    const VE_HHEAP heap = pData->hHeap;
    vplatform_FreeFiles(heap, pData->pBinBrokerInfo, pData->pFileList);
    pData->~VPLATFORM_DATA();
    vplatform_heap_Free(heap, pData);
    return NUAN_OK;
}

NUAN_ERROR vplatform_data_FindFileEntry(
    const char *szBrokerId, VE_HHEAP, VPLATFORM_FILE_ENTRY **ppEntry)
{
    if (!szBrokerId || !ppEntry)
        return NUAN_E_INVALIDARG;
    // The out place is also the starting point: the caller puts the first entry to look at in it.
    // The comparison is case-sensitive. Identifiers built from file names are in lower case, while
    // those read from a list file are kept as written.
    for (VPLATFORM_FILE_ENTRY *e = *ppEntry; e; e = e->pNext) {
        if (e->szBrokerId && std::strcmp(e->szBrokerId, szBrokerId) == 0) {
            *ppEntry = e;
            return NUAN_OK;
        }
    }
    *ppEntry = nullptr;
    return NUAN_E_NOTFOUND;
}

NUAN_ERROR vplatform_data_GetFullPathName(
    const char *szBrokerId, const char **pszFullPath, VPLATFORM_DATA *pData)
{
    if (!szBrokerId || !pszFullPath || !pData)
        return NUAN_E_INVALIDARG;
    // The search overwrites the pointer it is given, so it works on a local copy and the list's
    // head stays intact. The path handed out still belongs to the entry and lives only as long as
    // it does.
    VPLATFORM_FILE_ENTRY *entry = pData->pFileList;
    const NUAN_ERROR result = vplatform_data_FindFileEntry(szBrokerId, pData->hHeap, &entry);
    if (result != NUAN_OK)
        return result;
    *pszFullPath = entry->szFullPath;
    return NUAN_OK;
}

NUAN_ERROR vplatform_data_FreeFullPathName(const char *, VPLATFORM_DATA *)
{
    // Nothing to free, because vplatform_data_GetFullPathName lends the entry's own path instead
    // of a copy.
    return NUAN_OK;
}

NUAN_ERROR vplatform_data_GetStreamClassData(
    VPLATFORM_DATA *pData, VPLATFORM_URLSTREAM_CONTEXT **ppContext)
{
    if (!pData || !ppContext)
        return NUAN_E_INVALIDARG;
    *ppContext = pData->pUrlStreamContext;
    return NUAN_OK;
}

// ---------------------------------------------------------------------------------------------
// Searching

NUAN_ERROR vplatform_FindFiles(VPLATFORM_DATA *pData, VE_HHEAP hHeap, std::uint16_t cntPaths,
    const char *const *apPaths, char **ppBrokerInfo, VPLATFORM_FILE_ENTRY **ppList, int addFlag)
{
    if (cntPaths == 0 || !apPaths || !ppList || !pData)
        return NUAN_E_INVALIDARG;
    // One position serves all search paths: the walk may move it to the end of the list, and the
    // next path carries on from there.
    VPLATFORM_FILE_ENTRY **position = ppList;
    NUAN_ERROR result = NUAN_OK;
    // Stops at the first failing path. Entries added before it stay in the list for the caller to
    // release.
    for (std::uint16_t i = 0; i < cntPaths && result == NUAN_OK; ++i) {
        const char *path = apPaths[i];
        if (!path)
            return NUAN_E_INVALIDARG;
        bool isDirectory = false;
        const NUAN_ERROR asked = vplatform_file_IsDirectory(pData, path, &isDirectory);
        // When the question is not implemented, a path that names a plain file adds nothing:
        // opening it as a folder fails, and the walk treats that as an empty folder.
        if (asked == NUAN_E_NOTIMPLEMENTED || (asked == NUAN_OK && isDirectory)) {
            result = vplatform_WalkDir(pData, hHeap, path, ppBrokerInfo, &position, 1, addFlag);
        } else if (asked == NUAN_OK) {
            char *id = nullptr;
            char *copy = nullptr;
            result = vplatform_BuildBrokerIdFromFullPath(hHeap, path, &id, &copy);
            // Adding takes over both texts, even when it fails; the other branch keeps them and
            // has to free them.
            if (result == NUAN_OK && addFlag == 1) {
                result = vplatform_AddFileToFileList(pData, copy, id, position);
                if (result == VPLATFORM_FILE_ALREADY_LISTED)
                    result = NUAN_OK;
            } else {
                if (result == NUAN_OK)
                    result = vplatform_RemoveFileFromFileList(pData, id, position);
                vplatform_heap_Free(hHeap, id);
                vplatform_heap_Free(hHeap, copy);
            }
        } else {
            result = asked;
        }
    }
    return result;
}

NUAN_ERROR vplatform_WalkDir(VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szDirectory,
    char **ppBrokerInfo, VPLATFORM_FILE_ENTRY ***ppPosition, int recurse, int addFlag)
{
    if (!pData || !ppPosition || !*ppPosition)
        return NUAN_E_INVALIDARG;
    // A fresh chain for each walk, so link detection does not reach from one search path to the
    // next.
    Ancestors ancestors;
    return walk(pData, hHeap, szDirectory, ppBrokerInfo, ppPosition, recurse, addFlag, ancestors);
}

NUAN_ERROR vplatform_find_Open(VPLATFORM_DATA *, VE_HHEAP hHeap, const char *szDirectory,
    char **pszName, std::uint32_t *pKind, VPLATFORM_FINDER **ppFinder)
{
    if (!szDirectory || !*szDirectory || !ppFinder)
        return NUAN_E_NULL_POINTER;
    *ppFinder = nullptr;
    DIR *dir = ::opendir(szDirectory);
    if (!dir)
        return NUAN_E_NOTFOUND;
    void *memory = vplatform_heap_Calloc(hHeap, 1, sizeof(VPLATFORM_FINDER));
    auto *finder = memory ? new (memory) VPLATFORM_FINDER {} : nullptr;
    // The finder does not hold the folder handle yet, so vplatform_find_Close cannot be used and
    // the handle is closed directly.
    if (!finder || !(finder->szDirectory = copyText(hHeap, szDirectory))) {
        ::closedir(dir);
        vplatform_heap_Free(hHeap, memory);
        return NUAN_E_OUTOFMEMORY;
    }
    // With heap and folder handle stored, vplatform_find_Close can release the finder at any later
    // point, however many names it holds.
    finder->hHeap = hHeap;
    finder->pDir = dir;

    // Every name at once, in byte order: the walk order must not depend on the file system.
    std::size_t room = 0;
    NUAN_ERROR result = NUAN_OK;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // Room grows 16, 32, 64 and so on. If growing fails, apNames still points to the old
        // block, and closing the finder frees it along with the names.
        if (finder->cntNames == room) {
            room = room ? room * 2 : 16;
            auto *grown = static_cast<char **>(
                vplatform_heap_Realloc(hHeap, finder->apNames, room * sizeof(char *)));
            if (!grown) {
                result = NUAN_E_OUTOFMEMORY;
                break;
            }
            finder->apNames = grown;
        }
        // The entry's name may be overwritten by the next readdir, so it has to be copied.
        char *name = copyText(hHeap, entry->d_name);
        if (!name) {
            result = NUAN_E_OUTOFMEMORY;
            break;
        }
        finder->apNames[finder->cntNames++] = name;
    }
    // A folder with nothing but "." and ".." gives the same answer as one that cannot be opened.
    if (result == NUAN_OK && finder->cntNames == 0)
        result = NUAN_E_NOTFOUND;
    if (result == NUAN_OK) {
        std::qsort(finder->apNames, finder->cntNames, sizeof(char *), &compareNames);
        result = vplatform_find_Next(finder, pszName, pKind);
    }
    // Also reached when fetching the first name fails. The caller's finder stays NULL, so it must
    // not close anything.
    if (result != NUAN_OK) {
        vplatform_find_Close(finder);
        return result;
    }
    *ppFinder = finder;
    return NUAN_OK;
}

NUAN_ERROR vplatform_find_Next(VPLATFORM_FINDER *pFinder, char **pszName, std::uint32_t *pKind)
{
    if (!pFinder || !pszName || !pKind)
        return NUAN_E_NULL_POINTER;
    if (pFinder->iNext >= pFinder->cntNames)
        return NUAN_E_NOTFOUND;
    const char *name = pFinder->apNames[pFinder->iNext++];
    // The kind is found with stat, which needs the full path because the bare name would be looked
    // up in the current folder.
    char *path = vplatform_CombinePath(pFinder->hHeap, pFinder->szDirectory, name);
    char *copy = copyText(pFinder->hHeap, name);
    if (!path || !copy) {
        vplatform_heap_Free(pFinder->hHeap, path);
        vplatform_heap_Free(pFinder->hHeap, copy);
        return NUAN_E_OUTOFMEMORY;
    }
    struct stat st;
    const std::size_t length = std::strlen(name);
    // Folders are tested first, so one named "x.dat" is still a folder, and stat follows links, so
    // a link to a folder counts as one. A name that stat cannot resolve is judged by its ending
    // alone. The length test wants something before the ending: ".dat" has 4 characters and is
    // OTHER, "a.dat" has 5 and is DATA.
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        *pKind = VPLATFORM_ENTRY_DIRECTORY;
    else if (length > 4 && endsWithIgnoringCase(name, length, ".hdr"))
        *pKind = VPLATFORM_ENTRY_HEADER;
    else if (length > 4 && endsWithIgnoringCase(name, length, ".dat"))
        *pKind = VPLATFORM_ENTRY_DATA;
    else
        *pKind = VPLATFORM_ENTRY_OTHER;
    vplatform_heap_Free(pFinder->hHeap, path);
    *pszName = copy;
    return NUAN_OK;
}

NUAN_ERROR vplatform_find_Close(VPLATFORM_FINDER *pFinder)
{
    if (!pFinder)
        return NUAN_E_NULL_POINTER;
    const VE_HHEAP heap = pFinder->hHeap;
    // The system's answer is kept until the end, so that the memory is released even when closing
    // the folder fails.
    const bool closed = !pFinder->pDir || ::closedir(pFinder->pDir) == 0;
    for (std::size_t i = 0; i < pFinder->cntNames; ++i)
        vplatform_heap_Free(heap, pFinder->apNames[i]);
    vplatform_heap_Free(heap, pFinder->apNames);
    vplatform_heap_Free(heap, pFinder->szDirectory);
    // The finder was built with placement new in heap memory, so its destructor is called by hand
    // before the memory goes back.
    pFinder->~VPLATFORM_FINDER();
    vplatform_heap_Free(heap, pFinder);
    return closed ? NUAN_OK : NUAN_E_SYSTEM_ERROR;
}

// ---------------------------------------------------------------------------------------------
// Paths and identifiers

char *vplatform_CombinePath(VE_HHEAP hHeap, const char *szDirectory, const char *szName)
{
    if (!szDirectory || !szName)
        return nullptr;
    const std::size_t d = std::strlen(szDirectory);
    const std::size_t n = std::strlen(szName);
    // Either slash counts as an existing separator, but only "/" is ever added. An empty directory
    // has none, so the result is "/" and the name.
    const bool separated = d > 0 && (szDirectory[d - 1] == '/' || szDirectory[d - 1] == '\\');
    // The 2 covers a separator and the NUL: "/v" and "a.dat" need 2 + 5 + 2 = 9 bytes for
    // "/v/a.dat". With a separator already present, one byte stays unused.
    auto *path = static_cast<char *>(vplatform_heap_Malloc(hHeap, d + n + 2));
    if (!path)
        return nullptr;
    std::memcpy(path, szDirectory, d);
    std::size_t at = d;
    if (!separated)
        path[at++] = '/';
    std::memcpy(path + at, szName, n + 1);
    return path;
}

char *vplatform_CopyToChar(VE_HHEAP hHeap, const char *szText)
{
    if (!szText)
        return nullptr;
    // More than a copy: ASCII capitals come out in lower case.
    char *copy = copyText(hHeap, szText);
    if (copy)
        for (char *c = copy; *c; ++c)
            *c = lowerAscii(*c);
    return copy;
}

NUAN_ERROR vplatform_data_BuildBrokerIdFromFilename(char *szDestination, const char *szFileName)
{
    if (!szDestination || !szFileName)
        return NUAN_E_INVALIDARG;
    // The name is cut at its first dot, not its last: "Enu_Tom.v2.DAT" becomes "enu/tom". Names
    // that differ only in case or after the first dot therefore share an identifier. The
    // destination needs room for the name up to that dot and a NUL.
    std::size_t i = 0;
    // Each character is read before its place is written, so the two may be one text.
    for (; szFileName[i] && szFileName[i] != '.'; ++i) {
        const char c = lowerAscii(szFileName[i]);
        szDestination[i] = c == '_' ? '/' : c;
    }
    szDestination[i] = '\0';
    return NUAN_OK;
}

NUAN_ERROR vplatform_BuildBrokerIdFromFullPath(
    VE_HHEAP hHeap, const char *szFullPath, char **pszBrokerId, char **pszPathCopy)
{
    if (!szFullPath || !pszBrokerId)
        return NUAN_E_INVALIDARG;
    // Keeps what follows the last slash of either kind, or the whole text when there is none.
    // "/v/Enu_Tom.dat" yields "Enu_Tom.dat" and then "enu/tom"; a path that ends in a slash yields
    // an empty identifier.
    const char *name = szFullPath;
    for (const char *c = szFullPath; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    char *id = copyText(hHeap, name);
    char *copy = pszPathCopy ? copyText(hHeap, szFullPath) : nullptr;
    // The out places are written only once both copies exist, so a failure leaves them as they
    // were.
    if (!id || (pszPathCopy && !copy)) {
        vplatform_heap_Free(hHeap, id);
        vplatform_heap_Free(hHeap, copy);
        return NUAN_E_OUTOFMEMORY;
    }
    vplatform_data_BuildBrokerIdFromFilename(id, id);
    *pszBrokerId = id;
    if (pszPathCopy)
        *pszPathCopy = copy;
    return NUAN_OK;
}

NUAN_ERROR vplatform_AddFileToFileList(
    VPLATFORM_DATA *pData, char *szFullPath, char *szBrokerId, VPLATFORM_FILE_ENTRY **ppPosition)
{
    const VE_HHEAP heap = pData ? pData->hHeap : nullptr;
    // This call takes over the path and identifier in every case. Each answer that does not store
    // them in a new entry goes through here and frees them. Without a data object the heap handle
    // is NULL, which the heap calls ignore.
    const auto give = [&](NUAN_ERROR answer) {
        vplatform_heap_Free(heap, szFullPath);
        vplatform_heap_Free(heap, szBrokerId);
        return answer;
    };
    if (!pData || !szFullPath || !szBrokerId || !ppPosition)
        return give(NUAN_E_INVALIDARG);
    VPLATFORM_FILE_ENTRY **link = ppPosition;
    // The loop also finds the end of the list, where the new entry goes. Without the duplicate
    // check it does nothing else, so an identifier may occur twice, and lookups from the head then
    // find the earlier entry.
    for (; *link; link = &(*link)->pNext) {
        VPLATFORM_FILE_ENTRY *e = *link;
        if (pData->bCheckDuplicates && std::strcmp(e->szBrokerId, szBrokerId) == 0) {
            // The same identifier with the same path is one more use of the same file; with
            // another path the two files would compete for one identifier, so the addition is
            // refused.
            if (vplatform_CmpFilePaths(e->szFullPath, szFullPath)) {
                ++e->u32UseCount;
                return give(VPLATFORM_FILE_ALREADY_LISTED);
            }
            return give(NUAN_E_ALREADYDEFINED);
        }
    }
    VPLATFORM_FILE_ENTRY *entry = newEntry(heap);
    if (!entry)
        return give(NUAN_E_OUTOFMEMORY);
    entry->szBrokerId = szBrokerId;
    entry->szFullPath = szFullPath;
    entry->u32UseCount = 1;
    *link = entry;
    return NUAN_OK;
}

NUAN_ERROR vplatform_RemoveFileFromFileList(
    VPLATFORM_DATA *pData, const char *szBrokerId, VPLATFORM_FILE_ENTRY **ppList)
{
    if (!pData || !szBrokerId || !ppList)
        return NUAN_E_INVALIDARG;
    VPLATFORM_FILE_ENTRY **link = ppList;
    // Working on the link rather than the entry lets the first entry be removed like any other.
    // Only the first match is handled, and an unknown identifier is no error.
    while (*link && std::strcmp((*link)->szBrokerId, szBrokerId) != 0)
        link = &(*link)->pNext;
    VPLATFORM_FILE_ENTRY *entry = *link;
    if (!entry)
        return NUAN_OK;
    // Only the last use is protected. With a count of 2 the call lowers it to 1 even while the
    // file is in use; the next call is refused as long as pInUse is set, and frees the entry once
    // it is not.
    if (entry->pInUse && entry->u32UseCount == 1)
        return NUAN_E_UNRELEASEDMODULES;
    if (entry->u32UseCount < 2) {
        *link = entry->pNext;
        freeEntry(pData->hHeap, entry);
    } else {
        --entry->u32UseCount;
    }
    return NUAN_OK;
}

int vplatform_CmpFilePaths(const char *szPath1, const char *szPath2)
{
    if (!szPath1 || !szPath2)
        return 0;
    // Answers 1 for equal and 0 for different, unlike strcmp. Both kinds of slash match each
    // other, but case matters and neither links nor ".." are resolved.
    for (;; ++szPath1, ++szPath2) {
        const char a = *szPath1 == '\\' ? '/' : *szPath1;
        const char b = *szPath2 == '\\' ? '/' : *szPath2;
        if (a != b)
            return 0;
        if (a == '\0')
            return 1;
    }
}

NUAN_ERROR vplatform_AddHdrToBrokerInfo(
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szPath, char **ppBrokerInfo)
{
    if (!szPath || !ppBrokerInfo)
        return NUAN_E_INVALIDARG;
    std::FILE *file = nullptr;
    NUAN_ERROR result = vplatform_file_OpenUTF8(pData, hHeap, szPath, "rb", &file);
    if (result != NUAN_OK)
        return result;
    const std::uint32_t size = vplatform_file_GetSize(file);
    // The texts of all header files are joined end to end with nothing between them. With 10
    // characters present and a file of 5 bytes, the block grows to 16: the new bytes go to places
    // 10 to 14 and the NUL to 15.
    const std::size_t before = *ppBrokerInfo ? std::strlen(*ppBrokerInfo) : 0;
    auto *grown
        = static_cast<char *>(vplatform_heap_Realloc(hHeap, *ppBrokerInfo, before + size + 1));
    // The old block is still held by *ppBrokerInfo, so the text gathered so far is not lost and
    // its owner frees it.
    if (!grown) {
        vplatform_file_Close(file);
        return NUAN_E_OUTOFMEMORY;
    }
    *ppBrokerInfo = grown;
    const std::uint32_t read = size > 0 ? vplatform_file_Read(grown + before, 1, size, file) : 0;
    if (read != size) {
        // Putting the NUL back at the old end drops the partly read bytes and leaves the earlier
        // text valid.
        grown[before] = '\0';
        result = NUAN_E_FILEREADERROR;
    } else {
        grown[before + size] = '\0';
    }
    const NUAN_ERROR closed = vplatform_file_Close(file);
    return result != NUAN_OK ? result : closed;
}

// Frees entries without looking at pInUse or the use count, so nothing may still be using them
// when this is called.
void vplatform_FreeFiles(VE_HHEAP hHeap, char *pBrokerInfo, VPLATFORM_FILE_ENTRY *pList)
{
    vplatform_heap_Free(hHeap, pBrokerInfo);
    while (pList) {
        VPLATFORM_FILE_ENTRY *next = pList->pNext;
        freeEntry(hHeap, pList);
        pList = next;
    }
}

// ---------------------------------------------------------------------------------------------
// The broker and list files

NUAN_ERROR vplatform_data_StoreDataFiles(const char *pBrokerInfo, const VPLATFORM_FILE_ENTRY *pList,
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szBrokerFile, const char *szListFile)
{
    if (!szBrokerFile && !szListFile)
        return NUAN_OK;
    if (!szBrokerFile || !szListFile)
        return NUAN_E_INVALIDARG;
    std::FILE *file = nullptr;
    NUAN_ERROR result = vplatform_file_OpenUTF8(pData, hHeap, szBrokerFile, "wb", &file);
    if (result != NUAN_OK)
        return result;
    // Without broker text an empty file is written, replacing any earlier content.
    const bool written = writeAll(file, pBrokerInfo, pBrokerInfo ? std::strlen(pBrokerInfo) : 0);
    // Closed before the write result is examined, so that the file does not stay open after a
    // failed write.
    result = vplatform_file_Close(file);
    if (!written)
        return NUAN_E_FILEWRITEERROR;
    if (result != NUAN_OK)
        return result;

    result = vplatform_file_OpenUTF8(pData, hHeap, szListFile, "wb", &file);
    if (result != NUAN_OK)
        return result;
    for (const VPLATFORM_FILE_ENTRY *e = pList; e && result == NUAN_OK; e = e->pNext) {
        char *id = copyText(hHeap, e->szBrokerId);
        if (!id) {
            result = NUAN_E_OUTOFMEMORY;
            break;
        }
        // One line is identifier, tab, path, carriage return and line feed, for example "enu/tom",
        // a tab and "/v/enu_tom.dat". vplatform_list_GetEntry reads this back: it splits at the
        // tab and trims the carriage return.
        if (!writeAll(file, id, std::strlen(id)) || !writeAll(file, "\t", 1)
            || !writeAll(file, e->szFullPath, std::strlen(e->szFullPath))
            || !writeAll(file, "\r\n", 2))
            result = NUAN_E_FILEWRITEERROR;
        vplatform_heap_Free(hHeap, id);
    }
    const NUAN_ERROR closed = vplatform_file_Close(file);
    return result != NUAN_OK ? result : closed;
}

NUAN_ERROR vplatform_ParseListFile(
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szListFile, VPLATFORM_FILE_ENTRY **ppList)
{
    if (!szListFile || !ppList)
        return NUAN_E_INVALIDARG;
    char *text = nullptr;
    std::uint32_t length = 0;
    NUAN_ERROR result = vplatform_file_ReadAll(pData, hHeap, szListFile, &text, &length);
    if (result != NUAN_OK)
        return result;
    // An upper bound rather than an exact number, since blank lines count too. The loop below also
    // stops at the end of the text.
    const std::uint32_t count = vplatform_list_CountEntries(text, length);
    const char *at = text;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first identifier and
    // keep it from being found.
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        at += 3;
    // New entries go behind those already in the list, in the order of the file. No duplicate
    // check is made here.
    VPLATFORM_FILE_ENTRY **link = ppList;
    while (*link)
        link = &(*link)->pNext;
    for (std::uint32_t i = 0; i < count && result == NUAN_OK; ++i) {
        if (*at == '\0')
            break;  // blank lines at the end: nothing more to read
        VPLATFORM_FILE_ENTRY *entry = newEntry(hHeap);
        if (!entry) {
            result = NUAN_E_OUTOFMEMORY;
            break;
        }
        result = vplatform_list_GetEntry(hHeap, &at, entry);
        // The entry is not linked yet, so it can be freed alone. Entries read from earlier lines
        // stay in the list for the caller to release.
        if (result != NUAN_OK) {
            freeEntry(hHeap, entry);
            break;
        }
        *link = entry;
        link = &entry->pNext;
    }
    vplatform_heap_Free(hHeap, text);
    return result;
}

// Counts line feeds, plus a last line that has text but no line feed. Two lines of which only the
// first ends in a line feed give 1 + 1 = 2; a finished line followed only by spaces gives 1.
std::uint32_t vplatform_list_CountEntries(const char *szText, std::size_t cntLength)
{
    if (!szText)
        return 0;
    std::uint32_t count = 0;
    char last = '\0';
    for (std::size_t i = 0; i < cntLength; ++i) {
        if (szText[i] == '\n')
            ++count;
        if (szText[i] != ' ' && szText[i] != '\t')
            last = szText[i];
    }
    if (last != '\0' && last != '\n')
        ++count;
    return count;
}

NUAN_ERROR vplatform_list_GetEntry(
    VE_HHEAP hHeap, const char **pszPosition, VPLATFORM_FILE_ENTRY *pEntry)
{
    if (!pszPosition || !*pszPosition || !pEntry)
        return NUAN_E_INVALIDARG;
    const char *p = *pszPosition;
    const char *idStart = p;
    // The identifier ends at the first space or tab, so it cannot contain either.
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
        ++p;
    if (*p != ' ' && *p != '\t')
        return NUAN_E_FILEREADERROR;  // the line ends before its path
    char *id = copyRange(hHeap, idStart, static_cast<std::size_t>(p - idStart));
    if (!id)
        return NUAN_E_OUTOFMEMORY;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char *pathStart = p;
    // The path takes the rest of the line, so it may contain spaces; only blanks and the carriage
    // return at its end are trimmed.
    while (*p && *p != '\n')
        ++p;
    const char *pathEnd = p;
    while (
        pathEnd > pathStart && (pathEnd[-1] == ' ' || pathEnd[-1] == '\t' || pathEnd[-1] == '\r'))
        --pathEnd;
    // A path of fewer than two characters is treated as a damaged line.
    if (pathEnd - pathStart < 2) {
        vplatform_heap_Free(hHeap, id);
        return NUAN_E_FILEREADERROR;
    }
    char *path = copyRange(hHeap, pathStart, static_cast<std::size_t>(pathEnd - pathStart));
    if (!path) {
        vplatform_heap_Free(hHeap, id);
        return NUAN_E_OUTOFMEMORY;
    }
    // Passes over the line's end, any blank lines and the indentation of the next line, so the
    // next call starts right at an identifier or at the closing NUL.
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    *pszPosition = p;
    // The entry is filled only after both copies succeeded. On failure it holds neither text, and
    // the caller can free it without freeing anything twice.
    pEntry->szBrokerId = id;
    pEntry->szFullPath = path;
    pEntry->u32UseCount = 1;
    return NUAN_OK;
}

NUAN_ERROR vplatform_GetBinaryBrokerFile(
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szBrokerFile, char **pszText)
{
    if (!szBrokerFile || !pszText)
        return NUAN_E_INVALIDARG;
    // The length is not asked for: the text is used up to the NUL that vplatform_file_ReadAll puts
    // behind it. The buffer passes to the caller, here the data object, which frees it on release.
    return vplatform_file_ReadAll(pData, hHeap, szBrokerFile, pszText, nullptr);
}
