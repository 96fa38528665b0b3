// The program's colour panel: the one panel in which the user picks the document's font colour
// or one of the program's own colours (the reading highlight's text, the homophone marking,
// the prediction window's text and background). The main window records which colour it is
// open for (textColourType); every change while it shows is applied to that colour at once.
// The main window holds its one instance (cPanel), made by the start-up. Main thread only.
#pragma once

#include "platform/framework/ColorPanel.h"

class MyNSColorPanelMBS : public fw::ColorPanel
{
public:
    MyNSColorPanelMBS();

    // Opaque black, white and 0xFEFEFE are kept with a transparency of 1, so that a picked black
    // or white can be told from the settings' "no colour"; every other colour stays as it is.
    static fw::Color normalise(fw::Color picked);

private:
    void onChanged();
};
