// Every test process stands outside the user's session: folders of its own, no display and no
// session bus of the user's, an office pipe of its own, all given on to the programs it starts.
#include "support/Isolation.h"

#include "support/Fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Outside the fixture, which gives each case folders of its own on top.
TEST(IsolationTest, TheProcessHasFoldersBusesAndAnOfficePipeOfItsOwn)
{
    const QString root = QString::fromStdString(testsupport::processRoot());
    ASSERT_FALSE(root.isEmpty());
    EXPECT_TRUE(QFileInfo(root).isDir());
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
             "XDG_STATE_HOME", "XDG_RUNTIME_DIR" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(qEnvironmentVariable(name).startsWith(root + u'/'))
            << qEnvironmentVariable(name).toStdString();
    }
    EXPECT_EQ(QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                | QFile::WriteOther | QFile::ExeOther),
        QFile::Permissions());
    for (const char *name :
        { "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(qEnvironmentVariableIsEmpty(name)) << qgetenv(name).toStdString();
    }
    EXPECT_TRUE(qEnvironmentVariable("LECTAVO_OFFICE_PIPE").startsWith(u"lectavo-office-test-"));
    EXPECT_TRUE(testsupport::isolationFindings().empty());
}

class IsolationFixtureTest : public testsupport::LectavoTest
{ };

// A value of the user's that a case brings back is a finding, which fails the case at its end;
// here it is taken and checked instead.
TEST_F(IsolationFixtureTest, AValueOfTheUsersOwnIsAFinding)
{
    EXPECT_TRUE(testsupport::isolationFindings().empty());
    // The user's own values are known only in a process that was started by the user; a
    // process started by a test keeps the private values it was given.
    QProcessEnvironment env = testsupport::childCasesEnvironment();
    env.remove(QStringLiteral("LECTAVO_TEST_ISOLATED"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));
    EXPECT_EQ(testsupport::childCasesFailure(
                  QStringLiteral("IsolationChild.DISABLED_BringsBackTheUsersValues"), env),
        "");
}

// Runs in the process started above, as if started by a user whose display is :4242.
TEST(IsolationChild, DISABLED_BringsBackTheUsersValues)
{
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY"));
    EXPECT_TRUE(testsupport::isolationFindings().empty());
    qputenv("DISPLAY", ":4242");
    const std::vector<std::string> found = testsupport::isolationFindings();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found.front().find("DISPLAY"), std::string::npos) << found.front();
    qunsetenv("DISPLAY");
    EXPECT_TRUE(testsupport::isolationFindings().empty());
}

}  // namespace
