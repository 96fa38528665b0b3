// The system dictionary: definitions of English words from WordNet. The service has no
// language of its own: it answers for every word WordNet lists, whatever the program's
// language, and gives "" for any other word, as the dictionary service does for a word it
// does not know. Main thread only.
//
// The text is laid out as the dictionary service writes it, on one line: the headword, its
// word class, then its senses " 1 ", " 2 " … each ending with a sentence end, each example
// after a "• ", and each further word class after the last sentence of the one before
// (". verb 1 …", with "(lemma)" after the class when it belongs to another base form). At
// most 20 senses of a class are given, the commonest first. A blank before a number inside a
// definition is a no-break space, so that the number cannot be taken for a sense number.
#pragma once

#include <QString>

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

    // Tests: TextDefinition answers from answers instead of WordNet (nullptr: WordNet again).
    static void setAnswersForTesting(std::function<QString(const QString &word)> answers);

    // The most senses given for one word class.
    static constexpr int maximumSenses = 20;
};

}  // namespace macos
