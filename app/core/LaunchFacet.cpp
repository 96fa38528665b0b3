#include "core/LaunchFacet.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LectavoMenu.h"
#include "core/MyNSColorPanelMBS.h"
#include "core/OfficeNames.h"
#include "core/frmLogging.h"
#include "core/frmSplash.h"
#include "extras/ExtrasFacet.h"
#include "formatting/FormattingFacet.h"
#include "formatting/FormattingFonts.h"
#include "input/FrontApplicationTracking.h"
#include "input/HotKeysFacet.h"
#include "input/InputFacet.h"
#include "input/MyNSEventMonitor.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsLoadingFiles.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/frmNeridaSpellPrediction.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/framework/Application.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/PluginHost.h"
#include "platform/framework/Process.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/StatusItem.h"
#include "platform/macos/AccessibilityMBS.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/SpeechSynthesizerMBS.h"
#include "platform/macos/X11FrontApplicationSource.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionTrainingFacet.h"
#include "prediction/frmPrediction.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/ToolbarFacet.h"
#include "reading/WordPatternsFacet.h"
#include "scanning/OcravoMod.h"
#include "scanning/ScreenshotReaderFacet.h"

#include <QGuiApplication>

namespace {
// The trust is asked for at most this many times, once a second, before the start-up goes on.
constexpr int trustTries = 60;
}  // namespace

bool LaunchFacet::speechWithoutWaitIsOn() const
{
    // A typed letter is echoed as its key goes down. Every other speech has a wait before it
    // (a word's typing, the pointer's rest, a command's pauses), in which it opens the voice.
    return links.speechControls.chkCharacters.Visible()
        && links.speechControls.chkCharacters.Value();
}

LaunchFacet::LaunchFacet(const Links &uses)
    : links(uses)
{
    tmrLaunch.Action = [this] {
        tmrLaunch_Action();
    };
    tmrTrustWait.Action = [this] {
        trustWaitTick();
    };
    startNewInstance = [] {
        fw::Process::StartDetached(QCoreApplication::applicationFilePath(), {});
    };
    makeFrontApplicationSource = []() -> std::unique_ptr<macos::FrontApplicationSource> {
        // Switches are watched where there is a window system to watch; offscreen there is
        // no other application to follow.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return std::make_unique<macos::X11FrontApplicationSource>();
        return nullptr;
    };
}

LaunchFacet::~LaunchFacet()
{
    // The source calls into the listener; it stops before anything else goes.
    frontApplicationSource_.reset();
}

void LaunchFacet::Event_Opening()
{
    fw::guard("frmMain.Opening", [&] {
        // Nothing heavy here: the start-up runs from the timer, inside the event loop.
        links.window.Hide();
        tmrLaunch.setRunMode(fw::Timer::RunModes::Single);
        // The engines list the voices in the settings section: they are read meanwhile, on a
        // thread of their own, while the timer waits.
        voicesReadAhead_ = macos::NSSpeechSynthesizerMBS::readVoicesAhead();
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
        // The faces looked up during the timer's wait, when the program started so.
        fontchoices::applyToMenu(App::shared().menu());
        fw::pluginHost().loadEnginePlugins();
        runSectionsFrom(0);
    });
}

void LaunchFacet::runSectionsFrom(std::size_t index)
{
    for (std::size_t i = index; i < launchSections.size(); ++i) {
        fw::guard(launchSections[i].tag, launchSections[i].run);
        if (suspended_) {
            resumeAt_ = i + 1;
            return;
        }
        if (relaunchPending)
            return;
    }
}

void LaunchFacet::trustWaitTick()
{
    fw::guard("frmMain.LaunchMethod (13)", [&] {
        ++trustTries_;
        const bool trusted = macos::AccessibilityMBS::IsProcessTrusted(false);
        if (!trusted && trustTries_ < trustTries)
            return;
        tmrTrustWait.setRunMode(fw::Timer::RunModes::Off);
        suspended_ = false;
        if (trusted) {
            // The trust takes effect in a new instance; this one ends without going on.
            relaunchPending = true;
            links.windowControls.tmrRestart.setRunMode(fw::Timer::RunModes::Single);
            return;
        }
        if (frmSplash *splash = frmSplash::existing())
            splash->setVisible(true);
    });
    if (!suspended_ && !relaunchPending)
        fw::guard("frmMain.LaunchMethod", [&] {
            runSectionsFrom(resumeAt_);
        });
}

void LaunchFacet::buildLaunchSequence()
{
    // The relaunch timer is a control of the window, made after this facet.
    links.windowControls.tmrRestart.Action = [this] {
        tmrRestart_Action();
    };
    frmMain &w = self();
    auto splash = [] {
        return &frmSplash::shared();
    };
    auto menu = []() -> LectavoMenu & {
        return App::shared().menu();
    };
    launchSections = {
        { "frmMain.LaunchMethod (1)",
            [this] {
                links.settingsStoring.SetGlobals();
            } },
        { "frmMain.LaunchMethod (2)",
            [this, splash] {
                splash();
                links.settingsStoring.SetPrefsDir();
                links.prediction.SetScreenProperties();
            } },
        { "frmMain.LaunchMethod (3)",
            [splash] {
                splash()->UpdateLoadingText(officenames::desktop());
                // The main window is made as a window that stays above other applications'
                // windows, the toolbar's floating level.
            } },
        { "frmMain.LaunchMethod (5)",
            [this, splash, menu] {
                const fw::FolderItem applications = GlobalMod::state().applicationsDirectory;
                links.installedSoftware.folivoFile = applications.isNull()
                    ? fw::FolderItem()
                    : applications.Child(QStringLiteral("Folivo.app"));
                splash()->UpdateLoadingText(QStringLiteral("Ocravo"));
                OcravoMod::SetupOcravo();
                const bool available = OcravoMod::state().scanningAvailable;
                const LectavoType edition = App::shared().currentTarget;
                if (edition == LectavoType::Pomerel) {
                    links.toolbarChoices.toolScanShowing = false;
                    links.settingsTabs.tabScanShowing = false;
                } else {
                    // The OCR application is left running: the user may be working in it,
                    // and this program did not start it.
                    menu().setVisible(QStringLiteral("mnuScanFromScreen"), available);
                    menu().setVisible(QStringLiteral("mnuPopupScanFromScreen"), available);
                    const bool files = available
                        && (edition == LectavoType::Main || edition == LectavoType::Nerida);
                    for (const char *name : { "mnuScanFromFile", "mnuPopupScanFromFile",
                             "mnuScanFromPaper", "mnuPopupScanFromPaper" })
                        menu().setVisible(QString::fromLatin1(name), files);
                    menu().setVisible(QStringLiteral("mnuPopupScanMath"), false);
                    menu().setVisible(QStringLiteral("mnuScanMath"), false);
                    links.settingsTabs.tabScanShowing = available;
                    links.toolbarChoices.toolScanShowing = available;
                    OcravoMod::state().useReadingWindow = true;
                }
                menu().setVisible(QStringLiteral("mnuScan"), links.toolbarChoices.toolScanShowing);
                if (links.settingsTabs.tabScanShowing)
                    OcravoMod::state().silentScan = false;
            } },
        { "frmMain.LaunchMethod (4)",
            [this] {
                links.input.InstallInputMonitors();
                frontApplicationSource_ = makeFrontApplicationSource();
                if (frontApplicationSource_) {
                    links.input.aEvents->Listen(*frontApplicationSource_);
                    // The application in front now is the one the user came from.
                    macos::FrontApplicationSource::catchUpAll();
                }
                links.hotKeys.SetHotKeys(true);
            } },
        { "frmMain.LaunchMethod (7)",
            [menu] {
                menu().setVisible(QStringLiteral("mnuStartupWizard"), false);
                menu().setVisible(QStringLiteral("mnuWritingTemplates"), false);
            } },
        { "frmMain.LaunchMethod (8a)",
            [this, splash] {
                splash()->SetLoadingText(App::strLoadingToolbar());
                links.toolbar.LoadToolbar();
            } },
        { "frmMain.LaunchMethod (8b)",
            [this, splash] {
                splash()->SetLoadingText(App::strLoadingSettings());
                if (App::shared().usbBuild) {
                    // The portable build keeps its settings in its own file; no store.
                    links.settingsStoring.LoadUSBSettingsDictionary();
                } else {
                    // An older preferences file under the former identifier is taken over
                    // only when there is no current one: current settings are never replaced.
                    const fw::FolderItem prefs = fw::SpecialFolder::Preferences();
                    const fw::FolderItem plus
                        = prefs.Child(QStringLiteral("com.vantrasoftware.LectavoPlus.plist"));
                    const fw::FolderItem current
                        = prefs.Child(QStringLiteral("com.vantrasoftware.Lectavo.plist"));
                    if (plus.Exists() && !current.Exists())
                        fw::FolderItem(plus).setName(
                            QStringLiteral("com.vantrasoftware.Lectavo.plist"));
                    links.settingsLoading.userPrefs
                        = macos::NSUserDefaultsMBS::standardUserDefaults();
                }
                // A profile's first start copies some tens of megabytes of the program's
                // dictionaries: they are copied meanwhile, during the title's pauses.
                settingsload::copyFirstStartFilesAhead(self());
                links.settingsWindow.SetWindowTitle();
                links.settingsTabs.LoadSettingsTabs();
                links.settingsLoading.LoadSettings();
                settingsLoaded = true;
                // The profile's dictionary is known now. Prediction asks it about the word being
                // typed at every key, so with prediction on it loads on its own thread during
                // the rest of the start-up; otherwise only a check needs it, and a check starts
                // its loading before the pauses of its copy (it stays out of the idle program's
                // memory). The end of the start-up asks again, in case a later section changed
                // the profile or the switch.
                if (links.prediction.bPredicting)
                    SpellingMod::PrepareSpeller();
                SendGAStartupEvents();
            } },
        { "frmMain.LaunchMethod (6)",
            [this, splash, menu] {
                splash()->UpdateLoadingText(App::strExtras());
                links.extras.LoadExtrasMenus();
                menu().setVisible(QStringLiteral("mnuManageVoices"), false);
                // The desktop has no settings that manage the system voices (espeak-ng's).
                menu().setVisible(QStringLiteral("mnuManageAppleVoices"), false);
                // Shown exactly while the online voice exists, so that its pop-up row is an
                // action and never taken for a voice.
                menu().setVisible(QStringLiteral("mnuManageOnlineVoices"),
                    links.speechEngines.sonwell != nullptr);
                const bool voices = menu().isVisible(QStringLiteral("mnuManageVoices"))
                    || menu().isVisible(QStringLiteral("mnuManageAppleVoices"))
                    || menu().isVisible(QStringLiteral("mnuManageOnlineVoices"));
                menu().setVisible(QStringLiteral("VoicesSeparator1"), voices);
                menu().setVisible(QStringLiteral("VoicesSeparator2"),
                    voices || menu().isVisible(QStringLiteral("mnuLanguageProfile")));
            } },
        { "frmMain.LaunchMethod (9)",
            [this, splash] {
                splash()->UpdateLoadingText(officenames::writer());
                links.installedSoftware.findApplication(QStringLiteral("Microsoft Word.app"),
                    QStringLiteral("com.microsoft.word"), links.settingsLoading.msWordLocation,
                    links.installedSoftware.wordExists, links.wordBridge.wordVersion,
                    "wordExists = ", "msWordLocation = ");
                // On Linux the user's Writer is the Word the program scripts: the libraries
                // are built for it, and it is reached while its office listens.
                if (!links.installedSoftware.wordExists
                    && office::OfficeApplications::writerInstalled()) {
                    links.installedSoftware.wordExists = true;
                    links.wordBridge.wordVersion = 16;
                    links.settingsLoading.msWordLocation
                        = fw::FolderItem(office::OfficeApplications::officeProgram());
                    GlobalMod::DebugPrint(QStringLiteral("wordExists = True (Writer: ")
                        + links.settingsLoading.msWordLocation.NativePath() + QLatin1Char(')'));
                }
                office::OfficeApplications::shared().start();
                links.installedSoftware.findApplication(QStringLiteral("Pages.app"),
                    QStringLiteral("com.apple.iWork.Pages"),
                    links.settingsLoading.applePagesLocation, links.installedSoftware.pagesExists,
                    links.installedSoftware.pagesVersion,
                    "pagesExists = ", "applePagesLocation = ");
            } },
        { "frmMain.LaunchMethod (10)",
            [this] {
                if (!links.settingsTabs.tabPredictTrainingShowing)
                    return;
                fw::DesktopPopupMenu &sources = links.predictControls.cboTrainingSource;
                sources.RemoveAllRows();
                if (links.installedSoftware.wordExists)
                    sources.AddRow(officenames::writer());
                if (links.installedSoftware.pagesExists)
                    sources.AddRow(QStringLiteral("Pages"));
                sources.AddRow(App::strClipboard());
                std::int64_t stored = 0;
                if (App::shared().usbBuild) {
                    if (links.settingsLoading.usbSettingsDictionary)
                        stored = links.settingsLoading.usbSettingsDictionary
                                     ->Lookup(QStringLiteral("predicttrainingsource"), 0)
                                     .toLongLong();
                } else {
                    if (!links.settingsLoading.userPrefs)
                        throw fw::NilObjectError(QStringLiteral("There is no preferences store"));
                    stored = links.settingsLoading.userPrefs->integerForKey(
                        QStringLiteral("predicttrainingsource"));
                }
                // A stored row that is no longer there (an application removed) falls back
                // to the first.
                sources.setSelectedRowIndex(
                    stored >= 0 && stored <= sources.LastRowIndex() ? int(stored) : 0);
            } },
        { "frmMain.LaunchMethod (11a)",
            [this, splash] {
                splash()->SetLoadingText(App::strLoadingToolbar());
                links.toolbar.LoadToolbar();
            } },
        { "frmMain.LaunchMethod (11b)",
            [this, menu] {
                links.formatting.cPanel = std::make_shared<MyNSColorPanelMBS>();
                links.formatting.cPanel->setContinuous(true);
                links.formatting.cPanel->setPickerMode(7);  // the crayon picker
                links.settingsWindow.ShowHideSettings(false);
                for (const QString &name : LectavoMenu::popupSourceNames())
                    menu().setVisible(name, false);
                links.settingsWindow.LoadTableHeadings();
                links.checkCommands.CheckHomophoneStatus();
                const LectavoType edition = App::shared().currentTarget;
                if (edition != LectavoType::SE && edition != LectavoType::Pomerel)
                    frmPrediction::get().Show();
                menu()
                    .item(QStringLiteral("mnuAppHelp"))
                    .setText(LectavoMenu::helpItemText(int(App::shared().currentTarget)));
            } },
        { "frmMain.LaunchMethod (12)",
            [] {
                // The clipboard is left as the user had it.
            } },
        { "frmMain.LaunchMethod (13)",
            [this] {
                if (!GlobalMod::IsAdminAccount())
                    return;
                if (macos::AccessibilityMBS::IsProcessTrusted(true))
                    return;
                if (frmSplash *s = frmSplash::existing())
                    s->setVisible(false);
                // The wait polls from a timer, so the program stays responsive meanwhile.
                trustTries_ = 0;
                suspended_ = true;
                tmrTrustWait.setRunMode(fw::Timer::RunModes::Multiple);
            } },
        { "frmMain.LaunchMethod (15)",
            [this] {
                links.wordPatterns.CompileWordPatterns();
            } },
        { "frmMain.LaunchMethod (14)",
            [this] {
                frmSplash::reset();
                const fw::Rect bounds = links.window.Bounds();
                const int screen = int(
                    GlobalMod::WhichScreen(std::int64_t(bounds.Left), std::int64_t(bounds.Top)));
                const int availableTop = fw::DesktopDisplay::DisplayAt(screen).AvailableTop;
                App &app = App::shared();
                bool docked = availableTop > bounds.Top;
                auto inTray = [&app] {
                    return app.mainStatusItem && app.mainStatusItem->isCreated();
                };
                if (docked && !inTray()) {
                    app.CreateStatusItem(false);
                    if (!inTray()) {
                        // Without a tray a docked toolbar could not be reached again.
                        GlobalMod::DebugPrint(QStringLiteral(
                            "frmMain.LaunchMethod no tray to dock in, showing toolbar"));
                        docked = false;
                    }
                }
                if (docked) {
                    links.window.Show();
                    GlobalMod::DebugPrint(QStringLiteral("frmMain.LaunchMethod hiding toolbar"));
                    links.window.setVisible(false);
                    links.window.Hide();
                    if (app.ShouldShowPopover(QStringLiteral("TimesPopoverShownOnLaunch")))
                        links.windowControls.tmrShowPopover.setRunMode(fw::Timer::RunModes::Single);
                } else {
                    GlobalMod::DebugPrint(QStringLiteral("frmMain.LaunchMethod showing toolbar"));
                    links.window.setVisible(true);
                    links.window.Show();
                    if (app.mainStatusItem)
                        app.mainStatusItem->Close();
                    if (app.playStatusItem)
                        app.playStatusItem->Close();
                    app.predictStatusMenuItem = nullptr;
                    app.mainStatusItem.reset();
                }
                GlobalMod::DebugPrint(QStringLiteral("frmMain.LaunchMethod frmMain.Bounds.Left = ")
                    + QString::number(links.window.Bounds().Left));
                GlobalMod::DebugPrint(QStringLiteral("frmMain.LaunchMethod frmMain.Bounds.Top = ")
                    + QString::number(links.window.Bounds().Top));
            } },
        { "frmMain.LaunchMethod (15)",
            [this] {
                loading = false;
                programLoaded = true;
                if (links.input.aEvents)
                    links.input.aEvents->StartUpEnded();
                GlobalMod::DebugPrint(QStringLiteral("frmMain Loaded"));
                fw::announceReadyOnceShown(links.window.widget());
                // Copies made ahead for a profile the settings load did not take.
                settingsload::dropCopiesAhead();
                // The first words typed with prediction on would wait for the profile's
                // dictionary: it is loading since the settings were read (nothing when it is
                // that language).
                if (links.prediction.bPredicting)
                    SpellingMod::PrepareSpeller();
                // So would they for the dictionaries' rows, and for what a key does for the
                // first time.
                links.predictionDictionaries.PrimeSuggestionsWhenIdle();
                links.prediction.WarmUpFirstKeys();
                // Speech with no wait before it would wait for the voice's libraries at its
                // first word: with such a feature on they are opened now. Every other speech
                // opens them in the wait before it (a command's pauses, a word's typing, the
                // pointer's rest); until then the idle program does without them.
                if (speechWithoutWaitIsOn())
                    links.speaking.OpenVoiceAhead();
                // Documents opened while the start-up ran are handled now that it is done.
                App::shared().openPendingDocuments();
            } },
        { "frmMain.LaunchMethod (17)",
            [this] {
                links.settingsStoring.TellSettingsNotSavedAtLastQuit();
                links.predictionDictionaries.TellMovedAtLastQuit();
                links.installedSoftware.askAboutOlderVoices();
            } },
    };

    closingSteps = {
        { "frmMain.Closing (4)",
            [this] {
                // The source first: it calls into the listener.
                frontApplicationSource_.reset();
                links.input.aEvents.reset();
                links.input.eventMonitor.reset();
            } },
        { "frmMain.Closing (5)",
            [this] {
                if (links.speaking.currentVoiceStatus == LectavoMod::VoiceStatus::ReadingDocument)
                    links.speaking.Stop();
                else
                    links.speaking.ShutUp(QStringLiteral("frmMain.Closing"));
            } },
        { "frmMain.Closing (6)",
            [this] {
                if (links.formatting.cPanel)
                    links.formatting.cPanel->Close();
            } },
        { "frmMain.Closing (7)",
            [this] {
                links.predictionTraining.CancelTraining();
            } },
        { "frmMain.Closing (8)",
            [this] {
                for (const QVariant &entry : links.settingsLoading.extrasFilesOnQuit) {
                    const QString path = entry.toString();
                    if (!path.startsWith(QLatin1Char('/')))
                        continue;  // a web address
                    const fw::FolderItem item = fw::FolderItem(path).Resolved();
                    if (item.Exists())
                        links.installedSoftware.KillProcess(item);
                }
            } },
        { "frmMain.Closing (9)",
            [this] {
                // Its closing stops the speech of the screen scan it reads.
                if (OcravoMod::state().screenshotReaderWindowShowing)
                    links.screenshotReader.CloseScreenshotReader();
            } },
        { "frmMain.Closing (10)",
            [&w] {
                for (fw::DesktopWindow *window : fw::DesktopWindow::openWindows()) {
                    if (window == &facets::window(w) || dynamic_cast<frmLogging *>(window))
                        continue;
                    // The prediction window closes for good now instead of parking.
                    if (auto *prediction = dynamic_cast<frmPrediction *>(window))
                        prediction->appClosing = true;
                    if (auto *partner = dynamic_cast<frmNeridaSpellPrediction::Window *>(window))
                        partner->appClosing = true;
                    window->Close();
                }
            } },
        { "frmMain.Closing (11)",
            [this] {
                links.hotKeys.SetHotKeys(false);
            } },
        { "frmMain.Closing (12)",
            [this] {
                links.installedSoftware.QuitAppCalled(QStringLiteral("Ocravo"));
            } },
        { "frmMain.Closing (13)",
            [this] {
                links.window.setTitle(App::strSavingSettings() + QStringLiteral("..."));
                links.window.setMouseCursor(fw::MouseCursors::Wait);
            } },
        { "frmMain.Closing (16)",
            [this] {
                // A load that never read the stored values left defaults in the controls;
                // saving them would overwrite the user's settings.
                if (!links.settingsLoading.settingsRead) {
                    GlobalMod::DebugPrint(QStringLiteral(
                        "frmMain.Closing (16) the settings were not read at start, so they are "
                        "not saved"));
                    return;
                }
                links.settingsStoring.SaveSettings();
            } },
    };
}

void LaunchFacet::Event_Closing()
{
    fw::guard("frmMain.Closing", [&] {
        App::shared().isQuitting = true;
        // A window that closes before its start-up ran must not start up afterwards.
        tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        tmrTrustWait.setRunMode(fw::Timer::RunModes::Off);
        settingsload::dropCopiesAhead();
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ApplicationClosed"),
            QStringLiteral("Application"), QStringLiteral("NA"));
    });
    // After a relaunch for the trust, or before the settings were loaded, there is nothing to
    // release or save; otherwise every step runs under its own guard, so a failure in one
    // never keeps the settings from being saved.
    if (relaunchPending || !settingsLoaded)
        return;
    for (const LaunchSection &step : closingSteps)
        fw::guard(step.tag, step.run);
}

void LaunchFacet::Event_Moved()
{
    // Only a drag by the user arms the docking test: the window manager placing the window at
    // its first showing, or the program placing it, must not take the user's next release
    // (a selection to speak, say) for the end of a drag.
    if (links.input.eventMonitor && links.input.eventMonitor->toolbarDrag.moved())
        windowHasMoved = true;
}

void LaunchFacet::tmrRestart_Action()
{
    fw::guard("frmMain.tmrRestart.Action", [&] {
        // The new instance reads the settings and opens the databases: this one saves and
        // closes them first, and its closing then has nothing left to do.
        if (!relaunchPending && settingsLoaded) {
            for (const LaunchSection &step : closingSteps)
                fw::guard(step.tag, step.run);
        }
        relaunchPending = true;
        startNewInstance();
        fw::sleepMs(200);
        fw::quit(0);
    });
}
