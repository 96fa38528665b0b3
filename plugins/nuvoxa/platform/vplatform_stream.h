// The speech engine's data streams: one table that opens a name as a broker identifier of the
// data object's file list, a file path, an audio file reference ("<type>:<path>", read through
// a private in-memory copy) or a URL (whole resources fetched with libcurl into a content
// cache shared by the streams of one URL-stream context). A failed open leaves nothing open.
// Streams are used by the thread that opened them; the cache is guarded by its own lock.
#pragma once

#include "plugins/nuvoxa/platform/vplatform_data.h"

#include <cstddef>
#include <cstdint>

// Kinds of stream (VPLATFORM_STREAM::eKind).
enum : std::uint32_t {
    VPLATFORM_STREAM_LOCAL = 1,
    VPLATFORM_STREAM_AUDIO = 2,
    VPLATFORM_STREAM_URL = 3,
};

// What VE_HSTREAM points at.
struct VPLATFORM_STREAM
{
    void *hStream = nullptr;  // a FILE * (local and audio streams) or a VPLATFORM_URLSTREAM *
    std::uint32_t eKind = 0;
    VE_HHEAP hHeap = nullptr;
    void *pCopy = nullptr;  // an audio stream's bytes, which its FILE * reads
};

// The table the install record carries; constant, for the life of the process.
const VE_IDATASTREAM *vplatform_datastream_Table();

// ---- The table's calls ----------------------------------------------------------------------

// NUAN_E_INVALIDARG without data object, name, mode or out place; NUAN_E_OUTOFMEMORY without
// memory for the record; otherwise the open's own answer.
NUAN_ERROR vplatform_datastream_Open(VE_HDATACLASS hDataClass, VE_HHEAP hHeap, const char *szName,
    const char *szMode, VE_HSTREAM *phStream);
NUAN_ERROR vplatform_datastream_Close(VE_HSTREAM hStream);
std::uint32_t vplatform_datastream_Read(
    void *pBuffer, std::uint32_t cntElementBytes, std::uint32_t cntElements, VE_HSTREAM hStream);
NUAN_ERROR vplatform_datastream_Seek(
    VE_HSTREAM hStream, std::uint32_t cntOffset, std::uint32_t eOrigin, std::int32_t eDirection);
std::uint32_t vplatform_datastream_GetSize(VE_HSTREAM hStream);
NUAN_ERROR vplatform_datastream_Error(VE_HSTREAM hStream);
// Elements written to a local stream; NUAN_E_NOTIMPLEMENTED in place of a count for another
// kind and NUAN_E_INVALIDARG for no stream.
std::uint32_t vplatform_datastream_Write(const void *pData, std::uint32_t cntElementBytes,
    std::uint32_t cntElements, VE_HSTREAM hStream);

// ---- Kinds ------------------------------------------------------------------------------------

// A name with a full stop, or any name in a mode other than reading, is a path; otherwise it is
// a broker identifier, opened "rb" at its listed path (NUAN_E_NOTFOUND when not listed).
NUAN_ERROR vplatform_localstream_Open(VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szName,
    const char *szMode, VPLATFORM_STREAM *pStream);
// 1 when the name holds a full stop, a colon and "audio/", else 0.
int IsAudioFile(const char *szName);
// "<type>:<path>" with a type of 1 to 31 characters: a stream over a copy of the whole file,
// held in memory (the file itself is closed again at once).
NUAN_ERROR vplatform_audiostream_Open(
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szName, VPLATFORM_STREAM *pStream);
// 1 when the name starts with "http://", "ftp://", "https://" or "file://" (and *pNumber 1,
// or 0 for "file://"); 0, and *pNumber 0, otherwise. pNumber may be NULL.
int UrlIsUrl(const char *szName, int *pNumber);

// ---- URL streams ------------------------------------------------------------------------------

struct VPLATFORM_URL_CONTENT
{
    unsigned char *pData = nullptr;
    std::size_t cntLength = 0;
    char *szUrl = nullptr;
    VPLATFORM_URLSTREAM_CONTEXT *pContext = nullptr;
};

struct VPLATFORM_URL_CHAINLINK
{
    VPLATFORM_URL_CHAINLINK *pNext = nullptr;
    VPLATFORM_URL_CONTENT *pContent = nullptr;
    std::uint32_t u32UseCount = 0;
    char *szUrl = nullptr;
};

struct VPLATFORM_URL_CACHE
{
    VPLATFORM_URLSTREAM_CONTEXT *pContext = nullptr;
    VPLATFORM_URL_CHAINLINK *pFirst = nullptr;
    std::uint32_t u32Count = 0;  // cached resources
    VE_HCRITSEC hLock = nullptr;
};

struct VPLATFORM_URLSTREAM_CONTEXT
{
    VE_HHEAP hHeap = nullptr;
    // The HTTP client's transfer handle, made at the first fetch and used under the cache lock.
    void *hTransfer = nullptr;
    VPLATFORM_URL_CACHE cache;
};

struct VPLATFORM_URLSTREAM
{
    VPLATFORM_URLSTREAM_CONTEXT *pContext = nullptr;
    VPLATFORM_URL_CONTENT *pContent = nullptr;
    std::size_t position = 0;
    NUAN_ERROR lastSeek = NUAN_OK;
};

// A context for URL streams, with an empty cache; its transfer handle is made at the first
// fetch. The program attaches none to its data objects, so its URL streams fail at open.
// NUAN_E_OUTOFMEMORY.
NUAN_ERROR vplatform_urlstream_CreateContext(
    VE_HHEAP hHeap, VPLATFORM_URLSTREAM_CONTEXT **ppContext);
// Every stream of the context must be closed first.
NUAN_ERROR vplatform_urlstream_DestroyContext(VPLATFORM_URLSTREAM_CONTEXT *pContext);

// NUAN_E_NOTINITIALIZED without a context; otherwise the stream's content is fetched (or taken
// from the cache) now, whole. Fetching blocks the calling thread.
NUAN_ERROR vplatform_urlstream_Open(
    VPLATFORM_URLSTREAM_CONTEXT *pContext, const char *szUrl, VPLATFORM_STREAM *pStream);
NUAN_ERROR vplatform_urlstream_Close(VPLATFORM_URLSTREAM *pUrlStream);
// Bytes copied from the read position (at most size × count); 0 at the end or without content.
std::uint32_t vplatform_urlstream_Read(void *pBuffer, std::uint32_t cntElementBytes,
    std::uint32_t cntElements, VPLATFORM_URLSTREAM *pUrlStream);
// As a file seek; NUAN_E_FILESEEK before the start or without content. Kept as the stream's
// error.
NUAN_ERROR vplatform_urlstream_Seek(VPLATFORM_URLSTREAM *pUrlStream, std::uint32_t cntOffset,
    std::uint32_t eOrigin, std::int32_t eDirection);
std::uint32_t vplatform_urlstream_GetSize(VPLATFORM_URLSTREAM *pUrlStream);
// The last seek's result, or NUAN_E_SYSTEM_ERROR without content.
NUAN_ERROR vplatform_urlstream_Error(VPLATFORM_URLSTREAM *pUrlStream);

// The cache: under its lock, the content of a URL with one more use, fetched when not cached;
// and one use given back, the content released with the last.
NUAN_ERROR UrlContentAdd(
    VPLATFORM_URL_CACHE *pCache, const char *szUrl, VPLATFORM_URL_CONTENT **ppContent);
NUAN_ERROR UrlContentRemove(VPLATFORM_URL_CACHE *pCache, const char *szUrl);
VPLATFORM_URL_CHAINLINK *LocateChainLink(VPLATFORM_URL_CACHE *pCache, const char *szUrl);

// Fetches the whole resource. NUAN_E_SYSTEM_ERROR when the transfer fails or the HTTP client
// cannot be had (libcurl is opened at the first fetch), NUAN_E_FILEREADERROR for a response
// code of 400 or more, NUAN_E_OUTOFMEMORY for an empty content or no memory.
NUAN_ERROR DataBufferLoadFromUrl(
    VPLATFORM_URLSTREAM_CONTEXT *pContext, const char *szUrl, VPLATFORM_URL_CONTENT **ppContent);
void DataBufferFree(VPLATFORM_URL_CONTENT *pContent);
// The HTTP client's write function: appends the arriving bytes; 0 (ending the transfer) when
// the content cannot grow.
std::size_t write_callback(char *pData, std::size_t cntSize, std::size_t cntItems, void *pUser);
