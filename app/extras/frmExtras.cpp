// The Extras editor window and its rows.
#include "extras/frmExtras.h"

#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "extras/ExtrasFacet.h"
#include "extras/ExtrasLaunch.h"
#include "extras/WebPageTitle.h"
#include "extras/frmExtrasWebsite.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Guard.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/OpenFileDialog.h"
#include "platform/framework/Text.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <QMimeDatabase>

namespace {

using CellTypes = fw::DesktopListBox::CellTypes;
using State = fw::DesktopListBox::CheckBoxStates;

// The user picks one application: a desktop entry, or a program through the dialog's choice
// of any file.
fw::FolderItem chooseApplication()
{
    fw::OpenFileDialog dialog;
    dialog.Filter = QStringLiteral("desktop");
    dialog.FilterName = App::strExtras();
    dialog.AllowAnyFile = true;
    dialog.InitialFolder = fw::FolderItem(QStringLiteral("/usr/share/applications"));
    // A null item stands for no choice: the plus segment tests for it before it adds a row.
    return dialog.ShowModal();
}

bool hasRowTagged(const fw::DesktopListBox &list, const QString &address)
{
    for (int row = 0; row < list.RowCount(); ++row)
        if (fw::textEquals(list.RowTagAt(row).toString(), address))
            return true;
    return false;
}

// The counterpart of hasRowTagged for the stored lists. Opening uses it to find an application's
// ticks, SaveExtraSettings to avoid adding an address twice.
bool listed(const std::vector<QVariant> &list, const QString &address)
{
    return std::any_of(list.begin(), list.end(), [&](const QVariant &v) {
        return fw::textEquals(v.toString(), address);
    });
}

}  // namespace

// The control members are references, so they have to be bound in the initialiser list. The body
// only sets up the controls and connects the handlers; the rows come later, in Opening.
frmExtras::frmExtras()
    : fw::DesktopWindow(Kinds::Document)
    , lstExtras(PlaceControl<fw::DesktopListBox>(QStringLiteral("lstExtras"), 20, 20, 488, 254, 0))
    , btnClose(PlaceControl<fw::DesktopButton>(QStringLiteral("btnClose"), 403, 286, 105, 20, 1))
    , segAddRemoveExtras(PlaceControl<fw::DesktopSegmentedButton>(
          QStringLiteral("segAddRemoveExtras"), 20, 286, 85, 20, 2))
    , menu_(std::make_unique<LectavoMenu>())
{
    setTitle(App::strExtras());
    setWidth(528);
    setHeight(322);
    setMinimumWidth(300);
    setMinimumHeight(200);
    setMaximumWidth(1000);
    setMaximumHeight(1000);
    setResizeable(true);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::MainScreen);
    setHasBackgroundColor(false);
    // The window keeps ownership through menu_ and hands over a plain pointer, so menu_ must not
    // be reset while the window still uses the menu bar.
    setMenuBar(menu_.get());

    // Column 0 is the name, 1 the start tick and 2 the quit tick. AddApp, AddWebsite and
    // SaveExtraSettings address the columns by these numbers, so a new order here has to be
    // followed there.
    lstExtras.setColumnCount(3);
    lstExtras.setColumnWidths(QStringLiteral("40%,30%,*"));
    lstExtras.setHasHeader(true);
    lstExtras.setHeaderAt(0, App::strExtras());
    lstExtras.setHeaderAt(1, App::strExtrasStart());
    lstExtras.setHeaderAt(2, App::strExtrasQuit());
    lstExtras.setDefaultRowHeight(22);
    // Dragging changes what is stored: SaveExtraSettings walks the rows from the top and writes
    // them in that order.
    lstExtras.setAllowRowReordering(true);
    lstExtras.setColumnsResizable(true);
    lstExtras.setHasHorizontalScrollbar(false);
    lstExtras.setHasVerticalScrollbar(true);
    lstExtras.setHasBorder(true);
    lstExtras.setHasFocusRing(true);
    lstExtras.setLockLeft(true);
    lstExtras.setLockTop(true);
    lstExtras.setLockRight(true);
    lstExtras.setLockBottom(true);

    btnClose.setCaption(GlobalMod::strClose());
    // Enter and Escape both press this one button. As closing stores the rows, Escape is no way to
    // discard changes.
    btnClose.setDefault(true);
    btnClose.setCancel(true);
    btnClose.setLockLeft(false);
    btnClose.setLockTop(false);
    // Tied to the right and bottom edges: 403 + 105 = 508 is also the list's right edge (20 +
    // 488), and both keep that 20 point margin as the window is resized.
    btnClose.setLockRight(true);
    btnClose.setLockBottom(true);

    // The order fixes the segment numbers: 0 adds an application, 1 removes, 2 adds a web site.
    // segAddRemoveExtras_Pressed, updateRemoveSegment and LoadDarkModeIcons rely on it.
    for (const char *icon : { "plus", "minus", "add_website" }) {
        fw::DesktopSegmentedButton::Segment segment;
        segment.Icon = fw::Picture::Named(QString::fromLatin1(icon));
        segment.Width = 28;
        segAddRemoveExtras.AddSegment(segment);
    }
    // With no selection style the segments act as push buttons; none stays pressed in.
    segAddRemoveExtras.setSelectionStyle(fw::DesktopSegmentedButton::SelectionStyles::None);
    segAddRemoveExtras.setLockLeft(true);
    segAddRemoveExtras.setLockTop(false);
    segAddRemoveExtras.setLockBottom(true);

    lstExtras.SelectionChanged = [this] {
        lstExtras_SelectionChanged();
    };
    lstExtras.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstExtras_PaintCellBackground(g, row, column);
    };
    segAddRemoveExtras.Pressed = [this](int index) {
        segAddRemoveExtras_Pressed(index);
    };
    btnClose.Pressed = [this] {
        btnClose_Pressed();
    };
    drops_ = new fw::DropTarget(lstExtras, true, true);
    drops_->DropObject = [this](const fw::DragItem &item) {
        lstExtras_DropObject(item);
    };
}

void frmExtras::Opening()
{
    // Cleared first and set again as the very last step, so an exception that reaches this guard
    // leaves it false and Closing then stores nothing.
    openedWhole_ = false;
    fw::guard("frmExtras.Opening", [&] {
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("ExtrasEditorLaunched"),
            QStringLiteral("Feature"), QStringLiteral("Extras"));
        frmMain &m = facets::mainWindow();
        // Placed 30 points below the main window and centred on it. With a main window at left
        // 100, top 50, 1000 wide and 700 high, the top is 50 + 700 + 30 = 780 and the left 100 +
        // 500 - 264 = 336. With the main window hidden, the default location stands.
        if (facets::window(m).Visible()) {
            const fw::Rect frame = facets::window(m).Bounds();
            setTop(std::int64_t(frame.Top + frame.Height) + 30);
            setLeft(facets::window(m).Left() + facets::window(m).Width() / 2 - Width() / 2);
        }
        // The window is one shared instance, so rows and held entries of an earlier opening have
        // to go first; entries left in heldBack_ would be stored a second time.
        lstExtras.RemoveAllRows();
        heldBack_.clear();
        // The stored list whole: an entry that gets no row (no usable address, an application
        // not there now) is none the user could remove here, so it is stored back as it was.
        const QVariantList stored = facets::settingsLoading(m).extrasFilesToStore();
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (extras::entryState(stored.at(i)) != extras::EntryState::Usable) {
                // The position in the whole stored list is kept with the entry, counted over
                // usable and held entries alike.
                heldBack_.push_back({ std::size_t(i), stored.at(i) });
                continue;
            }
            const QVariantMap entry = stored.at(i).toMap();
            const QString url = entry.value(QStringLiteral("url")).toString();
            const QString title = entry.value(QStringLiteral("title")).toString();
            if (extras::isWebEntry(url)) {
                AddWebsite(url, title);
            } else {
                // The ticks are looked up by the address as stored, while the row is tagged with
                // the path of the resolved item. On saving, the entry and its ticks are both
                // written from that tag, so they still match each other at the next opening.
                AddApp(fw::FolderItem(url).Resolved(), title,
                    listed(facets::settingsLoading(m).extrasFilesOnStartup, url),
                    listed(facets::settingsLoading(m).extrasFilesOnQuit, url));
            }
        }
        // Needed here because the remove segment is otherwise updated only by a selection change
        // or a removal.
        updateRemoveSegment();
        LoadDarkModeIcons();
        openedWhole_ = true;
    });
}

// Serves the stored entries, which bring their ticks, and the plus segment and drops, which start
// unticked. All checks come before the row is added, so a refused file leaves the list untouched
// and shows no message.
void frmExtras::AddApp(const fw::FolderItem &file, const QString &name, bool start, bool quit)
{
    fw::guard("frmExtras.AddApp", [&] {
        if (file.isNull() || !file.Exists())
            return;
        const QString path = file.NativePath();
        if (hasRowTagged(lstExtras, path))
            return;
        lstExtras.AddRow(QStringList { name, QString(), QString() });
        const int row = lstExtras.LastAddedRowIndex();
        // The tag is the key for finding duplicates and the "url" that is stored later; renaming
        // the row leaves it alone.
        lstExtras.setRowTagAt(row, path);
        lstExtras.setRowImageAt(row, extras::applicationIcon(file));
        lstExtras.setCellTypeAt(row, 0, CellTypes::TextField);
        lstExtras.setCellTypeAt(row, 1, CellTypes::CheckBox);
        lstExtras.setCellAlignmentAt(row, 1, fw::DesktopListBox::Alignments::Center);
        lstExtras.setCellCheckBoxValueAt(row, 1, start);
        lstExtras.setCellTypeAt(row, 2, CellTypes::CheckBox);
        lstExtras.setCellAlignmentAt(row, 2, fw::DesktopListBox::Alignments::Center);
        lstExtras.setCellCheckBoxValueAt(row, 2, quit);
    });
}

// Called for stored entries, for dropped text and by the web address dialog. A duplicate is passed
// over silently, and the existing row keeps its title.
void frmExtras::AddWebsite(const QString &address, const QString &title)
{
    fw::guard("frmExtras.AddWebsite", [&] {
        if (address.isEmpty() || hasRowTagged(lstExtras, address))
            return;
        lstExtras.AddRow(QStringList { title, QString(), QString() });
        const int row = lstExtras.LastAddedRowIndex();
        lstExtras.setRowTagAt(row, address);
        lstExtras.setRowImageAt(
            row, fw::Picture::Named(QStringLiteral("website"), fw::isDarkMode()));
        lstExtras.setCellTypeAt(row, 0, CellTypes::TextField);
        // Cells without a check box: SaveExtraSettings looks at the cell type before the tick, so
        // a web site never enters the start or quit list.
        lstExtras.setCellTypeAt(row, 1, CellTypes::Default);
        lstExtras.setCellTypeAt(row, 2, CellTypes::Default);
    });
}

void frmExtras::LoadDarkModeIcons()
{
    fw::guard("frmExtras.LoadDarkModeIcons", [&] {
        const bool dark = fw::isDarkMode();
        int index = 0;
        // Replaces the icons by position, so the names must stand in the same order as in the
        // constructor.
        for (const char *icon : { "plus", "minus", "add_website" })
            segAddRemoveExtras.SegmentAt(index++).Icon
                = fw::Picture::Named(QString::fromLatin1(icon), dark);
        segAddRemoveExtras.Update();
    });
}

void frmExtras::updateRemoveSegment()
{
    // Segment 1 is the minus. A selected index below 0 means no selection: three rows with none
    // selected still leave it disabled.
    segAddRemoveExtras.SegmentAt(1).Enabled
        = lstExtras.RowCount() > 0 && lstExtras.SelectedRowIndex() >= 0;
    segAddRemoveExtras.Update();
}

void frmExtras::lstExtras_SelectionChanged()
{
    fw::guard("frmExtras.lstExtras.SelectionChanged", [&] {
        updateRemoveSegment();
    });
}

bool frmExtras::lstExtras_PaintCellBackground(fw::Graphics &g, int row, int)
{
    GlobalMod::PaintListboxCellColour(lstExtras, g, row);
    return false;
}

void frmExtras::segAddRemoveExtras_Pressed(int segmentIndex)
{
    fw::guard("frmExtras.segAddRemoveExtras.Pressed", [&] {
        switch (segmentIndex) {
        case 0: {
            // Waits for the dialog to be answered; a picked application starts with both ticks
            // off.
            const fw::FolderItem file = chooseApplication();
            if (!file.isNull())
                AddApp(
                    file, extras::applicationTitle(file, GlobalMod::strLanguage()), false, false);
            break;
        }
        case 1: {
            const int row = lstExtras.SelectedRowIndex();
            // Stops before RemoveRowAt could be given a negative index.
            if (row < 0)
                return;
            lstExtras.RemoveRowAt(row);
            // The selection stays at the same place, so repeated presses remove one row after
            // another. Of rows 0 to 4, removing 1 selects the former row 2, now at 1; removing 4
            // selects 3, the new last row.
            if (lstExtras.RowCount() > 0)
                lstExtras.setSelectedRowIndex(std::min(row, lstExtras.LastRowIndex()));
            updateRemoveSegment();
            break;
        }
        case 2: {
            // The dialog adds its row to the shared editor itself, so no result is read back here.
            frmExtrasWebsite &dialog = fw::WindowInstance<frmExtrasWebsite>::get();
            dialog.setWidth(Width());
            dialog.ShowModalWithin(*this);
            break;
        }
        default:
            break;
        }
    });
}

void frmExtras::lstExtras_DropObject(const fw::DragItem &item)
{
    fw::guard("frmExtras.lstExtras.DropObject", [&] {
        // A file takes precedence: the return below ends the drop even when the file is refused,
        // and any text that came with it is not looked at.
        if (item.hasFile()) {
            GlobalMod::DebugPrint(QStringLiteral("dragFile = ") + item.File.NativePath());
            GlobalMod::DebugPrint(QStringLiteral("dragFile.Type = ")
                + QMimeDatabase().mimeTypeForFile(item.File.NativePath()).name());
            // Filled by launchFor but not shown: a file that cannot be launched is ignored without
            // a message.
            QString refusal;
            if (extras::launchFor(item.File, refusal))
                AddApp(item.File, extras::applicationTitle(item.File, GlobalMod::strLanguage()),
                    false, false);
            return;
        }
        // Tested before the fetch, so that ordinary dropped text neither starts a request nor
        // makes the program wait.
        if (!item.hasText() || !extras::isWebEntry(item.Text))
            return;
        const QString title = extras::GetHTMLTitleFromURL(item.Text);
        // Title and error come back in the same string, hence the comparison with the error text.
        // A page that cannot be reached is no error here: its address comes back and becomes the
        // row's name.
        if (fw::textEquals(title, App::strErrorInvalidURL())) {
            fw::MessageBox(App::strErrorInvalidURL());
            return;
        }
        AddWebsite(item.Text, title);
    });
}

void frmExtras::btnClose_Pressed()
{
    // Storing is left to Closing, so this button and the window's own close button take the same
    // path.
    Close();
}

// Collects the rows, adds the ticks of held entries, replaces the main window's lists and only
// then writes them to the store.
void frmExtras::SaveExtraSettings()
{
    fw::guard("frmExtras.SaveExtraSettings", [&] {
        frmMain &m = facets::mainWindow();
        // Built aside first: a failure part-way leaves the main window's lists as they were.
        std::vector<QVariant> files;
        std::vector<QVariant> onStartup;
        std::vector<QVariant> onQuit;
        for (int row = 0; row < lstExtras.RowCount(); ++row) {
            const QString tag = lstExtras.RowTagAt(row).toString();
            files.push_back(QVariantMap { { QStringLiteral("url"), tag },
                { QStringLiteral("title"), lstExtras.CellTextAt(row, 0) } });
            auto ticked = [&](int column) {
                return lstExtras.CellTypeAt(row, column) == CellTypes::CheckBox
                    && lstExtras.CellCheckBoxStateAt(row, column) == State::Checked;
            };
            if (ticked(1))
                onStartup.push_back(tag);
            if (ticked(2))
                onQuit.push_back(tag);
        }
        // An application kept without a row keeps its ticks too: the user could not untick
        // them.
        auto keepHeld = [&](const std::vector<QVariant> &before, std::vector<QVariant> &after) {
            // An old tick survives here only if its address belongs to a held application. Any
            // other address missing from the rows' ticks was unticked or removed by the user and
            // is dropped.
            for (const QVariant &address : before) {
                const bool held = std::any_of(heldBack_.begin(), heldBack_.end(),
                    [&](const SettingsLoadingFacet::HeldExtrasEntry &h) {
                        // An entry that is no map, or has no "url", gives an empty string and so
                        // matches no tick.
                        const QString url
                            = h.stored.toMap().value(QStringLiteral("url")).toString();
                        return !url.isEmpty() && !extras::isWebEntry(url)
                            && fw::textEquals(url, address.toString());
                    });
                if (held && !listed(after, address.toString()))
                    after.push_back(address);
            }
        };
        // Must run before the assignments below: it reads the main window's old tick lists, which
        // they overwrite.
        keepHeld(facets::settingsLoading(m).extrasFilesOnStartup, onStartup);
        keepHeld(facets::settingsLoading(m).extrasFilesOnQuit, onQuit);
        facets::settingsLoading(m).extrasFiles = std::move(files);
        // Copied, not moved, so the window still has its held entries if it saves again. It must
        // be set before extrasFilesToStore is called below.
        facets::settingsLoading(m).extrasFilesHeldBack = heldBack_;
        facets::settingsLoading(m).extrasFilesOnStartup = std::move(onStartup);
        facets::settingsLoading(m).extrasFilesOnQuit = std::move(onQuit);
        // This build keeps its settings elsewhere and needs no userPrefs, so it leaves before the
        // check for them.
        if (App::shared().usbBuild) {
            facets::settingsStoring(m).SaveUSBSettings();
            return;
        }
        // Thrown only after the main window's lists were replaced, so the edits hold for the
        // running program even when they cannot be written.
        if (!facets::settingsLoading(m).userPrefs)
            throw fw::Error(0, QStringLiteral("The preferences store is missing"));
        auto list = [](const std::vector<QVariant> &v) {
            return QVariantList(v.begin(), v.end());
        };
        // Written from the combined list, the same one Opening reads, and not from extrasFiles
        // alone, which would lose the held entries.
        facets::settingsLoading(m).userPrefs->setArrayValue(
            QStringLiteral("ExtrasFiles"), facets::settingsLoading(m).extrasFilesToStore());
        facets::settingsLoading(m).userPrefs->setArrayValue(QStringLiteral("ExtrasFilesOnStartup"),
            list(facets::settingsLoading(m).extrasFilesOnStartup));
        facets::settingsLoading(m).userPrefs->setArrayValue(QStringLiteral("ExtrasFilesOnQuit"),
            list(facets::settingsLoading(m).extrasFilesOnQuit));
        (void)facets::settingsLoading(m).userPrefs->synchronize();
    });
}

void frmExtras::Closing()
{
    fw::guard("frmExtras.Closing", [&] {
        if (openedWhole_)
            SaveExtraSettings();
        else
            GlobalMod::DebugPrint(QStringLiteral(
                "frmExtras.Closing: the opening failed, so the Extras list is not stored"));
        // Comes after the saving, so the menus are built from the new lists; it also runs when
        // nothing was stored.
        facets::extras().LoadExtrasMenus();
    });
}
