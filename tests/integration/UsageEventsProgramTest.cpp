// The running program with the user's consent sends its usage events to a loopback collector
// (offline, the collector named by LECTAVO_ANALYTICS_COLLECTOR), with the body's identifiers
// and the headers, and keeps the machine identifier in the shared preferences.
// Qt's headers before X11's, whose macros (None, Bool) clash with Qt's names.
// clang-format off
#include "support/ThreadedLoopbackServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "RunningProgram.h"

#include <csignal>
// clang-format on

namespace {

using testsupport::LoopbackHttpServer;

// The test process's environment variable for the program it starts, given back afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

TEST(UsageEventsOfTheProgram, WithConsentTheStartEventsReachTheCollector)
{
    integration::ProgramHome home;
    ASSERT_TRUE(home.valid());
    ASSERT_TRUE(home.allowUsageStatistics());
    testsupport::ThreadedLoopbackServer collector([](LoopbackHttpServer &s) {
        s.on("/mp/collect", [](const LoopbackHttpServer::Request &) {
            return LoopbackHttpServer::ok("");
        });
    });
    const ScopedEnv offline("LECTAVO_OFFLINE", "1");
    const ScopedEnv endpoint("LECTAVO_ANALYTICS_COLLECTOR", collector.base().toUtf8());
    QProcess program;
    ASSERT_TRUE(home.start(program)) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(collector.waitForRequests(2, 30000))
        << program.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_EQ(integration::cleanExit(program, 10000), QString());

    QStringList names;
    QString userID;
    for (const auto &r : collector.requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/mp/collect");
        EXPECT_TRUE(r.target.contains("measurement_id=G-")) << r.target.constData();
        EXPECT_EQ(r.headers.value("content-type"), "application/json");
        EXPECT_EQ(r.headers.value("content-length"), QByteArray::number(r.body.size()));
        EXPECT_FALSE(r.headers.value("host").isEmpty());
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        names << body.value(QStringLiteral("events"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("name"))
                     .toString();
        userID = body.value(QStringLiteral("user_id")).toString();
        EXPECT_EQ(body.value(QStringLiteral("client_id")).toString().size(), 36);
    }
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.at(0), QStringLiteral("ApplicationOpened"));
    EXPECT_TRUE(names.contains(QStringLiteral("SettingsLoaded")));
    EXPECT_EQ(userID.size(), 36);

    // The machine identifier stays for the next run.
    QFile shared(home.sharedPreferencesPath());
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    const QByteArray bytes = shared.readAll();
    EXPECT_TRUE(bytes.contains(userID.toUtf8())) << bytes.constData();
}

}  // namespace
