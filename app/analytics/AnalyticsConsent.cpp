// The consent to usage statistics and the maker-wide shared preferences that keep it with the
// machine identifier: the one-time carry-over from the maker's old shared file, the loading
// of the consent at start and its saving. Everything goes through the preferences store.
#include "analytics/UsageEventCollector.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <filesystem>
#include <system_error>

namespace GlobalMod {

namespace {

const QString consentKey = QStringLiteral("AllowAnonymousUsageTracking");
const QString machineKey = QStringLiteral("AnalyticsMachineIdentifier");
const QString oldConsentKey = QStringLiteral("allowanonymoususagetracking");
const QString sharedName = QStringLiteral("com.vantrasoftware.Shared");
const QString oldSharedFileName = QStringLiteral("com.vantrasoftware.common.plist");

// A value as the defaults tool prints it (a Boolean as 1 or 0), trimmed; empty for none.
QString printed(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString().trimmed();
}

// The key whose value tells that the maker's program ran here before.
QString probeKey(const QString &bundleIdentifier)
{
    struct Row
    {
        const char *identifier;
        const char *key;
    };
    static constexpr Row rows[] = {
        { "com.vantrasoftware.Quillet", "PDF" },
        { "com.vantrasoftware.Mirrik", "WindowTop" },
        { "com.vantrasoftware.Hazen", "WindowTop" },
        { "com.vantrasoftware.Daskel", "ShowWelcome" },
        { "com.vantrasoftware.Brevon", "PrefWindowTop" },
    };
    for (const Row &row : rows)
        if (bundleIdentifier.compare(QLatin1String(row.identifier), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(row.key);
    return QStringLiteral("top");
}

// True when the old default held the consent, as the store reads a Boolean.
bool storedTruth(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        QString t = value.toString().trimmed();
        if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
            t.remove(0, 1);
        while (t.startsWith(QLatin1Char('0')) && t.size() > 1)
            t.remove(0, 1);
        const QChar c = t.isEmpty() ? QChar() : t.at(0);
        return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T')
            || c == QLatin1Char('t') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    }
    default:
        return value.canConvert<double>() && value.toDouble() != 0.0;
    }
}

}  // namespace

fw::FolderItem groupContainerFolder()
{
    return fw::SpecialFolder::ApplicationData().Child(
        QStringLiteral("group.com.vantrasoftware.vantra"));
}

void SetupSharedSettingsFile()
{
    fw::guard("GlobalMod.SetupSharedSettingsFile", [] {
        ModuleState &global = state();
        if (!global.sharedSettingsFileName.isEmpty())
            return;
        global.sharedSettingsFileName = sharedName;
        const fw::FolderItem preferences = macos::NSUserDefaultsMBS::preferencesFolder();
        if (preferences.Child(sharedName).Exists())
            return;
        // Used before: the program's own preferences exist and hold the probe key.
        if (global.appID.isEmpty())
            return;
        const fw::FolderItem ownFile = preferences.Child(global.appID + QStringLiteral(".plist"));
        if (!ownFile.Exists())
            return;
        // The stored value only: a registered default says nothing about an earlier run.
        if (printed(
                macos::NSUserDefaultsMBS(ownFile.NativePath()).objectForKey(probeKey(global.appID)))
                .isEmpty())
            return;
        global.groupContainersDirectory = groupContainerFolder();
        if (!global.groupContainersDirectory.Exists())
            return;
        const fw::FolderItem oldFile = global.groupContainersDirectory.Child(oldSharedFileName);
        if (!oldFile.Exists())
            return;
        // A folder of that name is nothing of ours to read or remove.
        std::error_code ec;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(oldFile.path(), ec))) {
            DebugPrint(QStringLiteral("GlobalMod.SetupSharedSettingsFile: “%1” is a folder; "
                                      "nothing is carried over")
                           .arg(oldSharedFileName));
            return;
        }
        if (global.sharedDefaults) {
            const macos::NSUserDefaultsMBS old(oldFile.NativePath());
            const QString consent = printed(old.objectForKey(consentKey));
            if (!consent.isEmpty())
                global.sharedDefaults.write(consentKey, consent == QLatin1String("1"));
            const QString machine = printed(old.objectForKey(machineKey));
            if (!machine.isEmpty())
                global.sharedDefaults.write(machineKey, machine);
        }
        // Whatever was found, so that the carry-over never runs again.
        DeleteUsingShell(oldFile, true);
    });
}

void SetCanUseGA()
{
    fw::guard("GlobalMod.SetCanUseGA", [] {
        SetupSharedSettingsFile();
        ModuleState &global = state();
        const auto &shared = global.sharedDefaults;
        const auto &own = global.userDefaults;
        const QVariant stored = shared ? shared.read(consentKey) : QVariant();
        if (stored.isValid()) {
            global.canUseGA = printed(stored) == QLatin1String("1");
            if (own)
                own.write(oldConsentKey, QVariant());
            return;
        }
        const QVariant old = own ? own.read(oldConsentKey) : QVariant();
        if (old.isValid()) {
            global.canUseGA = storedTruth(old);
            own.write(oldConsentKey, QVariant());
        } else {
            global.canUseGA = false;
        }
        if (shared)
            shared.write(consentKey, global.canUseGA);
    });
}

void SaveCanUseGA()
{
    fw::guard("GlobalMod.SaveCanUseGA", [] {
        SetupSharedSettingsFile();
        const auto &shared = state().sharedDefaults;
        if (!shared) {
            DebugPrint(QStringLiteral("GlobalMod.SaveCanUseGA: no shared preferences to write to"));
            return;
        }
        shared.write(consentKey, state().canUseGA);
    });
}

}  // namespace GlobalMod
