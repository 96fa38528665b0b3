// Text helpers of the framework. Equality, begins-with, ends-with and contains ignore letter
// case (Unicode simple case folding, as QString::compare with Qt::CaseInsensitive), because
// that is what the program means by "the same text"; callers that need an exact test say so.
// Positions and lengths are UTF-16 units, as everywhere in QString. Pure functions, any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace fw {

// Whether a and b are the same text without regard to letter case ("Straße" and "STRASSE"
// differ: folding is per character).
bool textEquals(const QString &a, const QString &b);
// <0, 0 or >0 without regard to letter case.
int textCompare(const QString &a, const QString &b);
bool textBeginsWith(const QString &text, const QString &prefix);
bool textEndsWith(const QString &text, const QString &suffix);
bool textContains(const QString &text, const QString &part);
// Position of the first occurrence of part at or after from, or -1. An empty part is found at
// from when from lies within the text.
qsizetype textIndexOf(const QString &text, const QString &part, qsizetype from = 0,
    Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// The pieces between the occurrences of delimiter, in order, empty pieces included: n
// delimiters give n + 1 pieces, so "" gives one empty piece and "a," gives "a" and "".
// The delimiter is matched exactly. An empty delimiter gives the whole text as one piece.
QStringList split(const QString &text, const QString &delimiter);

// The text with the first (or every, left to right, without overlap) occurrence of find
// replaced by replacement. An empty find changes nothing.
QString replaceFirst(const QString &text, const QString &find, const QString &replacement,
    Qt::CaseSensitivity cs = Qt::CaseInsensitive);
QString replaceAll(const QString &text, const QString &find, const QString &replacement,
    Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// White space (spaces, tabs, line ends and the other Unicode spaces) removed from both ends,
// the start or the end.
QString trim(const QString &text);
QString trimLeft(const QString &text);
QString trimRight(const QString &text);

// Each word's first character in title case when it is a letter, and every other letter in
// lower case; words are separated by white space only, so "jean-luc o'neil" gives
// "Jean-luc O'neil" and "12TH" gives "12th".
QString titleCase(const QString &text);

}  // namespace fw
