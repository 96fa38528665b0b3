// The highlight palette window: fifteen colour swatches, None and Cancel, floating above the
// document applications. It acts in the mode its opener sets in the main window's
// highlightLocation before it opens it: a pick marks the front Word document's selection, or
// becomes the reading highlight's background. A pick never closes the window from its own
// handler: the close timer does, 200 ms later. One instance at a time, made by get() and
// destroyed when it closes. Main thread only.
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Timer.h"

#include <array>

class frmColour : public fw::DesktopWindow
{
public:
    frmColour();

    // The open palette, made (controls, then Opening) when there is none.
    static frmColour &get();
    // The open palette, or nullptr; never makes one.
    static frmColour *existing();

    // A swatch and the palette member it gives, with the swatch's own display colours (which
    // are not the member's colour value).
    struct Swatch
    {
        const char *control;  // "RectYellow"
        LectavoMod::HighlightColours member;
        int left;
        int top;
        std::uint32_t fill;  // 0xRRGGBB
        std::uint32_t border;
    };
    static const std::array<Swatch, 15> &swatches();

    std::array<fw::DesktopRectangle *, 15> rects {};  // in the order of swatches()
    fw::DesktopButton &btnNone;
    fw::DesktopButton &btnCancel;
    fw::Timer tmrClose { 200 };

    // A press on the swatch of member (mouse down, not up): the colour, then the close.
    bool Swatch_MouseDown(const Swatch &swatch);
    void btnNone_Pressed();
    void btnCancel_Pressed();
    void tmrClose_Action();
    // Applies colour in the mode of the moment.
    void SetColour(LectavoMod::HighlightColours colour);
    // Starts the close timer for one run.
    void CloseWindow();

protected:
    void Opening() override;
    void Closing() override;
};
