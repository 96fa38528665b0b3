#include "platform/framework/Application.h"

#include "platform/framework/Appearance.h"
#include "platform/framework/DesktopWindow.h"
#include "platform/framework/FrameworkTranslations.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Menu.h"
#include "platform/framework/MessageDialog.h"
#include "platform/framework/Scheduler.h"
#include "platform/framework/StatusItem.h"
#include "platform/framework/SystemLog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace fw {

namespace {
struct ApplicationState
{
    bool quitRequested = false;
    bool allowAutoQuit = false;
    bool loopEnded = false;
    std::function<void(int)> exitLoop;
};

ApplicationState &state()
{
    static ApplicationState s;
    return s;
}

void endLoop(int code)
{
    ApplicationState &s = state();
    if (s.loopEnded)
        return;
    s.loopEnded = true;
    if (s.exitLoop)
        s.exitLoop(code);
    else
        QCoreApplication::exit(code);
}

int signalFds[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(signalFds[0], &byte, 1);
}

// Qt ends a session's program with a quit event to the application (the session manager's
// Die). Left to Qt, that event closes the visible windows as their close boxes would, and a
// window that stays (a modal one, the prediction window hiding itself) keeps the program
// running past the session's end, unsaved: it takes the program's own quit instead.
class QuitEventFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        systemLog(QStringLiteral("fw.quit: the window system asks the program to end"));
        quit(0);
        return true;
    }
};
}  // namespace

void quit(int code)
{
    ApplicationState &s = state();
    if (s.quitRequested)
        return;
    s.quitRequested = true;
    // A box or file dialog that is up holds its caller in a loop of its own: it is closed
    // unanswered (its cancel), so that the quit never waits for a click.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (dialog && dialog->isVisible()) {
            systemLog(QStringLiteral("fw.quit: closing the open dialog \"") + dialog->windowTitle()
                + QStringLiteral("\""));
            dialog->reject();
        }
    }
    post([code] {
        // The most recent window first, as a user closing them would.
        auto windows = DesktopWindow::openWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            const auto open = DesktopWindow::openWindows();
            if (std::find(open.begin(), open.end(), *it) == open.end())
                continue;
            if (!detail::closeForQuit(**it)) {
                // A window kept itself open: the program goes on.
                state().quitRequested = false;
                return;
            }
        }
        endLoop(code);
    });
}

bool quitRequested()
{
    return state().quitRequested;
}

void setAllowAutoQuit(bool allow)
{
    state().allowAutoQuit = allow;
}

bool allowAutoQuit()
{
    return state().allowAutoQuit;
}

void setLoopExit(std::function<void(int)> exitLoop)
{
    state().exitLoop = std::move(exitLoop);
}

void installTerminationHandler()
{
    if (signalFds[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0) {
        systemLog(QStringLiteral("fw.installTerminationHandler: no socket pair, signals ignored"));
        signalFds[0] = signalFds[1] = -1;
        return;
    }
    auto *notifier
        = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalFds[1], &byte, 1);
        quit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void installSessionEndHandler()
{
    // One filter for the application, which goes with it.
    static QPointer<QuitEventFilter> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installed)
        return;
    installed = new QuitEventFilter(app);
    app->installEventFilter(installed);
    // The session's save before its end is answered at once: the program asks no leave to talk
    // to the user (a box up would hold the whole logout), and what it keeps is saved by the
    // quit that the session's end then brings.
}

void announceReady()
{
    const QString path = qEnvironmentVariable("LECTAVO_READY_FILE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        systemLog(QStringLiteral("fw.announceReady: cannot write ") + path);
        return;
    }
    file.write("ready\n");
}

namespace {
// Announces the start's end at the window's first exposure, or once it is hidden unexposed.
class ReadyOnExposure : public QObject
{
public:
    explicit ReadyOnExposure(QWindow *window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_
            && ((event->type() == QEvent::Expose && window_->isExposed())
                || event->type() == QEvent::Hide)) {
            window_->removeEventFilter(this);
            announceReady();
            deleteLater();
        }
        return false;
    }

private:
    QWindow *window_;
};
}  // namespace

void announceReadyOnceShown(QWidget *window)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle || !window->isVisible() || handle->isExposed()) {
        announceReady();
        return;
    }
    new ReadyOnExposure(handle);
}

void resetApplicationState()
{
    state() = ApplicationState {};
    detail::destroyClosedWindows();
    clearMenuHandlers();
    setMessageDialogResponder(nullptr);
    detail::resetAppearance();
    TextMetrics::setFixed(false);
    Picture::setResourceFolder(QString());
    StatusItem::setModelTrayForTesting(std::nullopt);
    StatusItem::setModelTrayPlaceForTesting(std::nullopt);
    removeFrameworkTranslations();
}

namespace detail {
void windowClosed()
{
    if (state().allowAutoQuit && DesktopWindow::openWindows().empty())
        quit(0);
}
}  // namespace detail

}  // namespace fw
