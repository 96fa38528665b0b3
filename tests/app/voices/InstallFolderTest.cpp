// The folders voice packages are unpacked in: one left by an install that no longer runs (its
// process killed) is removed before the next install; one that a running install holds, in
// this process or in another instance, stays. (The download folders follow the same rule:
// VoiceWindowsTest.)
#include "app/support/AppFixture.h"
#include "app/voices/VoicePackageFixture.h"
#include "voices/HeldFolder.h"
#include "voices/VoicePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process of its own that holds a folder as a running install holds its own, until it is
// killed (as with kill -9: nothing of it runs at its end).
class OtherInstance
{
public:
    explicit OtherInstance(const QString &folder)
    {
        const QByteArray path = QFile::encodeName(folder);
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that are safe after a fork of a process with threads.
            ::close(ready[0]);
            const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            if (::write(ready[1], &held, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = '0';
        if (pid_ > 0 && ::read(ready[0], &held, 1) == 1)
            holds_ = held == '1';
        ::close(ready[0]);
    }
    ~OtherInstance() { kill(); }
    OtherInstance(const OtherInstance &) = delete;
    OtherInstance &operator=(const OtherInstance &) = delete;

    bool holds() const { return holds_; }
    void kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

class InstallFolderTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        voiceRoot = voices::systemVoiceRoot();
        QDir().mkpath(voiceRoot + "/Cerence Voices/speech");
    }
    void TearDown() override
    {
        voices::setFolderLockFaultHook(nullptr);
        apptest::AppTest::TearDown();
    }
    // A folder as an install broken off leaves it: part of a voice unpacked.
    QString leftBehind(const QString &name)
    {
        const QString folder = voiceRoot + '/' + name;
        const QString voice = folder + "/Cerence Voices/speech/en-gb/ashby";
        EXPECT_TRUE(QDir().mkpath(voice));
        QFile file(voice + "/ashby.hdr");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[vekit voice]\n");
        return folder;
    }
    // The names in the voice root, sorted.
    QStringList entries() const
    {
        QStringList names = QDir(voiceRoot).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    QString voiceRoot;
};

TEST_F(InstallFolderTest, OnlyFoldersThatNoRunningInstallHoldsAreRemoved)
{
    const QString killed = leftBehind(".install-AbC123");
    // A removal that was itself broken off: the folder moved aside, half emptied.
    const QString halfRemoved = leftBehind("..install-Xy9876.removing-4242");
    const QString othersFolder = leftBehind(".install-Other1");
    OtherInstance other(othersFolder);
    ASSERT_TRUE(other.holds());
    const voices::InstallFolder mine(voiceRoot);
    ASSERT_FALSE(mine.path().isEmpty());
    EXPECT_TRUE(QFileInfo(mine.path()).fileName().startsWith(".install-"));
    struct stat st
    { };
    ASSERT_EQ(::stat(QFile::encodeName(mine.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Not install folders of ours: a file, and a link to a folder elsewhere with its contents.
    QFile file(voiceRoot + "/.install-file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString elsewhere = path("elsewhere");
    QDir().mkpath(elsewhere + "/kept");
    ASSERT_TRUE(QFile::link(elsewhere, voiceRoot + "/.install-link"));

    voices::StaleFolders swept = voices::removeStaleInstallFolders(voiceRoot);
    swept.removed.sort();
    EXPECT_EQ(swept.removed, QStringList({ halfRemoved, killed }));
    EXPECT_TRUE(swept.failed.isEmpty()) << swept.failed.join('\n').toStdString();
    QStringList kept = { ".install-Other1", ".install-file", ".install-link",
        QFileInfo(mine.path()).fileName(), "Cerence Voices" };
    kept.sort();
    EXPECT_EQ(entries().join(" | ").toStdString(), kept.join(" | ").toStdString());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/kept"));

    // Once the other instance is gone, its folder goes too; this one's own stays while it runs.
    other.kill();
    swept = voices::removeStaleInstallFolders(voiceRoot);
    EXPECT_EQ(swept.removed, QStringList({ othersFolder }));
    EXPECT_TRUE(QFileInfo::exists(mine.path()));
}

TEST_F(InstallFolderTest, AnInstallRemovesItsOwnFolderAtItsEnd)
{
    QString made;
    {
        const voices::InstallFolder folder(voiceRoot);
        made = folder.path();
        ASSERT_FALSE(made.isEmpty());
        leftBehind(QFileInfo(made).fileName());
    }
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(entries(), QStringList({ "Cerence Voices" }));
    // No folder where the voice root cannot be written.
    EXPECT_TRUE(voices::InstallFolder(path("missing/root")).path().isEmpty());
}

TEST_F(InstallFolderTest, WithoutLocksOnlyFoldersUnchangedForADayAreRemoved)
{
    voices::setFolderLockFaultHook([] {
        return ENOLCK;
    });
    const QString fresh = leftBehind(".install-fresh1");
    const QString old = leftBehind(".install-old123");
    const timespec times[2]
        = { { std::time(nullptr) - 25 * 3600, 0 }, { std::time(nullptr) - 25 * 3600, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(old).constData(), times, 0), 0);
    // An install still goes ahead, unlocked.
    const voices::InstallFolder running(voiceRoot);
    ASSERT_FALSE(running.path().isEmpty());

    const voices::StaleFolders swept = voices::removeStaleInstallFolders(voiceRoot);
    EXPECT_EQ(swept.removed, QStringList({ old }));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(running.path()));
}

TEST_F(InstallFolderTest, AnInstallFirstRemovesWhatAKilledInstallLeft)
{
    voicetest::SigningKey key;
    key.trustIn(voices::trustedKeysFolder());
    const QString killed = leftBehind(".install-Killed");
    const QString othersFolder = leftBehind(".install-Other2");
    OtherInstance other(othersFolder);
    ASSERT_TRUE(other.holds());
    const QByteArray bytes
        = voicetest::zipOf(voicetest::cerenceVoice("Ashby"), path("scratch.zip"));
    QFile package(path("package.zip"));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write(bytes);
    package.close();

    const voices::InstallResult result = voices::installPackage(
        package.fileName(), key.sign(bytes), voiceRoot, voices::trustedKeysFolder());
    EXPECT_EQ(result.failure, voices::PackageFailure::None) << result.detail.toStdString();
    EXPECT_EQ(result.stale.removed, QStringList({ killed }));
    EXPECT_EQ(entries(), QStringList({ ".install-Other2", "Cerence Voices" }));
    EXPECT_TRUE(QFileInfo::exists(voiceRoot + "/Cerence Voices/speech/en-gb/ashby/ashby.hdr"));

    // A refused package clears them too: what a killed install left is never needed again.
    other.kill();
    const voices::InstallResult refused = voices::installPackage(
        package.fileName(), QByteArray(64, 'x'), voiceRoot, voices::trustedKeysFolder());
    EXPECT_EQ(refused.failure, voices::PackageFailure::Signature);
    EXPECT_EQ(refused.stale.removed, QStringList({ othersFolder }));
    EXPECT_EQ(entries(), QStringList({ "Cerence Voices" }));
}

}  // namespace
