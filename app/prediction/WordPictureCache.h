// The word pictures as composed for a canvas, kept under the identity of the file they were
// composed from. The prediction window shows up to five pictures at every keystroke; a picture
// whose file is as it was (same path, modification time and size) costs no read and no pixel
// pass, while a file changed, replaced or removed on disk is seen at the very next show: which
// file a word has is looked up anew at every call, and a file with another identity is read
// again. Bounded (the least recently used go first), and emptied when what the pictures were
// made from changes: the word-to-picture map (by its generation), the picture folder, and the
// appearance (the owner empties it on its change). Main thread only.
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

// A picture file as the disk had it when it was read: a file rewritten or replaced has another
// modification time (in milliseconds) or size.
struct PictureFileIdentity
{
    std::int64_t modifiedMs = 0;
    std::int64_t size = -1;
    bool operator==(const PictureFileIdentity &) const = default;
};

class WordPictureCache
{
public:
    // Composed pictures (100 × 100, 40 KB each): the pages of the last few keys and the Check
    // window's. One read again takes about a tenth of a millisecond (the shipped pictures are
    // stored uncompressed), so a few pages' worth are not worth their 2 MB.
    static constexpr std::size_t kPictures = 16;

    // Empties the store unless it was filled for this map generation and picture folder.
    void follow(std::uint64_t mapGeneration, const QString &folder);

    // The picture composed with these flags from file as identity describes it, or a null image
    // when none is kept for that file as it is now.
    QImage picture(
        const QString &file, const PictureFileIdentity &identity, bool inverted, bool keepColours);
    void rememberPicture(const QString &file, const PictureFileIdentity &identity, bool inverted,
        bool keepColours, QImage picture);

    void clear();
    std::size_t pictures() const { return pictures_.size(); }
    // Since the store was made (clear() leaves them): how often picture() answered from it, and
    // how often it did not, so the file had to be read and composed.
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }

private:
    struct Kept
    {
        PictureFileIdentity identity;
        QImage picture;
    };
    static QString pictureKey(const QString &file, bool inverted, bool keepColours);

    RecentCache<Kept> pictures_ { kPictures };
    std::optional<std::uint64_t> generation_;
    QString folder_;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace prediction
