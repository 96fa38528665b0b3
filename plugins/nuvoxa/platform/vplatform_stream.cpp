// The data-stream table and its local and audio streams. An audio stream reads a private copy
// held in memory, so no file is written anywhere to open it; the copy lives until the stream
// is closed.
#include "plugins/nuvoxa/platform/vplatform_stream.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Filled by position, so the order of the functions must match the member order of VE_IDATASTREAM.
// Open picks a kind and returns a VPLATFORM_STREAM as the handle; every other entry casts the
// handle back and branches on eKind.
const VE_IDATASTREAM kDataStream { &vplatform_datastream_Open, &vplatform_datastream_Close,
    &vplatform_datastream_Read, &vplatform_datastream_Seek, &vplatform_datastream_GetSize,
    &vplatform_datastream_Error, &vplatform_datastream_Write };

VPLATFORM_STREAM *streamOf(VE_HSTREAM handle)
{
    return static_cast<VPLATFORM_STREAM *>(handle);
}

std::FILE *fileOf(const VPLATFORM_STREAM *s)
{
    return static_cast<std::FILE *>(s->hStream);
}

VPLATFORM_URLSTREAM *urlOf(const VPLATFORM_STREAM *s)
{
    return static_cast<VPLATFORM_URLSTREAM *>(s->hStream);
}

// Tells which type hStream really has. Local and audio streams both keep a FILE * there, so after
// this test fileOf is the right cast; urlOf is right only for VPLATFORM_STREAM_URL. A new kind has
// to be placed here or given its own branch in each call.
bool isFileKind(const VPLATFORM_STREAM *s)
{
    return s->eKind == VPLATFORM_STREAM_LOCAL || s->eKind == VPLATFORM_STREAM_AUDIO;
}

void closeFileStream(VPLATFORM_STREAM *s)
{
    // The FILE * of an audio stream reads straight out of pCopy, so it is closed before the copy
    // is released. A local stream has no copy, and its pCopy is still null here.
    if (s->hStream)
        vplatform_file_Close(fileOf(s));
    s->hStream = nullptr;
    vplatform_heap_Free(s->hHeap, s->pCopy);
    s->pCopy = nullptr;
}

}  // namespace

const VE_IDATASTREAM *vplatform_datastream_Table()
{
    return &kDataStream;
}

NUAN_ERROR vplatform_datastream_Open(VE_HDATACLASS hDataClass, VE_HHEAP hHeap, const char *szName,
    const char *szMode, VE_HSTREAM *phStream)
{
    if (!hDataClass || !szName || !szMode || !phStream)
        return NUAN_E_INVALIDARG;
    *phStream = nullptr;
    // The handle is cast without a check, so it must be the VPLATFORM_DATA that the install record
    // carries as hDataClass.
    auto *data = static_cast<VPLATFORM_DATA *>(hDataClass);
    void *memory = vplatform_heap_Calloc(hHeap, 1, sizeof(VPLATFORM_STREAM));
    if (!memory)
        return NUAN_E_OUTOFMEMORY;
    // The record lives in engine heap memory, so it is built in place and later needs an explicit
    // destructor call before vplatform_heap_Free. It remembers its heap because Close gets nothing
    // but the handle.
    auto *stream = new (memory) VPLATFORM_STREAM {};
    stream->hHeap = hHeap;

    NUAN_ERROR result = NUAN_OK;
    if (szMode[0] == 'r' && UrlIsUrl(szName, nullptr)) {
        VPLATFORM_URLSTREAM_CONTEXT *context = nullptr;
        // The context stays null for a data object that carries none, and vplatform_urlstream_Open
        // then answers NUAN_E_NOTINITIALIZED.
        vplatform_data_GetStreamClassData(data, &context);
        result = vplatform_urlstream_Open(context, szName, stream);
        stream->eKind = VPLATFORM_STREAM_URL;
    } else if (szMode[0] == 'r' && IsAudioFile(szName)) {
        result = vplatform_audiostream_Open(data, hHeap, szName, stream);
        stream->eKind = VPLATFORM_STREAM_AUDIO;
    } else {
        result = vplatform_localstream_Open(data, hHeap, szName, szMode, stream);
        stream->eKind = VPLATFORM_STREAM_LOCAL;
    }
    // The kind's open has left nothing in the record to close, so only the record itself is
    // released, and the caller's handle stays null.
    if (result != NUAN_OK) {
        stream->~VPLATFORM_STREAM();
        vplatform_heap_Free(hHeap, memory);
        return result;
    }
    *phStream = stream;
    return NUAN_OK;
}

NUAN_ERROR vplatform_datastream_Close(VE_HSTREAM hStream)
{
    VPLATFORM_STREAM *s = streamOf(hStream);
    if (!s)
        return NUAN_OK;
    if (isFileKind(s))
        closeFileStream(s);
    else if (s->eKind == VPLATFORM_STREAM_URL && s->hStream)
        vplatform_urlstream_Close(urlOf(s));
    // The heap handle is copied out first, since it can't be read from the record once the
    // destructor has run.
    const VE_HHEAP heap = s->hHeap;
    s->~VPLATFORM_STREAM();
    vplatform_heap_Free(heap, s);
    return NUAN_OK;
}

std::uint32_t vplatform_datastream_Read(
    void *pBuffer, std::uint32_t cntElementBytes, std::uint32_t cntElements, VE_HSTREAM hStream)
{
    const VPLATFORM_STREAM *s = streamOf(hStream);
    if (!s)
        return 0;
    if (isFileKind(s))
        return vplatform_file_Read(pBuffer, cntElementBytes, cntElements, fileOf(s));
    if (s->eKind == VPLATFORM_STREAM_URL)
        return vplatform_urlstream_Read(pBuffer, cntElementBytes, cntElements, urlOf(s));
    return 0;
}

NUAN_ERROR vplatform_datastream_Seek(
    VE_HSTREAM hStream, std::uint32_t cntOffset, std::uint32_t eOrigin, std::int32_t eDirection)
{
    const VPLATFORM_STREAM *s = streamOf(hStream);
    if (!s)
        return NUAN_E_INVALIDARG;
    if (isFileKind(s))
        return vplatform_file_Seek(fileOf(s), cntOffset, eOrigin, eDirection);
    if (s->eKind == VPLATFORM_STREAM_URL)
        return vplatform_urlstream_Seek(urlOf(s), cntOffset, eOrigin, eDirection);
    return NUAN_E_INVALIDARG;
}

std::uint32_t vplatform_datastream_GetSize(VE_HSTREAM hStream)
{
    const VPLATFORM_STREAM *s = streamOf(hStream);
    if (!s)
        return 0;
    if (isFileKind(s))
        return vplatform_file_GetSize(fileOf(s));
    if (s->eKind == VPLATFORM_STREAM_URL)
        return vplatform_urlstream_GetSize(urlOf(s));
    return 0;
}

NUAN_ERROR vplatform_datastream_Error(VE_HSTREAM hStream)
{
    const VPLATFORM_STREAM *s = streamOf(hStream);
    if (!s)
        return NUAN_E_INVALIDARG;
    if (isFileKind(s))
        return vplatform_file_Error(fileOf(s));
    if (s->eKind == VPLATFORM_STREAM_URL)
        return vplatform_urlstream_Error(urlOf(s));
    return NUAN_E_INVALIDARG;
}

std::uint32_t vplatform_datastream_Write(
    const void *pData, std::uint32_t cntElementBytes, std::uint32_t cntElements, VE_HSTREAM hStream)
{
    const VPLATFORM_STREAM *s = streamOf(hStream);
    if (!s)
        return NUAN_E_INVALIDARG;
    // Audio and URL streams are read from memory copies, so only a local stream has a file behind
    // it that can be written.
    if (s->eKind != VPLATFORM_STREAM_LOCAL)
        return NUAN_E_NOTIMPLEMENTED;
    return vplatform_file_Write(pData, cntElementBytes, cntElements, fileOf(s));
}

// ---------------------------------------------------------------------------------------------
// Kinds

NUAN_ERROR vplatform_localstream_Open(VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szName,
    const char *szMode, VPLATFORM_STREAM *pStream)
{
    if (!pData || !szName || !szMode || !pStream)
        return NUAN_E_INVALIDARG;
    std::FILE *file = nullptr;
    NUAN_ERROR result = NUAN_OK;
    // A full stop is enough to tell a path from an identifier, because
    // vplatform_data_BuildBrokerIdFromFilename cuts names at their first full stop. So
    // "vekit/ashby/high" is looked up in the file list, while "high.dat" is opened as a path.
    if (szMode[0] != 'r' || std::strchr(szName, '.')) {
        result = vplatform_file_OpenUTF8(pData, hHeap, szName, szMode, &file);
    } else {
        const char *path = nullptr;
        result = vplatform_data_GetFullPathName(szName, &path, pData);
        if (result == NUAN_OK)
            result = vplatform_file_OpenUTF8(pData, hHeap, path, "rb", &file);
        // Pairs with the lookup above and runs whether or not the open succeeded. The path is the
        // list entry's own text, so it must not be released as a heap copy.
        vplatform_data_FreeFullPathName(path, pData);
    }
    if (result == NUAN_OK)
        pStream->hStream = file;
    return result;
}

int IsAudioFile(const char *szName)
{
    return szName && std::strchr(szName, '.') && std::strchr(szName, ':')
            && std::strstr(szName, "audio/")
        ? 1
        : 0;
}

NUAN_ERROR vplatform_audiostream_Open(
    VPLATFORM_DATA *pData, VE_HHEAP hHeap, const char *szName, VPLATFORM_STREAM *pStream)
{
    if (!pData || !szName || !pStream)
        return NUAN_E_INVALIDARG;
    // The first colon ends the type, so later colons belong to the path. In
    // "audio/x-wav:/tmp/a.wav" the type is 11 characters long and the path is "/tmp/a.wav".
    // Without a colon the length counts as 0 and the range test refuses the name, so colon + 1
    // below is never formed from null.
    const char *colon = std::strchr(szName, ':');
    const std::size_t typeLength = colon ? static_cast<std::size_t>(colon - szName) : 0;
    if (typeLength < 1 || typeLength > 31)
        return NUAN_E_INVALIDARG;
    char *copy = nullptr;
    std::uint32_t size = 0;
    const NUAN_ERROR result = vplatform_file_ReadAll(pData, hHeap, colon + 1, &copy, &size);
    if (result != NUAN_OK)
        return result;
    // A stream of the copy's own size: reads end where the file ended.
    std::FILE *memory = ::fmemopen(copy, size, "rb");
    // Until the stream takes the copy over, this function owns it and has to release it on
    // failure. After success it belongs to pStream, and closeFileStream releases it.
    if (!memory) {
        vplatform_heap_Free(hHeap, copy);
        return NUAN_E_COULDNOTOPENFILE;
    }
    pStream->hStream = memory;
    pStream->pCopy = copy;
    return NUAN_OK;
}

int UrlIsUrl(const char *szName, int *pNumber)
{
    struct Prefix
    {
        const char *text;
        int number;
    };
    static constexpr Prefix kPrefixes[]
        = { { "http://", 1 }, { "ftp://", 1 }, { "https://", 1 }, { "file://", 0 } };
    if (pNumber)
        *pNumber = 0;
    if (!szName || !*szName)
        return 0;
    for (const Prefix &p : kPrefixes) {
        if (std::strncmp(szName, p.text, std::strlen(p.text)) == 0) {
            if (pNumber)
                *pNumber = p.number;
            return 1;
        }
    }
    return 0;
}
