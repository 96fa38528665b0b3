// Ocravo: the OCR application. Started by the program without arguments; it announces that it
// is ready on the session bus, answers the program's scan requests, and ends when the program
// asks it to quit or its session ends. A second start finds the first running, has it announce
// that it is ready again, and ends.
#include "Service.h"
#include "platform/framework/SystemLog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int termPipe[2] = { -1, -1 };

// Only a write is safe in a signal handler: the event loop reads the pipe and quits, however
// many bus messages are queued before it.
void onTerm(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(termPipe[1], &byte, 1);
}

}  // namespace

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
    fw::openSystemLog("Ocravo", true);
    if (::pipe2(termPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("Ocravo: no pipe for the end signal");
        return 1;
    }
    QSocketNotifier term(termPipe[0], QSocketNotifier::Read);
    QObject::connect(&term, &QSocketNotifier::activated, &app, [] {
        QCoreApplication::exit(0);
    });
    struct sigaction action
    { };
    action.sa_handler = onTerm;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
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
