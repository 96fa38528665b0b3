// Where each spoken unit of a document piece stands in the text the engine speaks, so that a
// word event that reports its place lands on the unit being spoken however many events the
// engine raises for one written word (espeak-ng speaks "1895" as four words, "12/05/2024" as
// nine). Positions and lengths count UTF-16 units of that text. Pure functions, any thread.
#pragma once

#include "reading/WordItem.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace wordplaces {

// The position in spoken at which each unit begins, in the units' order, never decreasing. A
// unit is looked for as a whole word after the one before it (a mark of punctuation only next
// to it); one that is not there (the pronunciation list replaced it) begins where the unit
// before it ended, so that it owns the text up to the next unit found.
std::vector<std::int64_t> unitStarts(const WordItemList &units, const QString &spoken);

// The unit that a word event at position is spoken for: the last that begins at or before it.
// Units that begin at one place (none of them found) are taken one an event after reached,
// the unit reached last (-1 before the first). -1 when position comes before every unit.
std::int64_t unitAt(
    const std::vector<std::int64_t> &starts, std::int64_t position, std::int64_t reached);

// The last unit that begins before end: an event's word that covers several units ends there.
std::int64_t lastUnitBefore(const std::vector<std::int64_t> &starts, std::int64_t end);

// Whether a unit is a word that the highlight shows on its own: one with a letter or a digit.
// Marks and symbols ("." of "example.org", "/" of a date, "£") are spoken with their words.
bool isWord(const QString &unit);

// Whether a document word runs on into the next one, with no white space between them.
bool joinsNext(const QString &unit);

}  // namespace wordplaces
