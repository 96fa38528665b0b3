/*
 * Checks how GlobalMod removes, trashes, reads and creates files, and how it reports what it can't
 * do. The file tests build small trees under path(), make a call and judge it by its result, by
 * what is left on disk and by the log. Quiet refusals must leave the log empty and reported ones
 * add a single failure line, so loops over several refused inputs clear the log before each call.
 * The folder deletion tests extend the same fixture with a removal hook in GlobalMod's shared
 * state, which lets them cause a failure at a chosen file.
 */
#include "ServicesTestSupport.h"
#include "platform/framework/Error.h"
#include "platform/framework/SpecialFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>

namespace {

using servicestest::ServicesTest;

class FileHelpersTest : public ServicesTest
{
protected:
    // Creates missing parent folders first, so a test can name a deep path in one call. A failed
    // write marks the test as failed but doesn't stop it; the item is returned either way.
    fw::FolderItem make(const QString &relative, const QByteArray &content = "x")
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(writeFile(file, content));
        return fw::FolderItem(file);
    }
    fw::FolderItem folder(const QString &relative)
    {
        QDir().mkpath(path(relative));
        return fw::FolderItem(path(relative));
    }
    bool exists(const QString &relative) const
    {
        // QFileInfo::exists() follows a link and is false when its target is gone. The second
        // check counts the link itself, so a dangling link left behind isn't mistaken for a
        // removed one.
        return QFileInfo(path(relative)).exists() || QFileInfo(path(relative)).isSymLink();
    }
    QStringList trashed() const
    {
        // QDir::System makes the listing include broken links, which it would otherwise leave out.
        // A Trash folder that was never made gives an empty list.
        return QDir(path(QStringLiteral("data/Trash/files")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }
};

// ---- Removal ----

TEST_F(FileHelpersTest, PermanentRemovalTakesAFolderWithItsContentsAndNamesWithSpaces)
{
    make(QStringLiteral("work/old downloads/voice 1/part.dat"));
    make(QStringLiteral("work/old downloads/list.txt"));
    make(QStringLiteral("work/keep.txt"));
    // The second argument chooses the way: true removes for good, false moves to the Trash.
    GlobalMod::DeleteUsingShell(fw::FolderItem(path(QStringLiteral("work/old downloads"))), true);
    EXPECT_FALSE(exists(QStringLiteral("work/old downloads")));
    EXPECT_TRUE(exists(QStringLiteral("work/keep.txt")));
    GlobalMod::DeleteUsingShell(fw::FolderItem(path(QStringLiteral("work/keep.txt"))), true);
    EXPECT_FALSE(exists(QStringLiteral("work/keep.txt")));
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(FileHelpersTest, NothingOrAMissingItemIsLeftAloneWithoutALogLine)
{
    // A null item and a path with nothing behind it are each tried both ways, since neither way
    // may log or put anything in the Trash.
    GlobalMod::DeleteUsingShell(fw::FolderItem(), true);
    GlobalMod::DeleteUsingShell(fw::FolderItem(), false);
    GlobalMod::DeleteUsingShell(fw::FolderItem(path(QStringLiteral("missing"))), true);
    GlobalMod::DeleteUsingShell(fw::FolderItem(path(QStringLiteral("missing"))), false);
    EXPECT_TRUE(log().lines().isEmpty());
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(FileHelpersTest, RemovingALinkKeepsWhatItPointsTo)
{
    make(QStringLiteral("elsewhere/precious/file.txt"), "keep me");
    folder(QStringLiteral("work"));
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("elsewhere/precious")), path(QStringLiteral("work/link"))));
    GlobalMod::DeleteUsingShell(fw::FolderItem(path(QStringLiteral("work/link"))), true);
    // Checks the link itself, while the next line reads the file through its real path. Together
    // they show that the removal didn't follow the link.
    EXPECT_FALSE(exists(QStringLiteral("work/link")));
    EXPECT_EQ(readAll(path(QStringLiteral("elsewhere/precious/file.txt"))), QByteArray("keep me"));

    // A link to the home folder is a link like any other.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("home")), path(QStringLiteral("work/home link"))));
    // The home folder itself is refused in the next test, so the refusal has to go by the link's
    // own place and not by where it leads.
    GlobalMod::DeleteUsingShell(fw::FolderItem(path(QStringLiteral("work/home link"))), true);
    EXPECT_FALSE(exists(QStringLiteral("work/home link")));
    EXPECT_TRUE(exists(QStringLiteral("home/Desktop")));
}

TEST_F(FileHelpersTest, PermanentRemovalRefusesTheTopTheHomeAndTheDataFolders)
{
    make(QStringLiteral("home/Documents/letter.txt"));
    make(QStringLiteral("data/Lectavo/Spellings.db"));
    // The last entry is the home folder in another spelling. Comparing the plain text of the paths
    // would let it through.
    const QString refused[] = { QStringLiteral("/"), path(QStringLiteral("home")),
        path(QStringLiteral("data")), root(), path(QStringLiteral("home/../home")) };
    for (const QString &p : refused) {
        log().clear();
        GlobalMod::DeleteUsingShell(fw::FolderItem(p), true);
        const QStringList failures = log().failures();
        // Exactly one failure for each path, and the test ends here if there is none, because
        // first() needs an entry.
        ASSERT_EQ(failures.size(), 1) << p.toStdString();
        EXPECT_TRUE(failures.first().startsWith(
            QStringLiteral("GlobalMod.DeleteUsingShell Error (1): Refusing")))
            << failures.first().toStdString();
    }
    EXPECT_TRUE(exists(QStringLiteral("home/Documents/letter.txt")));
    EXPECT_TRUE(exists(QStringLiteral("data/Lectavo/Spellings.db")));
    // Inside them, removal goes ahead.
    GlobalMod::DeleteUsingShell(fw::FolderItem(path(QStringLiteral("data/Lectavo"))), true);
    // The refusal covers the data folder itself, not what lies below it.
    EXPECT_FALSE(exists(QStringLiteral("data/Lectavo")));
}

TEST_F(FileHelpersTest, ARemovalIntoTheTrashRecordsWhereTheItemCameFrom)
{
    make(QStringLiteral("work/old list.txt"), "words");
    const fw::FolderItem item(path(QStringLiteral("work/old list.txt")));
    GlobalMod::DeleteUsingShell(item, false);
    EXPECT_FALSE(exists(QStringLiteral("work/old list.txt")));
    EXPECT_EQ(trashed(), QStringList { QStringLiteral("old list.txt") });
    EXPECT_EQ(readAll(path(QStringLiteral("data/Trash/files/old list.txt"))), QByteArray("words"));
    const QByteArray info = readAll(path(QStringLiteral("data/Trash/info/old list.txt.trashinfo")));
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath="));
    // The slash is exempt from the encoding, so the path keeps its separators while the space in
    // "old list.txt" becomes %20.
    EXPECT_TRUE(info.contains(
        QByteArray("Path=" + QUrl::toPercentEncoding(item.NativePath(), "/") + "\n")));
    EXPECT_TRUE(info.contains("/old%20list.txt\n"));
    // The line must end right after the seconds, so a time zone or fractions of a second would
    // fail the match.
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\n"))
                    .match(QString::fromUtf8(info))
                    .hasMatch());

    // The second call finds nothing to remove.
    GlobalMod::DeleteUsingShell(item, false);
    // The item object still names the old path, where nothing is left, so the count stays at one.
    EXPECT_EQ(trashed().size(), 1);
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(FileHelpersTest, ItemsOfTheSameNameGetTheirOwnPlacesInTheTrash)
{
    // Each move frees the path for the next round, so three files of one name arrive in turn with
    // the contents 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        const fw::FolderItem item = make(QStringLiteral("work/notes.txt"), QByteArray::number(i));
        EXPECT_TRUE(GlobalMod::MoveToTrash(item));
    }
    make(QStringLiteral("work/folder/inner.txt"));
    EXPECT_TRUE(GlobalMod::MoveToTrash(fw::FolderItem(path(QStringLiteral("work/folder")))));
    QStringList names = trashed();
    names.sort();
    // The first keeps its name; later ones get a number before the extension, starting at 2. In
    // the sorted list the digits come before the "t" of "txt", which puts notes.txt last.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("folder"), QStringLiteral("notes.2.txt"),
            QStringLiteral("notes.3.txt"), QStringLiteral("notes.txt") }));
    // The third file, written with i = 2, is the one named notes.3.txt, so nothing earlier was
    // overwritten.
    EXPECT_EQ(readAll(path(QStringLiteral("data/Trash/files/notes.3.txt"))), QByteArray("2"));
    // The info file carries the numbered name too; the pair belongs together only while both names
    // agree.
    EXPECT_TRUE(exists(QStringLiteral("data/Trash/info/notes.2.txt.trashinfo")));
    EXPECT_TRUE(exists(QStringLiteral("data/Trash/files/folder/inner.txt")));
    EXPECT_FALSE(GlobalMod::MoveToTrash(fw::FolderItem(path(QStringLiteral("missing")))));
    EXPECT_TRUE(log().lines().isEmpty()) << "a refusal of the Trash is no failure";
}

// ---- Encodings, identifiers, positions ----

TEST_F(FileHelpersTest, TheEncodingIsTheDetectedOneOrNone)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::optional<QString> encoding;
    };
    // The first literal is split before "e, d" because a hex escape would take the "e" as another
    // digit. In the second, the bytes 80, 93 and 94 are the euro sign and curly quotes in
    // Windows-1252 but control codes in ISO-8859-1, which tells the two apart.
    const Case cases[] = {
        { "utf8.txt",
            QByteArray("Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
                       "e, d\xc3\xa9j\xc3\xa0 vu"),
            QStringLiteral("UTF-8") },
        { "cp1252.txt",
            QByteArray("Le caf\xe9 co\xfbte 3 \x80, na\xefve fa\xe7on, \x93guillemets\x94 et \xe0 "
                       "bient\xf4t"),
            QStringLiteral("WINDOWS-1252") },
        { "empty.txt", QByteArray(), std::nullopt },
    };
    for (const Case &c : cases) {
        const fw::FolderItem file = make(QLatin1String(c.name), c.bytes);
        EXPECT_EQ(GlobalMod::GetEncodingFromFile(file), c.encoding) << c.name;
    }
    // A missing file falls back to UTF-8 silently. A null item gives the same answer below but
    // logs error 1001, while an empty file gives no encoding at all.
    EXPECT_EQ(GlobalMod::GetEncodingFromFile(fw::FolderItem(path(QStringLiteral("missing.txt")))),
        QStringLiteral("UTF-8"));
    EXPECT_TRUE(log().lines().isEmpty());
    EXPECT_EQ(GlobalMod::GetEncodingFromFile(fw::FolderItem()), QStringLiteral("UTF-8"));
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures().first().startsWith(
        QStringLiteral("GlobalMod.GetEncodingFromFile Error (1001): ")));
}

TEST_F(FileHelpersTest, IdentifiersAreNewLowerCaseVersion4Uuids)
{
    // The fixed 4 is the version digit. The group after it begins with 8, 9, a or b, because the
    // variant sets its top two bits to 10.
    const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    const QString a = GlobalMod::GetGUID();
    const QString b = GlobalMod::GetGUID();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(form.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
}

TEST(LastIndexOf, ThePositionOfTheLastOccurrenceOrMinusTheLengthOfTheText)
{
    struct Case
    {
        QString text;
        QString find;
        std::int64_t position;
    };
    // Positions count from 0. When nothing is found the result is minus the length of the text
    // looked for, not of the text searched: "xy" in "abc" gives -2. Callers must therefore test
    // for a negative value, not for -1.
    const Case cases[] = {
        { QStringLiteral("a\nb"), QStringLiteral("\n"), 1 },
        { QStringLiteral("a\nb\ncd"), QStringLiteral("\n"), 3 },
        { QStringLiteral("no line end"), QStringLiteral("\n"), -1 },
        { QStringLiteral("abc"), QStringLiteral("xy"), -2 },
        { QStringLiteral("\n"), QStringLiteral("\n"), 0 },
        { QString(), QStringLiteral("\n"), -1 },
        { QStringLiteral("ab ab ab"), QStringLiteral("ab"), 6 },
        { QStringLiteral("Ab"), QStringLiteral("b"), 1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GlobalMod::LastIndexOf(c.text, c.find), c.position) << c.text.toStdString();
    // Minus the length would be 0 for an empty search text, the same as a hit at the start, so
    // this case gives -1.
    EXPECT_EQ(GlobalMod::LastIndexOf(QStringLiteral("abc"), QString()), -1);
}

// ---- Folder routines of the main window ----

TEST_F(FileHelpersTest, CreateFolderPathMakesWhatIsMissingAndReturnsTheDeepestFolder)
{
    const fw::FolderItem base = folder(QStringLiteral("group"));
    const fw::FolderItem z
        = GlobalMod::FolderRoutinesFacet::CreateFolderPath(base, QStringLiteral("x/y/z"));
    EXPECT_EQ(z.NativePath(), path(QStringLiteral("group/x/y/z")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("group/x/y/z"))).isDir());
    // A file placed between the two calls shows that a second call returns the existing folder and
    // leaves its contents alone.
    make(QStringLiteral("group/x/y/z/config.plist"));
    const fw::FolderItem again
        = GlobalMod::FolderRoutinesFacet::CreateFolderPath(base, QStringLiteral("x/y/z"));
    EXPECT_EQ(again, z);
    EXPECT_TRUE(exists(QStringLiteral("group/x/y/z/config.plist")));
    const fw::FolderItem spaced = GlobalMod::FolderRoutinesFacet::CreateFolderPath(
        base, QStringLiteral("Data/Library/Application Support/Korvan/Wendrik"));
    EXPECT_TRUE(
        QFileInfo(path(QStringLiteral("group/Data/Library/Application Support/Korvan/Wendrik")))
            .isDir());
    EXPECT_EQ(spaced.Name(), QStringLiteral("Wendrik"));
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(FileHelpersTest, CreateFolderPathRefusesPathsThatCouldLeaveTheBase)
{
    const fw::FolderItem base = folder(QStringLiteral("group/inner"));
    // Each of these has a part that is empty, "." or "..". From group/inner both "../escape" and
    // "x/../../escape" would end at group/escape, which is checked after the loop.
    for (const char *bad : { "../escape", "x/../../escape", "x//y", "/x", "x/", "", "./x" }) {
        log().clear();
        const fw::FolderItem result
            = GlobalMod::FolderRoutinesFacet::CreateFolderPath(base, QLatin1String(bad));
        EXPECT_TRUE(result.isNull()) << bad;
        ASSERT_EQ(log().failures().size(), 1) << bad;
        EXPECT_TRUE(log().failures().first().startsWith(
            QStringLiteral("frmMain.CreateFolderPath Error (22): ")));
    }
    EXPECT_FALSE(exists(QStringLiteral("group/escape")));
    EXPECT_FALSE(exists(QStringLiteral("escape")));
    // Several of the bad paths begin with a harmless x. That it was not made shows the whole path
    // is checked before the first folder is created.
    EXPECT_FALSE(exists(QStringLiteral("group/inner/x")));
}

TEST_F(FileHelpersTest, CreateFolderPathWithoutABaseMakesNothing)
{
    log().clear();
    // A base that isn't there gives null without a log line and is not created on the way; a null
    // base is logged as error 1001.
    EXPECT_TRUE(GlobalMod::FolderRoutinesFacet::CreateFolderPath(
        fw::FolderItem(path(QStringLiteral("no base"))), QStringLiteral("a/b"))
                    .isNull());
    EXPECT_FALSE(exists(QStringLiteral("no base")));
    EXPECT_TRUE(log().lines().isEmpty());
    EXPECT_TRUE(
        GlobalMod::FolderRoutinesFacet::CreateFolderPath(fw::FolderItem(), QStringLiteral("a"))
            .isNull());
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures().first().startsWith(
        QStringLiteral("frmMain.CreateFolderPath Error (1001): ")));
}

TEST_F(FileHelpersTest, CreateFolderPathReturnsTheFolderItCouldNotMake)
{
    const fw::FolderItem base = folder(QStringLiteral("group"));
    make(QStringLiteral("group/x"), "a file where a folder should be");
    const fw::FolderItem result
        = GlobalMod::FolderRoutinesFacet::CreateFolderPath(base, QStringLiteral("x/y"));
    // The result names the folder although a file blocks it, so a result that isn't null doesn't
    // prove that the folder exists. Only the log tells of the failure.
    EXPECT_EQ(result.NativePath(), path(QStringLiteral("group/x/y")));
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(
        log().failures().first().startsWith(QStringLiteral("frmMain.CreateFolderPath Error (")));
}

// Builds a tree three levels deep with a file that refuses removal and two links that lead out of
// it. The names matter: "b locked.txt" sorts between a.txt and c.txt, so a test can see how far
// the work got.
class DeleteEntireFolderTest : public FileHelpersTest
{
protected:
    void SetUp() override
    {
        FileHelpersTest::SetUp();
        make(QStringLiteral("tree/a.txt"));
        make(QStringLiteral("tree/b locked.txt"));
        make(QStringLiteral("tree/c.txt"));
        make(QStringLiteral("tree/sub/d.txt"));
        make(QStringLiteral("tree/sub/deeper/e.txt"));
        make(QStringLiteral("outside/target.txt"), "target");
        folder(QStringLiteral("outside/folder"));
        make(QStringLiteral("outside/folder/kept.txt"));
        QFile::link(
            path(QStringLiteral("outside/target.txt")), path(QStringLiteral("tree/link to file")));
        QFile::link(
            path(QStringLiteral("outside/folder")), path(QStringLiteral("tree/link to folder")));
        // The superuser can remove anything, so a locked file is made by the removal itself.
        GlobalMod::state().removeHook = [](const fw::FolderItem &item) {
            // Throws the I/O kind of error, whose code becomes the result of the deletion. The
            // last test throws the other kind to reach the other branch.
            if (item.Name() == QLatin1String("b locked.txt"))
                throw fw::IOError(EPERM, QStringLiteral("Cannot remove “b locked.txt”"));
            item.Remove();
        };
    }
};

TEST_F(DeleteEntireFolderTest, EverythingGoesAndLinksLeaveTheirTargets)
{
    // Without the hook the locked file is an ordinary one, so the whole tree can go.
    GlobalMod::state().removeHook = nullptr;
    EXPECT_EQ(GlobalMod::FolderRoutinesFacet::DeleteEntireFolder(
                  fw::FolderItem(path(QStringLiteral("tree"))), false),
        0);
    EXPECT_FALSE(exists(QStringLiteral("tree")));
    EXPECT_EQ(readAll(path(QStringLiteral("outside/target.txt"))), QByteArray("target"));
    EXPECT_TRUE(exists(QStringLiteral("outside/folder/kept.txt")));
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(DeleteEntireFolderTest, WithoutContinuingTheFirstFailureEndsTheWork)
{
    const std::int64_t code = GlobalMod::FolderRoutinesFacet::DeleteEntireFolder(
        fw::FolderItem(path(QStringLiteral("tree"))), false);
    // The result is the error code of the removal that failed; 0 stands for success.
    EXPECT_EQ(code, EPERM);
    // Files go in name order: the one before the locked file has gone, the rest stays.
    EXPECT_FALSE(exists(QStringLiteral("tree/a.txt")));
    EXPECT_TRUE(exists(QStringLiteral("tree/b locked.txt")));
    EXPECT_TRUE(exists(QStringLiteral("tree/c.txt")));
    // The work stopped at the locked file before it had touched the subfolders.
    EXPECT_TRUE(exists(QStringLiteral("tree/sub/deeper/e.txt")));
    EXPECT_TRUE(log().lines().isEmpty()) << "removal failures are told by the result only";
}

TEST_F(DeleteEntireFolderTest, ContinuingRemovesEverythingElseAndKeepsTheFolder)
{
    const std::int64_t code = GlobalMod::FolderRoutinesFacet::DeleteEntireFolder(
        fw::FolderItem(path(QStringLiteral("tree"))), true);
    // The failure is still returned, although the removals after it succeeded.
    EXPECT_EQ(code, EPERM);
    EXPECT_TRUE(exists(QStringLiteral("tree/b locked.txt")));
    const QStringList left = QDir(path(QStringLiteral("tree")))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // Both links and the whole of sub are gone. The locked file is all that remains, and it keeps
    // its folder from being removed.
    EXPECT_EQ(left, QStringList { QStringLiteral("b locked.txt") });
    EXPECT_EQ(readAll(path(QStringLiteral("outside/target.txt"))), QByteArray("target"));
    EXPECT_TRUE(exists(QStringLiteral("outside/folder/kept.txt")));
}

TEST_F(DeleteEntireFolderTest, NothingOrAMissingFolderGivesZero)
{
    EXPECT_EQ(GlobalMod::FolderRoutinesFacet::DeleteEntireFolder(fw::FolderItem(), true), 0);
    EXPECT_EQ(GlobalMod::FolderRoutinesFacet::DeleteEntireFolder(
                  fw::FolderItem(path(QStringLiteral("missing"))), false),
        0);
    EXPECT_TRUE(log().lines().isEmpty());
}

TEST_F(DeleteEntireFolderTest, AFailureOfAnotherKindIsLoggedAndGivesMinusOne)
{
    // This is a plain fw::Error, not an fw::IOError, so its code 5 goes to the log and the caller
    // gets -1.
    GlobalMod::state().removeHook = [](const fw::FolderItem &) {
        throw fw::Error(5, QStringLiteral("the disk went away"));
    };
    // The flag to continue is set, yet this kind of failure still decides the result.
    EXPECT_EQ(GlobalMod::FolderRoutinesFacet::DeleteEntireFolder(
                  fw::FolderItem(path(QStringLiteral("tree/sub/deeper"))), true),
        -1);
    EXPECT_EQ(log().failures(),
        QStringList { QStringLiteral("frmMain.DeleteEntireFolder Error (5): the disk went away") });
}

}  // namespace
