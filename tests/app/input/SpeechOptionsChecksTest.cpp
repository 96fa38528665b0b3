// The speech option check boxes: one usage event per change with the new value, none while
// the settings load, and the effects on other controls applied always.
#include "InputTestSupport.h"
#include "analytics/GoogleAnalyticsMod.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/Menu.h"
#include "reading/ReadingFacet.h"

#include <gtest/gtest.h>

namespace {

// Changes speech and highlight check boxes and watches two separate results: the usage events
// sent, and the effects on menu marks and other controls. A poster installed by the fixture
// collects the events, so a test can clear, count and inspect them. Two flags, start-up loading
// and profile switching, each hold events back, while the effects tested here go on under loading.
// The tests set these flags on the window's shared state before changing a box.
class ChecksTest : public inputtest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        GlobalMod::state().canUseGA = true;
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
        // Must be down at the start, since a raised flag silences the events the first test
        // counts.
        facets::languages(w()).switchingLanguageProfiles = false;
    }
    bool menuMark(const char *item) { return app->menu().item(QLatin1String(item)).HasCheckMark(); }
    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

TEST_F(ChecksTest, EachBoxSendsItsEventWithTheNewValueOnlyOutsideLoading)
{
    frmMain &m = w();
    struct Case
    {
        fw::DesktopCheckBox &box;
        const char *event;  // nullptr: none
    };
    const std::vector<Case> cases = {
        { facets::highlightControls(m).chkFocus, "FocusSentenceChanged" },
        { facets::speechControls(m).chkHover, nullptr },
        { facets::speechControls(m).chkSelects, "SpeakMouseSelectChanged" },
        { facets::speechControls(m).chkStopSentence, "StopAfterSentenceChanged" },
        { facets::speechControls(m).chkPause, "PauseBetweenWordsChanged" },
        { facets::speechControls(m).chkSentences, "EchoSentencesChanged" },
        { facets::speechControls(m).chkWords, "EchoWordsChanged" },
        { facets::speechControls(m).chkCharacters, "EchoLettersChanged" },
        { facets::speechControls(m).chkEchoDictation, "EchoDictationChanged" },
        { facets::speechControls(m).chkSkipReferences, "SkipReferencesChanged" },
    };
    for (const Case &c : cases) {
        // A std::string must not be built from a null pointer, so the row without an event gets
        // its name here.
        const std::string name = c.event ? c.event : "chkHover";
        // Both values are worked out before the loop starts. A box that begins unticked gets true,
        // then false: two real changes, ending where it began.
        for (const bool on : { !c.box.Value(), c.box.Value() }) {
            events.clear();
            c.box.setValue(on);
            if (!c.event) {
                EXPECT_TRUE(events.empty()) << name;
                continue;
            }
            // ASSERT, because the lines below index events[0].
            ASSERT_EQ(events.size(), 1u) << name;
            EXPECT_EQ(events[0].name, QLatin1String(c.event));
            EXPECT_EQ(events[0].category, QStringLiteral("Settings"));
            EXPECT_EQ(events[0].feature, QStringLiteral("NA"));
            EXPECT_EQ(events[0].parameters.Keys(), QStringList { QStringLiteral("enabled") });
            const QVariant enabled = events[0].parameters.Value(QStringLiteral("enabled"));
            // The type is checked too, since a text "true" would also convert to true.
            EXPECT_EQ(enabled.typeId(), QMetaType::Bool) << name;
            EXPECT_EQ(enabled.toBool(), on) << name;
        }
        // While the start-up loads the settings, or a profile switch reloads them: nothing.
        for (const bool start : { true, false }) {
            events.clear();
            // One flag is up at a time: loading in the first round, the profile switch in the
            // second. Each must therefore silence the event alone.
            facets::launch(m).loading = start;
            facets::languages(m).switchingLanguageProfiles = !start;
            c.box.setValue(!c.box.Value());
            EXPECT_TRUE(events.empty()) << name;
            // Both flags go down again, or the next box would send no events in its first loop.
            facets::launch(m).loading = facets::languages(m).switchingLanguageProfiles = false;
        }
    }
}

TEST_F(ChecksTest, TheHoverBoxKeepsItsSubOptionAndMenuMarkInStepEvenWhileLoading)
{
    frmMain &m = w();
    for (const bool loading : { false, true }) {
        facets::launch(m).loading = loading;
        facets::speechControls(m).chkHover.setValue(true);
        // Ticked first, so that switching hover off has something to clear.
        facets::speechControls(m).chkHoverSafari.setValue(true);
        facets::speechControls(m).chkHover.setValue(false);
        EXPECT_FALSE(menuMark("mnuHover"));
        EXPECT_FALSE(facets::speechControls(m).chkHoverSafari.Value());
        EXPECT_FALSE(facets::speechControls(m).chkHoverSafari.Enabled());
        facets::speechControls(m).chkHover.setValue(true);
        EXPECT_TRUE(menuMark("mnuHover"));
        EXPECT_TRUE(facets::speechControls(m).chkHoverSafari.Enabled());
        EXPECT_FALSE(facets::speechControls(m).chkHoverSafari.Value())
            << "switched on again, the sub-option stays off";
    }
    // This also covers the round without loading: neither hover box sends a usage event of its
    // own.
    EXPECT_TRUE(events.empty());
}

TEST_F(ChecksTest, TheSelectionBoxSetsItsMenuMarkEvenWhileLoading)
{
    frmMain &m = w();
    // With true, false, true the box goes both ways in each round. The loading round starts on a
    // box already ticked, so its first step changes nothing and the next two are the real test.
    for (const bool loading : { false, true })
        for (const bool on : { true, false, true }) {
            facets::launch(m).loading = loading;
            facets::speechControls(m).chkSelects.setValue(on);
            EXPECT_EQ(menuMark("mnuSelect"), on);
        }
}

TEST_F(ChecksTest, TheCharactersBoxEnablesTheLetterSoundsButton)
{
    frmMain &m = w();
    // The same true, false, true sequence, so the button is seen both enabled and disabled with
    // loading off and on.
    for (const bool loading : { false, true })
        for (const bool on : { true, false, true }) {
            facets::launch(m).loading = loading;
            facets::speechControls(m).chkCharacters.setValue(on);
            EXPECT_EQ(facets::speechControls(m).btnEditCharacters.Enabled(), on);
        }
}

TEST_F(ChecksTest, StopAfterSentenceTakesTheParagraphOptionAwayOnlyFromParagraph)
{
    frmMain &m = w();
    using HT = LectavoMod::HighlightTypes;
    // Starts unticked, so that ticking it below is a real change.
    facets::speechControls(m).chkStopSentence.setValue(false);
    // Paragraph: Sentence is selected and Paragraph disabled; off again enables Paragraph
    // and leaves Sentence selected.
    facets::highlightControls(m).optHighlight(3).setValue(true);
    // The box goes by this field and not by the selected option: the last case below sets only the
    // field, with option 0 selected, and Paragraph is still disabled.
    facets::reading(m).highlightType = HT::Paragraph;
    facets::speechControls(m).chkStopSentence.setValue(true);
    EXPECT_FALSE(facets::highlightControls(m).optHighlight(3).Enabled());
    EXPECT_TRUE(facets::highlightControls(m).optHighlight(2).Value());
    EXPECT_FALSE(facets::highlightControls(m).optHighlight(3).Value());
    facets::speechControls(m).chkStopSentence.setValue(false);
    EXPECT_TRUE(facets::highlightControls(m).optHighlight(3).Enabled());
    EXPECT_TRUE(facets::highlightControls(m).optHighlight(2).Value());
    // Any other type: Paragraph stays enabled and can still be chosen.
    for (const HT type : { HT::None, HT::Word, HT::WordTrail, HT::Sentence }) {
        // With option 0 selected, an unwanted move to Sentence would show in the check below.
        facets::highlightControls(m).optHighlight(0).setValue(true);
        // Written after the option is chosen, so the type under test stands whatever that choice
        // may have set.
        facets::reading(m).highlightType = type;
        facets::speechControls(m).chkStopSentence.setValue(true);
        EXPECT_TRUE(facets::highlightControls(m).optHighlight(3).Enabled()) << int(type);
        EXPECT_TRUE(facets::highlightControls(m).optHighlight(0).Value()) << int(type);
        // Unticked for the next type, and for the loading case after the loop, so that each tick
        // is a change.
        facets::speechControls(m).chkStopSentence.setValue(false);
    }
    // While loading, the effect still applies.
    facets::launch(m).loading = true;
    facets::reading(m).highlightType = HT::Paragraph;
    facets::speechControls(m).chkStopSentence.setValue(true);
    EXPECT_FALSE(facets::highlightControls(m).optHighlight(3).Enabled());
}

}  // namespace
