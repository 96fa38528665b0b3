/*
 * Gives each test case its own folders, environment, log sink and hand-moved clock, and puts the
 * process back afterwards. SetUp makes a temporary tree, points the home, XDG and temporary-folder
 * variables into it, then installs the sink and the scheduler. TearDown first collects what the
 * case touched outside that tree, then undoes these steps and deletes the tree. The pump functions
 * drive the framework's scheduler and Qt's events together, measured in real time.
 */
#include "support/Fixture.h"

#include "platform/framework/Application.h"
#include "support/Isolation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace testsupport {

void LectavoTest::setEnv(const char *name, const QString &value)
{
    // Saves the value just the first time a name is set; a second call would otherwise save the
    // test's own value as the original. An empty optional means the variable was unset, which
    // differs from set but empty.
    if (!savedEnv_.count(name)) {
        savedEnv_[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                          : std::nullopt;
    }
    qputenv(name, value.toUtf8());
}

void LectavoTest::SetUp()
{
    root_ = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/lectavo-test-XXXXXX"));
    ASSERT_TRUE(root_->isValid());
    const QString r = root_->path();
    // The folders must exist before the variables name them. The runtime folder is then limited to
    // its owner, as the XDG rules for XDG_RUNTIME_DIR require.
    const char *folders[] = { "home/Desktop", "home/Documents", "home/Music", "config", "data",
        "cache", "runtime", "tmp", "system" };
    for (const char *f : folders)
        ASSERT_TRUE(QDir().mkpath(r + QLatin1Char('/') + QLatin1String(f)));
    ::chmod(QFile::encodeName(r + QStringLiteral("/runtime")).constData(), 0700);

    setEnv("HOME", r + QStringLiteral("/home"));
    setEnv("XDG_CONFIG_HOME", r + QStringLiteral("/config"));
    setEnv("XDG_DATA_HOME", r + QStringLiteral("/data"));
    setEnv("XDG_CACHE_HOME", r + QStringLiteral("/cache"));
    setEnv("XDG_RUNTIME_DIR", r + QStringLiteral("/runtime"));
    setEnv("TMPDIR", r + QStringLiteral("/tmp"));
    setEnv("LECTAVO_SYSTEM_ROOT", r + QStringLiteral("/system"));

    QFile userDirs(r + QStringLiteral("/config/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                   "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                   "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    userDirs.close();

    previousSink_ = fw::setLogSink(&sink_);
    auto manual = std::make_unique<fw::ManualScheduler>();
    // The framework takes ownership of the scheduler in the next step, so this plain pointer is
    // valid until TearDown replaces the scheduler, and is cleared there.
    clock_ = manual.get();
    fw::setScheduler(std::move(manual));
    resetFrameworkState();
}

void LectavoTest::resetFrameworkState()
{
    fw::resetApplicationState();
    // Set after the reset, so a case that resets midway gets it again. The exit code is recorded
    // here for the case to check.
    fw::setLoopExit([this](int code) {
        loopExitCode_ = code;
    });
}

void LectavoTest::TearDown()
{
    for (const std::string &finding : isolationFindings())
        ADD_FAILURE() << "the case reached outside its own world: " << finding;
    fw::resetApplicationState();
    fw::setScheduler(nullptr);
    clock_ = nullptr;
    fw::setLogSink(previousSink_);
    for (const auto &[name, value] : savedEnv_) {
        if (value)
            qputenv(name.c_str(), *value);
        else
            qunsetenv(name.c_str());
    }
    savedEnv_.clear();
    // Also what a case made unwritable goes.
    if (root_)
        removeTree(root_->path().toStdString());
    root_.reset();
    // Qt's event loop ended outside its exec (QCoreApplication::exit) ends every later event
    // loop of the process at once: the case that did it fails, once, not some later one.
    static bool loopEnded = false;
    // The timer ends this loop with 0, so any other result means that the loop could not run
    // normally. Once that has been reported, the flag skips the probe in later cases.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] {
        probe.exit(0);
    });
    if (!loopEnded && probe.exec() != 0) {
        loopEnded = true;
        ADD_FAILURE() << "the case ended Qt's event loop: every later event loop ends at once";
    }
}

QString LectavoTest::root() const
{
    // Empty before SetUp and after TearDown, when path() would yield a path directly under the
    // file system's root.
    return root_ ? root_->path() : QString();
}

QString LectavoTest::path(const QString &relative) const
{
    return root() + QLatin1Char('/') + relative;
}

namespace {
// Pumps until done() holds or realMs have passed; whether it held.
bool pump(const std::function<bool()> &done, qint64 realMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        fw::scheduler().pumpOnce();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Checked before the time limit, so the condition is tried at least once, even with a
        // limit of 0, and wins when both come true in the same round.
        if (done())
            return true;
        if (elapsed.elapsed() >= realMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
}  // namespace

bool pumpUntil(const std::function<bool()> &predicate, int realMs)
{
    // A limit below kHangMs is raised to it, so a slow machine does not fail a case early. The
    // longer wait is spent only while the condition stays false.
    return pump(predicate, std::max(realMs, kHangMs));
}

void pumpFor(int realMs)
{
    // The condition is never true, so this runs for the full time asked for, without the kHangMs
    // minimum.
    pump(
        [] {
            return false;
        },
        realMs);
}

}  // namespace testsupport
