// The prediction dictionary editor: the words of the chosen dictionary, alphabetical without
// regard to case; the plus segment adds one through the one-line input window, the minus
// segment removes the selected one with the next-word pairs that start with exactly that
// word. Save and Close commits what the editor changed; any other close undoes it (the
// changes wait under a savepoint of the dictionary's open transaction). While it is open
// nothing that would end that transaction can run: the dictionary chooser, the dictionary
// segments, the include box and Train are disabled. One shared instance (WindowInstance).
// Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"

#include <QString>

#include <cstdint>

class frmMain;

class frmEditPredictionDictionary : public fw::DesktopWindow
{
public:
    static constexpr std::int64_t kWidth = 269;
    static constexpr std::int64_t kHeight = 379;

    frmEditPredictionDictionary();

    // The Edit button's call: opens the editor, or brings the open one to the front as it is.
    static frmEditPredictionDictionary &ShowEditor();
    // Closes the open editor, if any, without saving (the settings pane hiding).
    static void CloseEditor();
    static frmEditPredictionDictionary *existing();

    // The left edge of an editor width wide beside a main window whose outer frame ends at
    // right and starts at left, on displays screenWidth wide together.
    static std::int64_t besideLeft(
        double left, double right, std::int64_t width, std::int64_t screenWidth);

    void btnClose_Pressed();
    void segAddRemoveEntry_Pressed(int segmentIndex);
    bool lstPredictionWords_PaintCellBackground(fw::Graphics &g, int row, int column);
    void LoadDarkModeIcons();

    fw::DesktopListBox &lstPredictionWords;
    fw::DesktopButton &btnClose;
    fw::DesktopSegmentedButton &segAddRemoveEntry;

protected:
    void Opening() override;
    void Closing() override;

private:
    void Event_Opening();
    void Event_Closing();
    void removeSelectedWord();
    // Disables, or enables again as the dictionaries and options have them, the controls of
    // m that would end the transaction holding the editor's changes.
    static void lockDictionaryControls(frmMain &m, bool locked);
    // Set when Save and Close has committed; any other close undoes the editor's changes.
    bool saved_ = false;
};
