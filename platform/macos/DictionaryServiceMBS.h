// The system dictionary: definitions of English words from WordNet. The service covers English
// alone, in every dialect (coversLanguage); its callers ask it only in a language it covers,
// since it would answer any word WordNet lists, so that a Swedish "hus" would be the reformer
// Hus. A word it does not know gives "", as the dictionary service does. Main thread only.
//
// The text is laid out as the dictionary service writes it, on one line: the headword, its
// word class, then its senses " 1 ", " 2 " … each ending with a sentence end, each example
// after a "• ", and each further word class after the last sentence of the one before
// (". verb 1 …", with "(lemma)" after the class when it belongs to another base form). At
// most 20 senses of a class are given, the commonest first. A blank before a number inside a
// definition is a no-break space, so that the number cannot be taken for a sense number.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace macos {

class WordNet;

class DictionaryServiceMBS
{
public:
    // The definition of the word in text from start for length characters (UTF-16 units;
    // a range past the end is cut at the end), or "" when there is none or the range is
    // invalid. Inflected forms find their base form ("houses" → house). The first call opens
    // the database.
    static QString TextDefinition(const QString &text, qsizetype start, qsizetype length);

    // The same from a given database.
    static QString definition(const WordNet &wordNet, const QString &word);

    // Whether the service defines words of the language with the code given: its language
    // part, before any "-" or "_" region or variant, letter case not counting ("en-GB",
    // "en_US" and "EN" are English). False for "".
    static bool coversLanguage(const QString &code);

    // Tests: TextDefinition answers from answers instead of WordNet, and the service covers
    // the languages of the codes given instead of English (nullptr: WordNet again).
    static void setAnswersForTesting(std::function<QString(const QString &word)> answers,
        const QStringList &languages = { QStringLiteral("en") });

    // The most senses given for one word class.
    static constexpr int maximumSenses = 20;
};

}  // namespace macos
