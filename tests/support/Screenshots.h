// Offscreen pictures of windows, written into the build's screenshots folder for review.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

inline void writeScreenshot(QWidget *widget, const QString &file)
{
    const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage image = widget->grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(folder + u'/' + file));
}

}  // namespace testsupport
