// The keyboard layout's key table and keystroke synthesis.
#include "core/GlobalMod.h"
#include "input/KeystrokesFacet.h"
#include "mainwindow/LayoutWindow.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/macos/KeyCodes.h"
#include "platform/macos/RemoteControlMBS.h"

// Types a letter by searching a table of what each key gives under the current layout. The table
// has one row for each key code from 0 to 127, and the row number is the code, so its rows must
// keep their order. CheckKeyboardLayout refills it when the layout's name changes. GetKeycode
// finds the letter and leaves the modifiers it needs in three members, which TypeThisLetter reads
// right afterwards to press modifiers and key and to let the modifiers go.
void KeystrokesFacet::CheckKeyboardLayout()
{
    fw::guard("frmMain.CheckKeyboardLayout", [&] {
        const QString name = macos::RemoteControlMBS::MacKeyboardName();
        GlobalMod::DebugPrint(QStringLiteral("frmMain.CheckKeyboardLayout: ") + name);
        // A layout without a name (some X servers give none) is mapped once all the same.
        if (name != currentKeyboardName || links.windowControls.lstKeycodes.RowCount() == 0)
            MapKeycodes();
    });
}

void KeystrokesFacet::MapKeycodes()
{
    fw::guard("frmMain.MapKeycodes", [&] {
        fw::DesktopListBox &table = links.windowControls.lstKeycodes;
        table.RemoveAllRows();
        if (table.ColumnCount() < 6)
            table.setColumnCount(6);
        using RC = macos::RemoteControlMBS;
        for (std::int64_t code = 0; code <= 127; ++code) {
            // The order of these cells is what GetKeycode's column list counts on: the code in
            // column 0, the key's name in 1, then Shift, Option, Shift with Option, and Control in
            // 2 to 5.
            table.AddRow(QStringList {
                QString::number(code),
                RC::MacDisplayNameForKeyCode(code),
                RC::MacTextForKeyCode(code, 0, macos::keys::StateShift),
                RC::MacTextForKeyCode(code, 0, macos::keys::StateOption),
                RC::MacTextForKeyCode(code, 0, macos::keys::StateShift | macos::keys::StateOption),
                RC::MacTextForKeyCode(code, 0, macos::keys::StateControl),
            });
        }
        // Stored after the rows are in: if filling fails after a change of layout, the old name
        // remains and the next check fills the table again.
        currentKeyboardName = RC::MacKeyboardName();
    });
}

std::int64_t KeystrokesFacet::GetKeycode(const QString &letter)
{
    return fw::guard(
        "frmMain.GetKeycode",
        [&]() -> std::int64_t {
            const fw::DesktopListBox &table = links.windowControls.lstKeycodes;
            struct Column
            {
                int index;
                bool shift, option, control;
                const char *label;
            };
            static const std::array<Column, 5> columns { {
                { 1, false, false, false, "none" },
                { 2, true, false, false, "shift" },
                { 3, false, true, false, "option" },
                { 4, true, true, false, "shift+option" },
                { 5, false, false, true, "control" },
            } };
            // Columns are the outer loop, so a key that needs no modifier wins over one that does.
            // A letter found in row 50 of column 1 and in row 10 of column 2 gives 50, without
            // Shift.
            for (const Column &c : columns) {
                for (int row = 0; row <= 127; ++row) {
                    // A table that was not filled completely is an error, which keeps it apart
                    // from a letter the layout does not have (-1).
                    if (row >= table.RowCount())
                        throw fw::Error(-1, QStringLiteral("the key table has no row %1").arg(row));
                    if (table.CellTextAt(row, c.index) != letter)
                        continue;
                    // Written on a match and not otherwise: after a result of -1 the three members
                    // still describe an earlier letter.
                    keycodeshiftdown = c.shift;
                    keycodeoptiondown = c.option;
                    keycodecontroldown = c.control;
                    GlobalMod::DebugPrint(
                        QStringLiteral("frmMain.GetKeycode (%1) got: ").arg(QLatin1String(c.label))
                        + letter + QStringLiteral(" = %1").arg(row));
                    return row;
                }
            }
            return -1;
        },
        -1);
}

void KeystrokesFacet::TypeThisLetter(const QString &letter)
{
    fw::guard("frmMain.TypeThisLetter", [&] {
        using RC = macos::RemoteControlMBS;
        GlobalMod::DebugPrint(QStringLiteral("TypeThisLetter: \"") + letter + QLatin1Char('"'));
        const std::int64_t code = GetKeycode(letter);
        // Must come before the modifiers are pressed, since the members do not belong to this
        // letter when the look-up failed.
        if (code < 0) {
            GlobalMod::DebugPrint(QStringLiteral("TypeThisLetter not found"));
            return;
        }
        {
            // Whatever fails after a modifier went down, every modifier pressed here comes
            // up again, in the order Shift, Control, Option: a key left held would change all
            // later typing on the machine.
            struct Held
            {
                bool shift = false, control = false, option = false;
                // Goes by its own flags and not by the facet's members, which another look-up may
                // change while events run.
                ~Held()
                {
                    if (shift)
                        RC::MacPressShiftKey(false);
                    if (control)
                        RC::MacPressControlKey(false);
                    if (option)
                        RC::MacPressOptionKey(false);
                }
            } held;
            // Each flag is set before its key is pressed, so a press that fails halfway is
            // released too.
            if (keycodeshiftdown) {
                held.shift = true;
                RC::MacPressShiftKey(true);
            }
            if (keycodecontroldown) {
                held.control = true;
                RC::MacPressControlKey(true);
            }
            if (keycodeoptiondown) {
                held.option = true;
                RC::MacPressOptionKey(true);
            }
            // Events run here with the modifiers down, and again after the key, before the end of
            // the block releases them.
            fw::doEventsFor(20);
            // The first code point, so a character stored as two UTF-16 units arrives whole:
            // U+1F600 gives 128512. An empty text gives 0.
            const uint charCode = letter.isEmpty() ? 0 : letter.toUcs4().value(0);
            RC::MacPressKey(int(charCode), code);
            fw::doEventsFor(20);
        }
        GlobalMod::DebugPrint(QStringLiteral("TypeThisLetter done"));
    });
}
