// The voice list of the download server: the answer read entry by entry, the matching of the
// installed voices, the size patterns, the list's paths and the synchronous form request.
#include "voices/VoiceList.h"

#include "app/support/AppFixture.h"
#include "platform/framework/Http.h"
#include "support/ThreadedLoopbackServer.h"

namespace {

using testsupport::LoopbackHttpServer;
using voices::VoiceDownload;

// Checks the voices functions from the outside: list text is parsed into entries, listed names are
// compared with installed identifiers, sizes and paths are turned into text, and the list is
// fetched with a blocking request. The cases that parse, or that send a request, run on the
// application fixture, while the plain conversions need no fixture. Where a request may reach a
// server, the test starts its own loopback server, sends, stops the server and only then looks at
// what was recorded. Nothing here needs a network outside the computer.
class VoiceListTest : public apptest::AppTest
{ };

TEST_F(VoiceListTest, EachEntryIsReadByItselfAndIncompleteOnesAreSkipped)
{
    // Four entries go in and three come out. Bert lacks only the address, so an entry without one
    // is dropped, and Carl moves up to index 1. Carl's tags are written NAME, FileName and
    // downloadlink, so reading him at all shows that letter case in tag names does not matter.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><voices>"
        "<file><name>Anna</name><filename>anna.zip</filename>"
        "<downloadLink>https://example.org/anna.zip</downloadLink><size>85.3</size></file>"
        // No address: it must not take Anna's.
        "<file><name>Bert</name><filename>bert.zip</filename><size>12</size></file>"
        // No size: 0, not Anna's 85.3.
        "<file><NAME>Carl</NAME><FileName>carl.zip</FileName>"
        "<downloadlink>https://example.org/carl.zip</downloadlink><other>x</other></file>"
        "<file><name>Dora</name><filename>dora.zip</filename>"
        "<downloadLink>https://example.org/dora.zip</downloadLink><size>MB</size></file>"
        "</voices>");
    const std::vector<VoiceDownload> list = voices::parseVoiceList(xml);
    // ASSERT rather than EXPECT: the lines below index the list and would read past its end if it
    // were shorter.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Anna");
    EXPECT_EQ(list[0].fileName, "anna.zip");
    EXPECT_EQ(list[0].downloadLink, "https://example.org/anna.zip");
    EXPECT_DOUBLE_EQ(list[0].size, 85.3);
    EXPECT_EQ(list[1].name, "Carl");
    EXPECT_EQ(list[1].downloadLink, "https://example.org/carl.zip");
    EXPECT_DOUBLE_EQ(list[1].size, 0);
    EXPECT_EQ(list[2].name, "Dora");
    // Dora has a size element, but its text "MB" holds no digits, so it counts as 0 just like
    // Carl's absent one. An unusable size does not drop the entry.
    EXPECT_DOUBLE_EQ(list[2].size, 0);
}

TEST_F(VoiceListTest, AnAnswerThatIsNotXmlThrowsAndOneWithoutEntriesGivesNone)
{
    // The elements are left unclosed, as an error page from a proxy might be. The next case is
    // well-formed XML without a file element, which is an empty list and not an error.
    EXPECT_ANY_THROW(voices::parseVoiceList(QStringLiteral("<html><body>502")));
    EXPECT_TRUE(voices::parseVoiceList(QStringLiteral("<voices/>")).empty());
}

// A listed name is the voice's language in one word and then its name: the whole name, or it
// with "-Ml", matches an installed identifier, so voices whose names end alike stay apart.
TEST(VoiceListMatching, TheWholeNameOrItWithMlMatchesAnInstalledIdentifier)
{
    // "marlow-ml" is the entry for the "-Ml" rule: "English Marlow" gives "Marlow", which is not
    // installed, but "Marlow-Ml" is once letter case is ignored.
    const QStringList installed = { "Two", "marlow-ml", "Astrid22k_NT", "Anna Lisa" };
    // The first word is taken off as the language and the word Kids is left out, in the middle or
    // at the end: "One Kids Two" becomes "Two". The rest must match whole, so "English One Two"
    // becomes "One Two" and fails although "Two" is installed.
    const std::vector<std::pair<QString, bool>> cases = {
        { "One Two", true },
        { "One Two Kids", true },
        { "One Kids Two", true },
        { "one two", true },
        { "English Marlow", true },
        { "Swedish Astrid22k_NT", true },
        { "Swedish Anna Lisa", true },
        { "Swedish Anna Lisa Kids", true },
        // Their last word is an installed voice's, their name is not.
        { "Swedish Lisa", false },
        { "English One Two", false },
        { "Swedish Maja Astrid22k_NT", false },
        { "Two Three", false },
        { "One Two ", false },  // a name that ends in a space is another name
        { "Two", true },  // a name of one word is all name
        { "Ashby", false },
        { "", false },
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(voices::IsVoiceInstalled(name, installed), expected) << name.toStdString();
    EXPECT_FALSE(voices::IsVoiceInstalled("One Two", {}));
    EXPECT_EQ(voices::listedVoiceName("Swedish Anna Lisa Kids"), "Anna Lisa");
    EXPECT_EQ(voices::listedVoiceName("Anna"), "Anna");
}

TEST(VoiceListNumbers, ThePatternsRoundAndDropTheLeadingZero)
{
    // The integer part is left out when it is 0, so 0.5 gives ".5", and no group separator is put
    // into 1024 or 12345.6. The number of decimals is fixed, so 120 keeps its ".0". 0.125 is exact
    // in binary and therefore a true tie: it must go up to ".13", where rounding half to even
    // would give ".12".
    const std::vector<std::tuple<double, int, QString>> cases = {
        { 0.5, 1, ".5" },
        { 0, 1, ".0" },
        { 12.46, 1, "12.5" },
        { 85.3, 1, "85.3" },
        { 120, 1, "120.0" },
        { 1024, 1, "1024.0" },
        { 1.5, 2, "1.50" },
        { 0.125, 2, ".13" },
        { 12345.6, 1, "12345.6" },
    };
    for (const auto &[value, decimals, text] : cases)
        EXPECT_EQ(voices::formatPattern(value, decimals), text) << value;
    // Reading stops at the first character that is not part of the number, and text without a
    // number in front gives 0, which is what the parser test relies on for "MB".
    EXPECT_DOUBLE_EQ(voices::leadingNumber("85.3MB"), 85.3);
    EXPECT_DOUBLE_EQ(voices::leadingNumber("MB"), 0);
    EXPECT_DOUBLE_EQ(voices::leadingNumber("7"), 7);
}

TEST(VoiceListPaths, OnlySwedishTakesTheSwedishList)
{
    EXPECT_EQ(voices::voiceListPath("sv"), "/partner/external/voice_downloader_cerence_mac_sv.php");
    EXPECT_EQ(voices::voiceListPath("SV"), "/partner/external/voice_downloader_cerence_mac_sv.php");
    // "sv-SE" gets the general list: the whole code is compared, not its first two letters. An
    // empty code also falls back to the general list.
    for (const char *code : { "en-GB", "nb", "sv-SE", "" })
        EXPECT_EQ(voices::voiceListPath(QString::fromLatin1(code)),
            "/partner/external/voice_downloader_cerence_mac.php")
            << code;
}

TEST(VoiceListNames, OnlyPlainNamesAndAllowedAddressesPass)
{
    for (const char *name : { "anna.zip", "Anna Kids 2.zip" })
        EXPECT_TRUE(voices::acceptableFileName(QString::fromLatin1(name))) << name;
    // Both kinds of slash are refused, as is a leading dot, which covers "." and ".." as well as
    // hidden files.
    for (const char *name : { "", ".", "..", "../x.zip", "a/b.zip", "a\\b.zip", ".hidden" })
        EXPECT_FALSE(voices::acceptableFileName(QString::fromLatin1(name))) << name;
    // The tests run offline: loopback only.
    EXPECT_TRUE(voices::acceptableDownloadLink("http://127.0.0.1:8080/a.zip"));
    EXPECT_TRUE(voices::acceptableDownloadLink("https://localhost/a.zip"));
    EXPECT_FALSE(voices::acceptableDownloadLink("https://example.org/a.zip"));
    EXPECT_FALSE(voices::acceptableDownloadLink("file:///etc/passwd"));
    // The host is loopback here, so this one fails on its scheme alone, whereas the https address
    // above fails on its host alone. Both parts have to pass.
    EXPECT_FALSE(voices::acceptableDownloadLink("ftp://127.0.0.1/a.zip"));
}

TEST_F(VoiceListTest, TheListIsAskedWithAFormPostAndItsBodyKeptWhateverTheStatus)
{
    // The route answers with an error status and a usable body at once, so the test can tell "the
    // server answered" apart from "the server was content".
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/partner/external/voice_downloader_cerence_mac.php", [](const auto &) {
            return LoopbackHttpServer::status(500, "<voices/>");
        });
    });
    const voices::SyncAnswer answer
        = voices::syncRequest("POST", server.base() + voices::voiceListPath("en-GB"),
            "pword=ABCDEFGHIJ12345", voices::voiceListTimeoutSeconds, voices::maxVoiceListBytes);
    // Stopped before the recorded requests are read, so the count below covers the whole life of
    // the server.
    server.stop();
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body, "<voices/>");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto &r = requests.front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, "pword=ABCDEFGHIJ12345");
    // The test passes no content type, so this header must come from syncRequest itself.
    EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(VoiceListTest, ARequestOffTheComputerIsNotSentOffline)
{
    const voices::SyncAnswer answer
        = voices::syncRequest("POST", "https://example.org/list.php", "pword=x", 1, 100);
    // A refused request is reported through the answer, not by an exception: answered stays false
    // and error holds the reason, so a caller has to look at answered before using status or body.
    EXPECT_FALSE(answer.answered);
    EXPECT_FALSE(answer.error.isEmpty());
}

TEST_F(VoiceListTest, WithoutTheHttpModuleNothingIsSentAndTheAnswerSaysWhy)
{
    // A working route is set up on purpose. If a request were sent after all, it would be
    // recorded, and the check for no requests at the end would fail.
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/list", [](const auto &) {
            return LoopbackHttpServer::ok("<voices/>");
        });
    });
    const QString missing = QStringLiteral("/nonexistent/liblectavo_net.so");
    fw::http::setModuleFileForTesting(missing);
    const voices::SyncAnswer answer
        = voices::syncRequest("POST", server.base() + QStringLiteral("/list"), "pword=x", 5, 100);
    // The module path is set through a free function and not on the request, so it is cleared
    // before the checks. Left in place, it could make later tests in the same process fail.
    fw::http::setModuleFileForTesting({});
    server.stop();
    EXPECT_FALSE(answer.answered);
    EXPECT_TRUE(answer.body.isEmpty());
    // The message has to carry the path that could not be loaded, so that the user can see which
    // file is missing.
    EXPECT_TRUE(answer.error.contains(missing)) << answer.error.toStdString();
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
