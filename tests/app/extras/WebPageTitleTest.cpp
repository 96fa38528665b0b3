// The title of a web page for the Extras list, fetched from a loopback server that runs on a
// thread of its own (the fetch keeps the main thread waiting): the title cut, the answers for
// pages without one, invalid addresses, a server that never answers and an oversized page.
#include "extras/WebPageTitle.h"

#include "app/support/AppFixture.h"
#include "core/AppTexts.h"
#include "platform/framework/Http.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "support/ThreadedLoopbackServer.h"

#include <QElapsedTimer>

namespace {

using testsupport::LoopbackHttpServer;

// The methods of the requests a threaded server received.
QStringList methods(testsupport::ThreadedLoopbackServer &server)
{
    // The requests are gathered on the server's thread, so it is stopped before they are read. The
    // server answers nothing afterwards, so call this only after the last fetch.
    server.stop();
    QStringList out;
    for (const auto &r : server.requests())
        out << QString::fromLatin1(r.method);
    return out;
}

// Checks the cut alone, with no server. The markers match in either case, blanks and entities such
// as &amp; stay as they are, and a missing end marker gives the rest of the body. A second opening
// marker ends the title too: "first<title>second" gives "first". The last body holds UTF-8 bytes,
// so \xc3\xa4 must come out as one letter.
TEST(WebPageTitleCut, TheTitleIsCutBetweenTheMarkers)
{
    const std::vector<std::pair<QByteArray, QString>> cases = {
        { "<html><head><title>Example</title></head></html>", QStringLiteral("Example") },
        { "<TITLE>Upper</TITLE>", QStringLiteral("Upper") },
        { "<title>\n  Spaced &amp; kept \n</title>", QStringLiteral("\n  Spaced &amp; kept \n") },
        { "<title>no end", QStringLiteral("no end") },
        { "<title>first<title>second</title>", QStringLiteral("first") },
        { "<title></title>", QString() },
        { "no title here", QString() },
        { "<title>R\xc3\xa4ksm\xc3\xb6rg\xc3\xa5s</title>", QStringLiteral("Räksmörgås") },
    };
    for (const auto &[body, title] : cases)
        EXPECT_EQ(extras::titleFromBody(body), title) << body.constData();
}

class WebPageTitleTest : public apptest::AppTest
{
protected:
    void TearDown() override
    {
        // The limit is set through a free function and outlives the test object, so it is put back
        // here even when an assertion left the test early.
        extras::setTitleFetchTimeoutForTesting(0);
        AppTest::TearDown();
    }
};

TEST_F(WebPageTitleTest, APageGivesItsTitleThroughOneGet)
{
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/page", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("<html><title>Example</title></html>");
        });
        s.on("/untitled", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("<html><body>hi</body></html>");
        });
        s.on("/missing", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::status(404, "<title>Not here</title>");
        });
    });
    EXPECT_EQ(extras::GetHTMLTitleFromURL(server.base() + QStringLiteral("/page")),
        QStringLiteral("Example"));
    const QString untitled = server.base() + QStringLiteral("/untitled");
    // A page without a title gives back the very address that was asked for.
    EXPECT_EQ(extras::GetHTMLTitleFromURL(untitled), untitled);
    EXPECT_EQ(extras::GetHTMLTitleFromURL(server.base() + QStringLiteral("/missing")),
        QStringLiteral("Not here"))
        << "an error page answers with its own title";
    // One GET for each of the three calls: no HEAD goes ahead, and the 404 is not tried again.
    EXPECT_EQ(methods(server), (QStringList { "GET", "GET", "GET" }));
}

TEST_F(WebPageTitleTest, WithoutTheHttpModuleTheAddressStandsAndNothingIsFetched)
{
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/page", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("<html><title>Example</title></html>");
        });
    });
    fw::http::setModuleFileForTesting(QStringLiteral("/nonexistent/liblectavo_net.so"));
    const QString address = server.base() + QStringLiteral("/page");
    const QString title = extras::GetHTMLTitleFromURL(address);
    // Put back before the checks, as the second half of the test needs the module for a real
    // fetch.
    fw::http::setModuleFileForTesting({});
    EXPECT_EQ(title, address);
    // Reading the methods stops this server, which is why the second half starts another one.
    EXPECT_TRUE(methods(server).isEmpty());
    // With the module back the same page gives its title.
    testsupport::ThreadedLoopbackServer again([](LoopbackHttpServer &s) {
        s.on("/page", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("<html><title>Example</title></html>");
        });
    });
    EXPECT_EQ(extras::GetHTMLTitleFromURL(again.base() + QStringLiteral("/page")),
        QStringLiteral("Example"));
}

TEST_F(WebPageTitleTest, AnAddressThatIsNoWebAddressIsInvalidAndNothingIsFetched)
{
    // The cases are two other schemes, a word that merely begins with http, a scheme without a
    // host, and blanks only. Each gives the error text, not the address as a failed fetch does.
    for (const QString &address :
        { QStringLiteral("file:///etc/passwd"), QStringLiteral("gopher://127.0.0.1/"),
            QStringLiteral("httpnothing"), QStringLiteral("http://"), QStringLiteral("  ") })
        EXPECT_EQ(extras::GetHTMLTitleFromURL(address), AppTexts::strErrorInvalidURL())
            << address.toStdString();
    EXPECT_EQ(extras::lastTitleFetchBytesRead(), 0);
}

TEST_F(WebPageTitleTest, AServerThatNeverAnswersGivesTheAddressWhenTheTimeRunsOut)
{
    // A short limit keeps the test quick; TearDown puts it back.
    extras::setTitleFetchTimeoutForTesting(300);
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/slow", [](const LoopbackHttpServer::Request &) {
            LoopbackHttpServer::Response r;
            // The request is taken but no response is sent, so only the time limit can end the
            // fetch.
            r.answer = false;
            return r;
        });
    });
    const QString slow = server.base() + QStringLiteral("/slow");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(extras::GetHTMLTitleFromURL(slow), slow);
    // The bound is far above the limit of 300 to allow for a slow machine, yet it still catches a
    // wait that ignores the limit.
    EXPECT_LT(clock.elapsed(), 5000) << "the limit ends the wait";

    // A port where nobody listens: the address too.
    const QString closed = QStringLiteral("http://127.0.0.1:1/");
    EXPECT_EQ(extras::GetHTMLTitleFromURL(closed), closed);
}

TEST_F(WebPageTitleTest, AtMostOneMebibyteOfAnOversizedPageIsRead)
{
    // The filler is 3 * 1024 * 1024 = 3145728 bytes, three times the 1048576 that may be read. The
    // handlers capture it by value, which is cheap as QByteArray shares its data between copies.
    const QByteArray filler(3 * 1024 * 1024, 'x');
    testsupport::ThreadedLoopbackServer server([filler](LoopbackHttpServer &s) {
        s.on("/early", [filler](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("<title>Early</title>" + filler);
        });
        s.on("/late", [filler](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok(filler + "<title>Late</title>");
        });
    });
    EXPECT_EQ(extras::GetHTMLTitleFromURL(server.base() + QStringLiteral("/early")),
        QStringLiteral("Early"));
    // Reading goes on after the title has arrived: the count reaches the limit although the title
    // stands in the first bytes.
    EXPECT_EQ(extras::lastTitleFetchBytesRead(), extras::titleFetchMaxBytes);
    const QString late = server.base() + QStringLiteral("/late");
    // The title starts at byte 3145728, so the part that was read holds none and the address is
    // the answer.
    EXPECT_EQ(extras::GetHTMLTitleFromURL(late), late) << "the title lies past the limit";
    EXPECT_EQ(extras::lastTitleFetchBytesRead(), extras::titleFetchMaxBytes);
}

TEST_F(WebPageTitleTest, OfflineOnlyLoopbackAddressesAreFetched)
{
    const QString away = QStringLiteral("https://www.example.org/");
    macos::setNetworkOfflineOverride(true);
    // An address without a scheme is not an invalid one: it comes back exactly as typed, with no
    // scheme put in front.
    EXPECT_EQ(extras::GetHTMLTitleFromURL(QStringLiteral("www.example.org/")),
        QStringLiteral("www.example.org/"));
    EXPECT_EQ(extras::GetHTMLTitleFromURL(away), away);
    // No byte was read, so the addresses above come from the offline check and not from a failed
    // download.
    EXPECT_EQ(extras::lastTitleFetchBytesRead(), 0);
}

TEST_F(WebPageTitleTest, RedirectsAreFollowedOnlyToWebAddresses)
{
    // Both redirects carry a title of their own, "Moved", so a fetch that took the body of the 302
    // itself would show in the results.
    testsupport::ThreadedLoopbackServer server([](LoopbackHttpServer &s) {
        s.on("/page", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("<title>Landed</title>");
        });
        s.on("/hop", [](const LoopbackHttpServer::Request &) {
            LoopbackHttpServer::Response r
                = LoopbackHttpServer::status(302, "<title>Moved</title>");
            // The target is relative and has to be resolved against the server's base address
            // before it is fetched.
            r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/page")));
            return r;
        });
        s.on("/tofile", [](const LoopbackHttpServer::Request &) {
            LoopbackHttpServer::Response r
                = LoopbackHttpServer::status(302, "<title>Moved</title>");
            r.headers.append(qMakePair(QByteArray("Location"), QByteArray("file:///etc/hostname")));
            return r;
        });
    });
    EXPECT_EQ(extras::GetHTMLTitleFromURL(server.base() + QStringLiteral("/hop")),
        QStringLiteral("Landed"));
    // Not followed: nothing of the file is read, and the answer is the address.
    const QString toFile = server.base() + QStringLiteral("/tofile");
    EXPECT_EQ(extras::GetHTMLTitleFromURL(toFile), toFile);
    // The three requests are /hop, the /page it leads to, and /tofile; the refused redirect adds
    // none.
    EXPECT_EQ(methods(server), (QStringList { "GET", "GET", "GET" }));
}

}  // namespace
