// A small HTTP/1.1 server on 127.0.0.1 for the program's web clients: each request is read
// whole (Content-Length), recorded, and answered by the handler of its path (without the query)
// or with 404; a handler can leave a request unanswered, so the client's time-out runs out. It
// runs on the main thread's event loop, which the tests turn while they wait.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

// Listens on a loopback port and answers the program's web requests from handlers the test
// supplies, all on the event loop. accept() gathers a socket's bytes until head and body are
// whole, records the Request, looks its path up among the handlers set with on() and writes the
// Response, closing the connection after it. A handler therefore has to be set before its request
// arrives. What a test inspects afterwards is requests, in order of completion, with those
// answered 404 or not at all among them.
class LoopbackHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;  // without the query
        QByteArray target;  // as sent
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };
    struct Response
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool answer = true;  // false: never answered
    };
    using Handler = std::function<Response(const Request &)>;

    LoopbackHttpServer()
    {
        // Port 0 lets the system choose a free port, so test programs can run side by side; port()
        // reports the choice.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *s = server_.nextPendingConnection())
                accept(s);
        });
    }
    ~LoopbackHttpServer()
    {
        for (const QPointer<QTcpSocket> &s : held_)
            if (s)
                s->abort();
    }

    quint16 port() const { return server_.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(port()); }

    void on(const QByteArray &path, Handler handler) { handlers_[path] = std::move(handler); }

    std::vector<Request> requests;

    // A 200 answer with a body.
    static Response ok(const QByteArray &body, QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        Response r;
        r.body = body;
        r.headers = std::move(headers);
        return r;
    }
    static Response status(int code, const QByteArray &body = {})
    {
        Response r;
        r.status = code;
        r.body = body;
        return r;
    }

private:
    void accept(QTcpSocket *socket)
    {
        // Owned by the lambda below, so a request that comes in pieces adds up across signals and
        // the bytes go with the connection.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            Request r;
            const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.target = first.value(1);
            // A target of /a?x=1 gives the path /a; without a question mark the whole target is
            // the path.
            r.path = r.target.left(
                r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    r.headers[lines[i].left(colon).trimmed().toLower()]
                        = lines[i].mid(colon + 1).trimmed();
            }
            const qsizetype length = r.headers.value("content-length", "0").toLongLong();
            // With the blank line at offset 60 and a Content-Length of 5, the request is whole at
            // 69 bytes; until then each arrival parses the head anew.
            if (buffer->size() - (headEnd + 4) < length)
                return;
            r.body = buffer->mid(headEnd + 4, length);
            buffer->clear();
            requests.push_back(r);
            const auto it = handlers_.find(r.path);
            const Response answer
                = it != handlers_.end() ? it.value()(r) : status(404, "Not found");
            if (!answer.answer) {
                // The QPointer turns null once the socket deletes itself on disconnecting, so the
                // destructor aborts just those still open.
                held_.push_back(socket);
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
            for (const auto &[name, value] : answer.headers)
                out += name + ": " + value + "\r\n";
            out += "Content-Length: " + QByteArray::number(answer.body.size())
                + "\r\nConnection: close\r\n\r\n" + answer.body;
            socket->write(out);
            // Closes only once the bytes written above have gone out.
            socket->disconnectFromHost();
        });
    }

    QTcpServer server_;
    QMap<QByteArray, Handler> handlers_;
    std::vector<QPointer<QTcpSocket>> held_;
};

}  // namespace testsupport
