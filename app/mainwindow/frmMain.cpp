#include "mainwindow/frmMain.h"

#include "core/App.h"

#include <QApplication>
#include <QWidget>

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
    connectColourControls();
    // Speak on hover, the spoken captions, the speech option boxes and the voice test.
    connectHoverCaptionsChecksVoiceTest();
    // Character echo: the Edit button and letter-sound playback.
    connectCharacterEchoControls();
    // The Check panel's lists and the dialect list.
    connectSpellingListControls();
    // The Predict panel's dictionary commands, option reports and training.
    connectPredictionDictionaryControls();
    // The user word lists' page.
    connectUserWordControls();
    // The Scan panel's result options and scan language.
    connectOcrControls();
    // A screen scan shows the capture window.
    connectScreenCapture();
    buildLaunchSequence();
}

frmMain::~frmMain()
{
    // An open cell editor ends its edit now, while every handler's object is whole: the focus
    // loss it would get later reaches handlers of facets already taken down.
    QWidget *focused = QApplication::focusWidget();
    if (focused && widget()->isAncestorOf(focused))
        focused->clearFocus();
    disconnectSpellingListControls();
    disconnectUserWordControls();
}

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
