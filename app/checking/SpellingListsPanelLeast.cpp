// The least of the Check tab's spelling and homophone lists that the settings loading needs:
// refilling a list on screen from the spelling database. Each routine guards itself and logs
// its failures.
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"

// Fills a list the first time its panel is looked at: the settings window must be on the Check
// tab, the spelling or homophone panel selected there, and the list still without rows. While the
// window is loading nothing happens, so a later call has to do the filling.
void SpellingListsFacet::RefreshCheckTab()
{
    fw::guard("frmMain.RefreshCheckTab", [&] {
        frmMain &m = self();
        if (!m.tabCheckShowing || m.loading)
            return;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.RefreshCheckTab ")
            + QString::number(m.tpSettings.SelectedPanelIndex()));
        if (m.tpSettings.SelectedPanelIndex() != m.settingsTabCheckIndex)
            return;
        const int panel = m.tpCheck.SelectedPanelIndex();
        // The row count decides, not spellingsListLoaded: a filled list is left as it is, while an
        // empty table is queried again at each refresh.
        if (m.tabCheckSpellingsShowing && panel == m.checkTabSpellingIndex
            && m.lstSpellings.RowCount() == 0)
            LoadSpellingList();
        if (m.tabCheckHomophonesShowing && panel == m.checkTabHomophoneIndex
            && m.lstHomophones.RowCount() == 0)
            LoadHomophoneList();
    });
}

void SpellingListsFacet::LoadSpellingList()
{
    fw::guard("frmMain.LoadSpellingList", [&] {
        frmMain &m = self();
        // Cleared before the connection is tested, so without a database the list ends up empty
        // instead of showing rows from an earlier one.
        m.lstSpellings.RemoveAllRows();
        if (!m.spellingDB || !m.spellingDB->IsConnected())
            return;
        fw::RowSet rows = m.spellingDB->SelectSQL(
            QStringLiteral("SELECT error, correction FROM tbl_Spelling ORDER BY "
                           "correction COLLATE NOCASE, error"));
        for (; !rows.AfterLastRow(); rows.MoveToNextRow())
            m.lstSpellings.AddRow(
                QStringList { rows.ColumnAt(0).StringValue(), rows.ColumnAt(1).StringValue() });
        // Reached only once the rows are in; a missing connection or a failed query leaves the
        // flag as it was.
        m.spellingsListLoaded = true;
    });
}

void SpellingListsFacet::LoadHomophoneList()
{
    fw::guard("frmMain.LoadHomophoneList", [&] {
        frmMain &m = self();
        m.lstHomophones.RemoveAllRows();
        if (!m.spellingDB || !m.spellingDB->IsConnected())
            return;
        fw::RowSet rows = m.spellingDB->SelectSQL(
            QStringLiteral("SELECT ignore, key, related, description FROM "
                           "tbl_HPhones ORDER BY key"));
        for (; !rows.AfterLastRow(); rows.MoveToNextRow()) {
            // The stored text "(null)" means no description: its cell stays empty.
            QString description = rows.ColumnAt(3).StringValue();
            if (description == QLatin1String("(null)"))
                description.clear();
            // Column 0 gets no text because it becomes the checkbox, which can only be set once
            // the row exists and has an index.
            m.lstHomophones.AddRow(QStringList { QString(), rows.ColumnAt(1).StringValue(),
                rows.ColumnAt(2).StringValue(), description });
            const int row = m.lstHomophones.LastAddedRowIndex();
            m.lstHomophones.setCellTypeAt(row, 0, fw::DesktopListBox::CellTypes::CheckBox);
            // The box shows the opposite of the stored value: ignore 0 is ticked, ignore 1 is not.
            m.lstHomophones.setCellCheckBoxValueAt(row, 0, rows.ColumnAt(0).IntegerValue() == 0);
        }
    });
}
