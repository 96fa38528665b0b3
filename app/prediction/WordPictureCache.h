// What the word pictures cost from disk, kept: which picture file each word has (or that it has
// none), and each picture as it was composed for a canvas. The prediction window shows up to
// five pictures at every keystroke; with them kept, a word seen before costs no disk access and
// no pixel pass. Both are bounded (the least recently used go first) and are emptied when what
// they were made from changes: the word-to-picture map (by its generation), the picture folder,
// and the appearance (the owner empties them on its change). Main thread only.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <utility>

namespace prediction {

// A bounded map from texts to values that forgets the least recently used first.
template <typename Value> class RecentCache
{
public:
    explicit RecentCache(std::size_t capacity)
        : capacity_(capacity)
    { }

    // The value of key, now the most recently used; nullptr when it is not held.
    const Value *get(const QString &key)
    {
        const auto found = index_.constFind(key);
        if (found == index_.cend())
            return nullptr;
        order_.splice(order_.begin(), order_, *found);
        return &order_.front().second;
    }
    void put(const QString &key, Value value)
    {
        const auto found = index_.constFind(key);
        if (found != index_.cend()) {
            order_.erase(*found);
            index_.erase(found);
        }
        order_.emplace_front(key, std::move(value));
        index_.insert(key, order_.begin());
        while (order_.size() > capacity_) {
            index_.remove(order_.back().first);
            order_.pop_back();
        }
    }
    void clear()
    {
        index_.clear();
        order_.clear();
    }
    std::size_t size() const { return order_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    using Order = std::list<std::pair<QString, Value>>;
    std::size_t capacity_;
    Order order_;  // most recently used first
    QHash<QString, typename Order::iterator> index_;
};

class WordPictureCache
{
public:
    // Words whose file is kept (a short text each), and composed pictures (100 × 100, 40 KB
    // each: a few pages' worth of suggestions and the Check window's).
    static constexpr std::size_t kWords = 4096;
    static constexpr std::size_t kPictures = 64;

    // Empties both unless they were made for this map generation and picture folder.
    void follow(std::uint64_t mapGeneration, const QString &folder);

    // The picture file of word ("" for none) as found before with the same language rule
    // (english: a file named after the word is looked for first), or nullopt when not kept.
    std::optional<QString> file(const QString &word, bool english);
    void rememberFile(const QString &word, bool english, const QString &file);

    // The picture composed from file with these flags, or a null image when not kept.
    QImage picture(const QString &file, bool inverted, bool keepColours);
    void rememberPicture(const QString &file, bool inverted, bool keepColours, QImage picture);

    void clear();
    std::size_t words() const { return files_.size(); }
    std::size_t pictures() const { return pictures_.size(); }

private:
    static QString wordKey(const QString &word, bool english);
    static QString pictureKey(const QString &file, bool inverted, bool keepColours);

    RecentCache<QString> files_ { kWords };
    RecentCache<QImage> pictures_ { kPictures };
    std::optional<std::uint64_t> generation_;
    QString folder_;
};

}  // namespace prediction
