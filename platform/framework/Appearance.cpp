/*
 * Decides whether the appearance is dark and calls listeners when that answer changes. A single
 * Watcher, created by the first call to any public function, holds the override, the portal's last
 * value and the listeners. It asks the portal once; later values arrive by D-Bus signal, and
 * palette changes through an event filter on the application. Both, like a new override, lead to
 * notifyIfChanged(), which compares with the last answer. The application object must exist before
 * the first call, since the filter is installed only then.
 */
#include "platform/framework/Appearance.h"

#include "platform/framework/Guard.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QObject>
#include <QPalette>

#include <map>

namespace fw {

namespace {

const char *const portalService = "org.freedesktop.portal.Desktop";
const char *const portalPath = "/org/freedesktop/portal/desktop";
const char *const portalInterface = "org.freedesktop.portal.Settings";

// Receives the portal's SettingChanged signal and the application's palette changes.
class Watcher : public QObject
{
    Q_OBJECT
public:
    std::optional<bool> portalDark;
    std::optional<bool> override;
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;
    bool lastAnswer = false;
    bool connected = false;

    bool answer() const
    {
        if (override)
            return *override;
        if (portalDark)
            return *portalDark;
        // Lightness runs from 0 to 255, so 128 splits it in half: a window colour of #202020 has
        // 32 and counts as dark, #f0f0f0 has 240 and counts as light.
        const QColor window = QGuiApplication::palette().color(QPalette::Window);
        return window.lightness() < 128;
    }

    void notifyIfChanged()
    {
        const bool now = answer();
        if (now == lastAnswer)
            return;
        // Stored before the calls, so a listener that triggers another check compares with the new
        // answer.
        lastAnswer = now;
        // Listeners may add or remove others while being called. The copy keeps the loop valid,
        // the lookup skips those removed meanwhile, and added ones wait for the next change.
        auto copy = listeners;
        for (auto &[id, fn] : copy) {
            if (listeners.count(id))
                guard("App.AppearanceChanged", fn);
        }
    }

public slots:
    void settingChanged(const QString &space, const QString &key, const QDBusVariant &value)
    {
        if (space != QLatin1String("org.freedesktop.appearance")
            || key != QLatin1String("color-scheme"))
            return;
        // Only 1 means dark; any other value stores false, which still takes precedence over the
        // palette.
        portalDark = value.variant().toUInt() == 1;
        notifyIfChanged();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp)
            notifyIfChanged();
        return QObject::eventFilter(watched, event);
    }
};

Watcher &watcher()
{
    static Watcher *w = [] {
        auto *created = new Watcher;
        if (qApp) {
            // Must come before the filter is installed: Qt requires a filter to live in the thread
            // of the object it watches.
            created->moveToThread(qApp->thread());
            qApp->installEventFilter(created);
        }
        // The portal is asked only when a session bus is there; CI has none.
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            if (bus.isConnected()) {
                QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(portalService),
                    QLatin1String(portalPath), QLatin1String(portalInterface),
                    QStringLiteral("Read"));
                call << QStringLiteral("org.freedesktop.appearance")
                     << QStringLiteral("color-scheme");
                // Waits at most 250 ms. On an error or timeout portalDark stays empty and the
                // palette decides.
                const QDBusMessage reply = bus.call(call, QDBus::Block, 250);
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    QVariant v = reply.arguments().constFirst();
                    // The portal wraps the value twice.
                    while (v.canConvert<QDBusVariant>())
                        v = qvariant_cast<QDBusVariant>(v).variant();
                    created->portalDark = v.toUInt() == 1;
                }
                created->connected
                    = bus.connect(QLatin1String(portalService), QLatin1String(portalPath),
                        QLatin1String(portalInterface), QStringLiteral("SettingChanged"), created,
                        SLOT(settingChanged(QString, QString, QDBusVariant)));
            }
        }
        // Set after the portal was read, so that the first notification check does not mistake the
        // starting answer for a change.
        created->lastAnswer = created->answer();
        return created;
    }();
    return *w;
}

}  // namespace

bool isDarkMode()
{
    Watcher &w = watcher();
    w.lastAnswer = w.answer();
    return w.lastAnswer;
}

void setDarkModeOverride(std::optional<bool> dark)
{
    Watcher &w = watcher();
    w.override = dark;
    w.notifyIfChanged();
}

int addAppearanceChangedListener(std::function<void()> fn)
{
    Watcher &w = watcher();
    // Ids only grow, even across resetAppearance(), so an old id cannot remove a newer listener.
    const int id = w.nextId++;
    w.listeners[id] = std::move(fn);
    return id;
}

void removeAppearanceChangedListener(int id)
{
    watcher().listeners.erase(id);
}

namespace detail {
void resetAppearance()
{
    Watcher &w = watcher();
    w.listeners.clear();
    w.override.reset();
    w.lastAnswer = w.answer();
}
}  // namespace detail

}  // namespace fw

#include "Appearance.moc"
