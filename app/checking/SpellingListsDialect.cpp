// The Check panel's dialect list: the check box that turns dialect correction on (opening the
// dialect window for an empty list), the list's remove segment and its row painting. A
// removal is handed to the partner speller as an addition is, so a removed dialect is no
// longer corrected. Each handler with a guard logs its failures.
#include "analytics/GoogleAnalyticsMod.h"
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "partner/NeridaMod.h"
#include "partner/frmNeridaDialectSelection.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"

namespace {

void showDialectWindow(frmMain &m)
{
    if (!m.Visible())
        m.ShowToolbar();
    frmNeridaDialectSelection::ShowModalOn(&m);
}

}  // namespace

void SpellingListsFacet::chkCorrectDialect_ValueChanged()
{
    fw::guard("frmMain.chkCorrectDialect.ValueChanged", [&] {
        frmMain &m = self();
        const bool ticked = m.chkCorrectDialect.Value();
        const bool on = m.dialectEnabled && ticked;
        m.lstDialect.setEnabled(on);
        m.segAddRemoveDialect.setEnabled(on);
        const bool byUser = !m.loading && !m.switchingLanguageProfiles;
        if (byUser && on && m.lstDialect.RowCount() == 0)
            showDialectWindow(m);
        else if (byUser && m.lstDialect.RowCount() > 0)
            NeridaMod::DialectListChanged();  // the services correct dialects, or stop
        if (byUser) {
            m.neridaSpellerSettingsChanged = true;
            fw::Dictionary parameters;
            parameters.setValue(QStringLiteral("enabled"), m.chkCorrectDialect.Value());
            GoogleAnalyticsMod::SendGoogleAnalytics4Event(
                QStringLiteral("CorrectDialectalErrorsChanged"), QStringLiteral("Settings"),
                QStringLiteral("NA"), parameters);
        }
    });
}

void SpellingListsFacet::lstDialect_SelectionChanged()
{
    frmMain &m = self();
    fw::DesktopSegmentedButton &button = m.segAddRemoveDialect;
    button.SegmentAt(1).Enabled
        = m.lstDialect.RowCount() > 0 && m.lstDialect.SelectedRowIndex() >= 0;
    button.Update();
}

void SpellingListsFacet::segAddRemoveDialect_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveDialect.Pressed", [&] {
        frmMain &m = self();
        fw::DesktopListBox &list = m.lstDialect;
        if (segmentIndex == 0) {
            m.neridaSpellerSettingsChanged = true;
            showDialectWindow(m);
        } else if (segmentIndex == 1) {
            const int selected = list.SelectedRowIndex();
            if (selected < 0)
                throw fw::OutOfBoundsError(QStringLiteral("No dialect is selected"));
            list.RemoveRowAt(selected);
            m.neridaSpellerSettingsChanged = true;
            NeridaMod::DialectListChanged();
            lstDialect_SelectionChanged();
            if (list.RowCount() == 0)
                m.chkCorrectDialect.setValue(false);
        }
    });
}

bool SpellingListsFacet::lstDialect_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(self().lstDialect, g, row);
    return false;
}

bool SpellingListsFacet::lstDictionaries_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(self().lstDictionaries, g, row);
    return false;
}
