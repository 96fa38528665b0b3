// Makes the translation resources at build time:
//   make_translations table <output.xml> <dictionary>
//     a word translation table from a dictd dictionary (<dictionary>.index and
//     <dictionary>.dict.dz, as Debian's FreeDict packages install them): one entry per
//     headword, its first few translations joined by ", ", pronunciations left out;
//   make_translations irregular <output.xml> <exceptions>...
//     the irregular forms of English from WordNet's exception lists ("form root…" a line),
//     each form with its first root, in the order of the files.
// Output is UTF-8 XML, written whole or not at all. Exits non-zero with a message on stderr
// when an input is missing or unreadable.
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kMaxTranslations = 5;

[[noreturn]] void fail(const std::string &message)
{
    throw std::runtime_error(message);
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot open " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A dictzip file is gzip with an index of its chunks in the header; zlib reads it whole.
std::string readGzip(const std::string &path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        fail("cannot open " + path);
    std::string data;
    char buffer[1 << 16];
    for (;;) {
        const int n = gzread(file, buffer, sizeof buffer);
        if (n < 0) {
            int code = 0;
            const std::string message = gzerror(file, &code);
            gzclose(file);
            fail(path + ": " + message);
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
    }
    gzclose(file);
    return data;
}

// dictd's numbers: base 64, most significant digit first.
size_t decodeNumber(const QString &digits)
{
    static const QString alphabet
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    size_t value = 0;
    for (const QChar c : digits) {
        const qsizetype digit = alphabet.indexOf(c);
        if (digit < 0)
            fail("bad number in index: " + digits.toStdString());
        value = value * 64 + static_cast<size_t>(digit);
    }
    return value;
}

// Text as XML character data; characters XML cannot hold make the text unusable ("").
std::string xmlText(const QString &text)
{
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\t')
            return {};
    }
    for (const char c : text.toStdString()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void writeWhole(const std::string &path, const std::string &text)
{
    // Written beside the output and renamed over it, so a failed run leaves no part of a file
    // among the resources.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            fail("cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        fail("cannot rename " + temporary + " to " + path);
    }
}

bool isHyphen(QChar c)
{
    return c == u'-' || c == QChar(0x2010);
}

// An affix ("‐bar", "o‐") rather than a word.
bool isAffix(const QString &text)
{
    return text.isEmpty() || isHyphen(text.front()) || isHyphen(text.back());
}

struct DictEntry
{
    QString headword;
    QString pronunciation;  // without its slashes; may be empty
    QStringList translations;
    bool stressMarked = false;  // the pronunciation carries stress marks
};

// "headword /pronunciation/" then one line of translations for each sense, either plain or
// numbered ("1. a, b").
DictEntry parseEntry(const QString &body)
{
    DictEntry entry;
    const QStringList lines = body.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return entry;
    const QString &first = lines.front();
    const qsizetype slash = first.indexOf(QStringLiteral(" /"));
    if (slash >= 0 && first.endsWith(u'/') && first.size() > slash + 2) {
        entry.headword = first.left(slash).trimmed();
        entry.pronunciation = first.mid(slash + 2, first.size() - slash - 3);
    } else {
        entry.headword = first.trimmed();
    }
    entry.stressMarked = entry.pronunciation.contains(QChar(0x02C8));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        qsizetype digits = 0;
        while (digits < line.size() && line[digits].isDigit())
            ++digits;
        if (digits > 0 && line.mid(digits, 2) == QStringLiteral(". "))
            line = line.mid(digits + 2);
        for (QString translation : line.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            translation = translation.trimmed();
            // FreeDict marks cross-references to affixes with "%h".
            if (translation.contains(QStringLiteral("%h")) || isAffix(translation))
                continue;
            translation.replace(QChar(0x2010), u'-');
            entry.translations.append(translation);
        }
    }
    return entry;
}

// The length of a pronunciation without its stress and length marks.
qsizetype soundLength(const QString &pronunciation)
{
    qsizetype n = 0;
    for (const QChar c : pronunciation) {
        if (c != QChar(0x02C8) && c != QChar(0x02CC) && c != QChar(0x02D0))
            ++n;
    }
    return n;
}

// One table entry per headword (letter case ignored), chosen among the dictionary's entries
// for it. FreeDict's small dictionaries hold phrases cut down to their first word ("go away"
// filed as "go"); their pronunciations give them away. Where most pronunciations are unmarked,
// the few with stress marks come from a later import of such phrases and are left out; of the
// rest, the lower-case headword and then the shortest pronunciation is the word itself.
int makeTable(const std::string &output, const std::string &dictionary)
{
    const std::string data = readGzip(dictionary + ".dict.dz");
    const QStringList index
        = QString::fromUtf8(readFile(dictionary + ".index")).split(u'\n', Qt::SkipEmptyParts);

    std::vector<DictEntry> entries;
    int marked = 0;
    for (const QString &line : index) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3)
            fail("bad index line: " + line.toStdString());
        if (fields[0].startsWith(QStringLiteral("00database"))
            || fields[0].startsWith(QStringLiteral("00-database")))
            continue;
        const size_t offset = decodeNumber(fields[1]);
        const size_t length = decodeNumber(fields[2]);
        if (offset > data.size() || length > data.size() - offset)
            fail("index points past the dictionary: " + line.toStdString());
        DictEntry entry = parseEntry(QString::fromUtf8(data.data() + offset, length));
        if (isAffix(entry.headword) || entry.translations.isEmpty())
            continue;
        marked += entry.stressMarked ? 1 : 0;
        entries.push_back(std::move(entry));
    }
    const bool dropMarked = marked * 2 < static_cast<int>(entries.size());

    std::vector<QString> order;
    QHash<QString, std::vector<const DictEntry *>> groups;
    for (const DictEntry &entry : entries) {
        if (dropMarked && entry.stressMarked)
            continue;
        const QString key = entry.headword.toCaseFolded();
        auto &group = groups[key];
        if (group.empty())
            order.push_back(key);
        group.push_back(&entry);
    }

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string source = dictionary.substr(dictionary.find_last_of('/') + 1);
    xml += "<!-- Made by make_translations from the FreeDict dictionary " + source
        + " (GPL-2.0-or-later). -->\n<translations>\n";
    int written = 0;
    for (const QString &key : order) {
        std::vector<const DictEntry *> candidates = groups[key];
        std::vector<const DictEntry *> lower;
        for (const DictEntry *entry : candidates) {
            if (entry->headword == entry->headword.toLower())
                lower.push_back(entry);
        }
        if (!lower.empty())
            candidates = lower;
        qsizetype shortest = -1;
        for (const DictEntry *entry : candidates) {
            const qsizetype n = soundLength(entry->pronunciation);
            if (shortest < 0 || n < shortest)
                shortest = n;
        }
        QString headword;
        QStringList translations;
        for (const DictEntry *entry : candidates) {
            if (soundLength(entry->pronunciation) != shortest)
                continue;
            if (headword.isEmpty())
                headword = entry->headword;
            for (const QString &translation : entry->translations) {
                if (translations.size() < kMaxTranslations && !translations.contains(translation))
                    translations.append(translation);
            }
        }
        const std::string keyText = xmlText(headword);
        const std::string definitionText = xmlText(translations.join(QStringLiteral(", ")));
        if (keyText.empty() || definitionText.empty())
            continue;
        xml += "<entry><key>" + keyText + "</key><definition>" + definitionText
            + "</definition></entry>\n";
        ++written;
    }
    xml += "</translations>\n";
    if (written == 0)
        fail("no entries in " + dictionary);
    writeWhole(output, xml);
    return 0;
}

int makeIrregular(const std::string &output, const std::vector<std::string> &lists)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- Made by make_translations from WordNet 3.0's exception lists "
                      "(WordNet licence, Princeton University). -->\n<irregulars>\n";
    std::set<QString> seen;
    int written = 0;
    for (const std::string &list : lists) {
        const QStringList lines = QString::fromUtf8(readFile(list)).split(u'\n');
        for (const QString &line : lines) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (words.size() < 2)
                continue;
            // Forms of several words ("ran_away") never meet a single word of a document.
            if (words[0].contains(u'_') || words[1].contains(u'_'))
                continue;
            if (!seen.insert(words[0]).second)
                continue;
            const std::string word = xmlText(words[0]);
            const std::string root = xmlText(words[1]);
            if (word.empty() || root.empty())
                continue;
            xml += "<irregular><word>" + word + "</word><root>" + root + "</root></irregular>\n";
            ++written;
        }
    }
    xml += "</irregulars>\n";
    if (written == 0)
        fail("no irregular forms read");
    writeWhole(output, xml);
    return 0;
}

int usage()
{
    std::cerr << "usage: make_translations table <output.xml> <dictionary>\n"
                 "       make_translations irregular <output.xml> <exceptions>...\n";
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "table")
            return makeTable(args[1], args[2]);
        if (args.size() >= 3 && args[0] == "irregular")
            return makeIrregular(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
        return usage();
    } catch (const std::exception &e) {
        std::cerr << "make_translations: " << e.what() << '\n';
        return 1;
    }
}
