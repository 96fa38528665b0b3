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

QImage WordPictureCache::picture(
    const QString &file, const PictureFileIdentity &identity, bool inverted, bool keepColours)
{
    const Kept *kept = pictures_.get(pictureKey(file, inverted, keepColours));
    // A kept picture with another identity counts as a miss but stays stored: the caller composes
    // the file again and rememberPicture() replaces the entry, since the key holds no time or
    // size.
    if (!kept || kept->identity != identity) {
        ++misses_;
        return {};
    }
    ++hits_;
    return kept->picture;
}

void WordPictureCache::rememberPicture(const QString &file, const PictureFileIdentity &identity,
    bool inverted, bool keepColours, QImage picture)
{
    pictures_.put(pictureKey(file, inverted, keepColours), Kept { identity, std::move(picture) });
}

void WordPictureCache::clear()
{
    pictures_.clear();
    generation_.reset();
    folder_.clear();
}

QString WordPictureCache::pictureKey(const QString &file, bool inverted, bool keepColours)
{
    // The flags become one leading digit, so the four variants of a file are kept side by side:
    // inverted without keepColours gives "1" before the path, both flags give "3".
    return QString(QChar(u'0' + (inverted ? 1 : 0) + (keepColours ? 2 : 0))) + file;
}

}  // namespace prediction
