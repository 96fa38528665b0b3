/*
 * Builds a 600 by 400 window of fixed size with three tab pages, and removes a dialect from the
 * main window's list together with its own. The constructor lays out the controls, wires their
 * events to the handler methods and leaves the launch timer off. Opening raises a flag in the
 * state shared through NeridaMod and starts the timer for one run; closing and destruction lower
 * the flag again. Additions are left to the dialect sheet, which is run modally on this window.
 */
#include "partner/frmNeridaWizard.h"

#include "core/App.h"
#include "core/GlobalMod.h"
#include "mainwindow/LayoutBuild.h"
#include "mainwindow/LayoutCheck.h"
#include "partner/NeridaMod.h"
#include "partner/NeridaModTexts.h"
#include "partner/frmNeridaDialectSelection.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/WindowInstance.h"

namespace {

using layout::Box;
using layout::Place;

// The values are the positions at which makeTabs appends the pages, and the controls' places use
// them to name their page. A page moved in one must be moved in the other, or controls land on the
// wrong page.
enum WizardPanel : int { WelcomePage = 0, SpellCheckPage = 1, DialectPage = 2 };

// Runs as the initialiser of the first member, while the other control references are still
// unbound, so it may use only the window passed in and none of the wizard's other members.
fw::DesktopTabPanel &makeTabs(fw::DesktopWindow &w)
{
    auto &tabs = layout::make<fw::DesktopTabPanel>(w, "tpWizard", {}, { 20, 0, 560, 348 }, 0);
    tabs.AppendPanel(NeridaMod::strNRWelcome());
    tabs.AppendPanel(NeridaMod::strNRSpellCheck());
    tabs.AppendPanel(NeridaMod::strNRDialect());
    tabs.setSelectedPanelIndex(WelcomePage);
    return tabs;
}

// Shared by the text paragraphs of all three pages, so a change here alters each of them.
fw::DesktopLabel &wrappedLabel(
    fw::DesktopWindow &w, const char *name, Place at, Box box, int tab, const QString &text)
{
    auto &label = layout::make<fw::DesktopLabel>(w, name, at, box, tab);
    label.setText(text);
    label.setMultiline(true);
    label.setSelectable(false);
    label.setTextColor(fw::ColorGroup(layout::kBlack));
    return label;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// tpWizard must stay declared first, because the controls on the pages take its address. btnClose
// and chkShowWizard have an empty place, so they belong to no page; they start at 360, below the
// tab panel that ends at 348.
frmNeridaWizard::frmNeridaWizard()
    : fw::DesktopWindow(Kinds::Document)
    , tpWizard(makeTabs(*this))
    , lstDialect(layout::listBox(
          *this, "lstDialect", { &tpWizard, DialectPage }, { 139, 134, 347, 116 }, 2, 2))
    , chkCorrectDialect(layout::checkBox(*this, "chkCorrectDialect", { &tpWizard, DialectPage },
          { 139, 102, 347, 20 }, 1, NeridaMod::strNRCorrectDialect()))
    , chkCorrectVisual(layout::checkBox(*this, "chkCorrectVisual", { &tpWizard, DialectPage },
          { 139, 310, 347, 20 }, 5, NeridaMod::strNRCorrectVisual()))
    , lblIntro(wrappedLabel(*this, "lblIntro", { &tpWizard, DialectPage }, { 139, 40, 347, 63 }, 0,
          NeridaMod::strNRWizardIntro()))
    , htmlSpellerSetup(layout::make<fw::DesktopHTMLViewer>(
          *this, "htmlSpellerSetup", { &tpWizard, SpellCheckPage }, { 30, 137, 541, 203 }, 2))
    , lblWelcome(wrappedLabel(*this, "lblWelcome", { &tpWizard, WelcomePage },
          { 210, 96, 318, 115 }, 0, NeridaMod::strNRWelcomeParagraph()))
    , lblVersion(
          layout::lineLabel(*this, "lblVersion", { &tpWizard, WelcomePage }, { 460, 308, 100, 20 },
              2, QStringLiteral("4.0"), fw::TextAlignments::Right, layout::kBlack))
    , cnvIcon(layout::make<fw::DesktopCanvas>(
          *this, "cnvIcon", { &tpWizard, WelcomePage }, { 87, 88, 90, 90 }, 1))
    , segAddRemoveDialect(layout::make<fw::DesktopSegmentedButton>(
          *this, "segAddRemoveDialect", { &tpWizard, DialectPage }, { 139, 262, 56, 20 }, 3))
    , sepDialect(layout::make<fw::DesktopRectangle>(
          *this, "sepDialect", { &tpWizard, DialectPage }, { 139, 294, 347, 4 }, 4))
    , btnOpenSysPrefs(layout::pushButton(*this, "btnOpenSysPrefs", { &tpWizard, SpellCheckPage },
          { 168, 107, 272, 20 }, 1, NeridaMod::strNRWizardOpenSysPrefs()))
    , lblSpellCheckIntro(wrappedLabel(*this, "lblSpellCheckIntro", { &tpWizard, SpellCheckPage },
          { 40, 40, 520, 67 }, 0, NeridaMod::strNRWizardSpellCheckIntro()))
    , btnClose(layout::pushButton(*this, "btnClose", {}, { 455, 360, 125, 20 }, 1, App::strNext()))
    , chkShowWizard(layout::checkBox(
          *this, "chkShowWizard", {}, { 30, 360, 382, 20 }, 2, NeridaMod::strNRShowWizard()))
    , tmrLaunch(200)
{
    setTitle(NeridaMod::strNRWelcomeTo());
    setWidth(600);
    setHeight(400);
    setResizeable(false);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setHasBackgroundColor(false);
    setDefaultLocation(Locations::MainScreen);
    setVisibleOnOpen(true);
    setMenuBar(GlobalMod::programMenuBar());

    lblVersion.setFontSize(10);
    lstDialect.setColumnWidths(QStringLiteral("50%,50%"));
    lstDialect.setHasHeader(true);
    // Two headings for the two columns: the county first, then the municipality. The identifier
    // used for removal is in neither column but in the row's tag.
    lstDialect.setHeaderAt(fw::DesktopListBox::AllColumns,
        layout::headings({ NeridaMod::strNRCounty(), NeridaMod::strNRMunicipal() }));
    lstDialect.setDefaultRowHeight(22);
    lstDialect.setHasHorizontalScrollbar(false);
    // The order fixes the indexes: plus is segment 0 and minus segment 1, as
    // segAddRemoveDialect_Pressed and lstDialect_SelectionChanged expect.
    layout::addIconSegments(segAddRemoveDialect, { "plus", "minus" });
    btnClose.setDefault(true);
    btnClose.setCancel(true);

    tpWizard.PanelChanged = [this] {
        tpWizard_PanelChanged();
    };
    lstDialect.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstDialect_PaintCellBackground(g, row, column);
    };
    lstDialect.SelectionChanged = [this] {
        lstDialect_SelectionChanged();
    };
    chkCorrectDialect.ValueChanged = [this] {
        chkCorrectDialect_ValueChanged();
    };
    chkCorrectVisual.ValueChanged = [this] {
        chkCorrectVisual_ValueChanged();
    };
    segAddRemoveDialect.Pressed = [this](int segment) {
        segAddRemoveDialect_Pressed(segment);
    };
    btnOpenSysPrefs.Pressed = [this] {
        btnOpenSysPrefs_Pressed();
    };
    btnClose.Pressed = [this] {
        btnClose_Pressed();
    };
    // Kept off here, so that building the window starts nothing; Opening switches it on.
    tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
    tmrLaunch.Action = [this] {
        tmrLaunch_Action();
    };
}

frmNeridaWizard::~frmNeridaWizard()
{
    // Repeats what Closing does, so the flag cannot stay raised if the window is destroyed without
    // having been closed.
    NeridaMod::state().frmWizardIsShowing = false;
}

frmNeridaWizard &frmNeridaWizard::get()
{
    return fw::WindowInstance<frmNeridaWizard>::get();
}

frmNeridaWizard *frmNeridaWizard::existing()
{
    return fw::WindowInstance<frmNeridaWizard>::existing();
}

void frmNeridaWizard::Opening()
{
    fw::guard("frmNeridaWizard.Opening", [&] {
        // The dialect sheet adds its choice to this window's list too while it shows.
        NeridaMod::state().frmWizardIsShowing = true;
        // One tick, 200 ms later, so LaunchMethod runs once for each opening.
        tmrLaunch.setRunMode(fw::Timer::RunModes::Single);
    });
}

void frmNeridaWizard::Closing()
{
    NeridaMod::state().frmWizardIsShowing = false;
}

void frmNeridaWizard::tpWizard_PanelChanged() { }

bool frmNeridaWizard::lstDialect_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    // The colour depends on the row alone, so both cells of a row are painted alike.
    GlobalMod::PaintListboxCellColour(lstDialect, g, row);
    return false;
}

void frmNeridaWizard::lstDialect_SelectionChanged()
{
    // Removing needs a selected row, so the minus segment is enabled only while there is one. Also
    // called directly after a removal, so it must work from the list's present state and not from
    // an event.
    fw::guard("frmNeridaWizard.lstDialect.SelectionChanged", [&] {
        segAddRemoveDialect.SegmentAt(1).Enabled
            = lstDialect.RowCount() > 0 && lstDialect.SelectedRowIndex() >= 0;
        segAddRemoveDialect.Update();
    });
}

void frmNeridaWizard::chkCorrectDialect_ValueChanged() { }

void frmNeridaWizard::chkCorrectVisual_ValueChanged() { }

void frmNeridaWizard::segAddRemoveDialect_Pressed(int segmentIndex)
{
    fw::guard("frmNeridaWizard.segAddRemoveDialect.Pressed", [&] {
        if (segmentIndex == 0) {
            frmNeridaDialectSelection::ShowModalOn(this);
        } else if (segmentIndex == 1) {
            const int selected = lstDialect.SelectedRowIndex();
            // Thrown before either list is touched, so a press without a selection changes
            // nothing.
            if (selected < 0)
                throw fw::OutOfBoundsError(QStringLiteral("No dialect is selected"));
            // By the municipality's identifier: the two lists need not be in the same order.
            const QString id = lstDialect.RowTagAt(selected).toString();
            // The main window's list, which shares its name with this window's own; the reference
            // keeps the two apart below.
            fw::DesktopListBox &main = facets::checkControls().lstDialect;
            int mainRow = -1;
            // Stops at the first row whose tag matches. With row 1 selected here and its
            // identifier at row 3 there, mainRow becomes 3, and row 3 goes there while row 1 goes
            // here.
            for (int row = 0; row < main.RowCount(); ++row) {
                if (main.RowTagAt(row).toString() == id) {
                    mainRow = row;
                    break;
                }
            }
            // An identifier the main list does not hold leaves that list alone and sends no change
            // notice; the row here is still removed.
            if (mainRow >= 0) {
                main.RemoveRowAt(mainRow);
                // Called after the removal, so that whatever reads the main list in response no
                // longer finds the dialect.
                NeridaMod::DialectListChanged();
            }
            lstDialect.RemoveRowAt(selected);
            // Brings the minus segment up to date without relying on the removal to raise a
            // selection event.
            lstDialect_SelectionChanged();
            // With the last dialect gone there is nothing left to correct by, so the option is
            // unticked.
            if (lstDialect.RowCount() == 0)
                chkCorrectDialect.setValue(false);
        }
    });
}

void frmNeridaWizard::btnOpenSysPrefs_Pressed() { }

void frmNeridaWizard::btnClose_Pressed() { }

void frmNeridaWizard::tmrLaunch_Action()
{
    fw::guard("frmNeridaWizard.tmrLaunch.Action", [&] {
        LaunchMethod();
    });
}

void frmNeridaWizard::LaunchMethod()
{
    ++launchCount;
}

void frmNeridaWizard::LoadSettings() { }
