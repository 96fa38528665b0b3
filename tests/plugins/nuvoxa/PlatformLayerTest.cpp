// The engine's platform layer: the install-record entry and its version check, the heap, the
// recursive locks, the log (enabled by VPLATFORM_LOG_ENABLE) and the plain-file primitives.
#include "plugins/nuvoxa/platform/vplatform.h"
#include "plugins/nuvoxa/platform/vplatform_data.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The allocation limit, the log output and the logging variable outlive a single case, so the
// cases here rely on this fixture to put them back, even when an ASSERT leaves the body early.
class PlatformLayerTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        // Here -1 means no limit on allocations. It comes first so that nothing later in the
        // teardown meets a failing heap.
        vplatform_testing::failAllocationsAfter(-1);
        vplatform_testing::setLogOutput(nullptr);
        ::unsetenv("VPLATFORM_LOG_ENABLE");
        LectavoTest::TearDown();
    }

    std::string file(const char *name, const std::string &content)
    {
        const std::string p = path(QLatin1String(name)).toStdString();
        // The stream is a temporary destroyed at the semicolon, which flushes and closes it, so
        // the bytes are in the file before the caller gets the path. Binary mode keeps them
        // unchanged.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
};

// ---------------------------------------------------------------------------------------------
// The entry

TEST_F(PlatformLayerTest, OnlyTheCurrentRequestVersionFillsTheRecord)
{
    // The version has to match exactly: 0x1FF and 0x201 lie on either side of 0x200, and 0 is what
    // a zeroed request holds when nobody sets it. A refusal must leave the zeroed record with null
    // pointers.
    for (const std::uint16_t version : { 0x1FF, 0x201, 0 }) {
        VE_INSTALL install {};
        VPLATFORM_RESOURCES request {};
        request.fmtVersion = version;
        EXPECT_EQ(vplatform_GetInterfaces(&install, &request), NUAN_E_VERSION) << version;
        EXPECT_EQ(install.pIHeap, nullptr);
        EXPECT_EQ(install.pICritSec, nullptr);
        EXPECT_EQ(install.hDataClass, nullptr);
    }
    VE_INSTALL install {};
    VPLATFORM_RESOURCES request {};
    request.fmtVersion = VPLATFORM_CURRENT_VERSION;
    ASSERT_EQ(vplatform_GetInterfaces(&install, &request), NUAN_OK);
    EXPECT_NE(install.pIHeap, nullptr);
    EXPECT_NE(install.pICritSec, nullptr);
    EXPECT_NE(install.pIDataStream, nullptr);
    EXPECT_NE(install.hDataClass, nullptr);
    // Success does not mean that every pointer is set: data mapping stays null, and so does the
    // log while it is disabled. Callers have to test these two before using them.
    EXPECT_EQ(install.pIDataMapping, nullptr);
    EXPECT_EQ(install.pILog, nullptr);  // logging is off
    EXPECT_EQ(vplatform_ReleaseInterfaces(&install), NUAN_OK);
    EXPECT_EQ(install.pIHeap, nullptr);
    EXPECT_EQ(install.hDataClass, nullptr);
}

TEST_F(PlatformLayerTest, AFailureOfTheDataStepReleasesWhatWasFilled)
{
    VE_INSTALL install {};
    VPLATFORM_RESOURCES request {};
    request.fmtVersion = VPLATFORM_CURRENT_VERSION;
    // The version is right, so the call gets past that check and fails only on the list file. The
    // caller sees an error and would not release anything, so the record must come back with null
    // pointers.
    request.szFileListFile = "/no/such/list.txt";
    EXPECT_EQ(vplatform_GetInterfaces(&install, &request), NUAN_E_COULDNOTOPENFILE);
    EXPECT_EQ(install.pIHeap, nullptr);
    EXPECT_EQ(install.pICritSec, nullptr);
    EXPECT_EQ(install.hDataClass, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Memory

TEST_F(PlatformLayerTest, TheHeapAllocatesZeroesGrowsAndCanBeToldToFail)
{
    auto *bytes = static_cast<unsigned char *>(vplatform_heap_Calloc(nullptr, 16, 4));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bytes[i], 0);
    std::memcpy(bytes, "kept", 4);
    // Growing from 64 to 4096 bytes may move the block, so the old pointer is replaced at once.
    // Only four bytes were written, without a terminator, hence memcmp and not a string
    // comparison.
    bytes = static_cast<unsigned char *>(vplatform_heap_Realloc(nullptr, bytes, 4096));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "kept", 4), 0);
    vplatform_heap_Free(nullptr, bytes);
    vplatform_heap_Free(nullptr, nullptr);

    // The number is how many more allocations succeed. With 1, the first Malloc works, then the
    // second Malloc, the Calloc and the opening of a lock all fail until -1 lifts the limit.
    vplatform_testing::failAllocationsAfter(1);
    void *one = vplatform_heap_Malloc(nullptr, 8);
    EXPECT_NE(one, nullptr);
    EXPECT_EQ(vplatform_heap_Malloc(nullptr, 8), nullptr);
    EXPECT_EQ(vplatform_heap_Calloc(nullptr, 1, 8), nullptr);
    VE_HCRITSEC lock = nullptr;
    // A lock takes its memory under the same limit, so opening one must report the shortage
    // through its result.
    EXPECT_EQ(vplatform_critsec_ObjOpen(nullptr, nullptr, &lock), NUAN_E_OUTOFMEMORY);
    vplatform_testing::failAllocationsAfter(-1);
    vplatform_heap_Free(nullptr, one);
}

// ---------------------------------------------------------------------------------------------
// Locks

TEST_F(PlatformLayerTest, ALockIsRecursiveAndOnlyItsHolderLeavesIt)
{
    VE_HCRITSEC lock = nullptr;
    EXPECT_EQ(vplatform_critsec_ObjOpen(nullptr, nullptr, nullptr), NUAN_E_INVALIDARG);
    ASSERT_EQ(vplatform_critsec_ObjOpen(nullptr, nullptr, &lock), NUAN_OK);
    // Three enters need three leaves: the count goes 3, 2, 1 over the first two leaves below, and
    // the other thread can get in only after the third.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vplatform_critsec_Enter(lock), NUAN_OK);

    // Another thread can neither take it nor free it meanwhile.
    std::atomic<bool> taken { false };
    std::thread other([&] {
        vplatform_critsec_Leave(lock);  // not its lock: no effect
        vplatform_critsec_Enter(lock);
        taken = true;
        vplatform_critsec_Leave(lock);
    });
    // The wait gives the other thread time to try both calls. If it starts late the check still
    // passes, so a slow machine cannot make this case fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken.load());
    vplatform_critsec_Leave(lock);
    vplatform_critsec_Leave(lock);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load());  // still held once
    vplatform_critsec_Leave(lock);
    // Joining before the third leave would hang, since the other thread would wait in Enter for a
    // lock this thread holds.
    other.join();
    EXPECT_TRUE(taken.load());
    // A fourth leave by a thread that holds nothing changes nothing.
    EXPECT_EQ(vplatform_critsec_Leave(lock), NUAN_OK);
    EXPECT_EQ(vplatform_critsec_Enter(lock), NUAN_OK);
    EXPECT_EQ(vplatform_critsec_Leave(lock), NUAN_OK);
    EXPECT_EQ(vplatform_critsec_ObjClose(lock), NUAN_OK);
    EXPECT_EQ(vplatform_critsec_Enter(nullptr), NUAN_OK);
}

// ---------------------------------------------------------------------------------------------
// Log

TEST_F(PlatformLayerTest, LoggingIsEnabledByExactlyTheseValues)
{
    struct Case
    {
        const char *value;  // nullptr: unset
        bool enabled;
    };
    // Enabled means exactly "TRUE" or a whole number other than zero, which may be negative. "1x"
    // shows that the entire text must be a number, and "true" that case matters.
    const Case cases[] = { { "TRUE", true }, { "1", true }, { "-3", true }, { "true", false },
        { "0", false }, { "", false }, { "yes", false }, { "1x", false }, { nullptr, false } };
    for (const Case &c : cases) {
        if (c.value)
            ::setenv("VPLATFORM_LOG_ENABLE", c.value, 1);
        else
            ::unsetenv("VPLATFORM_LOG_ENABLE");
        // The value changes between rounds within one process, so the answer must follow the
        // environment at each call and cannot be kept from the first. The record's log pointer has
        // to agree with it.
        EXPECT_EQ(vplatform_log_IsEnabled(), c.enabled) << (c.value ? c.value : "(unset)");
        VE_INSTALL install {};
        VPLATFORM_RESOURCES request {};
        request.fmtVersion = VPLATFORM_CURRENT_VERSION;
        ASSERT_EQ(vplatform_GetInterfaces(&install, &request), NUAN_OK);
        EXPECT_EQ(install.pILog != nullptr, c.enabled);
        vplatform_ReleaseInterfaces(&install);
    }
}

TEST_F(PlatformLayerTest, LogLinesNameTheMessageAndItsPairs)
{
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    vplatform_testing::setLogOutput(out);
    const char *keys[] = { "a", "b" };
    const char *values[] = { "1", "2" };
    vplatform_log_Error(nullptr, 12, 2, keys, values);
    // The same arrays go in with a count of 1, so only "a=1" may appear: the count decides how
    // many pairs are read. With a count of 0 the arrays may be null, and the line ends after the
    // colon and space.
    vplatform_log_Event(nullptr, 101, 1, keys, values);
    vplatform_log_Event(nullptr, 7, 0, nullptr, nullptr);
    vplatform_log_Diagnostic(nullptr, -2, "a diagnostic");
    // The log lets go of the stream before it is closed below, or later log lines would go to a
    // closed file. The rewind is also required by C between writing a stream and reading it.
    vplatform_testing::setLogOutput(nullptr);
    std::rewind(out);
    char text[256] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, out);
    std::fclose(out);
    EXPECT_EQ(
        std::string(text, n), "ERROR 12: a=1, b=2\nEVENT 101: a=1\nEVENT 7: \n-2: a diagnostic\n");
}

// ---------------------------------------------------------------------------------------------
// Texts and files

TEST_F(PlatformLayerTest, TheUtf8CopyIsAHeapCopy)
{
    char *copy = nullptr;
    EXPECT_EQ(vplatform_UTF8_to_PLATFORM_TCHAR(&copy, nullptr, nullptr), NUAN_E_INVALIDPOINTER);
    ASSERT_EQ(vplatform_UTF8_to_PLATFORM_TCHAR(&copy, "Röst/röst", nullptr), NUAN_OK);
    EXPECT_STREQ(copy, "Röst/röst");
    // The copy belongs to the caller and goes back through the platform heap, not through plain
    // free or delete.
    vplatform_heap_Free(nullptr, copy);
}

TEST_F(PlatformLayerTest, FileReadsWritesSizesAndSeeks)
{
    const std::string p = file("data.bin", "0123456789");
    std::FILE *f = nullptr;
    EXPECT_EQ(vplatform_file_OpenUTF8(nullptr, nullptr, "/no/such/file", "rb", &f),
        NUAN_E_COULDNOTOPENFILE);
    ASSERT_EQ(vplatform_file_OpenUTF8(nullptr, nullptr, p.c_str(), "rb", &f), NUAN_OK);
    char buffer[16] = {};
    // The result counts items, not bytes: three items of two bytes give 3 and move the position to
    // 6.
    EXPECT_EQ(vplatform_file_Read(buffer, 2, 3, f), 3u);
    EXPECT_EQ(std::string(buffer, 6), "012345");
    EXPECT_EQ(vplatform_file_GetSize(f), 10u);
    EXPECT_EQ(vplatform_file_Read(buffer, 1, 1, f), 1u);  // the size kept the position
    EXPECT_EQ(buffer[0], '6');

    struct Seek
    {
        // Origin 0 is the start, 1 the current position and 2 the end. The offset is unsigned, so
        // the direction, 1 or -1, carries the sign.
        std::uint32_t offset, origin;
        std::int32_t direction;
        NUAN_ERROR result;
        char next;  // the byte read next
    };
    // The rows depend on their order, as each read moves on by one byte. The position starts at 7:
    // row one seeks to 2 and leaves 3, row two adds 1 and reads '4', row three goes to 10 - 3 = 7.
    // The failing seeks then read '7', '8' and '9' in turn, and the last finds the end, where c
    // keeps its '\0'.
    const Seek seeks[] = {
        { 2, 0, 1, NUAN_OK, '2' }, { 1, 1, 1, NUAN_OK, '4' }, { 3, 2, -1, NUAN_OK, '7' },
        { 2, 1, -1, NUAN_OK, '6' },
        { 1, 3, 1, NUAN_E_INVALIDARG, '7' },  // no such origin: nothing moves
        { 1, 0, 0, NUAN_E_INVALIDARG, '8' }, { 0x80000000u, 0, 1, NUAN_E_FILESEEK, '9' },
        { 20, 0, -1, NUAN_E_FILESEEK, '\0' },  // before the start
    };
    for (const Seek &s : seeks) {
        EXPECT_EQ(vplatform_file_Seek(f, s.offset, s.origin, s.direction), s.result) << s.offset;
        char c = '\0';
        vplatform_file_Read(&c, 1, 1, f);
        EXPECT_EQ(c, s.next) << s.offset << " from " << s.origin;
    }
    // At the end a read gives 0, not the error answer.
    ASSERT_EQ(vplatform_file_Seek(f, 0, 2, 1), NUAN_OK);
    EXPECT_EQ(vplatform_file_Read(buffer, 1, 4, f), 0u);
    EXPECT_EQ(vplatform_file_Error(f), NUAN_OK);
    EXPECT_EQ(vplatform_file_Close(f), NUAN_OK);

    // Starting from true makes a stray write of false visible.
    bool isDirectory = true;
    EXPECT_EQ(vplatform_file_IsDirectory(nullptr, p.c_str(), &isDirectory), NUAN_E_NOTIMPLEMENTED);
    EXPECT_TRUE(isDirectory);  // untouched
}

TEST_F(PlatformLayerTest, AReadOnAWriteOnlyFileIsAnError)
{
    const std::string p = path(QStringLiteral("out.bin")).toStdString();
    std::FILE *f = nullptr;
    ASSERT_EQ(vplatform_file_OpenUTF8(nullptr, nullptr, p.c_str(), "wb", &f), NUAN_OK);
    EXPECT_EQ(vplatform_file_Write("abc", 1, 3, f), 3u);
    char c;
    // All bits set is the answer for a failed read, which keeps it apart from the 0 that a read
    // gives at the end of a file.
    EXPECT_EQ(vplatform_file_Read(&c, 1, 1, f), 0xFFFFFFFFu);
    EXPECT_EQ(vplatform_file_Error(f), NUAN_E_FILEREADERROR);
    EXPECT_EQ(vplatform_file_Close(f), NUAN_OK);
    // The file is read back only after the close, because written bytes may still sit in the
    // stream's buffer until then.
    std::ifstream in(p, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc");
}

}  // namespace
