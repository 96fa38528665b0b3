// The HTTP module as the program opens it: a URL connection's request through it to a loopback
// server, a module that cannot be opened, and the loopback test that replaced Qt Network's.
#include "platform/framework/Http.h"

#include "platform/framework/URLConnection.h"
#include "support/Fixture.h"
#include "support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTemporaryDir>

#include <optional>

namespace {

// The module file is a setting shared by the whole process. It is put back after each case, even
// one that failed halfway, so that the next case opens the installed module.
class HttpTest : public testsupport::LectavoTest
{
protected:
    void TearDown() override
    {
        fw::http::setModuleFileForTesting({});
        LectavoTest::TearDown();
    }
};

// Keeps what a request ended with, so that a test can wait for the outcome and then look at it.
// The optionals tell "nothing yet" from a real value of 0.
class RecordingConnection : public fw::URLConnection
{
public:
    std::optional<std::int64_t> status;
    QByteArray content;
    QString url;
    std::optional<std::int64_t> error;
    QString errorMessage;
    // An answer with any HTTP status ends the request just as an error does, so a wait on this
    // also stops when the request fails.
    bool ended() const { return status || error; }

protected:
    void ContentReceived(
        const QString &address, std::int64_t httpStatus, const QByteArray &body) override
    {
        url = address;
        status = httpStatus;
        content = body;
    }
    void Error(std::int64_t number, const QString &message) override
    {
        error = number;
        errorMessage = message;
    }
};

TEST_F(HttpTest, ARequestGoesThroughTheModuleAndItsAnswerComesBack)
{
    testsupport::LoopbackHttpServer server;
    server.on("/echo", [](const testsupport::LoopbackHttpServer::Request &r) {
        return testsupport::LoopbackHttpServer::ok(
            "got " + r.method + " " + r.body, { { "X-Answer", "yes" } });
    });
    // The Location is a path without a host, so it has to be resolved against the address that was
    // asked for.
    server.on("/moved", [](const testsupport::LoopbackHttpServer::Request &) {
        auto r = testsupport::LoopbackHttpServer::status(302);
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/echo")));
        return r;
    });
    auto connection = std::make_shared<RecordingConnection>();
    // Set before Send, so that the body and its type go out with the request.
    connection->SetRequestContent("a=1", QStringLiteral("application/x-www-form-urlencoded"));
    connection->Send(QStringLiteral("POST"), server.base() + QStringLiteral("/echo"), 5);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return connection->ended();
    }));
    // A request that ended without an error has a status, which the dereference below relies on.
    ASSERT_FALSE(connection->error) << connection->errorMessage.toStdString();
    EXPECT_EQ(*connection->status, 200);
    EXPECT_EQ(connection->content, QByteArray("got POST a=1"));
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].headers.value("content-type"),
        QByteArray("application/x-www-form-urlencoded"));
    EXPECT_TRUE(connection->ResponseHeaders().contains(
        QPair<QByteArray, QByteArray>(QByteArray("X-Answer"), QByteArray("yes"))));

    // A redirect is followed, and the answer names where it came from.
    auto moved = std::make_shared<RecordingConnection>();
    moved->Send(QStringLiteral("GET"), server.base() + QStringLiteral("/moved"), 5);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return moved->ended();
    }));
    EXPECT_EQ(moved->status.value_or(-1), 200);
    // The blank at the end is the handler's separator, followed by an empty body: "got " + "GET" +
    // " " + "".
    EXPECT_EQ(moved->content, QByteArray("got GET "));
    EXPECT_EQ(moved->url, server.base() + QStringLiteral("/echo"));
}

TEST_F(HttpTest, AModuleThatCannotBeOpenedFailsTheRequestAsADeadNetworkDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is new and empty, so the path is sure to name no file.
    const QString missing = dir.filePath(QStringLiteral("liblectavo_net.so"));
    fw::http::setModuleFileForTesting(missing);
    QString why;
    // Without the module there is no session, and the reason handed back names the file that was
    // tried.
    EXPECT_EQ(fw::http::newSession(nullptr, why), nullptr);
    EXPECT_TRUE(why.contains(missing)) << why.toStdString();

    testsupport::LoopbackHttpServer server;
    // This handler must stay unused while the module is missing. The last request of the case,
    // made with the installed module, is the one that gets its "never".
    server.on("/", [](const testsupport::LoopbackHttpServer::Request &) {
        return testsupport::LoopbackHttpServer::ok("never");
    });
    auto connection = std::make_shared<RecordingConnection>();
    connection->Send(QStringLiteral("GET"), server.base() + QStringLiteral("/"), 5);
    EXPECT_FALSE(connection->ended()) << "the failure comes after Send has returned";
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return connection->ended();
    }));
    EXPECT_EQ(connection->error.value_or(0), fw::URLErrors::NotConnectedToInternet);
    EXPECT_FALSE(connection->status);
    // The server was up and had an answer ready, so the error came from the module and no request
    // got past it.
    EXPECT_TRUE(server.requests.empty());
    // Logged once, however many requests fail.
    const QStringList lines = log().lines().filter(missing);
    // The missing module was needed twice, by newSession and by Send, yet its path may stand in
    // one line only.
    EXPECT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();

    // Back to the installed module, requests work again.
    fw::http::setModuleFileForTesting({});
    auto again = std::make_shared<RecordingConnection>();
    again->Send(QStringLiteral("GET"), server.base() + QStringLiteral("/"), 5);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return again->ended();
    }));
    EXPECT_EQ(again->status.value_or(-1), 200);
    EXPECT_EQ(again->content, QByteArray("never"));
}

TEST_F(HttpTest, LoopbackAddressesAreThoseQtNetworkCallsLoopback)
{
    for (const char *host :
        { "127.0.0.1", "127.255.1.2", "127.1", "126.0.0.1", "128.0.0.1", "0.0.0.0", "10.0.0.1",
            "::1", "::2", "::", "::ffff:127.0.0.1", "::ffff:10.0.0.1", "0:0:0:0:0:0:0:1",
            "fe80::1%lo", "localhost", "", "127.0.0.1 x", "127.0.0.1.2", "1270.0.0.1", "abc" }) {
        SCOPED_TRACE(host);
        const QString text = QString::fromLatin1(host);
        // QHostAddress parses the text and looks up no names, so "localhost" gives a null address
        // and counts as not loopback.
        const QHostAddress oracle(text);
        EXPECT_EQ(fw::http::isLoopbackAddress(text), !oracle.isNull() && oracle.isLoopback());
    }
}

}  // namespace
