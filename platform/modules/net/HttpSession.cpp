// The HTTP module: sessions and exchanges over QNetworkAccessManager and its replies. Each
// exchange holds its reply by a guarded pointer, since the manager deletes its replies with
// itself, and forwards the reply's signals to the caller's handlers.
#include "platform/framework/HttpModule.h"
#include "platform/framework/URLErrors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <utility>

namespace fw::httpmodule {

namespace {

// Maps Qt's reply error to the framework's number, 0 for success. Several Qt errors share one
// number, and HTTP statuses that Qt reports as errors, such as 404, fall to the default and give
// Unknown.
std::int64_t errorNumber(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::NoError:
        return 0;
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

QNetworkRequest::RedirectPolicy policyOf(Redirects redirects)
{
    // Never leaves the switch and ends at the manual policy, under which Qt follows no redirect
    // and hands the 3xx answer back.
    switch (redirects) {
    case Redirects::NoLessSafe:
        return QNetworkRequest::NoLessSafeRedirectPolicy;
    case Redirects::AskEach:
        return QNetworkRequest::UserVerifiedRedirectPolicy;
    case Redirects::Never:
        break;
    }
    return QNetworkRequest::ManualRedirectPolicy;
}

class ReplyExchange final : public Exchange
{
public:
    // A missing readyRead or progress handler leaves its signal unconnected. Passing this as the
    // context object makes Qt drop the connections with the exchange, so no lambda runs on a
    // destroyed one.
    ReplyExchange(QNetworkReply *reply, Handlers handlers, bool askEachRedirect)
        : reply_(reply)
        , handlers_(std::move(handlers))
    {
        if (handlers_.readyRead)
            QObject::connect(reply, &QIODevice::readyRead, this, [this] {
                handlers_.readyRead();
            });
        if (handlers_.progress)
            QObject::connect(reply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64 total) {
                    handlers_.progress(received, total);
                });
        if (askEachRedirect)
            QObject::connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &to) {
                if (!reply_)
                    return;
                // Under the ask-each policy Qt waits for redirectAllowed before it goes on. A
                // missing redirect handler counts as a refusal, and a refusal aborts the reply,
                // which then still reaches the finished handler.
                if (handlers_.redirect && handlers_.redirect(to))
                    emit reply_->redirectAllowed();
                else
                    reply_->abort();
            });
        QObject::connect(reply, &QNetworkReply::finished, this, [this] {
            if (handlers_.finished)
                handlers_.finished(answer());
        });
    }

    ~ReplyExchange() override
    {
        if (reply_) {
            // The disconnect comes first because abort() emits finished, which would otherwise
            // call the caller's handlers from within this destructor. The exchange deletes the
            // reply itself unless the guarded pointer is already null.
            QObject::disconnect(reply_, nullptr, this, nullptr);
            reply_->abort();
            delete reply_.data();
        }
    }

    void abort() override
    {
        if (reply_)
            reply_->abort();
    }
    QByteArray read(std::int64_t max) override
    {
        return reply_ && max > 0 ? reply_->read(max) : QByteArray();
    }
    QByteArray readAll() override { return reply_ ? reply_->readAll() : QByteArray(); }

private:
    // Called only from the finished signal, whose sender is the reply, so reply_ is used without a
    // null check. Without an HTTP response the status attribute is invalid and converts to 0.
    Answer answer() const
    {
        Answer a;
        a.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.headers = reply_->rawHeaderPairs();
        a.url = reply_->url();
        // HostNotFoundError is 3, below the proxy range that starts at 101, so connectionFailed
        // becomes true; a 404 arrives as ContentNotFoundError, 203, and leaves it false although
        // error is set.
        const QNetworkReply::NetworkError e = reply_->error();
        a.error = errorNumber(e);
        // Qt numbers the connection's own failures below the proxy's.
        a.connectionFailed = e != QNetworkReply::NoError
            && int(e) < int(QNetworkReply::ProxyConnectionRefusedError);
        if (e != QNetworkReply::NoError)
            a.errorString = reply_->errorString();
        return a;
    }

    QPointer<QNetworkReply> reply_;
    Handlers handlers_;
};

class ManagerSession final : public Session
{
public:
    explicit ManagerSession(QObject *parent)
    {
        setParent(parent);
        manager_ = new QNetworkAccessManager(this);
    }

    // The returned exchange gets no parent here, so the caller has to delete it; deleting it early
    // cancels the transfer without a finished call.
    Exchange *send(const Request &request, Handlers handlers) override
    {
        QNetworkRequest r(request.url);
        r.setMaximumRedirectsAllowed(request.maxRedirects);
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policyOf(request.redirects));
        if (request.transferTimeoutMs > 0)
            r.setTransferTimeout(request.transferTimeoutMs);
        for (const auto &[name, value] : request.headers)
            r.setRawHeader(name, value);
        QNetworkReply *reply = nullptr;
        // A form post ignores request.method and sends an empty body when none is given. Otherwise
        // an empty body that is present still counts as a body, and only an absent one takes the
        // call without data.
        if (request.formPost)
            reply = manager_->post(r, request.body.value_or(QByteArray()));
        else if (request.body)
            reply = manager_->sendCustomRequest(r, request.method, *request.body);
        else
            reply = manager_->sendCustomRequest(r, request.method);
        return new ReplyExchange(
            reply, std::move(handlers), request.redirects == Redirects::AskEach);
    }

private:
    QNetworkAccessManager *manager_ = nullptr;
};

}  // namespace

}  // namespace fw::httpmodule

// C linkage and default visibility export the plain symbol name. A non-null parent owns the
// session; with a null one the caller must delete it.
extern "C" __attribute__((visibility("default"))) fw::httpmodule::Session *lectavoMakeHttpSession(
    QObject *parent)
{
    return new fw::httpmodule::ManagerSession(parent);
}
