// The system log: one entry per call, the text unchanged. In the program it is syslog(3)
// with the ident "Lectavo", mirrored to stderr in non-final stages; tests swap in a sink.
#pragma once

#include <QString>

namespace fw {

// Receives every system-log entry instead of syslog. Called from any thread.
class LogSink
{
public:
    virtual ~LogSink() = default;
    virtual void write(const QString &line) = 0;
};

// Opens the system log. mirrorToStderr also prints each entry on stderr.
void openSystemLog(const char *ident, bool mirrorToStderr);

// Writes one entry. Any thread; never throws.
void systemLog(const QString &line);

// Replaces the destination of systemLog; nullptr restores syslog. Returns the previous sink.
// Does not take ownership. Set it on the main thread while no other thread logs.
LogSink *setLogSink(LogSink *sink);

}  // namespace fw
