/*
 * Moves files to the trash with MoveObjectToTrashSync and checks where they land, what the info
 * file records and which error numbers a refusal returns. A test makes its item with make() and
 * passes it to trash(), which returns 0 or an errno value and fills in the item's new place. Items
 * under the fixture's folder belong in its data/Trash. The last test works in /dev/shm, outside
 * that folder, and so has to clear up after itself.
 */
#include "platform/macos/MacFileOperationMBS.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TrashTest : public testsupport::LectavoTest
{
protected:
    // Makes the parent folders first, because opening a file for writing does not create them. The
    // file is closed when the function returns, so its content is written before the path is used.
    QString make(const QString &relative)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // ASSERT_TRUE cannot be used here, since it returns without a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("content");
        return file;
    }
    int trash(const QString &file, fw::FolderItem &where)
    {
        return macos::MacFileOperationMBS::MoveObjectToTrashSync(fw::FolderItem(file), where, 0);
    }
};

TEST_F(TrashTest, AnItemGoesToTheHomeTrashWithItsInfoFile)
{
    const QString file = make(QStringLiteral("home/Documents/report 1.txt"));
    fw::FolderItem where;
    ASSERT_EQ(trash(file, where), 0);
    EXPECT_EQ(where.NativePath(), path(QStringLiteral("data/Trash/files/report 1.txt")));
    EXPECT_FALSE(QFileInfo::exists(file));
    QFile info(path(QStringLiteral("data/Trash/info/report 1.txt.trashinfo")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = info.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("[Trash Info]"));
    // Slashes stay and other special characters are encoded, so "report 1.txt" becomes
    // "report%201.txt".
    EXPECT_EQ(lines[1], "Path=" + QUrl::toPercentEncoding(file, "/"));
    EXPECT_EQ(lines[2], QByteArray("DeletionDate=2026-03-05T09:00:00"))
        << "the clock of the program";
    struct stat st
    { };
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("data/Trash"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a Trash made here is the user's alone";
}

TEST_F(TrashTest, ALinkGoesAsALink)
{
    const QString target = make(QStringLiteral("elsewhere/target.txt"));
    QDir().mkpath(path(QStringLiteral("work")));
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("work/link"))));
    fw::FolderItem where;
    ASSERT_EQ(trash(path(QStringLiteral("work/link")), where), 0);
    // isSymLink() looks at the trashed entry itself, which shows that the link was moved and not a
    // copy of its target.
    EXPECT_TRUE(QFileInfo(where.NativePath()).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(TrashTest, RefusalsLeaveTheItemWhereItIs)
{
    // One variable serves all the refusals, so the null check at the end covers every one of them.
    fw::FolderItem where;
    EXPECT_EQ(trash(path(QStringLiteral("missing")), where), ENOENT);
    EXPECT_EQ(
        macos::MacFileOperationMBS::MoveObjectToTrashSync(fw::FolderItem(), where, 0), EINVAL);
    // This also creates the Trash folder, so the next call is refused for what it names and not
    // because it is missing.
    make(QStringLiteral("data/Trash/files/old.txt"));
    EXPECT_EQ(trash(path(QStringLiteral("data/Trash")), where), EINVAL) << "the Trash into itself";
    EXPECT_EQ(trash(path(QStringLiteral("data/Trash/files/old.txt")), where), EINVAL);
    EXPECT_TRUE(where.isNull());
}

TEST_F(TrashTest, AnItemOnAnotherFileSystemGoesToThatFileSystemsTrash)
{
    // /dev/shm is a file system of its own on Linux; without it there is nothing to test.
    struct stat shm
    { };
    struct stat home
    { };
    if (::stat("/dev/shm", &shm) != 0
        || ::stat(QFile::encodeName(path(QStringLiteral("data"))).constData(), &home) != 0
        || shm.st_dev == home.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    const QString trashFolder = QStringLiteral("/dev/shm/.Trash-%1").arg(::getuid());
    // Remembered so that a trash folder the user already had is kept at the end.
    const bool hadTrash = QFileInfo::exists(trashFolder);
    QTemporaryDir folder(QStringLiteral("/dev/shm/lectavo-trash-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + QStringLiteral("/on shm.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    fw::FolderItem where;
    ASSERT_EQ(trash(file, where), 0);
    EXPECT_TRUE(where.NativePath().startsWith(trashFolder + QStringLiteral("/files/")));
    QFile info(
        trashFolder + QStringLiteral("/info/") + where.Name() + QStringLiteral(".trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QByteArray text = info.readAll();
    // The path is recorded relative to the top of that file system, as in
    // "lectavo-trash-AbCdEf/on%20shm.txt".
    const QByteArray relative
        = QUrl::toPercentEncoding(QDir(QStringLiteral("/dev/shm")).relativeFilePath(file), "/");
    EXPECT_TRUE(text.contains(QByteArray("\nPath=" + relative + "\n"))) << text.constData();
    // The file has left the temporary folder, whose own removal no longer covers it.
    QFile::remove(where.NativePath());
    info.remove();
    if (!hadTrash)
        QDir(trashFolder).removeRecursively();
}

}  // namespace
