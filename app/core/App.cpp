#include "core/App.h"

#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Application.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/StatusItem.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <QApplication>

namespace {
App *theApp = nullptr;

// The maker-wide preferences that the maker's programs share.
const QString sharedDomain = QStringLiteral("com.vantrasoftware.Shared");

// A preferences domain for GlobalMod's seams; the handle is taken at each use, so the
// application's domain follows its identifier once that is known.
template <typename Handle> GlobalMod::DefaultsDomain defaultsDomain(Handle handle)
{
    return { [handle](const QString &key) {
                return handle()->objectForKey(key);
            },
        [handle](const QString &key, const QVariant &value) {
            handle()->setObject(key, value);
        } };
}

// The user defaults behind GlobalMod's seams and the interface language's stored preference.
// Seams a test has installed already are kept.
void installPreferencesStore()
{
    using macos::NSUserDefaultsMBS;
    auto &s = GlobalMod::state();
    if (!s.appID.isEmpty())
        NSUserDefaultsMBS::setStandardIdentifier(s.appID);
    if (!s.userDefaults) {
        s.userDefaults = defaultsDomain([] {
            return NSUserDefaultsMBS::standardUserDefaults();
        });
    }
    if (!s.sharedDefaults) {
        s.sharedDefaults = defaultsDomain([] {
            return NSUserDefaultsMBS::forDomain(sharedDomain);
        });
    }
    fw::setPreferredLanguagesProvider([] {
        return NSUserDefaultsMBS::standardUserDefaults()
            ->stringArrayForKey(QStringLiteral("AppleLanguages"))
            .value_or(QStringList {});
    });
}
}  // namespace

App::App()
    : App(Options {})
{ }

App::App(Options options)
    : StageCode(options.stage)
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
    fw::setPreferredLanguagesProvider({});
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
    // Settings changed in the last moments, the closing's among them, reach the disk.
    macos::NSUserDefaultsMBS::synchronizeAll();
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

LectavoMenu &App::menuBar()
{
    if (!menuBar_)
        menuBar_ = std::make_unique<LectavoMenu>();
    return *menuBar_;
}

void App::Opening()
{
    fw::guard("App.Opening", [&] {
        fw::setAllowAutoQuit(true);
        currentTarget = options_.edition;
        // After the identity values are known: the store is named by the bundle identifier.
        installPreferencesStore();
    });
}
