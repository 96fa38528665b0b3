// Spoken captions of the settings pane: the three tests in their order, the text as the
// control shows it and each control's caller's name.
#include "InputTestSupport.h"
#include "core/App.h"

#include <gtest/gtest.h>

namespace {

class CaptionsTest : public inputtest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        tick(w().chkHover);
        tick(w().chkHoverSafari, false);
    }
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
        QString shown;
    };
    const auto label = [](fw::DesktopLabel &l) -> fw::DesktopUIControl & {
        return l;
    };
    const std::vector<Case> cases = {
        { label(m.lblHighlight), "lblHighlight", m.lblHighlight.Text() },
        { label(m.lblWordHighlightColour), "lblWordHighlightColour",
            m.lblWordHighlightColour.Text() },
        { label(m.lblHighlightExample), "lblHighlightExample", m.lblHighlightExample.Text() },
        { label(m.lblHighlightAdvice), "lblHighlightAdvice", m.lblHighlightAdvice.Text() },
        { label(m.lblHomophoneExample), "lblHomophoneExample", m.lblHomophoneExample.Text() },
        { label(m.lblPredictionDictionary), "lblPredictionDictionary",
            m.lblPredictionDictionary.Text() },
        { label(m.lblLearnPrediction), "lblLearnPrediction", m.lblLearnPrediction.Text() },
        { label(m.lblPredictColour), "lblPredictColour", m.lblPredictColour.Text() },
        { label(m.lblPredictExample), "lblPredictExample", m.lblPredictExample.Text() },
        { label(m.lblOrderSuggestionList), "lblOrderSuggestionList",
            m.lblOrderSuggestionList.Text() },
        { label(m.lblPredictShow), "lblPredictShow", m.lblPredictShow.Text() },
        { label(m.lblPredictionTraining), "lblPredictionTraining", m.lblPredictionTraining.Text() },
        { label(m.lblVoiceName), "lblVoiceName", QStringLiteral("Voice:") },
        { label(m.lblSpeed), "lblSpeed", m.lblSpeed.Text() },
        { label(m.lblSpeedValue), "lblSpeedValue", QStringLiteral("180 wpm") },
        { label(m.lblReading), "lblReading", m.lblReading.Text() },
        { label(m.lblEcho), "lblEcho", QStringLiteral("Echo:") },
        { label(m.lblMouse), "lblMouse", m.lblMouse.Text() },
        { m.btnEditCharacters, "btnEditCharacters", QStringLiteral("Edit") },
        { label(m.lblViewResult), "lblViewResult", m.lblViewResult.Text() },
        { label(m.lblScanResult), "lblScanResult", m.lblScanResult.Text() },
        { label(m.lblScanLanguage), "lblScanLanguage", m.lblScanLanguage.Text() },
    };
    for (const Case &c : cases) {
        calls.clear();
        ASSERT_TRUE(c.control.MouseEnter) << c.name.toStdString();
        c.control.MouseEnter();
        EXPECT_EQ(calls, QStringList { speak(c.shown, c.name) }) << c.name.toStdString();
        EXPECT_FALSE(c.shown.isEmpty()) << c.name.toStdString();
    }
}

TEST_F(CaptionsTest, TheTextIsTakenAsShownNowWithColonsAndLineBreaks)
{
    w().lblSpeedValue.setText(QStringLiteral("230 wpm"));
    w().lblSpeedValue.MouseEnter();
    w().lblMouse.setText(QStringLiteral("  Maus &\nZeiger: "));
    w().lblMouse.MouseEnter();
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
    for (const Case &c : std::vector<Case> { { true, true, false, true },
             { true, true, true, false }, { true, false, false, false },
             { false, true, false, false }, { false, false, true, false } }) {
        calls.clear();
        tick(w().chkHover, c.hover, c.hoverVisible);
        w().chkHoverSafari.setEnabled(true);
        w().chkHoverSafari.setValue(c.safari);
        w().lblEcho.MouseEnter();
        EXPECT_EQ(calls.size(), c.spoken ? 1 : 0) << c.hoverVisible << c.hover << c.safari;
    }
}

TEST_F(CaptionsTest, TheSwedishEditionHidesTheHoverBoxAndWithItTheCaptions)
{
    app->currentTarget = LectavoType::Pomerel;
    w().LoadSettingsTabs();
    ASSERT_FALSE(w().chkHover.Visible());
    w().chkHover.setValue(true);
    w().lblVoiceName.MouseEnter();
    EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
