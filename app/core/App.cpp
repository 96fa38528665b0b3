#include "core/App.h"

#include "analytics/UsageEventCollector.h"
#include "core/AppShellFacet.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LectavoMenu.h"
#include "core/ShellCommands.h"
#include "formatting/FormattingFonts.h"
#include "mainwindow/frmMain.h"
#include "partner/frmNeridaDictionary.h"
#include "partner/frmNeridaSpellPrediction.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Application.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/FrameworkTranslations.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Localization.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/StatusItem.h"
#include "platform/framework/SystemLog.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/ScriptHost.h"
#include "prediction/frmPrediction.h"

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
    , usbBuild(options.usbBuild)
    , options_(options)
{
    fw::setFailureReporter([](const QString &line) {
        GlobalMod::DebugPrint(line);
    });
    // The menu bar exists before the Opening event; a failure while building it is the
    // construction's own.
    // Its font entries are named once the main window is made, or by the launch.
    menu_ = std::make_unique<LectavoMenu>(LectavoMenu::FontEntries::Later);
    theApp = this;
    registerMenuHandlers();
}

App::~App()
{
    if (appearanceListener_)
        fw::removeAppearanceChangedListener(appearanceListener_);
    dockingPopover.reset();
    if (mainStatusItem)
        mainStatusItem->Close();
    if (playStatusItem)
        playStatusItem->Close();
    predictStatusMenuItem = nullptr;
    mainStatusItem.reset();
    playStatusItem.reset();
    // The prediction window lives for the program's run; when the program ends without the
    // main window's closing (which closes it), it must not outlive the menus it shows.
    frmPrediction::reset();
    frmNeridaSpellPrediction::reset();
    fw::WindowInstance<frmNeridaDictionary::Window>::reset();
    mainWindow_.reset();
    fw::setPreferredLanguagesProvider({});
    fw::removeFrameworkTranslations();
    fw::clearMenuHandlers();
    menu_.reset();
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
    fw::installSessionEndHandler();
    Start();
    const int code = QCoreApplication::exec();
    dockingPopover.reset();
    mainStatusItem.reset();
    playStatusItem.reset();
    if (appearanceListener_)
        fw::removeAppearanceChangedListener(appearanceListener_);
    appearanceListener_ = 0;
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
    mainWindow_->setMenuBar(menu_.get());
    mainWindow_->Open();
    // Either way before any window shows: no menu can open sooner. On its thread the look-up
    // meets neither the main window's making nor its text measuring.
    if (!options_.fontsDuringLaunch || !fontchoices::lookUpAhead())
        fontchoices::applyToMenu(*menu_);
    if (!appearanceListener_)
        appearanceListener_ = fw::addAppearanceChangedListener([this] {
            AppearanceChanged();
        });
    // As the desktop hands documents to a program it starts: they wait for the start-up.
    for (const fw::FolderItem &file : options_.documents)
        DocumentOpened(file);
}

frmMain &App::mainWindow()
{
    Q_ASSERT(mainWindow_);
    return *mainWindow_;
}

LectavoMenu &App::menu()
{
    return *menu_;
}

ShellCommands &App::commands()
{
    if (commands_)
        return *commands_;
    return facets::appShell(mainWindow()).shellCommands();
}

void App::setCommands(ShellCommands *commands)
{
    commands_ = commands;
}

void App::Opening()
{
    fw::guard("App.Opening", [&] {
        if (options_.fromProcess) {
            GlobalMod::AppStartup();
            // Scripts for the document applications run through the program's own host.
            macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
            // Usage events that pass the consent go to the collection endpoint.
            GoogleAnalyticsMod::useCollector();
        }
        fw::setAllowAutoQuit(true);
        appDel = std::make_unique<MyApplicationDelegate>();
        currentTarget = options_.edition;
        // After the identity values are known: the store is named by the bundle identifier.
        installPreferencesStore();
        // The framework's own dialogs speak the interface language too.
        fw::installFrameworkTranslations(fw::interfaceLanguage());
        // The application menu and its Quit go by the edition's name, as the windows do.
        menu().setApplicationMenuTitle(GlobalMod::shownTitle());
        fw::setProgramTitle(GlobalMod::shownTitle());
        menu().setQuitText(
            GlobalMod::strQuitApp().replace(QStringLiteral("{0}"), GlobalMod::shownTitle()));
        if (currentTarget == LectavoType::Pomerel) {
            const QString title = GlobalMod::state().appTitle;
            if (title.contains(QStringLiteral("svenska"), Qt::CaseInsensitive)) {
                currentPomerelTarget = PomerelType::Swedish;
                GlobalMod::state().currentVantraAppName = 2;
            } else if (title.contains(QStringLiteral("engelska"), Qt::CaseInsensitive)) {
                currentPomerelTarget = PomerelType::English;
                GlobalMod::state().currentVantraAppName = 3;
            }
        } else {
            static constexpr int appNames[] = { 0, 1, 8 };
            GlobalMod::state().currentVantraAppName = appNames[int(currentTarget)];
        }
        if (options_.fromProcess)
            GlobalMod::CheckForUpdates();
    });
}
