/*
 * Joins the facets into the one main window and gives other code typed access to each of them. The
 * window inherits from every facet, so a single object is handed out under many types: the
 * constructor passes it to each facet as the set of neighbours that facet may use, then connects
 * the controls and builds the launch sequence. The window events are passed on to their Event_
 * methods. The two macro lists at the end work in opposite directions, self() from a facet to the
 * whole window and the accessors from the window to one facet.
 */
#include "mainwindow/frmMain.h"

#include "core/App.h"
#include "mainwindow/WindowLink.h"

#include <QApplication>
#include <QWidget>

// Each Links value is filled with this same object, converted to the type of each neighbour. Bases
// are built in the order the class declares them, not the order written here, so a facet's
// constructor may keep a link but must not use it: the neighbour may not be built yet. The Links
// value is a temporary, so a facet has to copy what it keeps. Designated initialisers must follow
// the order of the members in Links. The cast for LayoutFacet selects the window base; a plain
// *this would also match LayoutFacet's own copy constructor.
frmMain::frmMain()
    : fw::DesktopWindow(Kinds::Floating)
    , AppShellFacet(AppShellFacet::Links { .checkCommands = *this,
          .dictation = *this,
          .formatting = *this,
          .input = *this,
          .languages = *this,
          .prediction = *this,
          .reading = *this,
          .readingClipboard = *this,
          .saveToAudio = *this,
          .scanControls = *this,
          .settingsLoading = *this,
          .settingsWindow = *this,
          .speaking = *this,
          .speechControls = *this,
          .toolbar = *this,
          .voiceSelection = *this,
          .window = *this,
          .windowControls = *this })
    , LaunchFacet(LaunchFacet::Links { .checkCommands = *this,
          .extras = *this,
          .formatting = *this,
          .hotKeys = *this,
          .input = *this,
          .installedSoftware = *this,
          .predictControls = *this,
          .predictionDictionaries = *this,
          .prediction = *this,
          .predictionTraining = *this,
          .screenshotReader = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsTabs = *this,
          .settingsWindow = *this,
          .speaking = *this,
          .speechControls = *this,
          .speechEngines = *this,
          .speechOptions = *this,
          .toolbar = *this,
          .toolbarChoices = *this,
          .usageCounts = *this,
          .viewControls = *this,
          .voiceSelection = *this,
          .window = *this,
          .windowControls = *this,
          .wordBridge = *this,
          .wordPatterns = *this })
    , InstalledSoftwareFacet(InstalledSoftwareFacet::Links {
          .settingsLoading = *this, .voiceSelection = *this, .window = *this })
    , ToolbarFacet(ToolbarFacet::Links { .checkCommands = *this,
          .checkControls = *this,
          .dictation = *this,
          .formatting = *this,
          .highlightControls = *this,
          .input = *this,
          .languages = *this,
          .launch = *this,
          .pagesPowerPointBridge = *this,
          .predictControls = *this,
          .prediction = *this,
          .reading = *this,
          .saveToAudio = *this,
          .settingsLoading = *this,
          .settingsTabs = *this,
          .settingsWindow = *this,
          .speaking = *this,
          .speechControls = *this,
          .toolbarButtonList = *this,
          .toolbarButtons = *this,
          .toolbarChoices = *this,
          .viewControls = *this,
          .window = *this,
          .windowControls = *this,
          .wordBridge = *this })
    , ToolbarButtonListFacet(ToolbarButtonListFacet::Links { .settingsLoading = *this,
          .settingsTabs = *this,
          .toolbar = *this,
          .toolbarChoices = *this,
          .viewControls = *this,
          .windowControls = *this })
    , SegmentationFacet(SegmentationFacet::Links { .input = *this,
          .reading = *this,
          .speechControls = *this,
          .textHelpers = *this,
          .voiceSelection = *this,
          .wordPatterns = *this })
    , TextHelpersFacet(TextHelpersFacet::Links { .segmentation = *this })
    , PronunciationFacet(PronunciationFacet::Links { .input = *this,
          .launch = *this,
          .reading = *this,
          .segmentation = *this,
          .speechControls = *this,
          .textHelpers = *this,
          .voiceSelection = *this,
          .wordPatterns = *this })
    , VoiceSelectionFacet(VoiceSelectionFacet::Links { .highlightControls = *this,
          .input = *this,
          .languages = *this,
          .launch = *this,
          .reading = *this,
          .screenshotReader = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsWindow = *this,
          .speaking = *this,
          .speechControls = *this,
          .speechEngines = *this,
          .voiceManagement = *this,
          .window = *this,
          .windowControls = *this })
    , ReadingFacet(ReadingFacet::Links { .highlightControls = *this,
          .input = *this,
          .pagesPowerPointBridge = *this,
          .pagesReadingCursor = *this,
          .readingClipboard = *this,
          .speaking = *this,
          .speechControls = *this,
          .speechEvents = *this,
          .textHelpers = *this,
          .voiceSelection = *this,
          .windowControls = *this,
          .wordBridge = *this,
          .wordPatterns = *this })
    , ReadingClipboardFacet(ReadingClipboardFacet::Links { .input = *this,
          .pagesPowerPointBridge = *this,
          .segmentation = *this,
          .speaking = *this,
          .windowControls = *this,
          .wordBridge = *this })
    , SpeakingFacet(SpeakingFacet::Links { .highlightControls = *this,
          .launch = *this,
          .pagesPowerPointBridge = *this,
          .pronunciation = *this,
          .reading = *this,
          .saveToAudio = *this,
          .segmentation = *this,
          .speechControls = *this,
          .speechEngines = *this,
          .speechEvents = *this,
          .textHelpers = *this,
          .toolbarButtons = *this,
          .toolbarChoices = *this,
          .usageCounts = *this,
          .voiceSelection = *this,
          .wordBridge = *this })
    , SpeechEventsFacet(SpeechEventsFacet::Links { .highlightControls = *this,
          .input = *this,
          .pagesPowerPointBridge = *this,
          .pagesReadingCursor = *this,
          .reading = *this,
          .saveToAudio = *this,
          .speaking = *this,
          .speechControls = *this,
          .textHelpers = *this,
          .voiceSelection = *this,
          .wordBridge = *this })
    , WordBridgeFacet(WordBridgeFacet::Links {
          .installedSoftware = *this, .settingsLoading = *this, .settingsTabs = *this })
    , PagesPowerPointBridgeFacet(
          PagesPowerPointBridgeFacet::Links { .installedSoftware = *this, .settingsTabs = *this })
    , PagesReadingCursorFacet(PagesReadingCursorFacet::Links { .input = *this,
          .pagesPowerPointBridge = *this,
          .reading = *this,
          .speaking = *this,
          .textHelpers = *this })
    , InputFacet(InputFacet::Links { .dictation = *this,
          .keystrokes = *this,
          .prediction = *this,
          .readingClipboard = *this,
          .speaking = *this,
          .speechOptions = *this })
    , HotKeysFacet(HotKeysFacet::Links { .input = *this,
          .keystrokes = *this,
          .prediction = *this,
          .reading = *this,
          .speaking = *this,
          .speechControls = *this })
    , KeystrokesFacet(KeystrokesFacet::Links { .windowControls = *this })
    , DictationFacet(DictationFacet::Links { .input = *this,
          .pagesPowerPointBridge = *this,
          .readingClipboard = *this,
          .speechControls = *this,
          .wordBridge = *this })
    , SpeechOptionsFacet(SpeechOptionsFacet::Links { .checkControls = *this,
          .highlightControls = *this,
          .hoverSpeech = *this,
          .input = *this,
          .languages = *this,
          .launch = *this,
          .predictControls = *this,
          .reading = *this,
          .readingClipboard = *this,
          .scanControls = *this,
          .speaking = *this,
          .speechControls = *this,
          .voiceTest = *this,
          .window = *this,
          .windowControls = *this })
    , HoverSpeechFacet(
          HoverSpeechFacet::Links { .input = *this, .speaking = *this, .speechControls = *this })
    , VoiceTestFacet(VoiceTestFacet::Links {
          .input = *this, .speaking = *this, .speechControls = *this, .windowControls = *this })
    , SaveToAudioFacet(SaveToAudioFacet::Links { .pronunciation = *this,
          .settingsLoading = *this,
          .speaking = *this,
          .speechControls = *this,
          .speechEngines = *this,
          .speechOptions = *this,
          .textHelpers = *this,
          .voiceSelection = *this })
    , UsageCountsFacet(UsageCountsFacet::Links { .settingsLoading = *this })
    , SettingsStoringFacet(SettingsStoringFacet::Links { .predictControls = *this,
          .predictionDictionaries = *this,
          .pronunciation = *this,
          .settingsLoading = *this,
          .settingsTabs = *this,
          .spellingData = *this,
          .window = *this })
    , LanguagesFacet(LanguagesFacet::Links { .checkCommands = *this,
          .keystrokes = *this,
          .launch = *this,
          .predictionDictionaries = *this,
          .predictionTraining = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsWindow = *this,
          .spellingData = *this,
          .voiceSelection = *this,
          .window = *this,
          .windowControls = *this })
    , SettingsWindowFacet(SettingsWindowFacet::Links { .checkControls = *this,
          .formatting = *this,
          .highlightControls = *this,
          .launch = *this,
          .predictControls = *this,
          .predictionTraining = *this,
          .pronunciation = *this,
          .scanControls = *this,
          .settingsTabs = *this,
          .speechControls = *this,
          .spellingLists = *this,
          .toolbar = *this,
          .viewControls = *this,
          .window = *this,
          .windowControls = *this,
          .wordInput = *this })
    , SettingsTabsFacet(SettingsTabsFacet::Links { .checkControls = *this,
          .predictControls = *this,
          .scanControls = *this,
          .speechControls = *this,
          .toolbarButtonList = *this,
          .toolbarChoices = *this,
          .windowControls = *this })
    , SpellingListsFacet(SpellingListsFacet::Links { .checkCommands = *this,
          .checkControls = *this,
          .languages = *this,
          .launch = *this,
          .partnerSpeller = *this,
          .settingsLoading = *this,
          .settingsTabs = *this,
          .toolbar = *this,
          .windowControls = *this })
    , SpellingDataFacet(SpellingDataFacet::Links { .checkControls = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsTabs = *this,
          .spellingLists = *this })
    , CheckCommandsFacet(CheckCommandsFacet::Links { .checkControls = *this,
          .input = *this,
          .pagesPowerPointBridge = *this,
          .pagesReadingCursor = *this,
          .partnerWindows = *this,
          .reading = *this,
          .readingClipboard = *this,
          .settingsLoading = *this,
          .settingsTabs = *this,
          .spellingData = *this,
          .textHelpers = *this,
          .toolbar = *this,
          .toolbarChoices = *this,
          .viewControls = *this,
          .wordBridge = *this })
    , CheckWindowFacet(CheckWindowFacet::Links { .readingClipboard = *this })
    , PredictionFacet(PredictionFacet::Links { .checkCommands = *this,
          .input = *this,
          .keystrokes = *this,
          .languages = *this,
          .launch = *this,
          .predictControls = *this,
          .predictionDictionaries = *this,
          .predictionSettings = *this,
          .predictionTraining = *this,
          .settingsLoading = *this,
          .settingsTabs = *this,
          .textHelpers = *this,
          .toolbarButtons = *this,
          .toolbarChoices = *this })
    , PredictionDictionariesFacet(PredictionDictionariesFacet::Links { .languages = *this,
          .launch = *this,
          .partnerSpeller = *this,
          .predictControls = *this,
          .prediction = *this,
          .predictionTraining = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsTabs = *this,
          .window = *this,
          .wordInput = *this })
    , PredictionTrainingFacet(PredictionTrainingFacet::Links { .input = *this,
          .pagesPowerPointBridge = *this,
          .predictControls = *this,
          .predictionDictionaries = *this,
          .window = *this,
          .wordBridge = *this })
    , FormattingFacet(FormattingFacet::Links { .checkControls = *this,
          .highlightControls = *this,
          .input = *this,
          .pagesPowerPointBridge = *this,
          .predictControls = *this,
          .predictionSettings = *this,
          .toolbar = *this,
          .viewControls = *this,
          .window = *this,
          .wordBridge = *this })
    , ScreenshotReaderFacet(ScreenshotReaderFacet::Links { .segmentation = *this })
    , OcrFacet(OcrFacet::Links { .installedSoftware = *this,
          .languages = *this,
          .launch = *this,
          .scanControls = *this,
          .settingsLoading = *this })
    , ExtrasFacet(ExtrasFacet::Links { .settingsLoading = *this, .window = *this })
    , PartnerSpellerFacet(PartnerSpellerFacet::Links { .checkControls = *this,
          .input = *this,
          .settingsStoring = *this,
          .settingsTabs = *this,
          .userWordLearning = *this })
    , UserWordLearningFacet(UserWordLearningFacet::Links { .partnerSpeller = *this })
    , UserWordListsPaneFacet(UserWordListsPaneFacet::Links { .checkControls = *this,
          .launch = *this,
          .partnerSpeller = *this,
          .userWordLearning = *this })
    , LayoutFacet(static_cast<fw::DesktopWindow &>(*this))
{
    // The window's properties and controls come from its layout (LayoutFacet).
    connectPronunciationControls();
    // The connections are made in the body and not in the facets' constructors because all bases
    // are complete only here. A handler attached now can reach any facet through its links, even
    // one that was built after its own. The controls must exist as well, and they come from the
    // layout base, which is also finished by now. A new group of controls belongs in this run of
    // calls, before the launch sequence is built.
    connectSettingsWindowControls();
    connectVoiceControls();
    connectShellTimers();
    // The calls are unqualified, so each name is looked up across all the bases at once. If two
    // facets declared a method of the same name, the call would be ambiguous and would not
    // compile, even if one of the two were private. A new connect method therefore needs a name
    // that says which group it serves.
    connectReadingControls();
    connectLanguageControls();
    connectToolbarControls();
    connectHighlightControls();
    connectColourControls();
    // Speak on hover, the spoken captions, the speech option boxes and the voice test.
    connectHoverCaptionsChecksVoiceTest();
    // Character echo: the Edit button and letter-sound playback.
    connectCharacterEchoControls();
    // The Check panel's lists and the dialect list.
    connectSpellingListControls();
    // The Predict panel's dictionary commands, option reports and training.
    connectPredictionDictionaryControls();
    // The user word lists' page.
    connectUserWordControls();
    // The Scan panel's result options and scan language.
    connectOcrControls();
    // A screen scan shows the capture window.
    connectScreenCapture();
    // Stays last, so that the sequence is put together when every control already has its
    // handlers. Moved further up, a step that changes a control could do so before anything
    // listens to it.
    buildLaunchSequence();
}

// While this body runs, every facet is still whole; once it ends, the bases are destroyed in the
// reverse of the order in which they were built. Work that needs two facets at once therefore
// belongs here and not in a facet's own destructor, where the neighbour behind a link may already
// be gone.
frmMain::~frmMain()
{
    // An open cell editor ends its edit now, while every handler's object is whole: the focus
    // loss it would get later reaches handlers of facets already taken down.
    QWidget *focused = QApplication::focusWidget();
    // The focus widget is null when no widget of the application has the focus. isAncestorOf holds
    // only for a widget inside this same window, so the focus in another window, such as an open
    // dialog, is left alone, and so is the focus on the window's own widget. clearFocus sends the
    // focus-out event before it returns, so the edit has ended by the next statement.
    if (focused && widget()->isAncestorOf(focused))
        focused->clearFocus();
    // These two calls undo connectSpellingListControls and connectUserWordControls from the
    // constructor. They come after the focus is cleared, because an edit that ends through the
    // focus loss still needs its handlers. Put first, they would cut off the handlers that the
    // ending edit is meant to reach.
    disconnectSpellingListControls();
    disconnectUserWordControls();
}

frmMain &frmMain::shared()
{
    // The window is asked of the App object at every call and no pointer is kept here, so there is
    // no second copy to keep in step. Code that runs before App has its window, such as the
    // constructor above, should use this object directly or the accessors that take a window.
    return App::shared().mainWindow();
}

// The three event methods only forward, so the work of an event can be changed in its Event_
// method without touching the composition. There is no fw::guard at this level: an error that
// Event_Opening lets out goes on to whoever raised the event.
void frmMain::Opening()
{
    Event_Opening();
}

// Event_Closing runs while the window and all its facets are still alive, unlike the destructor's
// work, so anything that needs the complete window at closing time fits there.
void frmMain::Closing()
{
    Event_Closing();
}

void frmMain::Moved()
{
    Event_Moved();
}

// Each facet reaches the window as itself: the composition knows them all.
#define LECTAVO_FACET_SELF(Facet)                                                                  \
    frmMain &Facet::self()                                                                         \
    {                                                                                              \
        return static_cast<frmMain &>(*this);                                                      \
    }
// The downcast needs the whole type of frmMain, which is why these methods are defined here and
// not beside their facets. static_cast also moves the address from the facet's part back to the
// start of the window, but it checks nothing at run time: a facet object that is not part of a
// frmMain would give an invalid reference. A facet that declares and uses self() without a line
// here fails at link time. Some facets, KeystrokesFacet for one, have no line and work through
// their links; LaunchFacet has both.
LECTAVO_FACET_SELF(AppShellFacet)
LECTAVO_FACET_SELF(LaunchFacet)
LECTAVO_FACET_SELF(ToolbarFacet)
LECTAVO_FACET_SELF(SegmentationFacet)
LECTAVO_FACET_SELF(PronunciationFacet)
LECTAVO_FACET_SELF(SpeechEnginesFacet)
LECTAVO_FACET_SELF(VoiceSelectionFacet)
LECTAVO_FACET_SELF(ReadingFacet)
LECTAVO_FACET_SELF(WordBridgeFacet)
LECTAVO_FACET_SELF(PagesPowerPointBridgeFacet)
LECTAVO_FACET_SELF(InputFacet)
LECTAVO_FACET_SELF(SpeechOptionsFacet)
LECTAVO_FACET_SELF(SettingsLoadingFacet)
LECTAVO_FACET_SELF(SettingsStoringFacet)
LECTAVO_FACET_SELF(LanguagesFacet)
LECTAVO_FACET_SELF(SettingsWindowFacet)
LECTAVO_FACET_SELF(SpellCheckFacet)
LECTAVO_FACET_SELF(WordLookupFacet)
LECTAVO_FACET_SELF(SpellingListsFacet)
LECTAVO_FACET_SELF(CheckWindowFacet)
LECTAVO_FACET_SELF(PredictionFacet)
LECTAVO_FACET_SELF(PredictionDictionariesFacet)
LECTAVO_FACET_SELF(PredictionWindowFacet)
LECTAVO_FACET_SELF(WordInputFacet)
LECTAVO_FACET_SELF(FormattingFacet)
LECTAVO_FACET_SELF(ScreenshotReaderFacet)
LECTAVO_FACET_SELF(OcrFacet)
LECTAVO_FACET_SELF(VoiceManagementFacet)
LECTAVO_FACET_SELF(ExtrasFacet)
LECTAVO_FACET_SELF(PartnerWindowsFacet)
LECTAVO_FACET_SELF(PartnerSpellerFacet)
LECTAVO_FACET_SELF(SpeakingFacet)
LECTAVO_FACET_SELF(SpeechEventsFacet)
LECTAVO_FACET_SELF(CheckCommandsFacet)
LECTAVO_FACET_SELF(ToolbarButtonsFacet)
LECTAVO_FACET_SELF(ToolbarButtonListFacet)
LECTAVO_FACET_SELF(VoiceTestFacet)
LECTAVO_FACET_SELF(SaveToAudioFacet)
LECTAVO_FACET_SELF(DictationFacet)
LECTAVO_FACET_SELF(InstalledSoftwareFacet)
LECTAVO_FACET_SELF(PredictionTrainingFacet)
#undef LECTAVO_FACET_SELF

const frmMain &SegmentationFacet::self() const
{
    // Written out by hand because the macro makes only the non-const form. A const method of
    // SegmentationFacet sees itself as const, and static_cast cannot drop that, so it needs this
    // overload and gets a window it can only read. It is the only const self() in this file.
    return static_cast<const frmMain &>(*this);
}

// The parts of the main window for code outside the facets.
namespace facets {

// Makes three functions for each part. The one without arguments goes through frmMain::shared(),
// so it depends on App having its window; the other two use just the window they are given and
// also work on one that App does not hold. Returning w is an implicit conversion to a base,
// settled at compile time, so Part must be an accessible base that frmMain has exactly once. A
// const window gives a const part. The expansion is complete function definitions, so the lines
// below take no semicolon.
#define LECTAVO_FACET_ACCESSORS(Part, name)                                                        \
    Part &name()                                                                                   \
    {                                                                                              \
        return frmMain::shared();                                                                  \
    }                                                                                              \
    Part &name(frmMain &w)                                                                         \
    {                                                                                              \
        return w;                                                                                  \
    }                                                                                              \
    const Part &name(const frmMain &w)                                                             \
    {                                                                                              \
        return w;                                                                                  \
    }
// The second argument becomes the function's name and must match the declaration in the part's
// header; with another name this still compiles, and the callers fail at link time. For example,
// facets::launch(m).loading in the language profiles window calls the overload for frmMain &, gets
// m back as its LaunchFacet and reads the member there. The list also covers bases that are not
// facets by name: the groups of layout controls, and fw::DesktopWindow as window, which supplies
// the functions WindowLink.h declares.
LECTAVO_FACET_ACCESSORS(AppShellFacet, appShell)
LECTAVO_FACET_ACCESSORS(LaunchFacet, launch)
LECTAVO_FACET_ACCESSORS(InstalledSoftwareFacet, installedSoftware)
LECTAVO_FACET_ACCESSORS(ToolbarFacet, toolbar)
LECTAVO_FACET_ACCESSORS(ToolbarButtonsFacet, toolbarButtons)
LECTAVO_FACET_ACCESSORS(ToolbarButtonListFacet, toolbarButtonList)
LECTAVO_FACET_ACCESSORS(SegmentationFacet, segmentation)
LECTAVO_FACET_ACCESSORS(WordPatternsFacet, wordPatterns)
LECTAVO_FACET_ACCESSORS(TextHelpersFacet, textHelpers)
LECTAVO_FACET_ACCESSORS(PronunciationFacet, pronunciation)
LECTAVO_FACET_ACCESSORS(SpeechEnginesFacet, speechEngines)
LECTAVO_FACET_ACCESSORS(VoiceSelectionFacet, voiceSelection)
LECTAVO_FACET_ACCESSORS(ReadingFacet, reading)
LECTAVO_FACET_ACCESSORS(ReadingClipboardFacet, readingClipboard)
LECTAVO_FACET_ACCESSORS(SpeakingFacet, speaking)
LECTAVO_FACET_ACCESSORS(SpeechEventsFacet, speechEvents)
LECTAVO_FACET_ACCESSORS(WordBridgeFacet, wordBridge)
LECTAVO_FACET_ACCESSORS(PagesPowerPointBridgeFacet, pagesPowerPointBridge)
LECTAVO_FACET_ACCESSORS(PagesReadingCursorFacet, pagesReadingCursor)
LECTAVO_FACET_ACCESSORS(InputFacet, input)
LECTAVO_FACET_ACCESSORS(HotKeysFacet, hotKeys)
LECTAVO_FACET_ACCESSORS(KeystrokesFacet, keystrokes)
LECTAVO_FACET_ACCESSORS(DictationFacet, dictation)
LECTAVO_FACET_ACCESSORS(SpeechOptionsFacet, speechOptions)
LECTAVO_FACET_ACCESSORS(HoverSpeechFacet, hoverSpeech)
LECTAVO_FACET_ACCESSORS(VoiceTestFacet, voiceTest)
LECTAVO_FACET_ACCESSORS(SaveToAudioFacet, saveToAudio)
LECTAVO_FACET_ACCESSORS(UsageCountsFacet, usageCounts)
LECTAVO_FACET_ACCESSORS(SettingsLoadingFacet, settingsLoading)
LECTAVO_FACET_ACCESSORS(ToolbarChoicesFacet, toolbarChoices)
LECTAVO_FACET_ACCESSORS(PredictionSettingsFacet, predictionSettings)
LECTAVO_FACET_ACCESSORS(SettingsStoringFacet, settingsStoring)
LECTAVO_FACET_ACCESSORS(LanguagesFacet, languages)
LECTAVO_FACET_ACCESSORS(SettingsWindowFacet, settingsWindow)
LECTAVO_FACET_ACCESSORS(SettingsTabsFacet, settingsTabs)
LECTAVO_FACET_ACCESSORS(SpellCheckFacet, spellCheck)
LECTAVO_FACET_ACCESSORS(WordLookupFacet, wordLookup)
LECTAVO_FACET_ACCESSORS(SpellingListsFacet, spellingLists)
LECTAVO_FACET_ACCESSORS(SpellingDataFacet, spellingData)
LECTAVO_FACET_ACCESSORS(CheckCommandsFacet, checkCommands)
LECTAVO_FACET_ACCESSORS(CheckWindowFacet, checkWindow)
LECTAVO_FACET_ACCESSORS(PredictionFacet, prediction)
LECTAVO_FACET_ACCESSORS(PredictionDictionariesFacet, predictionDictionaries)
LECTAVO_FACET_ACCESSORS(PredictionTrainingFacet, predictionTraining)
LECTAVO_FACET_ACCESSORS(PredictionWindowFacet, predictionWindow)
LECTAVO_FACET_ACCESSORS(WordInputFacet, wordInput)
LECTAVO_FACET_ACCESSORS(FormattingFacet, formatting)
LECTAVO_FACET_ACCESSORS(ScreenshotReaderFacet, screenshotReader)
LECTAVO_FACET_ACCESSORS(OcrFacet, ocr)
LECTAVO_FACET_ACCESSORS(VoiceManagementFacet, voiceManagement)
LECTAVO_FACET_ACCESSORS(ExtrasFacet, extras)
LECTAVO_FACET_ACCESSORS(PartnerWindowsFacet, partnerWindows)
LECTAVO_FACET_ACCESSORS(PartnerSpellerFacet, partnerSpeller)
LECTAVO_FACET_ACCESSORS(UserWordLearningFacet, userWordLearning)
LECTAVO_FACET_ACCESSORS(UserWordListsPaneFacet, userWordListsPane)
LECTAVO_FACET_ACCESSORS(LayoutFacet, layout)
LECTAVO_FACET_ACCESSORS(LayoutCheckControls, checkControls)
LECTAVO_FACET_ACCESSORS(LayoutHighlightControls, highlightControls)
LECTAVO_FACET_ACCESSORS(LayoutPredictControls, predictControls)
LECTAVO_FACET_ACCESSORS(LayoutScanControls, scanControls)
LECTAVO_FACET_ACCESSORS(LayoutSpeechControls, speechControls)
LECTAVO_FACET_ACCESSORS(LayoutViewControls, viewControls)
LECTAVO_FACET_ACCESSORS(LayoutWindowControls, windowControls)
LECTAVO_FACET_ACCESSORS(fw::DesktopWindow, window)
#undef LECTAVO_FACET_ACCESSORS

frmMain &mainWindow()
{
    // Gives the window under its own type, which the macro above does not do. A caller that has
    // only the forward declaration of frmMain cannot use its members, but can pass the reference
    // on to the accessors. The language profiles window does this: it fetches the window once per
    // event and asks for each facet from that reference, so all its steps work on the same window.
    return frmMain::shared();
}

}  // namespace facets
