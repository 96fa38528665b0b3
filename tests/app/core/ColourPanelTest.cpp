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
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;
using Type = LectavoMod::ColourType;

// The top byte is the transparency. Pure black and white get 1 there, and 0xFEFEFE is taken for
// white while 0xFDFDFD passes unchanged. The last row shows that normalising a normalised colour
// changes nothing.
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

// Runs the main edition with its colour panel and collects the usage events in a list. Tests set
// the target and report colours through drag or pick; the test clock decides when a waiting report
// is applied, so nothing depends on real time.
class ColourPanelTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start(LectavoType::Main);
        launch();
        // Later calls dereference this pointer through panel(); a fatal failure here keeps the
        // test body from running at all.
        ASSERT_TRUE(facets::formatting(main()).cPanel);
        GlobalMod::state().canUseGA = true;
        // Installed after the launch, so events sent during the start-up are not in the list and
        // tests can count from zero.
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
        // The target is set directly, past the formatting commands that open the panel. It has to
        // stand before the pick, since the report goes to whichever target is current.
        facets::formatting(main()).textColourType = target;
        panel().Show();
        panel().pick(fw::Color(colour));
    }
    MyNSColorPanelMBS &panel() { return *facets::formatting(main()).cPanel; }
    // The outer value is the whole number, transparency byte included, so normalised black reads
    // 0x01000000 and not 0.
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
    // The check before Show proves that no dialog existed; this one proves that opening made a
    // real one.
    EXPECT_NE(qobject_cast<QColorDialog *>(panel().widget()), nullptr);
}

TEST_F(ColourPanelTest, AHighlightTextColourIsStoredReportedAndNormalised)
{
    // The background is made green first, because a text colour equal to it would be refused and
    // the red pick below would not arrive.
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
    // The label keeps the normalised colour, but the event carries only red, green and blue:
    // 0x01000000 is reported as "#000000".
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
    // The background and the pick are the same green. The label starts with a third colour, so
    // that a refusal can be told from a change.
    facets::highlightControls(main()).rctTextColour.setFillColor(fw::Color(0x0000FF00u));
    pick(Type::HighlightText, 0x0000FF00u);
    EXPECT_EQ(textOf(facets::highlightControls(main()).lblHighlightExample), 0x00123456u);
    EXPECT_TRUE(events.empty());
}

TEST_F(ColourPanelTest, ChangesWhileThePanelIsHiddenAreIgnored)
{
    facets::highlightControls(main()).lblHighlightExample.setTextColor(fw::Color(0x00123456u));
    facets::formatting(main()).textColourType = Type::HighlightText;
    // Everything but the panel's visibility is ready for a change, so the hidden panel is the one
    // reason the colour does not reach the label.
    panel().setColor(fw::Color(0x00FF0000u));
    EXPECT_FALSE(panel().Visible());
    EXPECT_EQ(textOf(facets::highlightControls(main()).lblHighlightExample), 0x00123456u);
    EXPECT_TRUE(events.empty());
}

TEST_F(ColourPanelTest, AWhiteHomophoneColourIsRefused)
{
    // A blue is accepted first, which gives the refusals below a known colour to leave in place.
    pick(Type::Homophone, 0x000000FFu);
    EXPECT_EQ(textOf(facets::checkControls(main()).lblHomophoneExample), 0x000000FFu);
    // Near-white 0xFEFEFE is normalised to white, so it has to be refused as well, not just the
    // exact value.
    for (std::uint32_t white : { 0x00FFFFFFu, 0x00FEFEFEu }) {
        pick(Type::Homophone, white);
        EXPECT_EQ(textOf(facets::checkControls(main()).lblHomophoneExample), 0x000000FFu);
    }
    EXPECT_TRUE(events.empty()) << "the homophone colour sends no usage event";
}

TEST_F(ColourPanelTest, PredictionColoursGoToTheCurrentAppearance)
{
    frmMain &w = main();
    // Four different colours, so a value written to the wrong appearance, or to text instead of
    // background, shows up.
    facets::predictionSettings(w).predictionForegroundColour = fw::Color(0x00111111u);
    facets::predictionSettings(w).predictionBackgroundColour = fw::Color(0x00222222u);
    facets::predictionSettings(w).predictionForegroundColourDM = fw::Color(0x00333333u);
    facets::predictionSettings(w).predictionBackgroundColourDM = fw::Color(0x00444444u);
    fw::setDarkModeOverride(true);
    // The flag is lowered by hand before each half, so that a raised flag can only come from the
    // picks that follow.
    facets::predictionWindow(w).predictionColourChanged = false;

    // Equal to the dark background: refused, the flag stays.
    pick(Type::PredictText, 0x00444444u);
    EXPECT_EQ(facets::predictionSettings(w).predictionForegroundColourDM.value(), 0x00333333u);
    EXPECT_FALSE(facets::predictionWindow(w).predictionColourChanged);

    pick(Type::PredictText, 0x00AA0000u);
    EXPECT_EQ(facets::predictionSettings(w).predictionForegroundColourDM.value(), 0x00AA0000u);
    // In dark mode only the dark field may change; the light one keeps its starting colour.
    EXPECT_EQ(facets::predictionSettings(w).predictionForegroundColour.value(), 0x00111111u);
    EXPECT_EQ(textOf(facets::predictControls(w).lblPredictExample), 0x00AA0000u);
    EXPECT_TRUE(facets::predictionWindow(w).predictionColourChanged);
    pick(Type::PredictBack, 0x0000BB00u);
    EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColourDM.value(), 0x0000BB00u);
    EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColour.value(), 0x00222222u);

    fw::setDarkModeOverride(false);
    facets::predictionWindow(w).predictionColourChanged = false;
    // The comparison follows the appearance too: this equals the light text colour, while the dark
    // text is 0xAA0000 by now.
    pick(Type::PredictBack, 0x00111111u);  // the light text colour
    EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColour.value(), 0x00222222u);
    EXPECT_FALSE(facets::predictionWindow(w).predictionColourChanged);
    pick(Type::PredictBack, 0x00FFFFFFu);
    // White is allowed as a prediction background, unlike for homophones, and is stored
    // normalised, in the setting as well as in the swatch.
    EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColour.value(), 0x01FFFFFFu);
    EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColourDM.value(), 0x0000BB00u);
    EXPECT_EQ(facets::predictControls(w).rctPredictColour.FillColor().value().value(), 0x01FFFFFFu);
    EXPECT_TRUE(facets::predictionWindow(w).predictionColourChanged);
}

TEST_F(ColourPanelTest, TheDocumentFontColourGoesToTheDocument)
{
    // A marker colour in the highlight example: the document's font colour has its own event and
    // must leave this label alone.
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
    // White differs from every colour of the drag, so no step is refused for matching the
    // background.
    facets::highlightControls(w).rctTextColour.setFillColor(fw::Color(0x01FFFFFFu));
    app->StageCode = 0;  // a development build logs every line
    // Word's library is in use, so a rebuild is made, and logged.
    facets::wordBridge(w).initialisedWordScript = true;
    facets::installedSoftware(w).wordExists = true;
    // A rebuild is counted by its log line, which is why the stage and Word's state are set above;
    // without them the count could stay at zero for the wrong reason.
    const auto rebuilds = [&] {
        return log()
            .lines()
            .filter(QStringLiteral("frmMain.InitWordAppleScript Applescript"))
            .size();
    };
    // Ten reports, from 0x100000 to 0xA00000, each followed by a third of the settling time.
    // Together that is more than three full waits, yet nothing is applied, because each report
    // starts the wait anew.
    for (std::uint32_t c = 0x00100000u; c <= 0x00A00000u; c += 0x00100000u) {
        drag(Type::HighlightText, c);
        EXPECT_EQ(textOf(facets::highlightControls(w).lblHighlightExample), c);
        clock().advance(MyNSColorPanelMBS::kSettleMs / 3);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(rebuilds(), 0);
    // One undisturbed wait after the last report lets the change through, once and with the final
    // colour.
    clock().advance(MyNSColorPanelMBS::kSettleMs);
    EXPECT_EQ(rebuilds(), 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#A00000"));
    EXPECT_FALSE(panel().hasPending());

    // The document's font colour likewise: one script and one event for the whole drag.
    events.clear();
    // No time passes between these reports, so the last one, 0x000030, is what the single event
    // must carry.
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
    // The clock is not moved after the drag, so the event can only come from this opening. Its
    // name shows that the colour went to the highlight text, although the target afterwards is the
    // homophone.
    facets::formatting(w).ChangeHomophoneColour();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("TextFontColourChanged"));
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#336699"));
    EXPECT_EQ(facets::formatting(w).textColourType, Type::Homophone);
}

// Cancel, Esc and the window's close button put back the colour the panel opened on: in the
// document only when a pick went to it, in a setting when a pick changed it; OK keeps the pick.
TEST_F(ColourPanelTest, CancelPutsBackTheColourThePanelOpenedOnAndOkKeepsThePick)
{
    enum class Leave { Ok, Cancel, Escape, CloseButton };
    struct Case
    {
        const char *what;
        Type type;
        std::uint32_t picked;  // 0: no pick
        bool settled;  // the pick's wait is over before the panel is left
        Leave leave;
        QStringList fontEvents;  // the colours the document was given, in order
        std::uint32_t setting;  // the setting's colour afterwards (not the font)
    };
    // A settled font pick that is cancelled gives two events, the pick and then the opening
    // colour. One still waiting gives none: it never reached the document, so there is nothing to
    // put back. For font rows the last field is not used.
    const Case cases[] = {
        { "font: pick, Cancel", Type::DocumentFont, 0x00FF0000u, true, Leave::Cancel,
            { "#FF0000", "#000000" }, 0 },
        { "font: no pick, Cancel", Type::DocumentFont, 0, true, Leave::Cancel, {}, 0 },
        { "font: pick still waiting, Cancel", Type::DocumentFont, 0x00FF0000u, false, Leave::Cancel,
            {}, 0 },
        { "font: pick, Esc", Type::DocumentFont, 0x00FF0000u, true, Leave::Escape,
            { "#FF0000", "#000000" }, 0 },
        { "font: pick, close button", Type::DocumentFont, 0x00FF0000u, true, Leave::CloseButton,
            { "#FF0000", "#000000" }, 0 },
        { "font: pick, OK", Type::DocumentFont, 0x00FF0000u, true, Leave::Ok, { "#FF0000" }, 0 },
        { "homophone: pick, Cancel", Type::Homophone, 0x00FF0000u, true, Leave::Cancel, {},
            0x00445566u },
        { "homophone: pick still waiting, Esc", Type::Homophone, 0x00FF0000u, false, Leave::Escape,
            {}, 0x00445566u },
        { "homophone: no pick, Cancel", Type::Homophone, 0, true, Leave::Cancel, {}, 0x00445566u },
        { "homophone: pick, OK", Type::Homophone, 0x00FF0000u, true, Leave::Ok, {}, 0x00FF0000u },
        { "prediction back: pick, Cancel", Type::PredictBack, 0x00FF0000u, true, Leave::Cancel, {},
            0x00020202u },
        { "prediction back: pick, OK", Type::PredictBack, 0x00FF0000u, true, Leave::Ok, {},
            0x00FF0000u },
    };
    frmMain &w = main();
    // With the light appearance forced, the prediction background goes to the light field that is
    // checked at the end.
    fw::setDarkModeOverride(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This is the colour the panel opens on for the font rows, hence the "#000000" expected
        // after Cancel.
        facets::formatting(w).lastFontColour = fw::Color::Black();
        facets::checkControls(w).lblHomophoneExample.setTextColor(fw::Color(0x00445566u));
        // The text colour differs from the old background and from the picked red, so the pick is
        // not refused. Setting and swatch start equal because both are compared afterwards.
        facets::predictionSettings(w).predictionForegroundColour = fw::Color(0x00010101u);
        facets::predictionSettings(w).predictionBackgroundColour = fw::Color(0x00020202u);
        facets::predictControls(w).rctPredictColour.setFillColor(fw::Color(0x00020202u));
        // The panel is closed before it is reopened, so each row takes its opening colour from the
        // values just set and not from the row before.
        panel().Close();
        if (c.type == Type::DocumentFont)
            facets::formatting(w).ShowFontColour();
        else if (c.type == Type::Homophone)
            facets::formatting(w).ChangeHomophoneColour();
        else
            facets::formatting(w).ChangePredictBackColour();
        ASSERT_TRUE(panel().Visible());
        // Only what happens after the opening is to be counted.
        events.clear();
        // Zero stands for no pick, so a row cannot pick plain black. The panel is used directly
        // here because drag would show it again and set the target itself.
        if (c.picked)
            panel().pick(fw::Color(c.picked));
        if (c.settled)
            clock().advance(MyNSColorPanelMBS::kSettleMs);
        auto *buttons = panel().widget()->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        switch (c.leave) {
        case Leave::Ok:
            buttons->button(QDialogButtonBox::Ok)->click();
            break;
        case Leave::Cancel:
            buttons->button(QDialogButtonBox::Cancel)->click();
            break;
        case Leave::Escape: {
            // Sent straight to the dialog, so the result does not depend on which window has the
            // keyboard focus.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(panel().widget(), &escape);
        } break;
        case Leave::CloseButton:
            panel().widget()->close();
            break;
        }
        EXPECT_FALSE(panel().Visible());
        // Nothing is left waiting to reach a colour later.
        clock().advance(MyNSColorPanelMBS::kSettleMs);
        QStringList fontEvents;
        for (const GoogleAnalyticsMod::UsageEvent &e : events)
            if (e.name == QLatin1String("FontColourSelected"))
                fontEvents << e.parameters.Value(QStringLiteral("colour_value")).toString();
        EXPECT_EQ(fontEvents, c.fontEvents);
        if (c.type == Type::DocumentFont) {
            // The pick survives only with OK; otherwise black is expected. The mask drops the
            // transparency byte, so black compares equal whether it is held as 0x00000000 or as
            // the normalised 0x01000000.
            const std::uint32_t kept = c.leave == Leave::Ok && c.picked ? c.picked : 0x00000000u;
            EXPECT_EQ(facets::formatting(w).lastFontColour.value() & 0xFFFFFFu, kept);
        } else if (c.type == Type::Homophone) {
            EXPECT_EQ(textOf(facets::checkControls(w).lblHomophoneExample), c.setting);
        } else {
            EXPECT_EQ(facets::predictionSettings(w).predictionBackgroundColour.value(), c.setting);
            // The swatch must go back together with the setting, or the window would show a colour
            // that is not in use.
            EXPECT_EQ(
                facets::predictControls(w).rctPredictColour.FillColor().value().value(), c.setting);
        }
    }
    // Lifts the appearance forced at the start of this test.
    fw::setDarkModeOverride(std::nullopt);
}

TEST_F(ColourPanelTest, TheClosingClosesThePanel)
{
    panel().Show();
    ASSERT_TRUE(panel().Visible());
    // The panel is a window of its own, so closing the main window has to take it along
    // explicitly.
    facets::window(main()).Close();
    EXPECT_FALSE(panel().Visible());
}

}  // namespace
