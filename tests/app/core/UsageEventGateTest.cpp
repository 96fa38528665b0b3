/*
 * Checks when a usage event reaches its poster: consent is looked at first, then the network, and
 * the event that goes out carries its texts, parameters and a language. The cases set the consent
 * flag and the pretended network, call send() and read what the fixture recorded in events,
 * askedHosts or the log. A poster that throws ends as a log line, and the consent flag itself is
 * written to and read from a preferences store held in memory.
 */
#include "ServicesTestSupport.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Error.h"
#include "platform/framework/Localization.h"

namespace {

using servicestest::ServicesTest;

class UsageEventGateTest : public ServicesTest
{
protected:
    void send()
    {
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("PlayStarted"),
            QStringLiteral("Feature"), QStringLiteral("Speech"),
            fw::Dictionary { { QStringLiteral("screen"), QStringLiteral("TextEdit") },
                { QStringLiteral("speech_rate"), 180 } });
    }
};

TEST_F(UsageEventGateTest, WithoutConsentNothingIsSentAndTheNetworkIsNotAsked)
{
    setOnline(true);
    send();
    EXPECT_TRUE(events.empty());
    // The network is up here, so the empty list shows that consent is tested before a host is
    // asked. With the two tests swapped, this line would fail.
    EXPECT_TRUE(askedHosts.isEmpty());
    EXPECT_TRUE(GlobalMod::state().appLanguage.isEmpty());
}

TEST_F(UsageEventGateTest, OfflineNothingIsSent)
{
    GlobalMod::state().canUseGA = true;
    setOnline(false);
    send();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(askedHosts, GlobalMod::onlineTestHosts());
}

TEST_F(UsageEventGateTest, WithConsentOnlineTheEventGoesOutWithTheInterfaceLanguage)
{
    GlobalMod::state().canUseGA = true;
    setOnline(true);
    send();
    ASSERT_EQ(events.size(), 1u);
    const auto &e = events.front().event;
    EXPECT_EQ(e.name, QStringLiteral("PlayStarted"));
    EXPECT_EQ(e.category, QStringLiteral("Feature"));
    EXPECT_EQ(e.feature, QStringLiteral("Speech"));
    EXPECT_EQ(e.parameters.Keys(),
        (QStringList { QStringLiteral("screen"), QStringLiteral("speech_rate") }));
    EXPECT_EQ(e.parameters.Value(QStringLiteral("speech_rate")).toInt(), 180);
    EXPECT_EQ(GlobalMod::state().appLanguage, GlobalMod::strLanguage());
    EXPECT_EQ(e.languageProfile, GlobalMod::strLanguage());

    // The first send filled the empty appLanguage with the interface language. A value already
    // there is kept, so the second event carries "sv".
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    send();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back().event.languageProfile, QStringLiteral("sv"));
}

TEST_F(UsageEventGateTest, AFailureOfTheSenderIsLoggedAndNeverRaised)
{
    GlobalMod::state().canUseGA = true;
    setOnline(true);
    GoogleAnalyticsMod::setEventPoster([](const GoogleAnalyticsMod::UsageEvent &) {
        throw fw::Error(7, QStringLiteral("no session"));
    });
    send();
    EXPECT_EQ(log().failures(),
        QStringList {
            QStringLiteral("GoogleAnalyticsMod.SendGoogleAnalytics4Event Error (7): no session") });
}

TEST_F(UsageEventGateTest, TheConsentIsStoredAndReadInTheSharedPreferences)
{
    servicestest::MemoryDefaults shared;
    GlobalMod::state().sharedDefaults = shared.domain();
    GlobalMod::state().canUseGA = true;
    GlobalMod::SaveCanUseGA();
    EXPECT_EQ(shared.values.at(QStringLiteral("AllowAnonymousUsageTracking")), QVariant(true));
    GlobalMod::state().canUseGA = false;
    GlobalMod::SetCanUseGA();
    EXPECT_TRUE(GlobalMod::state().canUseGA);
    // The flag is true at this point, so reading a text value must actively turn it off, not just
    // leave it alone.
    shared.values[QStringLiteral("AllowAnonymousUsageTracking")] = QStringLiteral("yes");
    GlobalMod::SetCanUseGA();
    EXPECT_FALSE(GlobalMod::state().canUseGA) << "only a stored Boolean gives consent";
}

}  // namespace
