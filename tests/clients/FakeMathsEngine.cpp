// The maths tests' stand-in engine: it writes its process id and arguments (a JSON array) to
// the file LECTAVO_FAKE_ENGINE_RECORD names, sleeps LECTAVO_FAKE_ENGINE_SLEEP_MS, then prints
// LECTAVO_FAKE_ENGINE_ANSWER as it stands.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    const QByteArray record = qgetenv("LECTAVO_FAKE_ENGINE_RECORD");
    if (!record.isEmpty()) {
        QJsonArray arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(QString::fromLocal8Bit(argv[i]));
        QFile file(QString::fromLocal8Bit(record));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QJsonDocument(
                QJsonObject { { "pid", qint64(::getpid()) }, { "arguments", arguments } })
                           .toJson());
        }
    }
    const int sleepMs = qEnvironmentVariableIntValue("LECTAVO_FAKE_ENGINE_SLEEP_MS");
    if (sleepMs > 0)
        QThread::msleep(static_cast<unsigned long>(sleepMs));
    const QByteArray answer = qgetenv("LECTAVO_FAKE_ENGINE_ANSWER");
    std::fwrite(answer.constData(), 1, std::size_t(answer.size()), stdout);
    return 0;
}
