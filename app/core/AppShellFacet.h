// The application shell's part of the main window: what the application object, its menus,
// status items and Dock menu call on the main window (through ShellCommands), and the actions
// of the docking hint's two one-shot timers.
#pragma once

#include <memory>

class frmMain;
class ShellCommands;

class CheckCommandsFacet;
class DictationFacet;
class FormattingFacet;
class InputFacet;
class LanguagesFacet;
class LayoutScanControls;
class LayoutSpeechControls;
class LayoutWindowControls;
class PredictionFacet;
class ReadingClipboardFacet;
class ReadingFacet;
class SaveToAudioFacet;
class SettingsLoadingFacet;
class SettingsWindowFacet;
class SpeakingFacet;
class ToolbarFacet;
class VoiceSelectionFacet;

namespace fw {
class DesktopWindow;
}  // namespace fw

class AppShellFacet
{
public:
    // The parts of the main window this facet uses, handed over when the window is made.
    struct Links
    {
        CheckCommandsFacet &checkCommands;
        DictationFacet &dictation;
        FormattingFacet &formatting;
        InputFacet &input;
        LanguagesFacet &languages;
        PredictionFacet &prediction;
        ReadingFacet &reading;
        ReadingClipboardFacet &readingClipboard;
        SaveToAudioFacet &saveToAudio;
        LayoutScanControls &scanControls;
        SettingsLoadingFacet &settingsLoading;
        SettingsWindowFacet &settingsWindow;
        SpeakingFacet &speaking;
        LayoutSpeechControls &speechControls;
        ToolbarFacet &toolbar;
        VoiceSelectionFacet &voiceSelection;
        fw::DesktopWindow &window;
        LayoutWindowControls &windowControls;
    };

    // The main window's answer to the menu commands.
    ShellCommands &shellCommands();
    // Gives the docking hint's two one-shot timers (controls of the window) their actions.
    void connectShellTimers();

protected:
    explicit AppShellFacet(const Links &uses);
    ~AppShellFacet();

private:
    frmMain &self();
    std::unique_ptr<ShellCommands> commands_;
    Links links;
};

namespace facets {
// The AppShellFacet of the one main window, or of w (for code outside the facets).
AppShellFacet &appShell();
AppShellFacet &appShell(frmMain &w);
const AppShellFacet &appShell(const frmMain &w);
}  // namespace facets
