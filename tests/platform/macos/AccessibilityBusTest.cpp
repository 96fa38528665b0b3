// The AT-SPI backend against a real accessibility bus: a private X server, session bus and
// accessibility bus, and another application with a button and a focused password or text
// field, which may also be stopped or made to hang. Skipped where those programs are missing. libatspi keeps the first bus it joins for the
// whole process and cannot join another, so the case runs in a process of its own: this
// program again, running that case alone. It holds however often and in whatever order the
// cases of one process run.
#include "platform/framework/Process.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/AccessibilityAtspiModule.h"
#include "platform/macos/AccessibilityMBS.h"
#include "support/CapturingSink.h"
#include "support/Fixture.h"
#include "support/Isolation.h"
#include "support/PrivateBus.h"
#include "support/XServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <map>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using macos::AccessibilityMBS;

// A helper program in a process group of its own, so that what it starts ends with it.
// Whether the accessibility bus launcher has taken its name on the bus at address, waited for:
// a client started before it would find no accessibility bus.
bool launcherAnswers(const QString &address)
{
    QDBusConnection bus
        = QDBusConnection::connectToBus(address, QStringLiteral("accessibility-launcher-wait"));
    const bool up = bus.isConnected() && testsupport::pumpUntil([&] {
        return bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value();
    });
    QDBusConnection::disconnectFromBus(QStringLiteral("accessibility-launcher-wait"));
    return up;
}

class Helper
{
public:
    bool start(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment)
    {
        process_.setProcessEnvironment(environment);
        // A group of its own, which its end takes along; out of this process group, so it ends
        // with this process by the signal asked for here, also when a time-out kills it.
        process_.setChildProcessModifier([] {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        });
        process_.start(program, arguments);
        return process_.waitForStarted(5000);
    }
    // Reads whole lines until one holds text, for at most timeoutMs.
    QByteArray readUntil(const QByteArray &text, int timeoutMs)
    {
        QByteArray all;
        while (!all.contains(text) && process_.waitForReadyRead(timeoutMs))
            all += process_.readAllStandardOutput();
        while (!all.endsWith('\n') && process_.waitForReadyRead(1000))
            all += process_.readAllStandardOutput();
        return all;
    }
    void write(const QByteArray &line)
    {
        process_.write(line);
        process_.waitForBytesWritten(5000);
    }
    qint64 pid() const { return process_.processId(); }
    ~Helper()
    {
        if (process_.processId() > 0) {
            ::kill(-pid_t(process_.processId()), SIGTERM);
            // A stopped process acts on the signal only once it goes on.
            ::kill(-pid_t(process_.processId()), SIGCONT);
        }
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

class EnvironmentChange
{
public:
    void set(const char *name, const QByteArray &value)
    {
        if (!saved_.count(name))
            saved_[name]
                = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentChange()
    {
        for (const auto &[name, value] : saved_)
            value ? qputenv(name.c_str(), *value) : qunsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<QByteArray>> saved_;
};

// Set in the process that runs the case itself.
constexpr char kOwnProcess[] = "LECTAVO_ATSPI_OWN_PROCESS";

// Runs the current case again in a new process of this program; true when this is that process
// and the case is to run here.
bool runsInOwnProcess()
{
    if (qEnvironmentVariableIsSet(kOwnProcess))
        return true;
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = testsupport::childCasesEnvironment();
    environment.insert(QString::fromLatin1(kOwnProcess), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=%1.%2")
                .arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name())) });
    EXPECT_TRUE(child.waitForStarted(5000));
    EXPECT_TRUE(child.waitForFinished(90000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    if (output.contains("[  SKIPPED ]"))
        std::cout << output.toStdString();
    return false;
}

// The session bus of the process that runs the cases; the process that only starts them needs
// none.
class AccessibilityBusTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsSet(kOwnProcess))
            bus_ = testsupport::PrivateBus::startForSuite();
    }
    static void TearDownTestSuite()
    {
        delete bus_;
        bus_ = nullptr;
    }
    static testsupport::PrivateBus *bus_;
};

testsupport::PrivateBus *AccessibilityBusTest::bus_ = nullptr;

// A private X server and accessibility bus on the suite's session bus, the client showing on
// them, and this process pointed at them while it lives. start leaves skipReason set where the
// programs are missing.
class Desk
{
public:
    void start(testsupport::PrivateBus *bus, const QStringList &clientArguments,
        const QByteArray &clientSays)
    {
        const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
        if (!QFile::exists(launcher) || !bus) {
            skipReason = "no accessibility bus programs";
            return;
        }
        if (!x_.start()) {
            skipReason = "no Xvfb";
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), x_.display());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        const QByteArray address = bus->address().toUtf8();
        ASSERT_FALSE(address.isEmpty());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
        ASSERT_TRUE(accessibilityBus_.start(
            launcher, { QStringLiteral("--launch-immediately") }, environment));
        ASSERT_TRUE(launcherAnswers(QString::fromUtf8(address)))
            << "the accessibility bus launcher took no name on the private bus";
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        ASSERT_TRUE(
            client.start(QStringLiteral(LECTAVO_PASSWORD_CLIENT), clientArguments, environment));
        clientLines = client.readUntil(clientSays, 15000).split('\n');

        change_.set("DISPLAY", x_.display().toUtf8());
        change_.set("DBUS_SESSION_BUS_ADDRESS", address);
        change_.set("WAYLAND_DISPLAY", QByteArray());
        change_.set("AT_SPI_BUS_ADDRESS", QByteArray());
    }
    // The words of the client's line that starts with word and has count words.
    QList<QByteArray> clientLine(const QByteArray &word, int count) const
    {
        for (const QByteArray &line : clientLines) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == count && parts[0] == word)
                return parts;
        }
        return {};
    }

    const char *skipReason = nullptr;
    Helper client;
    QList<QByteArray> clientLines;

private:
    testsupport::XServer x_;
    Helper accessibilityBus_;
    EnvironmentChange change_;
};

// The system log of this process while it lives.
class CapturedLog : public testsupport::CapturingSink
{
public:
    CapturedLog()
        : previous_(fw::setLogSink(this))
    { }
    ~CapturedLog() override { fw::setLogSink(previous_); }
    qsizetype count(const QString &line) const { return lines().count(line); }
    qsizetype countContaining(const QString &part) const
    {
        const QStringList all = lines();
        return std::count_if(all.begin(), all.end(), [&](const QString &line) {
            return line.contains(part);
        });
    }

private:
    fw::LogSink *previous_;
};

// The focused caret, once the bus tells it (up to the wait's bound).
template <class Backend> std::optional<QRect> caretOnceTold(Backend &backend)
{
    std::optional<QRect> caret;
    testsupport::pumpUntil([&] {
        caret = backend.focusedCaretRect();
        return caret.has_value();
    });
    return caret;
}

TEST_F(AccessibilityBusTest, AnotherApplicationsButtonAndPasswordFieldAnswerOverARealBus)
{
    if (!runsInOwnProcess())
        return;
    Desk desk;
    ASSERT_NO_FATAL_FAILURE(desk.start(bus_, {}, "password"));
    if (desk.skipReason)
        GTEST_SKIP() << desk.skipReason;
    const QList<QByteArray> buttonLine = desk.clientLine("button", 3);
    const QList<QByteArray> passwordLine = desk.clientLine("password", 3);
    ASSERT_FALSE(buttonLine.isEmpty()) << desk.clientLines.join('|').toStdString();
    ASSERT_FALSE(passwordLine.isEmpty()) << desk.clientLines.join('|').toStdString();

    const auto backend = macos::makeAtspiAccessibilityBackend();
    const auto title = [&](const macos::AccessibleRef &element) {
        const macos::CFValue v
            = backend->attributeValue(element, AccessibilityMBS::kAXTitleAttribute);
        return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("(none)");
    };
    // The client registers with the bus a moment after it shows.
    macos::AccessibleRef button;
    testsupport::pumpUntil([&] {
        button = backend->elementAtPosition(buttonLine[1].toFloat(), buttonLine[2].toFloat());
        return button && title(button) == QLatin1String("Save document");
    });
    ASSERT_TRUE(button);
    EXPECT_EQ(title(button), QStringLiteral("Save document"));
    const macos::CFValue role
        = backend->attributeValue(button, AccessibilityMBS::kAXRoleDescriptionAttribute);
    ASSERT_TRUE(std::holds_alternative<QString>(role));
    EXPECT_EQ(std::get<QString>(role), QStringLiteral("push button"));

    const auto field
        = backend->elementAtPosition(passwordLine[1].toFloat(), passwordLine[2].toFloat());
    ASSERT_TRUE(field);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        backend->attributeValue(field, AccessibilityMBS::kAXValueAttribute)))
        << "a password's text is never read";
    EXPECT_EQ(backend->focusedIsPasswordField(), std::optional<bool>(true));
    EXPECT_FALSE(backend->focusedCaretRect()) << "a password field's caret is never told";
}

TEST_F(AccessibilityBusTest, TheCaretOfAnotherApplicationsFocusedTextIsToldOverARealBus)
{
    if (!runsInOwnProcess())
        return;
    Desk desk;
    ASSERT_NO_FATAL_FAILURE(desk.start(bus_, { QStringLiteral("--text") }, "caret"));
    if (desk.skipReason)
        GTEST_SKIP() << desk.skipReason;
    const QList<QByteArray> caretLine = desk.clientLine("caret", 4);
    ASSERT_EQ(caretLine.size(), 4) << desk.clientLines.join('|').toStdString();
    const int x0 = caretLine[1].toInt();
    const int top = caretLine[2].toInt();
    const int bottom = caretLine[3].toInt();

    const auto backend = macos::makeAtspiAccessibilityBackend();
    // The client registers with the bus a moment after it shows.
    const std::optional<QRect> caret = caretOnceTold(*backend);
    ASSERT_TRUE(caret);
    EXPECT_EQ(backend->focusedIsPasswordField(), std::optional<bool>(false));
    // At the left edge of the blank after "Hello", on the field's line.
    EXPECT_NEAR(caret->x(), x0, 3);
    EXPECT_EQ(caret->width(), 1);
    // The character's box and the line edit's cursor differ by a pixel or two.
    EXPECT_NEAR(caret->y(), top, 6);
    EXPECT_NEAR(caret->y() + caret->height(), bottom, 6);
    EXPECT_GT(caret->height(), 4);
}

// A stopped application would let every call run out its bound, one after another. It is not
// asked at all: every question answers nothing at once, with one line for the stop and none
// for a call that waited; once it goes on, it answers as before.
TEST_F(AccessibilityBusTest, AStoppedApplicationIsNotAskedAndAnswersAgainWhenItGoesOn)
{
    if (!runsInOwnProcess())
        return;
    Desk desk;
    ASSERT_NO_FATAL_FAILURE(desk.start(bus_, { QStringLiteral("--text") }, "caret"));
    if (desk.skipReason)
        GTEST_SKIP() << desk.skipReason;
    const qint64 pid = desk.client.pid();
    const auto backend = macos::makeAtspiAccessibilityBackend();
    const std::optional<QRect> caret = caretOnceTold(*backend);
    ASSERT_TRUE(caret);
    ASSERT_EQ(backend->focusedTextBeforeCaret(5), std::optional(QStringLiteral("Hello")));

    CapturedLog log;
    const QString stopped = macos::atspimodule::stoppedLine(pid);
    const QString waited = QStringLiteral("process %1 did not answer").arg(pid);
    for (int stop = 1; stop <= 2; ++stop) {
        SCOPED_TRACE(stop);
        ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return fw::Process::Stopped(pid);
        }));
        EXPECT_FALSE(backend->focusedCaretRect());
        EXPECT_FALSE(backend->focusedTextBeforeCaret(5));
        EXPECT_FALSE(backend->focusedIsPasswordField());
        EXPECT_FALSE(backend->elementAtPosition(float(caret->x()), float(caret->center().y())));
        EXPECT_EQ(log.count(stopped), stop) << log.lines().join('\n').toStdString();
        EXPECT_EQ(log.countContaining(waited), 0) << log.lines().join('\n').toStdString();

        ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
        std::optional<QRect> again;
        testsupport::pumpUntil([&] {
            again = backend->focusedCaretRect();
            return again.has_value();
        });
        EXPECT_EQ(again, caret);
        EXPECT_EQ(backend->focusedTextBeforeCaret(5), std::optional(QStringLiteral("Hello")));
    }
}

// An application that lets a call run out its bound (here its window's thread is held, so it
// is not stopped) is not asked again for a while: the several questions one press of the
// program asks wait for it once, not once each. It is asked again later, so it is not lost when
// it answers again.
TEST_F(AccessibilityBusTest, AnApplicationThatLetsACallRunOutIsWaitedForOnceByTheQuestionsOfAPress)
{
    if (!runsInOwnProcess())
        return;
    Desk desk;
    ASSERT_NO_FATAL_FAILURE(desk.start(bus_, { QStringLiteral("--text") }, "caret"));
    if (desk.skipReason)
        GTEST_SKIP() << desk.skipReason;
    const qint64 pid = desk.client.pid();
    const auto backend = macos::makeAtspiAccessibilityBackend();
    const std::optional<QRect> caret = caretOnceTold(*backend);
    ASSERT_TRUE(caret);

    CapturedLog log;
    desk.client.write("hang\n");
    ASSERT_TRUE(desk.client.readUntil("hanging", 15000).contains("hanging"));
    ASSERT_FALSE(fw::Process::Stopped(pid));
    const QString waited = QStringLiteral("process %1 did not answer").arg(pid);
    // What a press asks: whether the focus is a password, where the caret is, the word before
    // it. Each walks the client's windows afresh.
    EXPECT_FALSE(backend->focusedIsPasswordField());
    EXPECT_FALSE(backend->focusedCaretRect());
    EXPECT_FALSE(backend->focusedTextBeforeCaret(5));
    EXPECT_FALSE(backend->elementAtPosition(float(caret->x()), float(caret->center().y())));
    EXPECT_EQ(log.countContaining(waited), 1) << log.lines().join('\n').toStdString();

    desk.client.write("go\n");
    ASSERT_TRUE(desk.client.readUntil("going", 15000).contains("going"));
    std::optional<QRect> again;
    testsupport::pumpUntil([&] {
        again = backend->focusedCaretRect();
        return again.has_value();
    });
    EXPECT_EQ(again, caret);
    EXPECT_EQ(backend->focusedTextBeforeCaret(5), std::optional(QStringLiteral("Hello")));
    EXPECT_EQ(log.count(macos::atspimodule::stoppedLine(pid)), 0);
}

}  // namespace
