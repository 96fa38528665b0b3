// The engine's data streams: broker identifiers and paths, audio file references read from a
// private copy, URLs refused without a context, and URL streams through libcurl over file://
// URLs with their shared content cache.
#include "plugins/nuvoxa/platform/vplatform_stream.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test the engine's real stream functions over a folder with one small voice file. The
// functions are reached through the table the engine hands out, as its own callers reach them, and
// stay usable until TearDown releases the interfaces.
class DataStreamTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        // The file name carries the parts of the identifier "vekit/ashby/high", joined by
        // underscores. Its content is 19 bytes long, a number the tests rely on.
        voiceFile_ = file("voices/speech/vekit_ashby_high.dat", "[vekit voice data]\n");
        const char *paths[] = { nullptr };
        // Must stay alive through the call below, because paths[0] points into this string.
        const std::string folder = path(QStringLiteral("voices/speech")).toStdString();
        paths[0] = folder.c_str();
        VPLATFORM_RESOURCES request {};
        request.fmtVersion = VPLATFORM_CURRENT_VERSION;
        request.u16NbrOfDataInstallPaths = 1;
        request.apDataInstallPaths = paths;
        // A fatal failure here keeps the test body from running, so no test uses a null stream
        // table.
        ASSERT_EQ(vplatform_GetInterfaces(&install_, &request), NUAN_OK);
        streams = install_.pIDataStream;
        data = install_.hDataClass;
    }
    void TearDown() override
    {
        // The interfaces go before the base class clears up, the reverse of the order in SetUp.
        vplatform_ReleaseInterfaces(&install_);
        LectavoTest::TearDown();
    }

    // Writes a file below the test's own folder, making parent folders as needed, and returns its
    // full path. An existing file is replaced, which tests use to change content under an open
    // stream.
    std::string file(const char *relative, const std::string &content)
    {
        const std::string p = path(QLatin1String(relative)).toStdString();
        fs::create_directories(fs::path(p).parent_path());
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    // The whole content of an open stream, read in small pieces.
    std::string readAll(VE_HSTREAM s)
    {
        std::string all;
        char piece[5];
        // Five bytes at a time make the stream keep its position over several calls: 19 bytes come
        // as 5, 5, 5 and 4, then 0 ends the loop. 0xFFFFFFFF also ends it, so that an error value
        // is not taken for a length and appended.
        for (std::uint32_t n;
             (n = streams->pfRead(piece, 1, sizeof piece, s)) > 0 && n != 0xFFFFFFFFu;)
            all.append(piece, n);
        return all;
    }

    // Both are taken from install_ and must not be used after its interfaces are released.
    const VE_IDATASTREAM *streams = nullptr;
    VE_HDATACLASS data = nullptr;
    std::string voiceFile_;

private:
    VE_INSTALL install_ {};
};

TEST_F(DataStreamTest, ABrokerIdentifierOpensItsListedFile)
{
    VE_HSTREAM s = nullptr;
    ASSERT_EQ(streams->pfOpen(data, nullptr, "vekit/ashby/high", "rb", &s), NUAN_OK);
    EXPECT_EQ(streams->pfGetSize(s), 19u);
    EXPECT_EQ(readAll(s), "[vekit voice data]\n");
    EXPECT_EQ(streams->pfError(s), NUAN_OK);
    // Offset 7, counted from the start (origin 0) and forwards (direction 1), skips "[vekit ". The
    // seek also makes the stream readable again after its end was reached.
    EXPECT_EQ(streams->pfSeek(s, 7, 0, 1), NUAN_OK);
    EXPECT_EQ(readAll(s), "voice data]\n");
    EXPECT_EQ(streams->pfClose(s), NUAN_OK);

    EXPECT_EQ(streams->pfOpen(data, nullptr, "vekit/nobody/high", "rb", &s), NUAN_E_NOTFOUND);
    // s still held the closed stream before this call, so a failed opening must itself set the
    // result to null.
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(streams->pfOpen(nullptr, nullptr, "vekit/ashby/high", "rb", &s), NUAN_E_INVALIDARG);
    EXPECT_EQ(streams->pfOpen(data, nullptr, nullptr, "rb", &s), NUAN_E_INVALIDARG);
}

TEST_F(DataStreamTest, ANameWithAFullStopOrAWriteModeIsAPath)
{
    const std::string plain = file("plain.txt", "plain");
    VE_HSTREAM s = nullptr;
    // The full stop in the name makes this a path; without it the name would be looked up as a
    // broker identifier.
    ASSERT_EQ(streams->pfOpen(data, nullptr, plain.c_str(), "rb", &s), NUAN_OK);
    EXPECT_EQ(readAll(s), "plain");
    streams->pfClose(s);

    // No full stop, but written: a path all the same (in the current folder's terms).
    const std::string target = path(QStringLiteral("written")).toStdString();
    ASSERT_EQ(streams->pfOpen(data, nullptr, target.c_str(), "wb", &s), NUAN_OK);
    EXPECT_EQ(streams->pfWrite("abc", 1, 3, s), 3u);
    streams->pfClose(s);
    // Checked only after the close, when buffered bytes have reached the file.
    EXPECT_EQ(fs::file_size(target), 3u);

    // Without a stream, each function answers in its own way: writing and seeking give an error
    // code, reading gives 0 bytes, and closing counts as success.
    EXPECT_EQ(streams->pfWrite("abc", 1, 3, nullptr), NUAN_E_INVALIDARG);
    EXPECT_EQ(streams->pfRead(nullptr, 1, 1, nullptr), 0u);
    EXPECT_EQ(streams->pfSeek(nullptr, 0, 0, 1), NUAN_E_INVALIDARG);
    EXPECT_EQ(streams->pfClose(nullptr), NUAN_OK);
}

TEST_F(DataStreamTest, AnAudioFileReferenceReadsAPrivateCopy)
{
    // The explicit length is needed because the fourth byte is zero: a string built from the
    // pointer alone would stop after three bytes.
    const std::string sound = file("clips/tone.raw", std::string("\x01\x02\x03\x00\x04", 5));
    const std::string name = "audio/x-raw:" + sound;
    // A reference needs both the "audio/" type and a full stop in the name. Each of the two
    // refusals below lacks one of them.
    EXPECT_EQ(IsAudioFile(name.c_str()), 1);
    EXPECT_EQ(IsAudioFile("audio/x-raw:nodot"), 0);
    EXPECT_EQ(IsAudioFile("video/x:a.b"), 0);

    // Opened from a folder of its own, to see that nothing is written there.
    const fs::path before = fs::current_path();
    fs::create_directories(path(QStringLiteral("cwd")).toStdString());
    fs::current_path(path(QStringLiteral("cwd")).toStdString());
    VE_HSTREAM s = nullptr;
    const NUAN_ERROR opened = streams->pfOpen(data, nullptr, name.c_str(), "rb", &s);
    // The working folder belongs to the whole process, so it is restored before the assertion,
    // which could otherwise leave the test early and in the wrong folder.
    fs::current_path(before);
    ASSERT_EQ(opened, NUAN_OK);
    EXPECT_TRUE(fs::is_empty(path(QStringLiteral("cwd")).toStdString()));
    EXPECT_EQ(streams->pfGetSize(s), 5u);
    EXPECT_EQ(readAll(s), std::string("\x01\x02\x03\x00\x04", 5));
    // The copy is the stream's: changing the file changes nothing.
    file("clips/tone.raw", "changed");
    // The first read ended at the end of the copy, so the stream must go back to the start before
    // it can show its content again.
    EXPECT_EQ(streams->pfSeek(s, 0, 0, 1), NUAN_OK);
    EXPECT_EQ(readAll(s), std::string("\x01\x02\x03\x00\x04", 5));
    EXPECT_EQ(streams->pfWrite("x", 1, 1, s), NUAN_E_NOTIMPLEMENTED);
    streams->pfClose(s);

    // The media type before the colon has room for 31 characters.
    const std::string longest = "audio/" + std::string(25, 'a') + ":" + sound;
    // "audio/" is 6 characters, and 25 more make exactly 31. The new stream reads "changed", since
    // the copy is taken at each opening.
    ASSERT_EQ(streams->pfOpen(data, nullptr, longest.c_str(), "rb", &s), NUAN_OK);
    EXPECT_EQ(readAll(s), std::string("changed"));
    streams->pfClose(s);
    const std::string longType = "audio/" + std::string(26, 'a') + ":" + sound;
    // 6 + 26 = 32 characters, one too many. The whole reference is refused rather than its type
    // cut short, although the sound file exists.
    EXPECT_EQ(streams->pfOpen(data, nullptr, longType.c_str(), "rb", &s), NUAN_E_INVALIDARG);
    EXPECT_EQ(
        streams->pfOpen(data, nullptr, "audio/x:/no/such.raw", "rb", &s), NUAN_E_COULDNOTOPENFILE);
}

TEST_F(DataStreamTest, URLsNeedAContextWhichTheProgramNeverAttaches)
{
    struct Case
    {
        const char *name;
        int isUrl, number;
    };
    // The number is 1 for the network schemes and 0 for "file", the same 0 as for no URL, so only
    // the return value tells those two apart. Schemes are matched by case: "File:" is not
    // recognised.
    const Case cases[]
        = { { "http://localhost/x", 1, 1 }, { "ftp://h/x", 1, 1 }, { "https://h/x", 1, 1 },
              { "file:///x", 1, 0 }, { "File:///x", 0, 0 }, { "/plain/path", 0, 0 }, { "", 0, 0 } };
    for (const Case &c : cases) {
        // Starting from -1 shows that the number is written even when the name is no URL.
        int number = -1;
        EXPECT_EQ(UrlIsUrl(c.name, &number), c.isUrl) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    EXPECT_EQ(UrlIsUrl(nullptr, nullptr), 0);
    VE_HSTREAM s = nullptr;
    const std::string url = "file://" + voiceFile_;
    // The file behind this URL exists, so the missing context is the only reason for the refusal.
    EXPECT_EQ(streams->pfOpen(data, nullptr, url.c_str(), "rb", &s), NUAN_E_NOTINITIALIZED);
    EXPECT_EQ(
        streams->pfOpen(data, nullptr, "http://127.0.0.1:9/x", "rb", &s), NUAN_E_NOTINITIALIZED);
    EXPECT_EQ(s, nullptr);
}

// Tests the URL streams directly, with a context of their own. The context holds the content
// cache, so each test starts with an empty one.
class UrlStreamTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        ASSERT_EQ(vplatform_urlstream_CreateContext(nullptr, &context), NUAN_OK);
    }
    void TearDown() override
    {
        vplatform_urlstream_DestroyContext(context);
        LectavoTest::TearDown();
    }
    // Writes the file and returns its URL. Calling it again with the same name replaces the
    // content while the URL stays the same, which is how the cache is tested.
    std::string fileUrl(const char *relative, const std::string &content)
    {
        const std::string p = path(QLatin1String(relative)).toStdString();
        std::ofstream(p, std::ios::binary) << content;
        return "file://" + p;
    }
    // Returns the stream, or null when the opening fails: the record starts zeroed. The error code
    // is passed on only if the caller asks for it.
    VPLATFORM_URLSTREAM *open(const std::string &url, NUAN_ERROR *result = nullptr)
    {
        VPLATFORM_STREAM record {};
        const NUAN_ERROR r = vplatform_urlstream_Open(context, url.c_str(), &record);
        if (result)
            *result = r;
        return static_cast<VPLATFORM_URLSTREAM *>(record.hStream);
    }

    VPLATFORM_URLSTREAM_CONTEXT *context = nullptr;
};

TEST_F(UrlStreamTest, AFileUrlIsFetchedWholeThroughTheHttpClient)
{
    const std::string url = fileUrl("resource.bin", "0123456789");
    VPLATFORM_URLSTREAM *s = open(url);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(vplatform_urlstream_GetSize(s), 10u);
    char buffer[8] = {};
    // Two times three asks for 6 bytes. The next read asks for 8 but gets the 4 that remain, and
    // the one after that gets 0.
    EXPECT_EQ(vplatform_urlstream_Read(buffer, 2, 3, s), 6u);  // bytes, not elements
    EXPECT_EQ(std::string(buffer, 6), "012345");
    EXPECT_EQ(vplatform_urlstream_Read(buffer, 1, 8, s), 4u);
    EXPECT_EQ(vplatform_urlstream_Read(buffer, 1, 8, s), 0u);

    struct Seek
    {
        std::uint32_t offset, origin;
        std::int32_t direction;
        NUAN_ERROR result;
        char next;
    };
    // Each row starts where the one before left off, one byte past the character it read. From 4,
    // two forwards gives '6'; one back from the end, 10, gives '9'; five back from 10 gives '5'.
    // Seven back from 6 would fall before the start, so it fails and the position stays at '6'.
    // The unknown origin 4 also leaves it unmoved, at '7'. The order of the rows therefore
    // matters.
    const Seek seeks[] = { { 3, 0, 1, NUAN_OK, '3' }, { 2, 1, 1, NUAN_OK, '6' },
        { 1, 2, -1, NUAN_OK, '9' }, { 5, 1, -1, NUAN_OK, '5' }, { 7, 1, -1, NUAN_E_FILESEEK, '6' },
        { 0, 4, 1, NUAN_E_INVALIDARG, '7' } };
    for (const Seek &k : seeks) {
        EXPECT_EQ(vplatform_urlstream_Seek(s, k.offset, k.origin, k.direction), k.result);
        EXPECT_EQ(vplatform_urlstream_Error(s), k.result);  // kept as the stream's error
        char c = '\0';
        vplatform_urlstream_Read(&c, 1, 1, s);
        EXPECT_EQ(c, k.next) << k.offset << " from " << k.origin;
    }
    EXPECT_EQ(vplatform_urlstream_Close(s), NUAN_OK);
}

TEST_F(UrlStreamTest, StreamsOfOneUrlShareItsContentUntilTheLastCloses)
{
    const std::string url = fileUrl("shared.txt", "shared");
    VPLATFORM_URLSTREAM *a = open(url);
    // The file changes after the first fetch: the cache answers the second stream.
    fileUrl("shared.txt", "changed later");
    VPLATFORM_URLSTREAM *b = open(url);
    ASSERT_TRUE(a && b);
    // The same pointer, not merely equal bytes: both streams read one shared buffer, held by a
    // single cache entry with a use count of 2.
    EXPECT_EQ(a->pContent, b->pContent);
    EXPECT_EQ(context->cache.u32Count, 1u);
    EXPECT_EQ(LocateChainLink(&context->cache, url.c_str())->u32UseCount, 2u);
    vplatform_urlstream_Close(a);
    // Closing the first stream only lowers the use count, since the second still reads the
    // content. The last close removes the entry.
    EXPECT_EQ(context->cache.u32Count, 1u);
    vplatform_urlstream_Close(b);
    EXPECT_EQ(context->cache.u32Count, 0u);
    EXPECT_EQ(LocateChainLink(&context->cache, url.c_str()), nullptr);

    VPLATFORM_URLSTREAM *c = open(url);  // fetched afresh
    ASSERT_NE(c, nullptr);
    char buffer[32] = {};
    // The read finishes before the string is built, because its result is an argument of the
    // constructor. The buffer is therefore already filled when it is copied.
    EXPECT_EQ(std::string(buffer, vplatform_urlstream_Read(buffer, 1, sizeof buffer, c)),
        "changed later");
    vplatform_urlstream_Close(c);
}

TEST_F(UrlStreamTest, AFailedFetchOpensNothing)
{
    NUAN_ERROR result = NUAN_OK;
    EXPECT_EQ(
        open("file://" + path(QStringLiteral("missing.bin")).toStdString(), &result), nullptr);
    EXPECT_EQ(result, NUAN_E_SYSTEM_ERROR);
    EXPECT_EQ(open(fileUrl("empty.bin", ""), &result), nullptr);
    EXPECT_EQ(result, NUAN_E_OUTOFMEMORY);  // an empty resource counts as none
    // Neither failure may leave an entry behind, or a later opening of the same URL would find it
    // in the cache instead of fetching again.
    EXPECT_EQ(context->cache.u32Count, 0u);
    VPLATFORM_STREAM record {};
    EXPECT_EQ(vplatform_urlstream_Open(nullptr, "file:///x", &record), NUAN_E_NOTINITIALIZED);
    // Without a stream there is no stored error to report, so a general error is given, while the
    // size is simply 0.
    EXPECT_EQ(vplatform_urlstream_Error(nullptr), NUAN_E_SYSTEM_ERROR);
    EXPECT_EQ(vplatform_urlstream_GetSize(nullptr), 0u);
}

}  // namespace
