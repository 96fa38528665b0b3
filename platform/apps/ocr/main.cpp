// Ocravo: the OCR application. Started by the program without arguments; it announces that it
// is ready on the session bus, answers the program's scan requests, and ends when the program
// asks it to quit or its session ends. A second start finds the first running and ends.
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
        std::fprintf(stderr, "Ocravo: %s\n", qPrintable(error));
        return 1;
    }
    service.announceReady();
    return app.exec();
}
