// The colour panel: each picked colour goes to the target the panel was opened for.
#include "ShellTestSupport.h"
#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/WordBridgeFacet.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/MyNSColorPanelMBS.h"
#include "formatting/FormattingFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "prediction/PredictionWindowFacet.h"

#include <QApplication>
#include <QColorDialog>

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;
using Type = LectavoMod::ColourType;

TEST(ColourPanelNormalise, BlackAndWhiteKeepATransparencyOfOne)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        { 0x00000000u, 0x01000000u },
        { 0x00FFFFFFu, 0x01FFFFFFu },
        { 0x00FEFEFEu, 0x01FFFFFFu },
        { 0x00FF0000u, 0x00FF0000u },
        { 0x00FDFDFDu, 0x00FDFDFDu },
        { 0x01000000u, 0x01000000u },
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(MyNSColorPanelMBS::normalise(fw::Color(in)).value(), out) << std::hex << in;
}

class ColourPanelTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start(LectavoType::Main);
        launch();
        ASSERT_TRUE(facets::formatting(main()).cPanel);
        GlobalMod::state().canUseGA = true;
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
    }
    // Opens the panel for target and picks colour there, as the user does, and lets the
    // panel's reports settle.
    void pick(Type target, std::uint32_t colour)
    {
        drag(target, colour);
        clock().advance(MyNSColorPanelMBS::kSettleMs);
    }
    // One report of a drag in the panel, before the reports have settled.
    void drag(Type target, std::uint32_t colour)
    {
        facets::formatting(main()).textColourType = target;
        panel().Show();
        panel().pick(fw::Color(colour));
    }
    MyNSColorPanelMBS &panel() { return *facets::formatting(main()).cPanel; }
    std::uint32_t textOf(fw::DesktopLabel &label) { return label.TextColor().value().value(); }

    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

TEST_F(ColourPanelTest, TheStartUpMakesAContinuousCrayonPanel)
{
    EXPECT_TRUE(panel().isContinuous());
    EXPECT_EQ(panel().PickerMode(), 7);
    EXPECT_FALSE(panel().Visible());
    // Its window is made when it is first opened, not by the start-up.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QColorDialog *>(w), nullptr) << "a colour dialog at the start";
    panel().Show();
    EXPECT_TRUE(panel().Visible());
    EXPECT_NE(qobject_cast<QColorDialog *>(panel().widget()), nullptr);
}

TEST_F(ColourPanelTest, AHighlightTextColourIsStoredReportedAndNormalised)
{
    facets::highlightControls(main()).rctTextColour.setFillColor(fw::Color(0x0000FF00u));
    pick(Type::HighlightText, 0x00FF0000u);
    EXPECT_EQ(textOf(facets::highlightControls(main()).lblHighlightExample), 0x00FF0000u);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("TextFontColourChanged"));
    EXPECT_EQ(events[0].category, QStringLiteral("Feature"));
    EXPECT_EQ(events[0].feature, QStringLiteral("Colour"));
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#FF0000"));

    pick(Type::HighlightText, 0x00000000u);
    EXPECT_EQ(textOf(facets::highlightControls(main()).lblHighlightExample), 0x01000000u);
    EXPECT_EQ(events.back().parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#000000"));
    pick(Type::HighlightText, 0x00FEFEFEu);
    EXPECT_EQ(textOf(facets::highlightControls(main()).lblHighlightExample), 0x01FFFFFFu);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(ColourPanelTest, AHighlightTextColourEqualToItsBackgroundIsRefused)
{
    facets::highlightControls(main()).lblHighlightExample.setTextColor(fw::Color(0x00123456u));
    facets::highlightControls(main()).rctTextColour.setFillColor(fw::Color(0x0000FF00u));
    pick(Type::HighlightText, 0x0000FF00u);
    EXPECT_EQ(textOf(facets::highlightControls(main()).lblHighlightExample), 0x00123456u);
    EXPECT_TRUE(events.empty());
}

TEST_F(ColourPanelTest, ChangesWhileThePanelIsHiddenAreIgnored)
{
    facets::highlightControls(main()).lblHighlightExample.setTextColor(fw::Color(0x00123456u));
    facets::formatting(main()).textColourType = Type::HighlightText;
    panel().setColor(fw::Color(0x00FF0000u));
    EXPECT_FALSE(panel().Visible());
    EXPECT_EQ(textOf(facets::highlightControls(main()).lblHighlightExample), 0x00123456u);
    EXPECT_TRUE(events.empty());
}

TEST_F(ColourPanelTest, AWhiteHomophoneColourIsRefused)
{
    pick(Type::Homophone, 0x000000FFu);
    EXPECT_EQ(textOf(facets::checkControls(main()).lblHomophoneExample), 0x000000FFu);
    for (std::uint32_t white : { 0x00FFFFFFu, 0x00FEFEFEu }) {
        pick(Type::Homophone, white);
        EXPECT_EQ(textOf(facets::checkControls(main()).lblHomophoneExample), 0x000000FFu);
    }
    EXPECT_TRUE(events.empty()) << "the homophone colour sends no usage event";
}

TEST_F(ColourPanelTest, PredictionColoursGoToTheCurrentAppearance)
{
    frmMain &w = main();
    facets::predictionSettings(w).predictionForegroundColour = fw::Color(0x00111111u);
    facets::predictionSettings(w).predictionBackgroundColour = fw::Color(0x00222222u);
    facets::predictionSettings(w).predictionForegroundColourDM = fw::Color(0x00333333u);
    facets::predictionSettings(w).predictionBackgroundColourDM = fw::Color(0x00444444u);
    fw::setDarkModeOverride(true);
    facets::predictionWindow(w).predictionColourChanged = false;

    // Equal to the dark background: refused, the flag stays.
    pick(Type::PredictText, 0x00444444u);
    EXPECT_EQ(facets::predictionSettings(w).predictionForegroundColourDM.value(), 0x00333333u);
    EXPECT_FALSE(facets::predictionWindow(w).predictionColourChanged);

    pick(Type::PredictText, 0x00AA0000u);
    EXPECT_EQ(facets::predictionSettings(w).predictionForegroundColourDM.value(), 0x00AA0000u);
    EXPECT_EQ(facets::predictionSettings(w).predictionForegroundColour.value(), 0x00111111u);
    EXPECT_EQ(textOf(facets::predictControls(w).lblPredictExample), 0x00AA0000u);
    EXPECT_TRUE(facets::predictionWindow(w).predictionColourChanged);

    fw::setDarkModeOverride(false);
    facets::predictionWindow(w).predictionColourChanged = false;
    pick(Type::PredictBack, 0x00111111u);  // the light text colour
    EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColour.value(), 0x00222222u);
    EXPECT_FALSE(facets::predictionWindow(w).predictionColourChanged);
    pick(Type::PredictBack, 0x00FFFFFFu);
    EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColour.value(), 0x01FFFFFFu);
    EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColourDM.value(), 0x00444444u);
    EXPECT_EQ(facets::predictControls(w).rctPredictColour.FillColor().value().value(), 0x01FFFFFFu);
    EXPECT_TRUE(facets::predictionWindow(w).predictionColourChanged);
}

TEST_F(ColourPanelTest, TheDocumentFontColourGoesToTheDocument)
{
    facets::highlightControls(main()).lblHighlightExample.setTextColor(fw::Color(0x00123456u));
    pick(Type::DocumentFont, 0x00FF0000u);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("FontColourSelected"));
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#FF0000"));
    EXPECT_EQ(textOf(facets::highlightControls(main()).lblHighlightExample), 0x00123456u);
}

// A drag through many colours is one change: the examples follow every report, the event and
// the rebuild of the handler libraries (or the document's recolouring) come once, with the
// colour the drag ended on.
TEST_F(ColourPanelTest, ADragIsAppliedOnceWhenTheReportsSettle)
{
    frmMain &w = main();
    facets::highlightControls(w).rctTextColour.setFillColor(fw::Color(0x01FFFFFFu));
    app->StageCode = 0;  // a development build logs every line
    facets::wordBridge(w).initialisedWordScript
        = true;  // a rebuild is logged (without Word it builds nothing)
    facets::installedSoftware(w).wordExists = false;
    for (std::uint32_t c = 0x00100000u; c <= 0x00A00000u; c += 0x00100000u) {
        drag(Type::HighlightText, c);
        EXPECT_EQ(textOf(facets::highlightControls(w).lblHighlightExample), c);
        clock().advance(MyNSColorPanelMBS::kSettleMs / 3);
    }
    EXPECT_TRUE(events.empty());
    clock().advance(MyNSColorPanelMBS::kSettleMs);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#A00000"));
    EXPECT_FALSE(panel().hasPending());

    // The document's font colour likewise: one script and one event for the whole drag.
    events.clear();
    for (std::uint32_t c : { 0x00000010u, 0x00000020u, 0x00000030u })
        drag(Type::DocumentFont, c);
    EXPECT_TRUE(events.empty());
    clock().advance(MyNSColorPanelMBS::kSettleMs);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("FontColourSelected"));
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#000030"));
}

// Reopening the panel for another colour first applies what the last drag left waiting, to
// the colour that drag was for.
TEST_F(ColourPanelTest, ReopeningForAnotherColourAppliesTheWaitingChangeFirst)
{
    frmMain &w = main();
    facets::highlightControls(w).rctTextColour.setFillColor(fw::Color(0x01FFFFFFu));
    drag(Type::HighlightText, 0x00336699u);
    EXPECT_TRUE(events.empty());
    facets::formatting(w).ChangeHomophoneColour();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("TextFontColourChanged"));
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#336699"));
    EXPECT_EQ(facets::formatting(w).textColourType, Type::Homophone);
}

TEST_F(ColourPanelTest, TheClosingClosesThePanel)
{
    panel().Show();
    ASSERT_TRUE(panel().Visible());
    facets::window(main()).Close();
    EXPECT_FALSE(panel().Visible());
}

}  // namespace
