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
// since the panel opened (choosing the colour it opened on reports no change), then gives the
// keyboard back to the document's application. Cancel (Esc, the window's close button) drops
// what waits and puts back the colour the panel opened on: in the document only when a pick
// went to it, in the setting when a pick changed it.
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
    // The panel opens anew on its start colour (after flushPending and setColor): no colour has
    // gone to the document since, and Cancel puts this one back.
    void opened();

private:
    void onChanged();
    void onConfirmed();
    void onCancelled();
    // Gives the colour the panel is open for the colour picked (normalised), as a report does.
    void apply(fw::Color picked);

    fw::Timer tmrSettle_ { kSettleMs };
    bool pending_ = false;
    LectavoMod::ColourType pendingType_ = LectavoMod::ColourType::DocumentFont;
    fw::Color pendingColour_;
    bool documentColoured_ = false;  // a font colour went to the document since opened()
    fw::Color openedColour_;  // normalised
};
