// The collector of usage events: the module's one-time preparation (data stream, machine, run
// and session identifiers), the user properties, the JSON body of an event with its members in
// a fixed order, and its post to the collection endpoint, which is never waited for or read.
// Request addresses carry the stream's secret and are never logged. Main thread only.
#pragma once

#include "analytics/GoogleAnalyticsMod.h"
#include "platform/framework/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace GoogleAnalyticsMod {

// Events that pass go to the collection endpoint (the program does this at its opening).
void useCollector();

// The user properties as name and text, in order.
using UserProperties = std::vector<std::pair<QString, QString>>;

// The module's values for one run.
struct ModuleState
{
    QString apiKey;  // the chosen stream's API secret
    QString measurementID;  // the chosen stream's measurement id
    QString userID;  // the machine identifier, shared with the maker's other programs
    QString clientID;  // new for every run
    std::optional<UserProperties> userProperties;  // built by the first event of a run
    std::int64_t sessionID = 0;  // seconds since 1970 (UTC) when the module was prepared
    bool pingDebug = false;  // requests go to the endpoint's debug path
    bool useDevGA = false;  // the shared setting "UseDev" is "1"
    // Prepared once a run, also for the streams without a secret, whose empty API secret
    // would otherwise prepare again before every event (new client and session each time).
    bool prepared = false;
    int requestsStarted = 0;  // uploads handed to the network

    // Tests: the clock (seconds since 1970, UTC), the endpoint's base address in place of
    // "https://" and the host, the UTC offset of the time zone in seconds, and the file read
    // in place of the system's os-release files.
    std::function<std::int64_t()> clock;
    QString endpointBase;
    std::function<int()> utcOffsetSeconds;
    QString osReleaseFile;
};
ModuleState &state();
// Every value back to its start, the network session dropped (tests).
void resetState();

// Prepares the module once a run: data stream, machine identifier, client identifier and
// session start. A failure is logged as "GoogleAnalyticsMod.InitGoogle Error (" and leaves
// the module unprepared, so the next event tries again.
void InitGoogle();
// The chosen stream's API secret and measurement id: development in a build that is not
// final or with "UseDev", release for application codes 0 to 7 and 10, the streams of codes
// 8 and 9, development for any other code.
QString GetAPIKey();
QString GetMeasurementID();
// The machine identifier from the shared preferences; one kept by an earlier version in the
// program's own preferences ("analyticsMachineIdentifier") moves there once, else a new GUID
// is made and stored. The old key is removed whatever the source.
QString GetUniqueMachineIdentifier();
// The properties of every event, built at the first call of a run and kept.
std::optional<UserProperties> GetUserProperties();
// "+05:30" for 19800 seconds: hours to two decimals, the decimals of quarter hours turned
// into minutes (".25" ":15", ".50" ":30", ".75" ":45"); other hundredths stay.
QString utcOffsetText(int offsetSeconds);

// The event's JSON body, compact UTF-8, members in the order they are set.
QByteArray eventBody(const UsageEvent &event, std::int64_t nowSeconds);
// The name as sent: blanks removed, then "-" replaced by "_".
QString normalisedName(const QString &name);
// Posts body to the collection endpoint and returns at once; the answer is ignored.
void SendDataGA4(const QByteArray &body);
// The collection endpoint's host (a build setting).
QString collectionHost();

}  // namespace GoogleAnalyticsMod

namespace GlobalMod {

// The maker's group folder, where the old shared file lay (in the data folder).
fw::FolderItem groupContainerFolder();

}  // namespace GlobalMod
