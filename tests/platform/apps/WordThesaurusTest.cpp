// The Word model's thesaurus scripts, run as one-off scripts through the program's script
// host: the meanings script and the synonym script as the program writes them, answered from
// the thesaurus of the document's language.
#include "platform/apps/docapps/WordApplication.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/Thesaurus.h"
#include "support/Fixture.h"

namespace {

using docapps::WordApplication;

// The word as a text literal: every backslash and double quote escaped.
QString literal(const QString &word)
{
    QString escaped = word;
    // Backslashes must go first. If quotes were escaped first, the backslash put before each quote
    // would be doubled by the next pass, and the quote would end the literal early: a"b would
    // become a\\"b instead of a\"b.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString indent(int blanks, const QString &text)
{
    return QString(blanks, QLatin1Char(' ')) + text;
}

// Both scripts share this line. The language is not written in it but taken from the selection
// when the script runs, so a test chooses the thesaurus by changing the document's language.
QString synonymInfoLine(const QString &word)
{
    return QStringLiteral("set synInfo to get synonym info object item to check ") + literal(word)
        + QStringLiteral(" language ID (language ID of selection)");
}

// The list of meanings is joined with "*" into one text, because run() reads strtext back as text
// and meanings() splits it there again. The synonym-info line has to stay the fourth entry (index
// 3), since a later test replaces it by that index.
QStringList meaningsScript(const QString &word)
{
    return { indent(0, "try"), indent(3, "tell application \"Microsoft Word\""),
        indent(6, "set strtext to \"\""), indent(6, synonymInfoLine(word)),
        indent(6, "set strtext to meanings of synInfo"),
        indent(6, "if (count of strtext) > 0 then"),
        indent(8, "set defaultDelim to AppleScript's text item delimiters"),
        indent(8, "set strtext to text items of strtext"),
        indent(8, "set AppleScript's text item delimiters to \"*\""),
        indent(8, "set strtext to strtext as text"),
        indent(8, "set AppleScript's text item delimiters to defaultDelim"),
        indent(8, "return strtext"), indent(6, "else"), indent(8, "return strtext"),
        indent(6, "end if"), indent(3, "end tell"), indent(0, "end try") };
}

// Meanings count from 1. The number stands both in the guard and in the look-up: with four
// meanings, 5 fails the guard and strtext keeps the "" set at the start, while 0 passes it and the
// look-up itself has to yield nothing.
QStringList synonymScript(const QString &word, qint64 meaning)
{
    const QString n = QString::number(meaning);
    return { indent(0, "try"), indent(3, "tell application \"Microsoft Word\""),
        indent(6, "set strtext to \"\""), indent(6, synonymInfoLine(word)),
        indent(6, "set meaningcount to get meaning count of synInfo"),
        indent(6, "if meaningcount >= " + n + " then"),
        indent(8, "set strtext to get synonym list from synInfo meaning index " + n),
        indent(8, "if (count of strtext) > 0 then"),
        indent(10, "set defaultDelim to AppleScript's text item delimiters"),
        indent(10, "set strtext to text items of strtext"),
        indent(10, "set AppleScript's text item delimiters to \"*\""),
        indent(10, "set strtext to strtext as text"),
        indent(10, "set AppleScript's text item delimiters to defaultDelim"),
        indent(10, "return strtext"), indent(8, "else"), indent(10, "return strtext"),
        indent(8, "end if"), indent(6, "else"), indent(8, "return strtext"), indent(6, "end if"),
        indent(3, "end tell"), indent(0, "end try") };
}

// A thesaurus that keeps the words it is asked and knows one meaning of each.
class RecordingThesaurus : public macos::Thesaurus
{
public:
    std::vector<macos::ThesaurusMeaning> meanings(const QString &word) const override
    {
        asked.append(word);
        // The asked word comes back as a synonym, so the script's answer shows whether it survived
        // the way out as well as the way in.
        return { { QStringLiteral("echo"), { QStringLiteral("echo"), word } } };
    }
    // Mutable because meanings() is const in the interface and still has to note each call.
    mutable QStringList asked;
};

class WordThesaurusTest : public testsupport::LectavoTest
{
protected:
    void SetUp() override
    {
        LectavoTest::SetUp();
        // The host and the registered application are set up outside the fixture object, so
        // TearDown() has to remove both, in the reverse order, before the base class finishes.
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        word = std::make_shared<WordApplication>();
        word->open(QStringLiteral("Document1"), QStringLiteral("I am happy today."));
        macos::registerScriptableApplication(word);
    }
    void TearDown() override
    {
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
        LectavoTest::TearDown();
    }
    // Runs lines as the program runs a one-off script: with the property strtext in front,
    // answering the property's text afterwards ("" when it does not compile).
    static QString run(QStringList lines)
    {
        // The property outlives the run, which is what lets the answer be read after execute().
        // The script's own return value is not used.
        lines.insert(0, QStringLiteral("property strtext : \"\""));
        macos::NSAppleScriptMBS script(lines);
        fw::Dictionary errors;
        // A script that does not compile answers with a marker text, so it cannot pass for the
        // empty answer that several tests expect.
        if (!script.compile(errors))
            return QStringLiteral("<does not compile>");
        script.execute();
        return script.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue();
    }
    static QStringList meanings(const QString &w)
    {
        const QString answer = run(meaningsScript(w));
        // The empty case is handled apart because splitting an empty text gives a list holding one
        // empty string, not an empty list.
        return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('*'));
    }
    static QStringList synonyms(const QString &w, qint64 n)
    {
        const QString answer = run(synonymScript(w, n));
        return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('*'));
    }
    // This is the same object that was registered, so a change a test makes through it, such as
    // another document language, applies to the next script run.
    std::shared_ptr<WordApplication> word;
};

TEST_F(WordThesaurusTest, EnglishMeaningsAndSynonymsOfEachMeaning)
{
    // The expected values come straight from the thesaurus, so the test compares the way through
    // the script with a direct call.
    const macos::Thesaurus *english = macos::Thesaurus::forLanguage(QStringLiteral("en-US"));
    ASSERT_NE(english, nullptr);
    const auto expected = english->meanings(QStringLiteral("happy"));
    // Other cases build on this count: for "happy", meaning 4 is the last one that answers and 5
    // is the first beyond it.
    ASSERT_EQ(expected.size(), 4u);

    const QStringList got = meanings(QStringLiteral("happy"));
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got.first(), QStringLiteral("cheerful"));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got.at(qsizetype(i)), expected[i].text);
        // The vector counts from 0 and the script from 1, so expected[0] is compared with meaning
        // 1 and expected[3] with meaning 4.
        EXPECT_EQ(synonyms(QStringLiteral("happy"), qint64(i + 1)), expected[i].synonyms);
    }
    const QStringList first = synonyms(QStringLiteral("happy"), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("glad")));
    EXPECT_TRUE(first.contains(QStringLiteral("joyful")));
    // The first meaning's own synonyms, as the Check window asks for them on opening.
    EXPECT_FALSE(synonyms(got.first(), 1).isEmpty());
}

TEST_F(WordThesaurusTest, SwedishDocumentGetsSwedishSynonyms)
{
    // The document is already open and registered here, so the scripts must read the language when
    // they run.
    word->documentLanguage = QStringLiteral("sv-SE");
    const QStringList got = meanings(QStringLiteral("glad"));
    ASSERT_EQ(got.size(), 1);
    const QStringList syn = synonyms(QStringLiteral("glad"), 1);
    EXPECT_TRUE(syn.contains(QStringLiteral("munter")));
    EXPECT_TRUE(syn.contains(QStringLiteral("på gott humör")));
    EXPECT_TRUE(syn.contains(got.first()));
    // The same word in an English document has English meanings.
    word->documentLanguage = QStringLiteral("en-GB");
    // "munter" would turn up here if the language of the earlier runs had been kept.
    EXPECT_FALSE(synonyms(QStringLiteral("glad"), 1).contains(QStringLiteral("munter")));
}

TEST_F(WordThesaurusTest, NothingFoundGivesEmptyText)
{
    struct Case
    {
        const char *name;
        QStringList lines;
    };
    const Case cases[] = {
        { "an unknown word's meanings", meaningsScript(QStringLiteral("xqzzyvv")) },
        { "an unknown word's synonyms", synonymScript(QStringLiteral("xqzzyvv"), 1) },
        { "a meaning beyond the count", synonymScript(QStringLiteral("happy"), 5) },
        { "meaning 0", synonymScript(QStringLiteral("happy"), 0) },
        { "an empty word", meaningsScript(QString()) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.lines), QString()) << c.name;
    // The counterpart to the case with 5: the last meaning still answers, so the empty texts above
    // do not come from a guard that is one too strict.
    EXPECT_FALSE(run(synonymScript(QStringLiteral("happy"), 4)).isEmpty());
}

TEST_F(WordThesaurusTest, ALanguageWithoutThesaurusHasNoMeanings)
{
    word->documentLanguage = QStringLiteral("xx-XX");
    EXPECT_EQ(run(meaningsScript(QStringLiteral("happy"))), QString());
    EXPECT_EQ(run(synonymScript(QStringLiteral("happy"), 1)), QString());
}

TEST_F(WordThesaurusTest, WithoutADocumentTheScriptEndsQuietly)
{
    word->closeDocument();
    EXPECT_EQ(run(meaningsScript(QStringLiteral("happy"))), QString());
    EXPECT_EQ(run(synonymScript(QStringLiteral("happy"), 1)), QString());
    // An empty answer alone would not show a quiet end, so the log must be free of failures too.
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(WordThesaurusTest, QuotesAndBackslashesReachTheThesaurusUnchanged)
{
    auto recording = std::make_shared<RecordingThesaurus>();
    // The lambda holds a shared pointer, so the raw pointer it returns stays valid as long as the
    // lambda is kept. Any language but en-US gets no thesaurus, so the answers below also show
    // which language was passed.
    word->thesaurusFor = [recording](const QString &language) -> const macos::Thesaurus * {
        return language == QLatin1String("en-US") ? recording.get() : nullptr;
    };
    // A raw string, so the \n in it is a backslash and a letter, not a line break. literal() makes
    // \\n of it, and without that step the script could read it as a line break.
    const QString odd = QStringLiteral(R"(say "hi" \ or \\ "\n")");
    EXPECT_EQ(run(meaningsScript(odd)), QStringLiteral("echo"));
    EXPECT_EQ(run(synonymScript(odd, 1)), QStringLiteral("echo*") + odd);
    // Each script asks the thesaurus once, and both times with the unescaped word.
    EXPECT_EQ(recording->asked, QStringList({ odd, odd }));
}

TEST_F(WordThesaurusTest, OtherStatementsAreRefusedBeforeAnyRuns)
{
    // The first statement would set strtext; the second is not one the model knows.
    const QStringList unknown = { "try", "tell application \"Microsoft Word\"",
        "set strtext to \"ran\"", "set strtext to name of active document", "end tell", "end try" };
    // If the statements were checked one by one as they ran, strtext would hold "ran" by now. The
    // empty text shows that the whole block was refused first.
    EXPECT_EQ(run(unknown), QString());
    // A synonym-info line in another form is no synonym look-up either.
    QStringList other = meaningsScript(QStringLiteral("happy"));
    // Index 3 is the synonym-info line of meaningsScript(). The rest of the script stays as it
    // was, so only this line can cause the refusal.
    other[3] = QStringLiteral(
        "set synInfo to get synonym info object item to check \"happy\" language ID english us");
    EXPECT_EQ(run(other), QString());
    // Outside a try block the refusal reaches the caller.
    macos::NSAppleScriptMBS script(
        QStringList { "property strtext : \"\"", "tell application \"Microsoft Word\"",
            "set strtext to name of active document", "end tell" });
    fw::Dictionary errors;
    // Compiling succeeds even with the unknown statement, as the refusal comes only from
    // execute(). With no try block to swallow it, the error lands in the dictionary passed there.
    ASSERT_TRUE(script.compile(errors));
    fw::Dictionary failure;
    script.execute(&failure);
    EXPECT_EQ(failure.Value(QLatin1String(macos::NSAppleScriptErrorNumber)).toInt(), -1708);
}

}  // namespace
