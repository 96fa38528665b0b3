#include "mainwindow/frmMain.h"

#include "core/App.h"
#include "mainwindow/WindowLink.h"

#include <QApplication>
#include <QWidget>

frmMain::frmMain()
    : fw::DesktopWindow(Kinds::Floating)
    , AppShellFacet(AppShellFacet::Links { .formatting = *this,
          .input = *this,
          .languages = *this,
          .prediction = *this,
          .reading = *this,
          .scanControls = *this,
          .settingsLoading = *this,
          .settingsWindow = *this,
          .speechControls = *this,
          .speechOptions = *this,
          .spellingLists = *this,
          .toolbar = *this,
          .voiceSelection = *this,
          .window = *this,
          .windowControls = *this })
    , LaunchFacet(LaunchFacet::Links { .extras = *this,
          .formatting = *this,
          .input = *this,
          .predictControls = *this,
          .prediction = *this,
          .predictionDictionaries = *this,
          .reading = *this,
          .segmentation = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsWindow = *this,
          .speechControls = *this,
          .speechEngines = *this,
          .speechOptions = *this,
          .spellingLists = *this,
          .toolbar = *this,
          .viewControls = *this,
          .voiceSelection = *this,
          .window = *this,
          .windowControls = *this,
          .wordBridge = *this })
    , ToolbarFacet(ToolbarFacet::Links { .checkControls = *this,
          .formatting = *this,
          .highlightControls = *this,
          .input = *this,
          .languages = *this,
          .launch = *this,
          .pagesPowerPointBridge = *this,
          .predictControls = *this,
          .prediction = *this,
          .reading = *this,
          .settingsLoading = *this,
          .settingsWindow = *this,
          .speechControls = *this,
          .speechOptions = *this,
          .spellingLists = *this,
          .viewControls = *this,
          .window = *this,
          .windowControls = *this,
          .wordBridge = *this })
    , SegmentationFacet(SegmentationFacet::Links {
          .input = *this, .reading = *this, .speechControls = *this, .voiceSelection = *this })
    , PronunciationFacet(PronunciationFacet::Links { .input = *this,
          .launch = *this,
          .reading = *this,
          .segmentation = *this,
          .speechControls = *this,
          .voiceSelection = *this })
    , VoiceSelectionFacet(VoiceSelectionFacet::Links { .highlightControls = *this,
          .input = *this,
          .languages = *this,
          .launch = *this,
          .predictionDictionaries = *this,
          .reading = *this,
          .screenshotReader = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsWindow = *this,
          .speechControls = *this,
          .speechEngines = *this,
          .spellingLists = *this,
          .voiceManagement = *this,
          .window = *this,
          .windowControls = *this })
    , ReadingFacet(ReadingFacet::Links { .highlightControls = *this,
          .input = *this,
          .launch = *this,
          .pagesPowerPointBridge = *this,
          .pronunciation = *this,
          .segmentation = *this,
          .settingsLoading = *this,
          .speechControls = *this,
          .speechEngines = *this,
          .speechOptions = *this,
          .toolbar = *this,
          .voiceSelection = *this,
          .window = *this,
          .windowControls = *this,
          .wordBridge = *this })
    , WordBridgeFacet(WordBridgeFacet::Links {
          .launch = *this, .settingsLoading = *this, .settingsWindow = *this })
    , PagesPowerPointBridgeFacet(PagesPowerPointBridgeFacet::Links { .input = *this,
          .launch = *this,
          .reading = *this,
          .segmentation = *this,
          .settingsLoading = *this,
          .settingsWindow = *this })
    , InputFacet(InputFacet::Links { .pagesPowerPointBridge = *this,
          .prediction = *this,
          .reading = *this,
          .speechControls = *this,
          .speechOptions = *this,
          .windowControls = *this,
          .wordBridge = *this })
    , SpeechOptionsFacet(SpeechOptionsFacet::Links { .checkControls = *this,
          .highlightControls = *this,
          .input = *this,
          .languages = *this,
          .launch = *this,
          .pagesPowerPointBridge = *this,
          .predictControls = *this,
          .pronunciation = *this,
          .reading = *this,
          .scanControls = *this,
          .segmentation = *this,
          .settingsLoading = *this,
          .speechControls = *this,
          .speechEngines = *this,
          .voiceSelection = *this,
          .window = *this,
          .windowControls = *this,
          .wordBridge = *this })
    , SettingsStoringFacet(SettingsStoringFacet::Links { .predictControls = *this,
          .predictionDictionaries = *this,
          .pronunciation = *this,
          .settingsLoading = *this,
          .settingsWindow = *this,
          .spellingLists = *this,
          .window = *this })
    , LanguagesFacet(LanguagesFacet::Links { .input = *this,
          .launch = *this,
          .predictionDictionaries = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsWindow = *this,
          .spellingLists = *this,
          .voiceSelection = *this,
          .window = *this,
          .windowControls = *this })
    , SettingsWindowFacet(SettingsWindowFacet::Links { .checkControls = *this,
          .formatting = *this,
          .highlightControls = *this,
          .launch = *this,
          .predictControls = *this,
          .predictionDictionaries = *this,
          .pronunciation = *this,
          .scanControls = *this,
          .settingsLoading = *this,
          .speechControls = *this,
          .spellingLists = *this,
          .toolbar = *this,
          .viewControls = *this,
          .window = *this,
          .windowControls = *this,
          .wordInput = *this })
    , SpellingListsFacet(SpellingListsFacet::Links { .checkControls = *this,
          .input = *this,
          .languages = *this,
          .launch = *this,
          .pagesPowerPointBridge = *this,
          .partnerSpeller = *this,
          .partnerWindows = *this,
          .reading = *this,
          .segmentation = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsWindow = *this,
          .toolbar = *this,
          .viewControls = *this,
          .window = *this,
          .windowControls = *this,
          .wordBridge = *this })
    , CheckWindowFacet(CheckWindowFacet::Links { .reading = *this })
    , PredictionFacet(PredictionFacet::Links { .input = *this,
          .languages = *this,
          .launch = *this,
          .predictControls = *this,
          .predictionDictionaries = *this,
          .segmentation = *this,
          .settingsLoading = *this,
          .settingsWindow = *this,
          .spellingLists = *this,
          .toolbar = *this })
    , PredictionDictionariesFacet(PredictionDictionariesFacet::Links { .input = *this,
          .languages = *this,
          .launch = *this,
          .pagesPowerPointBridge = *this,
          .partnerSpeller = *this,
          .predictControls = *this,
          .prediction = *this,
          .settingsLoading = *this,
          .settingsStoring = *this,
          .settingsWindow = *this,
          .window = *this,
          .wordBridge = *this,
          .wordInput = *this })
    , FormattingFacet(FormattingFacet::Links { .checkControls = *this,
          .highlightControls = *this,
          .input = *this,
          .pagesPowerPointBridge = *this,
          .predictControls = *this,
          .settingsLoading = *this,
          .toolbar = *this,
          .viewControls = *this,
          .window = *this,
          .wordBridge = *this })
    , ScreenshotReaderFacet(ScreenshotReaderFacet::Links { .segmentation = *this })
    , OcrFacet(OcrFacet::Links {
          .languages = *this, .launch = *this, .scanControls = *this, .settingsLoading = *this })
    , ExtrasFacet(ExtrasFacet::Links { .settingsLoading = *this, .window = *this })
    , PartnerSpellerFacet(PartnerSpellerFacet::Links { .checkControls = *this,
          .input = *this,
          .launch = *this,
          .settingsStoring = *this,
          .settingsWindow = *this })
    , LayoutFacet(static_cast<fw::DesktopWindow &>(*this))
{
    // The window's properties and controls come from its layout (LayoutFacet).
    connectPronunciationControls();
    connectSettingsWindowControls();
    connectVoiceControls();
    connectShellTimers();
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
    buildLaunchSequence();
}

frmMain::~frmMain()
{
    // An open cell editor ends its edit now, while every handler's object is whole: the focus
    // loss it would get later reaches handlers of facets already taken down.
    QWidget *focused = QApplication::focusWidget();
    if (focused && widget()->isAncestorOf(focused))
        focused->clearFocus();
    disconnectSpellingListControls();
    disconnectUserWordControls();
}

frmMain &frmMain::shared()
{
    return App::shared().mainWindow();
}

void frmMain::Opening()
{
    Event_Opening();
}

void frmMain::Closing()
{
    Event_Closing();
}

void frmMain::Moved()
{
    Event_Moved();
}

// Each facet reaches the window as itself: the composition knows them all.
frmMain &AppShellFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &LaunchFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &ToolbarFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &SegmentationFacet::self()
{
    return static_cast<frmMain &>(*this);
}

const frmMain &SegmentationFacet::self() const
{
    return static_cast<const frmMain &>(*this);
}

frmMain &PronunciationFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &SpeechEnginesFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &VoiceSelectionFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &ReadingFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &WordBridgeFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &PagesPowerPointBridgeFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &InputFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &SpeechOptionsFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &SettingsLoadingFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &SettingsStoringFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &LanguagesFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &SettingsWindowFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &SpellCheckFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &WordLookupFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &SpellingListsFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &CheckWindowFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &PredictionFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &PredictionDictionariesFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &PredictionWindowFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &WordInputFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &FormattingFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &ScreenshotReaderFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &OcrFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &VoiceManagementFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &ExtrasFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &PartnerWindowsFacet::self()
{
    return static_cast<frmMain &>(*this);
}

frmMain &PartnerSpellerFacet::self()
{
    return static_cast<frmMain &>(*this);
}

// The facets of the main window for code outside them.
namespace facets {

AppShellFacet &appShell()
{
    return frmMain::shared();
}

AppShellFacet &appShell(frmMain &w)
{
    return w;
}

const AppShellFacet &appShell(const frmMain &w)
{
    return w;
}

LaunchFacet &launch()
{
    return frmMain::shared();
}

LaunchFacet &launch(frmMain &w)
{
    return w;
}

const LaunchFacet &launch(const frmMain &w)
{
    return w;
}

ToolbarFacet &toolbar()
{
    return frmMain::shared();
}

ToolbarFacet &toolbar(frmMain &w)
{
    return w;
}

const ToolbarFacet &toolbar(const frmMain &w)
{
    return w;
}

SegmentationFacet &segmentation()
{
    return frmMain::shared();
}

SegmentationFacet &segmentation(frmMain &w)
{
    return w;
}

const SegmentationFacet &segmentation(const frmMain &w)
{
    return w;
}

PronunciationFacet &pronunciation()
{
    return frmMain::shared();
}

PronunciationFacet &pronunciation(frmMain &w)
{
    return w;
}

const PronunciationFacet &pronunciation(const frmMain &w)
{
    return w;
}

SpeechEnginesFacet &speechEngines()
{
    return frmMain::shared();
}

SpeechEnginesFacet &speechEngines(frmMain &w)
{
    return w;
}

const SpeechEnginesFacet &speechEngines(const frmMain &w)
{
    return w;
}

VoiceSelectionFacet &voiceSelection()
{
    return frmMain::shared();
}

VoiceSelectionFacet &voiceSelection(frmMain &w)
{
    return w;
}

const VoiceSelectionFacet &voiceSelection(const frmMain &w)
{
    return w;
}

ReadingFacet &reading()
{
    return frmMain::shared();
}

ReadingFacet &reading(frmMain &w)
{
    return w;
}

const ReadingFacet &reading(const frmMain &w)
{
    return w;
}

WordBridgeFacet &wordBridge()
{
    return frmMain::shared();
}

WordBridgeFacet &wordBridge(frmMain &w)
{
    return w;
}

const WordBridgeFacet &wordBridge(const frmMain &w)
{
    return w;
}

PagesPowerPointBridgeFacet &pagesPowerPointBridge()
{
    return frmMain::shared();
}

PagesPowerPointBridgeFacet &pagesPowerPointBridge(frmMain &w)
{
    return w;
}

const PagesPowerPointBridgeFacet &pagesPowerPointBridge(const frmMain &w)
{
    return w;
}

InputFacet &input()
{
    return frmMain::shared();
}

InputFacet &input(frmMain &w)
{
    return w;
}

const InputFacet &input(const frmMain &w)
{
    return w;
}

SpeechOptionsFacet &speechOptions()
{
    return frmMain::shared();
}

SpeechOptionsFacet &speechOptions(frmMain &w)
{
    return w;
}

const SpeechOptionsFacet &speechOptions(const frmMain &w)
{
    return w;
}

SettingsLoadingFacet &settingsLoading()
{
    return frmMain::shared();
}

SettingsLoadingFacet &settingsLoading(frmMain &w)
{
    return w;
}

const SettingsLoadingFacet &settingsLoading(const frmMain &w)
{
    return w;
}

SettingsStoringFacet &settingsStoring()
{
    return frmMain::shared();
}

SettingsStoringFacet &settingsStoring(frmMain &w)
{
    return w;
}

const SettingsStoringFacet &settingsStoring(const frmMain &w)
{
    return w;
}

LanguagesFacet &languages()
{
    return frmMain::shared();
}

LanguagesFacet &languages(frmMain &w)
{
    return w;
}

const LanguagesFacet &languages(const frmMain &w)
{
    return w;
}

SettingsWindowFacet &settingsWindow()
{
    return frmMain::shared();
}

SettingsWindowFacet &settingsWindow(frmMain &w)
{
    return w;
}

const SettingsWindowFacet &settingsWindow(const frmMain &w)
{
    return w;
}

SpellCheckFacet &spellCheck()
{
    return frmMain::shared();
}

SpellCheckFacet &spellCheck(frmMain &w)
{
    return w;
}

const SpellCheckFacet &spellCheck(const frmMain &w)
{
    return w;
}

WordLookupFacet &wordLookup()
{
    return frmMain::shared();
}

WordLookupFacet &wordLookup(frmMain &w)
{
    return w;
}

const WordLookupFacet &wordLookup(const frmMain &w)
{
    return w;
}

SpellingListsFacet &spellingLists()
{
    return frmMain::shared();
}

SpellingListsFacet &spellingLists(frmMain &w)
{
    return w;
}

const SpellingListsFacet &spellingLists(const frmMain &w)
{
    return w;
}

CheckWindowFacet &checkWindow()
{
    return frmMain::shared();
}

CheckWindowFacet &checkWindow(frmMain &w)
{
    return w;
}

const CheckWindowFacet &checkWindow(const frmMain &w)
{
    return w;
}

PredictionFacet &prediction()
{
    return frmMain::shared();
}

PredictionFacet &prediction(frmMain &w)
{
    return w;
}

const PredictionFacet &prediction(const frmMain &w)
{
    return w;
}

PredictionDictionariesFacet &predictionDictionaries()
{
    return frmMain::shared();
}

PredictionDictionariesFacet &predictionDictionaries(frmMain &w)
{
    return w;
}

const PredictionDictionariesFacet &predictionDictionaries(const frmMain &w)
{
    return w;
}

PredictionWindowFacet &predictionWindow()
{
    return frmMain::shared();
}

PredictionWindowFacet &predictionWindow(frmMain &w)
{
    return w;
}

const PredictionWindowFacet &predictionWindow(const frmMain &w)
{
    return w;
}

WordInputFacet &wordInput()
{
    return frmMain::shared();
}

WordInputFacet &wordInput(frmMain &w)
{
    return w;
}

const WordInputFacet &wordInput(const frmMain &w)
{
    return w;
}

FormattingFacet &formatting()
{
    return frmMain::shared();
}

FormattingFacet &formatting(frmMain &w)
{
    return w;
}

const FormattingFacet &formatting(const frmMain &w)
{
    return w;
}

ScreenshotReaderFacet &screenshotReader()
{
    return frmMain::shared();
}

ScreenshotReaderFacet &screenshotReader(frmMain &w)
{
    return w;
}

const ScreenshotReaderFacet &screenshotReader(const frmMain &w)
{
    return w;
}

OcrFacet &ocr()
{
    return frmMain::shared();
}

OcrFacet &ocr(frmMain &w)
{
    return w;
}

const OcrFacet &ocr(const frmMain &w)
{
    return w;
}

VoiceManagementFacet &voiceManagement()
{
    return frmMain::shared();
}

VoiceManagementFacet &voiceManagement(frmMain &w)
{
    return w;
}

const VoiceManagementFacet &voiceManagement(const frmMain &w)
{
    return w;
}

ExtrasFacet &extras()
{
    return frmMain::shared();
}

ExtrasFacet &extras(frmMain &w)
{
    return w;
}

const ExtrasFacet &extras(const frmMain &w)
{
    return w;
}

PartnerWindowsFacet &partnerWindows()
{
    return frmMain::shared();
}

PartnerWindowsFacet &partnerWindows(frmMain &w)
{
    return w;
}

const PartnerWindowsFacet &partnerWindows(const frmMain &w)
{
    return w;
}

PartnerSpellerFacet &partnerSpeller()
{
    return frmMain::shared();
}

PartnerSpellerFacet &partnerSpeller(frmMain &w)
{
    return w;
}

const PartnerSpellerFacet &partnerSpeller(const frmMain &w)
{
    return w;
}

LayoutFacet &layout()
{
    return frmMain::shared();
}

LayoutFacet &layout(frmMain &w)
{
    return w;
}

const LayoutFacet &layout(const frmMain &w)
{
    return w;
}

GlobalMod::FolderRoutinesFacet &folderRoutines()
{
    return frmMain::shared();
}

GlobalMod::FolderRoutinesFacet &folderRoutines(frmMain &w)
{
    return w;
}

const GlobalMod::FolderRoutinesFacet &folderRoutines(const frmMain &w)
{
    return w;
}

LayoutCheckControls &checkControls()
{
    return frmMain::shared();
}

LayoutCheckControls &checkControls(frmMain &w)
{
    return w;
}

const LayoutCheckControls &checkControls(const frmMain &w)
{
    return w;
}

LayoutHighlightControls &highlightControls()
{
    return frmMain::shared();
}

LayoutHighlightControls &highlightControls(frmMain &w)
{
    return w;
}

const LayoutHighlightControls &highlightControls(const frmMain &w)
{
    return w;
}

LayoutPredictControls &predictControls()
{
    return frmMain::shared();
}

LayoutPredictControls &predictControls(frmMain &w)
{
    return w;
}

const LayoutPredictControls &predictControls(const frmMain &w)
{
    return w;
}

LayoutScanControls &scanControls()
{
    return frmMain::shared();
}

LayoutScanControls &scanControls(frmMain &w)
{
    return w;
}

const LayoutScanControls &scanControls(const frmMain &w)
{
    return w;
}

LayoutSpeechControls &speechControls()
{
    return frmMain::shared();
}

LayoutSpeechControls &speechControls(frmMain &w)
{
    return w;
}

const LayoutSpeechControls &speechControls(const frmMain &w)
{
    return w;
}

LayoutViewControls &viewControls()
{
    return frmMain::shared();
}

LayoutViewControls &viewControls(frmMain &w)
{
    return w;
}

const LayoutViewControls &viewControls(const frmMain &w)
{
    return w;
}

LayoutWindowControls &windowControls()
{
    return frmMain::shared();
}

LayoutWindowControls &windowControls(frmMain &w)
{
    return w;
}

const LayoutWindowControls &windowControls(const frmMain &w)
{
    return w;
}

fw::DesktopWindow &window()
{
    return frmMain::shared();
}

fw::DesktopWindow &window(frmMain &w)
{
    return w;
}

const fw::DesktopWindow &window(const frmMain &w)
{
    return w;
}

frmMain &mainWindow()
{
    return frmMain::shared();
}

}  // namespace facets
