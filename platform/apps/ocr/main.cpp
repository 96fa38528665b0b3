// Ocravo: the OCR application. Started by the program without arguments; it announces that it
// is ready on the session bus, answers the program's scan requests, and ends when the program
// asks it to quit or its session ends. A second start finds the first running, has it announce
// that it is ready again, and ends.
#include "Service.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGTERM, [](int) {
        QCoreApplication::quit();
    });
    ocr::Service service;
    QString error;
    if (!service.start(&error)) {
        // Opened again while it runs: the running one comes forward and says it is ready.
        if (service.reopenRunning())
            return 0;
        std::fprintf(stderr, "Ocravo: %s\n", qPrintable(error));
        return 1;
    }
    service.announceReady();
    return app.exec();
}
