// WordNet's files read in place. The formats: an index line is "lemma class synset_count
// pointer_count [symbols] sense_count tagged_count offsets…"; a data line is "offset lexfile
// type word_count(hex) [word lex_id(hex)]… pointer_count [symbol offset class source/target]…
// [frames] | gloss", found at its own byte offset; an exception line is "inflected base…".
#include "platform/macos/WordNet.h"

#include "platform/framework/SystemLog.h"
#include "platform/macos/MappedPages.h"

#include <QFile>

#include <charconv>
#include <cstring>

namespace macos {

namespace {

// Indexed by slot, so the order must follow the values of WordClass.
const char *const classNames[] = { "noun", "verb", "adj", "adv" };

// The index of a class in classNames and in the arrays of four files, so each value must lie from
// 0 to 3.
std::size_t slot(WordClass c)
{
    return std::size_t(c);
}

// The fields of a line split at blanks (runs of blanks count once).
std::vector<std::string_view> fields(std::string_view line)
{
    // The fields are views into line and copy nothing; blanks at either end add no empty field.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Accepts text only if all of it is a number in the base: "12x" and "" give nullopt, and "0a" in
// base 16 gives 10.
std::optional<qint64> number(std::string_view text, int base = 10)
{
    qint64 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "s" marks a satellite adjective, which WordNet keeps in the same file as the "a" ones.
std::optional<WordClass> classOf(std::string_view letter)
{
    if (letter == "n")
        return WordClass::Noun;
    if (letter == "v")
        return WordClass::Verb;
    if (letter == "a" || letter == "s")
        return WordClass::Adjective;
    if (letter == "r")
        return WordClass::Adverb;
    return std::nullopt;
}

// Turns a word of a data line into plain text: "elect(ip)" becomes "elect" and "attorney_general"
// becomes "attorney general". At most one marker is cut.
QString displayForm(std::string_view word)
{
    QString w = QString::fromUtf8(word.data(), qsizetype(word.size()));
    // Adjectives may carry their syntactic position: "elect(ip)", "galore(ip)", "aglow(p)".
    for (const char *marker : { "(a)", "(p)", "(ip)" }) {
        if (w.endsWith(QLatin1String(marker))) {
            w.chop(qsizetype(std::strlen(marker)));
            break;
        }
    }
    w.replace(QLatin1Char('_'), QLatin1Char(' '));
    return w;
}

// The gloss split into its definition and its quoted examples. Examples follow the
// definition as "; "…"" segments; whatever follows an example's closing quote (an author's
// name) is not part of it.
void splitGloss(QString gloss, WordNetSynset &s)
{
    gloss = gloss.trimmed();
    const QString separator = QStringLiteral("; \"");
    // A gloss that opens with a quote has no definition, only examples; one without the separator
    // is all definition.
    qsizetype at = gloss.startsWith(QLatin1Char('"')) ? 0 : gloss.indexOf(separator);
    if (at < 0) {
        s.definition = gloss;
        return;
    }
    s.definition = gloss.left(at).trimmed();
    // Skips "; " but keeps the quote. With the gloss: a fruit; "eat one"; "she ate it" the rest
    // starts at the quote before eat, and splitting gives "eat one" with both quotes and she ate
    // it" with only the closing one.
    QString rest = gloss.mid(at == 0 ? 0 : at + 2);
    const QStringList segments = rest.split(separator);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        QString e = segments.at(i);
        // Only the first segment still has its opening quote; the split took the others'.
        if (i == 0 && e.startsWith(QLatin1Char('"')))
            e.remove(0, 1);
        // The last quote, so quotes inside an example survive. A segment without one is kept
        // whole.
        const qsizetype close = e.lastIndexOf(QLatin1Char('"'));
        if (close >= 0)
            e.truncate(close);
        e = e.trimmed();
        if (!e.isEmpty())
            s.examples.append(e);
    }
}

// A word that ends in suffix gets ending in its place. The result is only a candidate: baseForms
// keeps it if the index knows it.
struct Rule
{
    const char *suffix;
    const char *ending;
};
// The usual inflections of English, tried in this order.
const std::vector<Rule> &rulesFor(WordClass c)
{
    // Several rules may fit one word, and wrong results fall away in the index: "boxes" gives
    // "boxe", which is no word, then "box".
    static const std::vector<Rule> noun = { { "s", "" }, { "ses", "s" }, { "xes", "x" },
        { "zes", "z" }, { "ches", "ch" }, { "shes", "sh" }, { "men", "man" }, { "ies", "y" } };
    // The order decides which base form comes first: "hoping" tries "hope" before "hop".
    static const std::vector<Rule> verb = { { "s", "" }, { "ies", "y" }, { "es", "e" },
        { "es", "" }, { "ed", "e" }, { "ed", "" }, { "ing", "e" }, { "ing", "" } };
    static const std::vector<Rule> adjective
        = { { "er", "" }, { "est", "" }, { "er", "e" }, { "est", "e" } };
    static const std::vector<Rule> none;
    switch (c) {
    case WordClass::Noun:
        return noun;
    case WordClass::Verb:
        return verb;
    case WordClass::Adjective:
        return adjective;
    case WordClass::Adverb:
        break;
    }
    return none;
}

}  // namespace

// Binary search over byte positions, without a table of lines. The lines must be sorted byte by
// byte on the text before the separator. In "ant 1\nbee 2\ncow 3" the key "cow" first lands at
// byte 8, in "bee 2"; the search moves to byte 12, lands at 14 and returns "cow 3". The result is
// a view into sorted.
std::optional<std::string_view> findSortedLine(
    std::string_view sorted, std::string_view key, char separator)
{
    std::size_t lo = 0;
    std::size_t hi = sorted.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // Starting at mid - 1 makes a line break at mid count as the end of its own line; at 0
        // there is nothing before to look at.
        const std::size_t before = mid == 0 ? std::string_view::npos : sorted.rfind('\n', mid - 1);
        const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
        std::size_t end = sorted.find('\n', mid);
        if (end == std::string_view::npos)
            end = sorted.size();
        const std::string_view line = sorted.substr(start, end - start);
        // The licence lines that head WordNet's files start with blanks, so their first field is
        // empty and sorts before any key.
        const std::string_view first = line.substr(0, line.find(separator));
        const int order = key.compare(first);
        if (order == 0)
            return line;
        // Both bounds move to line starts and past mid's line, so the range shrinks each time.
        // After a last line without a break lo passes hi, which ends the loop.
        if (order < 0)
            hi = start;
        else
            lo = end + 1;
    }
    return std::nullopt;
}

QString WordNet::defaultFolder()
{
    const QString override = qEnvironmentVariable("LECTAVO_WORDNET_DIR");
    return override.isEmpty() ? QStringLiteral("/usr/share/wordnet") : override;
}

// The folder is settled at the first call; a later change of the variable has no effect.
WordNet &WordNet::shared()
{
    static WordNet database(defaultFolder());
    return database;
}

WordNet::WordNet(QString folder)
    : folder_(std::move(folder))
{ }

WordNet::~WordNet() = default;

// Maps the twelve files once, at the first question. opened_ is set first, so a file that fails is
// not tried again and is logged once.
void WordNet::open() const
{
    if (opened_)
        return;
    opened_ = true;
    QStringList missing;
    auto load = [&](File &f, const QString &name) {
        // Stored in the File because bytes points into this object's mapping.
        f.file = std::make_unique<QFile>(folder_ + QLatin1Char('/') + name);
        if (!f.file->open(QIODevice::ReadOnly)) {
            missing.append(name);
            return;
        }
        // An empty file cannot be mapped, but it is not missing: it just has no lines.
        if (f.file->size() == 0)
            return;
        const uchar *p = f.file->map(0, f.file->size());
        if (!p) {
            missing.append(name);
            return;
        }
        f.bytes = std::string_view(reinterpret_cast<const char *>(p), std::size_t(f.file->size()));
    };
    for (WordClass c : allWordClasses) {
        const QString name = QLatin1String(classNames[slot(c)]);
        load(index_[slot(c)], QStringLiteral("index.") + name);
        load(data_[slot(c)], QStringLiteral("data.") + name);
        load(exceptions_[slot(c)], name + QStringLiteral(".exc"));
    }
    if (!missing.isEmpty())
        fw::systemLog(QStringLiteral("WordNet: cannot read %1 in %2; those words have no entry")
                          .arg(missing.join(QStringLiteral(", ")), folder_));
}

// The look-ups get their bytes here, so none of them has to call open itself.
std::string_view WordNet::bytes(const std::array<File, 4> &files, WordClass wordClass) const
{
    open();
    return files[slot(wordClass)].bytes;
}

// Leaves the views in place, and they are used again by later look-ups: open does not map a second
// time.
void WordNet::releasePages() const
{
    for (const auto *files : { &index_, &data_, &exceptions_ }) {
        for (const File &f : *files)
            releaseMappedPages(f.bytes);
    }
}

// One index with content is enough. It reads index_ directly, so it must call open itself.
bool WordNet::isAvailable() const
{
    open();
    for (const File &f : index_) {
        if (!f.bytes.empty())
            return true;
    }
    return false;
}

// The form lemmas have in the index and exception files: " Attorney General " becomes
// "attorney_general".
QByteArray WordNet::key(const QString &word)
{
    QString k = word.trimmed().toLower();
    k.replace(QLatin1Char(' '), QLatin1Char('_'));
    return k.toUtf8();
}

std::vector<qint64> WordNet::senses(const QString &lemma, WordClass wordClass) const
{
    const QByteArray k = key(lemma);
    if (k.isEmpty())
        return {};
    const auto line
        = findSortedLine(bytes(index_, wordClass), std::string_view(k.data(), k.size()), ' ');
    if (!line)
        return {};
    const auto f = fields(*line);
    // lemma, class, synset count, pointer count, the pointers, sense count, tagged count.
    if (f.size() < 4)
        return {};
    const auto synsets = number(f[2]);
    const auto pointers = number(f[3]);
    if (!synsets || !pointers)
        return {};
    // The offsets follow the pointer symbols and two more counts. In "dog n 2 3 @ ~ %p 2 1 100
    // 200" there are three symbols, so first is 4 + 3 + 2 = 9, the field "100".
    const std::size_t first = 4 + std::size_t(*pointers) + 2;
    std::vector<qint64> out;
    // Takes no more than the stated number of offsets, in the line's order; a field that is no
    // number is skipped.
    for (std::size_t i = first; i < f.size() && out.size() < std::size_t(*synsets); ++i) {
        if (const auto offset = number(f[i]))
            out.push_back(*offset);
    }
    return out;
}

// Collects candidates in order: the word itself, its irregular bases from the exception file, then
// those the suffix rules give. The result is empty when none has a sense in this class.
QStringList WordNet::baseForms(const QString &word, WordClass wordClass) const
{
    QStringList out;
    const QByteArray k = key(word);
    if (k.isEmpty())
        return out;
    auto add = [&](const QByteArray &lemma) {
        const QString form = QString::fromUtf8(lemma).replace(QLatin1Char('_'), QLatin1Char(' '));
        // Having a sense is the test that lets the rules guess freely. Forms are compared with
        // blanks, so each enters once.
        if (!out.contains(form) && !senses(form, wordClass).empty())
            out.append(form);
    };
    add(k);
    bool excepted = false;
    if (const auto line = findSortedLine(
            bytes(exceptions_, wordClass), std::string_view(k.data(), k.size()), ' ')) {
        const auto f = fields(*line);
        for (std::size_t i = 1; i < f.size(); ++i) {
            // Set even if the base turns out to have no sense: a listed irregular form shuts out
            // the rules. "geese" gives "goose" and nothing guessed.
            excepted = true;
            add(QByteArray(f[i].data(), qsizetype(f[i].size())));
        }
    }
    // Nouns in "ss" ("glass") and very short words are their own base form.
    if (!excepted && !(wordClass == WordClass::Noun && (k.endsWith("ss") || k.size() <= 2))) {
        for (const Rule &r : rulesFor(wordClass)) {
            const QByteArray suffix(r.suffix);
            // The word must be longer than the suffix, so that something is left: "ing" alone is
            // not cut to nothing.
            if (k.size() > suffix.size() && k.endsWith(suffix))
                add(k.left(k.size() - suffix.size()) + r.ending);
        }
    }
    // "banks" written so means the river banks before the botanist Banks.
    const QString own = QString::fromUtf8(k).replace(QLatin1Char('_'), QLatin1Char(' '));
    // Holds only if the word was typed in lower case and is spelled with a capital in its senses:
    // "banks", "bank" becomes "bank", "banks". Typed as "Banks", the name stays first.
    if (out.size() > 1 && out.first() == own && word.trimmed() == own && isName(own, wordClass))
        out.move(0, out.size() - 1);
    return out;
}

// Index lemmas are in lower case, so the true spelling has to be read from the data lines. One
// lower-case spelling in any sense settles it as no name; a word without senses is none either.
bool WordNet::isName(const QString &lemma, WordClass wordClass) const
{
    bool found = false;
    for (qint64 offset : senses(lemma, wordClass)) {
        const auto s = synset(wordClass, offset);
        if (!s)
            continue;
        for (const QString &w : s->words) {
            if (w.compare(lemma, Qt::CaseInsensitive) != 0)
                continue;
            if (w == w.toLower())
                return false;
            found = true;
        }
    }
    return found;
}

// Reads the line at offset and checks each count against the fields present before using it.
// Anything that does not fit is logged and gives nullopt, never a half-filled synset.
std::optional<WordNetSynset> WordNet::synset(WordClass wordClass, qint64 offset) const
{
    const std::string_view data = bytes(data_, wordClass);
    auto damaged = [&]() -> std::optional<WordNetSynset> {
        fw::systemLog(QStringLiteral("WordNet: no valid entry at %1 of data.%2 in %3")
                          .arg(offset)
                          .arg(QLatin1String(classNames[slot(wordClass)]), folder_));
        return std::nullopt;
    };
    if (offset < 0 || std::size_t(offset) >= data.size())
        return damaged();
    std::size_t end = data.find('\n', std::size_t(offset));
    if (end == std::string_view::npos)
        end = data.size();
    const std::string_view line = data.substr(std::size_t(offset), end - std::size_t(offset));
    // Without a gloss bar is npos and the whole line is split into fields.
    const std::size_t bar = line.find(" | ");
    const auto f = fields(line.substr(0, bar));
    // A data line opens with its own offset, so a mismatch shows that offset does not point at the
    // start of a line.
    if (f.size() < 4 || number(f[0]) != offset || !classOf(f[2]))
        return damaged();
    WordNetSynset s;
    s.wordClass = wordClass;
    s.offset = offset;
    const auto words = number(f[3], 16);
    // The word count is hexadecimal. The 1 stands for the pointer count, which must follow the
    // pairs.
    if (!words || f.size() < 4 + 2 * std::size_t(*words) + 1)
        return damaged();
    for (std::size_t i = 0; i < std::size_t(*words); ++i)
        s.words.append(displayForm(f[4 + 2 * i]));
    // With two words they are fields 4 and 6, the pointer count is field 8 and the pointers start
    // at 9, 13 and so on.
    std::size_t at = 4 + 2 * std::size_t(*words);
    const auto pointers = number(f[at++]);
    if (!pointers || f.size() < at + 4 * std::size_t(*pointers))
        return damaged();
    s.pointers.reserve(std::size_t(*pointers));
    // Of a pointer's four fields the last, which tells the single words it links, is not kept.
    // Verb frames after the pointers are ignored.
    for (std::size_t i = 0; i < std::size_t(*pointers); ++i, at += 4) {
        const auto target = number(f[at + 1]);
        const auto c = classOf(f[at + 2]);
        if (!target || !c)
            return damaged();
        s.pointers.push_back({ std::string(f[at]), *c, *target });
    }
    if (bar != std::string_view::npos) {
        const std::string_view gloss = line.substr(bar + 3);
        splitGloss(QString::fromUtf8(gloss.data(), qsizetype(gloss.size())), s);
    }
    return s;
}

}  // namespace macos
