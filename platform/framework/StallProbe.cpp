// The stall probe: a precise 10 ms timer and the gap between its ticks.
#include "platform/framework/StallProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace fw {

void startStallProbeFromEnvironment()
{
    const QString path = qEnvironmentVariable("LECTAVO_STALL_LOG");
    if (path.isEmpty() || !QCoreApplication::instance())
        return;
    auto *file = new QFile(path, QCoreApplication::instance());
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The handler's captures are const copies, so the time of the last tick lives behind a shared
    // pointer it can write through.
    auto last = std::make_shared<qint64>(0);
    QObject::connect(timer, &QTimer::timeout, [file, clock, last] {
        const qint64 now = clock->elapsed();
        // Measured from the previous tick, not from the start, so one stall is not counted again
        // in later ticks: ticks at 100 and 145 give 35, which is logged; 100 and 130 give 20,
        // which is not.
        const qint64 late = now - *last - 10;
        *last = now;
        if (late <= 20)
            return;
        file->write(QByteArray::number(now) + ' ' + QByteArray::number(late) + '\n');
        file->flush();
    });
    timer->start();
}

}  // namespace fw
