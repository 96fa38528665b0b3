// A Hunspell dictionary in a compact form: the same words and rules, with each entry's flags
// and each affix rule's continuation flags written as numbers of one table of flag sets (the
// affix file's AF table). Hunspell then points every entry at that table instead of keeping a
// copy of its flags, most of a loaded dictionary's memory. Made at build time from the system's
// dictionary, with a record of the files it was made from (their sizes and hashes), so that the
// spell checker takes the copy only in place of that very dictionary.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

namespace macos {

struct CompactDictionary
{
    std::string aff;
    std::string dic;
    // Whether the flags were rewritten; when not, aff and dic are the source's own and note says
    // why.
    bool converted = false;
    std::string note;
    std::size_t flagSets = 0;  // the AF table's entries
};

// The compact form of the dictionary whose affix and dictionary files hold aff and dic. The
// files are read as bytes, whatever their encoding (a byte order mark, SET, and FLAG long, num
// or UTF-8 need nothing: a flag set is copied into the table as it is written). Lines are kept
// as they are but for the flags; comments, morphological fields, escaped slashes in words and
// entries without flags too. A dictionary that has its own AF table, or a line whose flags
// cannot be told apart with certainty, is left as it is.
CompactDictionary compactDictionary(const std::string &aff, const std::string &dic);

// The record of the dictionary files a compact copy is made from: a line a file with its size
// and BLAKE2b-256 hash (read at each loading: three times as fast as SHA-256). Empty when either
// cannot be read.
QByteArray dictionarySourceRecord(const QString &affFile, const QString &dicFile);

// The affix file of the compact copy of the dictionary named by affFile and dicFile, in folder
// (<folder>/<name>.aff, .dic and .source), when that copy's record says it was made from these
// very files; else "". A copy there that was made from other files (the system's dictionary has
// been updated since) sets stale, when given, to what differs.
QString compactCopyFor(const QString &folder, const QString &affFile, const QString &dicFile,
    QString *stale = nullptr);

}  // namespace macos
