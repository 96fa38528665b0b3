#include "core/App.h"

#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Application.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SystemLog.h"

#include <QApplication>

namespace {
App *theApp = nullptr;
}

App::App()
    : App(Options {})
{ }

App::App(Options options)
    : StageCode(options.stage)
    , usbBuild(options.usbBuild)
    , options_(options)
{
    theApp = this;
    fw::setFailureReporter([](const QString &line) {
        GlobalMod::DebugPrint(line);
    });
}

App::~App()
{
    mainWindow_.reset();
    fw::setFailureReporter({});
    theApp = nullptr;
}

App &App::shared()
{
    Q_ASSERT(theApp);
    return *theApp;
}

App *App::existing()
{
    return theApp;
}

int App::Run()
{
    fw::openSystemLog("Lectavo", StageCode != StageFinal);
    // Made here, on the main thread, before any plug-in thread can post to it.
    fw::setScheduler(std::make_unique<fw::QtScheduler>());
    if (auto *qtApp = qobject_cast<QApplication *>(QCoreApplication::instance()))
        qtApp->setQuitOnLastWindowClosed(false);  // the framework's own window list decides
    fw::installTerminationHandler();
    Start();
    const int code = QCoreApplication::exec();
    mainWindow_.reset();
    // The scheduler's timer must go while the Qt application still exists.
    fw::setScheduler(nullptr);
    return code;
}

void App::Start()
{
    Opening();
    mainWindow_ = std::make_unique<frmMain>();
    mainWindow_->Open();
}

frmMain &App::mainWindow()
{
    Q_ASSERT(mainWindow_);
    return *mainWindow_;
}

void App::Opening()
{
    fw::guard("App.Opening", [&] {
        fw::setAllowAutoQuit(true);
        currentTarget = options_.edition;
    });
}
