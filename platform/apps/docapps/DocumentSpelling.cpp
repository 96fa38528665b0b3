/*
 * Finds misspelt words by letting the system checker go over the text and then dropping those
 * listed in the user's custom dictionary files. Just the paths of these files are kept: errors()
 * reads and decodes them again at each call, so an edited file counts from the next call on.
 * checker() makes a spell checker when none has been set, and both errors() and guesses() go
 * through it.
 */
#include "platform/apps/docapps/DocumentSpelling.h"

#include "platform/macos/NSSpellCheckerMBS.h"

#include <QFile>
#include <QStringDecoder>

namespace docapps {

namespace {

QString decoded(const QByteArray &bytes)
{
    // The word files Word writes are UTF-16 (little-endian unless marked); others are UTF-8.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QStringDecoder(QStringDecoder::Utf16)(bytes);
    // Without a mark, a zero second byte tells little-endian UTF-16 from UTF-8: "a" is 61 00
    // there. An odd length cannot be UTF-16.
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes.at(1) == '\0')
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes);
    return QString::fromUtf8(bytes);
}

}  // namespace

void DocumentSpelling::setChecker(std::shared_ptr<macos::NSSpellCheckerMBS> checker)
{
    checker_ = std::move(checker);
}

void DocumentSpelling::setCustomDictionary(const QString &language, const QString &path)
{
    // A replaced entry keeps its place in the list. Tags are compared exactly here, so "en" and
    // "EN" make two entries, and acceptedWords() reads both files.
    for (auto &entry : customDictionaries_) {
        if (entry.first == language) {
            entry.second = path;
            return;
        }
    }
    customDictionaries_.emplace_back(language, path);
}

QString DocumentSpelling::customDictionary(const QString &language) const
{
    for (const auto &entry : customDictionaries_) {
        if (entry.first == language)
            return entry.second;
    }
    return {};
}

QSet<QString> DocumentSpelling::acceptedWords(const QString &language) const
{
    QSet<QString> words;
    for (const auto &[of, path] : customDictionaries_) {
        // Language tags compare as Word compares them, without regard to letter case.
        if (!of.isEmpty() && of.compare(language, Qt::CaseInsensitive) != 0)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = decoded(file.readAll());
        for (QString line : text.split(QLatin1Char('\n'))) {
            line.remove(QLatin1Char('\r'));
            line.remove(QChar(0xfeff));
            if (!line.isEmpty())
                words.insert(line);
        }
    }
    return words;
}

macos::NSSpellCheckerMBS &DocumentSpelling::checker()
{
    if (!checker_)
        checker_ = std::make_shared<macos::NSSpellCheckerMBS>();
    return *checker_;
}

QStringList DocumentSpelling::guesses(const QString &word, const QString &language)
{
    return checker().guessesForWord({ 0, word.size() }, word, language);
}

std::optional<std::vector<Span>> DocumentSpelling::errors(
    const QString &text, const QString &language)
{
    // checker() has to come first: it fills checker_, which the next line uses directly.
    checker().setLanguage(language);
    const auto found = checker_->checkString(text, { 0, text.size() });
    if (!found)
        return std::nullopt;
    std::vector<Span> out;
    const QSet<QString> accepted = acceptedWords(language);
    // The match is exact, so an accepted "Oslo" does not cover "oslo".
    for (const auto &r : *found) {
        const Span s { r.range.location, r.range.location + r.range.length };
        if (!accepted.contains(text.mid(s.start, s.end - s.start)))
            out.push_back(s);
    }
    return out;
}

}  // namespace docapps
