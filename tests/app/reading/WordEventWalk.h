// A model of the reading pass following the engine's word events over the spoken units: an
// event either uses up a pending skip, or moves to the next unit, takes its skip count and
// passes over it and the following units that take no event of their own, until a unit that
// does receives the highlight. In Word and PowerPoint every unit stands for one document word
// (units passed over too); in Pages the unit reached moves the highlight over its own count
// of words and units passed over move nothing.
#pragma once

#include "reading/WordItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace segtest {

// The document words the highlight covers: [first, first + count).
struct Highlight
{
    std::int64_t first = 0;
    std::int64_t count = 0;
    bool covers(std::int64_t firstWord, std::int64_t lastWord) const
    {
        return first >= firstWord && first + count - 1 <= lastWord;
    }
};

class WordEventWalk
{
public:
    enum class Document { WordOrSlide, Pages };

    WordEventWalk(const WordItemList &units, Document document)
        : units_(units)
        , document_(document)
    { }

    // One engine word event; the highlight afterwards (none before the first unit is reached).
    std::optional<Highlight> event()
    {
        if (ignore_ > 0) {
            --ignore_;
            return current_;
        }
        ++index_;
        if (index_ >= size())
            return current_;
        ignore_ = units_[std::size_t(index_)]->skipWordEventCount;
        while (index_ < size() && units_[std::size_t(index_)]->highlightWordCount == 0)
            ++index_;
        if (index_ < size()) {
            if (document_ == Document::WordOrSlide) {
                current_ = Highlight { index_, 1 };
            } else {
                const std::int64_t words = units_[std::size_t(index_)]->highlightWordCount;
                current_ = Highlight { pagesWord_, words };
                pagesWord_ += words;
            }
        }
        return current_;
    }

    // Whether a further event would find a unit that waits for one.
    bool waitsForMoreEvents() const
    {
        if (ignore_ > 0)
            return true;
        for (std::int64_t i = index_ + 1; i < size(); ++i) {
            if (units_[std::size_t(i)]->highlightWordCount != 0)
                return true;
        }
        return false;
    }

private:
    std::int64_t size() const { return std::int64_t(units_.size()); }

    WordItemList units_;
    Document document_;
    std::int64_t index_ = -1;
    std::int64_t ignore_ = 0;
    std::int64_t pagesWord_ = 0;
    std::optional<Highlight> current_;
};

// One engine word event and the document words it speaks, first to last.
struct SpokenEvent
{
    std::int64_t firstWord;
    std::int64_t lastWord;
};

// Runs the walk over units for the engine's events and checks that each event leaves the
// highlight on the words that event speaks (in Pages on exactly those words), and that no
// unit still waits for an event at the end.
inline ::testing::AssertionResult landsOnSpokenWords(const WordItemList &units,
    WordEventWalk::Document document, const std::vector<SpokenEvent> &events)
{
    WordEventWalk walk(units, document);
    for (std::size_t k = 0; k < events.size(); ++k) {
        const std::optional<Highlight> h = walk.event();
        const SpokenEvent &e = events[k];
        const bool right = h
            && (document == WordEventWalk::Document::Pages
                    ? h->first == e.firstWord && h->first + h->count - 1 == e.lastWord
                    : h->covers(e.firstWord, e.lastWord));
        if (!right) {
            return ::testing::AssertionFailure()
                << "event " << k << " speaks words " << e.firstWord << "-" << e.lastWord
                << " but the highlight is on "
                << (h ? std::to_string(h->first) + "+" + std::to_string(h->count) : "nothing");
        }
    }
    if (walk.waitsForMoreEvents())
        return ::testing::AssertionFailure() << "units still wait for events after the last one";
    return ::testing::AssertionSuccess();
}

}  // namespace segtest
