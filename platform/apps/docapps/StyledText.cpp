// Spans, boundaries and undo snapshots of a model document.
#include "platform/apps/docapps/StyledText.h"

#include "platform/framework/Error.h"

#include <QRegularExpression>

#include <algorithm>

namespace docapps {

namespace {
// Both the straight and the curly apostrophe count as word characters, so "don't" stays one word
// in either spelling.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('\'') || c == QChar(0x2019);
}
bool isSentenceEnd(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}
bool isClosing(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char(')')
        || c == QLatin1Char(']') || c == QChar(0x201D) || c == QChar(0x2019);
}
}  // namespace

StyledText::StyledText(QChar paragraphMark)
    : mark_(paragraphMark)
{
    syncParagraphs();
}

void StyledText::setText(const QString &text, const CharFormat &format)
{
    text_ = text;
    // formats_ runs parallel to text_, one entry per character; insert, remove and replace keep
    // the two lengths equal, and format(i) depends on it.
    formats_.assign(std::size_t(text.size()), format);
    // Emptied first, so that the resize in syncParagraphs builds default paragraph formats instead
    // of keeping those of the old text.
    paragraphs_.clear();
    undo_.clear();
    syncParagraphs();
}

void StyledText::syncParagraphs()
{
    // One entry more than there are marks: "a\rb\r" has three, the last for the empty paragraph
    // after the final mark. This keeps paragraphIndexAt a valid index even at the very end of the
    // text.
    const std::size_t count = std::size_t(text_.count(mark_)) + 1;
    paragraphs_.resize(count);
}

qsizetype StyledText::paragraphIndexAt(qsizetype position) const
{
    // The character at position is left out of the count, so a mark belongs to the paragraph it
    // closes: in "a\rb" position 1 gives 0 and position 2 gives 1.
    return text_.left(position).count(mark_);
}

std::vector<Span> StyledText::spans(Unit unit) const
{
    std::vector<Span> out;
    const qsizetype n = text_.size();
    qsizetype i = 0;
    auto blanks = [&](qsizetype j) {
        while (j < n && text_.at(j) == QLatin1Char(' '))
            ++j;
        return j;
    };
    // Each pass leaves j beyond i, which ends the loop, and the next span starts where the last
    // one stopped. The spans therefore cover the text without gaps or overlaps; an empty text has
    // none.
    while (i < n) {
        qsizetype j = i;
        const QChar c = text_.at(i);
        switch (unit) {
        case Unit::Character:
            j = i + 1;
            break;
        case Unit::Word:
            if (c == mark_)
                j = i + 1;
            else if (c == QLatin1Char(' '))
                j = blanks(i);
            else if (isWordChar(c)) {
                while (j < n && isWordChar(text_.at(j)))
                    ++j;
                // The blanks belong to the word before them: "Hi  there" gives [0, 4) and [4, 9).
                j = blanks(j);
            } else
                j = blanks(i + 1);
            break;
        case Unit::Sentence: {
            // A full stop inside a word ("3.5", "\u00a325.99", "example.org") ends no
            // sentence: only one followed by white space or the end of the paragraph does.
            const auto endsSentence = [&](qsizetype k) {
                if (!isSentenceEnd(text_.at(k)))
                    return false;
                qsizetype m = k + 1;
                // Looks past repeated stops and closing quotes or brackets, so the stop in "(Yes.)
                // No" still ends a sentence although a bracket stands between it and the blank.
                while (m < n && (isSentenceEnd(text_.at(m)) || isClosing(text_.at(m))))
                    ++m;
                return m >= n || text_.at(m) == mark_ || text_.at(m).isSpace();
            };
            while (j < n && text_.at(j) != mark_ && !endsSentence(j))
                ++j;
            if (j < n && text_.at(j) == mark_)
                ++j;
            else if (j < n) {
                while (j < n && isSentenceEnd(text_.at(j)))
                    ++j;
                j = blanks(j);
                // A mark straight after the sentence joins it: "One.\rTwo" gives "One.\r" and
                // "Two". Otherwise the mark would become a sentence of its own.
                if (j < n && text_.at(j) == mark_)
                    ++j;
            }
            break;
        }
        case Unit::Paragraph:
            while (j < n && text_.at(j) != mark_)
                ++j;
            if (j < n)
                ++j;
            break;
        }
        out.push_back({ i, j });
        i = j;
    }
    return out;
}

qsizetype StyledText::moveBoundary(qsizetype position, Unit unit, int count) const
{
    // The boundaries are 0 and the end of each span, in rising order as the binary searches need.
    // For words in "one two three" they are 0, 4, 8 and 13.
    std::vector<qsizetype> bounds { 0 };
    for (const Span &s : spans(unit))
        bounds.push_back(s.end);
    for (; count > 0; --count) {
        // Strictly greater, so a position inside a unit first moves to that unit's end: 5 goes to
        // 8, and 4 goes to 8 as well. Steps left over at the last boundary are dropped.
        auto it = std::upper_bound(bounds.begin(), bounds.end(), position);
        if (it == bounds.end())
            break;
        position = *it;
    }
    for (; count < 0; ++count) {
        // The entry before the first one not below position: 5 goes back to 4, the start of its
        // own word, and 4 goes back to 0.
        auto it = std::lower_bound(bounds.begin(), bounds.end(), position);
        if (it == bounds.begin())
            break;
        position = *(it - 1);
    }
    return position;
}

std::vector<Span> StyledText::unitsOf(Span range, Unit unit) const
{
    std::vector<Span> out;
    const auto all = spans(unit);
    // A start at the end of the text is pulled back onto the last character, and the range is
    // widened to at least one character, so a caret still finds its unit. For a range within the
    // text the result is empty only when the text is.
    const qsizetype start = std::min(range.start, std::max<qsizetype>(0, size() - 1));
    const qsizetype end = std::max(range.end, start + 1);
    for (const Span &s : all) {
        if (s.end > start && s.start < end)
            out.push_back(s);
    }
    return out;
}

void StyledText::insert(qsizetype position, const QString &text)
{
    // Copied before the vector changes. Position 0 has no character before it and takes the format
    // of the first one, or the default in an empty text.
    const CharFormat f = position > 0 ? format(position - 1)
        : formats_.empty()            ? CharFormat {}
                                      : formats_.front();
    text_.insert(position, text);
    formats_.insert(formats_.begin() + position, std::size_t(text.size()), f);
    syncParagraphs();
}

void StyledText::remove(Span s)
{
    // s has to lie within the text, because the iterators for the erase are built from it
    // unchecked.
    text_.remove(s.start, s.end - s.start);
    formats_.erase(formats_.begin() + s.start, formats_.begin() + s.end);
    syncParagraphs();
}

void StyledText::replace(Span s, const QString &text)
{
    // Read before remove takes the character away. The text then goes in directly, not through
    // insert, which would pick up the format of the character before the gap.
    const CharFormat f = s.start < size() ? format(s.start) : CharFormat {};
    remove(s);
    text_.insert(s.start, text);
    formats_.insert(formats_.begin() + s.start, std::size_t(text.size()), f);
    syncParagraphs();
}

void StyledText::recordUndo(const QString &label, Span affected)
{
    // Copies the whole state, so it has to be called before the change it stands for. The affected
    // span is only carried along for the caller of undo.
    undo_.push_back({ label, affected, text_, formats_, paragraphs_ });
}

Span StyledText::undo()
{
    if (undo_.empty())
        throw fw::Error(-10000, QStringLiteral("There is nothing to undo."));
    // Moved out before pop_back destroys the entry. The state being replaced is not kept, so there
    // is no redo.
    Snapshot s = std::move(undo_.back());
    undo_.pop_back();
    text_ = std::move(s.text);
    formats_ = std::move(s.formats);
    paragraphs_ = std::move(s.paragraphs);
    return s.affected;
}

QStringList StyledText::undoLabels() const
{
    QStringList out;
    for (const auto &s : undo_)
        out.append(s.label);
    return out;
}

std::vector<int> colourNumbers(const QString &text)
{
    // Unanchored, so the list may stand anywhere in a script line and the first one counts: "to
    // {0, 128, 255}" gives 0, 128, 255.
    static const QRegularExpression re(
        QStringLiteral("\\{\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)\\s*\\}"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    return { m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt() };
}

QString lineWith(const QStringList &body, const QString &needle)
{
    for (const QString &line : body) {
        if (line.contains(needle))
            return line;
    }
    return {};
}

// A text literal from its opening quote at `at`, its escapes read as AppleScript reads them;
// the value and the position after the closing quote, or nullopt when it is not one.
std::optional<std::pair<QString, qsizetype>> readScriptLiteral(const QString &line, qsizetype at)
{
    if (at >= line.size() || line.at(at) != QLatin1Char('"'))
        return std::nullopt;
    QString value;
    for (qsizetype i = at + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // For "a\"b" read from 0 the value is a"b and the position returned is 6, one past the
        // closing quote.
        if (c == QLatin1Char('"'))
            return std::pair { value, i + 1 };
        if (c != QLatin1Char('\\')) {
            value += c;
            continue;
        }
        // Steps onto the escaped character; a backslash that ends the line leaves the literal
        // open.
        if (++i == line.size())
            return std::nullopt;
        switch (line.at(i).unicode()) {
        case '"':
        case '\\':
            value += line.at(i);
            break;
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        // An escape not listed above makes the whole text no literal, rather than being passed
        // through.
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A whole literal line tail: the value when text from at is exactly one literal.
std::optional<QString> wholeScriptLiteral(const QString &text, qsizetype at)
{
    const auto l = readScriptLiteral(text, at);
    // Anything after the closing quote, even a blank, rules the text out.
    if (!l || l->second != text.size())
        return std::nullopt;
    return l->first;
}

}  // namespace docapps
