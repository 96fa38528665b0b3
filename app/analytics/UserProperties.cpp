// The user properties of every usage event: built once a run, at the first event, and kept,
// so a change of time zone or displays shows only after the next start.
#include "analytics/UsageEventCollector.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>

namespace GoogleAnalyticsMod {

namespace {

int systemUtcOffset()
{
    const auto &hook = state().utcOffsetSeconds;
    return hook ? hook() : QDateTime::currentDateTime().offsetFromUtc();
}

// The system's version as three numbers ("6.1.0"), missing ones as 0.
QString systemVersion()
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"))
              .match(QSysInfo::kernelVersion());
    auto part = [&](int i) {
        const QString s = m.captured(i);
        return s.isEmpty() ? QStringLiteral("0") : QString::number(s.toInt());
    };
    return part(1) + QLatin1Char('.') + part(2) + QLatin1Char('.') + part(3);
}

}  // namespace

QString utcOffsetText(int offsetSeconds)
{
    const double hours = offsetSeconds / 3600.0;
    // "+00.00": a sign, two integer digits at least, two decimals, rounded.
    const long long hundredths = std::llround(std::fabs(hours) * 100.0);
    const QString digits = QStringLiteral("%1.%2")
                               .arg(hundredths / 100, 2, 10, QLatin1Char('0'))
                               .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    QString text
        = (hours < 0 && hundredths != 0 ? QStringLiteral("-") : QStringLiteral("+")) + digits;
    text.replace(QLatin1Char('.'), QLatin1Char(':'));
    if (text.endsWith(QLatin1String(":25")))
        text.replace(text.size() - 2, 2, QStringLiteral("15"));
    else if (text.endsWith(QLatin1String(":50")))
        text.replace(text.size() - 2, 2, QStringLiteral("30"));
    else if (text.endsWith(QLatin1String(":75")))
        text.replace(text.size() - 2, 2, QStringLiteral("45"));
    return text;
}

std::optional<UserProperties> GetUserProperties()
{
    ModuleState &s = state();
    if (s.userProperties)
        return s.userProperties;
    // Kept before it is filled: a failure part-way leaves what was built for later events.
    s.userProperties = UserProperties {};
    return fw::guard(
        "GoogleAnalyticsMod.GetUserProperties",
        [&]() -> std::optional<UserProperties> {
            auto add = [&](const char *name, const QString &value) {
                s.userProperties->emplace_back(QString::fromLatin1(name), value);
            };
            add("timezone", QStringLiteral("UTC") + utcOffsetText(systemUtcOffset()));
            add("platform", QStringLiteral("Mac"));
            add("device_type", QStringLiteral("Desktop"));
            add("app_name",
                QString(GlobalMod::state().appTitle).replace(QLatin1Char(' '), QLatin1Char('_')));
            add("app_version",
                QStringLiteral("%1.%2.%3")
                    .arg(GlobalMod::majorVersion)
                    .arg(GlobalMod::minorVersion)
                    .arg(GlobalMod::bugVersion));
            add("os", QStringLiteral("macOS"));
            add("os_language", GlobalMod::strLanguage());
            add("os_version", systemVersion());
            add("browser_version", QStringLiteral("NA"));
            add("monitor_count", QString::number(fw::DesktopDisplay::DisplayCount()));
            const fw::DesktopDisplay main = fw::DesktopDisplay::DisplayAt(0);
            add("screen_resolution",
                QString::number(main.Width) + QLatin1Char('x') + QString::number(main.Height));
            add("dpi", QStringLiteral("100%"));
            add("domain", QString());
            return s.userProperties;
        },
        std::nullopt);
}

}  // namespace GoogleAnalyticsMod
