// The thesauri: WordNet's senses for English, the LibreOffice thesaurus files for the other
// languages that have one installed.
#include "platform/macos/Thesaurus.h"

#include "platform/framework/SystemLog.h"
#include "platform/macos/MappedPages.h"
#include "platform/macos/WordNet.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <charconv>
#include <map>

namespace macos {

namespace {

// Adds a synonym unless it is the word itself or already there.
void addSynonym(QStringList &list, const QString &synonym, const QStringList &own)
{
    // Trimming comes first, so a field holding only blanks counts as empty and is dropped below.
    const QString s = synonym.trimmed();
    if (s.isEmpty())
        return;
    // Both tests ignore case, so "Bank" is no synonym of "bank", and of two spellings of one
    // synonym the first to arrive stays.
    for (const QString &o : own) {
        if (s.compare(o, Qt::CaseInsensitive) == 0)
            return;
    }
    for (const QString &l : list) {
        if (s.compare(l, Qt::CaseInsensitive) == 0)
            return;
    }
    list.append(s);
}

// Picks the text a meaning is shown by. An empty list gives nullopt, which is how callers skip a
// sense that holds only the word itself and how a meaning's synonyms are never empty. From
// "financial institution", "lender", "depository" the text becomes "lender"; if each has a blank,
// the first one stands. The chosen text stays in the list too.
std::optional<ThesaurusMeaning> meaningOf(QStringList synonyms)
{
    if (synonyms.isEmpty())
        return std::nullopt;
    ThesaurusMeaning m;
    m.text = synonyms.first();
    for (const QString &s : synonyms) {
        if (!s.contains(QLatin1Char(' '))) {
            m.text = s;
            break;
        }
    }
    m.synonyms = std::move(synonyms);
    return m;
}

// Maps a whole file for reading. The view points into the mapping, which ends when the QFile is
// destroyed, so the caller must keep file as long as the view or any piece of it. A file that
// cannot be opened or mapped and an empty file all give an empty view.
std::string_view mapped(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    const uchar *p = file.map(0, file.size());
    return p ? std::string_view(reinterpret_cast<const char *>(p), std::size_t(file.size()))
             : std::string_view();
}

// The first line of bytes (without "\r\n") and what follows it.
std::pair<std::string_view, std::string_view> firstLine(std::string_view bytes)
{
    // Without a line break end is npos: the whole of bytes is then the line and nothing follows.
    // Empty input gives two empty views.
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return { line, end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1) };
}

// Empty fields are kept, so n separators give n + 1 fields: "a||b" becomes "a", "", "b", and an
// empty line is one empty field. The callers' tests for exactly two fields rest on this. The
// fields are views into line.
std::vector<std::string_view> split(std::string_view line, char separator)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(separator, start);
        out.push_back(line.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return out;
        start = at + 1;
    }
}

// The thesaurus file of a language in folder: its regional form first ("th_sv_FI…"), else
// any ("th_sv_SE…"); "" when there is none.
QString thesaurusFile(const QString &folder, const QString &language, const QString &region)
{
    // For "sv" and "FI" the patterns are "th_sv_FI*.idx", "th_sv_*.idx" and "th_sv.idx". The first
    // with a match wins, and sorting by name makes the choice among several matches the same on
    // each run.
    const QDir dir(folder);
    QStringList patterns;
    if (!region.isEmpty())
        patterns.append(QStringLiteral("th_%1_%2*.idx").arg(language, region));
    patterns.append(QStringLiteral("th_%1_*.idx").arg(language));
    patterns.append(QStringLiteral("th_%1.idx").arg(language));
    for (const QString &p : patterns) {
        const QStringList found = dir.entryList({ p }, QDir::Files, QDir::Name);
        if (!found.isEmpty())
            return dir.filePath(found.first());
    }
    return {};
}

}  // namespace

// Walks from word class to base form to sense, so the meanings come grouped in that order. A sense
// left without synonyms is passed over.
std::vector<ThesaurusMeaning> WordNetThesaurus::meanings(const QString &word) const
{
    std::vector<ThesaurusMeaning> out;
    const QString asked = word.trimmed();
    if (asked.isEmpty())
        return out;
    for (WordClass c : allWordClasses) {
        for (const QString &lemma : wordNet_.baseForms(asked, c)) {
            // Both forms are kept out of the synonyms: for "banks", neither "banks" nor "bank" may
            // stand for the meaning.
            const QStringList own { asked, lemma };
            for (qint64 offset : wordNet_.senses(lemma, c)) {
                const auto s = wordNet_.synset(c, offset);
                if (!s)
                    continue;
                QStringList synonyms;
                for (const QString &w : s->words)
                    addSynonym(synonyms, w, own);
                // Adds the words of the senses one pointer away, no further. The target is read
                // with the pointer's own word class, because an offset means something only within
                // that class's data file; a target that cannot be read is left out.
                auto follow = [&](const char *symbol) {
                    for (const WordNetPointer &p : s->pointers) {
                        if (p.symbol != symbol)
                            continue;
                        if (const auto t = wordNet_.synset(p.wordClass, p.offset)) {
                            for (const QString &w : t->words)
                                addSynonym(synonyms, w, own);
                        }
                    }
                };
                // The sense's own words are already in the list, so a single word among them is
                // shown before one from a related sense. "^" is WordNet's see-also pointer, "&"
                // similar to, "@" the broader sense and "@i" the class a named instance belongs
                // to. Adverbs follow none.
                if (c == WordClass::Adjective) {
                    follow("^");
                    follow("&");
                } else if (c == WordClass::Noun || c == WordClass::Verb) {
                    follow("@");
                    follow("@i");
                }
                if (auto m = meaningOf(std::move(synonyms)))
                    out.push_back(std::move(*m));
            }
        }
    }
    // Last step: the results hold QStrings of their own by now and no view into the files is still
    // in use here.
    wordNet_.releasePages();
    return out;
}

QString MyThesThesaurus::defaultFolder()
{
    const QString override = qEnvironmentVariable("LECTAVO_MYTHES_DIR");
    // A variable set to nothing counts as unset.
    return override.isEmpty() ? QStringLiteral("/usr/share/mythes") : override;
}

// Only keeps the paths; the files are opened at the first look-up.
MyThesThesaurus::MyThesThesaurus(QString indexPath, QString dataPath)
    : indexPath_(std::move(indexPath))
    , dataPath_(std::move(dataPath))
{ }

// Defined here because the header only declares QFile, and destroying the unique_ptr members needs
// the full type.
MyThesThesaurus::~MyThesThesaurus() = default;

// Opens and checks both files once. opened_ is set before the work, so a failure is remembered
// through usable_ and neither tried nor logged again. The members are mutable because the const
// look-up triggers this.
bool MyThesThesaurus::open() const
{
    if (opened_)
        return usable_;
    opened_ = true;
    index_ = std::make_unique<QFile>(indexPath_);
    data_ = std::make_unique<QFile>(dataPath_);
    indexBytes_ = mapped(*index_);
    const std::string_view index = indexBytes_;
    dataBytes_ = mapped(*data_);
    // Runs before the checks, which is harmless: an empty index merely gives empty lines.
    const auto [encoding, afterEncoding] = firstLine(index);
    const auto [count, entries] = firstLine(afterEncoding);
    // The copy gives the name the closing null that the encoder and decoder constructors need; a
    // string_view into the file has none.
    encoding_ = QByteArray(encoding.data(), qsizetype(encoding.size())).trimmed();
    // The tests run from the files to their contents, and the first that fails names the fault.
    // The entry count only has to consist of digits: the search goes by byte positions and does
    // not use its value.
    QString fault;
    if (index.empty())
        fault = QStringLiteral("cannot read %1").arg(indexPath_);
    else if (dataBytes_.empty())
        fault = QStringLiteral("cannot read %1").arg(dataPath_);
    else if (!QStringDecoder(encoding_.constData()).isValid())
        fault = QStringLiteral("%1 names an unknown encoding \"%2\"")
                    .arg(indexPath_, QString::fromLatin1(encoding_));
    else if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos)
        fault = QStringLiteral("%1 is damaged (no entry count)").arg(indexPath_);
    if (!fault.isEmpty()) {
        fw::systemLog(QStringLiteral("Thesaurus: ") + fault + QStringLiteral("; no meanings"));
        return false;
    }
    entries_ = entries;
    usable_ = true;
    return true;
}

// Finds the word exactly as given; open must have succeeded. For an index line "bil|1234" the data
// at byte 1234 must start with "bil|2", and the two lines after it are the meanings.
std::vector<ThesaurusMeaning> MyThesThesaurus::lookUp(const QString &word) const
{
    std::vector<ThesaurusMeaning> out;
    QStringEncoder encode(encoding_.constData());
    // The index is sorted by the bytes of its own encoding, so the key must be in that encoding
    // too. The conversion happens when key is made, hence the error test after it. A word the
    // encoding cannot express, or one holding a separator, cannot be listed.
    const QByteArray key = encode(word);
    if (encode.hasError() || key.isEmpty() || key.contains('|') || key.contains('\n'))
        return out;
    const std::string_view k(key.data(), std::size_t(key.size()));
    const auto entry = findSortedLine(entries_, k, '|');
    if (!entry)
        return out;
    const auto fields = split(*entry, '|');
    // Stays -1 unless the field is a number to its last character, so "12a" is refused like a
    // missing field.
    qint64 offset = -1;
    if (fields.size() == 2) {
        const auto [end, error]
            = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), offset);
        if (error != std::errc() || end != fields[1].data() + fields[1].size())
            offset = -1;
    }
    auto damaged = [&] {
        fw::systemLog(QStringLiteral("Thesaurus: %1 has no valid entry for a word listed in %2")
                          .arg(dataPath_, indexPath_));
        return std::vector<ThesaurusMeaning>();
    };
    // Must come before substr, which throws for a position past the end.
    if (offset < 0 || std::size_t(offset) >= dataBytes_.size())
        return damaged();
    auto [header, rest] = firstLine(dataBytes_.substr(std::size_t(offset)));
    const auto head = split(header, '|');
    qint64 count = -1;
    // Comparing the word again shows that the offset leads to this word's entry and not into the
    // middle of another.
    if (head.size() == 2 && head[0] == k) {
        const auto [end, error]
            = std::from_chars(head[1].data(), head[1].data() + head[1].size(), count);
        if (error != std::errc() || end != head[1].data() + head[1].size())
            count = -1;
    }
    if (count < 0)
        return damaged();
    QStringDecoder decode(encoding_.constData());
    const QStringList own { word };
    // Stops at the count or at the end of the data, whichever comes first, so a file cut short
    // still gives the meanings it has.
    for (qint64 i = 0; i < count && !rest.empty(); ++i) {
        const auto [line, next] = firstLine(rest);
        rest = next;
        const auto parts = split(line, '|');
        QStringList synonyms;
        // The first field is the word class ("(adj)", "-" or empty).
        for (std::size_t j = 1; j < parts.size(); ++j) {
            QString s = decode(QByteArray(parts[j].data(), qsizetype(parts[j].size())));
            // The English files mark related words; an opposite is no synonym.
            if (s.endsWith(QLatin1String(" (antonym)")))
                continue;
            // A word marked this way stays without its mark: "motor vehicle (generic term)"
            // becomes "motor vehicle".
            if (s.endsWith(QLatin1String(" term)")) && s.contains(QLatin1String(" (")))
                s.truncate(s.lastIndexOf(QLatin1String(" (")));
            addSynonym(synonyms, s, own);
        }
        if (auto m = meaningOf(std::move(synonyms)))
            out.push_back(std::move(*m));
    }
    return out;
}

std::vector<ThesaurusMeaning> MyThesThesaurus::meanings(const QString &word) const
{
    const QString asked = word.trimmed();
    if (asked.isEmpty() || !open())
        return {};
    // The spelling as given goes first, so an entry with a capital is found under it; "Bil" falls
    // back to "bil" only when the first try gives nothing.
    auto out = lookUp(asked);
    if (out.empty() && asked.toLower() != asked)
        out = lookUp(asked.toLower());
    releaseMappedPages(indexBytes_);
    releaseMappedPages(dataBytes_);
    return out;
}

const Thesaurus *Thesaurus::forLanguage(const QString &language)
{
    // "en_GB" becomes "en-GB", then code "en" and region "GB"; "sv" has an empty region.
    QString tag = language.trimmed();
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString code = tag.section(QLatin1Char('-'), 0, 0).toLower();
    const QString region = tag.section(QLatin1Char('-'), 1, 1).toUpper();
    if (code.isEmpty())
        return nullptr;
    if (code == QLatin1String("en")) {
        // One object serves every English region. It is returned even when WordNet's files cannot
        // be read; meanings is then empty.
        static const WordNetThesaurus english(WordNet::shared());
        return &english;
    }
    // Keeps a null entry for a language without a file, so the folder is searched once per
    // language and region in a run. Entries are never removed, so the pointers handed out stay
    // valid.
    static std::map<QString, std::unique_ptr<Thesaurus>> opened;
    const QString name = code + QLatin1Char('-') + region;
    if (const auto it = opened.find(name); it != opened.end())
        return it->second.get();
    const QString index = thesaurusFile(MyThesThesaurus::defaultFolder(), code, region);
    std::unique_ptr<Thesaurus> t;
    if (!index.isEmpty()) {
        QString data = index;
        // Each pattern ends in ".idx", so the last four characters are the extension:
        // "th_sv_SE_v2.idx" pairs with "th_sv_SE_v2.dat".
        data.replace(data.size() - 4, 4, QStringLiteral(".dat"));
        t = std::make_unique<MyThesThesaurus>(index, data);
    }
    return opened.emplace(name, std::move(t)).first->second.get();
}

}  // namespace macos
