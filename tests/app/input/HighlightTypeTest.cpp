// The reading highlight type: the Highlight panel's radio buttons, the type's text, and the
// usage event of the user's choice.
#include "SpeechUsageTestSupport.h"
#include "core/LaunchFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "reading/ReadingFacet.h"

#include <gtest/gtest.h>

namespace {

using HT = LectavoMod::HighlightTypes;
using usagetest::UsageTest;

class HighlightTypeTest : public UsageTest
{
protected:
    // Picks the highlight events out of the shared list, which also receives others such as
    // SettingsLoaded at launch. The result holds copies, so it stays valid when a test clears the
    // list.
    std::vector<GoogleAnalyticsMod::UsageEvent> highlightEvents() const
    {
        std::vector<GoogleAnalyticsMod::UsageEvent> out;
        for (const auto &e : events)
            if (e.name == QStringLiteral("SynchronisedHighlightChanged"))
                out.push_back(e);
        return out;
    }
    // Has to run before a test touches main(). Values that the launch should read from the store
    // must be written before this call.
    void startAndLaunch()
    {
        start(LectavoType::Main);
        launch();
    }
};

TEST_F(HighlightTypeTest, EachButtonSetsItsTypeAndOneChangeSendsOneEvent)
{
    startAndLaunch();
    // Sentence, button 2, is the choice at launch when nothing is stored. It comes last so that
    // each row selects a button that is not already on, and so makes a real change.
    const struct
    {
        int button;
        HT type;
        const char *text;
    } cases[] = {
        { 1, HT::WordTrail, "Word trail" },
        { 0, HT::Word, "Word" },
        { 3, HT::Paragraph, "Paragraph" },
        { 2, HT::Sentence, "Sentence" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Drops the launch events and those of the row before, so the count of one below belongs
        // to this choice alone.
        events.clear();
        facets::highlightControls(main()).optHighlight(c.button).setValue(true);
        EXPECT_EQ(facets::reading(main()).highlightType, c.type);
        const auto sent = highlightEvents();
        // Stops the test here if the count is wrong, because the next checks read the first
        // element.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].category, QStringLiteral("Settings"));
        EXPECT_EQ(sent[0].feature, QStringLiteral("NA"));
        // Compares the whole key list, so an extra parameter would fail as well as a missing one.
        EXPECT_EQ(sent[0].parameters.Keys(), QStringList { QStringLiteral("highlight_type") });
        EXPECT_EQ(sent[0].parameters.Value(QStringLiteral("highlight_type")).toString(),
            QString::fromLatin1(c.text));
    }
    // The handler catches its own failures and logs them, so one would not show up here unless the
    // log is checked.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(HighlightTypeTest, TheIndexGivesTheTypeAndTheTypeItsText)
{
    startAndLaunch();
    // The first four indexes are the radio buttons. Anything else, below or above, falls back to
    // None and does not keep the old type.
    const struct
    {
        std::int64_t index;
        HT type;
        const char *text;
    } cases[] = {
        { 0, HT::Word, "Word" },
        { 1, HT::WordTrail, "Word trail" },
        { 2, HT::Sentence, "Sentence" },
        { 3, HT::Paragraph, "Paragraph" },
        { 4, HT::None, "None" },
        { 5, HT::None, "None" },
        { -1, HT::None, "None" },
    };
    for (const auto &c : cases) {
        // A known start value for each row: an index that was wrongly ignored would leave Sentence
        // behind and fail, except in the row for index 2, which expects Sentence anyway.
        facets::reading(main()).highlightType = HT::Sentence;
        facets::speechOptions(main()).SetHighlightType(c.index);
        EXPECT_EQ(facets::reading(main()).highlightType, c.type) << c.index;
        EXPECT_EQ(
            facets::speechOptions(main()).GetHighlightTypeString(), QString::fromLatin1(c.text))
            << c.index;
    }
    // The type is set directly here, past SetHighlightType and its fallback to None. A value
    // outside the known types has an empty text, not "None".
    facets::reading(main()).highlightType = static_cast<HT>(5);
    EXPECT_EQ(facets::speechOptions(main()).GetHighlightTypeString(), QString());
    facets::reading(main()).highlightType = static_cast<HT>(-1);
    EXPECT_EQ(facets::speechOptions(main()).GetHighlightTypeString(), QString());
}

TEST_F(HighlightTypeTest, SelectingByCodeWhileLoadingOrSwitchingProfilesChangesNothing)
{
    startAndLaunch();
    facets::highlightControls(main()).optHighlight(2).setValue(true);
    ASSERT_EQ(facets::reading(main()).highlightType, HT::Sentence);
    events.clear();
    facets::launch(main()).loading = true;
    facets::highlightControls(main()).optHighlight(0).setValue(true);
    EXPECT_EQ(facets::reading(main()).highlightType, HT::Sentence);
    facets::launch(main()).loading = false;
    // The first flag is cleared before this one is set, so each is shown to block a choice by
    // itself.
    facets::languages(main()).switchingLanguageProfiles = true;
    facets::highlightControls(main()).optHighlight(3).setValue(true);
    EXPECT_EQ(facets::reading(main()).highlightType, HT::Sentence);
    facets::languages(main()).switchingLanguageProfiles = false;
    // One check covers both blocked choices, since the list was last cleared before the first of
    // them.
    EXPECT_TRUE(highlightEvents().empty());
    // Once both are clear, the next choice acts again.
    facets::highlightControls(main()).optHighlight(1).setValue(true);
    // Button 1 took no part in the blocked choices, so selecting it is a real change, from
    // Sentence to WordTrail.
    EXPECT_EQ(facets::reading(main()).highlightType, HT::WordTrail);
    EXPECT_EQ(highlightEvents().size(), 1u);
}

TEST_F(HighlightTypeTest, TheStoredChoiceIsRestoredAtTheStartWithoutAnEvent)
{
    const struct
    {
        // Empty means the key is left out of the store. That row and the one storing 2 expect the
        // same result, which makes Sentence the default.
        std::optional<std::int64_t> stored;
        int selected;
        HT type;
    } cases[] = {
        { std::nullopt, 2, HT::Sentence },
        { 2, 2, HT::Sentence },
        { 0, 0, HT::Word },
        { 3, 3, HT::Paragraph },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected);
        // Written before the start, since the launch is what reads it.
        if (c.stored)
            store()->setIntegerValue(QStringLiteral("highlightelement"), *c.stored);
        events.clear();
        startAndLaunch();
        EXPECT_TRUE(facets::highlightControls(main()).optHighlight(c.selected).Value());
        EXPECT_EQ(facets::reading(main()).highlightType, c.type);
        EXPECT_TRUE(highlightEvents().empty());
        // The launch does report the restored type, but as a parameter of the settings event and
        // not as a choice made by the user.
        const auto *settings = only(QStringLiteral("SettingsLoaded"));
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->parameters.Value(QStringLiteral("speech_highlight_type")).toString(),
            facets::speechOptions(main()).GetHighlightTypeString());
        // Takes the program down to nothing so that the next round is a first launch again,
        // without the stored value or global state of this one. Consent is given after the resets
        // because the next round again has to find a usage event.
        app.reset();
        frmSplash::reset();
        macos::NSUserDefaultsMBS::resetAll();
        GlobalMod::resetState();
        setConsent(true);
    }
}

TEST_F(HighlightTypeTest, AFailureInTheHandlerIsLoggedAndKeepsTheTypeSetBefore)
{
    startAndLaunch();
    facets::highlightControls(main()).optHighlight(1).setValue(true);
    ASSERT_EQ(facets::reading(main()).highlightType, HT::WordTrail);
    // A button the set does not hold: the handler's guard catches the failure.
    fw::DesktopRadioButton stray;
    // Index 7 is beyond the four buttons. The handler is called directly because this button is
    // not wired to the window.
    stray.setIndex(7);
    facets::speechOptions(main()).optHighlight_ValueChanged(stray);
    EXPECT_EQ(facets::reading(main()).highlightType, HT::WordTrail);
    const QStringList failures = log().failures();
    ASSERT_EQ(failures.size(), 1);
    // Just the start is compared; what stands inside the parentheses depends on the error.
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("frmMain.optHighlight.ValueChanged Error (")))
        << failures[0].toStdString();
}

}  // namespace
