// Fetching a page's title: a GET on a thread of its own, bounded in time and size.
#include "extras/WebPageTitle.h"

#include "core/AppTexts.h"
#include "extras/ExtrasLaunch.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Http.h"
#include "platform/macos/SystemConfigurationMBS.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

namespace extras {

namespace {

std::atomic<int> timeoutOverrideMs { 0 };
std::atomic<std::int64_t> bytesRead { 0 };

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    return fw::http::isLoopbackAddress(host);
}

bool allowedScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

struct Fetched
{
    bool answered = false;  // a body came, whole or cut at the limit
    QByteArray body;
};

// Runs on the fetch thread: one GET with its own network session and event loop. Without the
// HTTP module nothing is answered, as with the network down.
Fetched fetch(const QUrl &url, int timeoutMs)
{
    Fetched result;
    QString why;
    std::unique_ptr<fw::httpmodule::Session> session(fw::http::newSession(nullptr, why));
    if (!session)
        return result;
    QEventLoop loop;
    fw::httpmodule::Request request;
    request.url = url;
    request.redirects = fw::httpmodule::Redirects::AskEach;
    request.maxRedirects = 5;
    bool cut = false;
    bool done = false;
    fw::httpmodule::Exchange *reply = nullptr;
    fw::httpmodule::Handlers handlers;
    handlers.redirect = [&](const QUrl &to) {
        const bool downgrade
            = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
            && to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
        return allowedScheme(to) && !downgrade && (!macos::networkOffline() || isLoopback(to));
    };
    handlers.readyRead = [&] {
        const std::int64_t room = titleFetchMaxBytes - result.body.size();
        result.body += reply->read(std::max<std::int64_t>(room, 0));
        if (result.body.size() >= titleFetchMaxBytes) {
            cut = true;
            reply->abort();
        }
    };
    int status = 0;
    handlers.finished = [&](const fw::httpmodule::Answer &answer) {
        status = answer.status;
        done = true;
        loop.quit();
    };
    reply = session->send(request, std::move(handlers));
    const std::unique_ptr<fw::httpmodule::Exchange> owned(reply);
    // The whole answer within the limit, however slowly it trickles in.
    QTimer::singleShot(timeoutMs, reply, [reply] {
        reply->abort();
    });
    if (!done)
        loop.exec();
    if (!cut)
        result.body += reply->read(titleFetchMaxBytes - result.body.size());
    // Whatever the status: an error page answers with its own title. A time-out before any
    // answer, a refused connection or an unknown host leave no status.
    result.answered = cut || status != 0;
    bytesRead = result.body.size();
    return result;
}

}  // namespace

QString titleFromBody(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    const QLatin1String open("<title>");
    const qsizetype first = text.indexOf(open, 0, Qt::CaseInsensitive);
    if (first < 0)
        return {};
    const qsizetype start = first + open.size();
    const qsizetype second = text.indexOf(open, start, Qt::CaseInsensitive);
    QString part = text.mid(start, second < 0 ? -1 : second - start);
    const qsizetype close = part.indexOf(QLatin1String("</title>"), 0, Qt::CaseInsensitive);
    if (close >= 0)
        part.truncate(close);
    return part;
}

QString GetHTMLTitleFromURL(const QString &address)
{
    return fw::guard(
        "frmMain.GetHTMLTitleFromURL",
        [&]() -> QString {
            bytesRead = 0;
            const std::optional<QString> web = webAddress(address);
            if (!web)
                return AppTexts::strErrorInvalidURL();
            const QUrl url(*web, QUrl::StrictMode);
            // Offline nothing leaves the computer: another host counts as unreachable.
            if (macos::networkOffline() && !isLoopback(url))
                return address;
            const int timeoutMs
                = timeoutOverrideMs > 0 ? timeoutOverrideMs.load() : titleFetchSeconds * 1000;
            Fetched fetched;
            std::unique_ptr<QThread> worker(QThread::create([&] {
                fetched = fetch(url, timeoutMs);
            }));
            worker->start();
            worker->wait();
            if (!fetched.answered)
                return address;
            const QString title = titleFromBody(fetched.body);
            return title.isEmpty() ? address : title;
        },
        address);
}

void setTitleFetchTimeoutForTesting(int ms)
{
    timeoutOverrideMs = ms;
}

std::int64_t lastTitleFetchBytesRead()
{
    return bytesRead;
}

}  // namespace extras
