#include "platform/framework/URLConnection.h"

#include "platform/framework/Scheduler.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace fw {

namespace {

QNetworkAccessManager &manager()
{
    // One per application object, gone with it.
    static QPointer<QNetworkAccessManager> m;
    if (!m)
        m = new QNetworkAccessManager(QCoreApplication::instance());
    return *m;
}

std::int64_t errorNumber(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:  // the transfer time-out ends a reply so
        return URLErrors::TimedOut;
    case QNetworkReply::HostNotFoundError:
        return URLErrors::CannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
        return URLErrors::CannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return URLErrors::NetworkConnectionLost;
    case QNetworkReply::SslHandshakeFailedError:
        return URLErrors::SecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return URLErrors::NotConnectedToInternet;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return URLErrors::UnsupportedURL;
    default:
        return URLErrors::Unknown;
    }
}

}  // namespace

struct URLConnection::Download
{
    QSaveFile file;
    QByteArray head;
    bool writeFailed = false;
    explicit Download(const QString &path)
        : file(path)
    { }
};

URLConnection::URLConnection() = default;

URLConnection::~URLConnection()
{
    if (reply_) {
        QObject::disconnect(reply_, nullptr, nullptr, nullptr);
        reply_->abort();
        delete reply_;
    }
}

void URLConnection::SetRequestContent(const QByteArray &content, const QString &mimeType)
{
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
    Disconnect();
    headers_.clear();
    keepAlive_ = shared_from_this();
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Reported like any failure: after Send has returned.
        std::weak_ptr<URLConnection> weak = keepAlive_;
        const bool bad = !address.isValid() || address.host().isEmpty();
        post([weak, bad, url] {
            const auto self = weak.lock();
            if (!self || !self->keepAlive_)
                return;
            const auto hold = std::move(self->keepAlive_);
            self->Error(bad ? URLErrors::BadURL : URLErrors::UnsupportedURL,
                QStringLiteral("The address is not supported: ") + url);
        });
        return;
    }
    if (toFile_) {
        download_ = std::make_unique<Download>(file_);
        if (!download_->file.open(QIODevice::WriteOnly))
            download_->writeFailed = true;
    }
    QNetworkRequest request(address);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(std::max<std::int64_t>(1, timeoutSeconds) * 1000));
    if (!contentType_.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType_);
    QNetworkReply *reply = nullptr;
    const QByteArray verb = method.toUpper().toLatin1();
    if (content_.isEmpty() && (verb == "GET" || verb == "HEAD"))
        reply = manager().sendCustomRequest(request, verb);
    else
        reply = manager().sendCustomRequest(request, verb, content_);
    reply_ = reply;
    if (toFile_) {
        QObject::connect(reply, &QIODevice::readyRead, reply, [this, reply] {
            if (reply != reply_ || !download_)
                return;
            const QByteArray chunk = reply->readAll();
            if (download_->head.size() < 16)
                download_->head.append(chunk.left(16 - download_->head.size()));
            if (!download_->writeFailed && download_->file.write(chunk) != chunk.size())
                download_->writeFailed = true;
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
            [this, reply](qint64 received, qint64 total) {
                if (reply == reply_ && download_)
                    ReceivingProgressed(received, total);
            });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        if (reply == reply_)
            finished();
    });
}

void URLConnection::finished()
{
    QNetworkReply *reply = reply_;
    reply_ = nullptr;
    const auto hold = std::move(keepAlive_);  // this lives until the event has been handled
    reply->deleteLater();
    for (const auto &pair : reply->rawHeaderPairs())
        headers_.append(pair);
    const QString url = reply->url().toString();
    const auto status = static_cast<std::int64_t>(
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    const QNetworkReply::NetworkError e = reply->error();
    // An HTTP status other than success is an answer, not a failure of the request.
    if (e != QNetworkReply::NoError && status == 0) {
        download_.reset();  // the file is left as it was
        Error(errorNumber(e), reply->errorString());
        return;
    }
    // An answer that broke off after its status (the connection closed or timed out mid-body)
    // is a failed download: the part that came never replaces the file.
    if (toFile_ && e != QNetworkReply::NoError
        && int(e) < int(QNetworkReply::ProxyConnectionRefusedError)) {
        download_.reset();
        Error(errorNumber(e), reply->errorString());
        return;
    }
    if (!toFile_) {
        ContentReceived(url, status, reply->readAll());
        return;
    }
    std::unique_ptr<Download> d = std::move(download_);
    if (d) {
        const QByteArray rest = reply->readAll();
        if (d->head.size() < 16)
            d->head.append(rest.left(16 - d->head.size()));
        if (!d->writeFailed && d->file.write(rest) != rest.size())
            d->writeFailed = true;
        if (d->writeFailed) {
            d->file.cancelWriting();
            d.reset();
            Error(URLErrors::CannotWriteToFile, QStringLiteral("The file could not be written"));
            return;
        }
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
        QNetworkReply *reply = reply_;
        reply_ = nullptr;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        // Never inside the reply's own signal: the connection's handlers run with reply_ cleared.
        delete reply;
    }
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
