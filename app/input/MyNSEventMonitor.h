// The program's one event monitor: hands each monitored event to one of its handlers. The
// global monitor sees what is sent to other applications, the local one what is sent to the
// program's own windows. Main thread only.
#pragma once

#include "input/ToolbarDrag.h"
#include "platform/macos/NSEventMonitorMBS.h"

#include <QString>

#include <cstdint>

class frmMain;

class MyNSEventMonitor : public macos::NSEventMonitorMBS
{
public:
    // The masks the start-up installs: left down, moved and flags changed locally; those,
    // left up and key down globally.
    static constexpr std::uint64_t LocalMask = 0x1022;
    static constexpr std::uint64_t GlobalMask = 0x1426;

    explicit MyNSEventMonitor(frmMain &window);

    bool KeyDownMethod(const QString &characters, std::int64_t keyCode, std::int64_t modifierFlags);
    bool KeyModifiersChangedMethod(std::int64_t modifierFlags);
    bool MouseDownMethod(float x, float y, bool isLocal);
    bool MouseMovedMethod(float x, float y);
    bool MouseUpMethod(float x, float y);

    // Where the last handled left-button press was, and the pointer at the last hover move.
    double MouseDownX = 0.0;
    double MouseDownY = 0.0;
    double MouseX = 0.0;
    double MouseY = 0.0;
    // The user's drag of the toolbar window: only a move in it arms the docking test (the
    // window's Moved event asks it), and the test runs once the drag's place has settled.
    ToolbarDrag toolbarDrag;

protected:
    void GlobalEvent(const macos::NSEventMBS &event) override;
    macos::NSEventMBS LocalEvent(const macos::NSEventMBS &event) override;

private:
    // The pointer at (x, y), in the monitor's points, lies on the shown toolbar window.
    bool onToolbarFrame(float x, float y) const;
    // The drag that the last release ended has settled, and the toolbar window moved in it:
    // its docking test, when the release got that far in its handling.
    void toolbarDragEnded();
    // After a move by the user: the window's top above the usable top of its display docks
    // the toolbar in the tray; where no tray can show the status item it stays. Clears
    // windowHasMoved.
    void DockingTest();
    void letterEcho(const QString &characters);
    void wordAndSentenceSteps(const QString &characters);
    frmMain &w_;
    bool dockWhenDragEnds_ = false;
};
