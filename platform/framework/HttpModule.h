// What the program and its HTTP module agree on. The module (platform/modules/net) holds every
// use of Qt Network, so that a start which sends nothing never maps Qt Network and the libraries
// under it (Kerberos, the proxy resolver); the program opens it at its first request
// (platform/framework/Http.h). Header only: the module links Qt only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace fw::httpmodule {

using Headers = QList<QPair<QByteArray, QByteArray>>;

enum class Redirects {
    Never,  // the redirect is the answer
    NoLessSafe,  // followed unless it leaves https for http
    AskEach,  // Handlers::redirect decides each one
};

struct Request
{
    QUrl url;
    QByteArray method = "GET";
    Headers headers;  // sent as given, in order
    std::optional<QByteArray> body;  // none: the request carries no body
    // Sent as a form post (a missing content type is filled in) rather than a custom verb.
    bool formPost = false;
    Redirects redirects = Redirects::Never;
    int maxRedirects = 5;
    int transferTimeoutMs = 0;  // no byte for this long ends the request; 0: no limit
};

// How a request ended.
struct Answer
{
    int status = 0;  // the HTTP status; 0 when no answer came
    Headers headers;  // the answer's, in the order received
    QUrl url;  // the last address asked, redirects followed
    std::int64_t error = 0;  // 0, or one of fw::URLErrors
    // The failure came from the connection (refused, closed, timed out), not from the answer.
    bool connectionFailed = false;
    QString errorString;
};

// The calls a request makes, on the thread of its session; each may be empty.
struct Handlers
{
    std::function<void()> readyRead;  // more of the body can be read
    std::function<void(std::int64_t received, std::int64_t total)> progress;  // total -1: unknown
    std::function<bool(const QUrl &to)> redirect;  // AskEach: whether to follow to
    std::function<void(const Answer &answer)> finished;  // once, never inside send
};

// One request under way, or ended (its body can still be read). Deleting it ends the request
// silently: no handler runs after that. Not inside one of its own handlers: use deleteLater.
class Exchange : public QObject
{
public:
    // Ends the request; finished follows, perhaps before abort returns.
    virtual void abort() = 0;
    // At most max bytes of the body that has come and not been read.
    virtual QByteArray read(std::int64_t max) = 0;
    virtual QByteArray readAll() = 0;
};

// Requests of one thread. An exchange outliving its session ends with it.
class Session : public QObject
{
public:
    // Starts request; the exchange is the caller's.
    virtual Exchange *send(const Request &request, Handlers handlers) = 0;
};

// The module's entry: a new session on the calling thread, a child of parent (which may be
// null: the caller's then). The module stays loaded to the end of the process.
using MakeSession = Session *(*)(QObject *parent);

inline constexpr char kLibrary[] = "liblectavo_net.so";
inline constexpr char kEntry[] = "lectavoMakeHttpSession";

}  // namespace fw::httpmodule
