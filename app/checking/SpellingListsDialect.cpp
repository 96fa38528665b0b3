// The Check panel's dialect list: the check box that turns dialect correction on (opening the
// dialect window for an empty list), the list's remove segment and its row painting. A
// removal is handed to the partner speller as an addition is, so a removed dialect is no
// longer corrected. Each handler with a guard logs its failures.
#include "analytics/GoogleAnalyticsMod.h"
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "partner/PartnerSpellerFacet.h"
#include "partner/frmNeridaDialectSelection.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "reading/ToolbarFacet.h"

namespace {

// Shows the toolbar first when the main window is hidden, because the dialect window is opened on
// that main window.
void showDialectWindow(frmMain &m)
{
    if (!facets::window(m).Visible())
        facets::toolbar(m).ShowToolbar();
    frmNeridaDialectSelection::ShowModalOn(&facets::window(m));
}

}  // namespace

// Sets the enabled state of the list and its button on every change, then does the rest only for a
// change the user made.
void SpellingListsFacet::chkCorrectDialect_ValueChanged()
{
    fw::guard("frmMain.chkCorrectDialect.ValueChanged", [&] {
        frmMain &m = self();
        const bool ticked = links.checkControls.chkCorrectDialect.Value();
        // A ticked box alone is not enough: while dialectEnabled is false, the list and its
        // segments stay disabled.
        const bool on = links.languages.dialectEnabled && ticked;
        links.checkControls.lstDialect.setEnabled(on);
        links.checkControls.segAddRemoveDialect.setEnabled(on);
        // Loading the settings or switching profiles can change the box too; without this test
        // that would open the dialect window and send a usage event.
        const bool byUser = !links.launch.loading && !links.languages.switchingLanguageProfiles;
        // Ticking with 0 rows opens the window; ticking or unticking with 2 rows tells NeridaMod;
        // unticking with 0 rows does neither.
        if (byUser && on && links.checkControls.lstDialect.RowCount() == 0)
            showDialectWindow(m);
        else if (byUser && links.checkControls.lstDialect.RowCount() > 0)
            NeridaMod::DialectListChanged();  // the services correct dialects, or stop
        if (byUser) {
            links.partnerSpeller.neridaSpellerSettingsChanged = true;
            fw::Dictionary parameters;
            // Reads the box again instead of using ticked, so a value changed since the handler
            // began is the one sent.
            parameters.setValue(
                QStringLiteral("enabled"), links.checkControls.chkCorrectDialect.Value());
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(
                QStringLiteral("CorrectDialectalErrorsChanged"), QStringLiteral("Settings"),
                QStringLiteral("NA"), parameters);
        }
    });
}

// Segment 1 removes, so it needs a selected row; the removal code also calls this directly to
// bring the segment up to date.
void SpellingListsFacet::lstDialect_SelectionChanged()
{
    fw::DesktopSegmentedButton &button = links.checkControls.segAddRemoveDialect;
    button.SegmentAt(1).Enabled = links.checkControls.lstDialect.RowCount() > 0
        && links.checkControls.lstDialect.SelectedRowIndex() >= 0;
    button.Update();
}

void SpellingListsFacet::segAddRemoveDialect_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveDialect.Pressed", [&] {
        frmMain &m = self();
        fw::DesktopListBox &list = links.checkControls.lstDialect;
        if (segmentIndex == 0) {
            links.partnerSpeller.neridaSpellerSettingsChanged = true;
            showDialectWindow(m);
        } else if (segmentIndex == 1) {
            const int selected = list.SelectedRowIndex();
            // The throw leaves the list and the changed flag untouched, and the guard logs it.
            if (selected < 0)
                throw fw::OutOfBoundsError(QStringLiteral("No dialect is selected"));
            // The row goes before DialectListChanged is called, so the list no longer holds the
            // dialect by then.
            list.RemoveRowAt(selected);
            links.partnerSpeller.neridaSpellerSettingsChanged = true;
            NeridaMod::DialectListChanged();
            lstDialect_SelectionChanged();
            // Removing the only row clears the box, so correction is not left ticked over an empty
            // list; with 2 rows it stays as it was.
            if (list.RowCount() == 0)
                links.checkControls.chkCorrectDialect.setValue(false);
        }
    });
}

bool SpellingListsFacet::lstDialect_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    // Only the row is passed on, so the column has no effect on the colour.
    GlobalMod::PaintListboxCellColour(links.checkControls.lstDialect, g, row);
    return false;
}

bool SpellingListsFacet::lstDictionaries_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(links.checkControls.lstDictionaries, g, row);
    return false;
}
