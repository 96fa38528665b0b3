#include "support/Isolation.h"

#include "support/Waits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <utility>

namespace testsupport {

namespace {

// Set in the environment of an isolated process, so that a test program it starts (a child
// run of the same executable, given a private display on purpose) keeps what it was given.
constexpr const char *kIsolatedMarker = "LECTAVO_TEST_ISOLATED";

// What reaches the user's session: their folders, display and buses.
constexpr const char *kUserVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
    "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
    "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY" };

struct State
{
    std::mutex mutex;
    std::vector<std::function<std::vector<std::string>()>> checks;
    std::vector<std::pair<std::string, QByteArray>> userValues;  // non-empty ones only
    std::unique_ptr<QTemporaryDir> root;
    std::string rootPath;
};

State &state()
{
    static auto *s = new State;  // checks may run from exit handlers
    return *s;
}

std::vector<std::string> userValuesInUse()
{
    std::vector<std::string> found;
    for (const auto &[name, value] : state().userValues) {
        if (qgetenv(name.c_str()) == value)
            found.push_back(name + " is the user's own (" + value.toStdString() + ")");
    }
    return found;
}

}  // namespace

void isolateProcess()
{
    State &s = state();
    if (!qEnvironmentVariableIsEmpty(kIsolatedMarker)) {
        s.rootPath = qgetenv(kIsolatedMarker).toStdString();
        return;
    }
    for (const char *name : kUserVariables) {
        if (!qEnvironmentVariableIsEmpty(name))
            s.userValues.emplace_back(name, qgetenv(name));
        qunsetenv(name);
    }
    s.root = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/lectavo-process-XXXXXX"));
    const QString root = s.root->isValid() ? s.root->path() : QDir::tempPath();
    s.rootPath = root.toStdString();
    for (const auto &[name, folder] :
        { std::pair("HOME", "home"), std::pair("XDG_CONFIG_HOME", "config"),
            std::pair("XDG_DATA_HOME", "data"), std::pair("XDG_CACHE_HOME", "cache"),
            std::pair("XDG_STATE_HOME", "state"), std::pair("XDG_RUNTIME_DIR", "runtime") }) {
        const QString path = root + QLatin1Char('/') + QLatin1String(folder);
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QFile::setPermissions(
        root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An office of the user's listens on the user's own pipe; this run's offices on its own.
    qputenv("LECTAVO_OFFICE_PIPE", "lectavo-office-test-" + QByteArray::number(::getpid()));
    qputenv(kIsolatedMarker, QFile::encodeName(root));
    addIsolationCheck(userValuesInUse);
}

std::string processRoot()
{
    return state().rootPath;
}

QString processOfficePipe()
{
    return qEnvironmentVariable("LECTAVO_OFFICE_PIPE");
}

void endIsolation()
{
    state().root.reset();
}

void addIsolationCheck(std::function<std::vector<std::string>()> check)
{
    std::lock_guard lock(state().mutex);
    state().checks.push_back(std::move(check));
}

std::vector<std::string> isolationFindings()
{
    std::vector<std::function<std::vector<std::string>()>> checks;
    {
        std::lock_guard lock(state().mutex);
        checks = state().checks;
    }
    std::vector<std::string> found;
    for (const auto &check : checks) {
        for (std::string &finding : check())
            found.push_back(std::move(finding));
    }
    return found;
}

QProcessEnvironment childCasesEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nor a report file of its own over this run's, nor a repeat or an order of this run's.
    for (const QString &name : env.keys()) {
        if (name.startsWith(QLatin1String("GTEST_")))
            env.remove(name);
    }
    return env;
}

std::string childCasesFailure(
    const QString &filter, const QProcessEnvironment &env, int expectedPasses)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=") + filter });
    if (!child.waitForStarted(kHangMs))
        return "the child did not start: " + child.errorString().toStdString();
    const bool finished = child.waitForFinished(kHangMs);
    const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
    if (!finished)
        return "the child did not end:\n" + output;
    const std::string passed = "[  PASSED  ] " + std::to_string(expectedPasses) + " test";
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || output.find(passed) == std::string::npos)
        return "the child's cases did not all pass:\n" + output;
    return {};
}

}  // namespace testsupport
