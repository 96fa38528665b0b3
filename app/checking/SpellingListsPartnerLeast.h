// The partner edition's dialect window and its speller configuration, as far as the Check
// panel's dialect list needs them until the partner issue builds them: the window records
// that it was shown and lets a test act as the user; the configuration records the dialects
// last written to it, the change notifications and the speller restarts. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace frmNeridaDialectSelection {

inline int shownCount = 0;
// What the user does while the window is shown (tests); without it the user cancels.
inline std::function<void()> whileShown;

// Shows the window modally over the main window; returns when it has closed.
void ShowModal();
// The window's OK: appends the municipality to the main window's lstDialect (row tag its
// identifier) unless a row with that identifier is there, then hands the whole list to the
// partner speller (NeridaMod::DialectListChanged).
void AddToDialectList(const QString &county, const QString &municipality, const QString &id);

}  // namespace frmNeridaDialectSelection

namespace NeridaMod {

struct DialectConfiguration
{
    // "GeoLocalizationIdentifiers" as last written ("Municipal_" + each row's tag, in row
    // order); nothing until the first write.
    std::optional<QStringList> geoLocalizationIdentifiers;
    QStringList notifications;  // the change notifications posted, by name
    int spellerStops = 0;  // how often the speller services were stopped
};
DialectConfiguration &dialectConfiguration();

// Writes the dialects of the main window's lstDialect into the speller's configuration.
void SaveDialectListSettings();
void PostNeridaNotification(const QString &name, const QString &object);
// Stops the speller's services so that they start again with the configuration.
void KillAllSpellers();
// What follows every change of lstDialect: the configuration written, its change posted,
// the services stopped.
void DialectListChanged();

}  // namespace NeridaMod
