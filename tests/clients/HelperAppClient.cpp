// The quit tests' stand-in for one of the maker's helper applications: started without
// arguments, it takes the bus name LECTAVO_HELPER_BUS_NAME on the session bus when that is
// set, writes its process id to the file LECTAVO_HELPER_RECORD once it is ready, and runs until
// it is asked to quit (SIGTERM, which ends it).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString name = qEnvironmentVariable("LECTAVO_HELPER_BUS_NAME");
    if (!name.isEmpty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()
            || bus.interface()->registerService(name).value()
                != QDBusConnectionInterface::ServiceRegistered) {
            std::fprintf(stderr, "helper: cannot take %s\n", qPrintable(name));
            return 1;
        }
    }
    const QString record = qEnvironmentVariable("LECTAVO_HELPER_RECORD");
    if (!record.isEmpty()) {
        // Written whole under another name first, so a reader never sees half of it.
        QFile file(record + QStringLiteral(".part"));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QByteArray::number(qint64(::getpid())));
        file.close();
        if (!QFile::rename(file.fileName(), record))
            return 1;
    }
    return app.exec();
}
