// Spoken captions of the settings pane: the three tests in their order, the text as the
// control shows it and each control's caller's name.
#include "InputTestSupport.h"
#include "core/App.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/SettingsTabsFacet.h"

#include <gtest/gtest.h>

namespace {

// Enters captions of the settings pane by calling a control's MouseEnter directly, then compares
// the recorded calls with the exact speak entry expected. The tests share a fixture that starts in
// the state where captions are spoken, and a helper that builds the expected entry. From there
// they vary the control, its text, the two hover boxes and the edition the pane is laid out for.
class CaptionsTest : public inputtest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // Hover ticked and the Safari box clear is the state that speaks. Changing either one
        // silences the captions, as the gate test below shows, so the caption table and text tests
        // depend on this pair.
        tick(facets::speechControls(w()).chkHover);
        tick(facets::speechControls(w()).chkHoverSafari, false);
    }
    // Both texts go in with one arg call, so a %2 inside a caption would stay as it is. For "230
    // wpm" and lblSpeedValue the result is: speak "230 wpm" 5 true
    // frmMain.lblSpeedValue.MouseEnter.
    static QString speak(const QString &text, const QString &control)
    {
        return QStringLiteral("speak \"%1\" 5 true frmMain.%2.MouseEnter").arg(text, control);
    }
};

TEST_F(CaptionsTest, EveryCaptionSpeaksWhatItShowsUnderItsOwnName)
{
    frmMain &m = w();
    struct Case
    {
        fw::DesktopUIControl &control;
        QString name;
        // Read while the table is built, before a caption is entered; a literal such as 180 wpm
        // also pins the label's starting text.
        QString shown;
    };
    // The explicit return type hands back the same label as its base; a deduced one would return a
    // DesktopLabel by value.
    const auto label = [](fw::DesktopLabel &l) -> fw::DesktopUIControl & {
        return l;
    };
    const std::vector<Case> cases = {
        { label(facets::highlightControls(m).lblHighlight), "lblHighlight",
            facets::highlightControls(m).lblHighlight.Text() },
        { label(facets::highlightControls(m).lblWordHighlightColour), "lblWordHighlightColour",
            facets::highlightControls(m).lblWordHighlightColour.Text() },
        { label(facets::highlightControls(m).lblHighlightExample), "lblHighlightExample",
            facets::highlightControls(m).lblHighlightExample.Text() },
        { label(facets::highlightControls(m).lblHighlightAdvice), "lblHighlightAdvice",
            facets::highlightControls(m).lblHighlightAdvice.Text() },
        { label(facets::checkControls(m).lblHomophoneExample), "lblHomophoneExample",
            facets::checkControls(m).lblHomophoneExample.Text() },
        { label(facets::predictControls(m).lblPredictionDictionary), "lblPredictionDictionary",
            facets::predictControls(m).lblPredictionDictionary.Text() },
        { label(facets::predictControls(m).lblLearnPrediction), "lblLearnPrediction",
            facets::predictControls(m).lblLearnPrediction.Text() },
        { label(facets::predictControls(m).lblPredictColour), "lblPredictColour",
            facets::predictControls(m).lblPredictColour.Text() },
        { label(facets::predictControls(m).lblPredictExample), "lblPredictExample",
            facets::predictControls(m).lblPredictExample.Text() },
        { label(facets::predictControls(m).lblOrderSuggestionList), "lblOrderSuggestionList",
            facets::predictControls(m).lblOrderSuggestionList.Text() },
        { label(facets::predictControls(m).lblPredictShow), "lblPredictShow",
            facets::predictControls(m).lblPredictShow.Text() },
        { label(facets::predictControls(m).lblPredictionTraining), "lblPredictionTraining",
            facets::predictControls(m).lblPredictionTraining.Text() },
        { label(facets::speechControls(m).lblVoiceName), "lblVoiceName", QStringLiteral("Voice:") },
        { label(facets::speechControls(m).lblSpeed), "lblSpeed",
            facets::speechControls(m).lblSpeed.Text() },
        { label(facets::speechControls(m).lblSpeedValue), "lblSpeedValue",
            QStringLiteral("180 wpm") },
        { label(facets::speechControls(m).lblReading), "lblReading",
            facets::speechControls(m).lblReading.Text() },
        { label(facets::speechControls(m).lblEcho), "lblEcho", QStringLiteral("Echo:") },
        { label(facets::speechControls(m).lblMouse), "lblMouse",
            facets::speechControls(m).lblMouse.Text() },
        { facets::speechControls(m).btnEditCharacters, "btnEditCharacters",
            QStringLiteral("Edit") },
        { label(facets::scanControls(m).lblViewResult), "lblViewResult",
            facets::scanControls(m).lblViewResult.Text() },
        { label(facets::scanControls(m).lblScanResult), "lblScanResult",
            facets::scanControls(m).lblScanResult.Text() },
        { label(facets::scanControls(m).lblScanLanguage), "lblScanLanguage",
            facets::scanControls(m).lblScanLanguage.Text() },
    };
    for (const Case &c : cases) {
        calls.clear();
        // ASSERT, so that a control without a handler ends the test here instead of having an
        // empty one called.
        ASSERT_TRUE(c.control.MouseEnter) << c.name.toStdString();
        c.control.MouseEnter();
        EXPECT_EQ(calls, QStringList { speak(c.shown, c.name) }) << c.name.toStdString();
        // An empty caption would match an empty spoken text, so emptiness is checked on its own.
        EXPECT_FALSE(c.shown.isEmpty()) << c.name.toStdString();
    }
}

TEST_F(CaptionsTest, TheTextIsTakenAsShownNowWithColonsAndLineBreaks)
{
    facets::speechControls(w()).lblSpeedValue.setText(QStringLiteral("230 wpm"));
    facets::speechControls(w()).lblSpeedValue.MouseEnter();
    // Blanks at both ends, ampersand, line break and colon must all come through unchanged.
    facets::speechControls(w()).lblMouse.setText(QStringLiteral("  Maus &\nZeiger: "));
    facets::speechControls(w()).lblMouse.MouseEnter();
    EXPECT_EQ(calls,
        (QStringList {
            speak("230 wpm", "lblSpeedValue"), speak("  Maus &\nZeiger: ", "lblMouse") }));
}

TEST_F(CaptionsTest, TheHoverBoxesGateInTheirOrder)
{
    struct Case
    {
        bool hoverVisible, hover, safari;
        bool spoken;
    };
    // Row one is the speaking state; row two adds the Safari box, row three unticks hover, row
    // four hides the box while it is still ticked. Each of these changes alone must silence the
    // caption.
    for (const Case &c : std::vector<Case> { { true, true, false, true },
             { true, true, true, false }, { true, false, false, false },
             { false, true, false, false }, { false, false, true, false } }) {
        calls.clear();
        // The value comes before the visibility here, the reverse of the struct's order.
        tick(facets::speechControls(w()).chkHover, c.hover, c.hoverVisible);
        facets::speechControls(w()).chkHoverSafari.setEnabled(true);
        // Set after the hover box, because switching that off unticks and disables this one; the
        // other way round the last row would lose its true.
        facets::speechControls(w()).chkHoverSafari.setValue(c.safari);
        facets::speechControls(w()).lblEcho.MouseEnter();
        EXPECT_EQ(calls.size(), c.spoken ? 1 : 0) << c.hoverVisible << c.hover << c.safari;
    }
}

TEST_F(CaptionsTest, TheSwedishEditionHidesTheHoverBoxAndWithItTheCaptions)
{
    app->currentTarget = LectavoType::Pomerel;
    facets::settingsTabs(w()).LoadSettingsTabs();
    ASSERT_FALSE(facets::speechControls(w()).chkHover.Visible());
    // Ticked again after the layout, so that a cleared box cannot be the reason for the silence.
    facets::speechControls(w()).chkHover.setValue(true);
    facets::speechControls(w()).lblVoiceName.MouseEnter();
    EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
