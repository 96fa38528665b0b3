#include "reading/WordPatternShortcut.h"

WordPatternShortcut::WordPatternShortcut(QString pattern, Kind kind, QString needs)
    : pattern_(std::move(pattern))
    , kind_(kind)
    , needs_(std::move(needs))
{ }

bool WordPatternShortcut::applies(const fw::RegEx &regex)
{
    if (kind_ == Kind::Search || regex.SearchPattern() != pattern_)
        return false;
    // The answers kept belong to one object with one set of options (letter case matters).
    if (answersOf_ != &regex || !(answersWith_ == regex.Options)) {
        answersOf_ = &regex;
        answersWith_ = regex.Options;
        answers_.clear();
    }
    return true;
}

std::uint8_t WordPatternShortcut::ask(const fw::RegEx &regex, char16_t c)
{
    std::uint8_t &answer = answers_[c];
    answer = regex.Search(QString(QChar(c))).has_value() ? 1 : 2;
    return answer;
}

bool WordPatternShortcut::found(
    const fw::RegEx &regex, QStringView text, std::int64_t unchangedSince)
{
    const auto search = [&] {
        return regex.Search(text.toString()).has_value();
    };
    if (unchangedSince < 0 || unchangedSince != checkedAt_ || answersOf_ != &regex
        || !(answersWith_ == regex.Options)) {
        applies_ = applies(regex);
        checkedAt_ = unchangedSince;
    }
    if (!applies_)
        return search();
    if (kind_ == Kind::NeedsOneOf) {
        for (const QChar c : text) {
            for (const QChar needed : std::as_const(needs_)) {
                if (c == needed)
                    return search();
            }
        }
        return false;
    }
    // A text with a surrogate goes to the pattern, which takes a pair as one character and
    // checks the text for lone ones.
    if (answers_.empty())
        answers_.assign(0x10000, 0);
    bool inClass = false;
    for (const QChar c : text) {
        if (c.isSurrogate())
            return search();
        if (!inClass) {
            const std::uint8_t answer = answers_[c.unicode()];
            inClass = answer == 1 || (answer == 0 && ask(regex, c.unicode()) == 1);
        }
    }
    return inClass;
}
