#include "platform/macos/Workspace.h"

#include "platform/framework/Error.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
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
        macos::setWorkspaceRecorder(nullptr);
        macos::setHelpFolder(QString());
        LectavoTest::TearDown();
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

}  // namespace
