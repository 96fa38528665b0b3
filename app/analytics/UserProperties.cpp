// The user properties of every usage event: built once a run, at the first event, and kept,
// so a change of time zone or displays shows only after the next start. The system is named
// as this one is: Linux, the distribution's name and its version from its os-release file.
#include "analytics/UsageEventCollector.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"

#include <QDateTime>
#include <QFile>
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

// The distribution as its os-release file names it.
struct OsRelease
{
    QString name = QStringLiteral("Linux");  // NAME, "Linux" where the file gives none
    QString versionId;  // VERSION_ID ("12", "24.04"); none on a rolling release
};

// A value of the file: shell-like, optionally in double or single quotes; inside double quotes
// a backslash makes the next character ($ " \ `) plain.
QString osReleaseValue(const QString &raw)
{
    const QString v = raw.trimmed();
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\'')) {
        const QString inner = v.mid(1, v.size() - 2);
        if (v.front() == u'\'')
            return inner;
        QString out;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner.at(i) == u'\\' && i + 1 < inner.size())
                ++i;
            out += inner.at(i);
        }
        return out;
    }
    return v;
}

OsRelease osRelease()
{
    const QString fixture = state().osReleaseFile;
    const QStringList files = fixture.isEmpty()
        ? QStringList { QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release") }
        : QStringList { fixture };
    OsRelease out;
    for (const QString &path : files) {
        QFile file(path);
        // The file is a few lines; anything large is no os-release file.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
            continue;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const qsizetype eq = line.indexOf(u'=');
            if (line.startsWith(u'#') || eq <= 0)
                continue;
            const QString key = line.left(eq);
            const QString value = osReleaseValue(line.mid(eq + 1));
            if (key == QLatin1String("NAME") && !value.isEmpty())
                out.name = value;
            else if (key == QLatin1String("VERSION_ID"))
                out.versionId = value;
        }
        return out;  // the first file that exists counts, as the system reads them
    }
    return out;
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
            const OsRelease system = osRelease();
            add("platform", QStringLiteral("Linux"));
            add("device_type", QStringLiteral("Desktop"));
            add("app_name",
                QString(GlobalMod::state().appTitle).replace(QLatin1Char(' '), QLatin1Char('_')));
            add("app_version",
                QStringLiteral("%1.%2.%3")
                    .arg(GlobalMod::majorVersion)
                    .arg(GlobalMod::minorVersion)
                    .arg(GlobalMod::bugVersion));
            add("os", system.name);
            add("os_language", GlobalMod::strLanguage());
            add("os_version", system.versionId.isEmpty() ? QStringLiteral("NA") : system.versionId);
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
