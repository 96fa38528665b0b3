// Ocravo: the OCR application. Started by the program without arguments; it announces that it
// is ready on the session bus, answers the program's scan requests, and ends when the program
// asks it to quit or its session ends. A second start finds the first running, has it announce
// that it is ready again, and ends.
#include "Service.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Tesseract's worker threads cost far more than they give on a page or a capture of a few
    // lines, the more so on a busy machine: one thread recognises it many times faster. The
    // limit is read when the threads' library loads, so the application starts itself again
    // with it (an environment that sets its own limit keeps it).
    if (!std::getenv("OMP_THREAD_LIMIT")) {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
        std::perror("Ocravo: it runs on with Tesseract's threads");
    }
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
