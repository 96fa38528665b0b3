// The kept word pictures.
#include "prediction/WordPictureCache.h"

namespace prediction {

void WordPictureCache::follow(std::uint64_t mapGeneration, const QString &folder)
{
    if (generation_ == mapGeneration && folder_ == folder)
        return;
    clear();
    generation_ = mapGeneration;
    folder_ = folder;
}

std::optional<QString> WordPictureCache::file(const QString &word, bool english)
{
    const QString *kept = files_.get(wordKey(word, english));
    if (!kept)
        return std::nullopt;
    return *kept;
}

void WordPictureCache::rememberFile(const QString &word, bool english, const QString &file)
{
    files_.put(wordKey(word, english), file);
}

QImage WordPictureCache::picture(const QString &file, bool inverted, bool keepColours)
{
    const QImage *kept = pictures_.get(pictureKey(file, inverted, keepColours));
    return kept ? *kept : QImage();
}

void WordPictureCache::rememberPicture(
    const QString &file, bool inverted, bool keepColours, QImage picture)
{
    pictures_.put(pictureKey(file, inverted, keepColours), std::move(picture));
}

void WordPictureCache::clear()
{
    files_.clear();
    pictures_.clear();
    generation_.reset();
    folder_.clear();
}

QString WordPictureCache::wordKey(const QString &word, bool english)
{
    // The word as typed: a file named after it is found by its exact name.
    return (english ? QStringLiteral("e:") : QStringLiteral("o:")) + word;
}

QString WordPictureCache::pictureKey(const QString &file, bool inverted, bool keepColours)
{
    return QString(QChar(u'0' + (inverted ? 1 : 0) + (keepColours ? 2 : 0))) + file;
}

}  // namespace prediction
