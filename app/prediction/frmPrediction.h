// The prediction window: the small window that shows five suggestions a page while the user
// types in another application. Each row holds the caption of the function key that picks it
// ("F1" to "F5"), the suggested word and, when the word has one, a small picture; below the
// rows a more-marker leads to the next page. It floats above every application and never
// takes the keyboard focus, so a click on it leaves the focus in the application the chosen
// word is typed into. It is made once, stays open for the program's life and is parked past
// the right edge of all displays (HideFromUser), where it is also taken off the screen, and
// brought back to its remembered left edge (ShowToUser). The main window's prediction code fills the rows
// (lblFSuggestion, the full-size canvases' backdrops, lblMore's visibility) and reads them.
// One instance: get() makes it when none is open. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Timer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class frmPrediction : public fw::DesktopWindow
{
public:
    // The size the window is made with, its smallest size, and the number of rows.
    static constexpr std::int64_t kWidth = 178;
    static constexpr std::int64_t kHeight = 136;
    static constexpr std::int64_t kMinimumWidth = 150;
    static constexpr std::int64_t kMinimumHeight = 100;
    static constexpr int kRows = 5;
    // The echo waits this long on a row before it speaks the row's word.
    static constexpr std::int64_t kEchoPeriod = 600;
    static constexpr std::int64_t kLaunchPeriod = 100;

    frmPrediction();
    ~frmPrediction() override;

    // The program's one prediction window, made (layout, controls, Opening) when none is
    // open; a reference after it closed makes a new one with its defaults.
    static frmPrediction &get();
    // The window, or nullptr; never makes one.
    static frmPrediction *existing();
    // Closes and destroys the window now, if any (tests).
    static void reset();

    // Set by the main window's closing just before it closes this window: from then on a
    // close really closes it instead of parking it.
    bool appClosing = false;
    // True after HideFromUser, false after ShowToUser. While it is true F1 to F5 pick
    // nothing and a click elsewhere does not refresh the suggestions.
    bool hiddenFromUser = false;
    // True from the making of the window until the launch timer's action has placed,
    // coloured, laid out and parked it; while it is true moves and resizes store nothing.
    bool loading = true;
    // The word of the row under the pointer, waiting for the echo timer.
    QString textToEcho;

    // The controls. Rows are 0 to 4; an index outside them raises fw::OutOfBoundsError.
    fw::DesktopRectangle &rctPrediction(int index) const;
    fw::DesktopLabel &lblF(int index) const;
    fw::DesktopLabel &lblFSuggestion(int index) const;
    fw::DesktopCanvas &cnvSuggestionPicture(int index) const;
    fw::Timer &tmrLaunch() { return tmrLaunch_; }
    // Hidden 100 × 100 holders of the rows' prepared pictures, outside the window's area.
    fw::DesktopCanvas &cnvSuggestionPictureFullSize(int index) const;
    fw::DesktopLabel &lblMore() const { return *lblMore_; }
    fw::Timer &tmrEcho() { return tmrEcho_; }

    // Brings the window to its remembered left edge with the current colours, picture
    // visibility and row layout, and clears hiddenFromUser. It neither shows nor activates
    // the window, and keeps its top edge and size. Where the accessibility service tells the
    // caret of the text typed into in another application, the window stands just below it
    // instead (above it where there is no room below), its size kept; the next showing without
    // a caret brings it back to the remembered left and top edges.
    void ShowToUser();
    // Sets hiddenFromUser and parks the window past the right edge of all displays, taken off
    // the screen until ShowToUser brings it back.
    void HideFromUser();
    // Lays the five rows and the more-marker out for the window's content size.
    void ResizeForm();
    // Paints the window with letters in its rows into a picture of its own, then puts the rows
    // back as they were: the first painting's work (the rows' font at its size, its glyphs,
    // the style's) is done before a key waits for it. Only while the window shows nothing to
    // the user; whether it painted.
    bool PaintAhead();

    // The pointer and the rows. A row's key caption, word and picture lie on its rectangle
    // and their mouse events are the rectangle's.
    void rctPrediction_MouseEnter(fw::DesktopRectangle &row);
    void rctPrediction_MouseExit(fw::DesktopRectangle &row);
    // A press picks the row's word; the press is not taken (false), so no release follows.
    bool rctPrediction_MouseDown(fw::DesktopRectangle &row, std::int64_t x, std::int64_t y);
    void cnvSuggestionPicture_Paint(fw::DesktopCanvas &canvas, fw::Graphics &g);
    void tmrLaunch_Action();
    // A press on the more-marker turns to the next page of suggestions.
    bool lblMore_MouseDown(std::int64_t x, std::int64_t y);
    void tmrEcho_Action();

    // The window's events, also callable by tests.
    bool Event_CancelClosing(bool applicationQuitting);
    void Event_Moved();
    void Event_Opening();
    void Event_Resized();
    void Event_Resizing();

    // Whether row index shows a picture: its picture canvas is visible and its full-size
    // canvas holds one.
    bool RowShowsPicture(int index) const;
    // Whether the word pictures count as on: the settings pane's check box is visible and
    // ticked.
    static bool PicturesOn();
    // Whether a row's word is spoken when the pointer rests on it: "Speak on mouse hover" and
    // "Only in Safari" are both ticked, read at the moment of asking.
    static bool HoverSpeechOn();

protected:
    void Opening() override;
    void Closing() override;
    bool CancelClosing(bool appQuitting) override;
    void Moved() override;
    void Resizing() override;
    void Resized() override;

private:
    void Layout();
    void CreateControls();
    // The rows, lblMore and the window's background in the prediction colours of the
    // appearance of the moment, asked anew for each row.
    void ApplyColours();
    void ApplyPictureVisibility();
    // Sets the bounds as the program's own placing, which Event_Moved does not take for a
    // move by the user.
    void placeByCode(const fw::Rect &bounds);
    // The bounds of that size below the caret of the focused text in another application;
    // nothing when no caret is known.
    std::optional<fw::Rect> besideTheCaret(double width, double height);

    std::array<fw::DesktopRectangle *, kRows> rows_ {};
    std::array<fw::DesktopLabel *, kRows> keys_ {};
    std::array<fw::DesktopLabel *, kRows> words_ {};
    std::array<fw::DesktopCanvas *, kRows> pictures_ {};
    std::array<fw::DesktopCanvas *, kRows> fullSize_ {};
    fw::DesktopLabel *lblMore_ = nullptr;
    fw::Timer tmrLaunch_ { kLaunchPeriod };
    fw::Timer tmrEcho_ { kEchoPeriod };
    bool placingByCode_ = false;
    // The launch has shown the window: from then on ShowToUser shows it after parking.
    bool shownOnce_ = false;
    // Shown last below a caret, not at the user's place.
    bool followingCaret_ = false;
};
