// The screen capture test's program: a window of two known colours (red on the left, blue on
// the right) and, once it shows, the program's screen capture window over all the screens.
// It prints "ready" when the capture window is up, and once that window has closed either
// "rect <left> <top> <width> <height>" with "colour <#rrggbb>" (the colour at the centre of the
// captured picture, "none" without a picture), or "cancelled". It gives up after a minute.
#include "platform/framework/Scheduler.h"
#include "scanning/OcravoMod.h"
#include "scanning/frmScreenCapture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

class Halves : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), Qt::red);
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::blue);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    Halves target;
    target.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    target.setGeometry(100, 100, 400, 300);
    target.show();
    bool opened = false;
    QTimer::singleShot(800, &app, [&] {
        frmScreenCapture::shared();
        opened = true;
        out << "ready\n";
        out.flush();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!opened || frmScreenCapture::existing())
            return;
        const OcravoMod::State &scan = OcravoMod::state();
        if (scan.ssrRect.Width == 0 && scan.ssrRect.Height == 0) {
            out << "cancelled\n";
        } else {
            out << "rect " << scan.ssrRect.Left << ' ' << scan.ssrRect.Top << ' '
                << scan.ssrRect.Width << ' ' << scan.ssrRect.Height << '\n';
            const QImage picture(OcravoMod::screenCaptureFile().NativePath());
            out << "colour "
                << (picture.isNull()
                           ? QStringLiteral("none")
                           : picture.pixelColor(picture.width() / 2, picture.height() / 2).name())
                << '\n';
        }
        out.flush();
        app.quit();
    });
    poll.start(50);
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return app.exec();
}
