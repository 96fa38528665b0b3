// The program's colour panel: the one panel in which the user picks the document's font colour
// or one of the program's own colours (the reading highlight's text, the homophone marking,
// the prediction window's text and background). The main window records which colour it is
// open for (textColourType); every change while it shows is applied to that colour at once.
// The main window holds its one instance (cPanel), made by the start-up. Main thread only.
//
// The panel reports every colour passed while the user drags. The examples follow each report
// at once; what costs (the document's recolouring, the usage event, rebuilding the handler
// libraries) waits until the reports have settled for kSettleMs, so that one drag is one
// change in the document, one event and one rebuild; the panel's OK does it at once. For the
// document's font colour OK also gives the document the colour shown when none has gone to it
// since the panel opened (the panel keeps its last colour, and choosing it again reports no
// change), then gives the keyboard back to the document's application.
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
    // The panel opens anew (after flushPending): no colour has gone to the document since.
    void opened() { documentColoured_ = false; }

private:
    void onChanged();
    void onConfirmed();

    fw::Timer tmrSettle_ { kSettleMs };
    bool pending_ = false;
    LectavoMod::ColourType pendingType_ = LectavoMod::ColourType::DocumentFont;
    fw::Color pendingColour_;
    bool documentColoured_ = false;  // a font colour went to the document since opened()
};
