// The word-to-picture map of the active language ("pictures.ini"): its entries in file order,
// and beside them an index from each word, without regard to letter case, to the entries of
// that word, so that finding a word's entry is one hash probe and not a walk through some
// 1,600 entries at every keystroke. The index always answers what the walk would: the first
// entry in file order whose word equals the asked one without regard to letter case. Every
// change of the entries keeps the index true and takes a new generation, by which the pictures
// made from the map know that they are out of date. Main thread only.
#pragma once

#include "mainwindow/MapItem.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class WordPictureMap
{
public:
    WordPictureMap();
    // A map of these entries, in this order (tests and the settings loading assign lists).
    WordPictureMap(std::vector<MapItem> items);  // not explicit: tests assign lists
    WordPictureMap &operator=(std::vector<MapItem> items);

    // The entries in file order.
    const std::vector<MapItem> &items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const MapItem &operator[](std::size_t i) const { return items_[i]; }
    std::vector<MapItem>::const_iterator begin() const { return items_.begin(); }
    std::vector<MapItem>::const_iterator end() const { return items_.end(); }

    void clear();
    void push_back(MapItem item);

    // The first entry in file order whose lookup equals word without regard to letter case
    // (as fw::textEquals compares), or nullptr. The entry lives until the next change.
    const MapItem *find(const QString &word) const;

    // Marks the entries as they are: every new map and every change takes a number never given
    // before, and a copy takes its original's with its entries, so one number always stands
    // for the same entries, and a cache that notes it can tell whether the map changed since.
    std::uint64_t generation() const { return generation_; }

private:
    // The key of a word in the index: its characters folded one by one, as the comparison
    // without regard to letter case folds them, so words that compare equal share a key.
    static QString keyOf(const QString &word);
    void index(std::size_t i);

    std::vector<MapItem> items_;
    // Key → the positions of the entries with that key, ascending. The entries of a key are
    // still compared in full, so a key that joined words the comparison tells apart would
    // cost time, never a wrong answer.
    QHash<QString, std::vector<std::size_t>> index_;
    std::uint64_t generation_;
};
