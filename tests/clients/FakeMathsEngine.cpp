// The maths tests' stand-in engine: it writes its process id, its arguments (a JSON array), its
// standard input (Base64) and the number of its runs so far to the file
// LECTAVO_FAKE_ENGINE_RECORD names, sleeps LECTAVO_FAKE_ENGINE_SLEEP_MS, then prints
// LECTAVO_FAKE_ENGINE_ANSWER as it stands, once for each formula record of its input (once
// when it has none).
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The records of the input: a header line "<kind> <length>", then that many bytes.
int recordCount(const QByteArray &input)
{
    int count = 0;
    qsizetype at = 0;
    while (at < input.size()) {
        const qsizetype lineEnd = input.indexOf('\n', at);
        const qsizetype space = input.indexOf(' ', at);
        if (lineEnd < 0 || space < 0 || space > lineEnd)
            break;
        bool ok = false;
        const qsizetype length = input.mid(space + 1, lineEnd - space - 1).toLongLong(&ok);
        if (!ok)
            break;
        at = lineEnd + 1 + length;
        ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char **argv)
{
    QFile in;
    QByteArray input;
    if (in.open(stdin, QIODevice::ReadOnly))
        input = in.readAll();
    const QByteArray record = qgetenv("LECTAVO_FAKE_ENGINE_RECORD");
    if (!record.isEmpty()) {
        QJsonArray arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(QString::fromLocal8Bit(argv[i]));
        QFile file(QString::fromLocal8Bit(record));
        qint64 runs = 0;
        if (file.open(QIODevice::ReadOnly))
            runs = QJsonDocument::fromJson(file.readAll()).object().value("runs").toInteger();
        file.close();
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QJsonDocument(
                QJsonObject { { "pid", qint64(::getpid()) }, { "arguments", arguments },
                    { "input", QString::fromLatin1(input.toBase64()) }, { "runs", runs + 1 } })
                           .toJson());
        }
    }
    const int sleepMs = qEnvironmentVariableIntValue("LECTAVO_FAKE_ENGINE_SLEEP_MS");
    if (sleepMs > 0)
        QThread::msleep(static_cast<unsigned long>(sleepMs));
    const QByteArray answer = qgetenv("LECTAVO_FAKE_ENGINE_ANSWER");
    for (int i = 0, n = std::max(1, recordCount(input)); i < n; ++i) {
        std::fwrite(answer.constData(), 1, std::size_t(answer.size()), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}
