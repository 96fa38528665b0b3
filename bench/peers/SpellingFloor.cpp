// The floor of the Check window's memory in bench_check_window: a minimal Qt window (one
// QApplication, one shown widget) that has loaded Hunspell's own dictionary, the .aff and .dic
// files given as its arguments, and checked one word. Prints its resident memory in MB (VmRSS)
// once its event loop has shown the window, and ends.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <hunspell.hxx>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const auto hunspell = std::make_unique<Hunspell>(argv[1], argv[2]);
    (void)hunspell->spell(std::string("and"));
    QWidget window;
    window.resize(550, 52);
    window.show();
    QTimer::singleShot(0, [] {
        QFile status(QStringLiteral("/proc/self/status"));
        double mb = 0;
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    mb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
            }
        }
        std::printf("%f\n", mb);
        QCoreApplication::quit();
    });
    return app.exec();
}
