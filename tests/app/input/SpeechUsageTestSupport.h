// Shared by the usage-event tests of the start-up and the speech options: a started program
// with the user's consent to usage statistics, its events recorded instead of sent, and a
// recorder in place of the speech engines.
#pragma once

#include "analytics/GoogleAnalyticsMod.h"
#include "app/core/ShellTestSupport.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/TTSVoice.h"
#include "reading/VoiceSelectionFacet.h"

#include <vector>

namespace usagetest {

// Speaks nothing; tells the stops that something is being spoken once it was asked to speak.
class SilentSpeech : public ReadingSpeech
{
public:
    void cerenceSpeak(frmMain &, const QString &) override
    {
        ++spoken;
        speaking = true;
    }
    bool cerenceIsSpeaking(frmMain &) override { return speaking; }
    void cerenceStop(frmMain &) override { speaking = false; }
    int spoken = 0;
    bool speaking = false;
};

class UsageTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setConsent(true);
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
    }
    // The consent as the start-up reads it, from the maker-wide preferences.
    static void setConsent(bool on)
    {
        macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Shared"))
            ->setBoolValue(QStringLiteral("AllowAnonymousUsageTracking"), on);
    }
    // The program's own preferences store, also before it has started.
    static std::shared_ptr<macos::NSUserDefaultsMBS> store()
    {
        return macos::NSUserDefaultsMBS::forDomain(QStringLiteral("com.vantrasoftware.Lectavo"));
    }
    // A voice of an engine the tests replace, and the recorder in place of the engines.
    SilentSpeech &installSpeech()
    {
        auto voice = std::make_shared<TTSVoice>();
        voice->voiceType = VoiceTypes::Cerence;
        facets::voiceSelection(main()).currentVoice = voice;
        auto s = std::make_unique<SilentSpeech>();
        SilentSpeech &ref = *s;
        facets::speaking(main()).readingSpeech = std::move(s);
        return ref;
    }
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &e : events)
            names << e.name;
        return names;
    }
    // The one event of that name; fails the test when there is none or more than one.
    const GoogleAnalyticsMod::UsageEvent *only(const QString &name) const
    {
        const GoogleAnalyticsMod::UsageEvent *found = nullptr;
        int count = 0;
        for (const auto &e : events) {
            if (e.name == name) {
                found = &e;
                ++count;
            }
        }
        EXPECT_EQ(count, 1) << name.toStdString();
        return count == 1 ? found : nullptr;
    }

    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

}  // namespace usagetest
