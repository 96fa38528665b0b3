// Thesauri for the Word model's synonym look-ups: a word's meanings, each with its synonyms.
// English comes from WordNet (a meaning is one sense of the word), other languages from the
// LibreOffice thesaurus files installed for them (Swedish: th_sv_SE*.idx and .dat in
// /usr/share/mythes, one meaning a line). A meaning is
// shown by one of its synonyms, a plain word where there is one, so that it can stand in for
// the word. A missing or damaged file is logged once and gives no meanings. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

class QFile;

namespace macos {

class WordNet;

struct ThesaurusMeaning
{
    QString text;  // the meaning as shown: its first single-word synonym, else its first
    QStringList synonyms;  // never empty, without the word itself
};

class Thesaurus
{
public:
    virtual ~Thesaurus() = default;
    // The word's meanings in the thesaurus's order; empty when it lacks the word.
    virtual std::vector<ThesaurusMeaning> meanings(const QString &word) const = 0;

    // The thesaurus of a language given as a tag ("en-US", "en_GB", "sv", "sv-FI"), from the
    // system's files; nullptr for a language without one.
    static const Thesaurus *forLanguage(const QString &language);
};

// A meaning is a sense of the word (or of its base form): the other words of the sense, then
// for an adjective its similar senses' words and the words it refers to ("see also"), for a
// noun or verb the words of its broader senses. Opposites are never synonyms.
class WordNetThesaurus final : public Thesaurus
{
public:
    explicit WordNetThesaurus(const WordNet &wordNet)
        : wordNet_(wordNet)
    { }
    std::vector<ThesaurusMeaning> meanings(const QString &word) const override;

private:
    const WordNet &wordNet_;
};

// The LibreOffice thesaurus format: the index's first line names the encoding, the second
// the number of entries, then "word|offset" lines sorted byte by byte; at its offset the data
// file has "word|count" and count lines "(class)|synonym|synonym…". The word is looked up as
// written, then in lower case.
class MyThesThesaurus final : public Thesaurus
{
public:
    // $LECTAVO_MYTHES_DIR when set, else /usr/share/mythes.
    static QString defaultFolder();
    MyThesThesaurus(QString indexPath, QString dataPath);
    ~MyThesThesaurus() override;
    std::vector<ThesaurusMeaning> meanings(const QString &word) const override;

private:
    bool open() const;
    std::vector<ThesaurusMeaning> lookUp(const QString &word) const;

    QString indexPath_;
    QString dataPath_;
    mutable bool opened_ = false;
    mutable bool usable_ = false;
    mutable std::unique_ptr<QFile> index_;
    mutable std::unique_ptr<QFile> data_;
    mutable std::string_view indexBytes_;  // the whole index file
    mutable std::string_view entries_;  // the index's "word|offset" lines
    mutable std::string_view dataBytes_;
    mutable QByteArray encoding_;
};

}  // namespace macos
