// What may be a word of a prediction dictionary, and the words a word-list file gives: its
// bytes read as text only when they are text, and a line that cannot be a word (too long for
// the dictionary's column, or holding control characters) left out and counted. Pure
// functions of their arguments; any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace dictionarywords {

// The longest word a dictionary holds, in characters (code points): its text columns are 100
// wide. A completion never types more.
inline constexpr qsizetype kLongestWord = 100;

// Characters of text, a surrogate pair counted once.
qsizetype characterCount(const QString &text);
// Whether word may be stored or typed as a word: 1 to kLongestWord characters, none of them a
// control character (tab and line ends included), a lone surrogate or a replacement or other
// non-character.
bool isDictionaryWord(const QString &word);

// The text of a word-list file's bytes. The encoding is that of a leading byte-order mark,
// else UTF-16 when the bytes show the zero bytes of UTF-16 without a mark, else the detected
// one (nothing: none recognised), else UTF-8 when the bytes are valid UTF-8, else Windows
// Latin-1. A leading byte-order mark is dropped. Raises fw::TextEncodingError when
// the bytes are no text: a NUL byte (outside UTF-16), bytes invalid in the encoding, or more
// than one character in twenty that is no text (control characters other than tab, line
// ends and page breaks, replacement and other non-characters).
QString decodeWordList(const QByteArray &bytes, const std::optional<QString> &detected,
    const QString &sourceName = {});

// What the lines of a list gave: its words, and the lines left out.
struct LineCounts
{
    int words = 0;
    int tooLong = 0;  // lines left out for more than kLongestWord characters
    int notText = 0;  // lines left out for a control or other non-text character
};
// The word of a line of a list (fw::TextInputStream cuts them at CR LF, CR and LF): the line
// trimmed of white space at both ends. Nothing for an empty line, or for one that is no
// dictionary word (isDictionaryWord); counts has each line added where it belongs.
std::optional<QString> wordOfLine(const QString &line, LineCounts &counts);

}  // namespace dictionarywords
