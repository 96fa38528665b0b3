// Special folders land under the fixture's temporary root, with the XDG variables set and with
// them unset (then under $HOME), and a missing folder is made rather than failed.
#include "platform/framework/SpecialFolder.h"

#include "FileTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using SpecialFolderTest = testsupport::FileTest;

struct Expected
{
    const char *name;
    // The function is stored and not its result, so the folder is asked for inside the check,
    // under the variables that hold then.
    std::function<fw::FolderItem()> folder;
    QString relative;  // below the test root
};

void expectAll(const QString &root, const std::vector<Expected> &table)
{
    for (const Expected &e : table) {
        SCOPED_TRACE(e.name);
        const fw::FolderItem f = e.folder();
        // With the root at /r, the relative text "home/Desktop" must come out as exactly
        // /r/home/Desktop.
        EXPECT_EQ(f.NativePath(), root + QLatin1Char('/') + e.relative);
        EXPECT_TRUE(f.IsFolder());
    }
}

TEST_F(SpecialFolderTest, FoldersFollowTheXDGVariables)
{
    expectAll(root(),
        {
            { "Preferences", fw::SpecialFolder::Preferences, "config" },
            { "ApplicationData", fw::SpecialFolder::ApplicationData, "data" },
            { "Desktop", fw::SpecialFolder::Desktop, "home/Desktop" },
            { "Documents", fw::SpecialFolder::Documents, "home/Documents" },
            { "Music", fw::SpecialFolder::Music, "home/Music" },
            { "Temporary", fw::SpecialFolder::Temporary, "tmp" },
            { "Library", fw::SpecialFolder::Library, "system" },
            { "SharedApplicationData", fw::SpecialFolder::SharedApplicationData,
                "system/Application Support" },
            { "UserHome", fw::SpecialFolder::UserHome, "home" },
        });
}

TEST_F(SpecialFolderTest, UnsetVariablesFallBackUnderHome)
{
    // With these gone, the configuration and data folders have only $HOME to go by, which the
    // fixture keeps under its root.
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR", "LECTAVO_SYSTEM_ROOT" })
        qunsetenv(name);
    // Without this file the user folders fall back to their plain names under home.
    QFile::remove(path("config/user-dirs.dirs"));
    qputenv("TMPDIR", "relative/tmp");  // not absolute: counts as unset
    expectAll(root(),
        {
            { "Preferences", fw::SpecialFolder::Preferences, "home/.config" },
            { "ApplicationData", fw::SpecialFolder::ApplicationData, "home/.local/share" },
            { "Desktop", fw::SpecialFolder::Desktop, "home/Desktop" },
            { "Documents", fw::SpecialFolder::Documents, "home/Documents" },
            { "Music", fw::SpecialFolder::Music, "home/Music" },
        });
    // This one is checked apart because /tmp does not lie below the test root, which expectAll
    // puts before each path.
    EXPECT_EQ(fw::SpecialFolder::Temporary().NativePath(), "/tmp");
}

TEST_F(SpecialFolderTest, UserDirsFileNamesTheUserFoldersAndMissingOnesAreMade)
{
    // The three entries cover the forms a value can take: one starting with $HOME, which is
    // expanded, one absolute path, and one relative path.
    writeFile("config/user-dirs.dirs",
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Skrivbord\"\n"
        "XDG_DOCUMENTS_DIR=\""
            + path("elsewhere/Dokument").toUtf8()
            + "\"\n"
              "XDG_MUSIC_DIR=\"relative/Music\"\n");
    // The default desktop folder is removed, so the renamed one is found without it. expectAll
    // also asks for IsFolder(), which holds only if the folders named in the file have been made.
    QDir(path("home/Desktop")).removeRecursively();
    expectAll(root(),
        {
            { "Desktop", fw::SpecialFolder::Desktop, "home/Skrivbord" },
            { "Documents", fw::SpecialFolder::Documents, "elsewhere/Dokument" },
            { "Music", fw::SpecialFolder::Music, "home/Music" },  // a relative entry is ignored
        });

    // Variables are read at every call: a new root is followed at once.
    qputenv("XDG_DATA_HOME", path("new/data").toUtf8());
    // The folder was not there before this call, and asking for it makes both levels, new and
    // data.
    EXPECT_EQ(fw::SpecialFolder::ApplicationData().NativePath(), path("new/data"));
    EXPECT_TRUE(QDir(path("new/data")).exists());
}

TEST_F(SpecialFolderTest, AFolderThatCannotBeMadeIsNoFailure)
{
    // A plain file takes the place of the parent folder, so no folder can be made below it.
    writeFile("blocked", "a file where a folder would go");
    qputenv("XDG_DATA_HOME", path("blocked/data").toUtf8());
    fw::FolderItem f;
    EXPECT_NO_THROW(f = fw::SpecialFolder::ApplicationData());
    // The wanted path is returned even so. A caller learns of the trouble through Exists() or when
    // it first writes there.
    EXPECT_EQ(f.NativePath(), path("blocked/data"));
    EXPECT_FALSE(f.Exists());
}

}  // namespace
