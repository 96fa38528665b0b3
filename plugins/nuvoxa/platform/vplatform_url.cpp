// URL streams: each URL's whole content is fetched once with libcurl's easy interface and kept
// in the context's cache while any stream of it is open. The transfer handle and the cache are
// used only under the cache's lock, so streams of one context may be opened on any threads.
// libcurl is opened at the first fetch, not linked: with its TLS and protocol libraries it
// would cost every start of the program milliseconds and megabytes, and most runs fetch nothing.
#include "plugins/nuvoxa/platform/vplatform_stream.h"

#include <curl/curl.h>

#include <cstring>
#include <dlfcn.h>
#include <new>
#include <type_traits>

namespace {

// The libcurl calls used here.
struct Curl
{
    // These signatures have to match the declarations in curl.h: the addresses come from dlsym and
    // are cast, so the compiler can't notice a difference.
    CURL *(*easyInit)();
    void (*easyCleanup)(CURL *);
    void (*easyReset)(CURL *);
    CURLcode (*easySetopt)(CURL *, CURLoption, ...);
    CURLcode (*easyPerform)(CURL *);
    CURLcode (*easyGetinfo)(CURL *, CURLINFO, ...);
};

// libcurl, opened once and kept; nullptr when it cannot be had.
const Curl *curl()
{
    // The initializer of a local static runs once, even when several threads arrive together. Its
    // answer is kept either way, so a failed load is not tried again while the program runs.
    static const Curl *const opened = []() -> const Curl * {
        void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        // Static, because its address is handed out and must stay valid after the lambda returns.
        static Curl calls {};
        const auto resolve = [&](auto &call, const char *name) {
            // The cast takes its target type from the member passed in, so each pointer gets its
            // own signature without repeating it here.
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            return call != nullptr;
        };
        // All six calls or none: a caller that gets a table can use any member without testing it.
        if (!resolve(calls.easyInit, "curl_easy_init")
            || !resolve(calls.easyCleanup, "curl_easy_cleanup")
            || !resolve(calls.easyReset, "curl_easy_reset")
            || !resolve(calls.easySetopt, "curl_easy_setopt")
            || !resolve(calls.easyPerform, "curl_easy_perform")
            || !resolve(calls.easyGetinfo, "curl_easy_getinfo"))
            return nullptr;
        return &calls;
    }();
    return opened;
}

char *copyText(VE_HHEAP heap, const char *text)
{
    // The text must not be null. The extra byte carries the terminating NUL along in the same
    // copy.
    const std::size_t length = std::strlen(text);
    auto *copy = static_cast<char *>(vplatform_heap_Malloc(heap, length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

CURL *transferOf(VPLATFORM_URLSTREAM_CONTEXT *context)
{
    return static_cast<CURL *>(context->hTransfer);
}

}  // namespace

NUAN_ERROR vplatform_urlstream_CreateContext(
    VE_HHEAP hHeap, VPLATFORM_URLSTREAM_CONTEXT **ppContext)
{
    if (!ppContext)
        return NUAN_E_INVALIDARG;
    *ppContext = nullptr;
    void *memory = vplatform_heap_Calloc(hHeap, 1, sizeof(VPLATFORM_URLSTREAM_CONTEXT));
    if (!memory)
        return NUAN_E_OUTOFMEMORY;
    auto *context = new (memory) VPLATFORM_URLSTREAM_CONTEXT {};
    context->hHeap = hHeap;
    // UrlContentAdd and UrlContentRemove receive just the cache and reach the heap and the
    // transfer handle through this link; without it they answer NUAN_E_INVALIDARG.
    context->cache.pContext = context;
    const NUAN_ERROR result = vplatform_critsec_ObjOpen(nullptr, hHeap, &context->cache.hLock);
    if (result != NUAN_OK) {
        vplatform_urlstream_DestroyContext(context);
        return result;
    }
    *ppContext = context;
    return NUAN_OK;
}

NUAN_ERROR vplatform_urlstream_DestroyContext(VPLATFORM_URLSTREAM_CONTEXT *pContext)
{
    if (!pContext)
        return NUAN_E_INVALIDARG;
    // Streams left open give their content back here.
    while (VPLATFORM_URL_CHAINLINK *link = pContext->cache.pFirst) {
        // The next link is read before the current one is released. No lock is taken in this
        // function, so no other thread may still be using the context.
        pContext->cache.pFirst = link->pNext;
        DataBufferFree(link->pContent);
        vplatform_heap_Free(pContext->hHeap, link->szUrl);
        link->~VPLATFORM_URL_CHAINLINK();
        vplatform_heap_Free(pContext->hHeap, link);
    }
    // A transfer handle can exist only if curl() has already delivered its table, so the result
    // needs no test here.
    if (pContext->hTransfer)
        curl()->easyCleanup(transferOf(pContext));
    vplatform_critsec_ObjClose(pContext->cache.hLock);
    const VE_HHEAP heap = pContext->hHeap;
    pContext->~VPLATFORM_URLSTREAM_CONTEXT();
    vplatform_heap_Free(heap, pContext);
    return NUAN_OK;
}

NUAN_ERROR vplatform_urlstream_Open(
    VPLATFORM_URLSTREAM_CONTEXT *pContext, const char *szUrl, VPLATFORM_STREAM *pStream)
{
    if (!pContext)
        return NUAN_E_NOTINITIALIZED;
    if (!szUrl || !pStream)
        return NUAN_E_INVALIDARG;
    void *memory = vplatform_heap_Calloc(pContext->hHeap, 1, sizeof(VPLATFORM_URLSTREAM));
    if (!memory)
        return NUAN_E_OUTOFMEMORY;
    auto *stream = new (memory) VPLATFORM_URLSTREAM {};
    stream->pContext = pContext;
    const NUAN_ERROR result = UrlContentAdd(&pContext->cache, szUrl, &stream->pContent);
    // UrlContentAdd sets pContent only on success, so Close finds none here: it releases the
    // stream record and takes no use away from the cache.
    if (result != NUAN_OK) {
        vplatform_urlstream_Close(stream);
        return result;
    }
    pStream->hStream = stream;
    return NUAN_OK;
}

NUAN_ERROR vplatform_urlstream_Close(VPLATFORM_URLSTREAM *pUrlStream)
{
    if (!pUrlStream)
        return NUAN_E_INVALIDARG;
    VPLATFORM_URLSTREAM_CONTEXT *context = pUrlStream->pContext;
    // The stream gives back the one use it took at open. The key passed is the content's own
    // szUrl, which is released along with the content when this was the last use.
    if (pUrlStream->pContent)
        UrlContentRemove(&context->cache, pUrlStream->pContent->szUrl);
    pUrlStream->~VPLATFORM_URLSTREAM();
    vplatform_heap_Free(context->hHeap, pUrlStream);
    return NUAN_OK;
}

std::uint32_t vplatform_urlstream_Read(void *pBuffer, std::uint32_t cntElementBytes,
    std::uint32_t cntElements, VPLATFORM_URLSTREAM *pUrlStream)
{
    if (!pBuffer || !pUrlStream || !pUrlStream->pContent)
        return 0;
    // Read without the cache lock: a content is not changed once it is in the cache, and this
    // stream's use keeps it there. The read position is the stream's own and has no lock.
    const VPLATFORM_URL_CONTENT &content = *pUrlStream->pContent;
    if (pUrlStream->position >= content.cntLength)
        return 0;
    // Multiplied in 64 bits, since 65536 elements of 65536 bytes would come out as 0 in 32. With
    // 100 bytes of content, position 90 and a request for 5 elements of 4 bytes, 20 are wanted and
    // 10 left: 10 are copied, the position becomes 100 and the next read returns 0.
    const std::uint64_t wanted = std::uint64_t { cntElementBytes } * cntElements;
    const std::size_t left = content.cntLength - pUrlStream->position;
    const std::size_t n = wanted < left ? static_cast<std::size_t>(wanted) : left;
    std::memcpy(pBuffer, content.pData + pUrlStream->position, n);
    pUrlStream->position += n;
    return static_cast<std::uint32_t>(n);
}

NUAN_ERROR vplatform_urlstream_Seek(VPLATFORM_URLSTREAM *pUrlStream, std::uint32_t cntOffset,
    std::uint32_t eOrigin, std::int32_t eDirection)
{
    if (!pUrlStream)
        return NUAN_E_INVALIDARG;
    NUAN_ERROR result = NUAN_OK;
    if (!pUrlStream->pContent) {
        result = NUAN_E_FILESEEK;
    } else if (eOrigin > 2 || (eDirection != 1 && eDirection != -1)) {
        result = NUAN_E_INVALIDARG;
    } else {
        // Origins 0, 1 and 2 count from the start, the position and the end. With 100 bytes,
        // origin 2, direction -1 and offset 30 give position 70; offset 120 would land before the
        // start, so the seek fails and the position stays. A forward seek may pass the end, and
        // reads there return 0.
        const std::size_t from = eOrigin == 0 ? 0
            : eOrigin == 1                    ? pUrlStream->position
                                              : pUrlStream->pContent->cntLength;
        if (eDirection < 0 && cntOffset > from)
            result = NUAN_E_FILESEEK;
        else
            pUrlStream->position = eDirection < 0 ? from - cntOffset : from + cntOffset;
    }
    // Successes are stored too, so a good seek clears the error that an earlier one left for
    // vplatform_urlstream_Error.
    pUrlStream->lastSeek = result;
    return result;
}

std::uint32_t vplatform_urlstream_GetSize(VPLATFORM_URLSTREAM *pUrlStream)
{
    if (!pUrlStream || !pUrlStream->pContent)
        return 0;
    return static_cast<std::uint32_t>(pUrlStream->pContent->cntLength);
}

NUAN_ERROR vplatform_urlstream_Error(VPLATFORM_URLSTREAM *pUrlStream)
{
    if (!pUrlStream || !pUrlStream->pContent)
        return NUAN_E_SYSTEM_ERROR;
    return pUrlStream->lastSeek;
}

// ---------------------------------------------------------------------------------------------
// The cache

VPLATFORM_URL_CHAINLINK *LocateChainLink(VPLATFORM_URL_CACHE *pCache, const char *szUrl)
{
    if (!pCache || !szUrl)
        return nullptr;
    // Runs without locking, so the caller must hold the cache lock, as UrlContentAdd does. URLs
    // are compared byte by byte: two spellings of one address are fetched and cached separately.
    for (VPLATFORM_URL_CHAINLINK *link = pCache->pFirst; link; link = link->pNext)
        if (std::strcmp(link->szUrl, szUrl) == 0)
            return link;
    return nullptr;
}

NUAN_ERROR UrlContentAdd(
    VPLATFORM_URL_CACHE *pCache, const char *szUrl, VPLATFORM_URL_CONTENT **ppContent)
{
    if (!pCache || !pCache->pContext || !szUrl || !ppContent)
        return NUAN_E_INVALIDARG;
    VPLATFORM_URLSTREAM_CONTEXT *context = pCache->pContext;
    // Held through the whole fetch, because the context has a single transfer handle. A second
    // thread opening the same URL waits here, then finds the content cached; opening or closing
    // any other URL of the context waits as well.
    vplatform_critsec_Enter(pCache->hLock);
    NUAN_ERROR result = NUAN_OK;
    if (VPLATFORM_URL_CHAINLINK *cached = LocateChainLink(pCache, szUrl)) {
        ++cached->u32UseCount;
        *ppContent = cached->pContent;
    } else {
        VPLATFORM_URL_CONTENT *content = nullptr;
        result = DataBufferLoadFromUrl(context, szUrl, &content);
        if (result == NUAN_OK) {
            void *memory
                = vplatform_heap_Calloc(context->hHeap, 1, sizeof(VPLATFORM_URL_CHAINLINK));
            char *url = copyText(context->hHeap, szUrl);
            // Either allocation may have succeeded alone, so both are given back together with the
            // fetched content, and the cache stays as it was.
            if (!memory || !url) {
                vplatform_heap_Free(context->hHeap, memory);
                vplatform_heap_Free(context->hHeap, url);
                DataBufferFree(content);
                result = NUAN_E_OUTOFMEMORY;
            } else {
                // The link is filled in completely before it becomes the list's head. Its count
                // starts at 1 for the stream being opened, and each later open of the URL adds
                // one.
                auto *link = new (memory) VPLATFORM_URL_CHAINLINK {};
                link->pContent = content;
                link->u32UseCount = 1;
                link->szUrl = url;
                link->pNext = pCache->pFirst;
                pCache->pFirst = link;
                ++pCache->u32Count;
                *ppContent = content;
            }
        }
    }
    vplatform_critsec_Leave(pCache->hLock);
    return result;
}

NUAN_ERROR UrlContentRemove(VPLATFORM_URL_CACHE *pCache, const char *szUrl)
{
    if (!pCache || !pCache->pContext || !szUrl)
        return NUAN_E_INVALIDARG;
    const VE_HHEAP heap = pCache->pContext->hHeap;
    vplatform_critsec_Enter(pCache->hLock);
    // Points at the pointer that leads to the link, either pFirst or some pNext, so unlinking the
    // first entry needs no special case.
    VPLATFORM_URL_CHAINLINK **at = &pCache->pFirst;
    while (*at && std::strcmp((*at)->szUrl, szUrl) != 0)
        at = &(*at)->pNext;
    NUAN_ERROR result = NUAN_OK;
    if (!*at) {
        result = NUAN_E_NOTFOUND;
    } else if (--(*at)->u32UseCount == 0) {
        // Reached when the count drops to 0; with two streams open, the first close only takes it
        // from 2 to 1. The link leaves the list before its parts are released.
        VPLATFORM_URL_CHAINLINK *link = *at;
        *at = link->pNext;
        --pCache->u32Count;
        // szUrl may be this content's own text, as it is when vplatform_urlstream_Close calls, so
        // it must not be read after this point.
        DataBufferFree(link->pContent);
        vplatform_heap_Free(heap, link->szUrl);
        link->~VPLATFORM_URL_CHAINLINK();
        vplatform_heap_Free(heap, link);
    }
    vplatform_critsec_Leave(pCache->hLock);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Fetching

std::size_t write_callback(char *pData, std::size_t cntSize, std::size_t cntItems, void *pUser)
{
    auto *content = static_cast<VPLATFORM_URL_CONTENT *>(pUser);
    const std::size_t n = cntSize * cntItems;
    // For an empty delivery 0 is also the full count, so libcurl does not take it as an error.
    if (n == 0)
        return 0;
    auto *grown = static_cast<unsigned char *>(
        vplatform_heap_Realloc(content->pContext->hHeap, content->pData, content->cntLength + n));
    // pData and cntLength still describe the bytes gathered so far, and DataBufferFree releases
    // them once the transfer has failed. Returning fewer bytes than were delivered makes libcurl
    // stop with a write error.
    if (!grown)
        return 0;
    content->pData = grown;
    std::memcpy(grown + content->cntLength, pData, n);
    content->cntLength += n;
    return n;
}

NUAN_ERROR DataBufferLoadFromUrl(
    VPLATFORM_URLSTREAM_CONTEXT *pContext, const char *szUrl, VPLATFORM_URL_CONTENT **ppContent)
{
    if (!pContext || !szUrl || !ppContent)
        return NUAN_E_INVALIDARG;
    const Curl *calls = curl();
    if (!calls)
        return NUAN_E_SYSTEM_ERROR;
    // Made once and kept in the context for later fetches until vplatform_urlstream_DestroyContext
    // cleans it up. Since it is shared, this function must be called with the cache lock held.
    if (!pContext->hTransfer && !(pContext->hTransfer = calls->easyInit()))
        return NUAN_E_SYSTEM_ERROR;
    void *memory = vplatform_heap_Calloc(pContext->hHeap, 1, sizeof(VPLATFORM_URL_CONTENT));
    if (!memory)
        return NUAN_E_OUTOFMEMORY;
    auto *content = new (memory) VPLATFORM_URL_CONTENT {};
    // Needed before the transfer starts: write_callback finds its heap through this pointer, and
    // so does DataBufferFree.
    content->pContext = pContext;

    CURL *transfer = transferOf(pContext);
    // Clears the options of the previous fetch, while libcurl keeps the handle's live connections
    // for reuse.
    calls->easyReset(transfer);
    long code = 0;
    // Only the schemes that name URL streams, also after a redirect; a stalled server must not
    // hold the engine's thread for ever.
    const auto set = [&](CURLoption option, auto value) {
        // easySetopt is variadic, so the value must already have the exact type the option
        // expects. Number options read a long, which is why they are passed as 1L, 10L and 120L.
        return calls->easySetopt(transfer, option, value) == CURLE_OK;
    };
    // The chain stops at the first failure, so the transfer starts only when every option was
    // accepted. Connecting may take 10 seconds and the whole transfer 120; CURLOPT_NOSIGNAL keeps
    // libcurl from using signals for timeouts, which would affect the whole process.
    const bool done = set(CURLOPT_URL, szUrl) && set(CURLOPT_PROTOCOLS_STR, "http,https,ftp,file")
        && set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp") && set(CURLOPT_NOSIGNAL, 1L)
        && set(CURLOPT_CONNECTTIMEOUT, 10L) && set(CURLOPT_TIMEOUT, 120L)
        && set(CURLOPT_WRITEFUNCTION, &write_callback) && set(CURLOPT_WRITEDATA, content)
        && calls->easyPerform(transfer) == CURLE_OK
        && calls->easyGetinfo(transfer, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK;
    set(CURLOPT_WRITEDATA, static_cast<void *>(nullptr));

    NUAN_ERROR result = NUAN_OK;
    if (!done)
        result = NUAN_E_SYSTEM_ERROR;
    else if (code >= 400)
        result = NUAN_E_FILEREADERROR;
    else if (content->cntLength == 0 || !(content->szUrl = copyText(pContext->hHeap, szUrl)))
        result = NUAN_E_OUTOFMEMORY;
    // A partly received body is dropped here too, so a caller gets the whole content or none, and
    // *ppContent is left untouched on failure.
    if (result != NUAN_OK) {
        DataBufferFree(content);
        return result;
    }
    *ppContent = content;
    return NUAN_OK;
}

void DataBufferFree(VPLATFORM_URL_CONTENT *pContent)
{
    if (!pContent)
        return;
    // The heap is taken from the context before the content is destroyed. This also serves
    // contents given up halfway through a fetch, whose data or URL may still be null.
    const VE_HHEAP heap = pContent->pContext ? pContent->pContext->hHeap : nullptr;
    vplatform_heap_Free(heap, pContent->pData);
    vplatform_heap_Free(heap, pContent->szUrl);
    pContent->~VPLATFORM_URL_CONTENT();
    vplatform_heap_Free(heap, pContent);
}
