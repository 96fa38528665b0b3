// The language profiles: the list and the active profile, adding and removing profiles, the
// switch between profiles, the profile menu and the language button, and the flags.
#include "mainwindow/LanguagesFacet.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "checking/CheckCommandsFacet.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LaunchFacet.h"
#include "core/LectavoMenu.h"
#include "input/InputFacet.h"
#include "input/KeystrokesFacet.h"
#include "mainwindow/LanguageTable.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/Text.h"
#include "platform/framework/Toolbar.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "prediction/PredictionDictionariesFacet.h"
#include "prediction/PredictionTrainingFacet.h"
#include "reading/VoiceSelectionFacet.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The same two keys serve both stores. The preferences store holds the list as a string array; the
// portable settings hold it as one comma-separated text.
const QString kList = QStringLiteral("languageProfileList");
const QString kActive = QStringLiteral("languageProfile");
const QString kArrow = QStringLiteral(" \u25BE");

// A language code as the profiles use them ("sv", "en-GB"): it names a folder and a key of the
// store, so nothing else (a path, an empty text) may become one.
bool isLanguageCode(const QString &code)
{
    // The whole text must match: a part of two or three letters, then optional hyphenated parts of
    // two to eight letters or digits. "sv" and "en-GB" pass; "", "e", "en_GB" and "../sv" do not.
    // The pattern is static, so it is built once, at the first call.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$"));
    return pattern.match(code).hasMatch();
}

// Compares by fw::textEquals, as the removal of a profile and the menu's check marks do, so that
// all of them agree on when two codes are the same.
bool listHas(const std::vector<QString> &list, const QString &code)
{
    return std::any_of(list.begin(), list.end(), [&](const QString &c) {
        return fw::textEquals(c, code);
    });
}

fw::DesktopMenuItem &profileMenu()
{
    return App::shared().menu().item(QStringLiteral("mnuLanguageProfile"));
}

// The separator follows the menu item, so that hiding the profiles leaves no stray line in the
// menu.
void showProfileMenu(bool visible)
{
    App::shared().menu().setVisible(QStringLiteral("mnuLanguageProfile"), visible);
    App::shared().menu().setVisible(QStringLiteral("LanguageProfileSeparator"), visible);
}

// A profile item of the profile menu: its tag is the profile's code, and choosing it switches
// to that profile unless it is the active one.
class languageMenuItem : public fw::DesktopMenuItem
{
public:
    using fw::DesktopMenuItem::DesktopMenuItem;
    bool MenuItemSelected() override
    {
        fw::guard("languageMenuItem.MenuItemSelected", [&] {
            const QString tag = Tag().toString();
            GlobalMod::DebugPrint(QStringLiteral("Language menu item pressed. Tag = ") + tag
                + QStringLiteral(" Value = ") + Text());
            // ChangeLanguage does not itself compare the code with the active one; without this
            // test, choosing the checked item would save and reload all the settings for nothing.
            if (!fw::textEquals(tag, GlobalMod::state().appLanguage))
                facets::languages().ChangeLanguage(tag);
        });
        return false;
    }

protected:
    // Gives a blank item of this same class, so that a cloned profile item keeps the
    // MenuItemSelected above. The language button pops up such a clone, and its items have to
    // switch profiles as the originals do.
    std::unique_ptr<fw::DesktopMenuItem> cloneItem() const override
    {
        return std::make_unique<languageMenuItem>();
    }
    bool handlesSelection() const override { return true; }
};

}  // namespace

// Keeps a reference and owns nothing: the button has to outlive this wrapper.
MyNSButtonMBS::MyNSButtonMBS(fw::DesktopButton &b)
    : button(b)
{ }

QString MyNSButtonMBS::title() const
{
    return button.Caption();
}

void MyNSButtonMBS::setTitle(const QString &title)
{
    button.setCaption(title);
}

bool MyNSButtonMBS::hidden() const
{
    return !button.Visible();
}

void MyNSButtonMBS::setHidden(bool hidden)
{
    button.setVisible(!hidden);
}

void LanguagesFacet::LoadLanguageProfiles()
{
    fw::guard("frmMain.LoadLanguageProfiles", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadLanguageProfiles"));
        // Comes before any reading of the store, because the conversion writes the old file's
        // values there and the list read further down has to include them.
        if (!App::shared().usbBuild && !links.settingsStoring.preferencesFolder.isNull()) {
            const fw::FolderItem legacy = links.settingsStoring.preferencesFolder.Child(
                links.settingsStoring.prefFileStartNoLang
                + QStringLiteral(".languageProfiles.ini"));
            if (legacy.Exists())
                ConvertSettingsToPlist(legacy, false);
        }
        // A reference into the global state: each assignment to active below changes the program's
        // active profile at once.
        QString &active = GlobalMod::state().appLanguage;
        if (active.isEmpty())
            active = GlobalMod::strLanguage();
        links.settingsStoring.LoadDefaultSettings();
        // This edition takes its code from the target alone and leaves before the stored list is
        // read. The return ends only the guarded block, and the button, keyboard and menu steps at
        // its end are skipped.
        if (App::shared().currentTarget == LectavoType::Pomerel) {
            active = App::shared().currentPomerelTarget == PomerelType::English
                ? QStringLiteral("en-GB")
                : QStringLiteral("sv");
            languageProfileList.clear();
            showProfileMenu(false);
            return;
        }
        QStringList stored;
        QString wanted;
        if (!App::shared().usbBuild) {
            if (!links.settingsLoading.userPrefs)
                throw fw::Error(0, QStringLiteral("The preferences store is missing"));
            // A missing key gives an empty list here, which ends in the fallback to the interface
            // language below. The portable branch instead falls back to the default list of the
            // interface language, so "da" starts with da, en-GB and de.
            stored
                = links.settingsLoading.userPrefs->stringArrayForKey(kList).value_or(QStringList());
            wanted = links.settingsLoading.userPrefs->stringForKey(kActive);
        } else {
            if (!links.settingsLoading.usbSettingsDictionary)
                throw fw::Error(0, QStringLiteral("The portable settings are missing"));
            stored = fw::split(links.settingsLoading.usbSettingsDictionary->LookupText(kList,
                                   GetDefaultLanguageListFromLanguage(GlobalMod::strLanguage())),
                QStringLiteral(","));
            wanted = links.settingsLoading.usbSettingsDictionary->LookupText(
                kActive, GlobalMod::strLanguage());
        }
        // Codes name folders and store keys: anything else in the store is left out, and a
        // code is kept once.
        languageProfileList.clear();
        // Keeps the stored order, which is also the menu's: "sv", "en-GB", "sv", "../x" becomes
        // sv, en-GB.
        for (const QString &c : stored) {
            if (isLanguageCode(c) && !listHas(languageProfileList, c))
                languageProfileList.push_back(c);
        }
        // A malformed code is treated like a missing one: active then keeps the value it had on
        // entry, or the interface language if it had none.
        if (!wanted.isEmpty() && !isLanguageCode(wanted)) {
            GlobalMod::DebugPrint(QStringLiteral("frmMain.LoadLanguageProfiles Error (22): The "
                                                 "stored language profile is no language code"));
            wanted.clear();
        }
        if (!wanted.isEmpty())
            active = wanted;
        // An empty list overrules the stored active profile as well: the interface language
        // becomes active and the menu disappears.
        if (!languageProfileList.empty()) {
            if (languageButton)
                languageButton->setTitle(GetFlagEmoji(active) + kArrow);
            showProfileMenu(true);
        } else {
            active = GlobalMod::strLanguage();
            showProfileMenu(false);
        }
        // These steps read the list and the active code from the shared state, so they have to
        // follow the choice made above.
        ConfigureLanguageButton();
        links.keystrokes.CheckKeyboardLayout();
        LoadLanguageMenus();
        LoadUILanguageOptions();
    });
}

QString LanguagesFacet::profileAtNextLoad() const
{
    const App &app = App::shared();
    if (app.usbBuild || app.currentTarget == LectavoType::Pomerel
        || !links.settingsLoading.userPrefs)
        return {};
    const SettingsStoringFacet &storing = links.settingsStoring;
    if (!storing.preferencesFolder.isNull()) {
        // If one of these files exists, its conversion could still change what the store says, so
        // no answer is given.
        for (const QString &legacy :
            { QString(storing.prefFileStartNoLang + QStringLiteral(".languageProfiles.ini")),
                QString(storing.prefFileStart + QStringLiteral(".settings")),
                QString(storing.prefFileStartNoLang + QStringLiteral(".settings")) }) {
            if (storing.preferencesFolder.Child(legacy).Exists())
                return {};
        }
    }
    // As LoadLanguageProfiles chooses.
    const QStringList stored
        = links.settingsLoading.userPrefs->stringArrayForKey(kList).value_or(QStringList());
    const QString wanted = links.settingsLoading.userPrefs->stringForKey(kActive);
    // True for an empty list as well as for one with no valid code, the two cases in which
    // LoadLanguageProfiles ends up with an empty profile list. With no stored active profile the
    // answer is the interface language; with one, even a malformed one, it is empty.
    if (std::none_of(stored.begin(), stored.end(), isLanguageCode)) {
        // The interface language's profile, which a stored one may sway: told only without.
        return wanted.isEmpty() ? GlobalMod::strLanguage() : QString();
    }
    if (!wanted.isEmpty() && isLanguageCode(wanted))
        return wanted;
    // Reached when the list has a valid code but the stored active profile is empty or malformed.
    // The load would then keep the current profile, or take the interface language when there is
    // none yet.
    const QString &active = GlobalMod::state().appLanguage;
    return active.isEmpty() ? GlobalMod::strLanguage() : active;
}

// Writes the whole list, replacing the stored one. It throws when the store is missing, so it has
// to be called inside a guard, and it leaves synchronize to the caller.
void LanguagesFacet::storeProfileList()
{
    if (!App::shared().usbBuild) {
        if (!links.settingsLoading.userPrefs)
            throw fw::Error(0, QStringLiteral("The preferences store is missing"));
        links.settingsLoading.userPrefs->setStringArrayValue(
            kList, QStringList(languageProfileList.begin(), languageProfileList.end()));
    } else {
        if (!links.settingsLoading.usbSettingsDictionary)
            throw fw::Error(0, QStringLiteral("The portable settings are missing"));
        // sv and en-GB are stored as "sv,en-GB". isLanguageCode admits no comma, so the split in
        // LoadLanguageProfiles gives back the same codes.
        links.settingsLoading.usbSettingsDictionary->setValue(kList,
            QStringList(languageProfileList.begin(), languageProfileList.end())
                .join(QLatin1Char(',')));
    }
}

void LanguagesFacet::LanguageProfileAdd(const QString &code, bool reload)
{
    fw::guard("frmMain.LanguageProfileAdd", [&] {
        GlobalMod::DebugPrint(QStringLiteral("LanguageProfileAdd: ") + code);
        // A code already in the list is no error: nothing is stored, but a requested reload still
        // runs. A malformed new code throws before the list is touched, and the reload is then
        // skipped too.
        if (!listHas(languageProfileList, code)) {
            if (!isLanguageCode(code))
                throw fw::Error(22, QStringLiteral("No language code: ") + code);
            languageProfileList.push_back(code);
            storeProfileList();
            // userPrefs needs no test of its own here: storeProfileList has already thrown if it
            // is null.
            if (!App::shared().usbBuild)
                (void)links.settingsLoading.userPrefs->synchronize();
        }
        if (reload)
            LoadLanguageProfiles();
    });
}

void LanguagesFacet::LanguageProfileRemove(const QString &code, bool reload)
{
    fw::guard("frmMain.LanguageProfileRemove", [&] {
        GlobalMod::DebugPrint(QStringLiteral("LanguageProfileRemove: ") + code);
        const auto at = std::find_if(
            languageProfileList.begin(), languageProfileList.end(), [&](const QString &c) {
                return fw::textEquals(c, code);
            });
        // A code that is not in the list leaves the store as it is; only the reload, if requested,
        // still happens.
        if (at != languageProfileList.end()) {
            languageProfileList.erase(at);
            storeProfileList();
            const QString &active = GlobalMod::state().appLanguage;
            // Removing the active sv from sv, en-GB, de stores en-GB as the next active profile.
            // Removing another profile, or the last one left, stores the current code again. Only
            // the store changes here: appLanguage follows when LoadLanguageProfiles next runs.
            const QString next = fw::textEquals(code, active) && !languageProfileList.empty()
                ? languageProfileList.front()
                : active;
            if (!App::shared().usbBuild) {
                links.settingsLoading.userPrefs->setStringValue(kActive, next);
                (void)links.settingsLoading.userPrefs->synchronize();
            } else {
                links.settingsLoading.usbSettingsDictionary->setValue(kActive, next);
            }
        }
        if (reload)
            LoadLanguageProfiles();
    });
}

void LanguagesFacet::ChangeLanguage(const QString &code)
{
    frmMain &m = self();
    // A switch chosen while another one waits for events would save half-loaded settings
    // under a code that has already changed: it is refused, as one while loading is, and as
    // one while a training writes into the profile's dictionary.
    if (links.launch.loading || switchingLanguageProfiles || links.predictionTraining.isTraining)
        return;
    fw::guard("frmMain.ChangeLanguage", [&] {
        // Checked before anything changes, so a malformed code leaves the current profile, its
        // settings and the controls untouched.
        if (!isLanguageCode(code))
            throw fw::Error(22, QStringLiteral("No language code: ") + code);
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ChangeLanguage"));
        fw::Dictionary languageSet;
        languageSet.setValue(QStringLiteral("language_set"), code);
        // Sent before the switch itself, so the event also goes out when a later step fails.
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("LanguageChanged"),
            QStringLiteral("Settings"), QStringLiteral("NA"), languageSet);
        switchingLanguageProfiles = true;
        dialectEnabled = false;
        // Whatever happens below, the controls come back and the switch ends.
        struct Restore
        {
            // A local struct cannot use the captured links or this, so it carries the window and
            // reaches the controls and the facet through it.
            frmMain &m;
            ~Restore()
            {
                // Runs at the normal end and also when an exception leaves the block. After a
                // complete switch the controls are already enabled, and enabling them again
                // changes nothing.
                facets::windowControls(m).tpSettings.setEnabled(true);
                facets::windowControls(m).btnClose.setEnabled(true);
                facets::windowControls(m).tlbMain.setEnabled(true);
                facets::languages(m).switchingLanguageProfiles = false;
                facets::languages(m).dialectEnabled = true;
            }
        } restore { m };
        links.window.setTitle(App::strLoadingSettings() + QStringLiteral("..."));
        // The event runs below let the user click in the middle of the switch. With these
        // disabled, the settings pane, the close button and the toolbar cannot act on settings
        // that are half exchanged.
        links.windowControls.tpSettings.setEnabled(false);
        links.windowControls.btnClose.setEnabled(false);
        links.windowControls.tlbMain.setEnabled(false);
        // Gives the new title and the disabled controls a chance to appear before the saving and
        // loading begin.
        fw::doEventsFor(20);
        // Has to come before appLanguage changes, since the settings are saved under the active
        // code. Going from sv to de, sv's settings are saved first; in the reverse order they
        // would land under de.
        links.settingsStoring.SaveSettings();
        GlobalMod::state().appLanguage = code;
        // The store names the profile now in force at once, so that a later reload of the
        // profiles (the profiles window closing) keeps it and its settings stay its own.
        if (!App::shared().usbBuild && links.settingsLoading.userPrefs) {
            links.settingsLoading.userPrefs->setStringValue(kActive, code);
            (void)links.settingsLoading.userPrefs->synchronize();
        } else if (links.settingsLoading.usbSettingsDictionary) {
            links.settingsLoading.usbSettingsDictionary->setValue(kActive, code);
        }
        fw::doEventsFor(20);
        // The new language's dictionary loads beside the program from the prediction switch
        // when prediction is on (it asks at every key), else at the start of the first check.
        links.settingsLoading.LoadSettings();
        links.checkCommands.CheckHomophoneStatus();
        ConfigureLanguageButton();
        // Replaces the loading title set at the start, now that the new settings are in.
        links.settingsWindow.SetWindowTitle();
        // Enabled here rather than left to Restore, so that the event run below already shows them
        // usable. switchingLanguageProfiles stays set until the block ends, so another switch
        // chosen in that run is still refused.
        links.windowControls.tpSettings.setEnabled(true);
        links.windowControls.btnClose.setEnabled(true);
        links.windowControls.tlbMain.setEnabled(true);
        fw::doEventsFor(20);
        fw::DesktopMenuItem &menu = profileMenu();
        // Only moves the check mark. Item i belongs to list entry i because LoadLanguageMenus
        // inserted them in that order, and the items stay in place, including the one whose
        // selection may have started this switch.
        for (std::size_t i = 0; i < languageProfileList.size(); ++i) {
            // The menu's last item is no profile, so only indexes up to Count() - 2 may be used.
            // Two profiles need a count of at least 3; with a count of 2 the second profile throws
            // here instead of marking the last item.
            if (int(i) >= menu.Count() - 1)
                throw fw::Error(0, QStringLiteral("The profile menu misses items"));
            menu.MenuAt(int(i)).setHasCheckMark(
                fw::textEquals(languageProfileList[i], GlobalMod::state().appLanguage));
        }
        if (App::shared().mainStatusItem)
            App::shared().CreateStatusItem(false);
    });
}

void LanguagesFacet::LoadLanguageMenus()
{
    fw::guard("frmMain.LoadLanguageMenus", [&] {
        fw::DesktopMenuItem &menu = profileMenu();
        // Starts at the last but one item, which spares the final "Edit..." item, and goes
        // backwards so that a removal does not shift the indexes still to come. A count of 4
        // removes 2, 1 and 0; a count of 0 or 1 removes nothing.
        for (int i = menu.Count() - 2; i >= 0; --i)
            menu.RemoveMenuAt(i);
        for (std::size_t i = 0; i < languageProfileList.size(); ++i) {
            const QString &code = languageProfileList[i];
            // The second argument is the tag: the bare code, which MenuItemSelected hands to
            // ChangeLanguage. The visible text is only the flag and the name.
            auto item = std::make_unique<languageMenuItem>(GetFlagEmoji(code) + QStringLiteral(" ")
                    + links.voiceSelection.GetLocalisedLanguageName(code),
                code);
            item->setHasCheckMark(fw::textEquals(code, GlobalMod::state().appLanguage));
            // The first profile gets Ctrl-Cmd-1, the second Ctrl-Cmd-2; from the eleventh on there
            // is no shortcut.
            if (i < 10)
                item->setShortcut(QStringLiteral("Ctrl-Cmd-") + QString::number(i + 1));
            // Inserting at the list index puts the profiles in list order and pushes the "Edit..."
            // item along behind them.
            menu.AddMenuAt(int(i), std::move(item));
        }
    });
}

void LanguagesFacet::ConfigureLanguageButton()
{
    fw::guard("frmMain.ConfigureLanguageButton", [&] {
        GlobalMod::DebugPrint(QStringLiteral("frmMain.ConfigureLanguageButton"));
        // With fewer than two profiles there is nothing to switch to. An existing button is hidden
        // rather than destroyed, and the end of this routine shows it again once a second profile
        // exists.
        if (languageProfileList.size() < 2) {
            if (languageButton)
                languageButton->setHidden(true);
            return;
        }
        const QString title = GetFlagEmoji(GlobalMod::state().appLanguage) + kArrow;
        if (!languageButton) {
            // The window manager's title bar cannot hold a button: the toolbar's row, the
            // window's top row on this desktop, holds it at its right end, so that it shows
            // whether the settings pane is open or not.
            auto &b = links.window.AddControl<fw::DesktopButton>(QStringLiteral("languageButton"));
            b.setParent(&links.windowControls.tlbMain);
            // Locked to the right edge and not to the left, the button moves with the window's
            // right side when the width changes and keeps its own width.
            b.setLockLeft(false);
            b.setLockTop(true);
            b.setLockRight(true);
            b.setLockBottom(false);
            b.setFontSize(16);
            b.setAllowTabStop(false);
            // Captures this, so the facet has to exist for as long as the button can be pressed.
            b.Pressed = [this] {
                languageButton_Pressed();
            };
            // Set before the placing, because PlaceLanguageButton returns at once while
            // languageButton is null.
            languageButton = std::make_shared<MyNSButtonMBS>(b);
            languageButton->setTitle(title);
            PlaceLanguageButton();
            links.settingsWindow.SetWindowTitle();
            return;
        }
        languageButton->setTitle(title);
        // Comes before the placing, which widens the window only for a visible button.
        languageButton->setHidden(false);
        PlaceLanguageButton();
    });
}

void LanguagesFacet::PlaceLanguageButton()
{
    fw::guard("frmMain.PlaceLanguageButton", [&] {
        if (!languageButton)
            return;
        // The window gives the toolbar room for it (ShowButtonCaptions); a window still
        // narrower widens, so that the button covers no toolbar button.
        std::int64_t buttons = 0;
        // Finds the right edge of the rightmost visible toolbar button, rounded up so that a
        // fraction is not covered. Without visible buttons it stays 0.
        for (const fw::ToolbarItemFrame &f : links.windowControls.tlbMain.ItemFrames()) {
            if (!f.Hidden)
                buttons = std::max(buttons, std::int64_t(std::ceil(f.Left + f.Width)));
        }
        // The room is 46 + 2 * 4 = 54. If the toolbar's buttons end at 600.4, buttons is 601 and
        // the window needs 655: one of 640 is widened to 655, a wider one keeps its width.
        if (!languageButton->hidden() && links.window.Width() < buttons + languageButtonRoom)
            links.window.setWidth(buttons + languageButtonRoom);
        const std::int64_t bar = links.windowControls.tlbMain.BarHeight();
        // In a window 655 wide the button starts at 655 - 46 - 4 = 605, which leaves a gap of 4 on
        // both sides. A bar 40 high puts it at (40 - 23) / 2 = 8; in a bar lower than the button
        // the result would be negative and becomes 0.
        languageButton->button.setBounds(
            links.window.Width() - languageButtonWidth - languageButtonGap,
            std::max<std::int64_t>(0, (bar - languageButtonHeight) / 2), languageButtonWidth,
            languageButtonHeight);
    });
}

void LanguagesFacet::languageButton_Pressed()
{
    fw::guard("MyNSButtonMBS.Action", [&] {
        // A copy is popped up, so the original stays in the menu bar. It carries the check marks
        // of the moment and is released when this routine returns.
        std::unique_ptr<fw::DesktopMenuItem> copy = profileMenu().Clone();
        copy->PopUp(int(links.window.Left() + links.window.Width()), int(links.window.Top() + 4));
    });
}

QString LanguagesFacet::GetFlagEmoji(const QString &code)
{
    return fw::guard(
        "frmMain.GetFlagEmoji",
        [&]() -> QString {
            bool found = false;
            const QString flag = languages::flagOf(code, found);
            // An empty flag alone is not reported: a row may accept the code and have no flag.
            // Only a code that no row accepts is logged, and callers then show their text without
            // a flag.
            if (!found)
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.GetFlagEmoji: Missing flag emoji for code ") + code);
            return flag;
        },
        QString());
}

// Falls back to the text it was given, both when no row accepts it and when the lookup fails, so a
// profile with an unknown code still has a readable menu item. With no language passed to nameOf,
// the name comes in the interface language in force.
QString VoiceSelectionFacet::GetLocalisedLanguageName(const QString &language)
{
    return fw::guard(
        "frmMain.GetLocalisedLanguageName",
        [&]() -> QString {
            bool found = false;
            const QString name = languages::nameOf(language, found);
            if (found)
                return name;
            GlobalMod::DebugPrint(
                QStringLiteral(
                    "frmMain.GetLocalisedLanguageName: Missing language translation for code ")
                + language);
            return language;
        },
        language);
}
