// The bitmaps are decoded as QImages on the reading thread (QImage may be made on any thread);
// the QIcon that draws them is made from them on the main thread at the first drawing, and
// every copy of the icon shares it. The reading's future is kept until then, so an icon
// dropped sooner waits for its thread.
#include "platform/framework/ReadAheadIcon.h"

#include <QFileInfo>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <future>
#include <memory>
#include <optional>

namespace fw {

namespace {

struct Reading
{
    std::vector<QSize> sizes;
    std::future<std::vector<QImage>> images;  // taken at the first drawing
    std::optional<QIcon> icon;  // made then
};

class ReadAheadEngine final : public QIconEngine
{
public:
    explicit ReadAheadEngine(std::shared_ptr<Reading> reading)
        : reading_(std::move(reading))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return QList<QSize>(reading_->sizes.begin(), reading_->sizes.end());
    }
    bool isNull() override { return reading_->sizes.empty(); }
    QString key() const override { return QStringLiteral("fw::readAheadIcon"); }
    QIconEngine *clone() const override { return new ReadAheadEngine(reading_); }

private:
    const QIcon &icon()
    {
        if (!reading_->icon) {
            QIcon made;
            for (const QImage &image : reading_->images.get())  // waits for the rest
                made.addPixmap(QPixmap::fromImage(image));
            reading_->icon = made;
        }
        return *reading_->icon;
    }

    std::shared_ptr<Reading> reading_;
};

std::vector<QImage> readAll(const std::vector<std::pair<QString, QSize>> &files)
{
    std::vector<QImage> images;
    for (const auto &[file, size] : files) {
        QImage image = QImageReader(file).read();
        if (!image.isNull())
            images.push_back(std::move(image));
    }
    return images;
}

}  // namespace

QIcon readAheadIcon(const std::vector<std::pair<QString, QSize>> &files)
{
    auto reading = std::make_shared<Reading>();
    for (const auto &[file, size] : files) {
        if (QFileInfo::exists(file))
            reading->sizes.push_back(size);
    }
    try {
        reading->images = std::async(std::launch::async, readAll, files);
    } catch (const std::exception &) {
        // No thread to be had: read now.
        std::promise<std::vector<QImage>> now;
        now.set_value(readAll(files));
        reading->images = now.get_future();
    }
    return QIcon(new ReadAheadEngine(reading));
}

}  // namespace fw
