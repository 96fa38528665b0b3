// Loading plug-ins: the skeleton registers its class; every kind of bad plug-in is logged and
// skipped, and the host goes on without it.
#include "platform/framework/PluginHost.h"
#include "support/Fixture.h"
#include "tests/platform/framework/PluginHostTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using hosttest::testPlugin;
using PluginHostLoadTest = testsupport::LectavoTest;

// The counts below are exact, so adding or removing a method, property or constant in the skeleton
// class means changing them here too. The first method and the list of events are compared by
// position, which makes their order part of the check.
TEST_F(PluginHostLoadTest, TheSkeletonRegistersItsClassWithEveryEntry)
{
    fw::PluginHost host;
    ASSERT_TRUE(host.loadPlugin(testPlugin("libSkeleton.so")));
    EXPECT_EQ(host.classNames(), QStringList { QStringLiteral("SkeletonClass") });
    const fw::PluginClass *c = host.findClass(QStringLiteral("SkeletonClass"));
    ASSERT_NE(c, nullptr);
    // The class reports its library by absolute path, so the expected value goes through QFileInfo
    // as well.
    EXPECT_EQ(c->pluginFile(), QFileInfo(testPlugin("libSkeleton.so")).absoluteFilePath());
    EXPECT_EQ(c->methods().size(), 16u);
    EXPECT_EQ(c->methods().front().declaration, QStringLiteral("Echo(text as String) as String"));
    EXPECT_EQ(c->properties().size(), 10u);
    EXPECT_EQ(c->events(),
        (QStringList {
            QStringLiteral("willStep"), QStringLiteral("didFinish"), QStringLiteral("noticed") }));
    EXPECT_EQ(c->constants().size(), 4u);
    // A true result from loadPlugin does not rule out a logged refusal, as the libNamelessClass.so
    // row further down shows, so the log is checked separately.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PluginHostLoadTest, ALibraryIsLoadedOncePerHost)
{
    fw::PluginHost host;
    ASSERT_TRUE(host.loadPlugin(testPlugin("libSkeleton.so")));
    // Loading the same path again reports success but adds neither a class nor a failure line. Had
    // the class been registered a second time, its name would have been refused as already taken.
    ASSERT_TRUE(host.loadPlugin(testPlugin("libSkeleton.so")));
    EXPECT_EQ(host.classNames().size(), 1);
    EXPECT_TRUE(log().failures().isEmpty());
}

// One row of the table of bad plug-ins. The text in expected is a prefix in which %1 stands for
// the plug-in's absolute path, so a row may stop before wording that is not checked. A null
// absentClass means there is no class to look up.
struct BadPlugin
{
    const char *file;  // in the test plug-in folder, or made by the test
    bool loads;  // whether loadPlugin reports success
    const char *expected;  // the one failure line, after "PluginHost."
    const char *absentClass;
};

TEST_F(PluginHostLoadTest, EachBadPluginIsLoggedAndSkipped)
{
    // Not a library at all, under a plug-in's name.
    const QString garbage = path(QStringLiteral("libGarbage.so"));
    QFile notALibrary(garbage);
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("this is not a shared library\n");
    // Closing flushes QFile's buffer, so the text is on disk before the host tries to load the
    // file.
    notALibrary.close();

    const BadPlugin cases[] = {
        { "libAbsent.so", false, "Load Error (1): Plug-in \"%1\" skipped: no such file", nullptr },
        { "GARBAGE", false, "Load Error (2): Plug-in \"%1\" skipped: ", nullptr },
        { "libNoEntry.so", false, "Load Error (3): Plug-in \"%1\" skipped: it has no entry point",
            nullptr },
        { "libThrowingEntry.so", false,
            "Load Error (4): Plug-in \"%1\" skipped: its entry point threw", nullptr },
        { "libOldVersion.so", false,
            "Load Error (4): Plug-in \"%1\" skipped: it announced interface version 12, not 13",
            "OldVersionClass" },
        { "libFailingEntry.so", false,
            "Load Error (4): Plug-in \"%1\" skipped: its entry point returned 3",
            "FailingEntryClass" },
        { "libNamelessClass.so", true,
            "RegisterClass Error (5): Class of \"%1\" refused: it has no name", nullptr },
    };
    for (const BadPlugin &c : cases) {
        SCOPED_TRACE(c.file);
        // The rows share one log, and the check for exactly one failure would otherwise count
        // lines from earlier rows.
        log().clear();
        // GARBAGE is a marker, not a file name: it selects the file written above, whose path is
        // known only at run time.
        const QString file = qstrcmp(c.file, "GARBAGE") == 0 ? garbage : testPlugin(c.file);
        // A new host for each row keeps a skeleton loaded in an earlier row from satisfying the
        // last check of this one.
        fw::PluginHost host;
        EXPECT_EQ(host.loadPlugin(file), c.loads);
        const QStringList failures = log().failures();
        ASSERT_EQ(failures.size(), 1) << failures.join('\n').toStdString();
        // For libAbsent.so the line must start with "PluginHost.Load Error (1): Plug-in", then the
        // quoted absolute path, then "skipped: no such file".
        EXPECT_TRUE(failures[0].startsWith(QStringLiteral("PluginHost.")
            + QString::fromUtf8(c.expected).arg(QFileInfo(file).absoluteFilePath())))
            << failures[0].toStdString();
        if (c.absentClass) {
            EXPECT_EQ(host.findClass(QString::fromUtf8(c.absentClass)), nullptr);
        }
        // The host goes on: a good plug-in still loads after the bad one.
        EXPECT_TRUE(host.loadPlugin(testPlugin("libSkeleton.so")));
        EXPECT_NE(host.findClass(QStringLiteral("SkeletonClass")), nullptr);
    }
}

TEST_F(PluginHostLoadTest, APluginWhoseEntryFailedStaysFailedWithoutRunningAgain)
{
    fw::PluginHost host;
    EXPECT_FALSE(host.loadPlugin(testPlugin("libFailingEntry.so")));
    EXPECT_EQ(log().failures().size(), 1);
    EXPECT_FALSE(host.loadPlugin(testPlugin("libFailingEntry.so")));
    // Running the entry point again would have logged its return value a second time; the count
    // staying at one shows that the first result was kept.
    EXPECT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(host.classNames().isEmpty());
}

TEST_F(PluginHostLoadTest, TheNamelessClassIsRefusedAndItsNeighbourKept)
{
    fw::PluginHost host;
    // Refusal works per class: the nameless one is logged, yet the load succeeds and the other
    // class stays registered.
    ASSERT_TRUE(host.loadPlugin(testPlugin("libNamelessClass.so")));
    EXPECT_EQ(host.classNames(), QStringList { QStringLiteral("NamelessNeighbourClass") });
}

TEST_F(PluginHostLoadTest, TheEnginePluginsLoadFromTheFolderAndMissingOnesAreSkipped)
{
    // A folder holding one of the three names; the skeleton stands in for the plug-in.
    const QString folder = path(QStringLiteral("plugins"));
    // QFile::copy does not create missing folders, so this has to come first.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(
        QFile::copy(testPlugin("libSkeleton.so"), folder + QStringLiteral("/libCavrel.so")));

    fw::PluginHost host;
    // The result counts the plug-ins that loaded: one here, with one failure line for each of the
    // two missing names. Classes keep the names they register, whatever the library file is
    // called.
    EXPECT_EQ(host.loadEnginePlugins(folder), 1);
    EXPECT_NE(host.findClass(QStringLiteral("SkeletonClass")), nullptr);
    const QStringList failures = log().failures();
    ASSERT_EQ(failures.size(), 2) << failures.join('\n').toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("/libNuvoxa.so\" skipped: no such file")));
    EXPECT_TRUE(failures[1].contains(QStringLiteral("/libBravik.so\" skipped: no such file")));
}

TEST_F(PluginHostLoadTest, ThePluginFolderCanBeChosenByTheEnvironment)
{
    // The environment belongs to the whole process, so the old value is put back at the end. The
    // checks in between are EXPECTs, which let the test run on to that step even when one fails.
    const QByteArray saved = qgetenv("LECTAVO_PLUGIN_DIR");
    qputenv("LECTAVO_PLUGIN_DIR", "/opt/elsewhere/plugins");
    EXPECT_EQ(fw::PluginHost::defaultPluginFolder(), QStringLiteral("/opt/elsewhere/plugins"));
    qunsetenv("LECTAVO_PLUGIN_DIR");
    EXPECT_TRUE(
        fw::PluginHost::defaultPluginFolder().endsWith(QStringLiteral("/lib/lectavo/plugins")));
    // A null value means the variable was not set at all, and it is already unset by now; a
    // variable set to an empty text is not null and is restored.
    if (!saved.isNull())
        qputenv("LECTAVO_PLUGIN_DIR", saved);
}

TEST_F(PluginHostLoadTest, AClassNameTakenInTheHostIsRefused)
{
    // A copy of the skeleton is another library that registers the same class name; refused,
    // it reports failure from its entry, so the whole copy is skipped.
    const QString copy = path(QStringLiteral("libSkeletonCopy.so"));
    ASSERT_TRUE(QFile::copy(testPlugin("libSkeleton.so"), copy));
    fw::PluginHost host;
    ASSERT_TRUE(host.loadPlugin(testPlugin("libSkeleton.so")));
    EXPECT_FALSE(host.loadPlugin(copy));
    EXPECT_EQ(host.classNames().size(), 1);
    const QStringList failures = log().failures();
    ASSERT_EQ(failures.size(), 2) << failures.join('\n').toStdString();
    // The refusal is logged while the entry point is still running, so it precedes the line about
    // the value that the entry point returned.
    EXPECT_TRUE(failures[0].endsWith(QStringLiteral("\"SkeletonClass\" is registered already")))
        << failures[0].toStdString();
    EXPECT_TRUE(failures[1].endsWith(QStringLiteral("skipped: its entry point returned 1")))
        << failures[1].toStdString();
    // The name still leads to the library that registered it first.
    EXPECT_EQ(host.findClass(QStringLiteral("SkeletonClass"))->pluginFile(),
        QFileInfo(testPlugin("libSkeleton.so")).absoluteFilePath());
}

}  // namespace
