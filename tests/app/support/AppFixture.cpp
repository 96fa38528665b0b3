// What resetApplicationState puts back, subsystem by subsystem. A new piece of state that a
// test can change gets its reset here, so no case depends on the ones before it.
#include "app/support/AppFixture.h"

#include "analytics/UsageEventCollector.h"
#include "checking/PartnerSpellingServices.h"
#include "checking/SpellingMod.h"
#include "checking/TranslationMod.h"
#include "checking/frmSpellingReport.h"
#include "core/GlobalMod.h"
#include "core/frmSplash.h"
#include "formatting/FormattingFonts.h"
#include "formatting/frmColour.h"
#include "input/frmCharacters.h"
#include "input/frmProgress.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/frmLanguageProfiles.h"
#include "partner/NeridaMod.h"
#include "partner/frmNeridaDialectSelection.h"
#include "partner/frmNeridaDictionary.h"
#include "partner/frmNeridaSpellPrediction.h"
#include "partner/frmNeridaWizard.h"
#include "platform/apps/office/OfficeApplications.h"
#include "platform/framework/AtomicFile.h"
#include "platform/framework/InstalledFonts.h"
#include "platform/framework/Localization.h"
#include "platform/framework/Menu.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/SaveFileDialog.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/AccessibilityMBS.h"
#include "platform/macos/AppKitMBS.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/DictationService.h"
#include "platform/macos/HotKeyMBS.h"
#include "platform/macos/NSEventMonitorMBS.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/ProcessMBS.h"
#include "platform/macos/RemoteControlMBS.h"
#include "platform/macos/ScriptHost.h"
#include "platform/macos/SecureInput.h"
#include "platform/macos/SystemConfigurationMBS.h"
#include "platform/macos/UserAccount.h"
#include "platform/macos/Workspace.h"
#include "prediction/frmEditPredictionDictionary.h"
#include "prediction/frmInput.h"
#include "prediction/frmPrediction.h"
#include "reading/SonwellMod.h"
#include "reading/ToolbarPictures.h"
#include "scanning/MathsMod.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenCapture.h"
#include "scanning/frmScreenshotReader.h"
#include "support/Isolation.h"
#include "support/TestFonts.h"
#include "voices/VoiceList.h"
#include "voices/frmAddVoices.h"
#include "voices/frmOnlineVoices.h"
#include "voices/frmVoices.h"

namespace apptest {

namespace {
// The program's windows that are no main window's own: shared instances and the splash.
void closeProgramWindows()
{
    frmSplash::reset();
    frmProgress::Close();
    fw::WindowInstance<frmCharacters>::reset();
    fw::WindowInstance<frmLanguageProfiles>::reset();
    fw::WindowInstance<frmSpellingReport>::reset();
    fw::WindowInstance<frmColour>::reset();
    fw::WindowInstance<frmAddVoices>::reset();
    fw::WindowInstance<frmVoices>::reset();
    fw::WindowInstance<frmOnlineVoices>::reset();
    fw::WindowInstance<frmProgressWheel>::reset();
    fw::WindowInstance<frmEditPredictionDictionary>::reset();
    fw::WindowInstance<frmInput>::reset();
    fw::WindowInstance<frmNeridaDialectSelection>::reset();
    fw::WindowInstance<frmNeridaWizard>::reset();
    frmPrediction::reset();
    fw::WindowInstance<frmScreenshotReader>::reset();
    fw::WindowInstance<frmScreenCapture>::reset();
    fw::WindowInstance<frmNeridaDictionary::Window>::reset();
    frmNeridaSpellPrediction::reset();
    frmNeridaSpellPrediction::hideFromUserCalls = 0;
    frmNeridaDictionary::lookups.clear();
    frmNeridaDictionary::openings = 0;
}
}  // namespace

void resetApplicationState()
{
    closeProgramWindows();
    voices::setDownloadServerForTesting(QString());

    // The modules (GlobalMod's reset closes the log window).
    GlobalMod::resetState();
    SpellingMod::resetState();
    SonwellMod::resetState();
    OcravoMod::resetState();
    MathsMod::resetState();
    NeridaMod::resetState();
    partnerservices::resetState();
    TranslationMod::resetState();
    GoogleAnalyticsMod::setEventPoster(nullptr);
    GoogleAnalyticsMod::resetState();
    settingsload::hooks() = {};
    toolbar::forgetPictures();

    // The preferences store, and the interface language it and the tests choose.
    macos::NSUserDefaultsMBS::resetAll();
    fw::setInterfaceLanguage({});
    fw::setPreferredLanguagesProvider({});

    // The framework's seams beyond its application state (quitting, closed windows, menu
    // handlers, message answers, appearance, text metrics), which LectavoTest resets around
    // every case.
    fw::setWriteFaultHook(nullptr);
    fw::setMenuChooser(nullptr);
    fw::setSaveFileDialogResponder(nullptr);
    fw::setOpenFileDialogResponder(nullptr);

    // The program's office look-ups run on a timer of their own for the whole process: stopped,
    // and back on this run's own pipe, so no case meets an office a case before it reached.
    office::OfficeApplications::shared().setPipeName(testsupport::processOfficePipe());

    // The fonts the Font menus find: the tests' own, one for each entry, never the machine's.
    fw::setFontConfigurationFile(testsupport::programFontConfiguration());
    fontchoices::forget();

    // The platform's stand-ins.
    macos::setScriptHost(nullptr);
    macos::unregisterAllScriptableApplications();
    macos::resetReachability();
    macos::resetProcessState();
    macos::setUserGroupsOverride(std::nullopt);
    macos::setWorkspaceRecorder(nullptr);
    macos::setHelpFolder(QString());
    macos::setAlternatingColorsProvider(nullptr);
    macos::AccessibilityMBS::setAnswerForTesting(nullptr);
    macos::AccessibilityMBS::setBackendForTesting(nullptr);
    macos::SecureInput::setAnswerForTesting(nullptr);
    macos::RemoteControlMBS::setBackendForTesting(nullptr);
    macos::HotKeyMBS::setSystemGrabs(true);
    macos::NSEventMBS::setMouseLocationForTesting(std::nullopt);
    macos::DictationService::setForTesting(nullptr);
    macos::NSSpellCheckerMBS::setFaultHook(nullptr);
}

void AppTest::SetUp()
{
    LectavoTest::SetUp();
    resetApplicationState();
}

void AppTest::TearDown()
{
    // They go before the main window, which some of them stand on.
    closeProgramWindows();
    app.reset();
    resetApplicationState();
    LectavoTest::TearDown();
}

App &AppTest::startApp(const App::Options &options)
{
    app.reset();
    if (GlobalMod::state().appID.isEmpty())
        GlobalMod::state().appID = kAppID;
    app = std::make_unique<App>(options);
    app->Start();
    return *app;
}

}  // namespace apptest
