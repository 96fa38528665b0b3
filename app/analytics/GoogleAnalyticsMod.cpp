// The gate of the usage-event sender, the module's one-time preparation, the JSON body of an
// event and its post to the collection endpoint.
#include "analytics/AnalyticsSettings.h"
#include "analytics/UsageEventCollector.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/GlobalModTexts.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Http.h"
#include "platform/macos/SystemConfigurationMBS.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include <cerrno>
#include <memory>

namespace GoogleAnalyticsMod {

namespace {

// Starts as an empty function, and the sender then drops each event at its last step. The
// reference returned lets setEventPoster replace the target in place. resetState leaves it alone,
// so an installed poster outlives a reset.
EventPoster &poster()
{
    static EventPoster p;
    return p;
}

// The upload session, made at the first upload after the preparation, so that a start which
// sends nothing leaves the HTTP module unopened; dropped with the module's state.
struct UploadSession
{
    bool wanted = false;  // the preparation has run
    // Owns the exchanges still running, since SendDataGA4 makes each one a child of this object.
    // Dropping it therefore ends them as well.
    std::unique_ptr<fw::httpmodule::Session> session;
};

// Shared by InitGoogle, which sets wanted, and SendDataGA4, which opens the session.
UploadSession &session()
{
    static UploadSession s;
    return s;
}

// Set while the sender runs, failure logging included.
bool sending = false;

// Parameter values that the program's routines give in the words of the platform the program
// was first made for, and the words for what they are here: the voices of the system's own
// synthesizer are this system's, not that platform's. Only the value changes, never the name.
struct ValueWord
{
    const char *parameter;
    const char *given;
    const char *sent;
};
// One row per parameter and word. The match is exact and case-sensitive: "Apple" under
// speech_voice_type goes out as "System", while "apple" or the same word under another parameter
// stays as given.
constexpr ValueWord kValueWords[] = { { "speech_voice_type", "Apple", "System" } };

fw::Dictionary inThisSystemsWords(fw::Dictionary parameters)
{
    for (const ValueWord &word : kValueWords) {
        const QString key = QLatin1String(word.parameter);
        const QVariant value = parameters.Lookup(key);
        // The type is tested first, so a number or Boolean is never compared by its text form.
        if (value.typeId() == QMetaType::QString && value.toString() == QLatin1String(word.given))
            parameters.setValue(key, QString::fromLatin1(word.sent));
    }
    return parameters;
}

std::int64_t nowSeconds()
{
    const auto &clock = state().clock;
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

// ---- A compact JSON writer that keeps members in the order they are set ----

// Escapes per character, then converts the whole text at once, so that surrogate pairs stay
// whole in UTF-8.
void writeText(QByteArray &out, const QString &text)
{
    out += '"';
    // Works on UTF-16 units and leaves every unit from 0x20 up as it is, apart from the quote and
    // the backslash. Converting unit by unit to UTF-8 would break a character made of two
    // surrogates.
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            escaped += QStringLiteral("\\\"");
            break;
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\b':
            escaped += QStringLiteral("\\b");
            break;
        case u'\f':
            escaped += QStringLiteral("\\f");
            break;
        default:
            if (u < 0x20)
                escaped += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    out += escaped.toUtf8();
    out += '"';
}

// The stored type decides the form, not the look of the text: a QString "5" is written as "5" in
// quotes, an integer 5 as a bare 5. A type not listed, including an invalid value, goes through
// its string form, which may be the empty string.
void writeValue(QByteArray &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough to read the same double back, at the price of
        // longer text: 0.1 becomes 0.10000000000000001.
        out += QByteArray::number(value.toDouble(), 'g', 17);
        return;
    default:
        writeText(out, value.toString());
    }
}

// An object's members in order; setting a member again replaces its value in place.
struct Members
{
    std::vector<std::pair<QString, QVariant>> items;
    void set(const QString &key, const QVariant &value)
    {
        for (auto &[k, v] : items) {
            // Names are compared without regard to case and the first spelling stays. Setting
            // "Category" after "category" changes the value but keeps the old name and position,
            // so the object never holds both.
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                v = value;
                return;
            }
        }
        items.emplace_back(key, value);
    }
    void write(QByteArray &out) const
    {
        out += '{';
        bool first = true;
        for (const auto &[k, v] : items) {
            if (!first)
                out += ',';
            first = false;
            writeText(out, k);
            out += ':';
            writeValue(out, v);
        }
        out += '}';
    }
};

// No list at all gives null, while an empty list gives {}. Each property is wrapped in an object
// of its own, so the pair os and Linux becomes "os":{"value":"Linux"}. Values are text here,
// numbers included.
void writeUserProperties(QByteArray &out, const std::optional<UserProperties> &properties)
{
    if (!properties) {
        out += "null";
        return;
    }
    out += '{';
    bool first = true;
    for (const auto &[name, value] : *properties) {
        if (!first)
            out += ',';
        first = false;
        writeText(out, name);
        out += ":{\"value\":";
        writeText(out, value);
        out += '}';
    }
    out += '}';
}

// The development stream: the build is not final or the shared setting asks for it.
bool developmentStream()
{
    const App *app = App::existing();
    // Before the application object exists, the stage set at build time stands in for it.
    const int stage = app ? app->StageCode : LECTAVO_STAGE;
    return stage != App::StageFinal || state().useDevGA;
}

enum class Stream { Development, Release, Code8, Code9 };

// The development test comes first, so a build that is not final uses the development stream even
// for codes 8 and 9. The result depends on useDevGA, which must be settled before this is asked.
Stream chosenStream()
{
    if (developmentStream())
        return Stream::Development;
    switch (GlobalMod::state().currentVantraAppName) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
        return Stream::Release;
    case 8:
        return Stream::Code8;
    case 9:
        return Stream::Code9;
    default:
        return Stream::Development;
    }
}

// A shared-preferences value as the defaults tool prints it: a Boolean as 1 or 0.
QString printed(const QVariant &value)
{
    // QVariant would turn a Boolean into "true" or "false", and the comparison with "1" in
    // InitGoogle would then fail. Text is not trimmed here; callers that need it do so themselves.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// Offline, LECTAVO_ANALYTICS_COLLECTOR may name a collector on this computer
// ("http://127.0.0.1:8080"), which tests of the running program listen with; any other is
// ignored.
QString offlineCollector()
{
    // An empty result tells SendDataGA4 to build the address from the configured host instead.
    if (!macos::networkOffline())
        return {};
    const QUrl url(qEnvironmentVariable("LECTAVO_ANALYTICS_COLLECTOR"), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http")
        || !fw::http::isLoopbackAddress(url.host()))
        return {};
    return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::StripTrailingSlash);
}

const QString machineKey = QStringLiteral("AnalyticsMachineIdentifier");
// Differs from machineKey only in its first letter and lives in another store: this one in the
// program's own preferences, machineKey in the shared ones.
const QString oldMachineKey = QStringLiteral("analyticsMachineIdentifier");

}  // namespace

ModuleState &state()
{
    static ModuleState s;
    return s;
}

void resetState()
{
    // This also clears prepared, so the next collected event runs InitGoogle again and gets a new
    // client identifier and session start.
    state() = ModuleState {};
    session() = UploadSession {};
}

void SendGoogleAnalytics4Event(const QString &name, const QString &category, const QString &feature,
    const std::optional<fw::Dictionary> &parameters) noexcept
{
    // Anything called below, the poster and the failure logging included, may raise an event
    // itself. Dropping it here prevents endless recursion.
    if (sending)
        return;
    sending = true;
    fw::guard("GoogleAnalyticsMod.SendGoogleAnalytics4Event", [&] {
        auto &values = GlobalMod::state();
        // Consent is tested before the network, so without it not even the online state is
        // queried. These returns leave only the lambda, and the flag is still cleared at the end.
        if (!values.canUseGA)
            return;
        if (!GlobalMod::AmIOnline())
            return;
        // Filled only while empty, so later events keep the same language until other code changes
        // appLanguage.
        if (values.appLanguage.isEmpty())
            values.appLanguage = GlobalMod::strLanguage();
        UsageEvent event { name, category, feature,
            inThisSystemsWords(parameters.value_or(fw::Dictionary {})), values.appLanguage };
        if (poster())
            poster()(event);
    });
    // Reached after a failure too, because the guard logs the exception and does not pass it on.
    // If the flag stayed set, every later event would be dropped.
    sending = false;
}

void SendVantraGAStartupEvents() noexcept
{
    fw::guard("GoogleAnalyticsMod.SendVantraGAStartupEvents", [] {
        SendGoogleAnalytics4Event(QStringLiteral("ApplicationOpened"),
            QStringLiteral("Application"), QStringLiteral("NA"));
    });
}

void setEventPoster(EventPoster p)
{
    poster() = std::move(p);
}

void useCollector()
{
    // InitGoogle runs before each event but returns at once when the module is prepared. It has to
    // come first: the body needs its identifiers and session start, and the upload refuses to run
    // before it. The time is taken afterwards, so the first event's session_time is about 0.
    setEventPoster([](const UsageEvent &event) {
        InitGoogle();
        SendDataGA4(eventBody(event, nowSeconds()));
    });
}

// For example, "Play-Started Now" becomes "Play_StartedNow".
QString normalisedName(const QString &name)
{
    QString out = name;
    out.remove(QLatin1Char(' '));
    out.replace(QLatin1Char('-'), QLatin1Char('_'));
    return out;
}

QByteArray eventBody(const UsageEvent &event, std::int64_t now)
{
    const ModuleState &s = state();
    Members params;
    params.set(QStringLiteral("category"), event.category);
    if (!event.feature.isEmpty())
        params.set(QStringLiteral("feature"), event.feature);
    // The qint64 casts give the variant an integer type, which writeValue writes as a bare number.
    params.set(QStringLiteral("engagement_time_msec"), qint64(1));
    params.set(QStringLiteral("ga_session_id"), qint64(s.sessionID));
    params.set(QStringLiteral("active_language_profile"), event.languageProfile);
    // Set after the fixed members, so a caller's parameter named "category" or "feature" replaces
    // the value above without moving it.
    const QStringList keys = event.parameters.Keys();
    for (const QString &key : keys)
        params.set(key, event.parameters.Value(key));
    // Set last, so the computed value wins over a caller's parameter of that name. With a session
    // start of 1000 and now at 1042 it is 42 seconds.
    params.set(QStringLiteral("session_time"), qint64(now - s.sessionID));

    QByteArray out;
    out += "{\"client_id\":";
    writeText(out, s.clientID);
    out += ",\"user_id\":";
    writeText(out, s.userID);
    out += ",\"user_properties\":";
    writeUserProperties(out, GetUserProperties());
    out += ",\"events\":[{\"name\":";
    writeText(out, normalisedName(event.name));
    out += ",\"params\":";
    params.write(out);
    out += "}]}";
    return out;
}

void InitGoogle()
{
    fw::guard("GoogleAnalyticsMod.InitGoogle", [] {
        ModuleState &s = state();
        if (s.prepared)
            return;
        session().wanted = true;
        // The order matters from here on: the shared file is set up, then "UseDev" is read from
        // it, and only then are the secret and measurement id chosen, because both depend on
        // useDevGA.
        s.useDevGA = false;
        GlobalMod::SetupSharedSettingsFile();
        const auto &shared = GlobalMod::state().sharedDefaults;
        if (!GlobalMod::state().sharedSettingsFileName.isEmpty() && shared)
            s.useDevGA
                = printed(shared.read(QStringLiteral("UseDev"))).trimmed() == QLatin1String("1");
        s.apiKey = GetAPIKey();
        s.measurementID = GetMeasurementID();
        s.userID = GetUniqueMachineIdentifier();
        s.clientID = GlobalMod::GetGUID();
        s.sessionID = nowSeconds();
        // Set last, so an exception that reaches this guard leaves it false.
        s.prepared = true;
    });
}

QString GetAPIKey()
{
    return fw::guard(
        "GoogleAnalyticsMod.GetAPIKey",
        [] {
            switch (chosenStream()) {
            case Stream::Development:
                return QString::fromUtf8(analyticssettings::devAPISecret);
            case Stream::Release:
                return QString::fromUtf8(analyticssettings::releaseAPISecret);
            case Stream::Code8:
                return QString::fromUtf8(analyticssettings::app8APISecret);
            case Stream::Code9:
                return QString::fromUtf8(analyticssettings::app9APISecret);
            }
            return QString();
        },
        QString());
}

// Asks chosenStream just as GetAPIKey does, so the id and the secret belong to the same stream as
// long as the stage, code and useDevGA do not change between the two calls.
QString GetMeasurementID()
{
    return fw::guard(
        "GoogleAnalyticsMod.GetMeasurementID",
        [] {
            switch (chosenStream()) {
            case Stream::Development:
                return QString::fromUtf8(analyticssettings::devMeasurementID);
            case Stream::Release:
                return QString::fromUtf8(analyticssettings::releaseMeasurementID);
            case Stream::Code8:
                return QString::fromUtf8(analyticssettings::app8MeasurementID);
            case Stream::Code9:
                return QString::fromUtf8(analyticssettings::app9MeasurementID);
            }
            return QString();
        },
        QString());
}

QString GetUniqueMachineIdentifier()
{
    return fw::guard(
        "GoogleAnalyticsMod.GetUniqueMachineIdentifier",
        [] {
            // Must precede the read below: the one-time carry-over may only now put the maker's
            // old identifier into the shared preferences, and without it a new one would be made.
            GlobalMod::SetupSharedSettingsFile();
            const auto &global = GlobalMod::state();
            QString id;
            if (!global.sharedSettingsFileName.isEmpty() && global.sharedDefaults)
                id = printed(global.sharedDefaults.read(machineKey)).trimmed();
            // The shared identifier wins. Only without one is the program's own old value taken,
            // and a new GUID made if that is empty too. Either is written to the shared store, so
            // later runs find it there.
            if (id.isEmpty()) {
                if (global.userDefaults)
                    id = printed(global.userDefaults.read(oldMachineKey));
                if (id.isEmpty())
                    id = GlobalMod::GetGUID();
                if (global.sharedDefaults)
                    global.sharedDefaults.write(machineKey, id);
            }
            // Outside the branch above, so the old key also goes when the shared store already had
            // an identifier. Writing an invalid value removes the key.
            if (global.userDefaults)
                global.userDefaults.write(oldMachineKey, QVariant());
            return id;
        },
        QString());
}

QString collectionHost()
{
    return QString::fromUtf8(analyticssettings::host);
}

void SendDataGA4(const QByteArray &body)
{
    fw::guard("GoogleAnalyticsMod.SendDataGA4", [&] {
        ModuleState &s = state();
        UploadSession &upload = session();
        // The errors thrown in this function end in its own guard, so the caller never sees them.
        if (!upload.wanted)
            throw fw::Error(ENOTCONN, QStringLiteral("No network session"));
        // Opened by the first upload and reused by later ones. If opening fails the pointer stays
        // empty, and the next event tries again.
        if (!upload.session) {
            QString why;
            upload.session.reset(fw::http::newSession(nullptr, why));
            if (!upload.session)
                throw fw::Error(ENOTCONN, why);
        }
        // A base set in the state comes first, then the local collector, and last the configured
        // host over https.
        QString base = s.endpointBase.isEmpty() ? offlineCollector() : s.endpointBase;
        // Offline nothing leaves the computer: the host resolves to the loopback address.
        if (base.isEmpty())
            base = QStringLiteral("https://") + macos::effectiveHost(collectionHost());
        if (s.pingDebug)
            base += QStringLiteral("/debug");
        // Both values are percent-encoded so that a character such as & or + cannot split or
        // change the query.
        const QString address = base + QStringLiteral("/mp/collect?measurement_id=")
            + QString::fromLatin1(QUrl::toPercentEncoding(s.measurementID))
            + QStringLiteral("&api_secret=")
            + QString::fromLatin1(QUrl::toPercentEncoding(s.apiKey));
        fw::httpmodule::Request request;
        request.url = QUrl(address, QUrl::StrictMode);
        request.method = "POST";
        request.formPost = true;
        request.body = body;
        // The answer is never read, so nothing is followed elsewhere.
        request.redirects = fw::httpmodule::Redirects::Never;
        // The host header names the collection host even when the address points to a local
        // collector or the loopback address. The length counts the bytes of the UTF-8 body, not
        // its characters.
        request.headers
            = { { "content-type", "application/json" }, { "HOST", collectionHost().toUtf8() },
                  { "Content-Length", QByteArray::number(body.size()) } };
        // Fire and forget: the answer, and any failure, are dropped. The exchange ends with
        // the session at the latest.
        auto held = std::make_shared<QPointer<fw::httpmodule::Exchange>>();
        fw::httpmodule::Handlers handlers;
        // The handler must exist before send returns the exchange, so it shares a holder that is
        // filled afterwards. QPointer turns null when the exchange is destroyed, which prevents a
        // second deletion. Should the handler run before the holder is filled, it does nothing and
        // the exchange goes with its parent session.
        handlers.finished = [held](const fw::httpmodule::Answer &) {
            if (*held)
                (*held)->deleteLater();
        };
        fw::httpmodule::Exchange *reply = upload.session->send(request, std::move(handlers));
        if (!reply)
            throw fw::Error(EIO, QStringLiteral("The upload could not be started"));
        // Gives the exchange an owner, so one that never finishes is still freed with the session.
        reply->setParent(upload.session.get());
        *held = reply;
        // Counts only uploads that were started, whatever becomes of them; the failures above
        // leave before this step.
        ++s.requestsStarted;
    });
}

}  // namespace GoogleAnalyticsMod
