// The icon whose bitmaps are read on a thread of their own: its sizes at once, its bitmaps as
// the files hold them once drawn, a missing file left out, copies and windows sharing it.
#include "platform/framework/ReadAheadIcon.h"

#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using ReadAheadIconTest = testsupport::LectavoTest;

TEST_F(ReadAheadIconTest, ItsSizesAreKnownAtOnceAndItsBitmapsAreTheFilesOnes)
{
    const QString folder = path(QStringLiteral("icons"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<std::pair<QString, QSize>> files;
    const std::pair<int, QColor> made[] = { { 16, Qt::red }, { 32, Qt::green }, { 256, Qt::blue } };
    for (const auto &[pixels, colour] : made) {
        QImage image(pixels, pixels, QImage::Format_ARGB32);
        image.fill(colour);
        const QString file = folder + QStringLiteral("/%1.png").arg(pixels);
        ASSERT_TRUE(image.save(file));
        files.emplace_back(file, QSize(pixels, pixels));
    }
    files.emplace_back(folder + QStringLiteral("/missing.png"), QSize(64, 64));
    // A file that is no picture: its size is offered, its bitmap is not.
    QFile broken(folder + QStringLiteral("/broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    files.emplace_back(broken.fileName(), QSize(128, 128));

    const QIcon icon = fw::readAheadIcon(files);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(),
        QList<QSize>({ QSize(16, 16), QSize(32, 32), QSize(256, 256), QSize(128, 128) }));
    const QIcon copy = icon;
    for (const auto &[pixels, colour] : made) {
        SCOPED_TRACE(pixels);
        const QImage drawn = copy.pixmap(QSize(pixels, pixels)).toImage();
        EXPECT_EQ(drawn.size(), QSize(pixels, pixels));
        EXPECT_EQ(drawn.pixelColor(pixels / 2, pixels / 2), colour);
    }
    // Between sizes, the nearest bitmap scaled, as any icon draws.
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).size(), QSize(64, 64));
    // A window takes it as its icon.
    QWidget window;
    window.setWindowIcon(icon);
    EXPECT_EQ(
        window.windowIcon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(Qt::green));
}

TEST_F(ReadAheadIconTest, WithoutFilesItIsANullIcon)
{
    EXPECT_TRUE(fw::readAheadIcon({}).isNull());
    EXPECT_TRUE(
        fw::readAheadIcon({ { path(QStringLiteral("none.png")), QSize(16, 16) } }).isNull());
}

}  // namespace
