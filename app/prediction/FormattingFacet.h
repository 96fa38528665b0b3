// Document formatting and colours: the colour panel, the target it sets and where the
// highlight-colour palette was opened from. Only the stored state so far; main thread only.
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/Color.h"

#include <QString>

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

    // The highlight colour a palette name gives ("red", "bright green"; letter case ignored);
    // None for "no highlight" and any other text.
    LectavoMod::HighlightColours ConvertStringToHighlightColour(const QString &name);
    // The colour value of a highlight colour; None and White are white, Black black, both
    // with transparency 1. Never raises (a failure gives opaque black, logged).
    fw::Color ConvertHighlightColourToColourValue(LectavoMod::HighlightColours colour);
    void SetFont(const QString &fontName);
    void IncreaseFont();
    void DecreaseFont();
    void IncreaseCharacterSpacing();
    void IncreaseLineSpacing();
    void IncreaseParagraphSpacing();
    void ShowFontColour();
    // Gives the selected text of the front Word or Pages document that font colour.
    void FontColour(fw::Color colour);
    void ShowHighlightColour();
    void ChangeHighlightBackColour();
    void ChangeHighlightTextColour();
    void ChangePredictBackColour();
    void ChangePredictTextColour();
    // The palette name of a highlight colour ("no highlight", "black" … "white"), as the
    // settings keep it; the empty text for a value outside the palette.
    QString ConvertHighlightColourToString(LectavoMod::HighlightColours colour);

protected:
    FormattingFacet() = default;
    ~FormattingFacet() = default;

private:
    frmMain &self();
};
