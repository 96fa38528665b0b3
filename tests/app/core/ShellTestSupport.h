// Shared by the application-shell tests: an App started in a chosen edition, and a recorder in
// place of the main window's commands, which writes each call as "Name(arguments)".
#pragma once

#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "core/ShellCommands.h"
#include "core/frmSplash.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Application.h"
#include "platform/framework/StatusItem.h"
#include "platform/macos/AccessibilityMBS.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "scanning/MathsMod.h"
#include "scanning/OcravoMod.h"

#include <QDir>
#include <QStringList>

#include <memory>

namespace shelltest {

// Stands in for the main window's commands and gives the shell tests an App to run them from. An
// action called on RecordingCommands is appended to calls as text, while a query is answered from
// a public field the test may set beforehand and leaves no trace in calls. ShellTest supplies the
// sequence: start() builds the App, record() puts the recorder in place, launch() moves the test
// clock on until the start-up is over. Anything the App does before record() goes to its other
// commands and is not seen here.
class RecordingCommands : public ShellCommands
{
public:
    // Oldest call first. Tests compare these texts exactly, so the spelling, the commas without
    // spaces and the brackets are part of what they rely on.
    QStringList calls;
    // Both a setting and a result: a test may preset it, and PressPrediction overwrites it.
    bool predicting = false;
    bool online = true;
    bool hover = false;
    bool selects = false;
    bool visible = true;
    bool pomerel = false;
    int exampleBox = 0;
    // Returned as it stands by scanOptions(), so a test sets the flags here before the command
    // that reads them.
    ScanOptions options;
    std::vector<QString> profiles;

    void add(const QString &call) { calls << call; }
    // Gives booleans a readable form inside a call: PressStop("x", true) is written as
    // "PressStop(x,true)".
    static QString b(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

    // Text arguments go in without quotes or escaping, so an empty text reads "PressPlay()".
    void PressPlay(const QString &t) override { add("PressPlay(" + t + ")"); }
    void PressStop(const QString &t, bool u) override { add("PressStop(" + t + "," + b(u) + ")"); }
    void PressCommandTab() override { add("PressCommandTab()"); }
    void PressDictate(bool s) override { add("PressDictate(" + b(s) + ")"); }
    void SaveToAudio() override { add("SaveToAudio()"); }
    void PressCheck(bool h) override { add("PressCheck(" + b(h) + ")"); }
    void PressHomophones() override { add("PressHomophones()"); }
    void PressDictionary() override { add("PressDictionary()"); }
    void ShowHomophones() override { add("ShowHomophones()"); }
    void ClearHomophones() override { add("ClearHomophones()"); }
    // The state is stored as well as recorded, so that a later bPredicting() answers as the real
    // toggle would: after PressPrediction(true) it returns true.
    void PressPrediction(bool on) override
    {
        predicting = on;
        add("PressPrediction(" + b(on) + ")");
    }
    bool bPredicting() override { return predicting; }
    void SetFont(const QString &n) override { add("SetFont(" + n + ")"); }
    void IncreaseFont() override { add("IncreaseFont()"); }
    void DecreaseFont() override { add("DecreaseFont()"); }
    void IncreaseCharacterSpacing() override { add("IncreaseCharacterSpacing()"); }
    void IncreaseLineSpacing() override { add("IncreaseLineSpacing()"); }
    void IncreaseParagraphSpacing() override { add("IncreaseParagraphSpacing()"); }
    void ShowFontColour() override { add("ShowFontColour()"); }
    void ShowHighlightColour() override { add("ShowHighlightColour()"); }
    void ChangeHighlightBackColour() override { add("ChangeHighlightBackColour()"); }
    void ChangeHighlightTextColour() override { add("ChangeHighlightTextColour()"); }
    void ChangePredictBackColour() override { add("ChangePredictBackColour()"); }
    void ChangePredictTextColour() override { add("ChangePredictTextColour()"); }
    int exampleBoxClicked() override { return exampleBox; }
    void ManageVoices(bool a) override { add("ManageVoices(" + b(a) + ")"); }
    void ManageAppleVoices() override { add("ManageAppleVoices()"); }
    void ManageOnlineVoices() override { add("ManageOnlineVoices()"); }
    void ShowToolbar() override { add("ShowToolbar()"); }
    void ShowHideSettings(bool s) override { add("ShowHideSettings(" + b(s) + ")"); }
    // Answers from the field alone. ShowToolbar and ShowHideSettings are recorded but do not
    // change it, so a test that needs another visibility sets it itself.
    bool mainWindowVisible() override { return visible; }
    bool usePomerel() override { return pomerel; }
    void ChangeLanguage(const QString &c) override { add("ChangeLanguage(" + c + ")"); }
    std::vector<QString> languageProfileList() override { return profiles; }
    bool hoverOn() override { return hover; }
    // Like PressPrediction, it keeps the new state for hoverOn() and also records the call;
    // setSelects does the same for selectsOn().
    void setHover(bool on) override
    {
        hover = on;
        add("setHover(" + b(on) + ")");
    }
    bool selectsOn() override { return selects; }
    void setSelects(bool on) override
    {
        selects = on;
        add("setSelects(" + b(on) + ")");
    }
    ScanOptions scanOptions() override { return options; }
    void ScanFromFile(bool a, bool o, bool p) override
    {
        add("ScanFromFile(" + b(a) + "," + b(o) + "," + b(p) + ")");
    }
    void ScanFromPaper(bool a, bool o) override { add("ScanFromPaper(" + b(a) + "," + b(o) + ")"); }
    void ScanFromScreen(bool m) override { add("ScanFromScreen(" + b(m) + ")"); }
    // Only the file's name is written, not its folder, so expected texts do not depend on where
    // the test's files lie.
    void ShowSaveScanFromFile(const fw::FolderItem &f, bool a, bool o) override
    {
        add("ShowSaveScanFromFile(" + f.Name() + "," + b(a) + "," + b(o) + ")");
    }
    void GiveOurselvesFocus() override { add("GiveOurselvesFocus()"); }
    bool AmIOnline() override { return online; }
    void ShowHelp(const QString &c) override { add("ShowHelp(" + c + ")"); }
    void ShowUpdates(bool s) override { add("ShowUpdates(" + b(s) + ")"); }
    void ShowAbout(const QString &e) override { add("ShowAbout(" + e + ")"); }
    void ShowExtrasEditor() override { add("ShowExtrasEditor()"); }
    void ShowStartupWizard() override { add("ShowStartupWizard()"); }
    void ShowLanguageProfiles() override { add("ShowLanguageProfiles()"); }
    void MessageBox(const QString &t) override { add("MessageBox(" + t + ")"); }
    // Nothing ends here: the call is noted and returns, which lets a test go on to check what came
    // before and after it.
    void Quit(int c) override { add("Quit(" + QString::number(c) + ")"); }
};

// Adds the starting and launching steps to the general application test. The recorder is a member
// but stays unconnected until record() is called, so tests that want the App's own commands simply
// leave that call out.
class ShellTest : public apptest::AppTest
{
protected:
    // An App of that edition, started (its window open, the launch timer armed).
    void start(LectavoType edition, int stage = App::StageFinal)
    {
        App::Options options;
        options.edition = edition;
        options.stage = stage;
        startApp(options);
    }
    // Runs the launch to its end.
    void launch() { clock().advance(1000); }
    LectavoMenu &menu() { return app->menu(); }
    // Needs the App, so it comes after start(). The App is given the address of the member, not a
    // copy, so options set on the recorder later still count.
    void record() { app->setCommands(&recorder); }

    RecordingCommands recorder;
};

}  // namespace shelltest
