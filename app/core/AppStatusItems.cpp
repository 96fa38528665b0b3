// The docked toolbar's status items (tray icons) and their menu, the commands of the status
// menu and the Dock menu by tag, the Play status item, and the docking hint.
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LectavoMenu.h"
#include "core/ShellCommands.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Screens.h"
#include "platform/framework/StatusItem.h"
#include "platform/framework/Text.h"
#include "reading/VoiceSelectionFacet.h"
#include "scanning/OcravoMod.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

// A menu entry known by its number: the text and picture are for show, and the tag decides what
// statusMenuAction does. The tray menu and the Dock menu are both built from it, so one switch
// serves both.
class MyCocoaMenuItemMBS : public fw::DesktopMenuItem
{
public:
    // The tag is stored as a qint64 in the base item's variant and read back with toLongLong, so
    // it keeps its full range.
    MyCocoaMenuItemMBS(const QString &text, std::int64_t tag, const char *picture = nullptr)
        : fw::DesktopMenuItem(text, QVariant::fromValue<qint64>(tag))
    {
        // The serial keeps names apart where tags repeat. Separators all carry tag 0, so two in a
        // row become, for example, statusEntry0_7 and statusEntry0_8.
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
        // An unknown profile makes statusMenuAction throw, so the call runs inside the guard. The
        // selection is reported as handled in either case.
        fw::guard("MyCocoaMenuItemMBS.Action", [&] {
            App::shared().statusMenuAction(Tag().toLongLong());
        });
        return true;
    }

protected:
    // CreateStatusItem clones the Dock entries into the tray menu. Making the copy of this class
    // keeps its selection going to statusMenuAction, which a plain menu item would not do.
    std::unique_ptr<fw::DesktopMenuItem> cloneItem() const override
    {
        auto copy = std::make_unique<MyCocoaMenuItemMBS>(Text(), Tag().toLongLong());
        copyFieldsTo(*copy);
        return copy;
    }
    bool handlesSelection() const override { return !isSeparator(); }

private:
    // Shared by all entries and only counted up, so a number is not used again when the menu is
    // rebuilt.
    static inline int serial = 0;
};

namespace {
// The top-level user defaults under which the docking hint's grants are counted.
int storedCount(const QString &key)
{
    const GlobalMod::DefaultsDomain &defaults = GlobalMod::state().userDefaults;
    // Without a defaults domain, or with a value that is no number, the count is 0, as if the hint
    // had never been shown.
    return defaults ? defaults.read(key).toInt() : 0;
}
}  // namespace

// Builds the tray icon and its menu anew, replacing what was there. The tools shown, the
// prediction state and the profiles are read once during the build, so a later change to them
// needs another call to add or drop entries.
void App::CreateStatusItem(bool showDockingHint)
{
    fw::guard("App.CreateStatusItem", [&] {
        if (mainStatusItem)
            mainStatusItem->Close();
        // This plain pointer refers into the old menu, so it is cleared before the old status item
        // is destroyed. It stays null when the Predict tool is not shown.
        predictStatusMenuItem = nullptr;
        mainStatusItem = std::make_unique<fw::StatusItem>();
        // On failure the item object stays in place without a menu, so code that tests
        // mainStatusItem still sees the toolbar as docked. The Play item and the hint timer are
        // not touched.
        if (!mainStatusItem->CreateMenu())
            return;
        mainStatusItem->setImage(LectavoMenu::picture(QStringLiteral("statusitem")));
        mainStatusItem->setToolTip(GlobalMod::shownTitle());

        frmMain &w = mainWindow();
        auto m = std::make_unique<fw::DesktopMenuItem>();
        // The menu owns the new entry; the pointer returned is for adding a submenu or a check
        // mark.
        auto add = [&](const QString &text, std::int64_t tag, const char *picture) {
            return &m->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(text, tag, picture));
        };
        if (OcravoMod::state().scanningAvailable && facets::toolbarChoices(w).toolScanShowing) {
            if (currentTarget == LectavoType::Main || currentTarget == LectavoType::Nerida) {
                // Here tag 11 is the heading of a submenu whose entries carry 111 to 113. For the
                // SE target below, tag 11 is the command itself and means a scan from the screen.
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
        if (facets::toolbarChoices(w).toolDictateShowing)
            add(strDictate(), 12, "dictate_small");
        if (facets::toolbarChoices(w).toolHomophonesShowing)
            add(strHomophones(), 16, "homophones_small");
        if (facets::toolbarChoices(w).toolCheckShowing)
            add(strCheck(), 13, "check_small");
        if (facets::toolbarChoices(w).toolPredictShowing) {
            const bool on = commands().bPredicting();
            predictStatusMenuItem
                = add(strPredict(), 14, on ? "predict_on_small" : "predict_off_small");
            predictStatusMenuItem->setHasCheckMark(on);
        }
        if (facets::toolbarChoices(w).toolSaveAudioShowing)
            add(strSaveAudio(), 15, "saveaudio_small");
        add(GlobalMod::strSettings(), 18, "settings_small");
        const std::vector<QString> profiles = commands().languageProfileList();
        // A single profile leaves nothing to switch to, so the submenu appears from two profiles
        // on.
        if (profiles.size() >= 2) {
            m->AddMenu(MyCocoaMenuItemMBS::separator());
            const QString active = GlobalMod::state().appLanguage;
            // The heading's tag 39 lies just below the profile range, so statusMenuAction does
            // nothing for it.
            fw::DesktopMenuItem *sm = add(facets::languages(w).GetFlagEmoji(active)
                    + QStringLiteral(" ") + strLanguageProfile(),
                39, nullptr);
            for (std::size_t i = 0; i < profiles.size(); ++i) {
                // The tag carries the position in the list: the third profile has i = 2 and gets
                // 42, and statusMenuAction takes the 40 off again.
                auto &entry = sm->AddMenu(std::make_unique<MyCocoaMenuItemMBS>(
                    facets::languages(w).GetFlagEmoji(profiles[i]) + QStringLiteral(" ")
                        + facets::voiceSelection(w).GetLocalisedLanguageName(profiles[i]),
                    40 + std::int64_t(i)));
                entry.setHasCheckMark(fw::textEquals(profiles[i], active));
            }
        }
        m->AddMenu(MyCocoaMenuItemMBS::separator());
        add(strShowToolbar(), 19, "exitmenubar");
        m->AddMenu(MyCocoaMenuItemMBS::separator());
        add(GlobalMod::strQuitApp().replace(QStringLiteral("{0}"), GlobalMod::shownTitle()), 20,
            "quit");
        // The desktop has no Dock: its menu is offered at the foot of the tray menu.
        if (appDel) {
            // The result is null for the Pomerel target, and then no Dock section is added. The
            // entries are cloned because the delegate keeps its own menu while the tray menu must
            // own what it holds.
            if (fw::DesktopMenuItem *dock = appDel->applicationDockMenu()) {
                m->AddMenu(MyCocoaMenuItemMBS::separator());
                for (int i = 0; i < dock->Count(); ++i)
                    m->AddMenu(dock->MenuAt(i).Clone());
            }
        }
        mainStatusItem->setMenu(std::move(m));

        // The old Play item goes even when the tool is no longer shown, so switching it off
        // removes the icon.
        if (playStatusItem)
            playStatusItem->Close();
        if (facets::toolbarChoices(w).toolPlayShowing) {
            playStatusItem = std::make_unique<fw::StatusItem>();
            if (!playStatusItem->CreateMenu())
                return;
            playStatusItem->setImage(LectavoMenu::picture(QStringLiteral("play_small")));
            playStatusItem->setToolTip(GlobalMod::shownTitle() + QStringLiteral(": ") + strPlay());
            playStatusItem->Action = [this] {
                playStatusItemAction();
            };
            // Has to agree with the picture set above, because playStatusItemAction chooses
            // between play and stop by this flag.
            showingPlayIcon = true;
        }
        // The order of the test matters: ShouldShowPopover counts a showing each time it is asked,
        // so it must not run when no hint is wanted.
        if (showDockingHint && ShouldShowPopover(QStringLiteral("TimesPopoverShownOnDock")))
            facets::windowControls(w).tmrShowPopover.setRunMode(fw::Timer::RunModes::Single);
    });
}

// Tags 1 to 3 come from the Dock menu, 11 to 20 from the tray menu, 111 to 113 from its scan
// submenu, and from 40 on they stand for language profiles. A tag without a case and below 40 is
// ignored.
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
        // True skips a step that the menu bar's Dictate item, passing false, does not skip.
        c.PressDictate(true);
        break;
    case 13:
        c.PressCheck(false);
        break;
    case 14:
        // Asks for the opposite of the present state, taken from the prediction facet and not from
        // the entry's check mark.
        c.PressPrediction(!c.bPredicting());
        break;
    case 16:
        c.PressHomophones();
        break;
    case 18:
        // The settings belong to the main window, so focus and toolbar come back before they are
        // opened.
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
            // The list is read again here and may be shorter than when the menu was built, hence
            // the range check. Tag 42 gives index 2, which throws when just two profiles are left.
            const std::vector<QString> profiles = c.languageProfileList();
            const std::size_t index = std::size_t(tag - 40);
            if (index >= profiles.size())
                throw fw::Error(ERANGE, QStringLiteral("no profile at %1").arg(index));
            // Choosing the active profile again changes nothing, so no language change is started.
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

// Makes a fresh menu on each call and keeps ownership. The pointer returned is good until the next
// call, which destroys the menu it refers to.
fw::DesktopMenuItem *MyApplicationDelegate::applicationDockMenu()
{
    // The lambda states its return type because one path returns nullptr and the other a menu
    // pointer, and the compiler could not deduce a common type.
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

// Asking uses up a showing: with a stored count of 0 or 1 it writes 1 or 2 and returns true, and
// from 2 on it returns false. The hint is thus granted twice for each key. Without a defaults
// domain nothing can be stored and the answer stays true.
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

namespace {
// Where the hint stands: centred under the tray icon where the desktop tells the icon's place
// (above it when the tray lies in the lower half of its screen), within that screen's free
// area; else at the top right of the main screen, below the panel, where trays usually are.
fw::Rect dockingHintBounds(double width, double height, const std::optional<fw::Rect> &icon)
{
    constexpr double gap = 4;
    // With a free area starting at 0 and 1440 wide, a hint 300 wide gets its left edge at 1440 -
    // 300 - 8 = 1132.
    if (!icon) {
        const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(0);
        return { d.AvailableLeft + d.AvailableWidth - width - 8, d.AvailableTop + gap, width,
            height };
    }
    const double centreX = icon->Left + icon->Width / 2;
    const double centreY = icon->Top + icon->Height / 2;
    const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(
        fw::DesktopDisplay::DisplayIndexAt(int(centreX), int(centreY)));
    // The upper limit is raised to at least the lower one, since std::clamp requires that order; a
    // hint wider than the free area then starts at its left edge. In an area from 0 to 1440, an
    // icon centred at 1400 and a hint 300 wide give 1250, which is pulled back to 1140.
    const double left = std::clamp(centreX - width / 2, double(d.AvailableLeft),
        std::max(double(d.AvailableLeft), d.AvailableLeft + d.AvailableWidth - width));
    const bool trayAtTop = centreY < d.Top + d.Height / 2.0;
    // An icon at the top, from 0 to 24, puts the hint at 28. One starting at 1056 on a low panel
    // puts a hint 96 high at 1056 - 96 - 4 = 956.
    const double top = trayAtTop ? icon->Top + icon->Height + gap : icon->Top - height - gap;
    return { left,
        std::clamp(top, double(d.Top), std::max(double(d.Top), d.Top + d.Height - height)), width,
        height };
}
}  // namespace

// Runs when the show timer fires, after CreateStatusItem has set up the tray icon. It builds the
// hint window from scratch, measures the texts, places the window and then starts the timer that
// closes it.
void App::ShowPopover()
{
    fw::guard("App.ShowPopover", [&] {
        // The hint points at the status item: without one in the tray there is nothing to say.
        if (!mainStatusItem || !mainStatusItem->isCreated())
            throw fw::Error(0, QStringLiteral("no status item to show the docking hint at"));
        // An earlier hint is closed before dockingPopover is given the new window.
        HidePopover();
        const QString title = texts::fillPlaceholder(
            strDocked(), QStringLiteral("{0}"), GlobalMod::shownTitle(), texts::Occurrences::All);
        const QString description = strDockedDescription();
        constexpr std::int64_t margin = 8;
        constexpr std::int64_t iconSize = 32;
        // The wider of the two texts sets the width, rounded up so that a fraction of a point is
        // not cut off. Widths of 180.3 and 240.2 give 256.2, so textWidth is 257 and the box 273.
        const std::int64_t textWidth = std::int64_t(std::ceil(std::max(
            GlobalMod::GetStringWidth(title) + 16, GlobalMod::GetStringWidth(description) + 16)));
        const std::int64_t width = textWidth + 2 * margin;

        auto hint = std::make_unique<fw::DesktopWindow>(fw::DesktopWindow::Kinds::FramelessBox);
        hint->setTitle(title);
        // Each colour group holds the light colour first and the dark one second, so the hint
        // suits both appearances.
        const fw::ColorGroup paper(fw::Color::RGB(246, 246, 246), fw::Color::RGB(44, 44, 46));
        const fw::ColorGroup ink(fw::Color::Black(), fw::Color::White());
        hint->setBackgroundColor(paper);
        hint->setHasBackgroundColor(true);
        auto &frame = hint->AddControl<fw::DesktopRectangle>(QStringLiteral("rctFrame"));
        frame.setFillColor(paper);
        frame.setBorderColor(
            fw::ColorGroup(fw::Color::RGB(176, 176, 176), fw::Color::RGB(96, 96, 96)));
        // A provisional height; the final one is set below, once the labels have been measured.
        frame.setBounds(0, 0, width, 96);
        auto &icon = hint->AddControl<fw::DesktopCanvas>(QStringLiteral("imgIcon"));
        icon.setParent(&frame);
        icon.setTransparent(true);
        icon.setBackdrop(GlobalMod::GetAppIcon(iconSize));
        // The window owns the labels, and the references stay good because moving the unique_ptr
        // later does not move the window.
        auto line = [&](const QString &name, const QString &text) -> fw::DesktopLabel & {
            auto &l = hint->AddControl<fw::DesktopLabel>(name);
            l.setParent(&frame);
            l.setText(text);
            l.setTextAlignment(fw::TextAlignments::Center);
            l.setTextColor(ink);
            return l;
        };
        fw::DesktopLabel &titleLine = line(QStringLiteral("lblTitle"), title);
        fw::DesktopLabel &descriptionLine = line(QStringLiteral("lblDescription"), description);
        // Seen from the top: the icon centred, the title, the description; a line that needs
        // more than 16 points in this machine's font gets it, and the box grows with it.
        const std::int64_t lineHeight = std::max<std::int64_t>(
            16, std::max(titleLine.TextHeight(textWidth), descriptionLine.TextHeight(textWidth)));
        // Four margins lie above the icon, between the three rows and below the last. With lines
        // of 16 this is 32 + 32 + 32 = 96.
        const std::int64_t height = 4 * margin + iconSize + 2 * lineHeight;
        // The 16 equals the two side margins, so the icon is centred on the full box: for a
        // textWidth of 257 its left edge is at 136 - 16 = 120.
        icon.setBounds((textWidth + 16) / 2 - iconSize / 2, margin, iconSize, iconSize);
        titleLine.setBounds(margin, 2 * margin + iconSize, textWidth, lineHeight);
        descriptionLine.setBounds(
            margin, 3 * margin + iconSize + lineHeight, textWidth, lineHeight);
        frame.setBounds(0, 0, width, height);

        // Placed here, not centred by its first showing.
        hint->setDefaultLocation(fw::DesktopWindow::Locations::Default);
        // Place may have no value, in which case the hint goes to the top right of the main
        // screen. The bounds are set before opening, so the window does not jump.
        hint->setBounds(dockingHintBounds(double(width), double(height), mainStatusItem->Place()));
        hint->Open();
        hint->Show();
        // The member keeps the window alive after this function returns.
        dockingPopover = std::move(hint);
        // The timer fires once and its action, set in connectShellTimers, calls HidePopover.
        facets::windowControls(mainWindow()).tmrHidePopover.setRunMode(fw::Timer::RunModes::Single);
    });
}

void App::HidePopover()
{
    fw::guard("App.HidePopover", [&] {
        // Both tests are needed: there is no window before the first hint, and one already closed
        // remains in the member until the next hint replaces it.
        if (dockingPopover && dockingPopover->isOpen())
            dockingPopover->Close();
    });
}
