// Opening the HTTP module once per module file, under a lock, as sessions are asked for on
// worker threads too; the module stays loaded to the end of the process.
#include "platform/framework/Http.h"

#include "platform/OpenedLibrary.h"
#include "platform/framework/SystemLog.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <mutex>
#include <netinet/in.h>

namespace fw::http {

namespace {

struct ModuleState
{
    std::mutex mutex;
    QString file;  // empty: the installed module
    bool tried = false;
    httpmodule::MakeSession make = nullptr;
    QString why;
};

ModuleState &module()
{
    static ModuleState s;
    return s;
}

// lib/lectavo beside the program's bin folder, in the build tree as installed. By its full
// path: a name alone would be looked for along the run-time path of whoever calls dlopen.
QString installedFile()
{
    if (!QCoreApplication::instance())
        return QLatin1String(httpmodule::kLibrary);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/lectavo/")
        + QLatin1String(httpmodule::kLibrary);
}

httpmodule::MakeSession entry(QString &why)
{
    ModuleState &s = module();
    std::lock_guard lock(s.mutex);
    if (!s.tried) {
        s.tried = true;
        const QString file = s.file.isEmpty() ? installedFile() : s.file;
        std::string failure;
        void *handle = openedlibrary::open(file.toLocal8Bit().constData(), failure);
        if (!handle || !openedlibrary::resolve(handle, s.make, httpmodule::kEntry, failure)) {
            s.make = nullptr;
            s.why = QStringLiteral("no HTTP requests: ") + QString::fromStdString(failure);
            systemLog(QStringLiteral("Http: ") + s.why);
        }
    }
    why = s.why;
    return s.make;
}

}  // namespace

httpmodule::Session *newSession(QObject *parent, QString &why)
{
    const httpmodule::MakeSession make = entry(why);
    return make ? make(parent) : nullptr;
}

namespace {
QPointer<httpmodule::Session> &mainSessionHeld()
{
    static QPointer<httpmodule::Session> session;
    return session;
}
}  // namespace

httpmodule::Session *mainSession(QString &why)
{
    QPointer<httpmodule::Session> &session = mainSessionHeld();
    if (!session)
        session = newSession(QCoreApplication::instance(), why);
    return session;
}

std::optional<NumericAddress> numericAddress(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    NumericAddress a;
    const bool dotted = !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    });
    in_addr v4 {};
    if (dotted && inet_aton(bytes.constData(), &v4) == 1) {
        std::memcpy(a.bytes, &v4, 4);
        return a;
    }
    if (bytes.startsWith('[') && bytes.endsWith(']'))
        bytes = bytes.mid(1, bytes.size() - 2);
    if (const qsizetype zone = bytes.indexOf('%'); zone >= 0)
        bytes.truncate(zone);
    in6_addr v6 {};
    if (inet_pton(AF_INET6, bytes.constData(), &v6) != 1)
        return std::nullopt;
    a.family = AF_INET6;
    std::memcpy(a.bytes, &v6, 16);
    return a;
}

bool isLoopbackAddress(const QString &host)
{
    const std::optional<NumericAddress> a = numericAddress(host);
    if (!a)
        return false;
    if (a->family == AF_INET)
        return a->bytes[0] == 127;
    in6_addr v6 {};
    std::memcpy(&v6, a->bytes, 16);
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

void setModuleFileForTesting(const QString &file)
{
    delete mainSessionHeld().data();
    ModuleState &s = module();
    std::lock_guard lock(s.mutex);
    s.file = file;
    s.tried = false;
    s.make = nullptr;
    s.why.clear();
}

}  // namespace fw::http
