// The main window's launch and shutdown: the opening event arms the one-shot start-up timer,
// whose action runs LaunchMethod inside the event loop; LaunchMethod runs the start-up
// sections in order, each under its own guard, then the readiness step. The closing event runs
// the shutdown steps in order, each under its own guard, so the settings are saved whatever
// failed before. The relaunch starts a new instance of the program and quits this one.
#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/Timer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class frmMain;

namespace macos {
class AXUIElementMBS;
class FrontApplicationSource;
}  // namespace macos

class CheckCommandsFacet;
class ExtrasFacet;
class FormattingFacet;
class HotKeysFacet;
class InputFacet;
class InstalledSoftwareFacet;
class LayoutPredictControls;
class LayoutSpeechControls;
class LayoutViewControls;
class LayoutWindowControls;
class PredictionDictionariesFacet;
class PredictionFacet;
class PredictionTrainingFacet;
class ScreenshotReaderFacet;
class SettingsLoadingFacet;
class SettingsStoringFacet;
class SettingsTabsFacet;
class SettingsWindowFacet;
class SpeakingFacet;
class SpeechEnginesFacet;
class SpeechOptionsFacet;
class ToolbarChoicesFacet;
class ToolbarFacet;
class UsageCountsFacet;
class VoiceSelectionFacet;
class WordBridgeFacet;
class WordPatternsFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class LaunchFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        CheckCommandsFacet &checkCommands;
        ExtrasFacet &extras;
        FormattingFacet &formatting;
        HotKeysFacet &hotKeys;
        InputFacet &input;
        InstalledSoftwareFacet &installedSoftware;
        LayoutPredictControls &predictControls;
        PredictionDictionariesFacet &predictionDictionaries;
        PredictionFacet &prediction;
        PredictionTrainingFacet &predictionTraining;
        ScreenshotReaderFacet &screenshotReader;
        SettingsLoadingFacet &settingsLoading;
        SettingsStoringFacet &settingsStoring;
        SettingsTabsFacet &settingsTabs;
        SettingsWindowFacet &settingsWindow;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        SpeechEnginesFacet &speechEngines;
        SpeechOptionsFacet &speechOptions;
        ToolbarFacet &toolbar;
        ToolbarChoicesFacet &toolbarChoices;
        UsageCountsFacet &usageCounts;
        LayoutViewControls &viewControls;
        VoiceSelectionFacet &voiceSelection;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
        WordBridgeFacet &wordBridge;
        WordPatternsFacet &wordPatterns;
    };

    // One start-up section or shutdown step: its log tag ("frmMain.LaunchMethod (8b)") and its
    // work.
    struct LaunchSection
    {
        const char *tag;
        std::function<void()> run;
    };

    fw::Timer tmrLaunch { 1000 };  // one shot, started by the opening event
    // Polls the accessibility trust once a second while the start-up waits for it.
    fw::Timer tmrTrustWait { 1000 };
    bool loading = false;  // true while the start-up runs
    bool programLoaded = false;  // true once the start-up has finished
    std::int64_t loadingCount = 1;  // kept with the start-up state; nothing reads it
    // A relaunch is under way because the trust was granted during the start-up: this run ends
    // without saving, as it loaded nothing worth keeping.
    bool relaunchPending = false;
    // The settings have been loaded, so the shutdown must save them.
    bool settingsLoaded = false;

    // What the start-up finds out about this machine.
    std::shared_ptr<macos::AXUIElementMBS> e;  // the system-wide accessibility element
    std::unique_ptr<fw::RegEx> regExTemp;  // the start-up's working pattern

    // The window was moved: set by its Moved event, cleared once the settings loading has placed
    // the window, read and reset by the mouse-up handling.
    bool windowHasMoved = false;

    // The start-up sections and the shutdown steps in the order they run.
    std::vector<LaunchSection> launchSections;
    std::vector<LaunchSection> closingSteps;

    // Starts a new instance of the program (the relaunch); by default the program's own
    // executable, detached. Tests replace it.
    std::function<void()> startNewInstance;
    // Makes the source of front-application switches that the start-up connects to the
    // listener: the window system's where there is one, none offscreen (nullptr). Tests
    // replace it.
    std::function<std::unique_ptr<macos::FrontApplicationSource>()> makeFrontApplicationSource;

    void LaunchMethod();
    // The start-up's usage events and the first report of the speech counts; the settings
    // section calls it once, right after the settings are loaded.
    void SendGAStartupEvents();
    void tmrLaunch_Action();
    void tmrRestart_Action();

    // Events of the main window that this facet handles.
    void Event_Opening();
    void Event_Closing();
    void Event_Moved();

protected:
    explicit LaunchFacet(const Links &uses);
    ~LaunchFacet();
    // Fills launchSections and closingSteps; the window calls it once its parts exist.
    void buildLaunchSequence();

private:
    frmMain &self();
    void runSectionsFrom(std::size_t index);
    void trustWaitTick();

    std::unique_ptr<macos::FrontApplicationSource> frontApplicationSource_;
    // The installed voices read during the launch timer's wait; destroyed with the window.
    std::future<void> voicesReadAhead_;
    // Whether a speech feature that speaks with no wait before it is on in the settings.
    bool speechWithoutWaitIsOn() const;
    std::size_t resumeAt_ = 0;  // the section the start-up goes on with after a wait
    bool suspended_ = false;
    int trustTries_ = 0;
    Links links;
};

namespace facets {
// The LaunchFacet of the one main window, or of w (for code outside the facets).
LaunchFacet &launch();
LaunchFacet &launch(frmMain &w);
const LaunchFacet &launch(const frmMain &w);
}  // namespace facets
