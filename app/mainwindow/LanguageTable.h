// The language table behind every language shown to the user: each row's accepted spellings
// (profile codes, voice languages, English names), its name text and its flag. The input is
// compared whole, letter case ignored, row by row; the first row that accepts it decides.
#pragma once

#include <QString>

namespace languages {

// The row's flag for the input (regional indicators, or a subdivision tag sequence), "" for a
// language shown without a flag; nullopt-like false in found when no row accepts it.
QString flagOf(const QString &input, bool &found);
// The row's name in the interface language (language "" means the one in force); found is
// false when no row accepts the input.
QString nameOf(const QString &input, bool &found, const QString &language = {});

}  // namespace languages
