// What the toolbar's presses and options ask of the rest of the program. The main window
// answers (MainWindowToolbarCommands); a test installs a recorder with
// ToolbarFacet::setToolbarCommands. Main thread only.
#pragma once

#include <QString>

class frmMain;

class ToolbarCommands
{
public:
    virtual ~ToolbarCommands() = default;

    virtual void PressStop(const QString &caller, bool userStopped) = 0;
    virtual void ShutUp(const QString &caller) = 0;
    virtual void PressPlay(const QString &caller) = 0;
    virtual void PressDictate(bool skipRunningTest) = 0;
    virtual void SaveToAudio() = 0;
    virtual void ShowHideSettings(bool show) = 0;
    virtual void PressCheck(bool homophones) = 0;
    virtual void PressHomophones() = 0;
    virtual void PressPrediction(bool on) = 0;
    virtual void RefreshPredictWindow(const QString &word) = 0;
    virtual void ScanFromScreen(bool maths) = 0;
    virtual void InitWordAppleScript() = 0;
    virtual void InitPagesAppleScript() = 0;
};

// The main window's own commands.
class MainWindowToolbarCommands : public ToolbarCommands
{
public:
    explicit MainWindowToolbarCommands(frmMain &w)
        : w_(w)
    { }

    void PressStop(const QString &caller, bool userStopped) override;
    void ShutUp(const QString &caller) override;
    void PressPlay(const QString &caller) override;
    void PressDictate(bool skipRunningTest) override;
    void SaveToAudio() override;
    void ShowHideSettings(bool show) override;
    void PressCheck(bool homophones) override;
    void PressHomophones() override;
    void PressPrediction(bool on) override;
    void RefreshPredictWindow(const QString &word) override;
    void ScanFromScreen(bool maths) override;
    void InitWordAppleScript() override;
    void InitPagesAppleScript() override;

private:
    frmMain &w_;
};
