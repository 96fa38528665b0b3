// The AT-SPI backend against a real accessibility bus: a private X server, session bus and
// accessibility bus, and another application with a button and a focused password field.
// Skipped where those programs are missing. libatspi keeps the first bus it joins for the
// whole process and cannot join another, so the case runs in a process of its own: this
// program again, running that case alone. It holds however often and in whatever order the
// cases of one process run.
#include "platform/macos/AccessibilityMBS.h"
#include "support/Fixture.h"
#include "support/Isolation.h"
#include "support/PrivateBus.h"
#include "support/XServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>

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
    ~Helper()
    {
        if (process_.processId() > 0)
            ::kill(-pid_t(process_.processId()), SIGTERM);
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

TEST_F(AccessibilityBusTest, AnotherApplicationsButtonAndPasswordFieldAnswerOverARealBus)
{
    if (!runsInOwnProcess())
        return;
    const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    if (!QFile::exists(launcher) || !bus_)
        GTEST_SKIP() << "no accessibility bus programs";
    testsupport::XServer x;
    if (!x.start())
        GTEST_SKIP() << "no Xvfb";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.display());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    const QByteArray address = bus_->address().toUtf8();
    ASSERT_FALSE(address.isEmpty());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    Helper accessibilityBus;
    ASSERT_TRUE(
        accessibilityBus.start(launcher, { QStringLiteral("--launch-immediately") }, environment));
    ASSERT_TRUE(launcherAnswers(QString::fromUtf8(address)))
        << "the accessibility bus launcher took no name on the private bus";
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    Helper client;
    ASSERT_TRUE(client.start(QStringLiteral(LECTAVO_PASSWORD_CLIENT), {}, environment));
    const QList<QByteArray> lines = client.readUntil("password", 15000).split('\n');
    std::map<QByteArray, std::pair<float, float>> centres;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 3)
            centres[parts[0]] = { parts[1].toFloat(), parts[2].toFloat() };
    }
    ASSERT_EQ(centres.size(), 2u) << lines.join('|').toStdString();

    EnvironmentChange change;
    change.set("DISPLAY", x.display().toUtf8());
    change.set("DBUS_SESSION_BUS_ADDRESS", address);
    change.set("WAYLAND_DISPLAY", QByteArray());
    change.set("AT_SPI_BUS_ADDRESS", QByteArray());
    const auto backend = macos::makeAtspiAccessibilityBackend();
    const auto title = [&](const macos::AccessibleRef &element) {
        const macos::CFValue v
            = backend->attributeValue(element, AccessibilityMBS::kAXTitleAttribute);
        return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("(none)");
    };
    // The client registers with the bus a moment after it shows.
    macos::AccessibleRef button;
    testsupport::pumpUntil([&] {
        button = backend->elementAtPosition(centres["button"].first, centres["button"].second);
        return button && title(button) == QLatin1String("Save document");
    });
    ASSERT_TRUE(button);
    EXPECT_EQ(title(button), QStringLiteral("Save document"));
    const macos::CFValue role
        = backend->attributeValue(button, AccessibilityMBS::kAXRoleDescriptionAttribute);
    ASSERT_TRUE(std::holds_alternative<QString>(role));
    EXPECT_EQ(std::get<QString>(role), QStringLiteral("push button"));

    const auto field
        = backend->elementAtPosition(centres["password"].first, centres["password"].second);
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
    const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    if (!QFile::exists(launcher) || !bus_)
        GTEST_SKIP() << "no accessibility bus programs";
    testsupport::XServer x;
    if (!x.start())
        GTEST_SKIP() << "no Xvfb";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.display());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    const QByteArray address = bus_->address().toUtf8();
    ASSERT_FALSE(address.isEmpty());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    Helper accessibilityBus;
    ASSERT_TRUE(
        accessibilityBus.start(launcher, { QStringLiteral("--launch-immediately") }, environment));
    ASSERT_TRUE(launcherAnswers(QString::fromUtf8(address)))
        << "the accessibility bus launcher took no name on the private bus";
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    Helper client;
    ASSERT_TRUE(client.start(
        QStringLiteral(LECTAVO_PASSWORD_CLIENT), { QStringLiteral("--text") }, environment));
    const QList<QByteArray> lines = client.readUntil("caret", 15000).split('\n');
    QList<QByteArray> caretLine;
    for (const QByteArray &line : lines) {
        if (line.startsWith("caret "))
            caretLine = line.trimmed().split(' ');
    }
    ASSERT_EQ(caretLine.size(), 4) << lines.join('|').toStdString();
    const int x0 = caretLine[1].toInt();
    const int top = caretLine[2].toInt();
    const int bottom = caretLine[3].toInt();

    EnvironmentChange change;
    change.set("DISPLAY", x.display().toUtf8());
    change.set("DBUS_SESSION_BUS_ADDRESS", address);
    change.set("WAYLAND_DISPLAY", QByteArray());
    change.set("AT_SPI_BUS_ADDRESS", QByteArray());
    const auto backend = macos::makeAtspiAccessibilityBackend();
    // The client registers with the bus a moment after it shows.
    std::optional<QRect> caret;
    testsupport::pumpUntil([&] {
        caret = backend->focusedCaretRect();
        return caret.has_value();
    });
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

}  // namespace
