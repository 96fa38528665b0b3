// The gate of the usage-event sender, and the consent in the shared preferences.
#include "analytics/GoogleAnalyticsMod.h"

#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Guard.h"

namespace GoogleAnalyticsMod {

namespace {
EventPoster &poster()
{
    static EventPoster p;
    return p;
}
}  // namespace

void SendGoogleAnalytics4Event(const QString &name, const QString &category, const QString &feature,
    const std::optional<fw::Dictionary> &parameters) noexcept
{
    fw::guard("GoogleAnalyticsMod.SendGoogleAnalytics4Event", [&] {
        auto &values = GlobalMod::state();
        if (!values.canUseGA)
            return;
        if (!GlobalMod::AmIOnline())
            return;
        if (values.appLanguage.isEmpty())
            values.appLanguage = GlobalMod::strLanguage();
        UsageEvent event { name, category, feature, parameters.value_or(fw::Dictionary {}),
            values.appLanguage };
        if (poster())
            poster()(event);
    });
}

void SendVantraGAStartupEvents() noexcept
{
    fw::guard("GoogleAnalyticsMod.SendVantraGAStartupEvents", [] {
        SendGoogleAnalytics4Event(QStringLiteral("ApplicationOpened"),
            QStringLiteral("Application"), QStringLiteral("NA"));
    });
}

void setEventPoster(EventPoster p)
{
    poster() = std::move(p);
}

}  // namespace GoogleAnalyticsMod

namespace GlobalMod {

namespace {
const QString consentKey = QStringLiteral("AllowAnonymousUsageTracking");
}

void SaveCanUseGA()
{
    fw::guard("GlobalMod.SaveCanUseGA", [] {
        const auto &shared = state().sharedDefaults;
        if (!shared) {
            DebugPrint(QStringLiteral("GlobalMod.SaveCanUseGA: no shared preferences to write to"));
            return;
        }
        shared.write(consentKey, state().canUseGA);
    });
}

void SetCanUseGA()
{
    fw::guard("GlobalMod.SetCanUseGA", [] {
        const auto &shared = state().sharedDefaults;
        const QVariant stored = shared ? shared.read(consentKey) : QVariant();
        state().canUseGA = stored.typeId() == QMetaType::Bool && stored.toBool();
    });
}

}  // namespace GlobalMod
