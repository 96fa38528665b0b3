// Finding the units in the spoken text: a unit's text with the alternative-text markers read
// as the engine is given them, looked for from the end of the unit before it.
#include "reading/WordEventPlaces.h"

#include "reading/SegmentationText.h"

#include <algorithm>

namespace wordplaces {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

QString spokenForm(const QString &content)
{
    QString text = content;
    text.replace(segmentation::kAltTextWordSplit, QStringLiteral(" "));
    text.replace(segmentation::kAltTextFullStop, QStringLiteral("."));
    return text.trimmed();
}

// Where key stands in spoken from cursor on: a word not inside a longer word, a mark only
// with nothing but white space before it (a mark that is not there would else be found far
// ahead and leave every unit between unfound).
qsizetype find(const QString &spoken, const QString &key, qsizetype cursor)
{
    const bool word = std::any_of(key.begin(), key.end(), isWordCharacter);
    for (qsizetype at = spoken.indexOf(key, cursor, Qt::CaseInsensitive); at >= 0;
         at = spoken.indexOf(key, at + 1, Qt::CaseInsensitive)) {
        if (!word)
            return QStringView(spoken).mid(cursor, at - cursor).trimmed().isEmpty() ? at : -1;
        const qsizetype end = at + key.size();
        const bool cleanStart
            = !isWordCharacter(key.front()) || at == 0 || !isWordCharacter(spoken.at(at - 1));
        const bool cleanEnd = !isWordCharacter(key.back()) || end == spoken.size()
            || !isWordCharacter(spoken.at(end));
        if (cleanStart && cleanEnd)
            return at;
    }
    return -1;
}

}  // namespace

std::vector<std::int64_t> unitStarts(const WordItemList &units, const QString &spoken)
{
    std::vector<std::int64_t> starts;
    starts.reserve(units.size());
    qsizetype cursor = 0;
    for (const auto &unit : units) {
        const QString key = unit ? spokenForm(unit->contentString) : QString();
        const qsizetype at = key.isEmpty() ? -1 : find(spoken, key, cursor);
        if (at >= 0) {
            starts.push_back(at);
            cursor = at + key.size();
        } else {
            starts.push_back(cursor);
        }
    }
    return starts;
}

std::int64_t unitAt(
    const std::vector<std::int64_t> &starts, std::int64_t position, std::int64_t reached)
{
    const auto after = std::upper_bound(starts.begin(), starts.end(), position);
    if (after == starts.begin())
        return -1;
    const std::int64_t last = std::int64_t(after - starts.begin()) - 1;
    std::int64_t first = last;
    while (first > 0 && starts[std::size_t(first - 1)] == starts[std::size_t(last)])
        --first;
    if (reached < first)
        return first;
    return std::min(reached + 1, last);
}

std::int64_t lastUnitBefore(const std::vector<std::int64_t> &starts, std::int64_t end)
{
    const auto at = std::lower_bound(starts.begin(), starts.end(), end);
    return std::int64_t(at - starts.begin()) - 1;
}

bool isWord(const QString &unit)
{
    return std::any_of(unit.begin(), unit.end(), isWordCharacter);
}

bool joinsNext(const QString &unit)
{
    return !unit.isEmpty() && !unit.back().isSpace() && unit.back() != QChar(13);
}

}  // namespace wordplaces
