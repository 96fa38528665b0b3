// Spoken captions of the settings pane: while hover speech is on (and not only for the
// browser), a caption the pointer enters is spoken as the control shows it.
#include "mainwindow/frmMain.h"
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
    frmMain &w = self();
    if (!w.chkHover.Visible())
        return;
    if (!w.chkHover.Value())
        return;
    if (w.chkHoverSafari.Value())
        return;
    w.needs.SpeakIt(text, LectavoMod::VoiceStatus::HoverAndCaptions, true, caller);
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
            return w.name;                                                                         \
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
    w.tmrHover.Action = [&w] {
        w.tmrHover_Action();
    };
    for (const Caption &c : captions) {
        fw::DesktopUIControl &control = c.control(w);
        const QString caller = QLatin1String(c.caller);
        control.MouseEnter = [&w, &control, caller] {
            w.Caption_MouseEnter(control, caller);
        };
    }
    const auto connect = [&w](fw::DesktopCheckBox &box, void (SpeechOptionsFacet::*handler)()) {
        box.ValueChanged = [&w, handler] {
            (w.*handler)();
        };
    };
    connect(w.chkFocus, &SpeechOptionsFacet::chkFocus_ValueChanged);
    connect(w.chkHover, &SpeechOptionsFacet::chkHover_ValueChanged);
    connect(w.chkSelects, &SpeechOptionsFacet::chkSelects_ValueChanged);
    connect(w.chkStopSentence, &SpeechOptionsFacet::chkStopSentence_ValueChanged);
    connect(w.chkPause, &SpeechOptionsFacet::chkPause_ValueChanged);
    connect(w.chkSentences, &SpeechOptionsFacet::chkSentences_ValueChanged);
    connect(w.chkWords, &SpeechOptionsFacet::chkWords_ValueChanged);
    connect(w.chkCharacters, &SpeechOptionsFacet::chkCharacters_ValueChanged);
    connect(w.chkEchoDictation, &SpeechOptionsFacet::chkEchoDictation_ValueChanged);
    connect(w.chkSkipReferences, &SpeechOptionsFacet::chkSkipReferences_ValueChanged);
    w.btnTest.Pressed = [&w] {
        w.btnTest_Pressed();
    };
    w.tmrTestSpeech.Action = [&w] {
        w.tmrTestSpeech_Action();
    };
    w.btnTestOld.Pressed = [&w] {
        w.btnTestOld_Pressed();
    };
    w.btnTestNew.Pressed = [&w] {
        w.btnTestNew_Pressed();
    };
}
