// Draws the toolbar's, the pop-up menus' and the tray's pictures into a folder as
// <name>.png and <name>@2x.png. Pictures with a dark form get <name>_dm too: the same drawing
// in a light ink. The others are drawn in black and used as template pictures, which the
// toolbar and the tray draw in the colour of their place. Run by hand when a drawing changes:
//   make_pictures app/resources/pictures
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Ink of the pictures with a dark form: deep blue on the light bar, pale blue on the dark one;
// both over 7:1 against their bar.
const QColor lightInk(0x17, 0x45, 0x8F);
const QColor darkInk(0xA9, 0xCB, 0xFF);
const QColor templateInk(0, 0, 0);

using Drawing = std::function<void(QPainter &, const QColor &)>;

QPen pen(const QColor &c, double width)
{
    QPen p(c, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// All drawings use a 32 × 32 unit square.
void play(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath path;
    path.moveTo(8, 3.5);
    path.lineTo(28, 16);
    path.lineTo(8, 28.5);
    path.closeSubpath();
    p.drawPath(path);
}

void stop(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(5.5, 5.5, 21, 21), 3.5, 3.5);
}

void brackets(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 2.4));
    p.setBrush(Qt::NoBrush);
    const double a = 3, b = 29, l = 7;
    p.drawPolyline(QPolygonF({ { a, a + l }, { a, a }, { a + l, a } }));
    p.drawPolyline(QPolygonF({ { b - l, a }, { b, a }, { b, a + l } }));
    p.drawPolyline(QPolygonF({ { a, b - l }, { a, b }, { a + l, b } }));
    p.drawPolyline(QPolygonF({ { b - l, b }, { b, b }, { b, b - l } }));
}

void scan(QPainter &p, const QColor &c)
{
    brackets(p, c);
    p.setPen(pen(c, 2));
    p.drawRect(QRectF(10, 8, 12, 16));
    p.setPen(pen(c, 2.6));
    p.drawLine(QPointF(6, 16), QPointF(26, 16));
}

void scanscreen(QPainter &p, const QColor &c)
{
    brackets(p, c);
    p.setPen(pen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8.5, 9, 15, 10.5), 1.5, 1.5);
    p.drawLine(QPointF(16, 19.5), QPointF(16, 23));
    p.drawLine(QPointF(12, 23), QPointF(20, 23));
}

void dictate(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(12, 3, 8, 16), 4, 4);
    p.setPen(pen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath cup;
    cup.moveTo(8, 13);
    cup.cubicTo(8, 25, 24, 25, 24, 13);
    p.drawPath(cup);
    p.drawLine(QPointF(16, 23), QPointF(16, 28));
    p.drawLine(QPointF(11, 28), QPointF(21, 28));
}

// A capital A of strokes, scaled into the box.
void letterA(QPainter &p, const QColor &c, const QRectF &box, double width)
{
    p.setPen(pen(c, width));
    p.setBrush(Qt::NoBrush);
    const QPointF top(box.center().x(), box.top());
    p.drawLine(QPointF(box.left(), box.bottom()), top);
    p.drawLine(top, QPointF(box.right(), box.bottom()));
    const double y = box.top() + box.height() * 0.62;
    const double inset = box.width() * 0.19;
    p.drawLine(QPointF(box.left() + inset, y), QPointF(box.right() - inset, y));
}

void font(QPainter &p, const QColor &c)
{
    letterA(p, c, QRectF(3, 5, 16, 22), 2.8);
    // A small a beside it.
    p.setPen(pen(c, 2.4));
    p.drawEllipse(QRectF(20, 17, 7.5, 9));
    p.drawLine(QPointF(27.5, 15), QPointF(27.5, 27));
}

void arrowHead(QPainter &p, const QColor &c, QPointF tip, QPointF direction, double size)
{
    const double len = std::hypot(direction.x(), direction.y());
    const QPointF d(direction.x() / len, direction.y() / len);
    const QPointF n(-d.y(), d.x());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(
        QPolygonF({ tip, tip - d * size + n * size * 0.8, tip - d * size - n * size * 0.8 }));
}

void lines(
    QPainter &p, const QColor &c, double left, double right, std::vector<double> ys, double w)
{
    p.setPen(pen(c, w));
    for (double y : ys)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

void spacing(QPainter &p, const QColor &c)
{
    lines(p, c, 12, 29, { 6, 12.5, 19.5, 26 }, 2.4);
    p.setPen(pen(c, 2.2));
    p.drawLine(QPointF(5.5, 9), QPointF(5.5, 23));
    arrowHead(p, c, QPointF(5.5, 4), QPointF(0, -1), 4.5);
    arrowHead(p, c, QPointF(5.5, 28), QPointF(0, 1), 4.5);
}

void check(QPainter &p, const QColor &c)
{
    // "abc" as three small strokes, a tick below.
    p.setPen(pen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 5, 7, 8));
    p.drawLine(QPointF(10, 4), QPointF(10, 13));
    p.drawLine(QPointF(13.5, 2), QPointF(13.5, 13));
    p.drawEllipse(QRectF(13.5, 5, 7, 8));
    p.drawArc(QRectF(22, 5, 7, 8), 45 * 16, 270 * 16);
    p.setPen(pen(c, 3.2));
    p.drawPolyline(QPolygonF({ { 8, 21 }, { 14, 27 }, { 26, 16 } }));
}

void bubble(QPainter &p, const QColor &c, const QRectF &r, bool tailLeft)
{
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    QPainterPath tail;
    const double x = tailLeft ? r.left() + 4 : r.right() - 4;
    const double dx = tailLeft ? -1 : 1;
    tail.moveTo(x - 3 * dx, r.bottom() - 1);
    tail.lineTo(x + 2 * dx, r.bottom() + 5);
    tail.lineTo(x + 3 * dx, r.bottom() - 1);
    p.setPen(pen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path.united(tail));
}

void homophones(QPainter &p, const QColor &c)
{
    bubble(p, c, QRectF(2.5, 3, 16, 12), true);
    bubble(p, c, QRectF(13.5, 13, 16, 12), false);
    lines(p, c, 17.5, 25.5, { 17.5, 21 }, 1.8);
    lines(p, c, 6.5, 14.5, { 7.5, 11 }, 1.8);
}

void homophonesDropDown(QPainter &p, const QColor &c)
{
    homophones(p, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({ { 2, 23 }, { 11, 23 }, { 6.5, 29 } }));
}

void predictBase(QPainter &p, const QColor &c)
{
    // Typed letters, a text cursor and the words that may follow.
    p.setPen(pen(c, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 12, 7, 8.5));
    p.drawLine(QPointF(9.5, 11), QPointF(9.5, 20.5));
    p.setPen(pen(c, 2.2));
    p.drawLine(QPointF(13, 7), QPointF(13, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (double x : { 17.5, 22.5, 27.5 })
        p.drawEllipse(QPointF(x, 17), 1.9, 1.9);
}

void predictOff(QPainter &p, const QColor &c)
{
    predictBase(p, c);
}

void predictOn(QPainter &p, const QColor &c)
{
    predictBase(p, c);
    // Underlined while prediction is on.
    lines(p, c, 3, 29, { 29 }, 2.6);
}

void saveaudio(QPainter &p, const QColor &c)
{
    // A speaker with a sound wave, and an arrow down into a tray.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(
        QPolygonF({ { 3, 8 }, { 7, 8 }, { 12, 3.5 }, { 12, 18.5 }, { 7, 14 }, { 3, 14 } }));
    p.setPen(pen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(11, 5, 7, 12), -60 * 16, 120 * 16);
    p.drawLine(QPointF(24, 3), QPointF(24, 17));
    arrowHead(p, c, QPointF(24, 21), QPointF(0, 1), 4.5);
    p.setPen(pen(c, 2.4));
    p.drawPolyline(QPolygonF({ { 4, 22 }, { 4, 28 }, { 28, 28 }, { 28, 22 } }));
}

void extras(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (double x : { 4.0, 18.0 }) {
        for (double y : { 4.0, 18.0 })
            p.drawRoundedRect(QRectF(x, y, 10, 10), 2.5, 2.5);
    }
}

void settings(QPainter &p, const QColor &c)
{
    // A gear: eight teeth round a ring.
    const QPointF centre(16, 16);
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double angle = (i / double(teeth * 4)) * 2 * M_PI;
        const double r = (i % 4 < 2) ? 14 : 10.5;
        const QPointF pt(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear.subtracted(hole));
}

void fontSize(QPainter &p, const QColor &c, bool increase)
{
    letterA(p, c, QRectF(2, 6, 17, 22), 2.8);
    p.setPen(pen(c, 2.8));
    p.drawLine(QPointF(21, 9), QPointF(30, 9));
    if (increase)
        p.drawLine(QPointF(25.5, 4.5), QPointF(25.5, 13.5));
}

void characterSpacing(QPainter &p, const QColor &c)
{
    letterA(p, c, QRectF(9, 3, 14, 17), 2.6);
    p.setPen(pen(c, 2.2));
    p.drawLine(QPointF(7, 25), QPointF(25, 25));
    arrowHead(p, c, QPointF(3, 25), QPointF(-1, 0), 4.5);
    arrowHead(p, c, QPointF(29, 25), QPointF(1, 0), 4.5);
}

void lineSpacing(QPainter &p, const QColor &c)
{
    spacing(p, c);
}

void paragraphSpacing(QPainter &p, const QColor &c)
{
    lines(p, c, 12, 29, { 5, 10, 22, 27 }, 2.4);
    p.setPen(pen(c, 2.2));
    p.drawLine(QPointF(5.5, 9), QPointF(5.5, 23));
    arrowHead(p, c, QPointF(5.5, 4), QPointF(0, -1), 4.5);
    arrowHead(p, c, QPointF(5.5, 28), QPointF(0, 1), 4.5);
}

void statusitem(QPainter &p, const QColor &c)
{
    // A speech bubble with sound lines: the program in the tray.
    bubble(p, c, QRectF(3, 4, 26, 19), true);
    lines(p, c, 9, 23, { 10, 16.5 }, 2.6);
}

QImage render(const Drawing &draw, int pixels, const QColor &ink)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / 32.0, pixels / 32.0);
    draw(p, ink);
    p.end();
    return image;
}

struct Entry
{
    const char *name;
    Drawing draw;
    bool darkForm;
    int points;  // size at 1x
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::vector<Entry> entries {
        { "play", play, false, 32 },
        { "stop", stop, false, 32 },
        { "scan", scan, true, 32 },
        { "scanscreen", scanscreen, false, 32 },
        { "dictate", dictate, false, 32 },
        { "font", font, true, 32 },
        { "spacing", spacing, true, 32 },
        { "check", check, false, 32 },
        { "homophones", homophones, false, 32 },
        { "homophones_dd", homophonesDropDown, true, 32 },
        { "predict_off", predictOff, false, 32 },
        { "predict_on", predictOn, false, 32 },
        { "saveaudio", saveaudio, false, 32 },
        { "extras", extras, true, 32 },
        { "settings", settings, false, 32 },
        { "decreasefont",
            [](QPainter &p, const QColor &c) {
                fontSize(p, c, false);
            },
            true, 16 },
        { "increasefont",
            [](QPainter &p, const QColor &c) {
                fontSize(p, c, true);
            },
            true, 16 },
        { "increase_character_spacing", characterSpacing, true, 16 },
        { "increase_line_spacing", lineSpacing, true, 16 },
        { "increase_paragraph_spacing", paragraphSpacing, true, 16 },
        { "statusitem", statusitem, false, 18 },
        { "play_small", play, false, 18 },
        { "stop_small", stop, false, 18 },
    };
    int failures = 0;
    for (const Entry &e : entries) {
        auto write = [&](const QString &base, const QColor &ink) {
            for (int scale : { 1, 2 }) {
                const QString file = folder.filePath(
                    base + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
                if (!render(e.draw, e.points * scale, ink).save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    ++failures;
                }
            }
        };
        const QString name = QString::fromLatin1(e.name);
        if (e.darkForm) {
            write(name, lightInk);
            write(name + QStringLiteral("_dm"), darkInk);
        } else {
            write(name, templateInk);
        }
    }
    return failures == 0 ? 0 : 1;
}
