/*
 * Rewrites the text of a Hunspell affix file and word list so that each distinct flag set is
 * stored once and referred to by number, and decides whether a copy stored earlier still matches
 * its source files. The affix rules are read first and the entries second, both drawing numbers
 * from one shared FlagSets; only then is the finished table inserted at the offset noted during
 * the first pass. Input that cannot be rewritten with certainty throws Refused, which is caught
 * inside and turns the result back into the unchanged source. A stored copy is checked by file
 * sizes first and by hashes after that.
 */
#include "platform/macos/CompactDictionary.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace macos {

namespace {

const std::string_view byteOrderMark = "\xEF\xBB\xBF";
// Part of the comparison in compactCopyFor: changing this text makes every copy recorded under the
// old one count as stale.
const QByteArray recordHeader = "Lectavo compact dictionary 1\n";

// A line without its ending ("\n" or "\r\n"), and the ending, kept to be written back.
struct Line
{
    std::string_view text;
    std::string_view ending;
};

// The views point into all, which must outlive them. Writing text and ending of each line in turn
// gives the input back byte for byte: "a\r\nb" yields "a" with "\r\n", then "b" with an empty
// ending. A final line feed adds no empty line.
std::vector<Line> splitLines(std::string_view all)
{
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find('\n', at);
        std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
        if (end == std::string_view::npos)
            end = all.size();
        std::size_t textEnd = end;
        // Every carriage return before the line feed goes to the ending, so none can end up in a
        // flag set.
        while (textEnd > at && all[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back({ all.substr(at, textEnd - at), all.substr(textEnd, next - textEnd) });
        at = next;
    }
    return lines;
}

// Hunspell splits its fields at spaces and tabs only: the text may be in any character set.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The blank after the keyword is required: "AF 3" matches AF, while "AFX 3" and a bare "AF" do
// not.
bool startsWithKeyword(std::string_view line, std::string_view keyword)
{
    return line.substr(0, keyword.size()) == keyword && line.size() > keyword.size()
        && isBlank(line[keyword.size()]);
}

// Offsets rather than text, so that a caller can replace one field and copy the bytes around it
// untouched.
struct Field
{
    std::size_t start;
    std::size_t length;
};

std::vector<Field> fields(std::string_view line)
{
    std::vector<Field> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            out.push_back({ start, i - start });
    }
    return out;
}

// Where an entry's word and flags end as Hunspell reads them: before a morphological field
// ("po:noun" after blanks), or before a tab, the older separator.
std::size_t entryEnd(std::string_view line)
{
    std::size_t end = std::string_view::npos;
    for (std::size_t colon = line.find(':'); colon != std::string_view::npos;
         colon = line.find(':', colon + 1)) {
        // A field is two characters and a colon after a blank. In "walk/DG po:verb" the colon is
        // at 10 and the blank at 7, so the entry ends at 7. Other colons are passed over, and the
        // first match ends the search.
        if (colon > 3 && isBlank(line[colon - 3])) {
            std::size_t at = colon - 3;
            while (at > 0 && isBlank(line[at - 1]))
                --at;
            if (at > 0)
                end = at;
            break;
        }
    }
    const std::size_t tab = line.find('\t');
    // Whichever comes first, the tab or the field, ends the entry.
    if (tab != std::string_view::npos && (end == std::string_view::npos || tab < end))
        end = tab;
    return end == std::string_view::npos ? line.size() : end;
}

// Numbers the flag sets from 1 in the order they are first met: "DG", "S", "DG" give 1, 2, 1. Sets
// are compared as bytes, so "GD" is a set of its own. The place in order_ is the number less one,
// so entries must never be removed or sorted.
class FlagSets
{
public:
    std::string number(std::string_view flags)
    {
        auto it = numbers_.find(std::string(flags));
        if (it == numbers_.end()) {
            // Added before the number is taken, so that the new size is the 1-based number.
            order_.emplace_back(flags);
            it = numbers_.emplace(std::string(flags), order_.size()).first;
        }
        return std::to_string(it->second);
    }
    std::string table() const
    {
        // The header carries the count and a set's number is its line's place, so this is called
        // only once both files have been numbered.
        std::string out = "AF ";
        out.append(std::to_string(order_.size())).append(1, '\n');
        for (const std::string &flags : order_)
            out.append("AF ").append(flags).append(1, '\n');
        return out;
    }
    std::size_t size() const { return order_.size(); }

private:
    std::map<std::string, std::size_t> numbers_;
    std::vector<std::string> order_;
};

// Thrown when the rewrite must be given up; compactDictionary catches it and passes the reason on
// as the note.
struct Refused
{
    std::string why;
};

std::string lineNote(std::size_t index, std::string_view what)
{
    std::string note = "line ";
    return note.append(std::to_string(index + 1)).append(": ").append(what);
}

// The affix file with each rule's continuation flags numbered, the table inserted before the
// first rule: Hunspell reads the table (and FLAG before it) only above the rules.
std::string compactAffixes(const std::string &aff, FlagSets &sets, std::size_t &tableAt)
{
    const std::vector<Line> lines = splitLines(aff);
    std::string out;
    std::size_t ruleLines = 0;  // still to come of the block being read
    bool seenRules = false;
    tableAt = std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = lines[i].text;
        std::string_view bom;
        // The mark is set aside so that a keyword on the first line is still recognised, and
        // written back ahead of that line.
        if (i == 0 && text.substr(0, byteOrderMark.size()) == byteOrderMark) {
            bom = text.substr(0, byteOrderMark.size());
            text.remove_prefix(byteOrderMark.size());
        }
        std::string line(text);
        if (ruleLines > 0) {
            // Hunspell takes the lines after a block's header as its rules, whatever they hold.
            --ruleLines;
            const std::vector<Field> f = fields(text);
            // The fourth field of a rule is its affix, with any continuation flags after a slash.
            // In "SFX D y ied/S [^aeiou]y" it is "ied/S", which becomes "ied/1" if S is the first
            // set met.
            if (f.size() >= 4) {
                const std::string_view affix = text.substr(f[3].start, f[3].length);
                const std::size_t slash = affix.find('/');
                if (slash != std::string_view::npos) {
                    const std::string_view flags = affix.substr(slash + 1);
                    // Appended, not "/" + a temporary: GCC 12 takes that for an overlapping copy
                    // (-Wrestrict), which fails a build with warnings as errors.
                    std::string replacement;
                    // A slash with no flags after it is dropped, since there is no set to number.
                    if (!flags.empty())
                        replacement.append(1, '/').append(sets.number(flags));
                    line = std::string(text.substr(0, f[3].start + slash)) + replacement
                        + std::string(text.substr(f[3].start + f[3].length));
                }
            }
        } else if (text.substr(0, 3) == "PFX" || text.substr(0, 3) == "SFX") {
            // Offset in the output of the first block's header. If that is also the first line of
            // the file, the table has to go after the byte order mark, not before it.
            if (!seenRules)
                tableAt = out.size() + bom.size();
            seenRules = true;
            const std::vector<Field> f = fields(text);
            // The count as Hunspell reads it (atoi); a header without one has no rules.
            if (f.size() >= 4) {
                // "SFX D Y 4" makes the next four lines rules. A count that is negative or no
                // number gives none.
                const long count
                    = std::strtol(std::string(text.substr(f[3].start)).c_str(), nullptr, 10);
                ruleLines = count > 0 ? std::size_t(count) : 0;
            }
        } else if (startsWithKeyword(text, "AF")) {
            // The flags of such a file are already numbers into its own table, so numbering them
            // again would lose their meaning.
            throw Refused { "it has a table of flag sets (AF) of its own" };
        } else if (startsWithKeyword(text, "FLAG") && seenRules) {
            // The table goes above the first rule and would be read before this line had set how
            // flags are written.
            throw Refused { lineNote(i, "FLAG after the affix rules") };
        }
        out += bom;
        out += line;
        out += lines[i].ending;
    }
    if (tableAt == std::string::npos) {
        // Without any rules the table goes at the end, and needs a line feed before it to start on
        // a line of its own.
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        tableAt = out.size();
    }
    return out;
}

std::string compactEntries(const std::string &dic, FlagSets &sets)
{
    const std::vector<Line> lines = splitLines(dic);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = lines[i].text;
        std::string line(text);
        // The first line holds the word count and is copied as it is.
        if (i > 0) {
            // The word's flags follow its first slash that is neither escaped ("\/", a slash
            // of the word) nor the line's first character.
            const std::size_t end = entryEnd(text);
            std::size_t slash = text.find('/');
            // Ruled out first, so that the loop below has a character before the slash to look at.
            if (slash == 0)
                throw Refused { lineNote(i, "a word that begins with a slash") };
            // In "km\/h/S" the slash at 3 follows a backslash and is passed over, and the one at 5
            // begins the flags.
            while (slash != std::string_view::npos && slash < end && text[slash - 1] == '\\')
                slash = text.find('/', slash + 1);
            // Blanks after the flags (no rule can name a blank) stay after the number.
            std::size_t flagsEnd = end;
            while (slash != std::string_view::npos && flagsEnd > slash + 1
                && isBlank(text[flagsEnd - 1]))
                --flagsEnd;
            // Also false for a slash beyond the entry's end, as in "walk po:a/b", where the line
            // stays unchanged.
            if (slash != std::string_view::npos && slash + 1 < flagsEnd) {
                const std::string_view flags = text.substr(slash + 1, flagsEnd - slash - 1);
                if (flags.find_first_of(" \t") != std::string_view::npos)
                    throw Refused { lineNote(i, "flags with a blank in them") };
                // With DG as set 1, "walk/DG po:verb" becomes "walk/1 po:verb".
                line = std::string(text.substr(0, slash + 1)) + sets.number(flags)
                    + std::string(text.substr(flagsEnd));
            }
        }
        out += line;
        out += lines[i].ending;
    }
    return out;
}

// One line of kind, size in bytes and hash in hex, separated by single spaces, which
// compactCopyFor relies on to find the size. The path is left out, so moving the file does not
// change its record. Empty when the file cannot be opened or read.
QByteArray fileRecord(const char *kind, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (!hash.addData(&file))
        return {};
    return QByteArray(kind) + ' ' + QByteArray::number(file.size()) + ' ' + hash.result().toHex()
        + '\n';
}

}  // namespace

CompactDictionary compactDictionary(const std::string &aff, const std::string &dic)
{
    CompactDictionary made;
    try {
        FlagSets sets;
        std::size_t tableAt = 0;
        std::string affixes = compactAffixes(aff, sets, tableAt);
        // Must run before the table is written, since entries add sets of their own. It leaves
        // affixes alone, so tableAt still holds.
        made.dic = compactEntries(dic, sets);
        if (sets.size() == 0)
            throw Refused { "no flags to number" };
        made.aff = affixes.insert(tableAt, sets.table());
        made.converted = true;
        made.flagSets = sets.size();
    } catch (const Refused &refused) {
        // Clears whatever was filled in before the refusal, such as a dic already rewritten when
        // no flags turned up.
        made = CompactDictionary {};
        made.aff = aff;
        made.dic = dic;
        made.note = refused.why;
    }
    return made;
}

QByteArray dictionarySourceRecord(const QString &affFile, const QString &dicFile)
{
    const QByteArray aff = fileRecord("aff", affFile);
    const QByteArray dic = fileRecord("dic", dicFile);
    if (aff.isEmpty() || dic.isEmpty())
        return {};
    return recordHeader + aff + dic;
}

QString compactCopyFor(
    const QString &folder, const QString &affFile, const QString &dicFile, QString *stale)
{
    if (folder.isEmpty())
        return {};
    const QString base = folder + u'/' + QFileInfo(affFile).completeBaseName();
    QFile record(base + QStringLiteral(".source"));
    // A copy that is incomplete or has no readable record counts as absent: the answer is "" and
    // stale is left alone.
    if (!QFileInfo::exists(base + QStringLiteral(".aff"))
        || !QFileInfo::exists(base + QStringLiteral(".dic")) || !record.open(QIODevice::ReadOnly))
        return {};
    // A record is the header and two short lines, far below this bound; a longer file is cut and
    // fails the comparison.
    const QByteArray written = record.read(4096);
    // The sizes first: a changed dictionary is told without reading it.
    const QList<QByteArray> lines = written.split('\n');
    const auto sizeOf = [&](const char *kind) {
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split(' ');
            // The header has four words and the piece after the last line feed is empty, so only
            // the two file lines pass this test.
            if (f.size() == 3 && f[0] == kind)
                return f[1].toLongLong();
        }
        // No file has this size, so a record that lacks the line counts as differing.
        return qint64(-1);
    };
    const auto tell = [&](const QString &what) {
        if (stale)
            *stale = what;
        return QString();
    };
    if (sizeOf("aff") != QFileInfo(affFile).size() || sizeOf("dic") != QFileInfo(dicFile).size())
        return tell(QStringLiteral("the sizes differ"));
    // Hashes both source files, which catches an edit that kept the length. If either cannot be
    // read the new record is empty and differs as well.
    if (written != dictionarySourceRecord(affFile, dicFile))
        return tell(QStringLiteral("the contents differ"));
    return base + QStringLiteral(".aff");
}

}  // namespace macos
