// The partner suggestion window: a narrow floating list of suggestions, for the word being
// typed (the first five labelled F1 to F5) or for a misspelt word (with a strip of three
// picture buttons: add the word, create a rule, skip it). One instance for the program, made
// on its first reference (instance()) and never closed while the program runs: a close hides
// it. Hidden, it is parked beyond the right edge of the displays and, since a window manager
// may pull a window back from there, also taken off the screen. It shares its saved place and
// size with the prediction window (the main window's frmPredict* values). LoadUI fills it and
// brings it on screen; nothing in the program calls LoadUI yet, so it stays unfilled. Uses:
// SpellingMod (the check item, ChangeWord, MoveToNextError, AddFalseMisspelling,
// AddSpellingSuggestion), the prediction engine's completion, the main window's speech,
// colours and hover options. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Timer.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace NeridaMod {

// What a partner helper window serves.
enum class HelperWindowTypes : std::int64_t {
    Prediction = 0,
    SpellingCheckItem = 1,
    SpellcheckAsYouType = 2,
};

}  // namespace NeridaMod

namespace frmNeridaSpellPrediction {

class Window : public fw::DesktopWindow
{
public:
    static constexpr std::int64_t kWidth = 150;
    static constexpr std::int64_t kHeight = 186;
    static constexpr std::int64_t kRowHeight = 34;
    static constexpr std::int64_t kBand = 20;  // the coloured band above the list
    static constexpr std::int64_t kStripHeight = 32;

    Window();
    ~Window() override;

    // Parks the window beyond the right edge of the displays; hiddenFromUser.
    void HideFromUser();
    // Runs once, 200 ms after the window opened: the saved frame, the band colour, shown and
    // parked at once.
    void LaunchMethod();
    // Fills the window for one purpose and brings it on screen (prediction only with at least
    // one suggestion).
    void LoadUI(
        const QString &title, const QStringList &suggestions, NeridaMod::HelperWindowTypes type);
    // Sizes the list, the strip and the window to the suggestions and the width.
    void ResizeForm();
    // The band's colour, and in the spelling look the strip's too.
    void SetTitlebarColour(bool predictionLook);
    // Rebuilds the rows, applies the colours, moves to the saved place and sizes the window.
    void ShowToUser();

    void tmrLaunch_Action();
    void tmrEcho_Action();
    void lstSuggestions_Opening();
    void lstSuggestions_MouseMove(int x, int y);
    void lstSuggestions_MouseExit();
    bool lstSuggestions_PaintCellBackground(fw::Graphics &g, int row, int column);
    bool lstSuggestions_CellPressed(int row, int column, int x, int y);
    bool cnvSkip_MouseDown(int x, int y);
    bool cnvReplace_MouseDown(int x, int y);
    bool cnvAdd_MouseDown(int x, int y);

    // The colours of a row: its background and its text (the list's cell text colour), for
    // the appearance in force.
    fw::Color rowBackground(int row) const;
    fw::Color rowText(int row) const;

    bool appClosing = false;
    NeridaMod::HelperWindowTypes currentWindowType = NeridaMod::HelperWindowTypes::Prediction;
    bool hiddenFromUser = false;
    int hoverRow = -1;
    bool loading = true;
    QString textToEcho;
    QStringList wordsToDisplay;

    fw::Timer tmrLaunch { 200 };
    fw::Timer tmrEcho { 600 };
    fw::DesktopListBox &lstSuggestions;
    fw::DesktopRectangle &rctSpellControls;
    fw::DesktopCanvas &cnvSkip;
    fw::DesktopCanvas &cnvReplace;
    fw::DesktopCanvas &cnvAdd;

    // A close request: parks the window and keeps it (true) unless the program is quitting
    // or the main window's closing has set appClosing.
    bool CancelClosing(bool appQuitting) override;

protected:
    void Opening() override;
    void Moved() override;
    void Resizing() override;
    void Resized() override;

private:
    // A press or leaving the list forgets a pending echo while both hover options are ticked.
    void forgetEcho();
};

// The window, made and opened on the first call.
Window &instance();
// The window, or nullptr when it has not been made (or has closed for good).
Window *existing();
// The main window's closing: the window closes for good.
void CloseForGood();
// Tests: the window goes, so that the next reference makes a new one.
void reset();

// How many times other parts moved it out of the user's way (a record for the session's
// checks).
inline int hideFromUserCalls = 0;
// Moves the window out of the user's way (made first when needed).
void HideFromUser();

}  // namespace frmNeridaSpellPrediction
