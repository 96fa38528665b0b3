// Draws the program's pictures at build time: the toolbar's, the menus', the tray's and the
// settings pane's, into a folder as <name>.png and <name>@2x.png. Pictures with a dark form get
// <name>_dm too: the same drawing in a light ink. The others are drawn in black and used as
// template pictures, which the toolbar, the menus and the tray draw in the colour of their
// place. With --icon it renders the application icon's drawing at the freedesktop sizes.
//   make_pictures <folder>
//   make_pictures --names <file>      (the names it draws, one a line)
//   make_pictures --icon <drawing.svg> <icons folder> <name> <AppIcon.png>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>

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

void brackets(QPainter &p, const QColor &c, double width = 2.4, double l = 7)
{
    p.setPen(pen(c, width));
    p.setBrush(Qt::NoBrush);
    const double a = 3, b = 29;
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

// Menu pictures: shown at 16 points beside a menu text, so their strokes are heavier and their
// details fewer than the toolbar's. They are template pictures: the menu draws them in its text
// colour, light or dark.
const double menuStroke = 3.0;

void menuBrackets(QPainter &p, const QColor &c)
{
    brackets(p, c, 3.0, 8);
}

void scanSmall(QPainter &p, const QColor &c)
{
    menuBrackets(p, c);
    p.setPen(pen(c, 3.4));
    p.drawLine(QPointF(7, 16), QPointF(25, 16));
}

void scanFromScreen(QPainter &p, const QColor &c)
{
    menuBrackets(p, c);
    p.setPen(pen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(9, 9, 14, 10), 1.5, 1.5);
    p.drawLine(QPointF(16, 19.5), QPointF(16, 23));
    p.drawLine(QPointF(12, 23.5), QPointF(20, 23.5));
}

void scanFromPaper(QPainter &p, const QColor &c)
{
    // A flatbed scanner, its lid raised from the hinge at the back, its light on the glass.
    p.setPen(pen(c, 2.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 16, 26, 12), 3, 3);
    p.drawLine(QPointF(4.5, 13), QPointF(25, 3.5));
    p.setPen(pen(c, 3.2));
    p.drawLine(QPointF(8, 22), QPointF(24, 22));
}

void scanFromFile(QPainter &p, const QColor &c)
{
    // A document with a folded corner, the scan's light across it.
    p.setPen(pen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({ { 8, 3 }, { 18.5, 3 }, { 25, 9.5 }, { 25, 29 }, { 8, 29 } }));
    p.drawPolyline(QPolygonF({ { 18.5, 3 }, { 18.5, 9.5 }, { 25, 9.5 } }));
    p.setPen(pen(c, 3.4));
    p.drawLine(QPointF(3, 18), QPointF(29, 18));
}

void scanMath(QPainter &p, const QColor &c)
{
    menuBrackets(p, c);
    p.setPen(pen(c, 2.8));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({ { 22, 9 }, { 10.5, 9 }, { 17, 16 }, { 10.5, 23 }, { 22, 23 } }));
}

void dictateSmall(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(11.5, 2.5, 9, 16), 4.5, 4.5);
    p.setPen(pen(c, menuStroke));
    p.setBrush(Qt::NoBrush);
    QPainterPath cup;
    cup.moveTo(7, 13);
    cup.cubicTo(7, 26, 25, 26, 25, 13);
    p.drawPath(cup);
    p.drawLine(QPointF(16, 23.5), QPointF(16, 28.5));
    p.drawLine(QPointF(10.5, 28.5), QPointF(21.5, 28.5));
}

void homophonesSmall(QPainter &p, const QColor &c)
{
    // Two speech bubbles, the second over the first.
    bubble(p, c, QRectF(2.5, 3, 17, 13), true);
    QPainterPath second;
    second.addRoundedRect(QRectF(12.5, 13, 17, 12), 4, 4);
    QPainterPath tail;
    tail.moveTo(22.5, 24);
    tail.lineTo(27.5, 30);
    tail.lineTo(28.5, 24);
    p.setPen(pen(c, 1.2));
    p.setBrush(c);
    p.drawPath(second.united(tail));
}

void checkSmall(QPainter &p, const QColor &c)
{
    // A letter and a tick: spelling checked.
    letterA(p, c, QRectF(2, 3, 12, 16), menuStroke);
    p.setPen(pen(c, 4));
    p.drawPolyline(QPolygonF({ { 14.5, 20 }, { 20, 26.5 }, { 29.5, 10 } }));
}

void predictSmall(QPainter &p, const QColor &c, bool on)
{
    // A text cursor and the words that may follow it; underlined while prediction is on.
    p.setPen(pen(c, menuStroke));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8, 4.5), QPointF(8, 23.5));
    p.setPen(pen(c, 2.6));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 4.5));
    p.drawLine(QPointF(4.5, 23.5), QPointF(11.5, 23.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (double x : { 16.5, 22.0, 27.5 })
        p.drawEllipse(QPointF(x, 15), 2.4, 2.4);
    if (on)
        lines(p, c, 3.5, 28.5, { 28.5 }, menuStroke);
}

void saveAudioSmall(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF(
        { { 3, 8.5 }, { 7.5, 8.5 }, { 13, 3.5 }, { 13, 19.5 }, { 7.5, 14.5 }, { 3, 14.5 } }));
    p.setPen(pen(c, menuStroke));
    p.drawLine(QPointF(23.5, 3), QPointF(23.5, 13));
    arrowHead(p, c, QPointF(23.5, 19.5), QPointF(0, 1), 5.5);
    p.setPen(pen(c, menuStroke));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({ { 4, 22 }, { 4, 28 }, { 28, 28 }, { 28, 22 } }));
}

void showToolbar(QPainter &p, const QColor &c)
{
    // A window with its bar of buttons along the top: the floating toolbar.
    p.setPen(pen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath band;
    band.addRoundedRect(QRectF(3, 5, 26, 9), 3, 3);
    band.addRect(QRectF(3, 9, 26, 5));
    p.drawPath(band.simplified());
}

void quit(QPainter &p, const QColor &c)
{
    // The power sign.
    p.setPen(pen(c, 3.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(5, 6.5, 22, 22), 122 * 16, 296 * 16);
    p.drawLine(QPointF(16, 3.5), QPointF(16, 15.5));
}

// The digits 1 to 3 as strokes, in the box x 21..30, y 13..27.
void digit(QPainter &p, const QColor &c, int n)
{
    p.setPen(pen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (n) {
    case 1:
        path.moveTo(22.5, 16.5);
        path.lineTo(26, 13.5);
        path.lineTo(26, 27);
        break;
    case 2:
        path.moveTo(21.8, 16.8);
        path.cubicTo(22.3, 12.4, 29.6, 12.2, 29.6, 16.8);
        path.cubicTo(29.6, 20, 24.5, 23, 21.8, 27);
        path.lineTo(30, 27);
        break;
    default:
        path.moveTo(22, 15.2);
        path.cubicTo(23.5, 12.2, 29.5, 12.6, 29.3, 16.4);
        path.cubicTo(29.1, 19.2, 26.5, 19.8, 25, 19.8);
        path.cubicTo(31, 19.8, 30.8, 27.6, 25.6, 27.6);
        path.cubicTo(23.6, 27.6, 22.2, 26.6, 21.6, 25.2);
        break;
    }
    p.drawPath(path);
}

void fontChoice(QPainter &p, const QColor &c, int n)
{
    // The letter and the font's number, as its shortcut has it.
    letterA(p, c, QRectF(2, 5, 17, 22), menuStroke);
    digit(p, c, n);
}

void fontColour(QPainter &p, const QColor &c)
{
    // A letter over a bar of colour.
    letterA(p, c, QRectF(7, 2.5, 18, 18), menuStroke);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 24, 26, 6), 1.5, 1.5);
}

void fontHighlight(QPainter &p, const QColor &c)
{
    // A highlighter pen over the bar it leaves.
    p.save();
    p.translate(18, 11.5);
    p.rotate(40);
    p.setPen(pen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-4.5, -11, 9, 14), 2, 2);
    p.setPen(pen(c, 1.6));
    p.setBrush(c);
    p.drawPolygon(QPolygonF({ { -4.5, 4 }, { 4.5, 4 }, { 2.5, 9.5 }, { -2, 9.5 } }));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 24, 26, 6), 1.5, 1.5);
}

void pencil(QPainter &p, const QColor &c)
{
    p.save();
    p.translate(16.5, 15.5);
    p.rotate(45);
    p.setPen(pen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(-4.5, -15, 9, 20), 1.5, 1.5);
    p.drawLine(QPointF(-4.5, -9.5), QPointF(4.5, -9.5));
    p.drawPolygon(QPolygonF({ { -4.5, 5 }, { 4.5, 5 }, { 0, 13 } }));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({ { -1.8, 10 }, { 1.8, 10 }, { 0, 13.5 } }));
    p.restore();
}

void showHomophones(QPainter &p, const QColor &c)
{
    // Lines of text with a word marked on each.
    lines(p, c, 20.5, 28.5, { 6 }, menuStroke);
    lines(p, c, 3.5, 9.5, { 16 }, menuStroke);
    lines(p, c, 3.5, 21.5, { 26 }, menuStroke);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2, 2.5, 15, 7), 2, 2);
    p.drawRoundedRect(QRectF(13, 12.5, 17, 7), 2, 2);
}

void clearHomophones(QPainter &p, const QColor &c)
{
    // Lines of text, their marks taken away.
    lines(p, c, 3.5, 28.5, { 6, 16 }, menuStroke);
    lines(p, c, 3.5, 13.5, { 26 }, menuStroke);
    p.setPen(pen(c, 3.2));
    p.drawLine(QPointF(19.5, 21), QPointF(28, 29.5));
    p.drawLine(QPointF(28, 21), QPointF(19.5, 29.5));
}

// The settings pane's add, remove and import buttons: grey marks on a pixel grid (16 points).
void plus(QPainter &p, const QColor &c)
{
    p.fillRect(QRectF(14, 6, 4, 20), c);
    p.fillRect(QRectF(6, 14, 20, 4), c);
}

void minus(QPainter &p, const QColor &c)
{
    p.fillRect(QRectF(6, 14, 20, 4), c);
}

// A globe: the Extras list's web sites.
void globe(QPainter &p, const QColor &c, const QRectF &r)
{
    p.save();
    p.setPen(pen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.drawEllipse(QRectF(r.center().x() - r.width() / 4, r.top(), r.width() / 2, r.height()));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    p.restore();
}

void website(QPainter &p, const QColor &c)
{
    globe(p, c, QRectF(4, 4, 24, 24));
}

// A globe with a plus: adds a web site.
void addWebsite(QPainter &p, const QColor &c)
{
    globe(p, c, QRectF(2, 2, 20, 20));
    p.fillRect(QRectF(23, 16, 3, 14), c);
    p.fillRect(QRectF(17.5, 21.5, 14, 3), c);
}

void importWordlist(QPainter &p, const QColor &c)
{
    // A list with a plus.
    for (const QRectF &r : { QRectF(6, 2, 18, 2), QRectF(6, 28, 18, 2), QRectF(6, 2, 2, 28),
             QRectF(22, 2, 2, 28), QRectF(10, 8, 10, 2), QRectF(10, 12, 10, 2),
             QRectF(10, 16, 10, 2), QRectF(14, 20, 2, 6), QRectF(12, 22, 6, 2) })
        p.fillRect(r, c);
}

// The Check window's hover-speech switch: a loudspeaker, with sound waves while it speaks and
// crossed out while it is muted.
void speaker(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath path;
    path.moveTo(4, 12);
    path.lineTo(10, 12);
    path.lineTo(17, 5);
    path.lineTo(17, 27);
    path.lineTo(10, 20);
    path.lineTo(4, 20);
    path.closeSubpath();
    p.drawPath(path);
}

void unmute(QPainter &p, const QColor &c)
{
    speaker(p, c);
    p.setPen(pen(c, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(15, 10, 8, 12), -60 * 16, 120 * 16);
    p.drawArc(QRectF(14, 5, 14, 22), -60 * 16, 120 * 16);
}

void mute(QPainter &p, const QColor &c)
{
    speaker(p, c);
    p.setPen(pen(c, 2.5));
    p.drawLine(QPointF(21, 11), QPointF(29, 21));
    p.drawLine(QPointF(29, 11), QPointF(21, 21));
}

// The partner windows' picture buttons, white on their green strip: accept (a tick), skip (an
// arrow past a bar), create a rule (a pencil) and add a word (a plus in a ring).
void neridaAccept(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({ { 7, 17 }, { 13, 23 }, { 25, 9 } }));
}

void neridaSkip(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(6, 16), QPointF(21, 16));
    p.drawPolyline(QPolygonF({ { 15, 10 }, { 21, 16 }, { 15, 22 } }));
    p.drawLine(QPointF(26, 8), QPointF(26, 24));
}

void neridaReplace(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 2.5));
    p.setBrush(Qt::NoBrush);
    QPolygonF body({ { 9, 23 }, { 21, 11 }, { 25, 15 }, { 13, 27 }, { 8, 28 } });
    body << body.front();
    p.drawPolyline(body);
    p.drawLine(QPointF(19, 13), QPointF(23, 17));
}

void neridaAdd(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.drawLine(QPointF(16, 10), QPointF(16, 22));
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
}

// The dictionary window's search button: a magnifying glass.
void search(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(6, 6, 14, 14));
    p.drawLine(QPointF(18, 18), QPointF(26, 26));
}

// The Check window's side-pane switch, on the left half of its square (the canvas is half as
// wide as it is high): a chevron that points to where the pane goes.
void showmore(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({ { 4, 8 }, { 11, 16 }, { 4, 24 } }));
}

void showless(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({ { 11, 8 }, { 4, 16 }, { 11, 24 } }));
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

// The screenshot reader's buttons: a white sign on a grey disc, plain over any picture.
void readerButton(QPainter &p, const QColor &c, const std::function<void(QPainter &)> &sign)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setPen(pen(Qt::white, 3));
    p.setBrush(Qt::white);
    sign(p);
}

void readerClose(QPainter &p, const QColor &c)
{
    readerButton(p, c, [](QPainter &q) {
        q.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        q.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
    });
}

void readerCopy(QPainter &p, const QColor &c)
{
    readerButton(p, c, [&c](QPainter &q) {
        q.setPen(pen(Qt::white, 2.2));
        q.setBrush(Qt::NoBrush);
        q.drawRoundedRect(QRectF(9, 7, 10, 13), 1.5, 1.5);
        q.setBrush(c);
        q.drawRoundedRect(QRectF(13, 12, 10, 13), 1.5, 1.5);
    });
}

void readerPlay(QPainter &p, const QColor &c)
{
    readerButton(p, c, [](QPainter &q) {
        q.setPen(Qt::NoPen);
        QPainterPath path;
        path.moveTo(12, 9);
        path.lineTo(23, 16);
        path.lineTo(12, 23);
        path.closeSubpath();
        q.drawPath(path);
    });
}

void readerStop(QPainter &p, const QColor &c)
{
    readerButton(p, c, [](QPainter &q) {
        q.setPen(Qt::NoPen);
        q.drawRoundedRect(QRectF(10.5, 10.5, 11, 11), 1.5, 1.5);
    });
}

enum class Form {
    Template,  // black, drawn by its place in the colour of that place
    DarkForm,  // in the light ink, and <name>_dm in the dark ink
    Single,  // in the light ink only: a picture on a coloured ground of its own
};

struct Entry
{
    const char *name;
    Drawing draw;
    Form form;
    int points;  // size at 1x
    QColor light = lightInk;  // inks of a picture with a dark form
    QColor dark = darkInk;
};

const QColor greyInk(0x40, 0x40, 0x40);
const QColor paleGreyInk(0xE0, 0xE0, 0xE0);

std::vector<Entry> pictures()
{
    using F = Form;
    auto fontNumber = [](int n) {
        return [n](QPainter &p, const QColor &c) {
            fontChoice(p, c, n);
        };
    };
    return {
        // The toolbar's buttons.
        { "play", play, F::Template, 32 },
        { "stop", stop, F::Template, 32 },
        { "scan", scan, F::DarkForm, 32 },
        { "scanscreen", scanscreen, F::Template, 32 },
        { "dictate", dictate, F::Template, 32 },
        { "font", font, F::DarkForm, 32 },
        { "spacing", spacing, F::DarkForm, 32 },
        { "check", check, F::Template, 32 },
        { "homophones", homophones, F::Template, 32 },
        { "homophones_dd", homophonesDropDown, F::DarkForm, 32 },
        { "predict_off", predictOff, F::Template, 32 },
        { "predict_on", predictOn, F::Template, 32 },
        { "saveaudio", saveaudio, F::Template, 32 },
        { "extras", extras, F::DarkForm, 32 },
        { "settings", settings, F::Template, 32 },
        // The Font and Spacing pop-up menus' size and spacing entries.
        { "decreasefont",
            [](QPainter &p, const QColor &c) {
                fontSize(p, c, false);
            },
            F::DarkForm, 16 },
        { "increasefont",
            [](QPainter &p, const QColor &c) {
                fontSize(p, c, true);
            },
            F::DarkForm, 16 },
        { "increase_character_spacing", characterSpacing, F::DarkForm, 16 },
        { "increase_line_spacing", lineSpacing, F::DarkForm, 16 },
        { "increase_paragraph_spacing", paragraphSpacing, F::DarkForm, 16 },
        // The tray's items.
        { "statusitem", statusitem, F::Template, 18 },
        { "play_small", play, F::Template, 18 },
        { "stop_small", stop, F::Template, 18 },
        // The tray menu's entries.
        { "scan_small", scanSmall, F::Template, 16 },
        { "scanscreen_small", scanFromScreen, F::Template, 16 },
        { "dictate_small", dictateSmall, F::Template, 16 },
        { "homophones_small", homophonesSmall, F::Template, 16 },
        { "check_small", checkSmall, F::Template, 16 },
        { "predict_on_small",
            [](QPainter &p, const QColor &c) {
                predictSmall(p, c, true);
            },
            F::Template, 16 },
        { "predict_off_small",
            [](QPainter &p, const QColor &c) {
                predictSmall(p, c, false);
            },
            F::Template, 16 },
        { "saveaudio_small", saveAudioSmall, F::Template, 16 },
        { "settings_small", settings, F::Template, 16 },
        { "exitmenubar", showToolbar, F::Template, 16 },
        { "quit", quit, F::Template, 16 },
        // The pop-up menus' other entries (the tray's Scan submenu shares the scan entries).
        { "scanfrompaper", scanFromPaper, F::Template, 16 },
        { "scanfromfile", scanFromFile, F::Template, 16 },
        { "scanfromscreen", scanFromScreen, F::Template, 16 },
        { "scan_math", scanMath, F::Template, 16 },
        { "font1", fontNumber(1), F::Template, 16 },
        { "font2", fontNumber(2), F::Template, 16 },
        { "font3", fontNumber(3), F::Template, 16 },
        { "fontcolour", fontColour, F::Template, 16 },
        { "fonthighlight", fontHighlight, F::Template, 16 },
        { "edit_extras", pencil, F::Template, 16 },
        { "showhomophones", showHomophones, F::Template, 16 },
        { "clearhomophones", clearHomophones, F::Template, 16 },
        // The settings pane's add and remove buttons.
        { "plus", plus, F::DarkForm, 16, greyInk, paleGreyInk },
        { "minus", minus, F::DarkForm, 16, greyInk, paleGreyInk },
        // The Extras list's web sites and the editor's add-web-site button.
        { "website", website, F::DarkForm, 16, greyInk, paleGreyInk },
        { "add_website", addWebsite, F::DarkForm, 16, greyInk, paleGreyInk },
        { "nerida_import_wordlist", importWordlist, F::DarkForm, 16, greyInk, paleGreyInk },
        // The Check window's hover-speech switch and side-pane switch.
        { "mute", mute, F::DarkForm, 22, greyInk, paleGreyInk },
        { "unmute", unmute, F::DarkForm, 22, greyInk, paleGreyInk },
        // The screenshot reader's close, copy, play and stop buttons.
        { "close_ssr", readerClose, F::DarkForm, 20, greyInk, greyInk },
        { "copy_ssr", readerCopy, F::DarkForm, 20, greyInk, greyInk },
        { "play_ssr", readerPlay, F::DarkForm, 20, greyInk, greyInk },
        { "stop_ssr", readerStop, F::DarkForm, 20, greyInk, greyInk },
        { "showmore", showmore, F::DarkForm, 20, greyInk, paleGreyInk },
        { "showless", showless, F::DarkForm, 20, greyInk, paleGreyInk },
        // The partner windows' buttons.
        { "nerida_spellcheck_accept", neridaAccept, F::Single, 32, Qt::white },
        { "nerida_spellcheck_skip", neridaSkip, F::Single, 32, Qt::white },
        { "nerida_spellcheck_replace", neridaReplace, F::Single, 32, Qt::white },
        { "nerida_spellcheck_add", neridaAdd, F::Single, 32, Qt::white },
        { "search", search, F::DarkForm, 22, greyInk, paleGreyInk },
    };
}

int writePictures(const QDir &folder)
{
    int failures = 0;
    for (const Entry &e : pictures()) {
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
        if (e.form == Form::DarkForm) {
            write(name, e.light);
            write(name + QStringLiteral("_dm"), e.dark);
        } else if (e.form == Form::Single) {
            write(name, e.light);
        } else {
            write(name, templateInk);
        }
    }
    return failures;
}

int writeNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    for (const Entry &e : pictures()) {
        file.write(QByteArray(e.name) + '\n');
        if (e.form == Form::DarkForm)
            file.write(QByteArray(e.name) + "_dm\n");
    }
    return file.flush() ? 0 : 1;
}

// The application icon from its drawing (an SVG file): one PNG per freedesktop size under
// <icons>/<n>x<n>/apps/<name>.png, and the program's own AppIcon.png.
int writeIcon(const QString &svg, const QDir &icons, const QString &name, const QString &appIcon)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read the icon drawing %s\n", qPrintable(svg));
        return 1;
    }
    auto draw = [&](int pixels) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&p, QRectF(0, 0, pixels, pixels));
        p.end();
        return image;
    };
    int failures = 0;
    auto save = [&](const QImage &image, const QString &file) {
        if (!QDir().mkpath(QFileInfo(file).path()) || !image.save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        }
    };
    for (int pixels : { 16, 22, 24, 32, 48, 64, 128, 256, 512 }) {
        const QString size = QStringLiteral("%1x%1").arg(pixels);
        save(draw(pixels), icons.filePath(size + QStringLiteral("/apps/") + name + ".png"));
    }
    save(draw(512), appIcon);
    return failures;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1)
        return writePictures(QDir(args[0])) == 0 ? 0 : 1;
    if (args.size() == 2 && args[0] == QLatin1String("--names"))
        return writeNames(args[1]);
    if (args.size() == 5 && args[0] == QLatin1String("--icon"))
        return writeIcon(args[1], QDir(args[2]), args[3], args[4]) == 0 ? 0 : 1;
    std::fprintf(stderr,
        "usage: make_pictures <folder>\n"
        "       make_pictures --names <file>\n"
        "       make_pictures --icon <drawing.svg> <icons folder> <name> <AppIcon.png>\n");
    return 2;
}
