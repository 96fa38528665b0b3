// The application object: the edition and stage, the program's quitting state, and the one
// main window, which it creates at start as the default window. One App a run; tests build a
// fresh one for every case. Main thread only.
#pragma once

#include "core/AppTexts.h"

#include <memory>

class frmMain;
class LectavoMenu;

namespace fw {
class StatusItem;
}

// The edition the program is built as.
enum class LectavoType : int { Main = 0, SE = 1, Nerida = 2, Pomerel = 3 };

class App : public AppTexts
{
public:
    // Values fixed when the program is built; tests choose others.
    struct Options
    {
        LectavoType edition = static_cast<LectavoType>(LECTAVO_EDITION);
        int stage = LECTAVO_STAGE;  // 0 development, 1 alpha, 2 beta, 3 final
    };
    static constexpr int StageFinal = 3;

    App();
    explicit App(Options options);
    ~App();
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    // The one App; it must exist.
    static App &shared();
    // The App, or nullptr when none exists.
    static App *existing();

    // Makes (or makes anew) the tray's status item that stands for the toolbar while it is
    // docked in the menu bar. The popover that explains docking is not offered yet, whatever
    // showPopover asks. Never raises; a failure is logged as "App.CreateStatusItem Error (".
    void CreateStatusItem(bool showPopover);
    std::unique_ptr<fw::StatusItem> mainStatusItem;  // none until made

    // Runs the program: the event loop from start to quit. Returns the exit code.
    int Run();
    // Start-up without the event loop: the Opening event, then the default window.
    void Start();

    frmMain &mainWindow();
    // The program's one menu bar (LectavoMenu::shared()), made on first use.
    LectavoMenu &menuBar();

    LectavoType currentTarget = LectavoType::Main;  // the edition; set by the Opening event
    int StageCode = StageFinal;
    bool isQuitting = false;  // set by the main window's closing, never cleared

private:
    void Opening();

    Options options_;
    std::unique_ptr<LectavoMenu> menuBar_;  // outlives the windows that show it
    std::unique_ptr<frmMain> mainWindow_;
};
