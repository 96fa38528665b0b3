// Document formatting and colours: the font, size, spacing and colour commands sent to Word and
// Pages, the highlight palette and its conversions, and the colour settings with the colour
// panel. Uses: Bridges (the handler libraries), Toolbar (the Font button's place), Reading
// (PressCommandTab), Settings (the colour controls). Main thread only; the document commands
// block until the application has answered.
#pragma once

#include "core/LectavoMod.h"
#include "platform/framework/Color.h"

#include <QString>

#include <memory>

class frmMain;
class MyNSColorPanelMBS;

class InputFacet;
class LayoutCheckControls;
class LayoutHighlightControls;
class LayoutPredictControls;
class LayoutViewControls;
class PagesPowerPointBridgeFacet;
class PredictionSettingsFacet;
class ToolbarFacet;
class WordBridgeFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw
namespace macos {
class ScriptableApplication;
}  // namespace macos

class FormattingFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        LayoutCheckControls &checkControls;
        LayoutHighlightControls &highlightControls;
        InputFacet &input;
        PagesPowerPointBridgeFacet &pagesPowerPointBridge;
        LayoutPredictControls &predictControls;
        PredictionSettingsFacet &predictionSettings;
        ToolbarFacet &toolbar;
        LayoutViewControls &viewControls;
        fw::DesktopWindow &window;
        WordBridgeFacet &wordBridge;
    };

    // The colour panel object, created at start-up and closed at closing.
    std::shared_ptr<MyNSColorPanelMBS> cPanel;
    // Which colour example box was clicked last; the colour pop-up menu's items act on it.
    LectavoMod::ExampleBoxType exampleBoxClicked = LectavoMod::ExampleBoxType::HighlightExample;
    // What the highlight palette window sets; its openers set it before they open it.
    LectavoMod::HighlightLocations highlightLocation
        = LectavoMod::HighlightLocations::DocumentHighlight;
    // Which user colour the open colour panel sets.
    LectavoMod::ColourType textColourType = LectavoMod::ColourType::DocumentFont;

    // A document application as a command found it: its kind (only Word and Pages take a font
    // colour), the name scripts reach it by, and the run of it that scripts reached then (none
    // when it was not running).
    struct DocumentApplication
    {
        LectavoMod::CurrentApplications kind = LectavoMod::CurrentApplications::Other;
        QString name;
        std::weak_ptr<macos::ScriptableApplication> running;
        bool wasRunning = false;
    };
    // The user's document application now: the front one, or the one in front before this
    // program came to the front.
    DocumentApplication FrontDocumentApplication() const;
    // Where the colour panel's font colour goes: the document application in front when Font
    // Colour was chosen, since the panel, a window of this program's, takes the front itself.
    DocumentApplication fontColourApplication;
    // The font colour last given to a document, which the panel opens on for the next one:
    // the panel's own colour may be white or another target's, and OK at once would give the
    // text that colour.
    fw::Color lastFontColour = fw::Color::Black();

    // The palette: a name to its member (the whole text, letter case ignored; None for any
    // other text), a member to its colour value (0 outside the palette; 0x01FFFFFF on a
    // failure, logged) and to its name ("" outside the palette). None of them keeps state.
    LectavoMod::HighlightColours ConvertStringToHighlightColour(const QString &name);
    fw::Color ConvertHighlightColourToColourValue(LectavoMod::HighlightColours colour);
    QString ConvertHighlightColourToString(LectavoMod::HighlightColours colour);

    // The font commands, for Word and Pages: each sends its usage event, then calls the front
    // application's handler; the font name goes as the handler's argument only.
    void SetFont(const QString &fontName);
    void IncreaseFont();
    void DecreaseFont();
    // The spacing commands, Word only: with any other application they do nothing at all.
    void IncreaseCharacterSpacing();
    void IncreaseLineSpacing();
    void IncreaseParagraphSpacing();
    // Gives the selection of the front Word document (the whole document at an insertion
    // point) or the whole body text of the front Pages document that font colour: of target's
    // application, or of the front one now. Sends its usage event first. When target's run of
    // the application has ended since (or none runs), logs it and colours nothing.
    void FontColour(fw::Color colour);
    void FontColour(fw::Color colour, const DocumentApplication &target);
    // Gives the selection of the front Word document (or all of it) that palette highlight.
    void HighlightColour(LectavoMod::HighlightColours colour);
    // Opens the palette for the document's highlight, under the toolbar's Font button.
    void ShowHighlightColour();

    // The colour panel, placed beside the main window (under the Font button for the
    // document's font colour), titled and showing startColour (the font colour last chosen for
    // the document's font colour). For the font colour it keeps the front document application
    // as fontColourApplication.
    void ShowColourPicker(LectavoMod::ColourType type, const QString &title, fw::Color startColour);
    void ShowFontColour();
    void ChangeHighlightTextColour();
    void ChangeHomophoneColour();
    void ChangePredictTextColour();
    void ChangePredictBackColour();
    // Opens the palette for the reading highlight's background, beside the main window.
    void ChangeHighlightBackColour();
    // The example boxes pop up their colour menu; both return false.
    bool rctTextColour_MouseDown();
    bool rctPredictColour_MouseDown();

protected:
    explicit FormattingFacet(const Links &uses)
        : links(uses)
    { }
    ~FormattingFacet() = default;
    void connectColourControls();

private:
    frmMain &self();
    // The toolbar list's row of the Font button, from 1; the number of rows when it has none.
    std::int64_t FontButtonNumber();
    void popUpExampleMenu(LectavoMod::ExampleBoxType box);
    Links links;
};

namespace facets {
// The FormattingFacet of the one main window, or of w (for code outside the facets).
FormattingFacet &formatting();
FormattingFacet &formatting(frmMain &w);
const FormattingFacet &formatting(const frmMain &w);
}  // namespace facets
