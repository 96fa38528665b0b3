// The sender of usage events. An event passes only with the user's consent
// (GlobalMod::state().canUseGA) while the computer is online; it is then handed to the
// event poster: the program installs the collector (analytics/UsageEventCollector.h), tests a
// recorder or the collector. An event raised while the sender runs is dropped. Main thread only.
#pragma once

#include "platform/framework/Dictionary.h"

#include <QString>

#include <functional>
#include <optional>

namespace GoogleAnalyticsMod {

// One usage event as it leaves the sender.
struct UsageEvent
{
    QString name;  // "PlayStarted"
    QString category;  // "Feature", "Application", …
    QString feature;  // "NA" where none applies; "" leaves it out
    fw::Dictionary parameters;  // the caller's extra parameters, in their order
    QString languageProfile;  // GlobalMod::state().appLanguage when the event was sent
};

// Sends one usage event: nothing happens without consent or when offline. Fills
// GlobalMod::state().appLanguage from GlobalMod::strLanguage() when it is empty. Never
// throws: a failure is logged as "GoogleAnalyticsMod.SendGoogleAnalytics4Event Error (".
void SendGoogleAnalytics4Event(const QString &name, const QString &category, const QString &feature,
    const std::optional<fw::Dictionary> &parameters = std::nullopt) noexcept;

// The start event "ApplicationOpened" (category "Application", no parameters), once a run.
// Never throws: a failure is logged as "GoogleAnalyticsMod.SendVantraGAStartupEvents Error (".
void SendVantraGAStartupEvents() noexcept;

// Where events that pass go (nullptr: nowhere). Installed by the analytics client and tests.
using EventPoster = std::function<void(const UsageEvent &event)>;
void setEventPoster(EventPoster poster);

}  // namespace GoogleAnalyticsMod

namespace GlobalMod {

// Writes GlobalMod::state().canUseGA at once to the maker-wide shared preferences as the
// Boolean "AllowAnonymousUsageTracking". A failure is logged; nothing else happens.
void SaveCanUseGA();
// Reads the consent from the shared preferences into GlobalMod::state().canUseGA; else an
// earlier version's default moves there; without either, false is stored.
void SetCanUseGA();

}  // namespace GlobalMod
