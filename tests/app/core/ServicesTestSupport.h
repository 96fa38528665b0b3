// The fixture of the program-services tests: the application state at its start (AppTest),
// usage events recorded instead of sent, and the desktop's openings recorded instead of
// started.
#pragma once

#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "core/GlobalMod.h"
#include "platform/macos/AppKitMBS.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "platform/macos/UserAccount.h"
#include "platform/macos/Workspace.h"

#include <QFile>
#include <QVariantMap>

#include <map>
#include <vector>

namespace servicestest {

// A usage event as the sender passed it on, with the number of system-log lines written
// before it, so a test can tell what came first.
struct RecordedEvent
{
    GoogleAnalyticsMod::UsageEvent event;
    int logLinesBefore = 0;
};

// A preferences domain in memory.
struct MemoryDefaults
{
    std::map<QString, QVariant> values;
    int writes = 0;
    GlobalMod::DefaultsDomain domain()
    {
        return { [this](const QString &key) {
                    auto it = values.find(key);
                    return it == values.end() ? QVariant() : it->second;
                },
            [this](const QString &key, const QVariant &value) {
                values[key] = value;
                ++writes;
            } };
    }
};

class ServicesTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back({ e, int(log().lines().size()) });
        });
        macos::setWorkspaceRecorder(&openings);
    }

    // Both online-test hosts answer with flags (nullopt: the query fails).
    void setReachability(std::optional<std::uint32_t> first, std::optional<std::uint32_t> second)
    {
        macos::setReachabilityResponder([this, first, second](const QString &host) {
            askedHosts.append(host);
            return host == GlobalMod::onlineTestHosts().at(0) ? first : second;
        });
    }
    void setOnline(bool online)
    {
        setReachability(online ? std::optional<std::uint32_t>(2) : std::nullopt, std::nullopt);
    }
    void setAdministrator(bool admin)
    {
        macos::setUserGroupsOverride(macos::UserGroups { 1000,
            admin ? QStringList { QStringLiteral("users"), QStringLiteral("sudo") }
                  : QStringList { QStringLiteral("users") } });
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    std::vector<RecordedEvent> events;
    std::vector<macos::WorkspaceRequest> openings;
    QStringList askedHosts;
};

}  // namespace servicestest
