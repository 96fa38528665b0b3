// Offscreen pictures of windows, written into the build's screenshots folder for review, and
// what a case can assert of them: that a control is where the picture shows it, and drawn.
#pragma once

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// The picture of widget, also written as file for people to look at; a null picture (and a
// failure) when it cannot be made or written.
inline QImage writeScreenshot(QWidget *widget, const QString &file)
{
    const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
    EXPECT_TRUE(QDir().mkpath(folder));
    const QImage image = widget->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + u'/' + file)) << file.toStdString();
    return image;
}

// Whether the picture holds more than one colour inside rect: something is drawn there.
inline bool drawnIn(const QImage &picture, const QRect &rect)
{
    const QRect inside = rect.intersected(picture.rect());
    if (inside.isEmpty())
        return false;
    const QRgb first = picture.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (picture.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// What is wrong with control in a picture of window ("" when nothing is): it must be shown,
// stand wholly inside the picture and be drawn there.
inline std::string shownInPicture(QWidget *window, QWidget *control, const QImage &picture)
{
    const std::string name = control->objectName().isEmpty()
        ? std::string(control->metaObject()->className())
        : control->objectName().toStdString();
    if (!control->isVisibleTo(window))
        return name + " is hidden";
    const qreal scale = picture.devicePixelRatio();
    const QRect logical(control->mapTo(window, QPoint(0, 0)), control->size());
    const QRect place(QPoint(int(logical.left() * scale), int(logical.top() * scale)),
        QPoint(int((logical.right() + 1) * scale) - 1, int((logical.bottom() + 1) * scale) - 1));
    if (!picture.rect().contains(place)) {
        return name + " stands outside the picture (" + std::to_string(place.left()) + ","
            + std::to_string(place.top()) + " " + std::to_string(place.width()) + "x"
            + std::to_string(place.height()) + " in " + std::to_string(picture.width()) + "x"
            + std::to_string(picture.height()) + ")";
    }
    if (!drawnIn(picture, place))
        return name + " is not drawn: its place is one colour";
    return {};
}

// Where a row of the list view that control is (or holds) stands in a picture of window, across
// the list's width; empty when there is no such row.
inline QRect rowInPicture(QWidget *window, QWidget *control, int row, const QImage &picture)
{
    auto *view = qobject_cast<QAbstractItemView *>(control);
    if (!view)
        view = control->findChild<QAbstractItemView *>();
    if (!view || !view->model() || row >= view->model()->rowCount())
        return {};
    QRect rect = view->visualRect(view->model()->index(row, 0));
    rect.setLeft(0);
    rect.setRight(view->viewport()->width() - 1);
    const QPoint at = view->viewport()->mapTo(window, rect.topLeft());
    const qreal scale = picture.devicePixelRatio();
    return QRect(int(at.x() * scale), int(at.y() * scale), int(rect.width() * scale),
        int(rect.height() * scale));
}

// What is wrong with each of controls in a picture of window (see shownInPicture); empty when
// nothing is.
inline std::vector<std::string> notShownInPicture(
    QWidget *window, std::initializer_list<QWidget *> controls, const QImage &picture)
{
    std::vector<std::string> wrong;
    for (QWidget *control : controls) {
        if (std::string why = shownInPicture(window, control, picture); !why.empty())
            wrong.push_back(why);
    }
    return wrong;
}

// The first rows of the list view that list is (or holds) that a picture of window does not
// show: each must stand inside the picture and be drawn. Empty when all are.
inline std::vector<std::string> rowsNotDrawn(
    QWidget *window, QWidget *list, int rows, const QImage &picture)
{
    std::vector<std::string> wrong;
    for (int row = 0; row < rows; ++row) {
        const QRect place = rowInPicture(window, list, row, picture);
        if (place.isEmpty() || !picture.rect().contains(place))
            wrong.push_back("row " + std::to_string(row) + " stands outside the picture");
        else if (!drawnIn(picture, place))
            wrong.push_back("row " + std::to_string(row) + " is not drawn");
    }
    return wrong;
}

}  // namespace testsupport
