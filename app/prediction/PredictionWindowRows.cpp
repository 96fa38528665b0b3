// The rows and the more-marker under the pointer: the row under it is marked in fixed colours,
// its word is spoken once the pointer has rested on it for the echo timer's period (only while
// "Speak on mouse hover" and "Only in Safari" are both ticked), a press picks the row's word,
// which the prediction engine types into the front application, and a press on the marker
// turns to the next page. Picks and page turns act on the press, not the release.
#include "core/GlobalMod.h"
#include "core/LectavoMod.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "prediction/PredictionFacet.h"
#include "prediction/frmPrediction.h"
#include "reading/SpeakingFacet.h"

namespace {

constexpr fw::Color kHoverFill = fw::Color::RGB(31, 47, 242);

QString rowTag(const char *event, const fw::DesktopRectangle &row)
{
    return QStringLiteral("frmPrediction.rctPrediction.%1 in rctPrediction(%2)")
        .arg(QLatin1String(event))
        .arg(row.Index());
}

}  // namespace

bool frmPrediction::HoverSpeechOn()
{
    const frmMain &m = facets::mainWindow();
    return facets::speechControls(m).chkHover.Value()
        && facets::speechControls(m).chkHoverSafari.Value();
}

void frmPrediction::rctPrediction_MouseEnter(fw::DesktopRectangle &row)
{
    fw::guard("frmPrediction.rctPrediction.MouseEnter", [&] {
        GlobalMod::DebugPrint(rowTag("MouseEnter", row));
        const int n = row.Index();
        if (lblFSuggestion(n).Text().isEmpty())
            return;
        row.setFillColor(fw::ColorGroup(kHoverFill));
        lblF(n).setTextColor(fw::ColorGroup(fw::Color::White()));
        lblFSuggestion(n).setTextColor(fw::ColorGroup(fw::Color::White()));
        if (HoverSpeechOn()) {
            textToEcho = lblFSuggestion(n).Text();
            facets::speaking().OpenVoiceAhead();  // within the rest before the row is spoken
            tmrEcho().setRunMode(fw::Timer::RunModes::Off);
            tmrEcho().setRunMode(fw::Timer::RunModes::Single);
        }
    });
}

void frmPrediction::rctPrediction_MouseExit(fw::DesktopRectangle &row)
{
    fw::guard("frmPrediction.rctPrediction.MouseExit", [&] {
        GlobalMod::DebugPrint(rowTag("MouseExit", row));
        const int n = row.Index();
        const frmMain &m = facets::mainWindow();
        const bool dark = fw::isDarkMode();
        const fw::ColorGroup text(dark ? facets::predictionSettings(m).predictionForegroundColourDM
                                       : facets::predictionSettings(m).predictionForegroundColour);
        row.setFillColor(
            fw::ColorGroup(dark ? facets::predictionSettings(m).predictionBackgroundColourDM
                                : facets::predictionSettings(m).predictionBackgroundColour));
        lblF(n).setTextColor(text);
        lblFSuggestion(n).setTextColor(text);
        if (HoverSpeechOn()) {
            textToEcho.clear();
            tmrEcho().setRunMode(fw::Timer::RunModes::Off);
        }
    });
}

bool frmPrediction::rctPrediction_MouseDown(fw::DesktopRectangle &row, std::int64_t, std::int64_t)
{
    fw::guard("frmPrediction.rctPrediction.MouseDown", [&] {
        GlobalMod::DebugPrint(rowTag("MouseDown", row));
        const int n = row.Index();
        if (!lblFSuggestion(n).Text().isEmpty())
            facets::prediction().CompletePrediction(std::int64_t(n));
        if (HoverSpeechOn()) {
            textToEcho.clear();
            tmrEcho().setRunMode(fw::Timer::RunModes::Off);
        }
    });
    return false;
}

bool frmPrediction::lblMore_MouseDown(std::int64_t, std::int64_t)
{
    fw::guard("frmPrediction.lblMore.MouseDown", [&] {
        frmMain &m = facets::mainWindow();
        // A press can come while a picked word is still being typed (the event loop runs
        // between its keys): the flag that typing holds must stay set after the page turn.
        const bool typing = facets::prediction(m).completingPrediction;
        facets::prediction(m).completingPrediction = true;
        facets::prediction(m).currentPredictPage += 1;
        facets::prediction(m).ShowPredictionPage(facets::prediction(m).currentPredictPage);
        facets::prediction(m).completingPrediction = typing;
    });
    return false;
}

void frmPrediction::tmrEcho_Action()
{
    fw::guard("frmPrediction.tmrEcho.Action", [&] {
        if (!HoverSpeechOn() || textToEcho.isEmpty())
            return;
        facets::input().needs.SpeakIt(textToEcho, LectavoMod::VoiceStatus::HoverAndCaptions, true,
            QStringLiteral("frmPrediction.tmrEcho.Action"));
    });
}
