// Quicker answers to "does a search of this word-splitting pattern find a match in the text?",
// always the pattern's own answer. Segmentation asks it several times for every word, and one
// search costs as much as segmenting the word. A pattern that is one character class (with or
// without "+") finds a match exactly when a character of the text is in the class: the pattern
// is asked once per character and the answer kept. A pattern that cannot match without one of a
// few characters (characters without another letter case) is not run on a text that holds none
// of them. Everything else goes to the pattern: another pattern text, and a text that holds a
// character outside the Basic Multilingual Plane. Main thread only.
#pragma once

#include "platform/framework/RegEx.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

class WordPatternShortcut
{
public:
    enum class Kind {
        Search,  // always the pattern
        OneCharacterClass,  // "[...]" or "[...]+"
        NeedsOneOf,  // no match without one of `needs`
    };

    WordPatternShortcut() = default;
    // For the pattern text `pattern` only; a pattern given another text is always searched.
    WordPatternShortcut(QString pattern, Kind kind, QString needs = {});

    // Whether regex.Search(text) finds a match. unchangedSince, when 0 or more, names a stretch
    // of time in which the pattern's text cannot have changed (the caller's promise): its text is
    // then compared once in that stretch, not at every search (-1: at every search).
    bool found(const fw::RegEx &regex, QStringView text, std::int64_t unchangedSince = -1);

private:
    bool applies(const fw::RegEx &regex);
    // Asks the pattern about one character and keeps the answer.
    std::uint8_t ask(const fw::RegEx &regex, char16_t c);

    QString pattern_;
    Kind kind_ = Kind::Search;
    QString needs_;
    // The answers of one pattern object with one set of options, by UTF-16 unit: 0 not asked
    // yet, 1 in the class, 2 not.
    const fw::RegEx *answersOf_ = nullptr;
    fw::RegExOptions answersWith_;
    std::vector<std::uint8_t> answers_;
    bool applies_ = false;  // whether the answers may be used, as last checked
    std::int64_t checkedAt_ = -1;  // the caller's stretch of that check
};
