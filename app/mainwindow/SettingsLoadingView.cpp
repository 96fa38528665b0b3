// The toolbar and view settings (which buttons the toolbar shows per edition,
// captions, button size) and the Extras lists of the main edition.
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "extras/ExtrasLaunch.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/SettingsLoading.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Text.h"
#include "platform/macos/Workspace.h"
#include "scanning/OcravoMod.h"

#include <QVariantMap>

namespace settingsload {

namespace {

// All settings read in this file are top-level keys, so none of them depends on fetchProfile() or
// on the profile's language code.
constexpr Scope Top = Scope::TopLevel;

// Whether the menu bar shows the Dictate command (the portable build's default
// for the Dictate button); true when the bar has no such item.
bool dictateMenuVisible(frmMain &window)
{
    if (fw::DesktopMenuBar *bar = facets::window(window).MenuBar()) {
        if (fw::DesktopMenuItem *item = bar->FindItem(QStringLiteral("mnuDictate")))
            return item->Visible();
    }
    return true;
}

}  // namespace

// Fills the toolbar flags first, then the caption and size settings with their controls. The
// fallbacks matter mainly in the portable build: in the regular build an absent top-level key
// reads as false, and a fallback is used just for a value of the wrong kind.
void SettingsLoader::viewSettings()
{
    splash(AppTexts::strLoadingSettings());
    const SettingsReader &r = *reader_;
    const LectavoType edition = App::shared().currentTarget;
    // These three flags drive every edition test below. Main has the widest set of buttons; SE and
    // Pomerel each leave some out.
    const bool e0 = edition == LectavoType::Main;
    const bool e1 = edition == LectavoType::SE;
    const bool e3 = edition == LectavoType::Pomerel;

    // A flag whose key is not read keeps its value: the edition lacks that
    // button.
    if (!e3) {
        facets::toolbarChoices(m_).toolPlayShowing
            = r.Boolean(Top, QStringLiteral("ShowPlay"), true);
        facets::toolbarChoices(m_).toolStopShowing
            = r.Boolean(Top, QStringLiteral("ShowStop"), true);
    }
    // Without scanning the button is forced off and "ShowScan" is not read. The stored choice is
    // not touched here, so it counts again on a load where scanning is available.
    if (e3 || !OcravoMod::state().scanningAvailable)
        facets::toolbarChoices(m_).toolScanShowing = false;
    else
        facets::toolbarChoices(m_).toolScanShowing
            = r.Boolean(Top, QStringLiteral("ShowScan"), true);
    if (!e3) {
        // The menu is looked up before the setting is read, even when a stored value makes the
        // answer unnecessary, so the menu bar should be in its final state for this edition by
        // now.
        facets::toolbarChoices(m_).toolDictateShowing
            = r.Boolean(Top, QStringLiteral("ShowDictate"), dictateMenuVisible(m_));
    }
    // Font and spacing are the two buttons whose fallback is false: they belong to Main and start
    // hidden unless a setting shows them.
    if (e0) {
        facets::toolbarChoices(m_).toolFontShowing
            = r.Boolean(Top, QStringLiteral("ShowFont"), false);
        facets::toolbarChoices(m_).toolSpacingShowing
            = r.Boolean(Top, QStringLiteral("ShowSpacing"), false);
    }
    // Pomerel keeps homophones and Check, while SE has neither; the Predict test below leaves out
    // both editions.
    if (!e1) {
        facets::toolbarChoices(m_).toolHomophonesShowing
            = r.Boolean(Top, QStringLiteral("ShowHomophones"), true);
        facets::toolbarChoices(m_).toolCheckShowing
            = r.Boolean(Top, QStringLiteral("ShowCheck"), true);
    }
    if (!e3 && !e1)
        facets::toolbarChoices(m_).toolPredictShowing
            = r.Boolean(Top, QStringLiteral("ShowPredict"), true);
    if (!e3)
        facets::toolbarChoices(m_).toolSaveAudioShowing
            = r.Boolean(Top, QStringLiteral("ShowSaveAudio"), true);
    if (e0)
        facets::toolbarChoices(m_).toolExtrasShowing
            = r.Boolean(Top, QStringLiteral("ShowExtras"), true);
    // Set for every edition and without reading a key, so no stored setting can bring this button
    // up.
    facets::toolbarChoices(m_).toolDictionaryShowing = false;

    // tabViewShowing must have been decided before this method runs. Without the tab its controls
    // are not filled and stored values are ignored: captions and regular size are then simply on.
    if (facets::settingsTabs(m_).tabViewShowing) {
        facets::toolbarChoices(m_).showCaptions
            = r.Boolean(Top, QStringLiteral("ShowCaptions"), true);
        facets::toolbarChoices(m_).toolbarButtonSizeRegular
            = r.Boolean(Top, QStringLiteral("ButtonSizeRegular"), true);
        facets::viewControls(m_).chkShowCaptions.setValue(facets::toolbarChoices(m_).showCaptions);
        // One Boolean drives both size options: index 0 is the regular size and index 1 gets the
        // opposite, so exactly one of the two is given true.
        facets::viewControls(m_).optButtonSize(0).setValue(
            facets::toolbarChoices(m_).toolbarButtonSizeRegular);
        facets::viewControls(m_).optButtonSize(1).setValue(
            !facets::toolbarChoices(m_).toolbarButtonSizeRegular);
    } else {
        facets::toolbarChoices(m_).showCaptions = true;
        facets::toolbarChoices(m_).toolbarButtonSizeRegular = true;
    }
}

// Rebuilds the four Extras lists from the settings and then opens the startup entries, so each
// call in the Main edition launches them again. Other editions return at once: their lists stay as
// they were and nothing is opened.
void SettingsLoader::extrasSettings()
{
    if (App::shared().currentTarget != LectavoType::Main)
        return;
    const SettingsReader &r = *reader_;
    SettingsLoadingFacet &lists = facets::settingsLoading(m_);
    // Both lists are appended to below; without clearing, a second load would double the menu
    // entries and the ones held back.
    lists.extrasFiles.clear();
    lists.extrasFilesHeldBack.clear();
    if (!r.isPortable()) {
        // An entry whose application cannot be found now (an unmounted disk, a removed
        // program) is left out of the menu, and so is one without a usable address; each is
        // stored back as it was read, so it comes back with its disk and nothing is lost.
        const QVariantList stored = r.List(Top, QStringLiteral("ExtrasFiles"));
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const QVariant &element = stored.at(i);
            // The continue goes to the next stored entry, while a break leaves just the switch and
            // reaches the push_back below it. A new state that ends in break is therefore held
            // back as well.
            switch (extras::entryState(element)) {
            case extras::EntryState::Usable:
                lists.extrasFiles.push_back(element);
                continue;
            case extras::EntryState::Malformed:
                // The line carries the tag of the section now reading, and counts from 1 for the
                // reader of the log: index 0 is reported as entry 1.
                fw::reportFailure(r.section(), WrongKindNumber,
                    QStringLiteral("Entry %1 of “ExtrasFiles” has no address that can be "
                                   "opened; it is left out of the menus and kept as stored")
                        .arg(i + 1));
                break;
            // Held back without a log line, since a disk that is not mounted is an ordinary state
            // and not a bad setting.
            case extras::EntryState::Missing:
                break;
            }
            // The index is the place in the stored list, not in extrasFiles. With three entries of
            // which the second is missing, extrasFiles gets the first and third, and this list
            // gets index 1 with its element, so the old order can be restored.
            lists.extrasFilesHeldBack.push_back({ std::size_t(i), element });
        }
        // Startup and quit entries are taken over as stored, without the entryState() check;
        // whether a startup entry exists is tested when it is opened.
        lists.extrasFilesOnStartup.clear();
        for (const QVariant &v : r.List(Top, QStringLiteral("ExtrasFilesOnStartup")))
            lists.extrasFilesOnStartup.push_back(v);
        lists.extrasFilesOnQuit.clear();
        for (const QVariant &v : r.List(Top, QStringLiteral("ExtrasFilesOnQuit")))
            lists.extrasFilesOnQuit.push_back(v);
    } else {
        const QString app = GlobalMod::state().appFolder.isNull()
            ? QString()
            : GlobalMod::state().appFolder.NativePath();
        // Addresses and titles are paired by position, so this list and defaultTitles must keep
        // the same length and order. An entry added to one needs its partner in the other.
        const QStringList defaultUrls { QStringLiteral("/System/Applications/Calculator.app"),
            app + QStringLiteral("/Mirrik USB.app"), app + QStringLiteral("/Folivo.app"),
            app + QStringLiteral("/Hazen USB.app"), app + QStringLiteral("/Brevon USB.app"),
            app + QStringLiteral("/Daskel USB.app") };
        const QStringList defaultTitles { AppTexts::strCalculator(), QStringLiteral("Mirrik"),
            QStringLiteral("Folivo"), QStringLiteral("Hazen"), QStringLiteral("Brevon"),
            QStringLiteral("Daskel") };
        // Despite its name this does not build a single text: it wraps each string in a QVariant,
        // the form that List() takes as its fallback.
        auto joined = [](const QStringList &items) {
            QVariantList out;
            for (const QString &s : items)
                out.append(s);
            return out;
        };
        const QVariantList urls = r.List(Top, QStringLiteral("ExtrasFiles"), joined(defaultUrls));
        const QVariantList titles
            = r.List(Top, QStringLiteral("ExtrasFilesTitles"), joined(defaultTitles));
        // The address list sets the number of entries. With six addresses and four titles the last
        // two get an empty title; surplus titles are ignored.
        for (qsizetype i = 0; i < urls.size(); ++i) {
            QVariantMap entry;
            entry.insert(QStringLiteral("url"), urls.at(i).toString());
            entry.insert(
                QStringLiteral("title"), i < titles.size() ? titles.at(i).toString() : QString());
            // Missing and malformed entries are treated alike here: both are held back with their
            // index, and neither is logged.
            if (extras::entryState(entry) == extras::EntryState::Usable)
                lists.extrasFiles.push_back(entry);
            else
                lists.extrasFilesHeldBack.push_back({ std::size_t(i), entry });
        }
        lists.extrasFilesOnStartup.clear();
        for (const QVariant &v : r.List(Top, QStringLiteral("ExtrasFilesOnStartup")))
            lists.extrasFilesOnStartup.push_back(v);
        lists.extrasFilesOnQuit.clear();
        for (const QVariant &v : r.List(Top, QStringLiteral("ExtrasFilesOnQuit")))
            lists.extrasFilesOnQuit.push_back(v);
    }
    // Must come after the branches above, which have just refilled extrasFilesOnStartup; called
    // earlier, it would open the entries of the previous load.
    openExtrasStartupEntries();
}

// Takes each entry as a text path and brings the application forward or starts it, in list order.
// The list itself is not changed.
void SettingsLoader::openExtrasStartupEntries()
{
    for (const QVariant &entry : facets::settingsLoading(m_).extrasFilesOnStartup) {
        const fw::FolderItem item(entry.toString());
        // An entry whose file is not there now is passed over silently and stays in the list.
        if (item.isNull() || !item.Exists())
            continue;
        // A hook, when set, takes over the opening of every existing item, and none of the
        // platform code below runs for it.
        if (hooks().openItem) {
            hooks().openItem(item);
        } else if (item.HasExtension(QStringLiteral("app")) && item.IsFolder()) {
            // A macOS application is a folder ending in ".app". One that runs already is found
            // again by its bare name, so "Folivo.app" is brought forward as "Folivo".
            if (GlobalMod::IsAppRunning(item))
                GlobalMod::BringProcessWithNameToFront(item.NameWithoutExtension());
            else
                macos::Workspace::openApplication(item);
        } else {
            // A desktop entry or a program starts from its own argument list; one that
            // cannot is logged and the next one opens.
            fw::guard("frmMain.LoadSettings (Extras settings)", [&] {
                // One that runs already is only brought to the front.
                if (!extras::bringRunningToFront(item))
                    extras::startApplication(item);
            });
        }
    }
}

}  // namespace settingsload
