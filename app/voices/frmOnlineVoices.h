// The Online voices window: every voice of the online voice object with a check box; each
// change stores the chosen identifiers under "SelectedOnlineVoices" at once, and closing after
// a change rebuilds the main window's voice list behind the please-wait window. One instance at
// a time. Main thread only.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/ListBox.h"

#include <memory>
#include <vector>

struct TTSVoice;

class frmOnlineVoices : public fw::DesktopWindow
{
public:
    frmOnlineVoices();

    void lstOnlineVoices_CellAction(int row, int column);
    bool voicesChanged = false;

    fw::DesktopLabel &lblTitle;
    fw::DesktopListBox &lstOnlineVoices;
    fw::DesktopButton &btnOK;

protected:
    void Opening() override;
    bool CancelClosing(bool appQuitting) override;
    void Closing() override;

private:
    // The voice of each row; a row keeps its voice's index as its tag through the sort.
    std::vector<std::shared_ptr<TTSVoice>> voices_;
    std::shared_ptr<TTSVoice> voiceOfRow(int row) const;
};

// The please-wait window: a turning wheel above a title line and a description, floating,
// without a title bar; its caller fills the texts, shows it and closes it.
class frmProgressWheel : public fw::DesktopWindow
{
public:
    frmProgressWheel();

    fw::DesktopProgressWheel &pwMain;
    fw::DesktopLabel &lblTitle;
    fw::DesktopLabel &lblDescription;

protected:
    void Opening() override;
};
