// A small integrator's platform for the speech engine kit, over plain files: a counting heap
// that can be told to fail, recursive locks, data streams that resolve broker identifiers of a
// voice folder's "speech" folder, and a log that keeps its lines. Header-only, so that the
// benchmark can use it too. One TestPlatform is the handle of all its tables.
#pragma once

#include "platform/kits/vekit/vekit.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace vekittest {

// Backs the kit's heap, lock, stream and log tables with the standard library. The constructor
// collects the voice data, install() hands out the tables with this object as their handle, and
// the static callbacks find their way back to it through that handle or through the Lock or Stream
// they made. Counters rise and fall with each block, lock and stream, so a test can see what was
// not given back. The kit holds pointers into the platform, which must therefore outlive its use.
struct LogLine
{
    char kind = 0;  // 'E' error, 'V' event, 'D' diagnostic
    uint32_t id = 0;  // message number, or the level of a diagnostic
    std::string text;  // "key=value, key=value", or the diagnostic's text
};

class TestPlatform
{
public:
    // Finds the voice data under folder/speech as an integrator does: every ".hdr" file's text
    // in path order, and every ".dat" file under its broker identifier (the name lower-cased,
    // cut at its first full stop, "_" made "/"). A missing folder gives no voices.
    explicit TestPlatform(const std::filesystem::path &voiceFolder)
    {
        // With an error code the walk does not throw: a missing folder ends the loop at once, and
        // an error on the way ends it with the files found so far.
        std::error_code ec;
        std::vector<std::filesystem::path> paths;
        for (auto it = std::filesystem::recursive_directory_iterator(voiceFolder / "speech", ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file())
                paths.push_back(it->path());
        }
        // Directory order is unspecified. Sorting makes the joined broker text, and the winner
        // among equal identifiers, the same on each run.
        std::sort(paths.begin(), paths.end());
        for (const auto &p : paths) {
            std::string name = p.filename().string();
            // Taking unsigned char matters, as tolower is undefined for negative values, which
            // plain char can give for non-ASCII names.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
                return static_cast<char>(std::tolower(c));
            });
            // Skips names with nothing before the extension, such as a file called just ".dat".
            if (name.size() <= 4)
                continue;
            if (name.ends_with(".hdr")) {
                std::ifstream in(p, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                // The texts are joined with nothing between them, so each file has to bring its
                // own final line break if one is needed.
                brokerInfo += text.str();
            } else if (name.ends_with(".dat")) {
                // "Ab_Cd.1.dat" becomes "ab_cd" at the first full stop and then "ab/cd".
                std::string id = name.substr(0, name.find('.'));
                std::replace(id.begin(), id.end(), '_', '/');
                dataFiles.emplace(id, p.string());  // the first of equal identifiers wins
            }
        }
    }

    // A copy would have its own counters and log, while handles already given out would still lead
    // to the first object.
    TestPlatform(const TestPlatform &) = delete;
    TestPlatform &operator=(const TestPlatform &) = delete;

    VE_INSTALL install()
    {
        VE_INSTALL i {};
        i.fmtVersion = VE_INSTALL_FMT_VERSION;
        // The pointer stays valid only while brokerInfo is neither changed nor destroyed, so a
        // test that edits the text must do so before calling install().
        i.pBinBrokerInfo = brokerInfo.c_str();
        i.pIHeap = &heapTable;
        i.hHeap = this;
        i.pICritSec = &lockTable;
        i.hCSClass = this;
        i.pIDataStream = &streamTable;
        i.hDataClass = this;
        i.pILog = &logTable;
        i.hLog = this;
        return i;
    }

    // Returns a copy made under the lock, so a caller can go through it while other threads still
    // log.
    std::vector<LogLine> log() const
    {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // Kind and number must match exactly, but part may stand anywhere in the text, so one
    // "key=value" is enough to find a line with several.
    bool logged(char kind, uint32_t id, const std::string &part) const
    {
        for (const LogLine &line : log()) {
            if (line.kind == kind && line.id == id && line.text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::string brokerInfo;
    std::map<std::string, std::string> dataFiles;  // broker identifier to path
    // The counters are atomic because the kit may call in from several threads at once.
    std::atomic<long> liveBlocks { 0 };  // heap blocks not given back
    std::atomic<long> liveLocks { 0 };
    std::atomic<long> openStreams { 0 };
    std::atomic<long> allocationsLeft { -1 };  // the heap fails once it reaches 0; -1: never

    static const VE_IHEAP heapTable;
    static const VE_ICRITSEC lockTable;
    static const VE_IDATASTREAM streamTable;
    static const VE_ILOG logTable;

private:
    // Valid only for the handles set in install(), which are all this object.
    static TestPlatform &of(void *handle) { return *static_cast<TestPlatform *>(handle); }

    // Takes one from the allowance without letting two threads use the same last one: a failed
    // exchange reloads left and tries again. From 1, the call stores 0 and still returns true, as
    // left holds the old value; the next call sees 0 and fails. At -1 the loop is skipped and
    // nothing is counted.
    bool mayAllocate()
    {
        long left = allocationsLeft.load();
        while (left > 0 && !allocationsLeft.compare_exchange_weak(left, left - 1)) { }
        return left != 0;
    }

    static void *malloc_(VE_HHEAP h, size_t n)
    {
        if (!of(h).mayAllocate())
            return nullptr;
        // malloc(0) may return null, which the kit could take for a full heap, so at least one
        // byte is requested.
        void *p = std::malloc(n ? n : 1);
        if (p)
            ++of(h).liveBlocks;
        return p;
    }
    static void *calloc_(VE_HHEAP h, size_t count, size_t size)
    {
        if (!of(h).mayAllocate())
            return nullptr;
        void *p = std::calloc(count ? count : 1, size ? size : 1);
        if (p)
            ++of(h).liveBlocks;
        return p;
    }
    static void *realloc_(VE_HHEAP h, void *p, size_t n)
    {
        // Handing over to malloc_ counts the new block and uses the allowance once only.
        if (!p)
            return malloc_(h, n);
        // A refusal leaves the old block valid, still counted and still the caller's to free, as
        // with the standard realloc.
        if (!of(h).mayAllocate())
            return nullptr;
        // One block replaces another, so liveBlocks stays as it is. Size 0 becomes 1 and so does
        // not free the block, which would upset the count.
        return std::realloc(p, n ? n : 1);
    }
    static void free_(VE_HHEAP h, void *p)
    {
        if (p)
            --of(h).liveBlocks;
        std::free(p);
    }

    // Closing passes only the lock's own handle, so the lock carries its platform to reach the
    // counter.
    struct Lock
    {
        // Recursive, so a thread may enter again while inside; it must leave as many times as it
        // entered.
        std::recursive_mutex mutex;
        TestPlatform *platform;
    };
    // The heap handle is ignored and the lock made with new, so locks neither show in liveBlocks
    // nor use up allocationsLeft.
    static NUAN_ERROR lockOpen(VE_HCSCLASS c, VE_HHEAP, VE_HCRITSEC *out)
    {
        if (!out)
            return NUAN_E_INVALIDARG;
        *out = new Lock { {}, &of(c) };
        ++of(c).liveLocks;
        return NUAN_OK;
    }
    static NUAN_ERROR lockClose(VE_HCRITSEC l)
    {
        auto *lock = static_cast<Lock *>(l);
        // Must come before the delete, since the platform is read from the lock. No thread may
        // still hold the lock at this point.
        --lock->platform->liveLocks;
        delete lock;
        return NUAN_OK;
    }
    static NUAN_ERROR lockEnter(VE_HCRITSEC l)
    {
        static_cast<Lock *>(l)->mutex.lock();
        return NUAN_OK;
    }
    static NUAN_ERROR lockLeave(VE_HCRITSEC l)
    {
        static_cast<Lock *>(l)->mutex.unlock();
        return NUAN_OK;
    }

    struct Stream
    {
        TestPlatform *platform;
        std::FILE *file;
    };
    static NUAN_ERROR streamOpen(
        VE_HDATACLASS d, VE_HHEAP, const char *name, const char *mode, VE_HSTREAM *out)
    {
        if (!name || !mode || !out)
            return NUAN_E_INVALIDARG;
        std::string path = name;
        // A name without a full stop, opened for reading, is a broker identifier: "ab/cd" is
        // looked up in dataFiles. Anything else, such as "out.pcm" or a name opened for writing,
        // is used as a path.
        if (mode[0] == 'r' && path.find('.') == std::string::npos) {
            const auto found = of(d).dataFiles.find(path);
            if (found == of(d).dataFiles.end())
                return NUAN_E_NOTFOUND;
            path = found->second;
        }
        std::FILE *f = std::fopen(path.c_str(), mode);
        if (!f)
            return NUAN_E_COULDNOTOPENFILE;
        *out = new Stream { &of(d), f };
        ++of(d).openStreams;
        return NUAN_OK;
    }
    static NUAN_ERROR streamClose(VE_HSTREAM s)
    {
        auto *stream = static_cast<Stream *>(s);
        if (!stream)
            return NUAN_OK;
        std::fclose(stream->file);
        --stream->platform->openStreams;
        delete stream;
        return NUAN_OK;
    }
    static uint32_t streamRead(void *buffer, uint32_t size, uint32_t count, VE_HSTREAM s)
    {
        auto *stream = static_cast<Stream *>(s);
        const size_t n = std::fread(buffer, size, count, stream->file);
        // Reading nothing at the end of the file gives 0; only an error with nothing read gives
        // 0xFFFFFFFF. After a partial read the count is returned, and streamError tells of the
        // error.
        return (n == 0 && std::ferror(stream->file)) ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
    }
    static NUAN_ERROR streamSeek(VE_HSTREAM s, uint32_t offset, uint32_t origin, int32_t dir)
    {
        static constexpr int whence[] = { SEEK_SET, SEEK_CUR, SEEK_END };
        // Keeps origin inside the whence table. The offset is unsigned, so dir gives its sign:
        // offset 10, dir -1 and origin 2 mean ten bytes before the end.
        if (origin > 2 || (dir != 1 && dir != -1))
            return NUAN_E_INVALIDARG;
        return std::fseek(
                   static_cast<Stream *>(s)->file, static_cast<long>(offset) * dir, whence[origin])
            ? NUAN_E_FILESEEK
            : NUAN_OK;
    }
    static uint32_t streamSize(VE_HSTREAM s)
    {
        std::FILE *f = static_cast<Stream *>(s)->file;
        // The size is found by seeking to the end, so the reading position is noted here and put
        // back afterwards.
        const long here = std::ftell(f);
        if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
            return 0;
        const long size = std::ftell(f);
        std::fseek(f, here, SEEK_SET);
        return size < 0 ? 0 : static_cast<uint32_t>(size);
    }
    static NUAN_ERROR streamError(VE_HSTREAM s)
    {
        return std::ferror(static_cast<Stream *>(s)->file) ? NUAN_E_FILEREADERROR : NUAN_OK;
    }
    static uint32_t streamWrite(const void *data, uint32_t size, uint32_t count, VE_HSTREAM s)
    {
        return static_cast<uint32_t>(
            std::fwrite(data, size, count, static_cast<Stream *>(s)->file));
    }

    void keep(char kind, uint32_t id, std::string text)
    {
        std::lock_guard lock(mutex_);
        log_.push_back(LogLine { kind, id, std::move(text) });
    }
    // Two pairs give "a=1, b=2" and none give an empty string. Keys and values must not be null.
    static std::string pairs(uint16_t n, const char *const *keys, const char *const *values)
    {
        std::string text;
        for (uint16_t i = 0; i < n; ++i)
            text += (i ? ", " : "") + std::string(keys[i]) + "=" + values[i];
        return text;
    }
    static NUAN_ERROR logError(
        VE_HLOG h, uint32_t id, uint16_t n, const char *const *keys, const char *const *values)
    {
        of(h).keep('E', id, pairs(n, keys, values));
        return NUAN_OK;
    }
    static NUAN_ERROR logEvent(
        VE_HLOG h, uint32_t id, uint16_t n, const char *const *keys, const char *const *values)
    {
        of(h).keep('V', id, pairs(n, keys, values));
        return NUAN_OK;
    }
    static NUAN_ERROR logDiagnostic(VE_HLOG h, int32_t level, const char *text)
    {
        // The level is stored as unsigned, so a negative one has to be cast the same way when
        // looked up with logged().
        of(h).keep('D', static_cast<uint32_t>(level), text ? text : "");
        return NUAN_OK;
    }

    // Mutable so that the const log() can lock it.
    mutable std::mutex mutex_;
    std::vector<LogLine> log_;
};

// Inline lets several source files include this header and still share one definition of each
// table.
inline const VE_IHEAP TestPlatform::heapTable { malloc_, calloc_, realloc_, free_ };
inline const VE_ICRITSEC TestPlatform::lockTable { lockOpen, lockClose, lockEnter, lockLeave };
inline const VE_IDATASTREAM TestPlatform::streamTable { streamOpen, streamClose, streamRead,
    streamSeek, streamSize, streamError, streamWrite };
// The entries are matched by position, and here the diagnostic function comes before the event
// function, unlike their order above.
inline const VE_ILOG TestPlatform::logTable { logError, logDiagnostic, logEvent };

}  // namespace vekittest
