// The Speech panel of the settings pane: an inner tab panel, tpSpeech, with the Voice panel
// (voice, speaking rate in words per minute, typing echo, reading and mouse options) and the
// Pronounce panel (the user's pronunciation list).
#pragma once

#include "mainwindow/LayoutBuild.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/TabPanel.h"

class frmMain;

class LayoutSpeechControls
{
public:
    // Voice, Pronounce.
    fw::DesktopTabPanel &tpSpeech;
    // 55 to 305 words per minute, 180 at first; follows the thumb while it is dragged.
    fw::DesktopSlider &sldSpeed;
    fw::DesktopPopupMenu &cboVoiceName;
    fw::DesktopLabel &lblVoiceName;
    fw::DesktopButton &btnTest;
    fw::DesktopCheckBox &chkHover;
    fw::DesktopCheckBox &chkSelects;
    fw::DesktopLabel &lblMouse;
    fw::DesktopCheckBox &chkStopSentence;
    // "Pause between words".
    fw::DesktopCheckBox &chkPause;
    fw::DesktopLabel &lblReading;
    fw::DesktopCheckBox &chkSentences;
    fw::DesktopCheckBox &chkWords;
    fw::DesktopCheckBox &chkCharacters;
    fw::DesktopLabel &lblEcho;
    fw::DesktopButton &btnTestOld;
    fw::DesktopButton &btnTestNew;
    // The pronunciation list: two columns (word to replace, new pronunciation), a heading row,
    // one row selectable at a time, no rows until the settings load them.
    fw::DesktopListBox &lstPronounce;
    fw::DesktopCheckBox &chkHoverSafari;
    fw::DesktopButton &btnEditCharacters;
    // The rate as text ("180 wpm"), shown while the pointer is over the slider.
    fw::DesktopLabel &lblSpeedValue;
    fw::DesktopCheckBox &chkEchoDictation;
    fw::DesktopLabel &lblSpeed;
    // Below the list: segment 0 adds a row, segment 1 removes the selected one (momentary).
    fw::DesktopSegmentedButton &segAddRemovePronounce;
    fw::DesktopCheckBox &chkSkipReferences;

    // The rate shows beside the slider while the pointer is over it.
    void sldSpeed_MouseEnter();
    void sldSpeed_MouseExit();

protected:
    explicit LayoutSpeechControls(fw::DesktopWindow &window);
    ~LayoutSpeechControls() = default;
    void connectSpeechControls();
};

namespace facets {
// The LayoutSpeechControls of the one main window, or of w (for code outside the facets).
LayoutSpeechControls &speechControls();
LayoutSpeechControls &speechControls(frmMain &w);
const LayoutSpeechControls &speechControls(const frmMain &w);
}  // namespace facets

namespace layout {
// First: tpSpeech to chkSelects; Rest: lblMouse to chkSkipReferences.
void createSpeechControls(fw::DesktopWindow &window, Stretch stretch);
}  // namespace layout
