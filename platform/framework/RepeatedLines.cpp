/*
 * Keeps, for each kind it tracks, the first line, the time of the last writing and how many lines
 * came since. A call to write either passes its line on or counts it. No timer runs, so a count
 * goes out only on a later call for that kind or in the destructor.
 */
#include "platform/framework/RepeatedLines.h"

#include "platform/framework/Scheduler.h"
#include "platform/framework/SystemLog.h"

namespace fw {

namespace {
const QString otherKinds = QStringLiteral("\x01others");
}

RepeatedLines::RepeatedLines(std::function<void(const QString &)> write, std::int64_t everyMs)
    : write_(write ? std::move(write) : [](const QString &line) { systemLog(line); })
    , everyMs_(everyMs)
{ }

RepeatedLines::~RepeatedLines()
{
    // The clock is not read: a static owner ends after the scheduler it would ask.
    for (Seen &seen : seen_) {
        if (seen.more > 0)
            writeLine(seen);
    }
}

void RepeatedLines::writeLine(Seen &seen)
{
    write_(
        seen.line + QStringLiteral(" (%1 more like it since the last such line)").arg(seen.more));
    seen.more = 0;
}

void RepeatedLines::writeCount(Seen &seen)
{
    writeLine(seen);
    seen.writtenMs = nowMs();
}

void RepeatedLines::write(const QString &kind, const QString &line)
{
    auto it = seen_.find(kind);
    if (it == seen_.end()) {
        // The shared entry comes on top of the limit, so the table holds at most 257 entries.
        if (seen_.size() >= maxKinds) {
            it = seen_.find(otherKinds);
            if (it == seen_.end()) {
                it = seen_.insert(otherKinds,
                    { QStringLiteral(
                          "More kinds of such lines than are kept apart; the first past them: ")
                            + line,
                        nowMs(), 0 });
                write_(it->line);
                return;
            }
        } else {
            write_(line);
            seen_.insert(kind, { line, nowMs(), 0 });
            return;
        }
    }
    ++it->more;
    // With 60000 ms, a first line at 0 s and five more by 50 s write nothing further; a sixth at
    // 61 s writes "6 more".
    if (nowMs() - it->writtenMs >= everyMs_)
        writeCount(*it);
}

}  // namespace fw
