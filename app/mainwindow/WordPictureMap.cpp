// The word-to-picture map with its index by word.
#include "mainwindow/WordPictureMap.h"

#include "platform/framework/Text.h"

#include <QChar>

#include <utility>

namespace {

// One count for all maps, so that no state of any map, a copy's included, shares a generation
// with another.
std::uint64_t lastGeneration = 0;

}  // namespace

WordPictureMap::WordPictureMap()
    : generation_(++lastGeneration)
{ }

WordPictureMap::WordPictureMap(std::vector<MapItem> items)
    : items_(std::move(items))
    , generation_(++lastGeneration)
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        index(i);
}

WordPictureMap &WordPictureMap::operator=(std::vector<MapItem> items)
{
    *this = WordPictureMap(std::move(items));
    return *this;
}

void WordPictureMap::clear()
{
    items_.clear();
    index_.clear();
    generation_ = ++lastGeneration;
}

void WordPictureMap::push_back(MapItem item)
{
    items_.push_back(std::move(item));
    index(items_.size() - 1);
    generation_ = ++lastGeneration;
}

const MapItem *WordPictureMap::find(const QString &word) const
{
    const auto found = index_.constFind(keyOf(word));
    if (found == index_.cend())
        return nullptr;
    for (const std::size_t i : *found) {
        if (fw::textEquals(items_[i].lookup, word))
            return &items_[i];
    }
    return nullptr;
}

QString WordPictureMap::keyOf(const QString &word)
{
    // Folded by code point, as the comparison folds a surrogate pair as one character; a lone
    // surrogate stays as it is.
    // Most words fold to themselves: their key then shares the word's text instead of a copy
    // per entry (the map holds some 1,500 of them from the start).
    QString key;
    const qsizetype n = word.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = word[i].unicode();
        const qsizetype at = i;
        if (word[i].isHighSurrogate() && i + 1 < n && word[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(word[i], word[i + 1]);
            ++i;
        }
        const char32_t folded = QChar::toCaseFolded(c);
        if (key.isNull()) {
            if (folded == c)
                continue;
            key.reserve(n);
            key.append(QStringView(word).first(at));
        }
        key.append(QChar::fromUcs4(folded));
    }
    return key.isNull() ? word : key;
}

void WordPictureMap::index(std::size_t i)
{
    index_[keyOf(items_[i].lookup)].push_back(i);
}
