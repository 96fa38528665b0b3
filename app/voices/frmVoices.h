// The Manage voices window: the installed Acapela and Cerence voices, in the order of the
// main window's voice list, with the add segment (the Add voices window, online) and the
// remove segment (the chosen voice's files, after the user confirms). One instance at a time,
// reached through fw::WindowInstance. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"

#include <memory>
#include <vector>

struct TTSVoice;

class frmVoices : public fw::DesktopWindow
{
public:
    frmVoices();

    void LoadVoiceList();
    void RemoveSelectedVoices();
    void segAddRemoveVoices_Opening();
    void segAddRemoveVoices_Pressed(int index);
    void lstVoices_SelectionChanged();
    bool lstVoices_PaintCellBackground(fw::Graphics &g, int row, int column);

    // The voice of each row (the row tags), in row order.
    const std::vector<std::shared_ptr<TTSVoice>> &rowVoices() const { return rowVoices_; }

    fw::DesktopLabel &lblTitle;
    fw::DesktopListBox &lstVoices;
    fw::DesktopSegmentedButton &segAddRemoveVoices;
    fw::DesktopButton &btnClose;

protected:
    void Opening() override;

private:
    std::vector<std::shared_ptr<TTSVoice>> rowVoices_;
};
