// Folder items in the fixture's temporary root: names and paths, children with and without
// following links, creating, renaming, moving, copying and removing, with the errno value of
// every failure.
#include "platform/framework/FolderItem.h"

#include "FileTest.h"
#include "platform/framework/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace {

// Adds to the file fixture a way to turn a raised error into a number, so that a table of failures
// can be compared by value. The cases act through FolderItem and check file contents with the
// fixture's readFile, which opens the path itself and so does not depend on the class under test.
class FolderItemTest : public testsupport::FileTest
{
protected:
    // The errno value of the IOError that fn raises, or -1 when it raises none.
    template <typename F> static int ioErrno(F fn)
    {
        // Catches IOError and nothing unrelated to it, so another kind of exception fails the case
        // instead of passing for an errno value. The -1 cannot be mistaken for an expected result,
        // since errno constants are positive.
        try {
            fn();
        } catch (const fw::IOError &e) {
            return e.number();
        }
        return -1;
    }
};

TEST_F(FolderItemTest, NamesExtensionsAndPathForms)
{
    struct Case
    {
        QString path, name, stem, extension;
    };
    // The test creates none of these paths, so the answers have to come from the text. The last
    // dot splits the name: archive.tar.gz gives archive.tar and gz. A leading dot starts no
    // extension, a trailing slash is dropped, and b/.. cancels out, leaving /a/c.db.
    const Case cases[] = {
        { "/a/notes.txt", "notes.txt", "notes", "txt" },
        { "/a/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz" },
        { "/a/.profile", ".profile", ".profile", "" },
        { "/a/Prediction", "Prediction", "Prediction", "" },
        { "/a/b/", "b", "b", "" },
        { "/a/./b/../c.db", "c.db", "c", "db" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const fw::FolderItem f(c.path);
        EXPECT_EQ(f.Name(), c.name);
        EXPECT_EQ(f.NameWithoutExtension(), c.stem);
        EXPECT_EQ(f.Extension(), c.extension);
    }
    // Case is ignored but the whole extension has to match: DB equals db, while dbx does not pass
    // for merely beginning with it.
    EXPECT_TRUE(fw::FolderItem(QStringLiteral("/a/Base.DB")).HasExtension("db"));
    EXPECT_FALSE(fw::FolderItem(QStringLiteral("/a/base.dbx")).HasExtension("db"));
    EXPECT_EQ(fw::FolderItem(QStringLiteral("/a/./b/../c.db")).NativePath(), "/a/c.db");

    const fw::FolderItem spaced(QStringLiteral("/tmp/My Files/it's é.txt"));
    // A single quote cannot stand inside a single-quoted shell word, so the word is closed, an
    // escaped quote added and the word opened again: it's becomes it'\''s. A name with nothing
    // special in it stays unquoted.
    EXPECT_EQ(spaced.ShellPath(), QStringLiteral("'/tmp/My Files/it'\\''s é.txt'"));
    EXPECT_EQ(fw::FolderItem(QStringLiteral("/tmp/plain-name_1.txt")).ShellPath(),
        "/tmp/plain-name_1.txt");
    // Escapes are made per UTF-8 byte, so é takes two, C3 and A9. Slashes and the apostrophe stay
    // as they are, and reading the URL back has to give an equal item.
    EXPECT_EQ(spaced.URLPath(), "file:///tmp/My%20Files/it's%20%C3%A9.txt");
    EXPECT_EQ(fw::FolderItem::FromURLPath(spaced.URLPath()), spaced);
    // Input that names no absolute local path gives a null item and raises nothing; callers have
    // to test isNull before using it.
    EXPECT_TRUE(fw::FolderItem::FromURLPath("http://example.com/a").isNull());
    EXPECT_TRUE(fw::FolderItem(QStringLiteral("relative/path")).isNull());
    EXPECT_TRUE(fw::FolderItem(QString()).isNull());
    EXPECT_TRUE(fw::FolderItem(QStringLiteral("/")).Parent().isNull());
    EXPECT_EQ(fw::FolderItem(QStringLiteral("/a/b")).Parent().NativePath(), "/a");
}

TEST_F(FolderItemTest, NothingRaisesNilObjectError)
{
    const fw::FolderItem nothing;
    EXPECT_TRUE(nothing.isNull());
    // Even a plain question raises on a null item; Exists does not answer false here, as it does
    // for a path with nothing there.
    EXPECT_THROW(nothing.Exists(), fw::NilObjectError);
    EXPECT_THROW(nothing.Child("a"), fw::NilObjectError);
    EXPECT_THROW(nothing.NativePath(), fw::NilObjectError);
    EXPECT_THROW(nothing.Remove(), fw::NilObjectError);
}

TEST_F(FolderItemTest, ChildRejectsNamesThatLeaveTheFolder)
{
    const fw::FolderItem folder = item("home");
    // The last name holds a NUL character. A C string ends there, so a system call would see just
    // "a" and act on a different file from the one named.
    const QStringList names { QString(), QStringLiteral("."), QStringLiteral(".."),
        QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("/etc"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b") };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ioErrno([&] {
            folder.Child(name);
        }),
            EINVAL);
    }
    // Two leading dots are harmless when they are only part of a name; it is the whole name ".."
    // that is refused. The item need not exist for Child to return it.
    EXPECT_EQ(folder.Child(QStringLiteral("..hidden")).NativePath(), path("home/..hidden"));
}

TEST_F(FolderItemTest, ExistsIsFolderCountAndChildrenInNameOrder)
{
    const fw::FolderItem dir = item("home/list");
    EXPECT_FALSE(dir.Exists());
    // Counting a missing folder gives 0 and does not raise.
    EXPECT_EQ(dir.Count(), 0);
    dir.CreateFolder();
    dir.CreateFolder();  // already there: nothing happens
    EXPECT_TRUE(dir.Exists());
    EXPECT_TRUE(dir.IsFolder());
    // Written in reverse order, and with different lengths, so that the checks below can tell
    // sorting from creation order and b.txt (2 bytes) from a.txt (1 byte).
    writeFile("home/list/b.txt", "bb");
    writeFile("home/list/a.txt", "a");
    dir.Child("c").CreateFolder();
    EXPECT_EQ(dir.Count(), 3);
    QStringList names;
    for (const fw::FolderItem &c : dir.Children())
        names << c.Name();
    EXPECT_EQ(names, (QStringList { "a.txt", "b.txt", "c" }));
    EXPECT_EQ(dir.ChildAt(1).Name(), "b.txt");
    EXPECT_EQ(dir.ChildAt(1).Length(), 2);
    EXPECT_FALSE(dir.ChildAt(1).IsFolder());
    EXPECT_TRUE(dir.ChildAt(2).IsFolder());
    // Three entries make 0 to 2 the valid indexes, so 3 and -1 are the nearest ones outside on
    // either side.
    EXPECT_THROW(dir.ChildAt(3), fw::OutOfBoundsError);
    EXPECT_THROW(dir.ChildAt(-1), fw::OutOfBoundsError);
    EXPECT_EQ(dir.Child("b.txt").Count(), 0);  // a file holds nothing
}

TEST_F(FolderItemTest, ChildFollowsLinksAndChildAtDoesNot)
{
    const fw::FolderItem dir = item("home/links");
    dir.CreateFolder();
    item("home/target").CreateFolder();
    writeFile("home/target/inside.txt", "x");
    ASSERT_EQ(::symlink(path("home/target").toUtf8().constData(),
                  path("home/links/alias").toUtf8().constData()),
        0);
    // Nothing is ever created at home/nowhere, so this link has no target.
    ASSERT_EQ(::symlink(path("home/nowhere").toUtf8().constData(),
                  path("home/links/dangling").toUtf8().constData()),
        0);

    // The item returned carries the target's path, not the link's, so whatever is done through it
    // happens to the target folder.
    const fw::FolderItem followed = dir.Child("alias");
    EXPECT_EQ(followed.NativePath(), path("home/target"));
    EXPECT_TRUE(followed.IsFolder());
    EXPECT_FALSE(followed.IsAlias());

    // Index 0 is the alias because it sorts before "dangling".
    const fw::FolderItem link = dir.ChildAt(0);
    EXPECT_EQ(link.Name(), "alias");
    EXPECT_TRUE(link.IsAlias());
    EXPECT_FALSE(link.IsFolder());  // a link to a folder is no folder: removing it keeps the target
    link.Remove();
    EXPECT_FALSE(link.Exists());
    EXPECT_EQ(readFile("home/target/inside.txt"), "x");

    // With no target to follow to, Child falls back to the link itself, and Exists answers for the
    // link: true although its target is missing.
    const fw::FolderItem dangling = dir.Child("dangling");
    EXPECT_EQ(dangling.NativePath(), path("home/links/dangling"));
    EXPECT_TRUE(dangling.Exists());
    EXPECT_TRUE(dangling.IsAlias());
}

TEST_F(FolderItemTest, FailuresRaiseIOErrorWithTheSystemsNumber)
{
    // All the rows below share this one file and one filled folder, so each action has to fail
    // without changing anything, or later rows would start from a different state.
    writeFile("home/file.txt", "f");
    item("home/full").CreateFolder();
    writeFile("home/full/x", "x");
    struct Case
    {
        const char *what;
        std::function<void()> action;
        int err;
    };
    const Case cases[] = {
        { "remove a missing file",
            [&] {
                item("home/missing").Remove();
            },
            ENOENT },
        { "remove a folder with items",
            [&] {
                item("home/full").Remove();
            },
            ENOTEMPTY },
        { "create in a missing folder",
            [&] {
                // Only the last level of a path is created; here its parent home/no is missing.
                item("home/no/such").CreateFolder();
            },
            ENOENT },
        { "create where a file is",
            [&] {
                item("home/file.txt").CreateFolder();
            },
            EEXIST },
        { "rename onto a taken name",
            [&] {
                fw::FolderItem f = item("home/file.txt");
                // The new name is taken within the item's own folder, so this collides with the
                // folder home/full.
                f.setName("full");
            },
            EEXIST },
        { "rename to a path",
            [&] {
                fw::FolderItem f = item("home/file.txt");
                f.setName("../elsewhere");
            },
            EINVAL },
        { "move onto an existing item",
            [&] {
                fw::FolderItem f = item("home/full/x");
                // An existing file as the destination is never overwritten, whereas an existing
                // folder would take the item in under its own name.
                f.MoveTo(item("home/file.txt"));
            },
            EEXIST },
        { "copy a missing item",
            [&] {
                item("home/missing").CopyTo(item("home/copy"));
            },
            ENOENT },
        { "copy a folder into itself",
            [&] {
                // The destination lies inside the source, so the copy would become part of what is
                // being copied.
                item("home/full").CopyTo(item("home/full/inner"));
            },
            EINVAL },
        { "move a folder into itself",
            [&] {
                fw::FolderItem f = item("home/full");
                f.MoveTo(item("home/full/inner"));
            },
            EINVAL },
        { "copy onto an existing item",
            [&] {
                item("home/file.txt").CopyTo(item("home/full/x"));
            },
            EEXIST },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ioErrno(c.action), c.err);
    }
    // Nothing was changed by the failures.
    EXPECT_EQ(readFile("home/file.txt"), "f");
    EXPECT_EQ(readFile("home/full/x"), "x");
    // Done by hand because ioErrno keeps only the number, and here the wording matters: the
    // action, the item's name and the system's text for ENOTEMPTY.
    try {
        item("home/full").Remove();
        FAIL() << "no error";
    } catch (const fw::IOError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot remove “full”: Directory not empty"));
    }
}

TEST_F(FolderItemTest, RenameMoveCopyAndRemoveEverything)
{
    writeFile("home/a.txt", "alpha");
    fw::FolderItem a = item("home/a.txt");
    // Renaming also updates the item, so the same object can be used for the moves that follow.
    a.setName("b.txt");
    EXPECT_EQ(a.NativePath(), path("home/b.txt"));
    EXPECT_FALSE(item("home/a.txt").Exists());
    EXPECT_EQ(readFile("home/b.txt"), "alpha");

    const fw::FolderItem folder = item("home/box");
    folder.CreateFolder();
    a.MoveTo(folder);  // into an existing folder, keeping the name
    EXPECT_EQ(a.NativePath(), path("home/box/b.txt"));
    a.MoveTo(item("home/box/c.txt"));  // to a new name
    EXPECT_EQ(readFile("home/box/c.txt"), "alpha");

    folder.Child("sub").CreateFolder();
    writeFile("home/box/sub/deep.txt", "deep");
    // Since home/copied does not exist yet, it becomes the copy's own name; the nested file shows
    // that subfolders are copied too.
    const fw::FolderItem copy = folder.CopyTo(item("home/copied"));
    EXPECT_EQ(copy.NativePath(), path("home/copied"));
    EXPECT_EQ(readFile("home/copied/c.txt"), "alpha");
    EXPECT_EQ(readFile("home/copied/sub/deep.txt"), "deep");

    // Succeeds on a filled folder, where Remove raises ENOTEMPTY, and leaves the copy alone.
    folder.RemoveFolderAndContents();
    EXPECT_FALSE(folder.Exists());
    EXPECT_TRUE(copy.Exists());
    folder.RemoveFolderAndContents();  // nothing there: nothing happens
}

}  // namespace
