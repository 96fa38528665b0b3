/*
 * Keeps a set of dialect words, built from a configuration property list and the word lists it
 * names, and hands it to the spell checker. A bus signal reaches the listener, which counts it and
 * books a delayed reload; the reload rebuilds the shared state and passes the words on. The state,
 * bus choice, listener and configuration file live in function-local statics, so they last between
 * calls. Setting the configuration file reads nothing: a reload has to follow.
 */
#include "checking/PartnerSpellingServices.h"

#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/TextStream.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/NSUserDefaultsMBS.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QObject>

#include <memory>

namespace partnerservices {

namespace {

const QString kInterface = QStringLiteral("no.korvan.WendrikConfig");
const QString kSignal = QStringLiteral("WendrikConfigDidChangeNotification");
// A dialect list is a word list of one municipality: far below this.
constexpr qint64 kMaxDialectListBytes = qint64(4) << 20;

State &mutableState()
{
    static State s;
    return s;
}

std::optional<QDBusConnection> &chosenBus()
{
    static std::optional<QDBusConnection> connection;
    return connection;
}

const std::string reloadKey = "PartnerSpellingServices.reload";

fw::FolderItem &configuration()
{
    static fw::FolderItem file;
    return file;
}

}  // namespace

// Receives the change signal; QtDBus delivers to slots only.
class ChangeListener : public QObject
{
    Q_OBJECT
public slots:
    // Counts each signal, also one that scheduleReload() drops because a reload is already due.
    void changed()
    {
        ++mutableState().changeSignals;
        scheduleReload();
    }
};

namespace {

std::unique_ptr<ChangeListener> &listener()
{
    static std::unique_ptr<ChangeListener> l;
    return l;
}

}  // namespace

QDBusConnection bus()
{
    return chosenBus() ? *chosenBus() : QDBusConnection::sessionBus();
}

void setBus(std::optional<QDBusConnection> connection)
{
    // Destroying the listener ends its connection to the old bus. It also empties the pointer that
    // listen() tests, so the next listen() subscribes on the new bus instead of returning early.
    listener().reset();
    chosenBus() = std::move(connection);
}

QString objectPath(const QString &object)
{
    QString path = object;
    path.replace(u'.', u'/');
    return u'/' + path;
}

void setConfigurationFile(const fw::FolderItem &file)
{
    configuration() = file;
}

fw::FolderItem configurationFile()
{
    return configuration();
}

void listen()
{
    fw::guard("PartnerSpellingServices.listen", [&] {
        if (listener())
            return;
        QDBusConnection connection = bus();
        // Returning before the listener is made leaves the pointer empty, so a later call tries
        // again.
        if (!connection.isConnected()) {
            GlobalMod::DebugPrint(QStringLiteral(
                "PartnerSpellingServices: no session bus; the services read their settings when "
                "they are restarted"));
            return;
        }
        listener() = std::make_unique<ChangeListener>();
        // The empty service name accepts the signal from any sender on the bus.
        if (!connection.connect(QString(), objectPath(kInterface), kInterface, kSignal,
                listener().get(), SLOT(changed())))
            GlobalMod::DebugPrint(fw::failureLine(
                "PartnerSpellingServices.listen", 0, connection.lastError().message()));
    });
}

void scheduleReload()
{
    State &s = mutableState();
    // The delay runs from the first request and later ones do not extend it: signals at 0, 400 and
    // 900 ms give one reload at about 1000 ms, so a steady stream cannot put it off.
    if (s.reloadScheduled)
        return;
    s.reloadScheduled = true;
    fw::callLater(
        reloadDelayMs,
        [] {
            // Cleared before the reload, so that a request made while it runs books another one.
            mutableState().reloadScheduled = false;
            reload();
        },
        reloadKey);
}

void reload()
{
    State &s = mutableState();
    ++s.reloads;
    // Emptied ahead of the early returns below, so a missing file or disabled support leaves no
    // words from the last read.
    s.dialectSupport = false;
    s.locations.clear();
    s.dialectWords.clear();
    fw::guard("PartnerSpellingServices.reload", [&] {
        const fw::FolderItem file = configuration();
        if (file.isNull() || !file.Exists())
            return;
        macos::NSUserDefaultsMBS config(file.NativePath());
        s.dialectSupport = config.boolForKey(QStringLiteral("DialectSupportEnabled"));
        s.locations = config.stringArrayForKey(QStringLiteral("GeoLocalizationIdentifiers"))
                          .value_or(QStringList {});
        if (!s.dialectSupport)
            return;
        const fw::FolderItem lists = fw::SpecialFolder::Resources()
                                         .Child(QStringLiteral("Spelling"))
                                         .Child(QStringLiteral("Dialects"));
        for (const QString &location : s.locations) {
            // An identifier is a plain name: one with a path in it names no list of ours.
            if (location.isEmpty() || location.contains(u'/') || location.startsWith(u'.'))
                continue;
            const fw::FolderItem list = lists.Child(location + QStringLiteral(".txt"));
            if (!list.Exists())
                continue;
            const QString text = fw::decodeText(fw::readFileBytes(list, kMaxDialectListBytes),
                QStringLiteral("UTF-8"), list.Name());
            // Trimming also removes the carriage return of a CRLF ending: "a\r\n\r\nb\n" yields
            // just "a" and "b".
            for (const QString &line : text.split(u'\n')) {
                const QString word = line.trimmed();
                if (!word.isEmpty())
                    s.dialectWords.insert(word);
            }
        }
    });
    // Outside the guarded lambda, whose returns leave only the lambda: an empty set is handed over
    // too.
    applyToSpellChecker();
}

const State &state()
{
    return mutableState();
}

void resetState()
{
    // A call left pending would run reload() on the fresh state.
    fw::cancelCallLater(reloadKey);
    mutableState() = State {};
    listener().reset();
    chosenBus().reset();
    configuration() = fw::FolderItem();
}

void applyToSpellChecker()
{
    // Without a checker the words stay in the state, ready for a call once one exists.
    if (SpellingMod::spellChecker)
        SpellingMod::spellChecker->setSupplementaryWords(mutableState().dialectWords);
}

}  // namespace partnerservices

#include "PartnerSpellingServices.moc"
