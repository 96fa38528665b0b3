// The Check panel's spelling list and homophone list: loading them from the spelling database
// and storing the user's edits, additions and removals. An edit is held from the start of a
// cell's editing (the row's values then, and a tag on the row) and changes only the record
// those values identify, and only when it ends in the same row; misspellings and homophone
// keys are stored lower-cased and trimmed, as every lookup asks for them; an emptied cell or a
// placeholder is never stored. Each routine runs under its own guard and logs its failures.
#include "checking/CheckCommandsFacet.h"
#include "checking/SpellingDatabase.h"
#include "checking/SpellingListsFacet.h"
#include "checking/frmSpellingReport.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "partner/NeridaModTexts.h"
#include "partner/PartnerSpellerFacet.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/Text.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

using CellTypes = fw::DesktopListBox::CellTypes;

QString placeholder(const QString &heading)
{
    return u'<' + heading.toLower() + u'>';
}

// A cell holds a value of the user's: not empty, not blank, not its column's placeholder.
bool filled(const QString &text, const QString &placeholderText)
{
    const QString t = fw::trim(text);
    return !t.isEmpty() && !fw::textEquals(t, placeholderText);
}

// The form a misspelling or a homophone key is stored and looked up in.
QString keyForm(const QString &text)
{
    return fw::trim(text).toLower();
}

// Runs one statement; a database failure is logged as "<tag> DB Error (<number>): " and the
// message. Whether it succeeded.
template <typename F> bool statement(const char *tag, int number, F &&fn)
{
    try {
        fn();
        return true;
    } catch (const fw::DatabaseException &e) {
        GlobalMod::DebugPrint(
            QLatin1String(tag) + QStringLiteral(" DB Error (%1): ").arg(number) + e.message());
    } catch (const fw::DatabaseIOError &e) {
        GlobalMod::DebugPrint(
            QLatin1String(tag) + QStringLiteral(" DB Error (%1): ").arg(number) + e.message());
    }
    return false;
}

fw::SQLiteDatabase &openDatabase(frmMain &m)
{
    if (!facets::settingsLoading(m).spellingDB
        || !facets::settingsLoading(m).spellingDB->IsConnected())
        throw fw::NilObjectError(QStringLiteral("The spelling database is not open"));
    return *facets::settingsLoading(m).spellingDB;
}

QString misspeltPlaceholder()
{
    return placeholder(AppTexts::strMisspeltWord());
}
QString correctionPlaceholder()
{
    return placeholder(AppTexts::strCorrection());
}
QString homophonePlaceholder(int column)
{
    switch (column) {
    case 1:
        return placeholder(AppTexts::strHomophone());
    case 2:
        return placeholder(AppTexts::strAlternatives());
    default:
        return placeholder(AppTexts::strDescription());
    }
}

// A homophone row's values as they are stored: ignore ("0" ticked, "1" not), the key in its
// stored form, the alternatives, and the description (empty when the cell is unfilled).
std::vector<QString> homophoneValues(fw::DesktopListBox &list, int row)
{
    const QString description = list.CellTextAt(row, 3);
    return { list.CellCheckBoxValueAt(row, 0) ? QStringLiteral("0") : QStringLiteral("1"),
        keyForm(list.CellTextAt(row, 1)), list.CellTextAt(row, 2),
        filled(description, homophonePlaceholder(3)) ? description : QString() };
}

// A homophone row can be stored: its key and its alternatives are the user's.
bool homophoneStorable(fw::DesktopListBox &list, int row)
{
    return filled(list.CellTextAt(row, 1), homophonePlaceholder(1))
        && filled(list.CellTextAt(row, 2), homophonePlaceholder(2));
}

void selectAfterRemoval(fw::DesktopListBox &list, int removed)
{
    if (list.RowCount() > 0)
        list.setSelectedRowIndex(removed < list.RowCount() ? removed : removed - 1);
}

}  // namespace

void SpellingListsFacet::connectSpellingListControls()
{
    links.checkControls.lstSpellings.CellFocusReceived = [this](int row, int column) {
        lstSpellings_CellFocusReceived(row, column);
    };
    links.checkControls.lstSpellings.CellAction = [this](int row, int column) {
        lstSpellings_CellAction(row, column);
    };
    links.checkControls.lstSpellings.PaintCellBackground
        = [this](fw::Graphics &g, int row, int column) {
              return lstSpellings_PaintCellBackground(g, row, column);
          };
    links.checkControls.segAddRemoveSpellings.Pressed = [this](int segmentIndex) {
        segAddRemoveSpellings_Pressed(segmentIndex);
    };
    links.checkControls.lstHomophones.CellFocusReceived = [this](int row, int column) {
        lstHomophones_CellFocusReceived(row, column);
    };
    links.checkControls.lstHomophones.CellAction = [this](int row, int column) {
        lstHomophones_CellAction(row, column);
    };
    links.checkControls.lstHomophones.PaintCellBackground
        = [this](fw::Graphics &g, int row, int column) {
              return lstHomophones_PaintCellBackground(g, row, column);
          };
    links.checkControls.segAddRemoveHomophones.Pressed = [this](int segmentIndex) {
        segAddRemoveHomophones_Pressed(segmentIndex);
    };
    links.checkControls.btnReport.Pressed = [this] {
        btnReport_Pressed();
    };
    links.checkControls.chkCorrectDialect.ValueChanged = [this] {
        chkCorrectDialect_ValueChanged();
    };
    links.checkControls.lstDialect.SelectionChanged = [this] {
        lstDialect_SelectionChanged();
    };
    links.checkControls.lstDialect.PaintCellBackground
        = [this](fw::Graphics &g, int row, int column) {
              return lstDialect_PaintCellBackground(g, row, column);
          };
    links.checkControls.segAddRemoveDialect.Pressed = [this](int segmentIndex) {
        segAddRemoveDialect_Pressed(segmentIndex);
    };
    links.checkControls.lstDictionaries.PaintCellBackground
        = [this](fw::Graphics &g, int row, int column) {
              return lstDictionaries_PaintCellBackground(g, row, column);
          };
    if (auto *area
        = qobject_cast<QAbstractScrollArea *>(links.checkControls.lstSpellings.widget())) {
        QScrollBar *bar = area->verticalScrollBar();
        spellingsScrolled_ = QObject::connect(bar, &QScrollBar::valueChanged, bar, [this] {
            spellingListScrolled();
        });
    }
}

void SpellingListsFacet::disconnectSpellingListControls()
{
    for (fw::DesktopListBox *list : { &links.checkControls.lstSpellings,
             &links.checkControls.lstHomophones, &links.checkControls.lstDialect }) {
        list->CellFocusReceived = nullptr;
        list->CellAction = nullptr;
        list->SelectionChanged = nullptr;
        list->PaintCellBackground = nullptr;
    }
    links.checkControls.lstDictionaries.PaintCellBackground = nullptr;
    links.checkControls.segAddRemoveSpellings.Pressed = nullptr;
    links.checkControls.segAddRemoveHomophones.Pressed = nullptr;
    links.checkControls.segAddRemoveDialect.Pressed = nullptr;
    links.checkControls.btnReport.Pressed = nullptr;
    links.checkControls.chkCorrectDialect.ValueChanged = nullptr;
    QObject::disconnect(spellingsScrolled_);
}

void SpellingListsFacet::RefreshCheckTab()
{
    fw::guard("frmMain.RefreshCheckTab", [&] {
        if (!links.settingsTabs.tabCheckShowing || links.launch.loading)
            return;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.RefreshCheckTab ")
            + QString::number(links.windowControls.tpSettings.SelectedPanelIndex()));
        if (links.windowControls.tpSettings.SelectedPanelIndex()
            != links.settingsTabs.settingsTabCheckIndex)
            return;
        const int panel = links.checkControls.tpCheck.SelectedPanelIndex();
        // By the flag, not by the rows: a pair a check added to a list never read is no
        // reason to leave the stored pairs out.
        if (links.settingsTabs.tabCheckSpellingsShowing && panel == checkTabSpellingIndex
            && !spellingsListLoaded)
            LoadSpellingList();
        if (links.settingsTabs.tabCheckHomophonesShowing && panel == checkTabHomophoneIndex
            && links.checkControls.lstHomophones.RowCount() == 0)
            LoadHomophoneList();
        // The user word lists of the profile in force, read anew after a profile change.
        if (links.settingsTabs.tabCheckUserWordsShowing && panel >= 0
            && links.checkControls.tpCheck.CaptionAt(panel) == NeridaMod::strNRUserWords())
            links.partnerSpeller.LoadUserWordsXML(false);
    });
}

// ---- The spelling list ----

void SpellingListsFacet::LoadSpellingList()
{
    fw::DesktopListBox &list = links.checkControls.lstSpellings;
    const auto finish = [&] {
        list.setColumnTypeAt(0, CellTypes::TextField);
        list.setColumnTypeAt(1, CellTypes::TextField);
        links.checkControls.waitSpellings.setVisible(false);
    };
    fw::guard("frmMain.LoadSpellingList", [&] {
        links.checkControls.waitSpellings.setVisible(true);
        list.RemoveAllRows();
        spellingsListedAhead_.clear();
        nextSpellingPage_.reset();
        if (!links.settingsLoading.spellingDB || !links.settingsLoading.spellingDB->IsConnected()) {
            spellingsListLoaded = true;
            finish();
            return;
        }
        // A list that could not be read is read again the next time it is shown.
        spellingsListLoaded = readSpellingPage();
        finish();
    });
    // After a failure too: the columns stay editable and the wheel goes.
    fw::guard("frmMain.LoadSpellingList", finish);
}

bool SpellingListsFacet::readSpellingPage()
{
    // The shipped lists hold tens of thousands of pairs: the rows a user scrolls to are read
    // when they are reached, each page from where the last ended (rowid keeps pairs that sort
    // alike apart), rather than all of them, and all their rows made, when the panel is shown.
    constexpr int kPageRows = 500;
    QString sql = QStringLiteral("SELECT error, correction, rowid FROM tbl_Spelling WHERE "
                                 "(subLanguage IS NULL OR subLanguage = ''");
    fw::SQLValues values;
    if (const std::optional<QString> sub = spellingdb::subLanguage()) {
        sql += QStringLiteral(" OR subLanguage = ?");
        values.emplace_back(*sub);
    }
    sql += u')';
    if (nextSpellingPage_) {
        sql += QStringLiteral(" AND (correction COLLATE NOCASE, error, rowid) > (?, ?, ?)");
        values.emplace_back(nextSpellingPage_->correction);
        values.emplace_back(nextSpellingPage_->error);
        values.emplace_back(nextSpellingPage_->rowId);
    }
    sql += QStringLiteral(" ORDER BY correction COLLATE NOCASE, error, rowid LIMIT %1")
               .arg(kPageRows);
    std::vector<SpellingPageStart> rows;
    const bool read = statement("frmMain.LoadSpellingList", 1, [&] {
        fw::RowSet set = links.settingsLoading.spellingDB->SelectSQL(sql, values);
        for (; !set.AfterLastRow(); set.MoveToNextRow()) {
            rows.push_back({ set.ColumnAt(1).StringValue(), set.ColumnAt(0).StringValue(),
                set.ColumnAt(2).IntegerValue() });
        }
    });
    if (!read) {
        nextSpellingPage_.reset();
        return false;
    }
    if (int(rows.size()) == kPageRows)
        nextSpellingPage_ = rows.back();
    else
        nextSpellingPage_.reset();
    fw::DesktopListBox &list = links.checkControls.lstSpellings;
    for (const SpellingPageStart &row : rows) {
        if (spellingsListedAhead_.erase({ row.error, row.correction }) == 0)
            list.AddRow(QStringList { row.error, row.correction });
    }
    if (!nextSpellingPage_)
        spellingsListedAhead_.clear();
    return true;
}

void SpellingListsFacet::spellingListScrolled()
{
    fw::guard("frmMain.lstSpellings.Scrolled", [&] {
        if (!spellingsListLoaded || !nextSpellingPage_ || !links.settingsLoading.spellingDB
            || !links.settingsLoading.spellingDB->IsConnected())
            return;
        const auto *area
            = qobject_cast<const QAbstractScrollArea *>(links.checkControls.lstSpellings.widget());
        if (!area)
            return;
        const QScrollBar *bar = area->verticalScrollBar();
        if (bar->value() < bar->maximum() - bar->pageStep())
            return;
        // After a failure the list is read afresh the next time it is shown.
        if (!readSpellingPage())
            spellingsListLoaded = false;
    });
}

void SpellingListsFacet::SpellingPairListed(const QString &error, const QString &correction)
{
    if (spellingsListLoaded && nextSpellingPage_)
        spellingsListedAhead_.insert({ error, correction });
}

void SpellingListsFacet::lstSpellings_CellFocusReceived(int row, int column)
{
    fw::guard("frmMain.lstSpellings.CellFocusReceived", [&] {
        fw::DesktopListBox &list = links.checkControls.lstSpellings;
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.lstSpellings.CellFocusReceived (%1,%2) = ").arg(row).arg(column)
            + list.CellTextAt(row, column));
        const int selected = list.SelectedRowIndex();
        const bool heldRow = selected >= 0 && !selectedSpellingEntry.empty()
            && heldSpellingTag_ != 0 && list.RowTagAt(selected).toLongLong() == heldSpellingTag_;
        if (selected < 0) {
            selectedSpellingEntry.clear();
            return;
        }
        // A held row keeps its values: they name its stored pair, also when a cell of it was
        // emptied or its last edit could not be stored.
        if (heldRow)
            return;
        const QString error = list.CellTextAt(selected, 0);
        const QString correction = list.CellTextAt(selected, 1);
        if (filled(error, misspeltPlaceholder()) && filled(correction, correctionPlaceholder())) {
            selectedSpellingEntry = { error, correction };
            heldSpellingTag_ = ++lastHeldTag_;
            list.setRowTagAt(selected, QVariant::fromValue<qlonglong>(heldSpellingTag_));
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.lstSpellings.CellFocusReceived (0) = ") + error);
            GlobalMod::DebugPrint(
                QStringLiteral("frmMain.lstSpellings.CellFocusReceived (1) = ") + correction);
        } else {
            selectedSpellingEntry.clear();
        }
    });
}

void SpellingListsFacet::lstSpellings_CellAction(int row, int column)
{
    fw::guard("frmMain.lstSpellings.CellAction", [&] {
        frmMain &m = self();
        fw::DesktopListBox &list = links.checkControls.lstSpellings;
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.lstSpellings.CellAction (%1,%2) = ").arg(row).arg(column)
            + list.CellTextAt(row, column));
        const QString today = spellingdb::lastMadeToday();
        const bool held = selectedSpellingEntry.size() == 2 && heldSpellingTag_ != 0
            && list.RowTagAt(row).toLongLong() == heldSpellingTag_;
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.lstSpellings.CellAction selectedSpellingEntry.LastIndex = ")
            + QString::number(held ? 1 : -1));
        const QString e = list.CellTextAt(row, 0);
        const QString c = list.CellTextAt(row, 1);
        const bool complete
            = filled(e, misspeltPlaceholder()) && filled(c, correctionPlaceholder());
        const QString error = keyForm(e);
        const QString correction = fw::trim(c);
        if (held) {
            if (!complete) {
                // The stored pair stays as it was, and stays held, until the cell is filled.
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.lstSpellings.CellAction: an empty word is not stored"));
                return;
            }
            // Letter case counts: "london" made "London" is a change.
            if (error == selectedSpellingEntry[0] && correction == selectedSpellingEntry[1])
                return;
            fw::SQLiteDatabase &db = openDatabase(m);
            const bool stored = statement("frmMain.lstSpellings.CellAction", 1, [&] {
                db.ExecuteSQL(QStringLiteral("UPDATE tbl_Spelling SET error = ?, correction = ?, "
                                             "lastMade = ? WHERE error = ? AND correction = ?"),
                    { error, correction, today, selectedSpellingEntry[0],
                        selectedSpellingEntry[1] });
            });
            // After a failure the held values still name the stored pair.
            if (!stored)
                return;
            selectedSpellingEntry = { error, correction };
            list.setCellTextAt(row, 0, error);
            list.setCellTextAt(row, 1, correction);
            SpellingPairListed(error, correction);
            return;
        }
        if (!complete)
            return;
        fw::SQLiteDatabase &db = openDatabase(m);
        GlobalMod::DebugPrint(QStringLiteral("frmMain.lstSpellings.CellAction adding ") + error
            + u" = " + correction);
        QString sql = QStringLiteral("INSERT OR IGNORE INTO tbl_Spelling (error, correction, "
                                     "contender, suppress, manualFreq, listSelectFreq, lastMade");
        fw::SQLValues values { error, correction, today };
        if (const std::optional<QString> sub = spellingdb::subLanguage()) {
            sql += QStringLiteral(", subLanguage) VALUES (?, ?, 0, 0, 0, 0, ?, ?)");
            values.emplace_back(*sub);
        } else {
            sql += QStringLiteral(") VALUES (?, ?, 0, 0, 0, 0, ?)");
        }
        if (statement("frmMain.lstSpellings.CellAction", 2, [&] {
                db.ExecuteSQL(sql, values);
            })) {
            // The row shows the pair as it is stored.
            list.setCellTextAt(row, 0, error);
            list.setCellTextAt(row, 1, correction);
            SpellingPairListed(error, correction);
        }
    });
}

bool SpellingListsFacet::lstSpellings_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(links.checkControls.lstSpellings, g, row);
    return false;
}

void SpellingListsFacet::segAddRemoveSpellings_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveSpellings.Pressed", [&] {
        frmMain &m = self();
        fw::DesktopListBox &list = links.checkControls.lstSpellings;
        if (segmentIndex == 0) {
            list.AddRow(QStringList { misspeltPlaceholder(), correctionPlaceholder() });
            // The focus first: given to the list afterwards it would end the edit at once.
            list.SetFocus();
            list.EditCellAt(list.LastRowIndex(), 0);
        } else if (segmentIndex == 1) {
            const int selected = list.SelectedRowIndex();
            if (selected < 0)
                return;
            fw::SQLiteDatabase &db = openDatabase(m);
            // A held row deletes the pair it holds: a cell of it may have been emptied.
            const bool held = selectedSpellingEntry.size() == 2 && heldSpellingTag_ != 0
                && list.RowTagAt(selected).toLongLong() == heldSpellingTag_;
            const QString error = held ? selectedSpellingEntry[0] : list.CellTextAt(selected, 0);
            const QString correction
                = held ? selectedSpellingEntry[1] : list.CellTextAt(selected, 1);
            statement("frmMain.segAddRemoveSpellings.Pressed", 1, [&] {
                db.ExecuteSQL(
                    QStringLiteral("DELETE FROM tbl_Spelling WHERE error = ? AND correction = ?"),
                    { error, correction });
            });
            if (held)
                selectedSpellingEntry.clear();
            list.RemoveRowAt(selected);
            selectAfterRemoval(list, selected);
        }
    });
}

// ---- The homophone list ----

void SpellingListsFacet::LoadHomophoneList()
{
    fw::DesktopListBox &list = links.checkControls.lstHomophones;
    const auto finish = [&] {
        for (int column = 1; column <= 3; ++column)
            list.setColumnTypeAt(column, CellTypes::TextField);
        links.checkControls.waitHomophones.setVisible(false);
    };
    fw::guard("frmMain.LoadHomophoneList", [&] {
        links.checkControls.waitHomophones.setVisible(true);
        list.RemoveAllRows();
        if (!links.settingsLoading.spellingDB || !links.settingsLoading.spellingDB->IsConnected())
            return;
        struct Row
        {
            bool ticked;
            QString key, related, description;
        };
        std::vector<Row> rows;
        statement("frmMain.LoadHomophoneList", 1, [&] {
            fw::RowSet set = links.settingsLoading.spellingDB->SelectSQL(QStringLiteral(
                "SELECT ignore, key, related, description FROM tbl_HPhones ORDER BY key"));
            for (; !set.AfterLastRow(); set.MoveToNextRow()) {
                // The stored text "(null)" means no description: its cell stays empty.
                QString description = set.ColumnAt(3).StringValue();
                if (description == QLatin1String("(null)"))
                    description.clear();
                rows.push_back({ set.ColumnAt(0).IntegerValue() == 0, set.ColumnAt(1).StringValue(),
                    set.ColumnAt(2).StringValue(), description });
            }
        });
        for (const Row &r : rows) {
            list.AddRow(QStringList { QString(), r.key, r.related, r.description });
            const int row = list.LastAddedRowIndex();
            list.setCellTypeAt(row, 0, CellTypes::CheckBox);
            list.setCellCheckBoxValueAt(row, 0, r.ticked);
        }
    });
    fw::guard("frmMain.LoadHomophoneList", finish);
}

void SpellingListsFacet::lstHomophones_CellFocusReceived(int row, int column)
{
    fw::guard("frmMain.lstHomophones.CellFocusReceived", [&] {
        fw::DesktopListBox &list = links.checkControls.lstHomophones;
        GlobalMod::DebugPrint(QStringLiteral("frmMain.lstHomophones.CellFocusReceived (%1,%2) = ")
                                  .arg(row)
                                  .arg(column)
            + list.CellTextAt(row, column));
        const int selected = list.SelectedRowIndex();
        if (selected < 0) {
            selectedHomophoneEntry.clear();
            return;
        }
        const bool heldRow = !selectedHomophoneEntry.empty() && heldHomophoneTag_ != 0
            && list.RowTagAt(selected).toLongLong() == heldHomophoneTag_;
        if (heldRow)
            return;
        if (homophoneStorable(list, selected)) {
            selectedHomophoneEntry = homophoneValues(list, selected);
            // The held key is the cell's text: it names the record as loaded or as stored.
            selectedHomophoneEntry[1] = list.CellTextAt(selected, 1);
            heldHomophoneTag_ = ++lastHeldTag_;
            list.setRowTagAt(selected, QVariant::fromValue<qlonglong>(heldHomophoneTag_));
            for (int i = 0; i < 4; ++i) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.lstHomophones.CellFocusReceived (%1) = ").arg(i)
                    + selectedHomophoneEntry[std::size_t(i)]);
            }
        } else {
            selectedHomophoneEntry.clear();
        }
    });
}

void SpellingListsFacet::lstHomophones_CellAction(int row, int column)
{
    fw::guard("frmMain.lstHomophones.CellAction", [&] {
        frmMain &m = self();
        fw::DesktopListBox &list = links.checkControls.lstHomophones;
        GlobalMod::DebugPrint(
            QStringLiteral("frmMain.lstHomophones.CellAction (%1,%2) = ").arg(row).arg(column)
            + list.CellTextAt(row, column));
        // Only values held from this very row say which record it is: a box can be ticked in
        // any row while another row's values are held.
        const bool held = selectedHomophoneEntry.size() == 4 && heldHomophoneTag_ != 0
            && list.RowTagAt(row).toLongLong() == heldHomophoneTag_;
        const bool storable = homophoneStorable(list, row);
        const std::vector<QString> values = homophoneValues(list, row);
        const auto showStored = [&] {
            list.setCellTextAt(row, 1, values[1]);
            list.setCellTextAt(row, 3, values[3]);
        };
        if (held) {
            if (!storable) {
                GlobalMod::DebugPrint(QStringLiteral(
                    "frmMain.lstHomophones.CellAction: an empty word is not stored"));
                return;
            }
            if (values == selectedHomophoneEntry)
                return;
            fw::SQLiteDatabase &db = openDatabase(m);
            const bool stored = statement("frmMain.lstHomophones.CellAction", 1, [&] {
                db.ExecuteSQL(QStringLiteral("UPDATE tbl_HPhones SET key = ?, related = ?, "
                                             "description = ?, ignore = ? WHERE key = ?"),
                    { values[1], values[2], values[3], values[0].toLongLong(),
                        selectedHomophoneEntry[1] });
            });
            if (!stored)
                return;
            selectedHomophoneEntry = values;
            showStored();
            for (int i = 0; i < 4; ++i) {
                GlobalMod::DebugPrint(
                    QStringLiteral("frmMain.lstHomophones.CellAction (%1) = ").arg(i)
                    + values[std::size_t(i)]);
            }
            return;
        }
        if (!storable)
            return;
        fw::SQLiteDatabase &db = openDatabase(m);
        if (column == 0) {
            // A box ticked in a row whose values are not held changes that row's own record,
            // found by the key the row shows, and nothing else of it.
            bool changed = false;
            statement("frmMain.lstHomophones.CellAction", 1, [&] {
                db.ExecuteSQL(QStringLiteral("UPDATE tbl_HPhones SET ignore = ? WHERE key = ?"),
                    { values[0].toLongLong(), list.CellTextAt(row, 1) });
                changed = db.Changes() > 0;
            });
            if (changed)
                return;
        }
        if (statement("frmMain.lstHomophones.CellAction", 2, [&] {
                db.ExecuteSQL(QStringLiteral("INSERT OR REPLACE INTO tbl_HPhones (key, related, "
                                             "description, ignore) VALUES (?, ?, ?, ?)"),
                    { values[1], values[2], values[3], values[0].toLongLong() });
            }))
            showStored();
    });
}

bool SpellingListsFacet::lstHomophones_PaintCellBackground(fw::Graphics &g, int row, int column)
{
    (void)column;
    GlobalMod::PaintListboxCellColour(links.checkControls.lstHomophones, g, row);
    return false;
}

void SpellingListsFacet::segAddRemoveHomophones_Pressed(int segmentIndex)
{
    fw::guard("frmMain.segAddRemoveHomophones.Pressed", [&] {
        frmMain &m = self();
        fw::DesktopListBox &list = links.checkControls.lstHomophones;
        if (segmentIndex == 0) {
            list.AddRow(QStringList { QString(), homophonePlaceholder(1), homophonePlaceholder(2),
                homophonePlaceholder(3) });
            const int row = list.LastAddedRowIndex();
            list.setCellTypeAt(row, 0, CellTypes::CheckBox);
            list.setCellCheckBoxValueAt(row, 0, true);
            list.SetFocus();
            list.EditCellAt(row, 1);
        } else if (segmentIndex == 1) {
            const int selected = list.SelectedRowIndex();
            if (selected >= 0) {
                fw::SQLiteDatabase &db = openDatabase(m);
                const bool held = selectedHomophoneEntry.size() == 4 && heldHomophoneTag_ != 0
                    && list.RowTagAt(selected).toLongLong() == heldHomophoneTag_;
                const QString key = held ? selectedHomophoneEntry[1] : list.CellTextAt(selected, 1);
                statement("frmMain.segAddRemoveHomophones.Pressed", 1, [&] {
                    db.ExecuteSQL(QStringLiteral("DELETE FROM tbl_HPhones WHERE key = ?"), { key });
                });
                if (held)
                    selectedHomophoneEntry.clear();
                list.RemoveRowAt(selected);
                selectAfterRemoval(list, selected);
            }
        }
        links.checkCommands.CheckHomophoneStatus();
    });
}

void SpellingListsFacet::btnReport_Pressed()
{
    fw::guard("frmMain.btnReport.Pressed", [&] {
        frmSpellingReport::ShowReport();
    });
}
