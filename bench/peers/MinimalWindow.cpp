// The peer of the program's start-up in bench_startup: a minimal Qt window, one QApplication and
// one shown widget of the toolbar's size. Once its event loop runs with the window shown it
// writes "ready" to the file named by LECTAVO_READY_FILE, as the program does at the end of its
// start-up. With LECTAVO_QUIT_WHEN_READY set it then quits, so that its whole life from spawn
// to exit can be timed; otherwise it runs until it is ended (SIGTERM).
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(550, 52);
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.show();
    QTimer::singleShot(0, [] {
        QFile ready(qEnvironmentVariable("LECTAVO_READY_FILE"));
        if (ready.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ready.write("ready\n");
        if (qEnvironmentVariableIsSet("LECTAVO_QUIT_WHEN_READY"))
            QCoreApplication::quit();
    });
    return app.exec();
}
