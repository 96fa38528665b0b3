/*
 * Lets the user choose a county and then a municipality, and adds the choice to the dialect list.
 * Opening fills the county menu and selects its first row; each change of county refills the
 * municipality menu, whose rows carry their identifiers as tags. OK passes the selected identifier
 * on to the check window's list, and to the wizard's list while that is showing, then closes;
 * Cancel just closes. The identifier, not the name, decides whether a dialect is already listed.
 */
#include "partner/frmNeridaDialectSelection.h"

#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/NeridaModTexts.h"
#include "partner/frmNeridaWizard.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/WindowInstance.h"

frmNeridaDialectSelection::frmNeridaDialectSelection()
    : fw::DesktopWindow(Kinds::ModalDialog)
    , lblSelectDialect(
          PlaceControl<fw::DesktopLabel>(QStringLiteral("lblSelectDialect"), 20, 13, 216, 52, 0))
    , cmbCounty(PlaceControl<fw::DesktopPopupMenu>(QStringLiteral("cmbCounty"), 20, 77, 216, 20, 1))
    , cmbMunicipals(
          PlaceControl<fw::DesktopPopupMenu>(QStringLiteral("cmbMunicipals"), 20, 109, 216, 20, 2))
    , btnOK(PlaceControl<fw::DesktopButton>(QStringLiteral("btnOK"), 156, 141, 80, 20, 3))
    , btnCancel(PlaceControl<fw::DesktopButton>(QStringLiteral("btnCancel"), 64, 141, 80, 20, 4))
{
    setTitle(NeridaMod::strNRDialect());
    // The 216 wide menus with 20 on either side make 256. The OK button, 80 wide at 156, ends at
    // 236, flush with the menus, so a new width means moving the controls too.
    setWidth(256);
    setHeight(176);
    setResizeable(false);
    setHasCloseButton(false);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::ParentWindow);
    setVisibleOnOpen(false);
    setMenuBar(GlobalMod::programMenuBar());

    lblSelectDialect.setText(NeridaMod::strNRSelectDialect());
    lblSelectDialect.setMultiline(true);
    lblSelectDialect.setSelectable(false);
    lblSelectDialect.setTextColor(fw::ColorGroup(fw::Color::Black()));
    btnOK.setCaption(QStringLiteral("OK"));
    btnOK.setDefault(true);
    btnCancel.setCaption(GlobalMod::strCancel());
    btnCancel.setCancel(true);

    // Set before the window opens, because LoadCounties relies on it: selecting the first county
    // is what fills the municipality menu.
    cmbCounty.SelectionChanged = [this](int) {
        cmbCounty_SelectionChanged();
    };
    btnOK.Pressed = [this] {
        btnOK_Pressed();
    };
    btnCancel.Pressed = [this] {
        btnCancel_Pressed();
    };
}

void frmNeridaDialectSelection::ShowModalOn(fw::DesktopWindow *parent)
{
    frmNeridaDialectSelection &w = fw::WindowInstance<frmNeridaDialectSelection>::get();
    ++shownCount;
    // Queued before the modal call, which does not return until the window is closed. By the time
    // it runs the window or the callback may be gone, so both are looked up again.
    if (whileShown) {
        fw::callLater(0, [] {
            if (auto *open = fw::WindowInstance<frmNeridaDialectSelection>::existing()) {
                if (whileShown)
                    whileShown(*open);
            }
        });
    }
    w.ShowModalWithin(parent ? *parent : facets::window());
}

void frmNeridaDialectSelection::Opening()
{
    LoadCounties();
}

void frmNeridaDialectSelection::LoadCounties()
{
    fw::guard("frmNeridaDialectSelection.LoadCounties", [&] {
        cmbCounty.RemoveAllRows();
        const std::optional<QStringList> counties = NeridaMod::GetCounties();
        if (counties) {
            // The row number is later handed to GetMunicipals as the county's index, so the rows
            // must keep the order of GetCounties, with none left out or sorted.
            for (const QString &name : *counties)
                cmbCounty.AddRow(name);
        }
        if (cmbCounty.RowCount() > 0)
            cmbCounty.setSelectedRowIndex(0);
    });
}

void frmNeridaDialectSelection::LoadMunicipals(std::int64_t countyIndex)
{
    fw::guard("frmNeridaDialectSelection.LoadMunicipals", [&] {
        cmbMunicipals.RemoveAllRows();
        for (const QString &entry : NeridaMod::GetMunicipals(countyIndex)) {
            // An entry is a name and an identifier with a slash between: “Name/12” gives a row
            // “Name” tagged “12”. The first piece exists even for an empty entry; the second has
            // to be checked.
            const QStringList pieces = entry.trimmed().split(u'/');
            cmbMunicipals.AddRow(pieces[0]);
            if (pieces.size() < 2 || pieces[1].trimmed().isEmpty())
                throw fw::Error(
                    EINVAL, QStringLiteral("The municipality “%1” has no identifier").arg(entry));
            cmbMunicipals.setRowTagAt(cmbMunicipals.LastRowIndex(), pieces[1]);
        }
        if (cmbMunicipals.RowCount() > 0)
            cmbMunicipals.setSelectedRowIndex(0);
    });
}

void frmNeridaDialectSelection::AddToDialectList()
{
    fw::guard("frmNeridaDialectSelection.AddToDialectList", [&] {
        const int selected = cmbMunicipals.SelectedRowIndex();
        // Nothing to add when the list could not be read or the county has no municipality.
        if (selected < 0)
            return;
        const QString id = cmbMunicipals.RowTagAt(selected).toString();
        // A row whose entry had no identifier was left without a tag, and is refused here.
        if (id.isEmpty())
            return;
        fw::DesktopListBox &list = facets::checkControls().lstDialect;
        // The check window's list alone decides on duplicates; the wizard's list receives copies
        // of what is added to it.
        for (int row = 0; row < list.RowCount(); ++row) {
            if (list.RowTagAt(row).toString() == id)
                return;
        }
        const QStringList cells { cmbCounty.SelectedRowText(), cmbMunicipals.SelectedRowText() };
        if (NeridaMod::state().frmWizardIsShowing) {
            if (frmNeridaWizard *wizard = frmNeridaWizard::existing()) {
                wizard->lstDialect.AddRow(cells);
                wizard->lstDialect.setRowTagAt(wizard->lstDialect.LastAddedRowIndex(), id);
            }
        }
        list.AddRow(cells);
        list.setRowTagAt(list.LastAddedRowIndex(), id);
        // Called last, when the row and its tag are both in place, so whatever reads the list from
        // here finds the new dialect complete.
        NeridaMod::DialectListChanged();
    });
}

void frmNeridaDialectSelection::cmbCounty_SelectionChanged()
{
    LoadMunicipals(cmbCounty.SelectedRowIndex());
}

void frmNeridaDialectSelection::btnOK_Pressed()
{
    // The window closes whether or not a row was added; a dialect already listed is passed over
    // without a message.
    AddToDialectList();
    Close();
}

void frmNeridaDialectSelection::btnCancel_Pressed()
{
    Close();
}
