/*
 * Turns the menu commands of the application object into calls on the parts of the main window.
 * MainWindowCommands implements the ShellCommands interface by forwarding to a facet of the window
 * or to a module such as GlobalMod or OcravoMod, and it keeps no state besides the window
 * reference. AppShellFacet makes that object on the first request and hands out the same one
 * afterwards. It also ties the two docking hint timers to App, and connectShellTimers has to run
 * before either timer fires for the hint to appear and go away.
 */
#include "core/AppShellFacet.h"

#include "checking/CheckCommandsFacet.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/ShellCommands.h"
#include "extras/frmExtras.h"
#include "formatting/FormattingFacet.h"
#include "input/DictationFacet.h"
#include "input/InputFacet.h"
#include "input/SaveToAudioFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "mainwindow/frmLanguageProfiles.h"
#include "partner/frmNeridaWizard.h"
#include "platform/framework/Application.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/WindowInstance.h"
#include "prediction/PredictionFacet.h"
#include "reading/ReadingClipboardFacet.h"
#include "reading/ReadingFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/ToolbarFacet.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"

namespace {

// The menu commands carried out by the main window and the modules it uses.
class MainWindowCommands final : public ShellCommands
{
public:
    // The window is kept by reference and not owned, so it must outlive this object. AppShellFacet
    // ensures this by owning the object as part of the same window.
    explicit MainWindowCommands(frmMain &w)
        : w_(w)
    { }

    // The facet is looked up from the window on each call and not cached, which holds for the
    // other forwarding methods too.
    void PressPlay(const QString &tag) override { facets::reading(w_).PressPlay(tag); }
    void PressStop(const QString &tag, bool user) override
    {
        facets::speaking(w_).PressStop(tag, user);
    }
    void PressCommandTab() override { facets::readingClipboard(w_).PressCommandTab(); }
    void PressDictate(bool skip) override { facets::dictation(w_).PressDictate(skip); }
    void SaveToAudio() override { facets::saveToAudio(w_).SaveToAudio(); }
    void PressCheck(bool homophones) override { facets::checkCommands(w_).PressCheck(homophones); }
    void PressHomophones() override { facets::checkCommands(w_).PressHomophones(); }
    void PressDictionary() override { facets::checkCommands(w_).PressDictionary(); }
    void ShowHomophones() override { facets::checkCommands(w_).ShowHomophones(); }
    void ClearHomophones() override { facets::checkCommands(w_).ClearHomophones(); }
    void PressPrediction(bool on) override { facets::prediction(w_).PressPrediction(on); }
    // Reads the prediction facet's own flag, which statusMenuAction negates to get the state to
    // ask for.
    bool bPredicting() override { return facets::prediction(w_).bPredicting; }
    void SetFont(const QString &name) override { facets::formatting(w_).SetFont(name); }
    void IncreaseFont() override { facets::formatting(w_).IncreaseFont(); }
    void DecreaseFont() override { facets::formatting(w_).DecreaseFont(); }
    void IncreaseCharacterSpacing() override { facets::formatting(w_).IncreaseCharacterSpacing(); }
    void IncreaseLineSpacing() override { facets::formatting(w_).IncreaseLineSpacing(); }
    void IncreaseParagraphSpacing() override { facets::formatting(w_).IncreaseParagraphSpacing(); }
    void ShowFontColour() override { facets::formatting(w_).ShowFontColour(); }
    void ShowHighlightColour() override { facets::formatting(w_).ShowHighlightColour(); }
    void ChangeHighlightBackColour() override
    {
        facets::formatting(w_).ChangeHighlightBackColour();
    }
    void ChangeHighlightTextColour() override
    {
        facets::formatting(w_).ChangeHighlightTextColour();
    }
    void ChangePredictBackColour() override { facets::formatting(w_).ChangePredictBackColour(); }
    void ChangePredictTextColour() override { facets::formatting(w_).ChangePredictTextColour(); }
    // The conversion to int keeps the facet's type out of the interface. The menu handlers compare
    // the result with 1 to tell the prediction box from the others.
    int exampleBoxClicked() override { return int(facets::formatting(w_).exampleBoxClicked); }
    void ManageVoices(bool add) override { facets::voiceSelection(w_).ManageVoices(add); }
    void ManageAppleVoices() override { facets::voiceSelection(w_).ManageAppleVoices(); }
    void ManageOnlineVoices() override { facets::voiceSelection(w_).ManageOnlineVoices(); }
    void ShowToolbar() override { facets::toolbar(w_).ShowToolbar(); }
    void ShowHideSettings(bool show) override { facets::settingsWindow(w_).ShowHideSettings(show); }
    bool mainWindowVisible() override { return facets::window(w_).Visible(); }
    bool usePomerel() override { return facets::settingsLoading(w_).usePomerel; }
    void ChangeLanguage(const QString &code) override
    {
        facets::languages(w_).ChangeLanguage(code);
    }
    // Returns a copy, so a caller can walk it while the profiles change. Its order matters: the
    // status menu numbers its profile entries by position in this list.
    std::vector<QString> languageProfileList() override
    {
        return facets::languages(w_).languageProfileList;
    }
    // Setting a box runs its change handler, which also sets the menu item's check mark; the
    // settings are saved from the boxes.
    bool hoverOn() override { return facets::speechControls(w_).chkHover.Value(); }
    void setHover(bool on) override { facets::speechControls(w_).chkHover.setValue(on); }
    bool selectsOn() override { return facets::speechControls(w_).chkSelects.Value(); }
    void setSelects(bool on) override { facets::speechControls(w_).chkSelects.setValue(on); }
    // Read from the Scan panel at the moment of the command; a hidden control counts as false.
    ScanOptions scanOptions() override
    {
        // Index 0 picks the first button of the radio group, the one for opening the scan in the
        // default application.
        const fw::DesktopRadioButton &inDefaultApp = facets::scanControls(w_).optOpenScan(0);
        // The values are filled in by position, openResult before openInDefaultApp. With the view
        // box ticked but hidden and the radio button visible and chosen, the result is { false,
        // true }.
        return { facets::scanControls(w_).chkViewResult.Visible()
                && facets::scanControls(w_).chkViewResult.Value(),
            inDefaultApp.Visible() && inDefaultApp.Value() };
    }
    // The callers pass openResult and openInDefaultApp for a and b, in that order; the two scan
    // methods below take them the same way.
    void ScanFromFile(bool a, bool b, bool pictures) override
    {
        OcravoMod::ScanFromFile(a, b, pictures);
    }
    void ScanFromPaper(bool a, bool b) override { OcravoMod::ScanFromPaper(a, b); }
    void ScanFromScreen(bool maths) override { OcravoMod::ScanFromScreen(maths); }
    void ShowSaveScanFromFile(const fw::FolderItem &file, bool a, bool b) override
    {
        OcravoMod::ShowSaveScanFromFile(file, a, b);
    }
    void GiveOurselvesFocus() override { GlobalMod::GiveOurselvesFocus(); }
    bool AmIOnline() override { return GlobalMod::AmIOnline(); }
    void ShowHelp(const QString &code) override { GlobalMod::ShowHelp(code); }
    void ShowUpdates(bool silent) override { GlobalMod::ShowUpdates(silent); }
    void ShowAbout(const QString &extra) override
    {
        // The window goes along as a pointer, so the about box can relate itself to it.
        GlobalMod::ShowAbout(extra, &facets::window(w_));
    }
    // An open editor comes to the front with its rows as they are.
    void ShowExtrasEditor() override { fw::WindowInstance<frmExtras>::get().Show(); }
    // The one wizard, made on first use and brought to the front again after.
    void ShowStartupWizard() override { frmNeridaWizard::get().Show(); }
    void ShowLanguageProfiles() override
    {
        // Modal within the main window, which is why mnuEditLanguages shows the toolbar first when
        // that window is hidden.
        fw::WindowInstance<frmLanguageProfiles>::get().ShowModalWithin(facets::window(w_));
    }
    void MessageBox(const QString &text) override { fw::MessageBox(text); }
    void Quit(int code) override { fw::quit(code); }

private:
    frmMain &w_;
};

}  // namespace

// Links is a struct of references, so copying it copies no parts. Each part has to stay alive as
// long as the facet uses it.
AppShellFacet::AppShellFacet(const Links &uses)
    : links(uses)
{ }

// Sets the actions without starting anything. CreateStatusItem starts the show timer, and
// ShowPopover starts the hide timer once the hint is up. The lambdas capture nothing and find the
// App when they fire.
void AppShellFacet::connectShellTimers()
{
    links.windowControls.tmrShowPopover.Action = [] {
        App::shared().ShowPopover();
    };
    links.windowControls.tmrHidePopover.Action = [] {
        App::shared().HidePopover();
    };
}

// Defined here because the header only declares ShellCommands, and the unique_ptr member needs the
// complete type to delete it.
AppShellFacet::~AppShellFacet() = default;

// Creates the command object on first use. The reference stays valid for the life of the facet,
// since commands_ is not replaced once set. There is no locking, so the first call must not race
// with another.
ShellCommands &AppShellFacet::shellCommands()
{
    if (!commands_)
        commands_ = std::make_unique<MainWindowCommands>(self());
    return *commands_;
}
