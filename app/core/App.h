// The application object: the edition and stage, the menu bar, the program's quitting state,
// the status items with their menus, the Dock menu and the docking hint, the menu handlers,
// and the one main window, which it creates at start as the default window. One App a run;
// tests build a fresh one for every case. Main thread only.
#pragma once

#include "core/AppTexts.h"
#include "platform/framework/FolderItem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class frmMain;
class LectavoMenu;
class ShellCommands;

namespace fw {
class DesktopMenuItem;
class DesktopWindow;
class StatusItem;
}  // namespace fw

// The edition the program is built as.
enum class LectavoType : int { Main = 0, SE = 1, Nerida = 2, Pomerel = 3 };
// The Swedish-market edition's interface language.
enum class PomerelType : int { Swedish = 0, English = 1 };

// An entry of the status menu or the Dock menu: its integer tag is the command it runs.
class MyCocoaMenuItemMBS;

// Supplies the Dock menu. The desktop has no Dock: the tray menu offers it (docs/linux.md).
class MyApplicationDelegate
{
public:
    MyApplicationDelegate();
    ~MyApplicationDelegate();
    // Builds the Dock menu anew, or gives nullptr in the Swedish-market edition (and after a
    // failure, which is logged).
    fw::DesktopMenuItem *applicationDockMenu();

private:
    std::unique_ptr<fw::DesktopMenuItem> m;
};

class App : public AppTexts
{
public:
    // Values fixed when the program is built; tests choose others.
    struct Options
    {
        LectavoType edition = static_cast<LectavoType>(LECTAVO_EDITION);
        int stage = LECTAVO_STAGE;  // 0 development, 1 alpha, 2 beta, 3 final
        // The program proper (not a test): the Opening event reads the identity from the
        // running process and runs the weekly update check.
        bool fromProcess = false;
        // The font menus' faces are looked up on a thread during the launch timer's wait, and
        // the launch names the entries (the program); else as the main window is made.
        bool fontsDuringLaunch = false;
        // The portable build keeps its settings in one file beside the program.
        bool usbBuild = LECTAVO_USB_BUILD;
        // Documents given on the command line; they reach DocumentOpened at the start.
        std::vector<fw::FolderItem> documents;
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

    // Runs the program: the event loop from start to quit. Returns the exit code.
    int Run();
    // Start-up without the event loop: the Opening event, then the default window.
    void Start();

    frmMain &mainWindow();
    LectavoMenu &menu();

    // Who carries out the menu commands: the main window, or what a test installs (nullptr:
    // the main window again).
    ShellCommands &commands();
    void setCommands(ShellCommands *commands);

    LectavoType currentTarget = LectavoType::Main;  // the edition; set by the Opening event
    PomerelType currentPomerelTarget = PomerelType::Swedish;
    int StageCode = StageFinal;
    bool usbBuild = false;  // the portable build (fixed when the program is built)
    bool isQuitting = false;  // set by the main window's closing, never cleared
    // The prediction or partner suggestion window was moved; the mouse-up handling resets it.
    bool localWindowMoved = false;

    // The Dock-menu delegate, made by the Opening event.
    std::unique_ptr<MyApplicationDelegate> appDel;

    // The status items: the one with the command menu is set exactly while the toolbar is
    // docked; the Play item stands beside it when the toolbar shows Play.
    std::unique_ptr<fw::StatusItem> mainStatusItem;
    std::unique_ptr<fw::StatusItem> playStatusItem;
    // The status menu's Predict entry (owned by the main status item's menu), or nullptr.
    fw::DesktopMenuItem *predictStatusMenuItem = nullptr;
    bool showingPlayIcon = true;  // the Play item shows Play (false: Stop)
    // The docking hint last shown, or nullptr.
    std::unique_ptr<fw::DesktopWindow> dockingPopover;

    // Builds the status items and their menu anew; with showDockingHint the hint may follow.
    void CreateStatusItem(bool showDockingHint);
    // The command of a status-menu or Dock-menu entry's tag.
    void statusMenuAction(std::int64_t tag);
    // The Play status item was pressed.
    void playStatusItemAction();

    // The docking hint: whether it may be shown for that key (at most twice each), showing and
    // hiding it.
    bool ShouldShowPopover(const QString &key);
    void ShowPopover();
    void HidePopover();

    // The menu handlers, each named as its item.
    void mnuAbout();
    void mnuAppHelp();
    void mnuArial();
    void mnuChangeBackground();
    void mnuChangeForeground();
    void mnuCharacter();
    void mnuCheck();
    void mnuComicSans();
    void mnuDecreaseFont();
    void mnuDictate();
    void mnuDictionary();
    void mnuEditExtras();
    void mnuEditLanguages();
    void mnuFontColour();
    void mnuHighlight();
    void mnuHomophones();
    void mnuHomophonesCheck();
    void mnuHomophonesClear();
    void mnuHomophonesShow();
    void mnuHover();
    void mnuIncreaseFont();
    void mnuLine();
    void mnuManageAppleVoices();
    void mnuManageOnlineVoices();
    void mnuManageVoices();
    void mnuParagraph();
    void mnuPlay();
    void mnuPopupDecFont();
    void mnuPopupExtrasEdit();
    void mnuPopupFont1();
    void mnuPopupFont2();
    void mnuPopupFont3();
    void mnuPopupFontColour();
    void mnuPopupHighlightColour();
    void mnuPopupHomophonesCheck();
    void mnuPopupHomophonesClear();
    void mnuPopupHomophonesShow();
    void mnuPopupIncFont();
    void mnuPopupScanFromFile();
    void mnuPopupScanFromPaper();
    void mnuPopupScanFromScreen();
    void mnuPopupScanMath();
    void mnuPopupSpacingChar();
    void mnuPopupSpacingLine();
    void mnuPopupSpacingPara();
    void mnuPredict();
    void mnuPreferences();
    void mnuSaveAudio();
    void mnuScanFromFile();
    void mnuScanFromPaper();
    void mnuScanFromScreen();
    void mnuScanMath();
    void mnuSelect();
    void mnuStartupWizard();
    void mnuStop();
    void mnuTrebuchet();
    void mnuUpdates();
    void mnuWritingTemplates();

    // A document opened with the program or dropped on it. One that arrives before the start-up
    // has finished waits until the start-up's readiness step hands it on (openPendingDocuments).
    void DocumentOpened(const fw::FolderItem &file);
    // The readiness step: handles the documents that arrived during the start-up, in order.
    void openPendingDocuments();
    // The desktop switched between light and dark: the pictures, the Extras menus, the row
    // colours, the prediction example and the language button follow.
    void AppearanceChanged();

    // The names of every item that has a handler here.
    static const std::vector<QString> &handlerNames();

    // Screen scans: the capture window, the screenshot reader and the OCR bridge call these.
    // They keep no state; a failure is logged under the operation's name.
    void ScanConversionComplete();
    void ScanFromScreenCancelled();
    // Copies the highlight mode and the voice type into the reader's options.
    void ScanFromScreenSetOptions();
    // The reader's requests to speak an item and to stop.
    void ScanFromScreenSpeak(const QString &text);
    void ScanFromScreenStop();
    // A finished screen scan: to the reader window, or onto the clipboard and read aloud.
    void ScanFromScreenTextReceived(const QString &text);

    // The documents among command-line arguments: existing files named by a path (relative
    // to workingDirectory) or a file URL; options (a leading "-", until "--") are skipped.
    static std::vector<fw::FolderItem> documentsFromArguments(
        const QStringList &arguments, const QString &workingDirectory);

private:
    void Opening();
    void registerMenuHandlers();
    void bringDockedToolbarBack();
    void scanMaths();
    // Scans the document, or opens it in its default application; true when the program should
    // then end because the document started it.
    bool handleOpenedDocument(const fw::FolderItem &file, bool startedByDocument);

    Options options_;
    std::unique_ptr<LectavoMenu> menu_;
    std::unique_ptr<frmMain> mainWindow_;
    ShellCommands *commands_ = nullptr;
    std::vector<fw::FolderItem> pendingDocuments_;
    int appearanceListener_ = 0;
};
