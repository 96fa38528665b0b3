// The progress window of a save to an audio file. Which of its controls show depends on the
// engine of the current voice: only the system synthesizer's save can be cancelled, and the
// Cerence save shows no wheel.
#include "input/frmProgress.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "input/SaveToAudioFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/WindowInstance.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/VoiceSelectionFacet.h"

namespace frmProgress {

namespace {
// The window's size, set before its controls are added so that their edge locks start from it.
fw::DesktopWindow &sized(fw::DesktopWindow &w)
{
    w.setWidth(220);
    w.setHeight(113);
    return w;
}
}  // namespace

Window::Window()
    : fw::DesktopWindow(Kinds::Floating)
    , ProgressWheelMain(
          sized(*this).AddControl<fw::DesktopProgressWheel>(QStringLiteral("ProgressWheelMain")))
    , lblSaving(AddControl<fw::DesktopLabel>(QStringLiteral("lblSaving")))
    , btnCancel(AddControl<fw::DesktopButton>(QStringLiteral("btnCancel")))
{
    setTitle(AppTexts::strSaveAudio());
    setMenuBar(GlobalMod::programMenuBar());
    setHasCloseButton(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setResizeable(false);
    setMinimumWidth(220);
    setMinimumHeight(113);
    setMaximumWidth(220);
    setMaximumHeight(113);
    setDefaultLocation(Locations::MainScreen);
    setVisibleOnOpen(true);
    setHasBackgroundColor(false);

    ProgressWheelMain.setBounds(92, 14, 32, 32);
    ProgressWheelMain.setAllowTabStop(false);
    ProgressWheelMain.setTabIndex(0);

    lblSaving.setBounds(20, 55, 180, 31);
    lblSaving.setText(AppTexts::strSaving());
    lblSaving.setTextAlignment(fw::TextAlignments::Center);
    lblSaving.setMultiline(true);
    lblSaving.setTextColor(fw::ColorGroup(fw::Color::Black()));
    lblSaving.setSelectable(false);
    lblSaving.setTabIndex(1);

    btnCancel.setBounds(128, 84, 80, 20);
    btnCancel.setCaption(GlobalMod::strCancel());
    btnCancel.setCancel(true);
    btnCancel.setDefault(false);
    btnCancel.setTabIndex(2);
    btnCancel.Pressed = [this] {
        btnCancel_Pressed();
    };
}

void Window::Opening()
{
    fw::guard("frmProgress.Opening", [&] {
        // The floating kind keeps the window above every application's ordinary windows.
        const frmMain &w = facets::mainWindow();
        const VoiceTypes type = facets::voiceSelection(w).currentVoice
            ? facets::voiceSelection(w).currentVoice->voiceType
            : VoiceTypes::System;
        switch (type) {
        case VoiceTypes::Cerence:
            ProgressWheelMain.setVisible(false);
            btnCancel.setVisible(false);
            break;
        case VoiceTypes::Acapela:
        case VoiceTypes::CereProc:
        case VoiceTypes::Sonwell:
            btnCancel.setVisible(false);
            break;
        default:
            break;
        }
        lblSaving.setVisible(true);
        fw::doEvents();
    });
}

void Window::btnCancel_Pressed()
{
    fw::guard("frmProgress.btnCancel.Pressed", [&] {
        frmMain &w = facets::mainWindow();
        facets::saveToAudio(w).saveToAudioCancelled = true;
        facets::speaking(w).ShutUp(QStringLiteral("frmProgress.btnCancel.Pressed"));
        fw::doEvents();
        Close();
    });
}

Window &Show()
{
    Window &window = fw::WindowInstance<Window>::get();
    if (!window.isClosed() && !window.Visible())
        window.Show();
    return window;
}

Window *Existing()
{
    return fw::WindowInstance<Window>::existing();
}

void Close()
{
    if (Window *window = Existing())
        window->Close();
}

}  // namespace frmProgress
