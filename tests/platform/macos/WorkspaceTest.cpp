/*
 * Checks how addresses, the help and application bundles are handed to the desktop. The fixture
 * puts a recorder in place for each test, so a request ends up in a list that can be compared. The
 * last test takes the recorder away and sets a shell script as the opener, then pumps events until
 * the opener processes are gone before it looks at what was reported. Recorder, help folder and
 * opener are settings outside the fixture, so TearDown puts them back for the next test.
 */
#include "platform/macos/Workspace.h"

#include "platform/framework/Error.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <cerrno>

namespace {

class WorkspaceTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        macos::setWorkspaceRecorder(&requests);
    }
    void TearDown() override
    {
        // The recorder points into this fixture's own vector, so it must be cleared before the
        // fixture is destroyed.
        macos::setWorkspaceRecorder(nullptr);
        macos::setHelpFolder(QString());
        macos::setAddressOpener(QString());
        LectavoTest::TearDown();
    }
    // The desktop's opener as a script that writes its arguments down and ends with code.
    QString opener(int code)
    {
        // The exit code is part of the name, so opener(0) and opener(3) can exist side by side in
        // one list of cases.
        const QString file = path(QStringLiteral("opener-%1").arg(code));
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The arguments are written to a .tmp file and then moved, so the final name never shows a
        // half-written file. Both placeholders are filled by one arg call, so a %2 inside the path
        // would stay untouched.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp'\n"
                                    "mv '%1.tmp' '%1'\nexit %2\n")
                         .arg(arguments(), QString::number(code))
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }
    QString arguments() { return path(QStringLiteral("arguments")); }
    // The openers started have ended and been answered.
    static bool openersDone()
    {
        // This is also true before any process has started, so it means something only after the
        // call that starts one.
        return QCoreApplication::instance()->findChildren<QProcess *>().isEmpty();
    }
    std::vector<macos::WorkspaceRequest> requests;
};

TEST_F(WorkspaceTest, AddressesAndTheHelpGoToTheRecorder)
{
    macos::Workspace::openURL(QStringLiteral("https://example.com/a?b=c%20d"));
    EXPECT_THROW(macos::Workspace::openURL(QStringLiteral("no address")), fw::Error);
    EXPECT_THROW(macos::Workspace::openHelpBook(), fw::IOError) << "no help is installed here";
    const QString help = path(QStringLiteral("Help"));
    ASSERT_TRUE(QDir().mkpath(help));
    QFile index(help + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    macos::setHelpFolder(help);
    macos::Workspace::openHelpBook();
    // Only two requests are expected: the refused address and the missing help threw without
    // leaving a record.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0],
        (macos::WorkspaceRequest { macos::WorkspaceRequest::Kinds::URL,
            QStringLiteral("https://example.com/a?b=c%20d") }));
    EXPECT_EQ(requests[1].kind, macos::WorkspaceRequest::Kinds::HelpBook);
    EXPECT_EQ(
        requests[1].target, QUrl::fromLocalFile(help + QStringLiteral("/index.html")).toString());
}

TEST_F(WorkspaceTest, ABundlesProgramIsNamedByItsInformationOrItsName)
{
    const QString bundle = path(QStringLiteral("Rizzet.app"));
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS")));
    // There is no Info.plist yet, so the name comes from the bundle's: Rizzet.app gives Rizzet.
    // The program itself need not exist for this.
    EXPECT_EQ(macos::Workspace::bundleExecutable(fw::FolderItem(bundle)).NativePath(),
        bundle + QStringLiteral("/Contents/MacOS/Rizzet"));
    QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
               "<string>RizzetUpdater</string></dict></plist>");
    info.close();
    EXPECT_EQ(macos::Workspace::bundleExecutable(fw::FolderItem(bundle)).NativePath(),
        bundle + QStringLiteral("/Contents/MacOS/RizzetUpdater"));
    EXPECT_THROW(macos::Workspace::openApplication(fw::FolderItem(bundle)), fw::IOError)
        << "a bundle without its program cannot be opened";
}

// The desktop's opener gets the address as its one argument; when it ends with an error (no
// application takes the address) or cannot start, the caller hears of it, with the address.
TEST_F(WorkspaceTest, TheOpenersAnswerIsPassedOn)
{
    macos::setWorkspaceRecorder(nullptr);
    const QString address = QStringLiteral("https://example.com/a?b=c&d=%20e");
    struct Case
    {
        const char *name;
        QString opener;
        bool opens;
        bool runs;
    };
    for (const Case &c : { Case { "it opens", opener(0), true, true },
             Case { "no application takes it", opener(3), false, true },
             Case { "the opener cannot start", path(QStringLiteral("no such opener")), false,
                 false } }) {
        SCOPED_TRACE(c.name);
        // The cases share this file; one left by the second case would make the third look as if
        // its opener had run.
        QFile::remove(arguments());
        macos::setAddressOpener(c.opener);
        QStringList notOpened;
        macos::Workspace::openURL(address, [&](const QString &target) {
            notOpened << target;
        });
        ASSERT_TRUE(testsupport::pumpUntil(&WorkspaceTest::openersDone));
        EXPECT_EQ(notOpened, c.opens ? QStringList() : QStringList { address });
        QFile got(arguments());
        EXPECT_EQ(got.open(QIODevice::ReadOnly), c.runs);
        if (c.runs) {
            // The leading 1 is the script's argument count, which shows that the & and ? did not
            // split the address.
            EXPECT_EQ(QString::fromUtf8(got.readAll()), QStringLiteral("1\n") + address + '\n');
        }
    }
    // The help goes the same way, as its file's address.
    const QString help = path(QStringLiteral("Help"));
    ASSERT_TRUE(QDir().mkpath(help));
    QFile index(help + QStringLiteral("/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    macos::setHelpFolder(help);
    // A failing code is needed here, since a successful opener leaves notOpened empty and would
    // not reveal the address used.
    macos::setAddressOpener(opener(4));
    QStringList notOpened;
    macos::Workspace::openHelpBook([&](const QString &target) {
        notOpened << target;
    });
    ASSERT_TRUE(testsupport::pumpUntil(&WorkspaceTest::openersDone));
    EXPECT_EQ(notOpened,
        QStringList { QUrl::fromLocalFile(help + QStringLiteral("/index.html")).toString() });
}

}  // namespace
