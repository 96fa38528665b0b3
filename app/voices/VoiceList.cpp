/*
 * Finds the server to ask, fetches over HTTP with a blocking call, and turns the voice list XML
 * into download entries. The offline state and the loopback test are shared by the server choice,
 * the link check and syncRequest, so that offline only this computer is reached. Entries from
 * parseVoiceList are tested for completeness only; whether a link or file name may be used is
 * decided by acceptableDownloadLink and acceptableFileName. Name matching against installed voices
 * is kept apart from all of this.
 */
#include "voices/VoiceList.h"

#include "core/GlobalMod.h"
#include "platform/framework/Error.h"
#include "platform/framework/Http.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/SystemConfigurationMBS.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <memory>

#ifndef LECTAVO_VOICE_SERVER_HOST
// A fallback for builds that define no host. It must be a string literal for QStringLiteral, and a
// bare host name, because downloadServerBase puts the scheme in front.
#define LECTAVO_VOICE_SERVER_HOST "download.vantrasoftware.com"
#endif
#ifndef LECTAVO_VOICE_LIST_CODE
#define LECTAVO_VOICE_LIST_CODE ""
#endif

namespace voices {

namespace {

// The one place the test address is kept: setDownloadServerForTesting writes it and
// downloadServerBase reads it. An empty string turns it off.
QString &testServer()
{
    static QString base;
    return base;
}

// The name localhost is accepted by its text; other hosts must be loopback addresses.
bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    return fw::http::isLoopbackAddress(host);
}

bool webScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

// Writes a number without the zero before the decimal point: 0.5 with one decimal gives ".5",
// -0.25 with two gives "-.25", and 12.5 keeps its digits. With no decimals 0 stays "0", as there
// is no "0." to shorten. Infinity and NaN are written as zero.
QString formatPattern(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

// Only the exact code "sv", in any case, selects the first path; a longer code such as "sv-SE"
// gets the second.
QString voiceListPath(const QString &interfaceLanguage)
{
    return interfaceLanguage.compare(QLatin1String("sv"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("/partner/external/voice_downloader_cerence_mac_sv.php")
        : QStringLiteral("/partner/external/voice_downloader_cerence_mac.php");
}

QString downloadReportPath()
{
    return QStringLiteral("/partner/external/download_tracker.php");
}

QString downloadServerBase()
{
    if (!testServer().isEmpty())
        return testServer();
    if (macos::networkOffline()) {
        const QUrl local(qEnvironmentVariable("LECTAVO_VOICE_SERVER"), QUrl::StrictMode);
        if (local.isValid() && webScheme(local) && isLoopbackHost(local.host()))
            return local.toString(QUrl::StripTrailingSlash);
        return QStringLiteral("http://127.0.0.1");
    }
    return QStringLiteral("https://") + QStringLiteral(LECTAVO_VOICE_SERVER_HOST);
}

void setDownloadServerForTesting(const QString &base)
{
    testServer() = base;
}

QString voiceListAccessCode()
{
    return QStringLiteral(LECTAVO_VOICE_LIST_CODE);
}

bool acceptableDownloadLink(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !macos::networkOffline() || isLoopbackHost(url.host());
    return scheme == QLatin1String("http") && macos::networkOffline() && isLoopbackHost(url.host());
}

// The name is joined to the download folder as its last part, so separators that could lead
// elsewhere are refused, as is a null character, which would end the path early in C calls. Hidden
// names are refused by their leading dot. The limit of 200 counts UTF-16 units, not bytes.
bool acceptableFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0)) && !name.startsWith(QLatin1Char('.')) && name.size() <= 200;
}

SyncAnswer syncRequest(const QString &method, const QString &url, const QByteArray &formBody,
    int timeoutSeconds, std::int64_t maxBytes)
{
    SyncAnswer answer;
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || !webScheme(address) || address.host().isEmpty()) {
        answer.error = QStringLiteral("The address is not supported: ") + url;
        return answer;
    }
    if (macos::networkOffline() && !isLoopbackHost(address.host())) {
        answer.error = QStringLiteral("Offline: only this computer is reached");
        return answer;
    }
    // The request needs an event loop, so it gets a thread with its own. The caller stays blocked
    // in wait() until that thread ends, which is why the lambda may capture the arguments and
    // answer by reference without a lock.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QString why;
        std::unique_ptr<fw::httpmodule::Session> session(fw::http::newSession(nullptr, why));
        if (!session) {
            answer.error = why;
            return;
        }
        QEventLoop loop;
        fw::httpmodule::Request request;
        request.url = address;
        request.method = method.toLatin1();
        request.body = formBody;
        request.redirects = fw::httpmodule::Redirects::AskEach;
        request.maxRedirects = 5;
        if (!formBody.isEmpty())
            request.headers.append({ QByteArrayLiteral("Content-Type"),
                QByteArrayLiteral("application/x-www-form-urlencoded") });
        fw::httpmodule::Exchange *reply = nullptr;
        fw::httpmodule::Handlers handlers;
        handlers.redirect = [&](const QUrl &to) {
            // Compared with the first address, not the previous hop: a request begun over https
            // may not move to http at any redirect, while one begun over http may move to https.
            const bool downgrade
                = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                && to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
            return webScheme(to) && !downgrade
                && (!macos::networkOffline() || isLoopbackHost(to.host()));
        };
        bool cut = false;
        handlers.readyRead = [&] {
            answer.body += reply->read(std::max<std::int64_t>(maxBytes - answer.body.size(), 0));
            // Reaching maxBytes counts as too much, so the limit must be one above the largest
            // body wanted: with 65, a body of 64 bytes passes and the 65th aborts the request.
            if (answer.body.size() >= maxBytes) {
                cut = true;
                reply->abort();
            }
        };
        bool done = false;
        fw::httpmodule::Answer ended;
        handlers.finished = [&](const fw::httpmodule::Answer &a) {
            ended = a;
            done = true;
            loop.quit();
        };
        reply = session->send(request, std::move(handlers));
        // Declared after the loop, the flags and the session, so the exchange is destroyed before
        // the things its handlers refer to.
        const std::unique_ptr<fw::httpmodule::Exchange> owned(reply);
        // Limits the whole request, not the pause between bytes. With reply as its context, the
        // timer does nothing once the exchange is gone.
        QTimer::singleShot(timeoutSeconds * 1000, reply, [reply] {
            reply->abort();
        });
        // The request may finish inside send(); quit() on a loop that is not running has no
        // effect, so exec() would then wait for an end that has already come.
        if (!done)
            loop.exec();
        // Takes what arrived after the last readyRead. After a cut nothing more is wanted.
        if (!cut)
            answer.body += reply->read(std::max<std::int64_t>(maxBytes - answer.body.size(), 0));
        // Any status is an answer: the list's body is kept whatever the status says.
        answer.answered = ended.status != 0 && !cut;
        // Kept even when the answer was cut, so callers have to test answered before they trust
        // the status.
        answer.status = ended.status;
        if (!answer.answered)
            answer.error = ended.errorString;
    }));
    worker->start();
    worker->wait();
    return answer;
}

// Reads the number a text begins with and ignores the rest: "12.5 MB" gives 12.5, "1.2.3" gives
// 1.2, ".5" gives 0.5. A text with no digit before the first other character, such as "MB", "-5"
// or ".", gives 0.
double leadingNumber(const QString &text)
{
    qsizetype end = 0;
    bool point = false;
    bool digits = false;
    while (end < text.size()) {
        const QChar c = text.at(end);
        // isDigit also accepts digits of other scripts, so the range test keeps to 0 to 9.
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        ++end;
    }
    if (!digits)
        return 0;
    return text.left(end).toDouble();
}

std::vector<VoiceDownload> parseVoiceList(const QString &xml)
{
    fw::XMLDocument document(xml);
    std::vector<VoiceDownload> list;
    const fw::XMLNode root = document.DocumentElement();
    if (root.isNull())
        return list;
    for (const fw::XMLNode &file : root.XPath(QStringLiteral("file"))) {
        // Each element starts from nothing: a missing child is missing, not the last one's.
        VoiceDownload voice;
        bool haveName = false, haveFile = false, haveLink = false;
        for (fw::XMLNode child = file.FirstChild(); !child.isNull(); child = child.NextSibling()) {
            // Line breaks and indentation between the elements are nodes too, and are passed over.
            if (child.Type() != fw::XMLNode::Types::Element)
                continue;
            const QString name = child.Name();
            // The text of an element is its first child node; an empty element has none and counts
            // as missing below.
            const QString value
                = child.FirstChild().isNull() ? QString() : child.FirstChild().Value();
            auto is = [&](const char *n) {
                return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
            };
            if (is("name")) {
                voice.name = value;
                haveName = !value.isEmpty();
            } else if (is("filename")) {
                voice.fileName = value;
                haveFile = !value.isEmpty();
            } else if (is("downloadLink")) {
                voice.downloadLink = value;
                haveLink = !value.isEmpty();
            } else if (is("size")) {
                // The size is optional: an entry without it is still listed.
                voice.size = leadingNumber(value.trimmed());
            }
        }
        if (!haveName || !haveFile || !haveLink) {
            GlobalMod::DebugPrint(QStringLiteral("Voice list entry skipped, incomplete: \"")
                + voice.name + QLatin1Char('"'));
            continue;
        }
        list.push_back(voice);
    }
    return list;
}

// Drops the first " Kids" and then everything up to the first space: "English Kids Anna" becomes
// "English Anna" and then "Anna". A name without a space is returned whole.
QString listedVoiceName(const QString &name)
{
    QString rest = name;
    const qsizetype kids = rest.indexOf(QLatin1String(" Kids"), 0, Qt::CaseInsensitive);
    if (kids >= 0)
        rest.remove(kids, 5);
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    return space < 0 ? rest : rest.mid(space + 1);
}

bool IsVoiceInstalled(const QString &name, const QStringList &installedVoiceArray)
{
    const QString voice = listedVoiceName(name);
    // Without this, an empty name would match an empty id or one that is just "-Ml".
    if (voice.isEmpty())
        return false;
    // An installed id matches with or without the "-Ml" ending, in any case: "Anna" is found as
    // "anna" or "Anna-ML", but not as "Anna2".
    for (const QString &id : installedVoiceArray)
        if (id.compare(voice, Qt::CaseInsensitive) == 0
            || id.compare(voice + QLatin1String("-Ml"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace voices
