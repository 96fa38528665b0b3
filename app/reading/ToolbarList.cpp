// The View panel's button list: its rows from the saved order, the check marks, showing and
// hiding a button by its row, and the list's handlers. Rows are told apart by their tag (the
// button's identifier), never by their label: a translation may give two buttons one label.
#include "analytics/GoogleAnalyticsMod.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMenu.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/PortableSettings.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "partner/NeridaMod.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "reading/ToolbarButtonListFacet.h"
#include "reading/ToolbarFacet.h"
#include "reading/ToolbarTable.h"

#include <QSet>

using toolbar::Button;
using CheckState = fw::DesktopListBox::CheckBoxStates;

namespace {

// The row whose tag is the button's identifier; -1 when none.
int rowOf(const fw::DesktopListBox &list, Button b)
{
    const QLatin1String id(toolbar::info(b).id);
    for (int row = 0; row <= list.LastRowIndex(); ++row) {
        if (list.RowTagAt(row).toString() == id)
            return row;
    }
    return -1;
}

}  // namespace

void ToolbarButtonListFacet::LoadToolbarButtonList()
{
    fw::guard("frmMain.LoadToolbarButtonList", [&] {
        frmMain &w = self();
        fw::DesktopListBox &list = links.viewControls.lstToolbarButtons;
        list.RemoveAllRows();
        unofferedOrder_.clear();

        QStringList saved;
        if (App::shared().usbBuild) {
            const QString text = links.settingsLoading.usbSettingsDictionary
                ? links.settingsLoading.usbSettingsDictionary->LookupText(
                    QStringLiteral("ToolbarOrder"), QString())
                : QString();
            saved = portable::splitList(text);
        } else {
            if (!links.settingsLoading.userPrefs)
                throw fw::NilObjectError(QStringLiteral("no preferences store"));
            if (const auto stored
                = links.settingsLoading.userPrefs->arrayForKey(QStringLiteral("ToolbarOrder"))) {
                for (const QVariant &v : *stored)
                    saved.append(v.toString());
            }
        }
        const LectavoType edition = App::shared().currentTarget;
        const QStringList defaults
            = toolbar::defaultOrder(edition, NeridaMod::state().isSchoolVersion);
        // An order with no button of the table in it (empty, or only texts of another
        // program) would leave nothing to tick: the edition's order stands in.
        bool anyKnown = false;
        for (const QString &id : saved) {
            const auto b = toolbar::fromId(id);
            anyKnown = anyKnown || (b && *b != Button::Settings);
        }
        QStringList order = anyKnown ? saved : defaults;

        QSet<QString> placed;
        auto addRow = [&](Button b) {
            list.AddRow(QStringList { QString() });
            const int last = list.LastRowIndex();
            list.setCellTypeAt(last, 0, fw::DesktopListBox::CellTypes::CheckBox);
            list.setCellCheckBoxStateAt(last, 0, CheckState::Checked);
            list.setCellTextAt(last, 1, toolbar::label(b));
            list.setRowTagAt(last, QString::fromLatin1(toolbar::info(b).id));
        };
        for (const QString &id : order) {
            const auto b = toolbar::fromId(id);
            const bool offered = b && *b != Button::Settings && *toolbar::showingFlag(w, *b);
            if (!offered) {
                // Kept for the next save, where it stood: a button missing in this run
                // (Scan without the OCR application) comes back when it is offered again.
                if (anyKnown && !placed.contains(id)) {
                    unofferedOrder_.emplace_back(list.RowCount(), id);
                    placed.insert(id);
                }
                continue;
            }
            // One row a button: a second row would put the button on the toolbar twice.
            if (placed.contains(id))
                continue;
            placed.insert(id);
            addRow(*b);
        }
        // Buttons of the edition's order that the saved order lacks (it was saved while they
        // were not offered) get a row at the end.
        for (const QString &id : defaults) {
            const auto b = toolbar::fromId(id);
            if (!b || placed.contains(id) || !*toolbar::showingFlag(w, *b))
                continue;
            placed.insert(id);
            addRow(*b);
        }
    });
}

QStringList ToolbarButtonListFacet::ToolbarOrderToSave()
{
    const fw::DesktopListBox &list = links.viewControls.lstToolbarButtons;
    QStringList out;
    QSet<QString> seen;
    auto put = [&](const QString &id) {
        if (seen.contains(id))
            return;
        seen.insert(id);
        out.append(id);
    };
    std::size_t next = 0;
    for (int row = 0; row <= list.LastRowIndex(); ++row) {
        while (next < unofferedOrder_.size() && unofferedOrder_[next].first <= row)
            put(unofferedOrder_[next++].second);
        put(list.RowTagAt(row).toString());
    }
    while (next < unofferedOrder_.size())
        put(unofferedOrder_[next++].second);
    return out;
}

void ToolbarButtonListFacet::SetToolbarButtonChecked(const QString &button, bool state)
{
    fw::guard("frmMain.SetToolbarButtonChecked", [&] {
        if (!links.settingsTabs.tabViewShowing)
            return;
        fw::DesktopListBox &list = links.viewControls.lstToolbarButtons;
        int found = -1;
        if (const auto b = toolbar::fromId(button))
            found = rowOf(list, *b);
        for (int row = 0; found < 0 && row <= list.LastRowIndex(); ++row) {
            if (list.CellTextAt(row, 1) == button)
                found = row;
        }
        if (found >= 0)
            list.setCellCheckBoxStateAt(
                found, 0, state ? CheckState::Checked : CheckState::Unchecked);
    });
}

void ToolbarButtonListFacet::ToolbarButtonListCheckChanged(std::int64_t row)
{
    fw::guard("frmMain.ToolbarButtonListCheckChanged", [&] {
        frmMain &w = self();
        fw::DesktopListBox &list = links.viewControls.lstToolbarButtons;
        if (row < 0 || row > list.LastRowIndex())
            throw fw::OutOfBoundsError(QStringLiteral("no row ") + QString::number(row));
        fw::Dictionary parameters;
        const auto b = toolbar::fromId(list.RowTagAt(int(row)).toString());
        if (b && *b != Button::Settings) {
            LectavoMenu &menu = App::shared().menu();
            const bool shown = list.CellCheckBoxStateAt(int(row), 0) == CheckState::Checked;
            *toolbar::showingFlag(w, *b) = shown;
            parameters.setValue(
                QStringLiteral("button_selected"), QString::fromLatin1(toolbar::info(*b).usage));
            parameters.setValue(
                QStringLiteral("visibility"), shown ? QStringLiteral("ON") : QStringLiteral("OFF"));
            menu.setVisible(QLatin1String(toolbar::info(*b).menu), shown);
            // Stop without Play would leave nothing to start reading with.
            if (*b == Button::Play && !shown) {
                const int stop = rowOf(list, Button::Stop);
                if (stop >= 0) {
                    list.setCellCheckBoxStateAt(stop, 0, CheckState::Unchecked);
                    links.toolbarChoices.toolStopShowing = false;
                    menu.setVisible(QStringLiteral("mnuStop"), false);
                }
            } else if (*b == Button::Stop && shown) {
                const int play = rowOf(list, Button::Play);
                if (play >= 0) {
                    list.setCellCheckBoxStateAt(play, 0, CheckState::Checked);
                    links.toolbarChoices.toolPlayShowing = true;
                    menu.setVisible(QStringLiteral("mnuPlay"), true);
                }
            }
        }
        GoogleAnalyticsMod::SendGoogleAnalytics4Event(QStringLiteral("OptionVisibilityChanged"),
            QStringLiteral("Controls"), QStringLiteral("NA"), parameters);
        links.toolbar.LoadToolbar();
    });
}

void ToolbarButtonListFacet::lstToolbarButtons_CellAction(std::int64_t row, std::int64_t)
{
    fw::guard("frmMain.lstToolbarButtons.CellAction", [&] {
        ToolbarButtonListCheckChanged(row);
    });
}

bool ToolbarButtonListFacet::lstToolbarButtons_PaintCellBackground(
    fw::Graphics &g, std::int64_t row)
{
    GlobalMod::PaintListboxCellColour(links.viewControls.lstToolbarButtons, g, row);
    return false;
}

bool ToolbarButtonListFacet::lstToolbarButtons_CellPressed()
{
    return false;
}

bool ToolbarButtonListFacet::lstToolbarButtons_KeyDown(const QString &key)
{
    // Every key is taken; after a failure the key goes on to the list.
    return fw::guard(
        "frmMain.lstToolbarButtons.KeyDown",
        [&] {
            if (key != QLatin1String(" "))
                return true;
            fw::DesktopListBox &list = links.viewControls.lstToolbarButtons;
            const int row = list.SelectedRowIndex();
            // Space with no row selected has nothing to toggle.
            if (row < 0)
                return true;
            const CheckState now = list.CellCheckBoxStateAt(row, 0);
            list.setCellCheckBoxStateAt(
                row, 0, now == CheckState::Checked ? CheckState::Unchecked : CheckState::Checked);
            ToolbarButtonListCheckChanged(row);
            return true;
        },
        false);
}

bool ToolbarButtonListFacet::lstToolbarButtons_DragReorderRows()
{
    fw::guard("frmMain.lstToolbarButtons.DragReorderRows", [&] {
        links.windowControls.tmrLoadToolbar.setRunMode(fw::Timer::RunModes::Single);
    });
    return false;
}
