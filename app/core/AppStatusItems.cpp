// The docked toolbar's status items (tray icons) and their menu, the commands of the status
// menu and the Dock menu by tag, the Play status item, and the docking hint.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LectavoMenu.h"
#include "core/ShellCommands.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/StatusItem.h"
#include "platform/framework/Text.h"
#include "scanning/OcravoMod.h"

#include <cerrno>

class MyCocoaMenuItemMBS : public fw::DesktopMenuItem
{
public:
    MyCocoaMenuItemMBS(const QString &text, std::int64_t tag, const char *picture = nullptr)
        : fw::DesktopMenuItem(text, QVariant::fromValue<qint64>(tag))
    {
        setName(QStringLiteral("statusEntry%1_%2").arg(tag).arg(++serial));
        if (picture)
            setIcon(LectavoMenu::picture(QString::fromLatin1(picture)));
    }
    static std::unique_ptr<MyCocoaMenuItemMBS> separator()
    {
        return std::make_unique<MyCocoaMenuItemMBS>(QStringLiteral("-"), 0);
    }
    bool MenuItemSelected() override
    {
        fw::guard("MyCocoaMenuItemMBS.Action", [&] {
            App::shared().statusMenuAction(Tag().toLongLong());
        });
        return true;
    }

protected:
    std::unique_ptr<fw::DesktopMenuItem> cloneItem() const override
    {
        auto copy = std::make_unique<MyCocoaMenuItemMBS>(Text(), Tag().toLongLong());
        copyFieldsTo(*copy);
        return copy;
    }
    bool handlesSelection() const override { return !isSeparator(); }

private:
    static inline int serial = 0;
};

namespace {
// The top-level user defaults under which the docking hint's grants are counted.
int storedCount(const QString &key)
{
    const GlobalMod::DefaultsDomain &defaults = GlobalMod::state().userDefaults;
    return defaults ? defaults.read(key).toInt() : 0;
}
}  // namespace

void App::CreateStatusItem(bool showDockingHint)
{
    fw::guard("App.CreateStatusItem", [&] {
        if (mainStatusItem)
            mainStatusItem->Close();
        predictStatusMenuItem = nullptr;
        mainStatusItem = std::make_unique<fw::StatusItem>();
        if (!mainStatusItem->CreateMenu())
            return;
        mainStatusItem->setImage(LectavoMenu::picture(QStringLiteral("statusitem")));
        mainStatusItem->setToolTip(GlobalMod::state().appTitle);

        frmMain &w = mainWindow();
        auto m = std::make_unique<fw::DesktopMenuItem>();
        auto add = [&](const QString &text, std::int64_t tag, const char *picture) {
            return &m->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(text, tag, picture));
        };
        if (OcravoMod::state().scanningAvailable && w.toolScanShowing) {
            if (currentTarget == LectavoType::Main || currentTarget == LectavoType::Nerida) {
                fw::DesktopMenuItem *scan = add(strScan(), 11, "scan_small");
                scan->AddMenu(
                    std::make_unique<MyCocoaMenuItemMBS>(strScanFromPaper(), 111, "scanfrompaper"));
                scan->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(
                    OcravoMod::strScanFromFile(), 112, "scanfromfile"));
                scan->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(
                    strScanFromScreen(), 113, "scanfromscreen"));
            } else if (currentTarget == LectavoType::SE) {
                add(strScanFromScreen(), 11, "scanscreen_small");
            }
        }
        if (w.toolDictateShowing)
            add(strDictate(), 12, "dictate_small");
        if (w.toolHomophonesShowing)
            add(strHomophones(), 16, "homophones_small");
        if (w.toolCheckShowing)
            add(strCheck(), 13, "check_small");
        if (w.toolPredictShowing) {
            const bool on = commands().bPredicting();
            predictStatusMenuItem
                = add(strPredict(), 14, on ? "predict_on_small" : "predict_off_small");
            predictStatusMenuItem->setHasCheckMark(on);
        }
        if (w.toolSaveAudioShowing)
            add(strSaveAudio(), 15, "saveaudio_small");
        add(GlobalMod::strSettings(), 18, "settings_small");
        const std::vector<QString> profiles = commands().languageProfileList();
        if (profiles.size() >= 2) {
            m->AddMenu(MyCocoaMenuItemMBS::separator());
            const QString active = GlobalMod::state().appLanguage;
            fw::DesktopMenuItem *sm = add(
                w.GetFlagEmoji(active) + QStringLiteral(" ") + strLanguageProfile(), 39, nullptr);
            for (std::size_t i = 0; i < profiles.size(); ++i) {
                auto &entry
                    = sm->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(w.GetFlagEmoji(profiles[i])
                            + QStringLiteral(" ") + w.GetLocalisedLanguageName(profiles[i]),
                        40 + std::int64_t(i)));
                entry.setHasCheckMark(fw::textEquals(profiles[i], active));
            }
        }
        m->AddMenu(MyCocoaMenuItemMBS::separator());
        add(strShowToolbar(), 19, "exitmenubar");
        m->AddMenu(MyCocoaMenuItemMBS::separator());
        add(GlobalMod::strQuitApp().replace(QStringLiteral("{0}"), GlobalMod::state().appTitle), 20,
            "quit");
        // The desktop has no Dock: its menu is offered at the foot of the tray menu.
        if (appDel) {
            if (fw::DesktopMenuItem *dock = appDel->applicationDockMenu()) {
                m->AddMenu(MyCocoaMenuItemMBS::separator());
                for (int i = 0; i < dock->Count(); ++i)
                    m->AddMenu(dock->MenuAt(i).Clone());
            }
        }
        mainStatusItem->setMenu(std::move(m));

        if (playStatusItem)
            playStatusItem->Close();
        if (w.toolPlayShowing) {
            playStatusItem = std::make_unique<fw::StatusItem>();
            if (!playStatusItem->CreateMenu())
                return;
            playStatusItem->setImage(LectavoMenu::picture(QStringLiteral("play_small")));
            playStatusItem->setToolTip(
                GlobalMod::state().appTitle + QStringLiteral(": ") + strPlay());
            playStatusItem->Action = [this] {
                playStatusItemAction();
            };
            showingPlayIcon = true;
        }
        if (showDockingHint && ShouldShowPopover(QStringLiteral("TimesPopoverShownOnDock")))
            w.tmrShowPopover.setRunMode(fw::Timer::RunModes::Single);
    });
}

void App::statusMenuAction(std::int64_t tag)
{
    ShellCommands &c = commands();
    static const QString caller = QStringLiteral("MyCocoaMenuItemMBS.Action");
    switch (tag) {
    case 1:
        c.PressPlay(caller);
        break;
    case 2:
        c.PressStop(caller, true);
        break;
    case 3:
    case 15:
        c.SaveToAudio();
        break;
    case 11:
    case 113:
        c.ScanFromScreen(false);
        break;
    case 12:
        c.PressDictate(true);
        break;
    case 13:
        c.PressCheck(false);
        break;
    case 14:
        c.PressPrediction(!c.bPredicting());
        break;
    case 16:
        c.PressHomophones();
        break;
    case 18:
        c.GiveOurselvesFocus();
        c.ShowToolbar();
        c.ShowHideSettings(true);
        break;
    case 19:
        c.GiveOurselvesFocus();
        c.ShowToolbar();
        break;
    case 20:
        c.Quit(0);
        break;
    case 111: {
        c.GiveOurselvesFocus();
        const ShellCommands::ScanOptions o = c.scanOptions();
        c.ScanFromPaper(o.openResult, o.openInDefaultApp);
        break;
    }
    case 112: {
        c.GiveOurselvesFocus();
        const ShellCommands::ScanOptions o = c.scanOptions();
        c.ScanFromFile(o.openResult, o.openInDefaultApp, false);
        break;
    }
    default:
        if (tag >= 40) {
            const std::vector<QString> profiles = c.languageProfileList();
            const std::size_t index = std::size_t(tag - 40);
            if (index >= profiles.size())
                throw fw::Error(ERANGE, QStringLiteral("no profile at %1").arg(index));
            if (!fw::textEquals(profiles[index], GlobalMod::state().appLanguage))
                c.ChangeLanguage(profiles[index]);
        }
        break;
    }
}

void App::playStatusItemAction()
{
    fw::guard("MyPlayStatusItemMBS.Action", [&] {
        static const QString caller = QStringLiteral("MyPlayStatusItemMBS.Action");
        if (showingPlayIcon)
            commands().PressPlay(caller);
        else
            commands().PressStop(caller, true);
    });
}

MyApplicationDelegate::MyApplicationDelegate() = default;
MyApplicationDelegate::~MyApplicationDelegate() = default;

fw::DesktopMenuItem *MyApplicationDelegate::applicationDockMenu()
{
    return fw::guard(
        "MyApplicationDelegate.applicationDockMenu",
        [&]() -> fw::DesktopMenuItem * {
            if (App::shared().currentTarget == LectavoType::Pomerel)
                return nullptr;
            m = std::make_unique<fw::DesktopMenuItem>();
            m->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(App::strPlay(), 1));
            m->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(App::strStop().trimmed(), 2));
            m->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(App::strSaveAudio(), 3));
            return m.get();
        },
        nullptr);
}

bool App::ShouldShowPopover(const QString &key)
{
    return fw::guard("App.ShouldShowPopover", [&] {
        const int count = storedCount(key);
        if (count >= 2)
            return false;
        const GlobalMod::DefaultsDomain &defaults = GlobalMod::state().userDefaults;
        if (defaults)
            defaults.write(key, count + 1);
        return true;
    });
}

void App::ShowPopover()
{
    fw::guard("App.ShowPopover", [&] {
        // A small frameless window beside the tray icon: the docking hint.
        HidePopover();
        auto hint = std::make_unique<fw::DesktopWindow>(fw::DesktopWindow::Kinds::FramelessBox);
        const QString title
            = strDocked().replace(QStringLiteral("{0}"), GlobalMod::state().appTitle);
        const QString description = strDockedDescription();
        const double width
            = std::max(GlobalMod::GetStringWidth(title), GlobalMod::GetStringWidth(description))
            + 16 + 16;
        const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(0);
        hint->setBounds(display.AvailableLeft + display.AvailableWidth - width - 8,
            display.AvailableTop + 4, width, 96);
        hint->setTitle(title + QStringLiteral("\n") + description);
        hint->Open();
        hint->Show();
        dockingPopover = std::move(hint);
        mainWindow().tmrHidePopover.setRunMode(fw::Timer::RunModes::Single);
    });
}

void App::HidePopover()
{
    fw::guard("App.HidePopover", [&] {
        if (dockingPopover && dockingPopover->isOpen())
            dockingPopover->Close();
    });
}
