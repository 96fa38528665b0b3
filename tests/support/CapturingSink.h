// A system-log sink that keeps every entry, so tests assert on exact log lines.
#pragma once

#include "platform/framework/SystemLog.h"

#include <QString>
#include <QStringList>

#include <mutex>

namespace testsupport {

class CapturingSink : public fw::LogSink
{
public:
    void write(const QString &line) override
    {
        std::lock_guard lock(mutex_);
        lines_.append(line);
    }
    QStringList lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Entries that are failure lines (" Error (" anywhere).
    QStringList failures() const
    {
        std::lock_guard lock(mutex_);
        QStringList out;
        for (const QString &l : lines_)
            if (l.contains(QStringLiteral(" Error ("), Qt::CaseInsensitive))
                out.append(l);
        return out;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};

}  // namespace testsupport
