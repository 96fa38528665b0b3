// Log lines that anyone may cause over and over (a process on the bus sending what is refused):
// each kind is written once, then how many more came, at most once an interval, so that a
// flood costs the log a line a minute rather than a line a message. Main thread only.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>

namespace fw {

class RepeatedLines
{
public:
    // write gets each line (the system log unless given); everyMs bounds how often a kind's
    // count is written.
    explicit RepeatedLines(
        std::function<void(const QString &)> write = {}, std::int64_t everyMs = 60000);
    // The counts not written yet are written.
    ~RepeatedLines();
    RepeatedLines(const RepeatedLines &) = delete;
    RepeatedLines &operator=(const RepeatedLines &) = delete;

    // line, the first time kind comes; after that each is counted, and the count written with
    // the line once everyMs have passed since the kind's last line. Past maxKinds kinds, all
    // others are counted as one.
    void write(const QString &kind, const QString &line);

    static constexpr int maxKinds = 256;

private:
    struct Seen
    {
        QString line;
        std::int64_t writtenMs = 0;
        std::int64_t more = 0;
    };
    void writeLine(Seen &seen);
    void writeCount(Seen &seen);

    std::function<void(const QString &)> write_;
    std::int64_t everyMs_;
    QHash<QString, Seen> seen_;
};

}  // namespace fw
