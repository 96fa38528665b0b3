// Another application with a page of known text for a screen scan: a frameless white window
// at a fixed place with three lines in large black letters. Once the window shows on the
// screen it prints, for every word in reading order, "word <text> <left> <top> <width>
// <height>" with the word's box in screen points (its ink from the line's ascent to its
// descent), then "ready". It shows for at most three minutes.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

// Two sentences on the first line, one that runs on from the first line's end to the second,
// one ending the second line, and a last line on its own: so the sentences and paragraphs
// cover one or two lines.
const char *const pageLines[] = { "Cats sit. Dogs run", "fast today. Birds fly.", "Fish swim." };

constexpr int margin = 30;
constexpr int lineGap = 24;

class Page : public QWidget
{
public:
    Page()
    {
        font_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font_.setFamily(QStringLiteral("DejaVu Sans"));
        font_.setPixelSize(40);
        setFont(font_);
    }

    // The top of line i's box and the line's baseline, in the window.
    int lineTop(int i) const
    {
        const QFontMetrics m(font_);
        return margin + i * (m.height() + lineGap);
    }
    int baseline(int i) const { return lineTop(i) + QFontMetrics(font_).ascent(); }

    void printWords(QTextStream &out) const
    {
        const QFontMetrics m(font_);
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        for (int i = 0; i < int(std::size(pageLines)); ++i) {
            const QString line = QString::fromLatin1(pageLines[i]);
            int x = margin;
            for (const QString &word : line.split(u' ')) {
                const int width = m.horizontalAdvance(word);
                out << "word " << word << ' ' << origin.x() + x << ' ' << origin.y() + lineTop(i)
                    << ' ' << width << ' ' << m.height() << '\n';
                x += width + m.horizontalAdvance(u' ');
            }
        }
        out.flush();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        p.setFont(font_);
        for (int i = 0; i < int(std::size(pageLines)); ++i)
            p.drawText(QPoint(margin, baseline(i)), QString::fromLatin1(pageLines[i]));
    }

private:
    QFont font_;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    Page page;
    page.setWindowTitle(QStringLiteral("Page client"));
    page.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    page.setGeometry(120, 160, 560, 260);
    page.show();
    // The place is the window manager's to confirm: report once the window has been shown
    // a while and painted.
    QTimer::singleShot(1000, &app, [&] {
        page.printWords(out);
        out << "ready\n";
        out.flush();
    });
    QTimer::singleShot(180000, &app, &QApplication::quit);
    return app.exec();
}
