/*
 * Keeps the dialect list and the speller's configuration in step. An added municipality becomes a
 * tagged row of lstDialect, and the tags of all rows are then written to one shared configuration
 * object, followed by a notification and a speller stop. The list on screen is the source: each
 * save rebuilds the identifiers from it.
 */
#include "checking/SpellingListsPartnerLeast.h"

#include "core/GlobalMod.h"
#include "mainwindow/frmMain.h"
#include "platform/framework/Guard.h"

namespace frmNeridaDialectSelection {

void ShowModal()
{
    ++shownCount;
    GlobalMod::DebugPrint(QStringLiteral("frmNeridaDialectSelection shown (not built yet)"));
    if (whileShown)
        whileShown();
}

// Rows are compared by identifier, not by name; a duplicate returns before anything is saved or
// posted.
void AddToDialectList(const QString &county, const QString &municipality, const QString &id)
{
    fw::guard("frmNeridaDialectSelection.AddToDialectList", [&] {
        fw::DesktopListBox &list = frmMain::shared().lstDialect;
        for (int row = 0; row < list.RowCount(); ++row) {
            if (list.RowTagAt(row).toString() == id)
                return;
        }
        list.AddRow(QStringList { county, municipality });
        // The tag has to be set before DialectListChanged, which builds the saved identifiers from
        // the tags.
        list.setRowTagAt(list.LastAddedRowIndex(), id);
        NeridaMod::DialectListChanged();
    });
}

}  // namespace frmNeridaDialectSelection

namespace NeridaMod {

DialectConfiguration &dialectConfiguration()
{
    static DialectConfiguration configuration;
    return configuration;
}

void SaveDialectListSettings()
{
    fw::guard("NeridaMod.SaveDialectListSettings", [&] {
        const fw::DesktopListBox &list = frmMain::shared().lstDialect;
        QStringList ids;
        // A row tagged 12 is saved as "Municipal_12"; an empty list saves an empty list, which
        // differs from never having written one.
        for (int row = 0; row < list.RowCount(); ++row)
            ids << QStringLiteral("Municipal_") + list.RowTagAt(row).toString();
        dialectConfiguration().geoLocalizationIdentifiers = ids;
        GlobalMod::DebugPrint(QStringLiteral("NeridaMod.SaveDialectListSettings ") + ids.join(u' ')
            + QStringLiteral(" (not built yet)"));
    });
}

void PostNeridaNotification(const QString &name, const QString &object)
{
    (void)object;
    dialectConfiguration().notifications << name;
}

void KillAllSpellers()
{
    ++dialectConfiguration().spellerStops;
}

void DialectListChanged()
{
    // Written first, so that whoever reacts to the notification or the stop finds the new
    // dialects.
    SaveDialectListSettings();
    PostNeridaNotification(QStringLiteral("WendrikConfigDidChangeNotification"),
        QStringLiteral("no.korvan.WendrikConfig"));
    KillAllSpellers();
}

}  // namespace NeridaMod
