// The partner's spelling services, as this platform has them: a part of the system spell
// checker that takes its settings from the partner's configuration property list and, when
// dialect support is on, accepts the words of the chosen municipalities' dialect lists where
// the program ships one (Resources/Spelling/Dialects/<identifier>.txt, one word a line). It
// listens for the configuration's change signal on the session bus and reads the list again
// when it comes, or when the program ends the services after a change. Main thread only.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QDBusConnection>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace partnerservices {

// The bus the change signal travels on: the session bus unless one is set (tests set a
// private one); nullopt goes back to the session bus.
QDBusConnection bus();
void setBus(std::optional<QDBusConnection> connection);

// The signal's object path for an object name ("no.korvan.WendrikConfig" gives
// "/no/korvan/WendrikConfig").
QString objectPath(const QString &object);

// Where the configuration is read from; set by the partner module when it locates the file.
void setConfigurationFile(const fw::FolderItem &file);
fw::FolderItem configurationFile();

// Starts listening for the change signal (once; again after setBus).
void listen();

// Reads the configuration and the dialect lists again and hands the words to the spell
// checker. Every failure is logged; the services then accept no dialect words.
void reload();

// Anyone on the bus may send the change signal, as often as they like: the signals heard
// within reloadDelayMs make one reload, at the end of that time.
constexpr std::int64_t reloadDelayMs = 1000;
void scheduleReload();

struct State
{
    int reloads = 0;  // how often the services read their configuration
    int changeSignals = 0;  // change signals heard on the bus
    bool reloadScheduled = false;  // a reload is due after the change signals heard
    bool dialectSupport = false;
    QStringList locations;  // "GeoLocalizationIdentifiers" as last read
    QSet<QString> dialectWords;
};
const State &state();
void resetState();

// Gives the spell checker the services' words (after it was made anew).
void applyToSpellChecker();

}  // namespace partnerservices
