// WordNet's database files (index.*, data.*, *.exc), read in place: each file is mapped on
// first use and searched by bisection, since the index and exception files are sorted by
// their first field byte by byte. A missing or damaged file is logged once and answers
// nothing: its word class then has no entries, never a failure. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFile;

namespace macos {

enum class WordClass { Noun, Verb, Adjective, Adverb };
inline constexpr std::array<WordClass, 4> allWordClasses
    = { WordClass::Noun, WordClass::Verb, WordClass::Adjective, WordClass::Adverb };

// The line of sorted text whose first field (up to the first separator) is key, without its
// line break; nullopt when there is none. Lines compare byte by byte (unsigned), as the files
// are sorted; lines with an empty first field (a licence header indented by blanks) sort first.
std::optional<std::string_view> findSortedLine(
    std::string_view sorted, std::string_view key, char separator);

struct WordNetPointer
{
    std::string symbol;  // "@" broader term, "&" similar, "^" see also, "!" opposite …
    WordClass wordClass = WordClass::Noun;
    qint64 offset = 0;  // of the synset it points to, in that class's data file
};

struct WordNetSynset
{
    WordClass wordClass = WordClass::Noun;
    qint64 offset = 0;
    QStringList words;  // as written in the data, blanks for "_", no adjective markers
    std::vector<WordNetPointer> pointers;
    QString definition;  // the gloss without its examples, trimmed
    QStringList examples;  // the quoted examples of the gloss, without their quotes
};

class WordNet
{
public:
    // $LECTAVO_WORDNET_DIR when set, else /usr/share/wordnet.
    static QString defaultFolder();
    // The database in the default folder, opened on first use and kept for the run.
    static WordNet &shared();

    explicit WordNet(QString folder);
    ~WordNet();
    WordNet(const WordNet &) = delete;
    WordNet &operator=(const WordNet &) = delete;

    // Whether any index file could be opened (opens the files when not yet done).
    bool isAvailable() const;

    // The index key of a word: lower case, blanks as "_".
    static QByteArray key(const QString &word);
    // The lemmas the word stands for in a word class, each listed in that class's index: the
    // word itself, the base forms its exception list gives ("went" → "go"), and only when it
    // has no exception, the forms the usual suffix rules give ("houses" → "house"). A word in
    // lower case that the database lists only as a name ("banks": Banks) comes last.
    QStringList baseForms(const QString &word, WordClass wordClass) const;
    // The synsets of a lemma in a word class, commonest sense first; empty when not listed.
    std::vector<qint64> senses(const QString &lemma, WordClass wordClass) const;
    // One synset; nullopt (logged) when the data file has no valid entry at the offset.
    std::optional<WordNetSynset> synset(WordClass wordClass, qint64 offset) const;

    // Whether every sense of the lemma writes it with a capital (a name).
    bool isName(const QString &lemma, WordClass wordClass) const;

    // Gives back the pages of the files a look-up read, once a word's look-ups are done; the
    // next look-up reads them again from the system's cache.
    void releasePages() const;

private:
    struct File
    {
        std::unique_ptr<QFile> file;
        std::string_view bytes;
    };
    void open() const;
    std::string_view bytes(const std::array<File, 4> &files, WordClass wordClass) const;

    QString folder_;
    mutable bool opened_ = false;
    mutable std::array<File, 4> index_;
    mutable std::array<File, 4> data_;
    mutable std::array<File, 4> exceptions_;
};

}  // namespace macos
