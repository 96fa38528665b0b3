// The character echo options window: whether a typed letter is spoken by the current voice or
// played as a recorded letter sound, and in the male or the female recording. Every choice is
// written at once into the main window's characterWav and characterWavMale, which the typing
// echo reads for each letter; there is no cancel. One shared instance (WindowInstance), shown
// modal to the main window. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/GroupBox.h"

class frmCharacters : public fw::DesktopWindow
{
public:
    frmCharacters();

    // Brings the radio buttons in line with characterWav, characterWavMale and whether the
    // two letter-sound folders exist; a missing folder disables its option and moves the
    // choice to the other one.
    void UpdateSettings();

    void optSystem_ValueChanged();
    void optWavFiles_ValueChanged();
    void optWavMale_ValueChanged();
    void optWavFemale_ValueChanged();
    void btnOK_Pressed();

    // One group: the window.
    fw::DesktopRadioButton &optSystem;
    fw::DesktopRadioButton &optWavFiles;
    fw::DesktopGroupBox &gbPhoneticGender;
    // The other group: the box.
    fw::DesktopRadioButton &optWavMale;
    fw::DesktopRadioButton &optWavFemale;
    fw::DesktopButton &btnOK;

protected:
    void Opening() override;

private:
    void Event_Opening();
    // Set while UpdateSettings selects buttons: the handlers it sets off then only write the
    // value again and do not start another round.
    bool updating_ = false;
};
