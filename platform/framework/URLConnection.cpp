/*
 * Runs one HTTP request through the HTTP module's session and turns its callbacks into the virtual
 * events. Both Send forms record where the body goes and call start, which drops the previous
 * request, checks the address and installs handlers that capture this. Failures found before
 * sending go through failLater; answers and later failures go through finished. reply_ marks a
 * live exchange and keepAlive_ owns the object meanwhile. Both are given up before a closing event
 * is raised, so an override may call Send again from inside it.
 */
#include "platform/framework/URLConnection.h"

#include "platform/framework/Http.h"
#include "platform/framework/Scheduler.h"

#include <QSaveFile>
#include <QUrl>

namespace fw {

// QSaveFile replaces its target on commit, so dropping this struct before that leaves the old file
// in place. head gathers the first 16 bytes for KeepFile.
struct URLConnection::Download
{
    QSaveFile file;
    QByteArray head;
    bool writeFailed = false;
    explicit Download(const QString &path)
        : file(path)
    { }
};

// Defined here, where Download is complete, because the unique_ptr member needs the full type to
// destroy it.
URLConnection::URLConnection() = default;

URLConnection::~URLConnection()
{
    delete reply_;  // silently: its handlers run no more
}

void URLConnection::SetRequestContent(const QByteArray &content, const QString &mimeType)
{
    // start does not clear these two, so a later Send carries the same body and type until they
    // are replaced.
    content_ = content;
    contentType_ = mimeType;
}

void URLConnection::Send(const QString &method, const QString &url, std::int64_t timeoutSeconds)
{
    toFile_ = false;
    file_.clear();
    start(method, url, timeoutSeconds);
}

void URLConnection::Send(
    const QString &method, const QString &url, const QString &file, std::int64_t timeoutSeconds)
{
    toFile_ = true;
    file_ = file;
    start(method, url, timeoutSeconds);
}

void URLConnection::start(const QString &method, const QString &url, std::int64_t timeoutSeconds)
{
    // Must come before keepAlive_ is set, since Disconnect gives that reference up.
    Disconnect();
    headers_.clear();
    keepAlive_ = shared_from_this();
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // An ftp address with a host gives UnsupportedURL; an address without a host gives BadURL
        // whatever its scheme.
        const bool bad = !address.isValid() || address.host().isEmpty();
        failLater(bad ? URLErrors::BadURL : URLErrors::UnsupportedURL,
            QStringLiteral("The address is not supported: ") + url);
        return;
    }
    QString why;
    httpmodule::Session *session = http::mainSession(why);
    if (!session) {
        failLater(URLErrors::NotConnectedToInternet, why);
        return;
    }
    if (toFile_) {
        download_ = std::make_unique<Download>(file_);
        // A file that cannot be opened does not stop the request: the flag is kept and finished
        // turns it into an error.
        if (!download_->file.open(QIODevice::WriteOnly))
            download_->writeFailed = true;
    }
    httpmodule::Request request;
    request.url = address;
    request.redirects = httpmodule::Redirects::NoLessSafe;
    request.maxRedirects = 5;
    // Zero or a negative timeout counts as one second: max(1, 0) * 1000 gives 1000 ms.
    request.transferTimeoutMs = static_cast<int>(std::max<std::int64_t>(1, timeoutSeconds) * 1000);
    if (!contentType_.isEmpty())
        request.headers.append({ QByteArrayLiteral("Content-Type"), contentType_.toUtf8() });
    request.method = method.toUpper().toLatin1();
    // A GET without content gets no body, while a POST has its body set even when content_ is
    // empty.
    if (!content_.isEmpty() || (request.method != "GET" && request.method != "HEAD"))
        request.body = content_;
    httpmodule::Handlers handlers;
    if (toFile_) {
        handlers.readyRead = [this] {
            if (!reply_ || !download_)
                return;
            const QByteArray chunk = reply_->readAll();
            // Chunks of 10 and 30 bytes add 10 and then 6 bytes, and head stays at 16 from then
            // on.
            if (download_->head.size() < 16)
                download_->head.append(chunk.left(16 - download_->head.size()));
            if (!download_->writeFailed && download_->file.write(chunk) != chunk.size())
                download_->writeFailed = true;
        };
        handlers.progress = [this](std::int64_t received, std::int64_t total) {
            if (reply_ && download_)
                ReceivingProgressed(received, total);
        };
    }
    handlers.finished = [this](const httpmodule::Answer &answer) {
        if (reply_)
            finished(answer);
    };
    // The handlers run only while reply_ holds the exchange: Disconnect deletes it first.
    reply_ = session->send(request, std::move(handlers));
}

void URLConnection::failLater(std::int64_t number, const QString &message)
{
    // Reported like any failure: after Send has returned.
    std::weak_ptr<URLConnection> weak = keepAlive_;
    // The queued call holds a weak reference, so it does not prolong the object's life, and it
    // reports only if keepAlive_ is still set when it runs.
    post([weak, number, message] {
        const auto self = weak.lock();
        if (!self || !self->keepAlive_)
            return;
        const auto hold = std::move(self->keepAlive_);
        self->Error(number, message);
    });
}

void URLConnection::finished(const httpmodule::Answer &answer)
{
    httpmodule::Exchange *reply = reply_;
    // Cleared first, so that a Send or Disconnect from the event does not delete the exchange
    // whose handler is still running; deleteLater also keeps it readable for readAll below.
    reply_ = nullptr;
    const auto hold = std::move(keepAlive_);  // this lives until the event has been handled
    reply->deleteLater();
    headers_.append(answer.headers);
    const QString url = answer.url.toString();
    const auto status = static_cast<std::int64_t>(answer.status);
    // An HTTP status other than success is an answer, not a failure of the request.
    if (answer.error != 0 && status == 0) {
        download_.reset();  // the file is left as it was
        Error(answer.error, answer.errorString);
        return;
    }
    // An answer that broke off after its status (the connection closed or timed out mid-body)
    // is a failed download: the part that came never replaces the file.
    if (toFile_ && answer.connectionFailed) {
        download_.reset();
        Error(answer.error, answer.errorString);
        return;
    }
    if (!toFile_) {
        ContentReceived(url, status, reply->readAll());
        return;
    }
    std::unique_ptr<Download> d = std::move(download_);
    if (d) {
        // Bytes that arrived after the last readyRead are still in the exchange and belong to both
        // the file and head.
        const QByteArray rest = reply->readAll();
        if (d->head.size() < 16)
            d->head.append(rest.left(16 - d->head.size()));
        if (!d->writeFailed && d->file.write(rest) != rest.size())
            d->writeFailed = true;
        if (d->writeFailed) {
            d->file.cancelWriting();
            // Discards the partial file before the override runs.
            d.reset();
            Error(URLErrors::CannotWriteToFile, QStringLiteral("The file could not be written"));
            return;
        }
        // With the default KeepFile a 404 page is discarded here, yet FileReceived still follows
        // with that status.
        if (KeepFile(status, d->head))
            d->file.commit();
        else
            d->file.cancelWriting();
    }
    FileReceived(url, status, file_);
}

void URLConnection::Disconnect()
{
    download_.reset();
    if (reply_) {
        httpmodule::Exchange *reply = reply_;
        reply_ = nullptr;
        // Never inside the exchange's own handler: the connection's handlers run with reply_
        // cleared.
        delete reply;
    }
    // Releasing this reference may destroy the object, so it happens as the function's last act.
    const auto hold = std::move(keepAlive_);
}

void URLConnection::ContentReceived(const QString &, std::int64_t, const QByteArray &) { }
void URLConnection::FileReceived(const QString &, std::int64_t, const QString &) { }
void URLConnection::Error(std::int64_t, const QString &) { }
void URLConnection::ReceivingProgressed(std::int64_t, std::int64_t) { }

bool URLConnection::KeepFile(std::int64_t httpStatus, const QByteArray &)
{
    return httpStatus >= 200 && httpStatus <= 299;
}

}  // namespace fw
