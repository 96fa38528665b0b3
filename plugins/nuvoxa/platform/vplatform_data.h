// Voice data discovery for the speech engine: the data object that walks the engine's data
// folders, gathers every ".hdr" file's text into the broker information and lists every
// ".dat" file under its broker identifier, and can write both out or read them back. Texts and
// entries live on the data object's heap; a list keeps the order in which files were found.
// Calls are made by the thread that calls the engine; none throws.
#pragma once

#include "plugins/nuvoxa/platform/vplatform.h"

#include <cstddef>
#include <cstdint>
#include <dirent.h>

struct VPLATFORM_URLSTREAM_CONTEXT;

// One data file: its broker identifier ("vekit/ashby/high") and full path.
struct VPLATFORM_FILE_ENTRY
{
    char *szBrokerId = nullptr;
    char *szFullPath = nullptr;
    void *pInUse = nullptr;  // set while the engine holds the file; never set here
    std::uint32_t u32UseCount = 0;  // 1 when added; counts repeated additions of one path
    VPLATFORM_FILE_ENTRY *pNext = nullptr;
};

// The data object the install record carries as hDataClass.
struct VPLATFORM_DATA
{
    VE_HHEAP hHeap = nullptr;
    char *pBinBrokerInfo = nullptr;  // every header file's text, one after the other, or none
    VPLATFORM_FILE_ENTRY *pFileList = nullptr;
    VPLATFORM_URLSTREAM_CONTEXT *pUrlStreamContext = nullptr;  // none: URL streams fail at open
    bool bCheckDuplicates = false;
};

// What a directory entry is to the search.
enum : std::uint32_t {
    VPLATFORM_ENTRY_OTHER = 0,
    VPLATFORM_ENTRY_DIRECTORY = 1,
    VPLATFORM_ENTRY_HEADER = 2,  // name ends in ".hdr", any letter case
    VPLATFORM_ENTRY_DATA = 3,  // name ends in ".dat", any letter case
};

// One directory being walked: its entries in name order, so every walk finds the same order.
struct VPLATFORM_FINDER
{
    VE_HHEAP hHeap = nullptr;
    DIR *pDir = nullptr;
    char *szDirectory = nullptr;
    char **apNames = nullptr;
    std::size_t cntNames = 0;
    std::size_t iNext = 0;
};

// vplatform_AddFileToFileList's answer when the identifier is already listed with that path.
inline constexpr NUAN_ERROR VPLATFORM_FILE_ALREADY_LISTED = 2;

// ---- The data object ----------------------------------------------------------------------

// Builds the data object from the request (searching its paths, or reading its list and broker
// files) and fills pBinBrokerInfo (when empty), pIDataStream, pIDataMapping and hDataClass.
// NUAN_E_OUTOFMEMORY without memory; any failure releases the object and is returned.
NUAN_ERROR vplatform_data_GetInterface(VE_INSTALL *pInstall, const VPLATFORM_RESOURCES *pResources);
// NUAN_E_NULLPOINTER for none; otherwise releases the object with everything it holds.
NUAN_ERROR vplatform_data_ReleaseInterface(VPLATFORM_DATA *pData);
// Searches from *ppEntry (inclusive) for the exact identifier; NUAN_E_NOTFOUND (and *ppEntry
// NULL) when it is not there.
NUAN_ERROR vplatform_data_FindFileEntry(
    const char *szBrokerId, VE_HHEAP hHeap, VPLATFORM_FILE_ENTRY **ppEntry);
// The full path of the identifier's first entry: the entry's own text, valid as long as the
// data object. NUAN_E_NOTFOUND when it is not listed.
NUAN_ERROR vplatform_data_GetFullPathName(
    const char *szBrokerId, const char **pszFullPath, VPLATFORM_DATA *pData);
NUAN_ERROR vplatform_data_FreeFullPathName(const char *szFullPath, VPLATFORM_DATA *pData);
NUAN_ERROR vplatform_data_GetStreamClassData(
    VPLATFORM_DATA *pData, VPLATFORM_URLSTREAM_CONTEXT **ppContext);

// ---- Searching ----------------------------------------------------------------------------

// Walks each path (every one counts as a folder) recursively, adding (add flag 1) or removing
// (0) what it finds. NUAN_E_INVALIDARG for no paths or no list place.
NUAN_ERROR vplatform_FindFiles(VPLATFORM_DATA *pData, VE_HHEAP hHeap, std::uint16_t cntPaths,
    const char *const *apPaths, char **ppBrokerInfo, VPLATFORM_FILE_ENTRY **ppList, int addFlag);
// Walks one folder: sub-folders when recurse is 1, header files into *ppBrokerInfo when there
// is such a place and add is 1, data files into or out of the list that *ppPosition is a link
// of. A folder that cannot be opened is an empty one; links that lead back into the walk are
// not followed again.
NUAN_ERROR vplatform_WalkDir(VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szDirectory,
    char **ppBrokerInfo, VPLATFORM_FILE_ENTRY ***ppPosition, int recurse, int addFlag);

// Opens a finder on its first entry, with a heap copy of its name and its kind.
// NUAN_E_NULL_POINTER for no or an empty directory or no finder place; NUAN_E_NOTFOUND for a
// folder that cannot be opened or has no entries.
NUAN_ERROR vplatform_find_Open(VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szDirectory,
    char **pszName, std::uint32_t *pKind, VPLATFORM_FINDER **ppFinder);
// The next entry other than "." and ".."; NUAN_E_NOTFOUND at the end.
NUAN_ERROR vplatform_find_Next(VPLATFORM_FINDER *pFinder, char **pszName, std::uint32_t *pKind);
// NUAN_E_NULL_POINTER for none, NUAN_E_SYSTEM_ERROR when the folder cannot be closed.
NUAN_ERROR vplatform_find_Close(VPLATFORM_FINDER *pFinder);

// ---- Paths and identifiers ----------------------------------------------------------------

// A new text: the directory, "/" unless it ends in a slash or backslash, and the name; NULL
// without memory.
char *vplatform_CombinePath(VE_HHEAP hHeap, const char *szDirectory, const char *szName);
// A new copy with A to Z lower-cased; NULL without memory.
char *vplatform_CopyToChar(VE_HHEAP hHeap, const char *szText);
// The identifier of a file name: lower-cased (A to Z), cut at its first full stop, every "_"
// made "/". szDestination may be szFileName itself; it needs room for the name. NUAN_OK.
NUAN_ERROR vplatform_data_BuildBrokerIdFromFilename(char *szDestination, const char *szFileName);
// The identifier of a path's last component (after the last slash or backslash), and a copy of
// the whole path when pszPathCopy is given. NUAN_E_OUTOFMEMORY without memory.
NUAN_ERROR vplatform_BuildBrokerIdFromFullPath(
    VE_HHEAP hHeap, const char *szFullPath, char **pszBrokerId, char **pszPathCopy);
// Takes szFullPath and szBrokerId (heap texts) into a new entry at the end of the list that
// *ppPosition is a link of: NUAN_OK. With duplicate checking, an identifier already listed
// answers VPLATFORM_FILE_ALREADY_LISTED for the same path (its use count goes up) and
// NUAN_E_ALREADYDEFINED for another; without memory, NUAN_E_OUTOFMEMORY. The texts are the
// list's after NUAN_OK and released after any other answer.
NUAN_ERROR vplatform_AddFileToFileList(
    VPLATFORM_DATA *pData, char *szFullPath, char *szBrokerId, VPLATFORM_FILE_ENTRY **ppPosition);
// Drops one use of the identifier's entry, and the entry with its last use. NUAN_OK (also when
// it is not listed); NUAN_E_UNRELEASEDMODULES for an entry the engine still holds.
NUAN_ERROR vplatform_RemoveFileFromFileList(
    VPLATFORM_DATA *pData, const char *szBrokerId, VPLATFORM_FILE_ENTRY **ppList);
// 1 when the paths are equal, a slash and a backslash counting as one character; else 0.
int vplatform_CmpFilePaths(const char *szPath1, const char *szPath2);
// Appends the file's whole text to *ppBrokerInfo (made when none). A short read keeps the
// earlier text and answers NUAN_E_FILEREADERROR.
NUAN_ERROR vplatform_AddHdrToBrokerInfo(
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szPath, char **ppBrokerInfo);
// Releases the broker information and every entry with its texts.
void vplatform_FreeFiles(VE_HHEAP hHeap, char *pBrokerInfo, VPLATFORM_FILE_ENTRY *pList);

// ---- The broker and list files ------------------------------------------------------------

// Writes the broker information to the broker file and one "identifier\tpath\r\n" line per
// entry to the list file. Neither name: nothing, NUAN_OK; only one: NUAN_E_INVALIDARG.
NUAN_ERROR vplatform_data_StoreDataFiles(const char *pBrokerInfo, const VPLATFORM_FILE_ENTRY *pList,
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szBrokerFile, const char *szListFile);
// Reads a list file (optionally starting with a UTF-8 byte-order mark) into *ppList.
NUAN_ERROR vplatform_ParseListFile(
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szListFile, VPLATFORM_FILE_ENTRY **ppList);
// Line feeds in the text, plus one when its last character other than a blank or tab is not
// a line feed.
std::uint32_t vplatform_list_CountEntries(const char *szText, std::size_t cntLength);
// Reads the entry at *pszPosition into pEntry (heap texts) and moves past it.
// NUAN_E_FILEREADERROR for a line without a path.
NUAN_ERROR vplatform_list_GetEntry(
    VE_HHEAP hHeap, const char **pszPosition, VPLATFORM_FILE_ENTRY *pEntry);
// The whole file as a NUL-terminated heap text.
NUAN_ERROR vplatform_GetBinaryBrokerFile(
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szBrokerFile, char **pszText);
