// The system dictionary over the installed WordNet (wordnet-base), and over small damaged
// databases. Definitions are checked as the Check window shows them: split into lines at the
// sense numbers, markers and word classes of the dictionary's layout.
#include "platform/macos/DictionaryServiceMBS.h"
#include "platform/macos/WordNet.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using macos::DictionaryServiceMBS;
using macos::WordNet;

// The lines the Check window makes of an English definition of word.
QString checkWindowLines(QString t, const QString &word)
{
    // A class starts a new block only where it follows ". " and is itself followed by a line
    // break, " [" or " (", so the word "verb" inside a sentence stays where it is.
    const QStringList classes = { "noun", "adjective", "verb", "adverb", "conjunction", "pronoun",
        "preposition", "interjection", "exclamation", "symbol", "modal verb", "auxilary verb",
        "cardinal number", "possessive determiner", "determiner", "infinitive marker",
        "contraction", "interrogative adverb" };
    // The trailing blanks are part of the match: "DERIVATIVE " cannot match inside "DERIVATIVES ",
    // so that marker gets only one line break.
    const QStringList markers = { QStringLiteral("▶"), QStringLiteral("• "), QStringLiteral("●"),
        "ORIGIN ", "PHRASES ", "DERIVATIVES ", "DERIVATIVE ", "PHRASAL VERBS ", "USAGE " };
    // Has to run before the word classes are looked for: it turns ". verb 1 tip" into ". verb\n1.
    // tip", and the class loop below recognises "verb" by that line break.
    t.replace(QStringLiteral(" 1 "), QStringLiteral("\n1. "));
    for (const QString &m : markers)
        t.replace(m, QLatin1Char('\n') + m);
    // The match takes in the ". " before the class, so "bank. verb\n1. tip" becomes
    // "bank\n\nverb\n1. tip": the last sentence of the previous class loses its point, and an
    // empty line stands before the new class.
    for (const QString &w : classes) {
        for (const QString &after :
            { QStringLiteral("\n"), QStringLiteral(" ["), QStringLiteral(" (") })
            t.replace(QStringLiteral(". ") + w + after, QStringLiteral("\n\n") + w + after);
    }
    // The first line break ends the headword line. If that line begins with the word asked, it is
    // rebuilt as the word and its class on two lines: "bank noun" becomes "bank", "noun". For
    // "leaves" the line is "leaf noun", which does not begin with the word and is left alone. Text
    // without a line break skips this step.
    const qsizetype nl = t.indexOf(QLatin1Char('\n'));
    if (nl >= 0 && t.left(nl).startsWith(word, Qt::CaseInsensitive)) {
        const QString first = t.left(nl);
        QString replaced = word;
        for (const QString &w : classes) {
            // The blank before the class keeps "verb" from matching the end of "adverb".
            if (first.endsWith(QLatin1Char(' ') + w, Qt::CaseInsensitive)) {
                replaced = word + QLatin1Char('\n') + w;
                break;
            }
        }
        t = replaced + t.mid(nl);
    }
    // A later sense is recognised only after the end of a sentence and between ordinary blanks: ".
    // 2 a" becomes ".\n2 a". A number elsewhere in a sentence, or one joined to the point by a
    // no-break space, is not split off.
    for (const QString &p : { QStringLiteral("."), QStringLiteral("?"), QStringLiteral("!") }) {
        for (int n = 2; n <= 20; ++n)
            t.replace(p + QStringLiteral(" %1 ").arg(n), p + QStringLiteral("\n%1 ").arg(n));
    }
    // Only 1 to 10 get a point after the number; 11 to 20 start their lines as "11 ", which is why
    // senseNumbers takes the point as optional.
    for (int n = 1; n <= 10; ++n)
        t.replace(QStringLiteral("\n%1 ").arg(n), QStringLiteral("\n%1. ").arg(n));
    return t;
}

// The sense numbers that start lines, in order.
std::vector<int> senseNumbers(const QStringList &lines)
{
    // Matched against one line at a time, so "^" is the start of that line. The blank after the
    // number is required; the point is not, so both "2. " and "11 " count.
    static const QRegularExpression sense(QStringLiteral("^(\\d+)\\.? "));
    std::vector<int> out;
    for (const QString &l : lines) {
        if (const auto m = sense.match(l); m.hasMatch())
            out.push_back(m.captured(1).toInt());
    }
    return out;
}

class DictionaryServiceTest : public testsupport::LectavoTest
{
protected:
    static QString definition(const QString &word)
    {
        // The range covers the whole string, so blanks around the word are passed on too, and an
        // empty word gives a range of length 0.
        return DictionaryServiceMBS::TextDefinition(word, 0, word.size());
    }
    // Returns nothing because ASSERT_TRUE can only be used in a void function. The file is closed
    // when f goes out of scope, so its bytes are written out before a test opens a WordNet on the
    // directory.
    void write(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(path(QStringLiteral("wordnet")));
        QFile f(path(QStringLiteral("wordnet/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(DictionaryServiceTest, BankHasNumberedSensesOfEachWordClass)
{
    const QString raw = definition(QStringLiteral("bank"));
    // The dictionary's own layout: headword, class, senses between blanks.
    EXPECT_TRUE(raw.startsWith(QStringLiteral("bank noun 1 sloping land"))) << raw.toStdString();
    EXPECT_TRUE(raw.contains(QStringLiteral(". 2 a financial institution"))) << raw.toStdString();
    EXPECT_TRUE(raw.contains(QStringLiteral(". verb 1 tip laterally."))) << raw.toStdString();
    // The dictionary's text is a single line; the line breaks checked below all come from
    // checkWindowLines.
    EXPECT_FALSE(raw.contains(QLatin1Char('\n')));

    const QStringList lines
        = checkWindowLines(raw, QStringLiteral("bank")).split(QLatin1Char('\n'));
    // Stops the test before the fixed indexes 0 to 3 are read from a shorter list.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("bank"));
    EXPECT_EQ(lines[1], QStringLiteral("noun"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1. sloping land"))) << lines[2].toStdString();
    // Trimmed because the break goes in directly before the next "•", which leaves the blank that
    // preceded it at the end of this line.
    EXPECT_EQ(lines[3].trimmed(), QStringLiteral("• they pulled the canoe up on the bank."));
    // Ten noun senses, then after an empty line the verb's eight.
    EXPECT_EQ(senseNumbers(lines),
        (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8 }));
    // Matches a line that is exactly "verb". A missing one gives -1, which the next check catches
    // before verb - 1 is used as an index.
    const qsizetype verb = lines.indexOf(QStringLiteral("verb"));
    ASSERT_GT(verb, 3);
    EXPECT_EQ(lines[verb - 1], QString());
    EXPECT_TRUE(lines[verb + 1].startsWith(QStringLiteral("1. tip laterally.")));
    for (const QString &l : lines)
        EXPECT_FALSE(l.startsWith(QStringLiteral("1 "))) << l.toStdString();
}

TEST_F(DictionaryServiceTest, InflectedFormsFindTheirBaseForm)
{
    struct Case
    {
        const char *word;
        const char *begins;  // the definition's headword and first class
    };
    // Letter case does not keep a word from being found, but it decides which entry leads: "banks"
    // begins with "bank" and "Banks" with the name.
    const Case cases[] = {
        { "houses", "house noun 1 " },  // the plural rule
        { "children", "child noun 1 " },  // the noun exceptions
        { "went", "go verb 1 " },  // the verb exceptions
        { "happier", "happy adjective 1 " },  // the adjective exceptions
        { "banking", "banking noun 1 " },  // a word listed as it stands keeps its own entry
        { "Bank", "bank noun 1 " },  // letter case does not count
        { "banks", "bank noun 1 " },  // before the name "Banks"
        { "Banks", "Banks noun 1 " },
        { "  bank ", "bank noun 1 " },
    };
    for (const Case &c : cases) {
        const QString raw = definition(QString::fromUtf8(c.word));
        EXPECT_TRUE(raw.startsWith(QString::fromUtf8(c.begins)))
            << c.word << ": " << raw.left(80).toStdString();
    }
    // "houses" is a noun and a verb of the same base form.
    EXPECT_TRUE(definition(QStringLiteral("houses")).contains(QStringLiteral(". verb 1 ")));
    // The name is still in the answer for "banks", after the entry for "bank", with its own
    // headword in brackets because it differs from the leading one.
    EXPECT_TRUE(definition(QStringLiteral("banks")).contains(QStringLiteral(". noun (Banks) 1 ")));
}

TEST_F(DictionaryServiceTest, AnotherBaseFormIsNamedAfterItsWordClass)
{
    // "leaves" is a plural of "leaf" and of "leave" and a form of the verb "leave".
    const QString raw = definition(QStringLiteral("leaves"));
    // The first base form gives the headword of the whole text; classes that belong to the other
    // one carry it in brackets.
    EXPECT_TRUE(raw.startsWith(QStringLiteral("leaf noun 1 "))) << raw.left(80).toStdString();
    EXPECT_TRUE(raw.contains(QStringLiteral(". noun (leave) 1 ")));
    EXPECT_TRUE(raw.contains(QStringLiteral(". verb (leave) 1 ")));
    const QStringList lines
        = checkWindowLines(raw, QStringLiteral("leaves")).split(QLatin1Char('\n'));
    // The headword line is not the word asked, so it stays whole.
    EXPECT_EQ(lines[0], QStringLiteral("leaf noun"));
    // ". verb (leave) 1 " is first cut before the 1 and then matched by the " (" form of the
    // class, so the bracketed headword stays on the class line.
    const qsizetype verb = lines.indexOf(QStringLiteral("verb (leave)"));
    ASSERT_GT(verb, 0);
    EXPECT_EQ(lines[verb - 1], QString());
}

TEST_F(DictionaryServiceTest, NumbersInsideADefinitionStartNoLine)
{
    // "…; "the Prime Minister lives at No. 10 Downing Street"" would otherwise split at "10".
    const QString raw = definition(QStringLiteral("downing street"));
    ASSERT_FALSE(raw.isEmpty());
    const QStringList lines
        = checkWindowLines(raw, QStringLiteral("downing street")).split(QLatin1Char('\n'));
    EXPECT_EQ(senseNumbers(lines), (std::vector<int> { 1, 2 }));
    // The dictionary puts a no-break space between "No." and "10". The pattern ". 10 " needs an
    // ordinary blank there, so the example stays on one line.
    EXPECT_TRUE(lines.contains(QStringLiteral("• the Prime Minister lives at No.") + QChar(0x00A0)
        + QStringLiteral("10 Downing Street.")))
        << lines.join(QLatin1Char('|')).toStdString();
}

TEST_F(DictionaryServiceTest, AtMostTwentySensesOfAClass)
{
    // "break" has 59 verb senses; the layout numbers lines up to 20.
    const QStringList lines
        = checkWindowLines(definition(QStringLiteral("break")), QStringLiteral("break"))
              .split(QLatin1Char('\n'));
    const auto numbers = senseNumbers(lines);
    const qsizetype verb = lines.indexOf(QStringLiteral("verb"));
    ASSERT_GT(verb, 0);
    // The list starts with the 1 of the noun, so the search begins one past it and finds the 1
    // that opens the verb. Without a second 1 the vector is empty, and the size check stops the
    // test before back() is called.
    std::vector<int> verbSenses(std::find(numbers.begin() + 1, numbers.end(), 1), numbers.end());
    ASSERT_EQ(verbSenses.size(), 20u);
    EXPECT_EQ(verbSenses.back(), 20);
    for (const QString &l : lines)
        EXPECT_FALSE(l.startsWith(QStringLiteral("21"))) << l.toStdString();
}

TEST_F(DictionaryServiceTest, NoDefinitionGivesEmptyText)
{
    // QString compares a null and an empty string as equal, so these checks hold for either.
    EXPECT_EQ(definition(QStringLiteral("xqzzyvv")), QString());
    EXPECT_EQ(definition(QString()), QString());
    EXPECT_EQ(definition(QStringLiteral("   ")), QString());
    // A Swedish word that English lacks.
    EXPECT_EQ(definition(QStringLiteral("hundarna")), QString());
    // A word that is not in the dictionary is an ordinary answer and leaves no line in the log.
    EXPECT_TRUE(log().lines().isEmpty()) << log().lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DictionaryServiceTest, TheRangeChoosesTheWord)
{
    const QString bank = definition(QStringLiteral("bank"));
    const QString text = QStringLiteral("the bank");
    EXPECT_EQ(DictionaryServiceMBS::TextDefinition(text, 4, 4), bank);
    EXPECT_EQ(DictionaryServiceMBS::TextDefinition(text, 4, 40), bank);  // cut at the end
    // Position 8 is the length of "the bank", so no character is left to take.
    EXPECT_EQ(DictionaryServiceMBS::TextDefinition(text, 8, 1), QString());
    // A negative start is refused, not moved to 0.
    EXPECT_EQ(DictionaryServiceMBS::TextDefinition(text, -1, 4), QString());
    EXPECT_EQ(DictionaryServiceMBS::TextDefinition(text, 4, 0), QString());
    // A negative length does not mean "to the end", which would have given "bank" here.
    EXPECT_EQ(DictionaryServiceMBS::TextDefinition(text, 4, -2), QString());
}

TEST_F(DictionaryServiceTest, OnlyEnglishInAnyDialectIsCovered)
{
    struct Case
    {
        const char *code;
        bool covered;
    };
    // Only the part before the first "-" or "_" counts, whatever its case, and it must be exactly
    // "en": "eng" and "english" merely begin with it, "de-en" has it in the wrong place, and "-en"
    // has an empty first part.
    const Case cases[] = {
        { "en", true },
        { "EN", true },
        { "en-GB", true },
        { "en_US", true },
        { "en-au", true },
        { "en-GB-oxendict", true },
        { "sv", false },
        { "sv-SE", false },
        { "nb", false },
        { "de", false },
        { "cy", false },
        { "", false },
        { "-en", false },
        { "eng", false },
        { "english", false },
        { "de-en", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DictionaryServiceMBS::coversLanguage(QLatin1String(c.code)), c.covered) << c.code;
    // Answers of a test stand for the languages it names, English among them or not.
    DictionaryServiceMBS::setAnswersForTesting(
        [](const QString &) {
            return QStringLiteral("hus subst. byggnad.");
        },
        { QStringLiteral("sv-SE"), QStringLiteral("nb") });
    // The languages given are compared by their first part as well: "sv-SE" covers "sv", and "nb"
    // covers "NB-no".
    EXPECT_TRUE(DictionaryServiceMBS::coversLanguage(QStringLiteral("sv")));
    EXPECT_TRUE(DictionaryServiceMBS::coversLanguage(QStringLiteral("NB-no")));
    EXPECT_FALSE(DictionaryServiceMBS::coversLanguage(QStringLiteral("en-GB")));
    EXPECT_EQ(definition(QStringLiteral("hus")), QStringLiteral("hus subst. byggnad."));
    // The answers are set on the class, not on an object, so they would outlast this test. The
    // checks before this line are EXPECTs, which carry on after a failure, so the reset is still
    // reached.
    DictionaryServiceMBS::setAnswersForTesting(nullptr);
    EXPECT_TRUE(DictionaryServiceMBS::coversLanguage(QStringLiteral("en-GB")));
    EXPECT_FALSE(DictionaryServiceMBS::coversLanguage(QStringLiteral("sv")));
}

TEST_F(DictionaryServiceTest, MissingDatabaseIsLoggedOnceAndAnswersNothing)
{
    // Nothing creates this directory, and the constructor still gives a usable object that answers
    // every lookup below with empty text.
    const WordNet empty(path(QStringLiteral("nowhere")));
    EXPECT_FALSE(empty.isAvailable());
    EXPECT_EQ(DictionaryServiceMBS::definition(empty, QStringLiteral("bank")), QString());
    EXPECT_EQ(DictionaryServiceMBS::definition(empty, QStringLiteral("house")), QString());
    // One line for two lookups. An ASSERT, since first() below needs a list that is not empty.
    ASSERT_EQ(log().lines().size(), 1);
    EXPECT_TRUE(
        log().lines().first().startsWith(QStringLiteral("WordNet: cannot read index.noun")));
}

TEST_F(DictionaryServiceTest, DamagedEntriesAreSkipped)
{
    // The index points past the data, at a line of another offset, and at a good line.
    const QByteArray wrong = "00000001 03 n 01 beta 0 000 | wrongly placed\n        \n";
    // Each data line begins with its own offset in eight digits. The first line and the blank one
    // after it take 54 bytes, so this is "00000054", while the line at offset 0 claims to be at 1.
    const QByteArray good = QByteArray::number(wrong.size()).rightJustified(8, '0');
    write(QStringLiteral("data.noun"),
        wrong + good + " 03 n 01 gamma 0 000 | the third letter; \"gamma rays\"\n");
    // The words stand in sorted order below an indented licence line. "gamma" lists two offsets,
    // the misplaced line at 0 and then the good one.
    write(QStringLiteral("index.noun"),
        "  licence text\n"
        "alpha n 1 0 1 0 00009999\n"
        "beta n 1 0 1 0 00000000\n"
        "gamma n 2 0 2 0 00000000 "
            + good + "\n");
    const WordNet damaged(path(QStringLiteral("wordnet")));
    EXPECT_EQ(DictionaryServiceMBS::definition(damaged, QStringLiteral("alpha")), QString());
    EXPECT_EQ(DictionaryServiceMBS::definition(damaged, QStringLiteral("beta")), QString());
    // The skipped sense uses up no number, so the one that is left is sense 1.
    EXPECT_EQ(DictionaryServiceMBS::definition(damaged, QStringLiteral("gamma")),
        QStringLiteral("gamma noun 1 the third letter. • gamma rays."));
    // One line for each bad offset: alpha's, beta's and the first of gamma's. Offset 0 is reported
    // for beta and again for gamma.
    int invalid = 0;
    for (const QString &l : log().lines())
        invalid += l.contains(QStringLiteral("no valid entry")) ? 1 : 0;
    EXPECT_EQ(invalid, 3);
}

TEST(SortedLines, FindsEveryLineAndNoOther)
{
    // Sorted by bytes: "ab" comes before "abc" because a blank is lower than a letter, and the
    // two-byte letter comes after all ASCII, which holds only if bytes are compared as unsigned.
    // The last line has no line break and must still be found.
    const std::string text = "  header one\n  header two\nab x\nabc y\nb z\nba q\n\xc3\xa5 w";
    for (const char *key : { "ab", "abc", "b", "ba", "\xc3\xa5" }) {
        const auto line = macos::findSortedLine(text, key, ' ');
        ASSERT_TRUE(line) << key;
        EXPECT_EQ(line->substr(0, line->find(' ')), key);
    }
    // Keys that fall before, between and after the word lines. "a" is only the beginning of "ab",
    // and the last key is one byte value above the final line.
    for (const char *key : { "a", "abd", "bb", "c", "zzz", "\xc3\xa6" })
        EXPECT_FALSE(macos::findSortedLine(text, key, ' ')) << key;
    EXPECT_FALSE(macos::findSortedLine(std::string_view(), "a", ' '));
}

}  // namespace
