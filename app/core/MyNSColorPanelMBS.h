// The program's colour panel: the one panel in which the user picks the document's font colour
// or one of the program's own colours (the reading highlight's text, the homophone marking,
// the prediction window's text and background). The main window records which colour it is
// open for (textColourType); every change while it shows is applied to that colour at once.
// The main window holds its one instance (cPanel), made by the start-up. Main thread only.
//
// The panel reports every colour passed while the user drags. The examples follow each report
// at once; what costs (the document's recolouring, the usage event, rebuilding the handler
// libraries) waits until the reports have settled for kSettleMs, so that one drag is one
// change in the document, one event and one rebuild.
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/ColorPanel.h"
#include "platform/framework/Timer.h"

class MyNSColorPanelMBS : public fw::ColorPanel
{
public:
    MyNSColorPanelMBS();

    // Opaque black, white and 0xFEFEFE are kept with a transparency of 1, so that a picked black
    // or white can be told from the settings' "no colour"; every other colour stays as it is.
    static fw::Color normalise(fw::Color picked);

    static constexpr std::int64_t kSettleMs = 300;

    // Does now what the last reports left waiting (the panel reopens for another colour).
    void flushPending();
    bool hasPending() const { return pending_; }

private:
    void onChanged();

    fw::Timer tmrSettle_ { kSettleMs };
    bool pending_ = false;
    LectavoMod::ColourType pendingType_ = LectavoMod::ColourType::DocumentFont;
    fw::Color pendingColour_;
};
