// Document formatting and colours: the colour panel, the target it sets and where the
// highlight-colour palette was opened from. Only the stored state so far; main thread only.
#pragma once

#include "core/LectavoMod.h"

#include <memory>

class frmMain;
class MyNSColorPanelMBS;

class FormattingFacet
{
public:
    // The colour panel object, created at start-up and closed at closing.
    std::shared_ptr<MyNSColorPanelMBS> cPanel;
    // Which colour example box was clicked last; the colour pop-up menu's items act on it.
    LectavoMod::ExampleBoxType exampleBoxClicked = LectavoMod::ExampleBoxType::HighlightExample;
    // From where the highlight-colour palette window was opened; the palette window reads it.
    LectavoMod::HighlightLocations highlightLocation = LectavoMod::HighlightLocations::Toolbar;
    // Which user colour the open colour picker sets.
    LectavoMod::ColourType textColourType = LectavoMod::ColourType::DocumentFont;

protected:
    FormattingFacet() = default;
    ~FormattingFacet() = default;

private:
    frmMain &self();
};
