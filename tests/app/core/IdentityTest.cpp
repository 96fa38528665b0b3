/*
 * Checks how the program works out its own names. GlobalMod::identityOf takes an executable path
 * and a running name and returns title, folder and bundle name, so its cases need no fixture.
 * GlobalMod::AppStartup fills the shared GlobalMod state from the running process, so its case
 * runs on ServicesTest. The defaults case resets that shared state first, because an earlier test
 * in the same process may have filled it.
 */
#include "ServicesTestSupport.h"
#include "platform/framework/Error.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using servicestest::ServicesTest;

TEST(IdentityDefaults, BeforeStartUpTheNamesAreTheProgramsOwn)
{
    GlobalMod::resetState();
    const auto &s = GlobalMod::state();
    EXPECT_EQ(s.appTitle, QStringLiteral("Lectavo"));
    EXPECT_EQ(s.appName, QStringLiteral("Lectavo.app"));
    EXPECT_EQ(s.appWindowTitle, QStringLiteral("Lectavo DEBUG"));
    EXPECT_TRUE(s.appFolder.isNull());
    EXPECT_TRUE(s.appID.isEmpty());
    EXPECT_EQ(s.currentVantraAppName, 0);
    EXPECT_FALSE(s.canUseGA);
    EXPECT_EQ(s.rowColourEven, fw::Color::Black());
    EXPECT_EQ(s.rowColourOdd, fw::Color::Black());
}

TEST(Identity, TheTitleLosesEveryDebugEndingInAnyLetterCase)
{
    struct Case
    {
        const char *running;
        const char *title;
    };
    // The ending is taken off repeatedly: "Lectavo.Debug.debug" becomes "Lectavo.Debug" and then
    // "Lectavo". "debugger" stays whole because it does not end in ".debug".
    const Case cases[] = { { "Lectavo", "Lectavo" }, { "Lectavo.debug", "Lectavo" },
        { "Lectavo.DEBUG", "Lectavo" }, { "Lectavo.Debug.debug", "Lectavo" },
        { "Pomerel svenska.debug", "Pomerel svenska" }, { "debugger", "debugger" } };
    for (const Case &c : cases) {
        const auto id = GlobalMod::identityOf(
            QStringLiteral("/Applications/Lectavo.app/Contents/MacOS/Lectavo"),
            QLatin1String(c.running));
        EXPECT_EQ(id.appTitle, QLatin1String(c.title)) << c.running;
    }
}

TEST(Identity, ABundleInstalledInAFolderIsFoundAgainThroughThatFolder)
{
    const auto id = GlobalMod::identityOf(
        QStringLiteral("/Applications/Tools/Lectavo.app/Contents/MacOS/Lectavo"),
        QStringLiteral("Lectavo"));
    EXPECT_EQ(id.appFolder.NativePath(), QStringLiteral("/Applications/Tools"));
    EXPECT_EQ(id.appName, QStringLiteral("Lectavo.app"));
    EXPECT_EQ(id.appFolder.Child(id.appName).NativePath(),
        QStringLiteral("/Applications/Tools/Lectavo.app"));
}

TEST(Identity, AProgramTreeStandsForTheBundle)
{
    // With no .app in the path, the folder above bin takes the bundle's place:
    // /opt/lectavo-10/bin/Lectavo gives the name lectavo-10 in the folder /opt.
    const auto id = GlobalMod::identityOf(
        QStringLiteral("/opt/lectavo-10/bin/Lectavo"), QStringLiteral("Lectavo"));
    EXPECT_EQ(id.appFolder.NativePath(), QStringLiteral("/opt"));
    EXPECT_EQ(id.appName, QStringLiteral("lectavo-10"));
    // A bare program name has no folders above it to take a bundle from, so it is refused with an
    // error instead of giving an empty identity.
    EXPECT_THROW(
        GlobalMod::identityOf(QStringLiteral("Lectavo"), QStringLiteral("Lectavo")), fw::Error);
}

class AppStartupTest : public ServicesTest
{ };

TEST_F(AppStartupTest, FillsTheValuesFromTheRunningProgram)
{
    // The provider has to be in place before AppStartup, which takes the row colours from it: the
    // first colour becomes the even rows', the second the odd rows'.
    macos::setAlternatingColorsProvider([] {
        return std::vector<fw::Color> { fw::Color::RGB(1, 2, 3), fw::Color::RGB(4, 5, 6) };
    });
    GlobalMod::AppStartup();
    const auto &s = GlobalMod::state();
    // The tests run from <build>/tests/app_tests: the build tree stands for the bundle.
    const QDir tree(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    // The path is made canonical first, since the last part of the raw path is ".." and not the
    // tree's name.
    EXPECT_EQ(s.appName, QDir(tree.canonicalPath()).dirName());
    EXPECT_EQ(s.appFolder.Child(s.appName).NativePath(), tree.canonicalPath());
    EXPECT_EQ(s.appTitle, QCoreApplication::applicationName());
    EXPECT_EQ(s.appID, QStringLiteral("com.vantrasoftware.") + QCoreApplication::applicationName());
    EXPECT_EQ(s.applicationsDirectory.NativePath(), path(QStringLiteral("system/Applications")));
    EXPECT_EQ(s.rowColourEven, fw::Color::RGB(1, 2, 3));
    EXPECT_EQ(s.rowColourOdd, fw::Color::RGB(4, 5, 6));
    EXPECT_TRUE(log().failures().isEmpty());
    EXPECT_TRUE(GlobalMod::IsProcessIDRunning(s.appID)) << "the process knows its identifier";
}

}  // namespace
