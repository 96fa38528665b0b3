// The connection to the user's office: the private pipe's name, the safety check of its
// socket, a fast failure with no office listening, and the notice when the office quits.
#include "platform/apps/office/OfficeConnection.h"

#include "OfficeFixture.h"
#include "support/Fixture.h"
#include "support/Isolation.h"

#include <QFile>

#include <algorithm>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using office::unsafePipeReason;

class OfficeConnectionTest : public testsupport::LectavoTest
{
protected:
    // A Unix socket at path with mode; listening or not (a stale one an office left behind).
    void makeSocket(const QString &path, mode_t mode, bool listening)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        if (listening) {
            ASSERT_EQ(::listen(fd, 1), 0);
            sockets_.push_back(fd);
        } else {
            ::close(fd);
        }
    }
    void TearDown() override
    {
        for (int fd : sockets_)
            ::close(fd);
        LectavoTest::TearDown();
    }
    std::vector<int> sockets_;
};

TEST_F(OfficeConnectionTest, ThePipeIsNamedForTheUserAndTheOfficeIsStartedOnIt)
{
    const QString uid = QString::number(::getuid());
    setEnv("DISPLAY", QStringLiteral(":7"));
    EXPECT_EQ(
        office::userPipeName(), QStringLiteral("lectavo-office-") + uid + QStringLiteral("-7"));
    setEnv("DISPLAY", QString());
    setEnv("WAYLAND_DISPLAY", QString());
    setEnv("XDG_SESSION_ID", QString());
    EXPECT_EQ(office::userPipeName(), QStringLiteral("lectavo-office-") + uid);
    // A test run has a pipe of its own; without one, or with a name that would change the
    // connection string or the socket's path, the program uses the user's.
    EXPECT_TRUE(office::officePipeName().startsWith(QStringLiteral("lectavo-office-test-")));
    for (const auto &[value, expected] : { std::pair(QString(), office::userPipeName()),
             std::pair(QStringLiteral("mine-2.x_y"), QStringLiteral("mine-2.x_y")),
             std::pair(QStringLiteral("a;urp;b"), office::userPipeName()),
             std::pair(QStringLiteral("a,host=b"), office::userPipeName()),
             std::pair(QStringLiteral("../../home/x"), office::userPipeName()),
             std::pair(QString(65, u'a'), office::userPipeName()) }) {
        SCOPED_TRACE(value.toStdString());
        setEnv("LECTAVO_OFFICE_PIPE", value);
        EXPECT_EQ(office::officePipeName(), expected);
    }
    EXPECT_EQ(
        office::officeAcceptArgument(QStringLiteral("p1")), QStringLiteral("pipe,name=p1;urp;"));
    EXPECT_EQ(office::officeConnectUrl(QStringLiteral("p1")),
        QStringLiteral("uno:pipe,name=p1;urp;StarOffice.ComponentContext"));
    EXPECT_EQ(
        office::officeAcceptArgument(), office::officeAcceptArgument(office::officePipeName()));
    // Where the office puts its pipes: the user's id and the name in the shared folder.
    EXPECT_EQ(office::officePipeSocketPath(QStringLiteral("nothing-here")),
        QStringLiteral("/tmp/OSL_PIPE_") + uid + QStringLiteral("_nothing-here"));
}

// A test never reaches an office of the user's: an attempt on the user's own pipe is refused
// and reported, so the case that made it fails (here the report is taken and checked).
TEST_F(OfficeConnectionTest, ATestCannotReachTheUsersOwnOffice)
{
    EXPECT_EQ(
        office::OfficeConnection::connect(office::userPipeName(), std::chrono::milliseconds(100)),
        nullptr);
    const std::vector<std::string> found = testsupport::isolationFindings();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found.front().find(office::userPipeName().toStdString()), std::string::npos)
        << found.front();
    EXPECT_TRUE(testsupport::isolationFindings().empty()) << "each reach is told once";
}

TEST_F(OfficeConnectionTest, OnlyTheUsersOwnSocketThatOthersCannotWriteIsUsed)
{
    const QString regular = path(QStringLiteral("plain-file"));
    {
        QFile f(regular);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString open = path(QStringLiteral("open.sock"));
    makeSocket(open, 0777, true);
    const QString own = path(QStringLiteral("own.sock"));
    makeSocket(own, 0755, true);
    const QString groupWritable = path(QStringLiteral("group.sock"));
    makeSocket(groupWritable, 0775, true);

    struct Case
    {
        QString path;
        QString reasonPart;  // "" for a safe socket
    };
    const Case cases[] = {
        { path(QStringLiteral("missing.sock")), QStringLiteral("is missing") },
        { regular, QStringLiteral("is not a socket") },
        { open, QStringLiteral("can be written by other users") },
        { own, QString() },
        // The user's own group (Debian gives each user one) does not count as others.
        { groupWritable, QString() },
    };
    for (const Case &c : cases) {
        const QString reason = unsafePipeReason(c.path);
        if (c.reasonPart.isEmpty())
            EXPECT_TRUE(reason.isEmpty()) << c.path.toStdString() << ": " << reason.toStdString();
        else
            EXPECT_TRUE(reason.contains(c.reasonPart))
                << c.path.toStdString() << ": " << reason.toStdString();
    }
}

TEST_F(OfficeConnectionTest, AnotherUsersSocketIsRefused)
{
    const QString foreign = path(QStringLiteral("foreign.sock"));
    makeSocket(foreign, 0755, true);
    if (::chown(QFile::encodeName(foreign).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving the socket to another user needs root";
    EXPECT_TRUE(unsafePipeReason(foreign).contains(QStringLiteral("belongs to another user")));
}

TEST_F(OfficeConnectionTest, WithNoOfficeListeningTheConnectionFailsAndSaysWhy)
{
    const QString name = QStringLiteral("lectavo-office-test-none-") + QString::number(::getpid());
    EXPECT_EQ(office::OfficeConnection::connect(name), nullptr);
    EXPECT_TRUE(log().lines().join('\n').contains(QStringLiteral("no office listens")))
        << log().lines().join('\n').toStdString();
}

TEST_F(OfficeConnectionTest, ASocketOthersCanWriteToIsNotConnectedTo)
{
    const QString name = QStringLiteral("lectavo-office-test-open-") + QString::number(::getpid());
    const QString socket = office::officePipeSocketPath(name);
    makeSocket(socket, 0777, true);
    EXPECT_EQ(office::OfficeConnection::connect(name), nullptr);
    QFile::remove(socket);
    EXPECT_TRUE(log().lines().join('\n').contains(
        QStringLiteral("not connecting: %1 can be written by other users").arg(socket)))
        << log().lines().join('\n').toStdString();
}

TEST_F(OfficeConnectionTest, AStaleSocketWithNoOfficeBehindItFails)
{
    const QString name = QStringLiteral("lectavo-office-test-stale-") + QString::number(::getpid());
    const QString socket = office::officePipeSocketPath(name);
    makeSocket(socket, 0755, false);
    EXPECT_EQ(office::OfficeConnection::connect(name), nullptr);
    QFile::remove(socket);
    EXPECT_TRUE(log().lines().join('\n').contains(QStringLiteral("cannot connect")))
        << log().lines().join('\n').toStdString();
}

// The process behind a pipe is the one listening on its socket, as the kernel names it.
TEST_F(OfficeConnectionTest, TheProcessListeningOnThePipeIsKnown)
{
    const QString name
        = QStringLiteral("lectavo-office-test-listener-") + QString::number(::getpid());
    const QString socket = office::officePipeSocketPath(name);
    EXPECT_EQ(office::officePipeListener(name), 0) << "no socket";
    makeSocket(socket, 0755, false);
    EXPECT_EQ(office::officePipeListener(name), 0) << "a stale socket";
    QFile::remove(socket);
    makeSocket(socket, 0755, true);
    EXPECT_EQ(office::officePipeListener(name), qint64(::getpid()));
    // A listener that takes none of its connections (a stopped office): once its queue is
    // full, a connection would wait for it, and the look says so instead of waiting.
    const QByteArray path = QFile::encodeName(socket);
    std::vector<int> queued;
    for (int i = 0; i < 64; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        const bool taken
            = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        queued.push_back(fd);
        if (!taken)
            break;
    }
    EXPECT_EQ(office::officePipeListener(name), -1) << "a listener whose queue is full";
    for (const int fd : queued)
        ::close(fd);
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    EXPECT_EQ(office::officePipeListener(name), 0) << "a socket others can write to";
    QFile::remove(socket);
}

TEST_F(OfficeConnectionTest, ARunningOfficeIsReachedAndItsQuittingIsNoticed)
{
    LECTAVO_NEED_OFFICE();
    auto connection = officetest::SharedOffice::instance().connect();
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->isConnected());
    int dropped = 0;
    connection->onDropped = [&] {
        ++dropped;
    };
    officetest::SharedOffice::instance().stop();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] {
            return dropped > 0;
        },
        15000));
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(connection->isConnected());
}

TEST_F(OfficeConnectionTest, ClosingTheConnectionIsNotADrop)
{
    LECTAVO_NEED_OFFICE();
    auto connection = officetest::SharedOffice::instance().connect();
    ASSERT_NE(connection, nullptr);
    int dropped = 0;
    connection->onDropped = [&] {
        ++dropped;
    };
    connection->close();
    EXPECT_FALSE(connection->isConnected());
    testsupport::pumpFor(300);
    EXPECT_EQ(dropped, 0);
    // The office itself goes on: a new connection reaches it.
    EXPECT_NE(officetest::SharedOffice::instance().connect(), nullptr);
}

}  // namespace
