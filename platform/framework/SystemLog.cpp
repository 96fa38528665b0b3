#include "platform/framework/SystemLog.h"

#include <atomic>
#include <syslog.h>

namespace fw {

namespace {
std::atomic<LogSink *> currentSink { nullptr };
}

void openSystemLog(const char *ident, bool mirrorToStderr)
{
    openlog(ident, LOG_PID | (mirrorToStderr ? LOG_PERROR : 0), LOG_USER);
}

void systemLog(const QString &line)
{
    try {
        if (LogSink *sink = currentSink.load()) {
            sink->write(line);
            return;
        }
        const QByteArray utf8 = line.toUtf8();
        syslog(LOG_NOTICE, "%s", utf8.constData());
    } catch (...) {
        // The log is the last resort; a failure here has nowhere left to go.
    }
}

LogSink *setLogSink(LogSink *sink)
{
    return currentSink.exchange(sink);
}

}  // namespace fw
