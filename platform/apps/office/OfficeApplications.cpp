// Registering the office's Word and PowerPoint while its documents are there. The office side
// (the connection and the applications over it) lives on the connection's thread and is only
// touched there; the main thread holds stand-ins that hand each call over with a bound.
#include "platform/apps/office/OfficeApplications.h"

#include "platform/apps/office/ImpressApplication.h"
#include "platform/apps/office/ImpressRegistration.h"
#include "platform/apps/office/OfficeConnection.h"
#include "platform/apps/office/OfficeListening.h"
#include "platform/apps/office/OfficeThread.h"
#include "platform/apps/office/WriterWordApplication.h"
#include "platform/framework/Error.h"
#include "platform/framework/Process.h"
#include "platform/framework/SystemLog.h"
#include "platform/macos/X11Connection.h"
#include "platform/macos/X11Selection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace office {

namespace {
void logLine(const QString &line)
{
    fw::systemLog(QStringLiteral("Office: ") + line);
}

[[noreturn]] void notRunning()
{
    throw fw::Error(-600, QStringLiteral("Application isn’t running."));
}
}  // namespace

// What a look-up found.
struct OfficeApplications::Answer
{
    quint64 generation = 0;
    quint64 request = 0;  // the look-up's number
    bool connected = false;
    bool writer = false;
    bool presentation = false;
    qint64 showPid = 0;  // the office's process while one of its slide shows runs, else 0
    QString refusal;  // why no connection was made
    bool held = false;  // the office process is stopped: not connected to now
    qint64 heldPid = 0;  // that process
};

// The office side of one connection: made, used and let go on its thread only, but for the
// answer box and the means to end the bridge, which the main thread reaches under the lock.
struct OfficeApplications::Link
{
    QString pipeName;
    std::shared_ptr<OfficeConnection> connection;
    std::shared_ptr<WriterWordApplication> word;
    std::shared_ptr<ImpressApplication> impress;
    WriterWordApplication::FrontWindow frontWindow;
    // Posts a look-up to the main thread (any thread may call it): the office has gone.
    std::function<void()> dropped;
    // The office process the connection reaches (0 until known), for any thread to ask
    // whether it is stopped.
    std::atomic<qint64> officePid { 0 };
    bool officeHeld() const { return fw::Process::Stopped(officePid.load()); }

    std::mutex mutex;
    std::optional<Answer> answer;
    std::function<void()> abort;

    void lookUp(quint64 generation, quint64 request);
};

void OfficeApplications::Link::lookUp(quint64 generation, quint64 request)
{
    Answer found;
    found.generation = generation;
    found.request = request;
    if (!connection || !connection->isConnected()) {
        word.reset();
        impress.reset();
        if (connection)
            connection->close();
        connection.reset();
        {
            std::lock_guard lock(mutex);
            abort = nullptr;
        }
        const qint64 listener = officePipeListener(pipeName);
        officePid = std::max<qint64>(listener, 0);
        if (listener < 0) {
            // Its queue is full of connections it has not taken (it is stopped or hung): a
            // connection would wait for it.
            found.refusal
                = QStringLiteral("the office on %1 takes no connection now").arg(pipeName);
            std::lock_guard lock(mutex);
            answer = found;
            return;
        }
        if (officeHeld()) {
            // A connection would wait for it to go on: not tried until it does.
            found.refusal = QStringLiteral("the office on %1 is stopped").arg(pipeName);
            found.held = true;
            found.heldPid = officePid.load();
            std::lock_guard lock(mutex);
            answer = found;
            return;
        }
        QString why;
        connection = OfficeConnection::connect(pipeName, connectBound, &why);
        if (!connection) {
            found.refusal = why;
            std::lock_guard lock(mutex);
            answer = found;
            return;
        }
        connection->setDropNotice(dropped);
        {
            std::lock_guard lock(mutex);
            abort = connection->aborter();
        }
        word = std::make_shared<WriterWordApplication>(connection);
        word->setFrontWindow(frontWindow);
        impress = std::make_shared<ImpressApplication>(*connection);
    }
    found.writer = word->hasWriterDocument();
    found.presentation = connection->isConnected() && impress->hasPresentation();
    found.showPid = found.presentation && impress->showRunning() ? officePid.load() : 0;
    found.connected = connection->isConnected();
    std::lock_guard lock(mutex);
    answer = found;
}

// Word or PowerPoint as the script host sees it: each call is run by the application on the
// office's thread, on a copy of the script's properties that is given back when it ends.
class OfficeApplications::Proxy : public macos::ScriptableApplication
{
public:
    Proxy(QString name, std::shared_ptr<OfficeThread> thread, std::shared_ptr<Link> link, bool word)
        : name_(std::move(name))
        , thread_(std::move(thread))
        , link_(std::move(link))
        , word_(word)
    { }
    QString applicationName() const override { return name_; }
    QVariant runHandler(macos::HandlerInvocation &call) override
    {
        return run(call.properties,
            [call = &call](
                macos::ScriptableApplication &application, QHash<QString, QVariant> &properties) {
                macos::HandlerInvocation copy { call->name, call->parameters, call->arguments,
                    call->body, properties, call->script };
                return application.runHandler(copy);
            });
    }
    QVariant runStatements(const QStringList &lines, QHash<QString, QVariant> &properties) override
    {
        return run(properties,
            [lines](macos::ScriptableApplication &application, QHash<QString, QVariant> &copy) {
                return application.runStatements(lines, copy);
            });
    }
    // The connection has ended: every call fails at once from now on.
    void abandon() { abandoned_ = true; }
    // Called on the main thread after a call that ran out of its bound, outside the call.
    std::function<void()> onNoAnswer;
    // Whether the office is known not to answer now (stopped, or a look-up long unanswered):
    // a call then fails at once instead of waiting out its bound.
    std::function<bool()> unreachable;
    std::chrono::milliseconds bound = callBound;

private:
    template <class Call> QVariant run(QHash<QString, QVariant> &properties, Call call)
    {
        if (abandoned_ || (unreachable && unreachable()))
            notRunning();
        struct Box
        {
            QHash<QString, QVariant> properties;
            QVariant result;
            std::exception_ptr error;
        };
        auto box = std::make_shared<Box>();
        box->properties = properties;
        // The office asks the clipboard's owner what it holds as its views change, holding the
        // lock the call waits for: the program, waiting here, must not be that owner.
        const macos::X11SelectionsLent lent;
        const auto outcome = thread_->call(
            [box, link = link_.get(), word = word_, call] {
                try {
                    macos::ScriptableApplication *application = word
                        ? static_cast<macos::ScriptableApplication *>(link->word.get())
                        : link->impress.get();
                    if (!application || !link->connection || !link->connection->isConnected())
                        notRunning();
                    box->result = call(*application, box->properties);
                } catch (...) {
                    box->error = std::current_exception();
                }
            },
            bound,
            // An office stopped meanwhile answers nothing until it goes on: not waited for.
            [link = link_] {
                return link->officeHeld();
            });
        if (outcome != OfficeThread::Outcome::Done) {
            // The call may still run; until it ends, the thread refuses the next ones at once.
            if (onNoAnswer)
                QTimer::singleShot(0, onNoAnswer);
            notRunning();
        }
        properties = box->properties;
        if (box->error)
            std::rethrow_exception(box->error);
        return box->result;
    }

    const QString name_;
    const std::shared_ptr<OfficeThread> thread_;
    const std::shared_ptr<Link> link_;
    const bool word_;
    bool abandoned_ = false;
};

namespace {
OfficeApplications *sharedApplications = nullptr;
}

OfficeApplications &OfficeApplications::shared()
{
    // Never destroyed: the UNO objects it holds must not be let go in exit handlers.
    static auto *applications = sharedApplications = new OfficeApplications(officePipeName());
    return *applications;
}

bool OfficeApplications::endBeforeExit(std::chrono::milliseconds bound)
{
    if (sharedApplications)
        sharedApplications->stop(true);
    return OfficeThread::waitAllEnded(bound);
}

OfficeApplications::OfficeApplications(QString pipeName)
    : pipeName_(std::move(pipeName))
{ }

OfficeApplications::~OfficeApplications()
{
    stop();
}

QString OfficeApplications::officeProgram()
{
    return QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/soffice");
}

bool OfficeApplications::writerInstalled()
{
    return QFileInfo(officeProgram()).isExecutable()
        && QFileInfo::exists(QStringLiteral(LECTAVO_OFFICE_PROGRAM_DIR "/libswlo.so"));
}

void OfficeApplications::start()
{
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(2000);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            refreshConnection(false);
        });
    }
    timer_->start();
    lookForUnlistening_ = true;
    refreshConnection(false);
}

void OfficeApplications::stop(bool atExit)
{
    if (timer_)
        timer_->stop();
    endConnection(atExit);
}

void OfficeApplications::setBounds(std::chrono::milliseconds call, std::chrono::milliseconds answer)
{
    callBound_ = call;
    answerBound_ = answer;
    busyBound_ = answer * busyBound.count() / answerBound.count();
    for (Proxy *proxy : { word_.get(), powerPointProxy_.get() })
        if (proxy)
            proxy->bound = call;
}

bool OfficeApplications::looking() const
{
    return timer_ && timer_->isActive();
}

void OfficeApplications::setPipeName(const QString &pipeName)
{
    stop();
    pipeName_ = pipeName;
    lastRefusal_.clear();
}

bool OfficeApplications::wordRegistered() const
{
    return word_ && macos::runningScriptableApplication(word_->applicationName()) == word_;
}

bool OfficeApplications::powerPointRegistered() const
{
    return powerPoint_ && powerPoint_->registered();
}

void OfficeApplications::refresh()
{
    lookForUnlistening_ = true;
    refreshConnection(true);
    lookForUnlistening_ = false;
}

void OfficeApplications::setRegistered(bool word, bool powerPoint, qint64 showPid)
{
    // The show's window has a class of no application: it is PowerPoint's for as long as the
    // office says a show runs.
    macos::x11NameProcessWindows(powerPoint ? showPid : 0, QStringLiteral("Microsoft PowerPoint"));
    const bool before = wordRegistered();
    if (word && word_ && !wordRegistered()
        && !macos::runningScriptableApplication(word_->applicationName()))
        // Another Word registered otherwise stays the one scripts reach.
        macos::registerScriptableApplication(word_);
    else if (!word && wordRegistered())
        macos::unregisterScriptableApplication(word_->applicationName());
    if (powerPoint_)
        powerPoint_->refresh(powerPoint);
    const bool after = wordRegistered();
    if (before != after && onWordChanged)
        onWordChanged(after);
}

void OfficeApplications::endConnection(bool atExit)
{
    setRegistered(false, false);
    powerPoint_.reset();
    if (word_)
        word_->abandon();
    if (powerPointProxy_)
        powerPointProxy_->abandon();
    word_.reset();
    powerPointProxy_.reset();
    if (thread_ && (atExit || !thread_->idle())) {
        // Ending the bridge ends a call that waits for the office, so the thread can end.
        std::function<void()> abort;
        {
            std::lock_guard lock(link_->mutex);
            abort = link_->abort;
        }
        if (abort)
            abort();
    }
    // The office side goes with the thread, on it, once the call it may run is over.
    link_.reset();
    thread_.reset();
    lookupPending_ = false;
    answering_ = false;
    // The look-ups asked of it get no answer now.
    lookUpsAnswered_ = lookUpsAsked_;
}

bool OfficeApplications::unreachable() const
{
    if (!thread_)
        return false;
    return link_->officeHeld() || thread_->stuck()
        || (lookupPending_ && lookupWaiting_.isValid()
            && lookupWaiting_.elapsed() > answerBound_.count());
}

void OfficeApplications::notAnswering()
{
    if (!toldNotAnswering_)
        logLine(
            QStringLiteral("the office on %1 does not answer; it is asked again").arg(pipeName_));
    toldNotAnswering_ = true;
    // Its connection is kept: once the office goes on, the next look-up it answers brings its
    // applications back.
    answering_ = false;
    setRegistered(false, false);
}

void OfficeApplications::askRunningOfficeToListen()
{
    // The process table is read only when an office may have come: at the start, when asked
    // (the office's window came to the front, or Play), and when its pipe newly refuses. The
    // rounds every two seconds read none: a walk opens a file of every process.
    if (!std::exchange(lookForUnlistening_, false) || !connectionAllowed(pipeName_))
        return;
    const auto office = runningOfficeOnThisDisplay();
    // A stopped office could not take the request: its asker would wait on it.
    if (!office || office->pid == askedOffice_ || fw::Process::Stopped(office->pid))
        return;
    askedOffice_ = office->pid;
    if (!askOfficeToListen(*office, pipeName_, officeProgram()) || !timer_)
        return;
    // Its pipe comes within a moment: looked for soon, not at the next round.
    QTimer::singleShot(400, timer_.get(), [this] {
        refreshConnection(false);
    });
}

void OfficeApplications::refreshConnection(bool wait)
{
    takeAnswer();
    if (thread_ && fw::Process::Ended(link_->officePid.load()))
        // Its bridge may not have told yet: looked for afresh.
        endConnection();
    if (thread_ && unreachable()) {
        notAnswering();
        // A stopped office is not asked until it goes on; a busy one keeps the look-up it has.
        if (!link_->officeHeld())
            lookUp(false);
        return;
    }
    if (!thread_ && heldOffice_) {
        // Not looked at again while it stays stopped: each look connects to its socket, and
        // the connections it does not take fill its queue until a look waits on it.
        if (fw::Process::Stopped(heldOffice_)) {
            lookUpsAnswered_ = ++lookUpsAsked_;
            return;
        }
        heldOffice_ = 0;
    }
    if (!thread_) {
        const QString socket = officePipeSocketPath(pipeName_);
        // No office listening is the usual case, and no news.
        if (!QFileInfo::exists(socket) && !QFileInfo(socket).isSymLink()) {
            lookUpsAnswered_ = ++lookUpsAsked_;
            lastRefusal_.clear();
            askRunningOfficeToListen();
            return;
        }
        thread_ = std::make_shared<OfficeThread>();
        link_ = std::make_shared<Link>();
        link_->pipeName = pipeName_;
        // The front window is the main thread's to look up: asked while a call waits for it.
        const auto gate = thread_->callerGate();
        const WriterWordApplication::FrontWindow front
            = frontWindow.front ? frontWindow : WriterWordApplication::displayFrontWindow();
        link_->frontWindow.front = [gate, front] {
            unsigned long window = 0;
            gate([&] {
                window = front.front();
            });
            return window;
        };
        link_->frontWindow.within = [gate, front](unsigned long window, unsigned long top) {
            bool inside = false;
            gate([&] {
                inside = front.within && front.within(window, top);
            });
            return inside;
        };
        link_->dropped = [this, alive = std::weak_ptr<bool>(alive_)] {
            if (QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [alive, this] {
                        if (alive.lock())
                            refreshConnection(false);
                    },
                    Qt::QueuedConnection);
        };
        // Kept by the thread: let go on it when it ends.
        thread_->keep(link_);
        ++generation_;
        word_ = std::make_shared<Proxy>(QStringLiteral("Microsoft Word"), thread_, link_, true);
        powerPointProxy_ = std::make_shared<Proxy>(
            QStringLiteral("Microsoft PowerPoint"), thread_, link_, false);
        for (Proxy *proxy : { word_.get(), powerPointProxy_.get() })
            proxy->onNoAnswer = [this, alive = std::weak_ptr<bool>(alive_), proxy] {
                if (alive.lock() && (proxy == word_.get() || proxy == powerPointProxy_.get()))
                    notAnswering();
            };
        for (Proxy *proxy : { word_.get(), powerPointProxy_.get() }) {
            proxy->unreachable = [this] {
                return unreachable();
            };
            proxy->bound = callBound_;
        }
        powerPoint_ = std::make_unique<ImpressRegistration>(powerPointProxy_);
    }
    lookUp(wait);
    // A busy office's thread is not idle within the wait either.
    if (wait && !toldNotAnswering_ && thread_ && !thread_->stuck()
        && thread_->waitIdle(refreshWait))
        takeAnswer();
}

void OfficeApplications::lookUp(bool again)
{
    if (lookupPending_ && !again)
        return;
    const bool connecting = !answering_;
    const quint64 request = ++lookUpsAsked_;
    if (!lookupPending_)
        lookupWaiting_.start();
    lookupPending_ = thread_->post(
        [link = link_.get(), generation = generation_, request, alive = std::weak_ptr<bool>(alive_),
            this] {
            link->lookUp(generation, request);
            // Taken on the main thread at once, not only at the next round.
            if (QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [alive, this] {
                        if (alive.lock())
                            takeAnswer();
                    },
                    Qt::QueuedConnection);
        },
        connecting ? connectBound : busyBound_);
    if (!lookupPending_)
        // Refused: a call still holds the thread; asked again at the next round.
        lookUpsAnswered_ = lookUpsAsked_;
}

void OfficeApplications::takeAnswer()
{
    if (!link_)
        return;
    std::optional<Answer> answer;
    {
        std::lock_guard lock(link_->mutex);
        answer.swap(link_->answer);
    }
    if (answer && answer->generation == generation_)
        apply(*answer);
}

void OfficeApplications::apply(const Answer &answer)
{
    lookupPending_ = false;
    lookUpsAnswered_ = answer.request;
    answering_ = answer.connected;
    if (answer.connected) {
        lastRefusal_.clear();
        if (toldNotAnswering_)
            logLine(QStringLiteral("the office on %1 answers again").arg(pipeName_));
        toldNotAnswering_ = false;
    } else {
        const bool news = answer.refusal != lastRefusal_;
        if (news)
            logLine(answer.refusal);
        lastRefusal_ = answer.refusal;
        // The socket an office left when it was ended: the one running now (started from the
        // menu after it) listens on no pipe of the program's yet. A stopped one listens still.
        if (!answer.held) {
            if (news)
                lookForUnlistening_ = true;
            askRunningOfficeToListen();
        }
        heldOffice_ = answer.held ? answer.heldPid : 0;
        // The next look starts anew, with the socket: an office that has quit is no news.
        endConnection();
        return;
    }
    setRegistered(
        answer.connected && answer.writer, answer.connected && answer.presentation, answer.showPid);
}

}  // namespace office
