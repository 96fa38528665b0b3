// The connection to the user's own running office over its private UNO pipe. The pipe's name
// is the one the launcher starts the office with; before connecting, the pipe's socket must be
// a socket of the current user that no one else can write to, so the program never talks to
// another user's office. With no office listening a connection attempt fails at once; one that
// does not answer within the timeout is given up. A connection is used on one thread, the one
// that made it (the office applications' own thread, or a test's main thread), but for
// isConnected and the aborter, which any thread may use. The dropped-connection notice arrives
// on the office bridge's thread and is passed on to the thread that made the connection.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace office {

// The display the program runs on, as a pipe name may hold it: the X display without its
// screen (":1.0" is "1"), else the Wayland display's name, else the login session; letters
// other than a pipe name's become '_'; empty when none is known.
QString displayTag(
    const QString &x11Display, const QString &waylandDisplay, const QString &sessionId);
// The same, of the program's own environment.
QString displayTag();
// The name of the user's own office pipe: "lectavo-office-", the user's id and, after a '-',
// the display tag, so that the program on one display never reaches the office another display
// shows.
QString userPipeName();
// Whether pipeName is one of the user's own pipes, of any display.
bool isUsersOwnPipe(const QString &pipeName);
// The pipe the program starts and reaches the office on: LECTAVO_OFFICE_PIPE when it holds a
// plain name (letters, digits, '.', '_' and '-', at most 64), so that a test run has an office
// of its own; otherwise the user's own. A name that is not plain is refused (logged) because
// it would change the connection string or the socket's path.
QString officePipeName();
// Asked with the pipe's name before each connection attempt whether it may go ahead; a refused
// attempt fails as if no office listened. Tests keep the user's own office out of reach with
// it; an empty function (the program's) lets every attempt go ahead. Main thread only.
void setConnectGate(std::function<bool(const QString &pipeName)> gate);
// Whether the gate lets an attempt on pipeName go ahead.
bool connectionAllowed(const QString &pipeName);
// The argument that makes an office listen on the pipe: "pipe,name=<name>;urp;".
QString officeAcceptArgument(const QString &pipeName = officePipeName());
// The connection address: "uno:pipe,name=<name>;urp;StarOffice.ComponentContext".
QString officeConnectUrl(const QString &pipeName = officePipeName());
// The socket file the office makes for a pipe of the current user (the first of the folders
// the office's pipes live in that has it), or the first place it would be.
QString officePipeSocketPath(const QString &pipeName);
// Why the socket at path must not be used ("" when it is safe): missing, not a socket, owned by
// another user, or writable by others.
QString unsafePipeReason(const QString &path);

// The process listening on the pipe's socket, as the kernel names it (0 when none listens or
// the socket is not a safe one of the user's): the office a connection on it reaches. -1 when
// its queue of connections not yet taken is full: a connection now would wait for it.
qint64 officePipeListener(const QString &pipeName);

class OfficeSession;

// One live connection. Closing it (or the office quitting) ends it; onDropped is called once,
// on the thread that made it (when that thread runs an event loop), when the office goes away
// by itself.
class OfficeConnection : public QObject
{
    Q_OBJECT
public:
    ~OfficeConnection() override;

    // Connects to the office on pipeName; nullptr when it is not reachable or unsafe, logged,
    // or given in why when the caller logs it.
    static std::unique_ptr<OfficeConnection> connect(const QString &pipeName = officePipeName(),
        std::chrono::milliseconds timeout = std::chrono::milliseconds(3000),
        QString *why = nullptr);

    // Any thread.
    bool isConnected() const { return connected_.load(); }
    // Something any thread may call to end the bridge at once, without waiting (it is ended on
    // a thread of its own): a call that waits for an office that does not answer then fails,
    // and the connection counts as ended. The connection itself is tidied up on its thread.
    std::function<void()> aborter() const;
    // Called on the bridge's thread when the office goes away by itself, before onDropped is
    // posted: for a connection whose thread runs no event loop. It must not block.
    void setDropNotice(std::function<void()> notice);
    // Ends the connection without calling onDropped.
    void close();
    // The office's side, for the applications built on the connection.
    OfficeSession &session() { return *session_; }

    std::function<void()> onDropped;

private:
    friend class DropListener;
    OfficeConnection();
    void dropped();

    std::unique_ptr<OfficeSession> session_;
    std::shared_ptr<void> listener_;  // the bridge's listener, detached on close
    std::atomic<bool> connected_ { false };
};

}  // namespace office
