#include "core/AppShellFacet.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/ShellCommands.h"
#include "extras/frmExtras.h"
#include "mainwindow/frmLanguageProfiles.h"
#include "mainwindow/frmMain.h"
#include "partner/frmNeridaWizard.h"
#include "platform/framework/Application.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/WindowInstance.h"
#include "scanning/OcravoMod.h"

namespace {

// The menu commands carried out by the main window and the modules it uses.
class MainWindowCommands final : public ShellCommands
{
public:
    explicit MainWindowCommands(frmMain &w)
        : w_(w)
    { }

    void PressPlay(const QString &tag) override { w_.PressPlay(tag); }
    void PressStop(const QString &tag, bool user) override { w_.PressStop(tag, user); }
    void PressCommandTab() override { w_.PressCommandTab(); }
    void PressDictate(bool skip) override { w_.PressDictate(skip); }
    void SaveToAudio() override { w_.SaveToAudio(); }
    void PressCheck(bool homophones) override { w_.PressCheck(homophones); }
    void PressHomophones() override { w_.PressHomophones(); }
    void PressDictionary() override { w_.PressDictionary(); }
    void ShowHomophones() override { w_.ShowHomophones(); }
    void ClearHomophones() override { w_.ClearHomophones(); }
    void PressPrediction(bool on) override { w_.PressPrediction(on); }
    bool bPredicting() override { return w_.bPredicting; }
    void SetFont(const QString &name) override { w_.SetFont(name); }
    void IncreaseFont() override { w_.IncreaseFont(); }
    void DecreaseFont() override { w_.DecreaseFont(); }
    void IncreaseCharacterSpacing() override { w_.IncreaseCharacterSpacing(); }
    void IncreaseLineSpacing() override { w_.IncreaseLineSpacing(); }
    void IncreaseParagraphSpacing() override { w_.IncreaseParagraphSpacing(); }
    void ShowFontColour() override { w_.ShowFontColour(); }
    void ShowHighlightColour() override { w_.ShowHighlightColour(); }
    void ChangeHighlightBackColour() override { w_.ChangeHighlightBackColour(); }
    void ChangeHighlightTextColour() override { w_.ChangeHighlightTextColour(); }
    void ChangePredictBackColour() override { w_.ChangePredictBackColour(); }
    void ChangePredictTextColour() override { w_.ChangePredictTextColour(); }
    int exampleBoxClicked() override { return int(w_.exampleBoxClicked); }
    void ManageVoices(bool add) override { w_.ManageVoices(add); }
    void ManageAppleVoices() override { w_.ManageAppleVoices(); }
    void ManageOnlineVoices() override { w_.ManageOnlineVoices(); }
    void ShowToolbar() override { w_.ShowToolbar(); }
    void ShowHideSettings(bool show) override { w_.ShowHideSettings(show); }
    bool mainWindowVisible() override { return w_.Visible(); }
    bool usePomerel() override { return w_.usePomerel; }
    void ChangeLanguage(const QString &code) override { w_.ChangeLanguage(code); }
    std::vector<QString> languageProfileList() override { return w_.languageProfileList; }
    // Setting a box runs its change handler, which also sets the menu item's check mark; the
    // settings are saved from the boxes.
    bool hoverOn() override { return w_.chkHover.Value(); }
    void setHover(bool on) override { w_.chkHover.setValue(on); }
    bool selectsOn() override { return w_.chkSelects.Value(); }
    void setSelects(bool on) override { w_.chkSelects.setValue(on); }
    // Read from the Scan panel at the moment of the command; a hidden control counts as false.
    ScanOptions scanOptions() override
    {
        const fw::DesktopRadioButton &inDefaultApp = w_.optOpenScan(0);
        return { w_.chkViewResult.Visible() && w_.chkViewResult.Value(),
            inDefaultApp.Visible() && inDefaultApp.Value() };
    }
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
    void ShowAbout(const QString &extra) override { GlobalMod::ShowAbout(extra, &w_); }
    // An open editor comes to the front with its rows as they are.
    void ShowExtrasEditor() override { fw::WindowInstance<frmExtras>::get().Show(); }
    // The one wizard, made on first use and brought to the front again after.
    void ShowStartupWizard() override { frmNeridaWizard::get().Show(); }
    void ShowLanguageProfiles() override
    {
        fw::WindowInstance<frmLanguageProfiles>::get().ShowModalWithin(w_);
    }
    void MessageBox(const QString &text) override { fw::MessageBox(text); }
    void Quit(int code) override { fw::quit(code); }

private:
    frmMain &w_;
};

}  // namespace

AppShellFacet::AppShellFacet() = default;

void AppShellFacet::connectShellTimers()
{
    self().tmrShowPopover.Action = [] {
        App::shared().ShowPopover();
    };
    self().tmrHidePopover.Action = [] {
        App::shared().HidePopover();
    };
}

AppShellFacet::~AppShellFacet() = default;

frmMain &AppShellFacet::self()
{
    return static_cast<frmMain &>(*this);
}

ShellCommands &AppShellFacet::shellCommands()
{
    if (!commands_)
        commands_ = std::make_unique<MainWindowCommands>(self());
    return *commands_;
}
