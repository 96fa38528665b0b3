// The plug-in glue against a stand-in host of the test's own: the entry point, ownership of
// String arguments, defaults after a failure, the compile-time text check, file URLs, and
// neutral answers when the host lacks a service.
#include "plugins/common/PluginGlue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// A stand-in host: strings are counted so that every handle's release can be checked.

struct FakeString
{
    // The content as UTF-8. The length comes from the caller, so zero bytes inside are kept.
    std::string bytes;
};

// What one test's host has seen. The services are plain C functions without a context argument, so
// they reach this through the global pointer below.
struct FakeHost
{
    // Goes up by one for each handle made and down by one for each released. Zero at the end of a
    // call means nothing leaked; a negative number would mean too many releases.
    int liveStrings = 0;
    std::vector<std::string> calls;  // services called, in order
    std::vector<std::string> logLines;
    // Stays -1 until a version is announced.
    std::int32_t announced = -1;
};
// Set only between SetUp and TearDown. The services that count or record use it without a null
// check, so they must not run outside a test.
FakeHost *host = nullptr;

// A handle is just the address of a FakeString under the host's opaque type; fromHandle is the
// exact reverse.
LectavoString *toHandle(FakeString *s)
{
    return reinterpret_cast<LectavoString *>(s);
}
FakeString *fromHandle(LectavoString *s)
{
    return reinterpret_cast<FakeString *>(s);
}

// The caller owns the handle returned and must release it. An encoding other than UTF-8 gives null
// and leaves the count alone.
LectavoString *fakeFromBytes(const char *bytes, size_t count, uint32_t encoding)
{
    if (encoding != LECTAVO_ENCODING_UTF8)
        return nullptr;
    ++host->liveStrings;
    return toHandle(new FakeString { std::string(bytes, count) });
}
// Makes a second, separate string, so the caller then has two handles to release. A null string or
// an unsupported encoding gives null.
LectavoString *fakeToEncoding(LectavoString *s, uint32_t encoding)
{
    return s ? fakeFromBytes(fromHandle(s)->bytes.data(), fromHandle(s)->bytes.size(), encoding)
             : nullptr;
}
// The pointer belongs to the string and is good until its release. The count is written for a null
// string too, so the caller can read it in either case.
const char *fakeBytes(LectavoString *s, size_t *count)
{
    *count = s ? fromHandle(s)->bytes.size() : 0;
    return s ? fromHandle(s)->bytes.c_str() : nullptr;
}
// Null is accepted and not counted, so releasing an absent string cannot upset the balance.
void fakeRelease(LectavoString *s)
{
    if (!s)
        return;
    --host->liveStrings;
    delete fromHandle(s);
}
// Logs the call as well as the number, so that a test can check that it came before PluginEntry.
void fakeAnnounce(std::int32_t version)
{
    host->calls.push_back("RegisterPluginVersion");
    host->announced = version;
}
void fakeLog(const char *line)
{
    host->logLines.push_back(line);
}

// Looks a service up by name, as the glue asks for it. A name outside the table gives null, the
// same answer emptyResolver gives for all of them.
void *fullResolver(const char *name)
{
    const std::map<std::string, void *> services {
        { "StringFromBytes", reinterpret_cast<void *>(&fakeFromBytes) },
        { "StringToEncoding", reinterpret_cast<void *>(&fakeToEncoding) },
        { "StringBytes", reinterpret_cast<void *>(&fakeBytes) },
        { "StringRelease", reinterpret_cast<void *>(&fakeRelease) },
        { "RegisterPluginVersion", reinterpret_cast<void *>(&fakeAnnounce) },
        { "LogMessage", reinterpret_cast<void *>(&fakeLog) },
    };
    const auto it = services.find(name);
    return it == services.end() ? nullptr : it->second;
}

void *emptyResolver(const char *)
{
    return nullptr;
}

// What this test executable's PluginEntry does when the entry point runs it.
enum class Entry { Succeed, ThrowStandard, ThrowOther };
// Global, so it outlives a test: one that changes it has to set it back to Succeed.
Entry entryBehaviour = Entry::Succeed;

class PluginGlueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host is in place before the resolver can hand out functions that use it, and
        // TearDown undoes the two in reverse order.
        host = &fake;
        plugin::installResolver(&fullResolver);
    }
    void TearDown() override
    {
        plugin::installResolver(nullptr);
        host = nullptr;
    }
    LectavoString *hostString(const char *text)
    {
        return fakeFromBytes(text, std::strlen(text), LECTAVO_ENCODING_UTF8);
    }
    // Copies the text before the release destroys it. A null handle reads as "(none)", which keeps
    // it apart from an empty string.
    std::string take(LectavoString *s)
    {
        const std::string text = s ? fromHandle(s)->bytes : "(none)";
        fakeRelease(s);
        return text;
    }
    // GoogleTest builds a new fixture for each test, so the counts and lists start fresh.
    FakeHost fake;
};

// ---------------------------------------------------------------------------------------------
// Typed functions the glue turns into C functions

std::string join(LectavoObject *, const std::string &a, std::int64_t n, const std::string &b)
{
    // The separators show where each argument ended up, even an empty one: "a", 3 and "" give
    // "a|3|".
    return a + "|" + std::to_string(n) + "|" + b;
}

std::int64_t throwStandard(LectavoObject *, const std::string &, const std::string &)
{
    throw std::runtime_error("engine failure");
}

// Throws a plain int, which a handler for std::exception does not catch, so the glue needs a
// second way to stop it.
bool throwOther(LectavoObject *, bool)
{
    throw 7;
}

void throwInVoid(LectavoObject *, const std::string &)
{
    throw std::logic_error("nothing to return");
}

std::string failText(LectavoObject *)
{
    throw std::runtime_error("no text");
}

}  // namespace

// Defined outside the unnamed namespace because the glue's entry point has to find it at link
// time. It records its call before it can throw.
std::int32_t PluginEntry()
{
    host->calls.push_back("PluginEntry");
    switch (entryBehaviour) {
    case Entry::ThrowStandard:
        throw std::runtime_error("entry failure");
    case Entry::ThrowOther:
        throw 3;
    case Entry::Succeed:
        break;
    }
    return 0;
}

extern "C" std::int32_t LectavoPluginMain(LectavoResolver resolve);

namespace {

TEST_F(PluginGlueTest, TheEntryPointKeepsTheResolverAnnouncesTheVersionThenRunsPluginEntry)
{
    entryBehaviour = Entry::Succeed;
    EXPECT_EQ(LectavoPluginMain(&fullResolver), 0);
    EXPECT_EQ(fake.announced, LECTAVO_PLUGIN_VERSION);
    // The whole list is compared, so an extra call or the opposite order would fail.
    EXPECT_EQ(fake.calls, (std::vector<std::string> { "RegisterPluginVersion", "PluginEntry" }));
}

TEST_F(PluginGlueTest, AnEntryThatThrowsReportsFailureInstead)
{
    entryBehaviour = Entry::ThrowStandard;
    EXPECT_EQ(LectavoPluginMain(&fullResolver), -1);
    // A standard exception becomes -1 without a log line, while the thrown int below adds one. The
    // log is not cleared in between, so the size of 1 covers both runs.
    EXPECT_TRUE(fake.logLines.empty());
    entryBehaviour = Entry::ThrowOther;
    EXPECT_EQ(LectavoPluginMain(&fullResolver), -1);
    EXPECT_EQ(fake.logLines.size(), 1u);
    entryBehaviour = Entry::Succeed;
}

TEST_F(PluginGlueTest, AMethodTakesOwnershipOfItsStringArgumentsAndGivesUpItsResult)
{
    using Join
        = LectavoString *(*)(LectavoObject *, LectavoString *, LectavoInteger, LectavoString *);
    // The glue hands back an untyped function, so the cast must repeat the C signature exactly;
    // the compiler cannot check it.
    const auto fn = reinterpret_cast<Join>(plugin::methodFunction<&join>());
    LectavoString *result = fn(nullptr, hostString("a"), 3, hostString(""));
    // Two arguments come in, the result adds a third, and the glue releases the two, which leaves
    // 1.
    EXPECT_EQ(fake.liveStrings, 1);  // both arguments released; the result is the host's
    EXPECT_EQ(take(result), "a|3|");
    EXPECT_EQ(fake.liveStrings, 0);
}

TEST_F(PluginGlueTest, AFailingMethodReleasesItsArgumentsAndReturnsItsDefault)
{
    using Two = LectavoInteger (*)(LectavoObject *, LectavoString *, LectavoString *);
    // The second template argument is what the host gets when the method throws.
    const auto failing = reinterpret_cast<Two>(plugin::methodFunction<&throwStandard, -1>());
    EXPECT_EQ(failing(nullptr, hostString("x"), hostString("y")), -1);
    EXPECT_EQ(fake.liveStrings, 0);
    EXPECT_TRUE(fake.logLines.empty());  // the class's own failure kind: no line

    using Flag = LectavoBoolean (*)(LectavoObject *, LectavoBoolean);
    const auto odd = reinterpret_cast<Flag>(plugin::methodFunction<&throwOther, true>());
    // The flag goes in as 0 and comes back as 1, so the answer can only be the given default, not
    // the argument or a zero.
    EXPECT_EQ(odd(nullptr, 0), 1);
    EXPECT_EQ(fake.logLines,
        std::vector<std::string> { "a plug-in method: unknown failure stopped at the plug-in "
                                   "interface" });

    using Void = void (*)(LectavoObject *, LectavoString *);
    reinterpret_cast<Void>(plugin::methodFunction<&throwInVoid>())(nullptr, hostString("z"));
    // With no result to look at, the test is that the exception stays inside and the argument is
    // still released.
    EXPECT_EQ(fake.liveStrings, 0);

    using Text = LectavoString *(*)(LectavoObject *);
    // No default was given here, and a text method then answers a null handle, not an empty
    // string.
    EXPECT_EQ(reinterpret_cast<Text>(plugin::methodFunction<&failText>())(nullptr), nullptr);
}

TEST_F(PluginGlueTest, TheTextCheckComparesEveryTypeWithTheFunction)
{
    const struct
    {
        const char *text;
        bool matches;
    } cases[] = {
        { "Join(a as String, n as Integer, b as String) as String", true },
        { "Join(a as string, n as INTEGER, b as String) as string", true },
        { "Join(a as String, n as Integer, b as String) as Integer", false },
        { "Join(a as String, n as Boolean, b as String) as String", false },
        { "Join(a as String, n as Integer) as String", false },
        { "Join(a as String, n as Integer, b as String)", false },
        { "Join(a as String, n as Integer, b as String", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(plugin::declares<&join>(c.text), c.matches) << c.text;
    // Passing here proves that the check can run at compile time, so a wrong text can stop the
    // build.
    static_assert(plugin::declares<&throwOther>("Odd(flag as Boolean) as Boolean"));
}

TEST_F(PluginGlueTest, FileUrlsBecomePosixPaths)
{
    // Escapes are decoded to bytes, so %23 gives # and %C3%B6 gives the two UTF-8 bytes of one
    // letter. Trailing slashes go, except for the root itself. The host may be empty or localhost.
    // A bare ? is refused while %3F is accepted, and %00 is refused because a zero byte would end
    // a C path early.
    const struct
    {
        const char *url;
        std::optional<std::string> path;
    } cases[] = {
        { "file:///Library/Speech/Vantra%20Software/Cerence%20Voices/",
            "/Library/Speech/Vantra Software/Cerence Voices" },
        { "file://localhost/tmp/a%23b%25c%3F.wav", "/tmp/a#b%c?.wav" },
        { "FILE:///r%C3%B6st", "/r\u00f6st" },
        { "file:///", "/" },
        { "file:///a//", "/a" },
        { "http://example.org/a", std::nullopt },
        { "file://elsewhere/a", std::nullopt },
        { "file:/a", std::nullopt },
        { "file:///a%2", std::nullopt },
        { "file:///a%zz", std::nullopt },
        { "file:///a%00b", std::nullopt },
        { "file:///a?query", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(plugin::pathFromFileUrl(c.url), c.path) << c.url;
}

TEST_F(PluginGlueTest, WithoutTheServicesEveryCallGivesTheNeutralAnswer)
{
    plugin::installResolver(&emptyResolver);
    LectavoString *s = hostString("kept");
    EXPECT_EQ(plugin::toUtf8(s), "");
    EXPECT_EQ(plugin::newString("text"), nullptr);
    // The string handle serves here merely as a non-null object pointer; with no service to call,
    // nothing reads it as an object.
    EXPECT_EQ(
        plugin::stringProperty(reinterpret_cast<LectavoObject *>(s), "URLPath"), std::nullopt);
    EXPECT_EQ(plugin::FolderItem(reinterpret_cast<LectavoObject *>(s)).path(), std::nullopt);
    EXPECT_FALSE(plugin::postToMain([] {}));
    // The wait must end at once with Dropped, since without the service nothing would ever run the
    // task and wake the caller.
    EXPECT_EQ(plugin::postToMainAndWait([] {}), plugin::WaitResult::Dropped);
    EXPECT_FALSE(plugin::addObserver(this, nullptr, "eventType"));
    // The calls without a result, here and below, are tested by returning at all: a jump through a
    // missing service would crash.
    plugin::removeObserver(this);
    plugin::postNotification("eventType");
    LectavoEventDefinition event { "didFinishSpeaking", 1 };
    plugin::raiseEvent(reinterpret_cast<LectavoObject *>(s), event);
    LectavoClassDefinition definition {};
    EXPECT_FALSE(plugin::registerClass(definition));
    {
        // Without StringRelease the glue cannot give the handle back; it must not touch it.
        plugin::HostString owned(s);
    }
    // The string is still alive after HostString's destructor ran, which shows that the handle was
    // left alone.
    EXPECT_EQ(fake.liveStrings, 1);
    plugin::installResolver(&fullResolver);
    // Balances hostString by hand, since the glue could not release the string and it would
    // otherwise leak.
    fakeRelease(s);
}

}  // namespace
