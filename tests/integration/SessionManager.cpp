/*
 * Plays the session manager's end of XSMP for a test, on libICE and libSM, so that a program can
 * be asked to save and told to die as at a logout. The constructor opens one listening socket and
 * starts a thread that runs State::run(), which accepts connections, feeds their messages to the
 * libSM callbacks and sends the commands posted by saveYourself() and die(). The callbacks record
 * what clients do in atomic counters, which the test polls through the const getters. Callers
 * check problem() first: when it is not empty, no thread runs and no client can be served.
 */
#include "SessionManager.h"

#include <QDir>
#include <QFile>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

// libICE's own switch for the transports it listens on: only the abstract local one is kept,
// so that no socket file is made (and no folder for one in /tmp) and nothing listens on TCP.
extern "C" int _IceTransNoListen(const char *protocol);

namespace integration {

namespace {
// Each open ICE connection: while its set-up runs it has no XSMP side yet.
struct Connection
{
    // Set at accept, while sms stays null until newClient() and registered stays false until
    // registerClient() has answered.
    IceConn ice = nullptr;
    SmsConn sms = nullptr;
    bool registered = false;
};

Bool allowLocalPeers(char *)
{
    // The socket is abstract and local: only a process of this machine reaches it.
    return True;
}

void ignoreIoError(IceConn)
{
    // The default one ends the process; a program that ends is seen as a closed connection.
}

// The library defaults print the error and end the process when it is severe, which would take the
// test down with a misbehaving client.
void ignoreIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) { }
void ignoreSmsError(SmsConn, Bool, int, unsigned long, int, int, SmPointer) { }
}  // namespace

struct SessionManager::State
{
    QString problem;
    QString address;
    // Stays empty when the constructor gives up before choosing a name, and the destructor then
    // removes no file.
    QString port;  // the socket's name, in the test's own temporary folder
    // The listeners are set before the thread starts and do not change while it runs, so run()
    // reads them without the mutex.
    int listenCount = 0;
    IceListenObj *listeners = nullptr;
    int wake[2] = { -1, -1 };
    std::thread thread;
    std::atomic<bool> stop { false };

    // Guards connections and the four command fields. It is not recursive and run() holds it while
    // libICE calls back, so find(), close() and the callbacks must not lock it themselves.
    std::mutex mutex;
    std::vector<Connection> connections;
    // Commands for the manager's thread, taken under mutex.
    bool askSave = false;
    bool saveShutdown = false;
    bool saveInteract = false;
    bool askDie = false;

    // Atomic, so that the test's thread reads the counters without taking the mutex.
    std::atomic<int> registered { 0 };
    std::atomic<int> saves { 0 };
    std::atomic<int> interactions { 0 };

    // The pointer goes into the vector and is good only until a connection is added or erased.
    Connection *find(SmsConn sms)
    {
        for (Connection &c : connections)
            if (c.sms == sms)
                return &c;
        return nullptr;
    }
    // Does nothing for a connection that is already gone, so run() may call it after
    // closeConnection() has closed the same one. The XSMP side is cleaned up before the ICE
    // connection it rests on, and the entry is erased last because the steps before it still use
    // the iterator.
    void close(IceConn ice)
    {
        auto it = std::find_if(connections.begin(), connections.end(), [&](const Connection &c) {
            return c.ice == ice;
        });
        if (it == connections.end())
            return;
        if (it->registered)
            --registered;
        if (it->sms)
            SmsCleanUp(it->sms);
        // Without this, IceCloseConnection would first negotiate the shutdown with the peer
        // instead of closing at once.
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
        connections.erase(it);
    }
    void run();
};

namespace {
// The client callbacks, all on the manager's thread with the state's mutex held by the loop.
Status registerClient(SmsConn sms, SmPointer data, char *previousId)
{
    // The previous id belongs to the callback and is freed unread, so a client that names one
    // still gets a new id. The client counts as registered only once the reply with that id has
    // succeeded.
    auto *s = static_cast<SessionManager::State *>(data);
    std::free(previousId);
    char *id = SmsGenerateClientID(sms);
    const Status ok = id && SmsRegisterClientReply(sms, id);
    std::free(id);
    if (Connection *c = s->find(sms); c && ok) {
        c->registered = true;
        ++s->registered;
    }
    return ok;
}
void interactRequest(SmsConn sms, SmPointer data, int)
{
    auto *s = static_cast<SessionManager::State *>(data);
    ++s->interactions;
    // Granted, so that a program that asks is not left waiting by the test.
    SmsInteract(sms);
}
void interactDone(SmsConn, SmPointer, Bool) { }
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { }
void saveYourselfPhase2Request(SmsConn sms, SmPointer)
{
    // Granted at once, without waiting for other clients to finish their first phase.
    SmsSaveYourselfPhase2(sms);
}
void saveYourselfDone(SmsConn, SmPointer data, Bool)
{
    // The success flag is not looked at: a client that reports a failed save is counted too.
    ++static_cast<SessionManager::State *>(data)->saves;
}
void closeConnection(SmsConn sms, SmPointer data, int count, char **reasons)
{
    auto *s = static_cast<SessionManager::State *>(data);
    // The reasons are the callback's to free, whether or not the connection is still known.
    SmFreeReasons(count, reasons);
    if (Connection *c = s->find(sms))
        s->close(c->ice);
}
void setProperties(SmsConn, SmPointer, int count, SmProp **props)
{
    // Properties are not kept, but libSM hands over each one and the array, so both are freed
    // here.
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}
void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
void getProperties(SmsConn sms, SmPointer)
{
    // An empty list is still an answer; a client that asked would otherwise wait for its reply.
    SmsReturnProperties(sms, 0, nullptr);
}

// Called by libSM from within IceProcessMessages, when the connection already has its entry from
// the accept. The data pointer is the State given to SmsInitialize, and it is passed on to each
// callback.
Status newClient(SmsConn sms, SmPointer data, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    auto *s = static_cast<SessionManager::State *>(data);
    // The XSMP side of the connection whose set-up is the latest without one.
    for (Connection &c : s->connections) {
        // The match is by ICE connection, so several clients may be in their set-up at the same
        // time.
        if (!c.sms && SmsGetIceConnection(sms) == c.ice)
            c.sms = sms;
    }
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
        | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
        | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client = { registerClient, data };
    callbacks->interact_request = { interactRequest, data };
    callbacks->interact_done = { interactDone, data };
    callbacks->save_yourself_request = { saveYourselfRequest, data };
    callbacks->save_yourself_phase2_request = { saveYourselfPhase2Request, data };
    callbacks->save_yourself_done = { saveYourselfDone, data };
    callbacks->close_connection = { closeConnection, data };
    callbacks->set_properties = { setProperties, data };
    callbacks->delete_properties = { deleteProperties, data };
    callbacks->get_properties = { getProperties, data };
    return 1;
}
}  // namespace

void SessionManager::State::run()
{
    while (!stop) {
        // Rebuilt each round in a fixed order: the wake descriptor, the listeners, then the
        // connections. With one listener and two connections there are four entries, and open[1]
        // is at 1 + 1 + 1 = 3.
        std::vector<pollfd> fds;
        fds.push_back({ wake[1], POLLIN, 0 });
        for (int i = 0; i < listenCount; ++i)
            fds.push_back({ IceGetListenConnectionNumber(listeners[i]), POLLIN, 0 });
        // A copy in the order of the poll entries: accepting or closing below changes connections,
        // but the indexes into open still fit.
        std::vector<IceConn> open;
        {
            // Released before the poll, so that saveYourself() and die() do not block while the
            // thread waits.
            std::lock_guard lock(mutex);
            for (const Connection &c : connections) {
                fds.push_back({ IceConnectionNumber(c.ice), POLLIN, 0 });
                open.push_back(c.ice);
            }
        }
        // The timeout bounds the wait, so a command or the stop flag is seen after about 200 ms
        // even when no client sends anything. After a failed poll the results mean nothing, and
        // the round starts again.
        if (::poll(fds.data(), fds.size(), 200) < 0)
            continue;
        std::lock_guard lock(mutex);
        if (fds[0].revents) {
            char bytes[16];
            [[maybe_unused]] const ssize_t got = ::read(wake[1], bytes, sizeof bytes);
        }
        for (int i = 0; i < listenCount; ++i) {
            if (!fds[std::size_t(1 + i)].revents)
                continue;
            IceAcceptStatus status = IceAcceptSuccess;
            IceConn ice = IceAcceptConnection(listeners[i], &status);
            // The handshake is not finished here; later rounds carry it on through
            // IceProcessMessages.
            if (ice && status == IceAcceptSuccess)
                connections.push_back({ ice, nullptr, false });
        }
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (!fds[std::size_t(1 + listenCount) + i].revents)
                continue;
            const IceProcessMessagesStatus status = IceProcessMessages(open[i], nullptr, nullptr);
            // The status is tested first because a callback may have closed the connection
            // already; only after success is it asked whether the handshake was rejected.
            if (status != IceProcessMessagesSuccess
                || IceConnectionStatus(open[i]) == IceConnectRejected)
                close(open[i]);
        }
        // The flag is cleared when taken, so two requests posted before the same round become one
        // save with the later settings. The count restarts before sending, so savesDone() tells
        // the answers to the latest save.
        if (askSave) {
            askSave = false;
            saves = 0;
            for (const Connection &c : connections) {
                if (c.registered) {
                    SmsSaveYourself(c.sms, SmSaveBoth, saveShutdown ? True : False,
                        saveInteract ? SmInteractStyleAny : SmInteractStyleNone, False);
                }
            }
        }
        // Comes after the save: if both were posted for one round, the client would get the die
        // right behind the save, so a test that wants the answer waits for savesDone() in between.
        if (askDie) {
            askDie = false;
            for (const Connection &c : connections)
                if (c.registered)
                    SmsDie(c.sms);
        }
        for (const Connection &c : connections)
            IceFlush(c.ice);
    }
}

SessionManager::SessionManager()
    : state_(std::make_unique<State>())
{
    State &s = *state_;
    // These handlers hold for the whole process, not just for this manager.
    IceSetIOErrorHandler(ignoreIoError);
    IceSetErrorHandler(ignoreIceError);
    SmsSetErrorHandler(ignoreSmsError);
    char error[256] = {};
    if (!SmsInitialize("lectavo-test", "1", newClient, &s, allowLocalPeers, sizeof error, error)) {
        s.problem
            = QStringLiteral("the XSMP side does not start: ") + QString::fromLocal8Bit(error);
        return;
    }
    for (const char *transport : { "unix", "tcp", "inet", "inet6" })
        _IceTransNoListen(transport);
    // A name of the test's own, in the abstract namespace: two managers never meet.
    s.port = QDir(QDir::tempPath())
                 .filePath(QStringLiteral("lectavo-session-%1-%2")
                               .arg(::getpid())
                               .arg(quintptr(this), 0, 16));
    // Kept in a variable because libICE takes a writable char pointer that must stay valid during
    // the call.
    QByteArray portBytes = s.port.toLocal8Bit();
    if (!IceListenForWellKnownConnections(
            portBytes.data(), &s.listenCount, &s.listeners, sizeof error, error)
        || s.listenCount < 1) {
        s.problem = QStringLiteral("no listening socket: ") + QString::fromLocal8Bit(error);
        return;
    }
    for (int i = 0; i < s.listenCount; ++i)
        IceSetHostBasedAuthProc(s.listeners[i], allowLocalPeers);
    char *ids = IceComposeNetworkIdList(s.listenCount, s.listeners);
    s.address = QString::fromLocal8Bit(ids);
    std::free(ids);
    // The @ in the network id marks an abstract name; anything else is refused as a problem.
    if (!s.address.contains(QLatin1Char('@'))) {
        s.problem = QStringLiteral("the socket is not an abstract one: ") + s.address;
        return;
    }
    if (::pipe(s.wake) != 0) {
        s.problem = QStringLiteral("no pipe");
        return;
    }
    // Started last, so each early return above leaves no thread to join. The reference stays good
    // because the State is on the heap and the destructor joins before it goes.
    s.thread = std::thread([&s] {
        s.run();
    });
}

SessionManager::~SessionManager()
{
    // Each step checks what it releases, since the constructor may have stopped half way. After
    // the join no other thread touches the connections, so they are closed without the mutex.
    State &s = *state_;
    if (s.thread.joinable()) {
        s.stop = true;
        [[maybe_unused]] const ssize_t put = ::write(s.wake[0], "x", 1);
        s.thread.join();
    }
    while (!s.connections.empty())
        s.close(s.connections.front().ice);
    if (s.listeners)
        IceFreeListenObjs(s.listenCount, s.listeners);
    // An abstract socket leaves nothing; a libICE that made a file of it after all made it
    // under this name of the test's own.
    if (!s.port.isEmpty())
        QFile::remove(s.port);
    for (int fd : s.wake)
        if (fd >= 0)
            ::close(fd);
}

QString SessionManager::problem() const
{
    return state_->problem;
}

QString SessionManager::address() const
{
    return state_->address;
}

int SessionManager::clients() const
{
    return state_->registered;
}

// Only posts the request and returns; the manager's thread sends it in a later round to the
// clients registered by then. Wait on savesDone() for the answer.
void SessionManager::saveYourself(bool shutdown, bool interactionAllowed)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->askSave = true;
        state_->saveShutdown = shutdown;
        state_->saveInteract = interactionAllowed;
    }
    [[maybe_unused]] const ssize_t put = ::write(state_->wake[0], "s", 1);
}

int SessionManager::savesDone() const
{
    return state_->saves;
}

int SessionManager::interactionRequests() const
{
    return state_->interactions;
}

void SessionManager::die()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->askDie = true;
    }
    [[maybe_unused]] const ssize_t put = ::write(state_->wake[0], "d", 1);
}

}  // namespace integration
