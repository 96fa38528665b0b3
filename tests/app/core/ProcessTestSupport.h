// Real processes for the tests of the process helpers and the quit list: copies of sleep under
// other names and paths, started detached (or as another user), each ended by the fixture.
#pragma once

#include "platform/framework/Process.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace processtest {

// Whether the process has ended (gone, or a zombie waiting for its parent).
inline bool ended(std::int64_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

inline QString executableOf(std::int64_t pid)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
}

// A folder of programs that other users may run too, and the processes started from it.
class DummyPrograms
{
public:
    // The folder lies in the temporary folder inside base (the test's own root), and every
    // folder from base down to it lets other users through.
    explicit DummyPrograms(const QString &base)
        : bin_(std::make_unique<QTemporaryDir>(
            QDir::tempPath() + QStringLiteral("/lectavo-bin-XXXXXX")))
    {
        EXPECT_TRUE(bin_->isValid());
        const QString folder = QFileInfo(bin_->path()).canonicalFilePath();
        const QString top = QFileInfo(base).canonicalFilePath();
        EXPECT_TRUE(folder.startsWith(top + QLatin1Char('/'))) << folder.toStdString();
        for (QString f = folder; f.startsWith(top); f = QFileInfo(f).absolutePath()) {
            letThrough(f);
            if (f == top)
                break;
        }
        openUp(folder);
    }
    ~DummyPrograms()
    {
        for (std::int64_t pid : started_)
            ::kill(pid_t(pid), SIGKILL);
    }
    DummyPrograms(const DummyPrograms &) = delete;
    DummyPrograms &operator=(const DummyPrograms &) = delete;

    // The folder, with links followed, as the system names the executables in it.
    QString path() const { return QFileInfo(bin_->path()).canonicalFilePath(); }

    // A copy of sleep under another name, at relative inside the folder.
    QString program(const QString &relative)
    {
        const QString file = path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(file).absolutePath());
        for (QString folder = QFileInfo(file).absolutePath();
             folder.startsWith(path() + QLatin1Char('/'));
             folder = QFileInfo(folder).absolutePath())
            openUp(folder);
        EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), file));
        ::chmod(QFile::encodeName(file).constData(), 0755);
        return file;
    }

    // Starts program with arguments and waits until the process runs executable.
    std::int64_t start(
        const QString &program, const QStringList &arguments, const QString &executable)
    {
        const std::int64_t pid = fw::Process::StartDetached(program, arguments);
        started_.push_back(pid);
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return executableOf(pid) == executable;
        })) << program.toStdString();
        return pid;
    }
    // The same as the user uid (the superuser only).
    std::int64_t startAs(std::uint32_t uid, const QString &program, const QStringList &arguments,
        const QString &executable)
    {
        return start(QStringLiteral("/usr/bin/setpriv"),
            QStringList { QStringLiteral("--reuid=%1").arg(uid),
                QStringLiteral("--regid=%1").arg(uid), QStringLiteral("--clear-groups"), program }
                + arguments,
            executable);
    }

private:
    static void openUp(const QString &folder)
    {
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    static void letThrough(const QString &folder)
    {
        struct stat st
        { };
        const QByteArray name = QFile::encodeName(folder);
        if (::stat(name.constData(), &st) == 0)
            ::chmod(name.constData(), (st.st_mode & 07777) | 0011);
    }

    std::unique_ptr<QTemporaryDir> bin_;
    std::vector<std::int64_t> started_;
};

}  // namespace processtest
