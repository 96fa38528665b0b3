#include "core/LaunchFacet.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Application.h"
#include "platform/framework/Guard.h"

LaunchFacet::LaunchFacet()
{
    tmrLaunch.Action = [this] {
        tmrLaunch_Action();
    };
}

LaunchFacet::~LaunchFacet() = default;

frmMain &LaunchFacet::self()
{
    return static_cast<frmMain &>(*this);
}

void LaunchFacet::Event_Opening()
{
    fw::guard("frmMain.Opening", [&] {
        // Nothing heavy here: the start-up runs from the timer, inside the event loop.
        self().Hide();
        tmrLaunch.setRunMode(fw::Timer::RunModes::Single);
    });
}

void LaunchFacet::tmrLaunch_Action()
{
    LaunchMethod();
}

void LaunchFacet::LaunchMethod()
{
    fw::guard("frmMain.LaunchMethod", [&] {
        loading = true;
        for (const LaunchSection &section : launchSections)
            fw::guard(section.tag, section.run);
        LaunchReady();
    });
}

void LaunchFacet::LaunchReady()
{
    self().Show();
    loading = false;
    programLoaded = true;
    GlobalMod::DebugPrint(QStringLiteral("frmMain Loaded"));
    fw::announceReady();
}

void LaunchFacet::Event_Closing()
{
    fw::guard("frmMain.Closing", [&] {
        App::shared().isQuitting = true;
        // A window that closes before its start-up ran must not start up afterwards.
        tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    });
}
