// A definition made from WordNet's synsets, one block for each word class and base form of
// the word, in the layout the Check window splits into lines. WordNet is English only, so the
// service covers English in every dialect and no other language.
#include "platform/macos/DictionaryServiceMBS.h"

#include "platform/macos/WordNet.h"

#include <QRegularExpression>

#include <algorithm>

namespace macos {

namespace {

// The primary language codes that WordNet's definitions are written in.
const QStringList &wordNetLanguages()
{
    static const QStringList languages { QStringLiteral("en") };
    return languages;
}

struct TestAnswers
{
    std::function<QString(const QString &)> answers;
    QStringList languages;  // primary codes the answers stand for
};

TestAnswers &testAnswers()
{
    static TestAnswers answers;
    return answers;
}

// The language of a code without its region or variant: "en" of "en-GB", "en_US" or "EN".
QString primaryLanguage(const QString &code)
{
    qsizetype end = 0;
    while (end < code.size() && code.at(end) != u'-' && code.at(end) != u'_')
        ++end;
    return code.left(end).toLower();
}

QString className(WordClass c)
{
    switch (c) {
    case WordClass::Noun:
        return QStringLiteral("noun");
    case WordClass::Verb:
        return QStringLiteral("verb");
    case WordClass::Adjective:
        return QStringLiteral("adjective");
    case WordClass::Adverb:
        break;
    }
    return QStringLiteral("adverb");
}

bool endsSentence(const QString &text)
{
    return text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('?'))
        || text.endsWith(QLatin1Char('!'));
}

// A definition's or example's own text: a blank before a number that a blank follows
// ("No. 10 Downing Street", "in 1 cubic millimeter") would read as a sense number.
QString sentence(QString text)
{
    static const QRegularExpression numberAfterBlank(QStringLiteral(" (?=\\d+ )"));
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.isDigit();
        }))
        text.replace(numberAfterBlank, QString(QChar(0x00A0)));
    if (!endsSentence(text))
        text += QLatin1Char('.');
    return text;
}

// The lemma as the synset writes it ("paris" → "Paris").
QString spelling(const QString &lemma, const WordNetSynset &s)
{
    for (const QString &w : s.words) {
        if (w.compare(lemma, Qt::CaseInsensitive) == 0)
            return w;
    }
    return lemma;
}

}  // namespace

QString DictionaryServiceMBS::definition(const WordNet &wordNet, const QString &word)
{
    const QString asked = word.trimmed();
    if (asked.isEmpty())
        return {};
    QString out;
    QString headword;
    for (WordClass c : allWordClasses) {
        for (const QString &lemma : wordNet.baseForms(asked, c)) {
            QString senses;
            QString shown = lemma;
            int n = 0;
            for (qint64 offset : wordNet.senses(lemma, c)) {
                if (n == maximumSenses)
                    break;
                const auto s = wordNet.synset(c, offset);
                if (!s)
                    continue;
                if (n == 0)
                    shown = spelling(lemma, *s);
                senses += QStringLiteral(" %1").arg(++n);
                if (!s->definition.isEmpty())
                    senses += QLatin1Char(' ') + sentence(s->definition);
                for (const QString &e : s->examples)
                    senses += QStringLiteral(" • ") + sentence(e);
            }
            if (n == 0)
                continue;
            if (out.isEmpty()) {
                headword = shown;
                out = headword + QLatin1Char(' ') + className(c);
            } else {
                // A further class follows a full stop; one after "?" or "!" is dropped
                // again when the text is split into lines.
                if (!out.endsWith(QLatin1Char('.')))
                    out += QLatin1Char('.');
                out += QLatin1Char(' ') + className(c);
                if (shown.compare(headword, Qt::CaseInsensitive) != 0)
                    out += QStringLiteral(" (") + shown + QLatin1Char(')');
            }
            out += senses;
        }
    }
    wordNet.releasePages();
    return out;
}

QString DictionaryServiceMBS::TextDefinition(const QString &text, qsizetype start, qsizetype length)
{
    if (start < 0 || length <= 0 || start >= text.size())
        return {};
    const QString word = text.mid(start, length);
    if (const auto &answers = testAnswers().answers)
        return answers(word);
    return definition(WordNet::shared(), word);
}

bool DictionaryServiceMBS::coversLanguage(const QString &code)
{
    const QString language = primaryLanguage(code);
    if (language.isEmpty())
        return false;
    const TestAnswers &test = testAnswers();
    return (test.answers ? test.languages : wordNetLanguages()).contains(language);
}

void DictionaryServiceMBS::setAnswersForTesting(
    std::function<QString(const QString &)> answers, const QStringList &languages)
{
    TestAnswers &test = testAnswers();
    test.answers = std::move(answers);
    test.languages.clear();
    for (const QString &code : languages)
        test.languages.append(primaryLanguage(code));
}

}  // namespace macos
