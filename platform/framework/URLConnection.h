// An asynchronous URL connection over the HTTP module (Http.h): one request at a time, its answer in memory
// or written into a file, and exactly one event when the request ends, on the main thread after
// Send has returned. A disconnected request raises nothing. Only http and https addresses are
// fetched; redirects keep to the same or a safer scheme, five at most. A connection keeps itself
// alive while its request runs, so it is made with std::make_shared. Without the HTTP module a
// request fails as with the network down (Error with NotConnectedToInternet). Main thread only.
#pragma once

#include "platform/framework/URLErrors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>

namespace fw {

namespace httpmodule {
class Exchange;
struct Answer;
}  // namespace httpmodule

class URLConnection : public std::enable_shared_from_this<URLConnection>
{
public:
    URLConnection();
    virtual ~URLConnection();
    URLConnection(const URLConnection &) = delete;
    URLConnection &operator=(const URLConnection &) = delete;

    // The body of the next request and its content type.
    void SetRequestContent(const QByteArray &content, const QString &mimeType);
    // Sends the request; the answer's body comes with ContentReceived.
    void Send(const QString &method, const QString &url, std::int64_t timeoutSeconds);
    // Sends the request; the body is written into file, which is replaced only when the whole
    // answer has arrived and KeepFile agrees; FileReceived follows either way.
    void Send(const QString &method, const QString &url, const QString &file,
        std::int64_t timeoutSeconds);
    // Ends the request under way, if any; no event follows.
    void Disconnect();
    bool isRunning() const { return reply_ != nullptr; }

    // The headers of the last answer, in the order received.
    QList<QPair<QByteArray, QByteArray>> ResponseHeaders() const { return headers_; }

protected:
    virtual void ContentReceived(
        const QString &url, std::int64_t httpStatus, const QByteArray &content);
    virtual void FileReceived(const QString &url, std::int64_t httpStatus, const QString &file);
    virtual void Error(std::int64_t number, const QString &message);
    // A download's progress: bytes received so far and the whole answer's (-1 when unknown).
    virtual void ReceivingProgressed(std::int64_t received, std::int64_t total);
    // Whether a downloaded answer replaces the file: by default a status of 200 to 299.
    // head is the answer's first bytes (up to 16).
    virtual bool KeepFile(std::int64_t httpStatus, const QByteArray &head);

private:
    void start(const QString &method, const QString &url, std::int64_t timeoutSeconds);
    void finished(const httpmodule::Answer &answer);
    void failLater(std::int64_t number, const QString &message);

    QByteArray content_;
    QString contentType_;
    QString file_;
    bool toFile_ = false;
    httpmodule::Exchange *reply_ = nullptr;
    struct Download;
    std::unique_ptr<Download> download_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    std::shared_ptr<URLConnection> keepAlive_;
};

}  // namespace fw
