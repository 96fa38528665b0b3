// The main window and the program's central object: a small floating window whose face is
// the toolbar. It is composed of one facet per subsystem; each facet owns its methods and the
// stored properties its subsystem owns, and reaches the rest of the window through self().
// The facets' stored properties take their starting values before the window's layout and
// controls are made: the window is the first base and the layout facet, which builds the
// controls on it, the last facet.
#pragma once

#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/PagesReadingCursorFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "checking/CheckWindowFacet.h"
#include "checking/SpellCheckFacet.h"
#include "checking/SpellingDataFacet.h"
#include "checking/SpellingListsFacet.h"
#include "checking/WordLookupFacet.h"
#include "core/AppShellFacet.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "extras/ExtrasFacet.h"
#include "formatting/FormattingFacet.h"
#include "input/DictationFacet.h"
#include "input/HotKeysFacet.h"
#include "input/HoverSpeechFacet.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "input/SaveToAudioFacet.h"
#include "input/SpeechOptionsFacet.h"
#include "input/UsageCountsFacet.h"
#include "input/VoiceTestFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutFacet.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "partner/PartnerSpellerFacet.h"
#include "partner/PartnerWindowsFacet.h"
#include "partner/UserWordLearningFacet.h"
#include "partner/UserWordListsPaneFacet.h"
#include "platform/framework/DesktopWindow.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionFacet.h"
#include "prediction/PredictionTrainingFacet.h"
#include "prediction/PredictionWindowFacet.h"
#include "prediction/WordInputFacet.h"
#include "reading/PronunciationFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SegmentationFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/SpeechEnginesFacet.h"
#include "reading/SpeechEventsFacet.h"
#include "reading/TextHelpersFacet.h"
#include "reading/ToolbarButtonListFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/ToolbarFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "reading/WordPatternsFacet.h"
#include "scanning/OcrFacet.h"
#include "scanning/ScreenshotReaderFacet.h"
#include "voices/VoiceManagementFacet.h"

// Bases are constructed in the order of this list, whatever order the constructor's initialiser
// list uses, and destroyed in reverse. A facet's stored properties may therefore rely on the bases
// above it but not on those below. LayoutFacet goes before the facets listed above it at
// destruction, while the DesktopWindow part goes last, so controls built on the window never
// outlive it. Keep both positions when adding a facet. A method name declared in two facets
// becomes ambiguous when called on a frmMain and then needs the facet's name in front. shared()
// gives a reference, so callers do not own or delete the window.
class frmMain : public fw::DesktopWindow,
                public AppShellFacet,
                public LaunchFacet,
                public InstalledSoftwareFacet,
                public ToolbarFacet,
                public ToolbarButtonsFacet,
                public ToolbarButtonListFacet,
                public SegmentationFacet,
                public WordPatternsFacet,
                public TextHelpersFacet,
                public PronunciationFacet,
                public SpeechEnginesFacet,
                public VoiceSelectionFacet,
                public ReadingFacet,
                public ReadingClipboardFacet,
                public SpeakingFacet,
                public SpeechEventsFacet,
                public WordBridgeFacet,
                public PagesPowerPointBridgeFacet,
                public PagesReadingCursorFacet,
                public InputFacet,
                public HotKeysFacet,
                public KeystrokesFacet,
                public DictationFacet,
                public SpeechOptionsFacet,
                public HoverSpeechFacet,
                public VoiceTestFacet,
                public SaveToAudioFacet,
                public UsageCountsFacet,
                public SettingsLoadingFacet,
                public ToolbarChoicesFacet,
                public PredictionSettingsFacet,
                public SettingsStoringFacet,
                public LanguagesFacet,
                public SettingsWindowFacet,
                public SettingsTabsFacet,
                public SpellCheckFacet,
                public WordLookupFacet,
                public SpellingListsFacet,
                public SpellingDataFacet,
                public CheckCommandsFacet,
                public CheckWindowFacet,
                public PredictionFacet,
                public PredictionDictionariesFacet,
                public PredictionTrainingFacet,
                public PredictionWindowFacet,
                public WordInputFacet,
                public FormattingFacet,
                public ScreenshotReaderFacet,
                public OcrFacet,
                public VoiceManagementFacet,
                public ExtrasFacet,
                public PartnerWindowsFacet,
                public PartnerSpellerFacet,
                public UserWordLearningFacet,
                public UserWordListsPaneFacet,
                public LayoutFacet,
                public GlobalMod::FolderRoutinesFacet
{
public:
    frmMain();
    ~frmMain() override;

    // The one main window, owned by App.
    static frmMain &shared();

protected:
    void Opening() override;
    void Closing() override;
    void Moved() override;
};
