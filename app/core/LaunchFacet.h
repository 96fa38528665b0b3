// The main window's launch and shutdown: the opening event arms the one-shot start-up timer,
// whose action runs LaunchMethod inside the event loop; LaunchMethod runs the start-up
// sections in order, each under its own guard, then the readiness step.
#pragma once

#include "platform/framework/Timer.h"

#include <functional>
#include <vector>

class frmMain;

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
