// The main window's launch and shutdown: the opening event arms the one-shot start-up timer,
// whose action runs LaunchMethod inside the event loop; LaunchMethod runs the start-up
// sections in order, each under its own guard, then the readiness step.
#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class frmMain;

namespace macos {
class AXUIElementMBS;
}

class LaunchFacet
{
public:
    // One start-up section: its log tag ("frmMain.LaunchMethod (8b)") and its work.
    struct LaunchSection
    {
        const char *tag;
        std::function<void()> run;
    };

    fw::Timer tmrLaunch { 1000 };  // one shot, started by the opening event
    bool loading = false;  // true while the start-up runs
    bool programLoaded = false;  // true once the start-up has finished
    std::int64_t loadingCount = 1;  // kept with the start-up state; nothing reads it

    // What the start-up finds out about this machine.
    std::shared_ptr<macos::AXUIElementMBS> e;  // the system-wide accessibility element
    // The maker's PDF reading application Folivo; the scan-result options use it.
    fw::FolderItem folivoFile;
    bool pagesExists = false;  // Pages is installed
    double pagesVersion = 0.0;  // version number of Pages
    bool wordExists = false;  // Microsoft Word is installed
    std::unique_ptr<fw::RegEx> regExTemp;  // the start-up's working pattern

    // The window was moved: set by its Moved event, cleared once the settings loading has placed
    // the window, read and reset by the mouse-up handling.
    bool windowHasMoved = false;

    // The start-up sections in the order they run.
    std::vector<LaunchSection> launchSections;

    void LaunchMethod();
    void tmrLaunch_Action();

    // Events of the main window that this facet handles.
    void Event_Opening();
    void Event_Closing();

protected:
    LaunchFacet();
    ~LaunchFacet();

private:
    frmMain &self();
    void LaunchReady();
};
