/*
 * Fills a list with one row for each shipped language, lets a press switch a row on or off, and
 * writes the checked rows back when the window closes. The rows are the only working state between
 * opening and closing: the row tag holds the language code, column 0 the choice, and a bold name
 * marks a locked row. Opening must therefore set all three on every row, because the press handler
 * and Closing read nothing else. Nothing is stored until Closing, which then reloads the profiles.
 */
#include "mainwindow/frmLanguageProfiles.h"

#include "core/App.h"
#include "core/AppTexts.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/Text.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "reading/VoiceSelectionFacet.h"

namespace {

using State = fw::DesktopListBox::CheckBoxStates;

}  // namespace

const QStringList &frmLanguageProfiles::candidateCodes()
{
    // Each code serves as resource folder name, row tag and stored value, so a changed spelling no
    // longer finds its folder or matches stored lists. The order here is only the order of adding;
    // Opening sorts the rows by name.
    static const QStringList codes { "en-GB", "en", "da", "de", "es", "fr", "it", "nb", "nn", "nl",
        "sv", "cy" };
    return codes;
}

frmLanguageProfiles::frmLanguageProfiles()
    : fw::DesktopWindow(Kinds::ModalDialog)
    , lstLanguages(
          PlaceControl<fw::DesktopListBox>(QStringLiteral("lstLanguages"), 0, 27, 240, 183, 0))
    , btnClose(PlaceControl<fw::DesktopButton>(QStringLiteral("btnClose"), 118, 220, 110, 20, 1))
    , lblTitle(PlaceControl<fw::DesktopLabel>(QStringLiteral("lblTitle"), 7, 3, 225, 20, 2))
{
    setTitle(App::strLanguageProfile());
    setWidth(240);
    setHeight(250);
    setMinimumWidth(200);
    setMinimumHeight(200);
    setMaximumWidth(500);
    setMaximumHeight(500);
    setResizeable(true);
    setHasCloseButton(true);
    setHasMinimizeButton(false);
    setHasMaximizeButton(false);
    setDefaultLocation(Locations::ParentWindow);
    setHasBackgroundColor(false);

    lstLanguages.setColumnCount(3);
    // Check box, flag and name: the other methods address these columns as 0, 1 and 2. The name
    // takes what the two fixed widths leave, about 196 of 240.
    lstLanguages.setColumnWidths(QStringLiteral("20,24,*"));
    lstLanguages.setHasHeader(false);
    lstLanguages.setHasBorder(true);
    lstLanguages.setHasHorizontalScrollbar(false);
    lstLanguages.setHasFocusRing(false);
    lstLanguages.setColumnsResizable(false);
    lstLanguages.setLockLeft(true);
    lstLanguages.setLockTop(true);
    lstLanguages.setLockRight(true);
    lstLanguages.setLockBottom(true);

    btnClose.setCaption(GlobalMod::strClose());
    btnClose.setDefault(true);
    btnClose.setLockLeft(false);
    btnClose.setLockTop(false);
    btnClose.setLockRight(true);
    btnClose.setLockBottom(true);

    lblTitle.setText(App::strLanguageProfile());
    lblTitle.setTextColor(fw::Color::Black());
    lblTitle.setLockLeft(true);
    lblTitle.setLockTop(true);
    lblTitle.setLockRight(true);

    lstLanguages.CellPressed = [this](int row, int column, int x, int y) {
        return lstLanguages_CellPressed(row, column, x, y);
    };
    lstLanguages.PaintCellBackground = [this](fw::Graphics &g, int row, int column) {
        return lstLanguages_PaintCellBackground(g, row, column);
    };
    btnClose.Pressed = [this] {
        btnClose_Pressed();
    };
}

bool frmLanguageProfiles::locked(int row) const
{
    // Bold is the lock mark itself, not just its look: making another row's name bold would also
    // stop presses from changing it.
    return lstLanguages.CellBoldAt(row, 2);
}

void frmLanguageProfiles::Opening()
{
    fw::guard("frmLanguageProfiles.Opening", [&] {
        frmMain &m = facets::mainWindow();
        QStringList stored;
        // The two stores differ in form and in what a missing entry gives. The preferences hold an
        // array and fall back to an empty list, which leaves only the locked rows checked; the
        // portable settings hold one comma-separated text and fall back to the default list of the
        // interface language.
        if (!App::shared().usbBuild) {
            if (facets::settingsLoading(m).userPrefs)
                stored = facets::settingsLoading(m)
                             .userPrefs->stringArrayForKey(QStringLiteral("languageProfileList"))
                             .value_or(QStringList());
        } else if (facets::settingsLoading(m).usbSettingsDictionary) {
            stored = fw::split(facets::settingsLoading(m).usbSettingsDictionary->LookupText(
                                   QStringLiteral("languageProfileList"),
                                   facets::languages(m).GetDefaultLanguageListFromLanguage(
                                       GlobalMod::strLanguage())),
                QStringLiteral(","));
        }
        const QString active = GlobalMod::state().appLanguage;
        const QString ui = GlobalMod::strLanguage();
        lstLanguages.RemoveAllRows();
        lstLanguages.setColumnTypeAt(0, fw::DesktopListBox::CellTypes::CheckBox);
        const fw::FolderItem resources = fw::SpecialFolder::Resources();
        for (const QString &code : candidateCodes()) {
            // A stored code without a folder gets no row, so Closing leaves it out of the list it
            // writes.
            if (!resources.Child(code + QStringLiteral(".lproj")).Exists())
                continue;
            lstLanguages.AddRow(QStringList { QString(), facets::languages(m).GetFlagEmoji(code),
                facets::voiceSelection(m).GetLocalisedLanguageName(code) });
            const int row = lstLanguages.LastAddedRowIndex();
            lstLanguages.setRowTagAt(row, code);
            // The comparison ignores letter case but takes the whole code: "en-gb" locks the
            // "en-GB" row and not the "en" row.
            const bool isLocked = fw::textEquals(code, active) || fw::textEquals(code, ui);
            // A locked row stays in the list: it is shown checked, whatever was stored.
            const bool kept = isLocked || std::any_of(stored.begin(), stored.end(), [&](auto &c) {
                return fw::textEquals(c, code);
            });
            lstLanguages.setCellCheckBoxValueAt(row, 0, kept);
            lstLanguages.setCellBoldAt(row, 2, isLocked);
        }
        lstLanguages.setSortingColumn(2);
        lstLanguages.setColumnSortDirectionAt(2, fw::DesktopListBox::SortDirections::Ascending);
        lstLanguages.Sort();
        // Brings the interface language to the top. This has to follow the sort, which would
        // otherwise move the row back among the names.
        for (int row = 0; row < lstLanguages.RowCount(); ++row) {
            if (!fw::textEquals(lstLanguages.RowTagAt(row).toString(), ui))
                continue;
            if (row > 0) {
                // The texts are read before the row goes. Adding a row carries over text only, so
                // tag, check and bold are set again; both marks are true because this row is
                // locked by definition.
                const QStringList cells { QString(), lstLanguages.CellTextAt(row, 1),
                    lstLanguages.CellTextAt(row, 2) };
                lstLanguages.RemoveRowAt(row);
                lstLanguages.AddRowAt(0, cells);
                lstLanguages.setRowTagAt(0, ui);
                lstLanguages.setCellCheckBoxValueAt(0, 0, true);
                lstLanguages.setCellBoldAt(0, 2, true);
            }
            break;
        }
    });
}

bool frmLanguageProfiles::lstLanguages_CellPressed(int row, int column, int, int)
{
    return fw::guard(
        "frmLanguageProfiles.lstLanguages.CellPressed",
        [&]() -> bool {
            if (row < 0 || row >= lstLanguages.RowCount())
                return false;
            // True ends the press here, so a locked row keeps its check whichever column is
            // pressed.
            if (locked(row))
                return true;
            // A press on the flag or name flips the box. Column 0 is left to the list, as flipping
            // it here too could undo the list's own change.
            if (column == 1 || column == 2) {
                const bool on = lstLanguages.CellCheckBoxStateAt(row, 0) == State::Checked;
                lstLanguages.setCellCheckBoxValueAt(row, 0, !on);
            }
            return false;
        },
        false);
}

bool frmLanguageProfiles::lstLanguages_PaintCellBackground(fw::Graphics &g, int row, int)
{
    GlobalMod::PaintListboxCellColour(lstLanguages, g, row);
    return false;
}

void frmLanguageProfiles::btnClose_Pressed()
{
    Close();
}

void frmLanguageProfiles::Closing()
{
    fw::guard("frmLanguageProfiles.Closing", [&] {
        frmMain &m = facets::mainWindow();
        // Rebuilt in row order, so the stored list has the interface language first and the rest
        // by name.
        facets::languages(m).languageProfileList.clear();
        for (int row = 0; row < lstLanguages.RowCount(); ++row) {
            if (lstLanguages.CellCheckBoxValueAt(row, 0))
                facets::languages(m).languageProfileList.push_back(
                    lstLanguages.RowTagAt(row).toString());
        }
        const QStringList list(facets::languages(m).languageProfileList.begin(),
            facets::languages(m).languageProfileList.end());
        if (!App::shared().usbBuild) {
            // The list in memory has already changed at this point; the throw skips both the
            // storing and the reload below.
            if (!facets::settingsLoading(m).userPrefs)
                throw fw::Error(0, QStringLiteral("The preferences store is missing"));
            facets::settingsLoading(m).userPrefs->setStringArrayValue(
                QStringLiteral("languageProfileList"), list);
            (void)facets::settingsLoading(m).userPrefs->synchronize();
        } else {
            if (!facets::settingsLoading(m).usbSettingsDictionary)
                throw fw::Error(0, QStringLiteral("The portable settings are missing"));
            facets::settingsLoading(m).usbSettingsDictionary->setValue(
                QStringLiteral("languageProfileList"), list.join(QLatin1Char(',')));
        }
        // The earlier value is put back instead of a plain false, so that closing this window
        // while loading is already under way does not end that state early.
        const bool wasLoading = facets::launch(m).loading;
        facets::launch(m).loading = true;
        facets::languages(m).LoadLanguageProfiles();
        facets::launch(m).loading = wasLoading;
    });
}
