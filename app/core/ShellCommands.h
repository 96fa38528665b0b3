// What the application object's menu, status-menu and Dock-menu handlers ask of the rest of
// the program: the main window's commands, the OCR bridge's scans and the general module's
// windows. The main window answers them (AppShellFacet); a test installs a recorder in its
// place with App::setCommands. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

#include <vector>

class ShellCommands
{
public:
    virtual ~ShellCommands() = default;

    // Reading.
    virtual void PressPlay(const QString &callerTag) = 0;
    virtual void PressStop(const QString &callerTag, bool userStop) = 0;
    virtual void PressCommandTab() = 0;
    virtual void PressDictate(bool skipRunningTest) = 0;
    virtual void SaveToAudio() = 0;
    // Checking.
    virtual void PressCheck(bool homophones) = 0;
    virtual void PressHomophones() = 0;
    virtual void PressDictionary() = 0;
    virtual void ShowHomophones() = 0;
    virtual void ClearHomophones() = 0;
    // Prediction.
    virtual void PressPrediction(bool on) = 0;
    virtual bool bPredicting() = 0;
    // Formatting and colours.
    virtual void SetFont(const QString &fontName) = 0;
    virtual void IncreaseFont() = 0;
    virtual void DecreaseFont() = 0;
    virtual void IncreaseCharacterSpacing() = 0;
    virtual void IncreaseLineSpacing() = 0;
    virtual void IncreaseParagraphSpacing() = 0;
    virtual void ShowFontColour() = 0;
    virtual void ShowHighlightColour() = 0;
    virtual void ChangeHighlightBackColour() = 0;
    virtual void ChangeHighlightTextColour() = 0;
    virtual void ChangePredictBackColour() = 0;
    virtual void ChangePredictTextColour() = 0;
    // 0 the reading-highlight example box was clicked last, 1 the prediction one.
    virtual int exampleBoxClicked() = 0;
    // Voices.
    virtual void ManageVoices(bool addVoices) = 0;
    virtual void ManageAppleVoices() = 0;
    virtual void ManageOnlineVoices() = 0;
    // The window, its settings pane and the profiles.
    virtual void ShowToolbar() = 0;
    virtual void ShowHideSettings(bool show) = 0;
    virtual bool mainWindowVisible() = 0;
    virtual bool usePomerel() = 0;
    virtual void ChangeLanguage(const QString &code) = 0;
    virtual std::vector<QString> languageProfileList() = 0;
    // Speech options: the settings pane's check boxes; setting one runs its change handler.
    virtual bool hoverOn() = 0;
    virtual void setHover(bool on) = 0;
    virtual bool selectsOn() = 0;
    virtual void setSelects(bool on) = 0;
    // The scan options of the Scan panel, read at the moment of a scan command: a hidden
    // control counts as false.
    struct ScanOptions
    {
        bool openResult = false;
        bool openInDefaultApp = false;
    };
    virtual ScanOptions scanOptions() = 0;
    virtual void ScanFromFile(bool openResult, bool openInDefaultApp, bool picturesOnly) = 0;
    virtual void ScanFromPaper(bool openResult, bool openInDefaultApp) = 0;
    virtual void ScanFromScreen(bool maths) = 0;
    // The scan of a document opened with the program: asks where to save the result.
    virtual void ShowSaveScanFromFile(
        const fw::FolderItem &file, bool openResult, bool openInDefaultApp)
        = 0;
    // The general module and windows.
    virtual void GiveOurselvesFocus() = 0;
    virtual bool AmIOnline() = 0;
    virtual void ShowHelp(const QString &productCode) = 0;
    virtual void ShowUpdates(bool silent) = 0;
    virtual void ShowAbout(const QString &extra) = 0;
    virtual void ShowExtrasEditor() = 0;
    virtual void ShowStartupWizard() = 0;
    virtual void ShowLanguageProfiles() = 0;
    virtual void MessageBox(const QString &text) = 0;
    virtual void Quit(int code) = 0;
};
