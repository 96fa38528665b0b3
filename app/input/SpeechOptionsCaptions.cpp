// Spoken captions of the settings pane: while hover speech is on (and not only for the
// browser), a caption the pointer enters is spoken as the control shows it.
#include "input/InputFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/LayoutFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Guard.h"

void SpeechOptionsFacet::Caption_MouseEnter(
    const fw::DesktopUIControl &control, const QString &caller)
{
    fw::guard(caller.toUtf8().constData(), [&] {
        QString text;
        if (const auto *label = dynamic_cast<const fw::DesktopLabel *>(&control))
            text = label->Text();
        else if (const auto *button = dynamic_cast<const fw::DesktopButton *>(&control))
            text = button->Caption();
        HoverSpeak(text, caller);
    });
}

void SpeechOptionsFacet::HoverSpeak(const QString &text, const QString &caller)
{
    if (!links.speechControls.chkHover.Visible())
        return;
    if (!links.speechControls.chkHover.Value())
        return;
    if (links.speechControls.chkHoverSafari.Value())
        return;
    links.input.needs.SpeakIt(text, LectavoMod::VoiceStatus::HoverAndCaptions, true, caller);
}

namespace {

using Control = fw::DesktopUIControl &(*)(frmMain &);

struct Caption
{
    const char *caller;
    Control control;
};

#define LECTAVO_CAPTION(name)                                                                      \
    Caption                                                                                        \
    {                                                                                              \
        "frmMain." #name ".MouseEnter", [](frmMain &w) -> fw::DesktopUIControl & {                 \
            return facets::layout(w).name;                                                         \
        }                                                                                          \
    }

// The captions of the settings pane that are spoken, with their callers' names.
const Caption captions[] = {
    LECTAVO_CAPTION(lblHighlight),
    LECTAVO_CAPTION(lblWordHighlightColour),
    LECTAVO_CAPTION(lblHighlightExample),
    LECTAVO_CAPTION(lblHighlightAdvice),
    LECTAVO_CAPTION(lblHomophoneExample),
    LECTAVO_CAPTION(lblPredictionDictionary),
    LECTAVO_CAPTION(lblLearnPrediction),
    LECTAVO_CAPTION(lblPredictColour),
    LECTAVO_CAPTION(lblPredictExample),
    LECTAVO_CAPTION(lblOrderSuggestionList),
    LECTAVO_CAPTION(lblPredictShow),
    LECTAVO_CAPTION(lblPredictionTraining),
    LECTAVO_CAPTION(lblVoiceName),
    LECTAVO_CAPTION(lblSpeed),
    LECTAVO_CAPTION(lblSpeedValue),
    LECTAVO_CAPTION(lblReading),
    LECTAVO_CAPTION(lblEcho),
    LECTAVO_CAPTION(lblMouse),
    LECTAVO_CAPTION(btnEditCharacters),
    LECTAVO_CAPTION(lblViewResult),
    LECTAVO_CAPTION(lblScanResult),
    LECTAVO_CAPTION(lblScanLanguage),
};

#undef LECTAVO_CAPTION

}  // namespace

void SpeechOptionsFacet::connectHoverCaptionsChecksVoiceTest()
{
    frmMain &w = self();
    links.windowControls.tmrHover.Action = [this, &w] {
        tmrHover_Action();
    };
    for (const Caption &c : captions) {
        fw::DesktopUIControl &control = c.control(w);
        const QString caller = QLatin1String(c.caller);
        control.MouseEnter = [this, &w, &control, caller] {
            Caption_MouseEnter(control, caller);
        };
    }
    const auto connect = [this](fw::DesktopCheckBox &box, void (SpeechOptionsFacet::*handler)()) {
        box.ValueChanged = [this, handler] {
            (this->*handler)();
        };
    };
    connect(links.highlightControls.chkFocus, &SpeechOptionsFacet::chkFocus_ValueChanged);
    connect(links.speechControls.chkHover, &SpeechOptionsFacet::chkHover_ValueChanged);
    connect(links.speechControls.chkSelects, &SpeechOptionsFacet::chkSelects_ValueChanged);
    connect(
        links.speechControls.chkStopSentence, &SpeechOptionsFacet::chkStopSentence_ValueChanged);
    connect(links.speechControls.chkPause, &SpeechOptionsFacet::chkPause_ValueChanged);
    connect(links.speechControls.chkSentences, &SpeechOptionsFacet::chkSentences_ValueChanged);
    connect(links.speechControls.chkWords, &SpeechOptionsFacet::chkWords_ValueChanged);
    connect(links.speechControls.chkCharacters, &SpeechOptionsFacet::chkCharacters_ValueChanged);
    connect(
        links.speechControls.chkEchoDictation, &SpeechOptionsFacet::chkEchoDictation_ValueChanged);
    connect(links.speechControls.chkSkipReferences,
        &SpeechOptionsFacet::chkSkipReferences_ValueChanged);
    links.speechControls.btnTest.Pressed = [this, &w] {
        btnTest_Pressed();
    };
    links.windowControls.tmrTestSpeech.Action = [this, &w] {
        tmrTestSpeech_Action();
    };
    links.speechControls.btnTestOld.Pressed = [this, &w] {
        btnTestOld_Pressed();
    };
    links.speechControls.btnTestNew.Pressed = [this, &w] {
        btnTestNew_Pressed();
    };
}
