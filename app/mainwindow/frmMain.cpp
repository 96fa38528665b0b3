#include "mainwindow/frmMain.h"

#include "core/App.h"

frmMain::frmMain()
    : fw::DesktopWindow(Kinds::Floating)
    , LayoutFacet(static_cast<fw::DesktopWindow &>(*this))
{
    // The window's properties and controls come from its layout (LayoutFacet).
    connectPronunciationControls();
    connectSettingsWindowControls();
    connectVoiceControls();
    connectShellTimers();
    connectReadingControls();
    connectLanguageControls();
    connectToolbarControls();
    connectHighlightControls();
    // Speak on hover, the spoken captions, the speech option boxes and the voice test.
    connectHoverCaptionsChecksVoiceTest();
    // Character echo: the Edit button and letter-sound playback.
    connectCharacterEchoControls();
    buildLaunchSequence();
}

frmMain::~frmMain() = default;

frmMain &frmMain::shared()
{
    return App::shared().mainWindow();
}

void frmMain::Opening()
{
    Event_Opening();
}

void frmMain::Closing()
{
    Event_Closing();
}

void frmMain::Moved()
{
    Event_Moved();
}
