// Spoken captions of the settings pane: while hover speech is on (and not only for the
// browser), a caption the pointer enters is spoken as the control shows it.
#include "input/HoverSpeechFacet.h"
#include "input/InputFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "input/VoiceTestFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Guard.h"

// Ties the settings pane's controls to the code that answers them. A table pairs each spoken
// caption with the name its event handler reports, and the connect method walks that table once,
// giving each control a pointer-enter handler. Such an event takes the control's text and passes
// it on to the checks on the hover check boxes, which either drop it or send it to the speech
// code. The same connect method also routes check box changes to this facet, and the hover timer,
// test buttons and test timer to the facets that handle them.
void HoverSpeechFacet::Caption_MouseEnter(
    const fw::DesktopUIControl &control, const QString &caller)
{
    // The temporary UTF-8 bytes live until the end of this whole statement, so the name stays
    // valid for as long as the guard call runs.
    fw::guard(caller.toUtf8().constData(), [&] {
        QString text;
        // The pointer form of dynamic_cast gives null on a mismatch, so a control that is neither
        // label nor button leaves the text empty. The text is read at the moment of entry, so a
        // label whose text changes is spoken with its present wording.
        if (const auto *label = dynamic_cast<const fw::DesktopLabel *>(&control))
            text = label->Text();
        else if (const auto *button = dynamic_cast<const fw::DesktopButton *>(&control))
            text = button->Caption();
        HoverSpeak(text, caller);
    });
}

// The check boxes are read afresh on each call, so a changed setting counts from the next caption
// entered, with no handler to reconnect.
void HoverSpeechFacet::HoverSpeak(const QString &text, const QString &caller)
{
    if (!links.speechControls.chkHover.Visible())
        return;
    if (!links.speechControls.chkHover.Value())
        return;
    // With this box ticked hover speech is for the browser only, so captions stay silent even
    // though chkHover is on.
    if (links.speechControls.chkHoverSafari.Value())
        return;
    links.input.needs.SpeakIt(text, LectavoMod::VoiceStatus::HoverAndCaptions, true, caller);
}

namespace {

using Control = fw::DesktopUIControl &(*)(const SpeechOptionsFacet::Links &);

// One table row. The control is found through a plain function pointer, which a lambda without
// captures converts to, so the table can be constant and needs a window's links only when it is
// walked.
struct Caption
{
    const char *caller;
    Control control;
};

// Builds a row from a Links member and a control in it: speechControls with lblSpeed gives the
// name "frmMain.lblSpeed.MouseEnter" and a function returning links.speechControls.lblSpeed. Name
// and control thus cannot drift apart, and a misspelt control does not compile.
#define LECTAVO_CAPTION(controls, name)                                                            \
    Caption                                                                                        \
    {                                                                                              \
        "frmMain." #name ".MouseEnter",                                                            \
            [](const SpeechOptionsFacet::Links &links) -> fw::DesktopUIControl & {                 \
                return links.controls.name;                                                        \
            }                                                                                      \
    }

// The captions of the settings pane that are spoken, with their callers' names.
const Caption captions[] = {
    LECTAVO_CAPTION(highlightControls, lblHighlight),
    LECTAVO_CAPTION(highlightControls, lblWordHighlightColour),
    LECTAVO_CAPTION(highlightControls, lblHighlightExample),
    LECTAVO_CAPTION(highlightControls, lblHighlightAdvice),
    LECTAVO_CAPTION(checkControls, lblHomophoneExample),
    LECTAVO_CAPTION(predictControls, lblPredictionDictionary),
    LECTAVO_CAPTION(predictControls, lblLearnPrediction),
    LECTAVO_CAPTION(predictControls, lblPredictColour),
    LECTAVO_CAPTION(predictControls, lblPredictExample),
    LECTAVO_CAPTION(predictControls, lblOrderSuggestionList),
    LECTAVO_CAPTION(predictControls, lblPredictShow),
    LECTAVO_CAPTION(predictControls, lblPredictionTraining),
    LECTAVO_CAPTION(speechControls, lblVoiceName),
    LECTAVO_CAPTION(speechControls, lblSpeed),
    LECTAVO_CAPTION(speechControls, lblSpeedValue),
    LECTAVO_CAPTION(speechControls, lblReading),
    LECTAVO_CAPTION(speechControls, lblEcho),
    LECTAVO_CAPTION(speechControls, lblMouse),
    LECTAVO_CAPTION(speechControls, btnEditCharacters),
    LECTAVO_CAPTION(scanControls, lblViewResult),
    LECTAVO_CAPTION(scanControls, lblScanResult),
    LECTAVO_CAPTION(scanControls, lblScanLanguage),
};

#undef LECTAVO_CAPTION

}  // namespace

// The handlers set here keep this facet's address, so it must outlive any event the controls can
// still send.
void SpeechOptionsFacet::connectHoverCaptionsChecksVoiceTest()
{
    links.windowControls.tmrHover.Action = [this] {
        links.hoverSpeech.tmrHover_Action();
    };
    for (const Caption &c : captions) {
        fw::DesktopUIControl &control = c.control(links);
        const QString caller = QLatin1String(c.caller);
        // The control is captured by reference because it belongs to the window and outlasts the
        // loop; the name is copied because it is a local of this pass.
        control.MouseEnter = [this, &control, caller] {
            links.hoverSpeech.Caption_MouseEnter(control, caller);
        };
    }
    // The member pointer is copied into the handler, since the parameter is gone once connect
    // returns; the box is needed only for the assignment.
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
    links.speechControls.btnTest.Pressed = [this] {
        links.voiceTest.btnTest_Pressed();
    };
    links.windowControls.tmrTestSpeech.Action = [this] {
        links.voiceTest.tmrTestSpeech_Action();
    };
    links.speechControls.btnTestOld.Pressed = [this] {
        links.voiceTest.btnTestOld_Pressed();
    };
    links.speechControls.btnTestNew.Pressed = [this] {
        links.voiceTest.btnTestNew_Pressed();
    };
}
