// Reading another application's selection on a private X server: the text comes whole and
// decoded, also when its owner sends it in chunks, while the calling thread's own work runs
// between the steps; an owner that dies or falls silent partway ends the transfer with a reason
// and no text.
#include "platform/macos/X11SelectionTransfer.h"

#include "support/Fixture.h"
#include "support/SelectionText.h"
#include "support/XServer.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

class X11SelectionTransferTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        if (!server.start())
            GTEST_SKIP() << "Xvfb could not start";
    }
    void TearDown() override
    {
        if (owner) {
            owner->kill();
            owner->waitForFinished(testsupport::kHangMs);
        }
        LectavoTest::TearDown();
    }
    // Starts the other application holding a selection of bytes bytes; false when it did not
    // come up.
    bool hold(std::size_t bytes, const QStringList &more = {})
    {
        owner = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        owner->setProcessEnvironment(environment);
        owner->start(QStringLiteral(LECTAVO_SELECTION_OWNER),
            QStringList { QStringLiteral("--bytes"), QString::number(bytes) } + more);
        while (!owner->canReadLine() && owner->waitForReadyRead(testsupport::kHangMs)) { }
        return owner->readLine().trimmed() == "ready";
    }
    macos::SelectionTransfer transfer(int silentMs = testsupport::kHangMs, qsizetype mostBytes = -1)
    {
        return macos::x11TransferSelection(
            server.display().toLatin1(), QByteArrayLiteral("PRIMARY"),
            [this] {
                ++steps;
            },
            silentMs, mostBytes);
    }

    testsupport::XServer server;
    std::unique_ptr<QProcess> owner;
    int steps = 0;  // the caller's turns between the transfer's steps
};

TEST_F(X11SelectionTransferTest, TheTextComesWholeInOneGoOrInChunks)
{
    const struct
    {
        const char *what;
        std::size_t bytes;
        const char *chunk;
    } cases[] = {
        { "in one property", 2000, "65536" },
        { "in chunks, the last one short", 3 * 1024 * 1024 + 17, "65536" },
        { "in chunks of a few bytes, a letter split between two", 1000, "3" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(hold(c.bytes, { QStringLiteral("--chunk"), QLatin1String(c.chunk) }));
        steps = 0;
        const macos::SelectionTransfer read = transfer();
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        const QString expected = QString::fromStdString(testsupport::selectionText(c.bytes));
        ASSERT_EQ(read.text.size(), expected.size());
        EXPECT_TRUE(read.text == expected);
        EXPECT_TRUE(read.text.contains(QStringLiteral("\u00f67 "))) << "decoded as UTF-8";
        owner->kill();
        owner->waitForFinished(testsupport::kHangMs);
    }
}

TEST_F(X11SelectionTransferTest, TheCallersWorkRunsWhileALargeTextComes)
{
    // Some 320 chunks, each a round trip: more than one of the caller's 10 ms steps anywhere.
    constexpr std::size_t bytes = 20 * 1024 * 1024;
    ASSERT_TRUE(hold(bytes, { QStringLiteral("--chunk"), QStringLiteral("65536") }));
    const macos::SelectionTransfer read = transfer();
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.text.size(), QString::fromStdString(testsupport::selectionText(bytes)).size());
    EXPECT_GT(steps, 1);
}

// A text longer than the caller takes is not read on: its owner's size (of the property, or
// announced ahead of the chunks) is enough to know. Up to the bound it comes whole.
TEST_F(X11SelectionTransferTest, ATextBeyondTheCallersBoundIsNotReadAndSaysSo)
{
    const struct
    {
        const char *what;
        std::size_t bytes;
        const char *chunk;
        qsizetype most;
        bool tooLong;
    } cases[] = {
        { "in one property, a byte beyond", 2001, "65536", 2000, true },
        { "in one property, at the bound", 2000, "65536", 2000, false },
        { "in chunks, far beyond", 8 * 1024 * 1024, "65536", 1024 * 1024, true },
        { "in chunks, at the bound", 200 * 1024, "65536", 200 * 1024, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(hold(c.bytes, { QStringLiteral("--chunk"), QLatin1String(c.chunk) }));
        const macos::SelectionTransfer read = transfer(testsupport::kHangMs, c.most);
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        EXPECT_EQ(read.tooLong, c.tooLong);
        if (c.tooLong)
            EXPECT_TRUE(read.text.isEmpty());
        else
            EXPECT_EQ(read.text.size(),
                QString::fromStdString(testsupport::selectionText(c.bytes)).size());
        owner->kill();
        owner->waitForFinished(testsupport::kHangMs);
    }
}

TEST_F(X11SelectionTransferTest, NothingSelectedIsNoTextAndNoFault)
{
    const macos::SelectionTransfer read = transfer();
    EXPECT_TRUE(read.text.isEmpty());
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
}

TEST_F(X11SelectionTransferTest, AnOwnerThatDiesPartwayGivesNoTextAndSaysWhy)
{
    ASSERT_TRUE(hold(4 * 1024 * 1024, { QStringLiteral("--die-after"), QStringLiteral("3") }));
    // Only the owner's end can end this wait early: it would otherwise last the whole bound.
    const macos::SelectionTransfer read = transfer();
    EXPECT_TRUE(read.text.isEmpty());
    EXPECT_EQ(read.error, QStringLiteral("the selection's owner went away during the transfer"));
}

TEST_F(X11SelectionTransferTest, AnOwnerThatFallsSilentPartwayGivesNoTextAndSaysWhy)
{
    ASSERT_TRUE(hold(4 * 1024 * 1024, { QStringLiteral("--silent-after"), QStringLiteral("3") }));
    const macos::SelectionTransfer read = transfer(300);
    EXPECT_TRUE(read.text.isEmpty());
    EXPECT_EQ(read.error, QStringLiteral("the selection's owner sent nothing for 300 ms"));
}

TEST_F(X11SelectionTransferTest, NoServerIsNoTextAndSaysWhy)
{
    const macos::SelectionTransfer read = macos::x11TransferSelection(
        QByteArrayLiteral(":4094"), QByteArrayLiteral("PRIMARY"), {}, 300);
    EXPECT_TRUE(read.text.isEmpty());
    EXPECT_EQ(read.error, QStringLiteral("no connection to the X server"));
}

}  // namespace
