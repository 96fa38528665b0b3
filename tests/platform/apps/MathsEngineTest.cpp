// The maths speech engine: run as the program runs it (its formulas as records on standard
// input), on the command line (the formula in Base64 lines), and its answer routines
// in-process for the faults of the input and of the records' framing.
#include "EngineAnswer.h"
#include "platform/framework/Process.h"
#include "support/Fixture.h"
#include "support/MathsSpeechCases.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using testsupport::MathsSpeechCase;

// The path comes from the build. Tests that use it start the engine as a process of its own; the
// others call the maths routines inside the test program.
const QString kEngine = QStringLiteral(LECTAVO_MATHS_ENGINE);

// Cuts the Base64 text into lines of 76 characters, with the line end between lines and none after
// the last: 57 bytes encode to 76 characters and stay on one line, 58 encode to 80 and give lines
// of 76 and 4. Empty input gives an empty string.
QString base64Lines(const QByteArray &bytes, const char *lineEnd = "\n")
{
    const QByteArray encoded = bytes.toBase64();
    QString out;
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        if (at > 0)
            out += QString::fromLatin1(lineEnd);
        out += QString::fromLatin1(encoded.mid(at, 76));
    }
    return out;
}

// The line breaks of the Base64 stay inside one list entry, so the formula is a single argument
// however many lines it takes.
QStringList commandLine(const QString &formula, bool isLatex, const QString &locale)
{
    return { QStringLiteral("--domain=mathspeak"),
        (isLatex ? QStringLiteral("--latex=") : QStringLiteral("--mathML="))
            + base64Lines(formula.toUtf8()),
        QStringLiteral("--locale=") + locale };
}

// The one JSON object of an answer, as member name and text.
std::pair<std::string, QString> parsed(const std::string &answer)
{
    // parse() throws on text that is not JSON, and get() below on a value that is not a string, so
    // a malformed answer fails the test there. The checks between are EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    const nlohmann::json object = nlohmann::json::parse(answer);
    EXPECT_TRUE(object.is_object()) << answer;
    EXPECT_EQ(object.size(), 1u) << answer;
    const auto member = object.begin();
    return { member.key(), QString::fromStdString(member.value().get<std::string>()) };
}

// Takes the same arguments as the process does, so the Base64 decoding is exercised too, without
// the cost of starting a program for each formula.
std::pair<std::string, QString> inProcess(
    const QString &formula, bool isLatex, const QString &locale = QStringLiteral("en"))
{
    return parsed(maths::answer(commandLine(formula, isLatex, locale)));
}

// Shaped like the result of parsed(), so one comparison checks the member name together with the
// text.
std::pair<std::string, QString> speech(const QString &text)
{
    return { "speech", text };
}

std::pair<std::string, QString> failure(const char *text)
{
    return { "error", QString::fromUtf8(text) };
}

class MathsEngineTest : public testsupport::LectavoTest
{
protected:
    // Runs the engine twice for a case, once per language, on the same formula. Exit status and
    // answer are both checked, since a spoken formula must end with 0 where a refused one ends
    // with 1.
    static void expectSpoken(const MathsSpeechCase &c, bool isLatex)
    {
        SCOPED_TRACE(c.name);
        for (const auto &[locale, words] :
            { std::pair { "en", c.english }, std::pair { "sv", c.swedish } }) {
            const fw::ProcessResult run = fw::Process::Run(
                kEngine, commandLine(QString::fromUtf8(c.formula), isLatex, locale), 20000);
            EXPECT_EQ(run.ExitCode, 0) << locale;
            EXPECT_EQ(parsed(run.Output.toStdString()), speech(QString::fromUtf8(words))) << locale;
        }
    }
};

TEST_F(MathsEngineTest, MathMLIsReadAsATeacherReadsIt)
{
    for (const MathsSpeechCase &c : testsupport::kMathMLCases)
        expectSpoken(c, false);
}

TEST_F(MathsEngineTest, LatexIsReadAsATeacherReadsIt)
{
    for (const MathsSpeechCase &c : testsupport::kLatexCases)
        expectSpoken(c, true);
}

TEST_F(MathsEngineTest, TheBase64MayBeInLinesOfEitherEnd)
{
    // Long enough for several lines.
    QString formula = QStringLiteral("<math>");
    // Twenty pairs of 20 bytes and 23 bytes around them make 423 bytes, which is 564 Base64
    // characters and so eight lines.
    for (int i = 0; i < 20; ++i)
        formula += QStringLiteral("<mi>x</mi><mo>+</mo>");
    formula += QStringLiteral("<mn>1</mn></math>");
    QString expected;
    // Each pair is spoken as "x plus ", and the closing number ends the sentence without a
    // trailing space.
    for (int i = 0; i < 20; ++i)
        expected += QStringLiteral("x plus ");
    expected += QStringLiteral("1");
    for (const char *end : { "\n", "\r\n" }) {
        const QString lines = base64Lines(formula.toUtf8(), end);
        // Guards the test itself: a formula short enough for one line would pass without trying
        // any line end.
        ASSERT_TRUE(lines.contains(QLatin1Char('\n')));
        EXPECT_EQ(parsed(maths::answer({ QStringLiteral("--domain=mathspeak"),
                      QStringLiteral("--mathML=") + lines, QStringLiteral("--locale=en") })),
            speech(expected));
    }
}

TEST_F(MathsEngineTest, ALocaleWithoutRulesOfItsOwnIsReadInEnglish)
{
    const QString formula = QStringLiteral("<math><msqrt><mn>2</mn></msqrt></math>");
    EXPECT_EQ(inProcess(formula, false, QStringLiteral("de")),
        speech(QStringLiteral("the square root of 2")));
    // The locale is matched whatever its case: "SV" must give Swedish and not fall back to English
    // as "de" does.
    EXPECT_EQ(inProcess(formula, false, QStringLiteral("SV")),
        speech(QStringLiteral("kvadratroten ur 2")));
}

TEST_F(MathsEngineTest, DamagedInputIsAnsweredWithAnError)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        // An empty text here matches any error, for rows where only the refusal matters and not
        // its wording.
        const char *error;  // the start of the error text
    };
    const auto mathML = [](const char *formula) {
        return commandLine(QString::fromUtf8(formula), false, QStringLiteral("en"));
    };
    const auto latex = [](const char *formula) {
        return commandLine(QString::fromUtf8(formula), true, QStringLiteral("en"));
    };
    // A hundred mrow elements pass the limit of 64 levels, while the whole formula is only 1323
    // characters, so it is the depth that is refused and not the length.
    const QString deep = QStringLiteral("<math>") + QStringLiteral("<mrow>").repeated(100)
        + QStringLiteral("<mi>x</mi>") + QStringLiteral("</mrow>").repeated(100)
        + QStringLiteral("</math>");
    // The opposite of the one above: 200013 characters, but every mi sits directly in math, so
    // only the length can be the reason for the refusal.
    const QString huge = QStringLiteral("<math>") + QStringLiteral("<mi>x</mi>").repeated(20000)
        + QStringLiteral("</math>");
    // Rows that test the encoding spell out their arguments, because commandLine() would encode
    // any text correctly. The byte 0xff never occurs in UTF-8 and would be lost in a QString, so
    // that row encodes raw bytes. The row with an unknown domain also gives a formula, so that a
    // missing one cannot be the reason for its error.
    const Case cases[] = {
        { "unclosed element", mathML("<math><mi>x</mi>"), "Malformed MathML: " },
        { "mismatched tags", mathML("<math><mi>x</mo></math>"), "Malformed MathML: " },
        { "unknown character name", mathML("<math><mo>&bogus;</mo></math>"), "Malformed MathML: " },
        { "fraction of one part", mathML("<math><mfrac><mi>a</mi></mfrac></math>"),
            "<mfrac> needs 2 parts, not 1" },
        { "root of three parts",
            mathML("<math><mroot><mi>a</mi><mi>b</mi><mi>c</mi></mroot></math>"),
            "<mroot> needs 2 parts, not 3" },
        { "content markup", mathML("<math><apply><plus/><ci>x</ci></apply></math>"),
            "<apply> is not presentation markup" },
        { "not MathML", mathML("<html><p>x</p></html>"), "The formula does not start with" },
        { "no element", mathML("just words"), "" },
        { "text after the formula", mathML("<math><mi>x</mi></math><mi>y</mi>"), "" },
        { "empty", mathML(""), "" },
        { "nested too deep", commandLine(deep, false, QStringLiteral("en")),
            "The formula is nested deeper than 64 levels" },
        { "too long", commandLine(huge, false, QStringLiteral("en")),
            "The formula is longer than the engine reads" },
        { "not Base64",
            { QStringLiteral("--domain=mathspeak"), QStringLiteral("--mathML=PG1h%%dGg+"),
                QStringLiteral("--locale=en") },
            "The formula is not valid Base64" },
        { "not UTF-8",
            { QStringLiteral("--domain=mathspeak"),
                QStringLiteral("--mathML=") + base64Lines(QByteArray("<math><mi>\xff</mi></math>")),
                QStringLiteral("--locale=en") },
            "The formula is not valid UTF-8" },
        { "unknown option", { QStringLiteral("--speed=9") }, "Unknown option: --speed" },
        { "unknown domain",
            { QStringLiteral("--domain=clearspeak"), QStringLiteral("--latex=eA==") },
            "Unknown domain: clearspeak" },
        { "no formula", { QStringLiteral("--locale=en") }, "No formula" },
        { "fraction without its second part", latex("\\frac{a}"),
            "The formula ends where an argument is needed" },
        { "unknown command", latex("\\foo x"), "\\foo is not a command that can be read aloud" },
        { "open group", latex("{x"), "“}” is missing in the formula" },
        { "stray closing brace", latex("a}b"), "Unexpected “}” in the formula" },
        { "script with nothing after", latex("x^"),
            "The formula ends where an argument is needed" },
        { "script with nothing before", latex("^2"), "“^” has nothing before it" },
        { "left without right", latex("\\left( x"), "\\left has no \\right" },
        { "environment without end", latex("\\begin{pmatrix}1&2"), "\\begin{pmatrix} has no" },
        { "unknown environment", latex("\\begin{tikz}x\\end{tikz}"),
            "The environment “tikz” cannot be read aloud" },
        { "groups nested too deep",
            commandLine(QStringLiteral("{").repeated(200) + QStringLiteral("x")
                    + QStringLiteral("}").repeated(200),
                true, QStringLiteral("en")),
            "The formula is nested deeper than 64 levels" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [member, text] = parsed(maths::answer(c.arguments));
        EXPECT_EQ(member, "error");
        // startsWith() is true for an empty prefix, so this is what checks the text of the rows
        // that name no error.
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.error))) << text.toStdString();
    }
}

TEST_F(MathsEngineTest, TheProgramAnswersAnErrorAsJSONAndEndsWithOne)
{
    // The error is read from standard output, where a spoken answer comes too, so a caller can
    // parse the output whichever way the run ended.
    const fw::ProcessResult run = fw::Process::Run(kEngine,
        commandLine(
            QStringLiteral("<math><mfrac><mi>a</mi></mfrac>"), false, QStringLiteral("en")));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(parsed(run.Output.toStdString()).first, "error");
}

TEST_F(MathsEngineTest, EveryCutOfAFormulaIsAnsweredWithoutAFault)
{
    // A formula cut anywhere (a damaged copy) is read or refused, never a crash.
    for (const MathsSpeechCase &c : testsupport::kMathMLCases) {
        const QString formula = QString::fromUtf8(c.formula);
        // Cuts from the empty string up to one unit short of the whole, so "x+1" would be tried as
        // "", "x" and "x+". Units are QString's UTF-16 ones, not bytes.
        for (qsizetype cut = 0; cut < formula.size(); ++cut) {
            const auto [member, text] = inProcess(formula.left(cut), false);
            // Both members are accepted because a cut can leave a shorter formula that is still
            // complete. What is checked is that an answer comes, and parsed() checks that it is
            // one JSON object with one member.
            EXPECT_TRUE(member == "error" || member == "speech") << c.name << " " << cut;
        }
    }
    for (const MathsSpeechCase &c : testsupport::kLatexCases) {
        const QString formula = QString::fromUtf8(c.formula);
        for (qsizetype cut = 0; cut < formula.size(); ++cut) {
            const auto [member, text] = inProcess(formula.left(cut), true);
            EXPECT_TRUE(member == "error" || member == "speech") << c.name << " " << cut;
        }
    }
}

// A header of kind, a space, the length and a line feed, then the formula's bytes with nothing
// after them: "x" as LaTeX becomes "latex 1\nx". The length counts bytes and not characters, and
// the next header starts right after the last byte.
QByteArray recordOf(const QByteArray &bytes, bool isLatex)
{
    return (isLatex ? QByteArrayLiteral("latex ") : QByteArrayLiteral("mathml "))
        + QByteArray::number(bytes.size()) + '\n' + bytes;
}

const QStringList kRecordsCommandLine = { QStringLiteral("--domain=mathspeak"),
    QStringLiteral("--locale=en"), QStringLiteral("--input=records") };

// The answers of a run over records, one a line, and its exit status.
std::pair<std::vector<std::string>, int> overRecords(
    const QByteArray &input, const QStringList &arguments = kRecordsCommandLine)
{
    // toStdString() keeps the whole length, NULs included, so formulas with such bytes reach the
    // engine uncut.
    std::istringstream in(input.toStdString());
    std::ostringstream out;
    const int status = maths::answerRecords(arguments, in, out);
    std::vector<std::string> lines;
    std::istringstream answers(out.str());
    // An answer with a raw line break in it would be split here and show up as one answer too
    // many.
    for (std::string line; std::getline(answers, line);)
        lines.push_back(line);
    return { lines, status };
}

// Goes past both Base64 and the framing, to give the answer a record should match. fromUtf8()
// replaces invalid bytes, so this cannot predict the answer to a record that is not UTF-8.
std::string alone(const QByteArray &bytes, bool isLatex)
{
    return maths::answerFormula(QString::fromUtf8(bytes), isLatex, maths::Language::English);
}

TEST_F(MathsEngineTest, TheProgramReadsItsFormulasAsRecordsOnItsInput)
{
    // Records and expected answers are added in the same order, MathML first and LaTeX after, all
    // for a single run of the engine.
    QByteArray input;
    std::vector<std::pair<std::string, QString>> expected;
    for (const MathsSpeechCase &c : testsupport::kMathMLCases) {
        input += recordOf(c.formula, false);
        expected.push_back(speech(QString::fromUtf8(c.swedish)));
    }
    for (const MathsSpeechCase &c : testsupport::kLatexCases) {
        input += recordOf(c.formula, true);
        expected.push_back(speech(QString::fromUtf8(c.swedish)));
    }
    const fw::ProcessResult run = fw::Process::Run(kEngine,
        { QStringLiteral("--domain=mathspeak"), QStringLiteral("--locale=sv"),
            QStringLiteral("--input=records") },
        20000, input);
    EXPECT_EQ(run.ExitCode, 0) << run.ErrorOutput.toStdString();
    std::vector<std::pair<std::string, QString>> answers;
    for (const QString &line : run.Output.split(u'\n', Qt::SkipEmptyParts))
        answers.push_back(parsed(line.toStdString()));
    // Comparing the whole lists also catches an answer that is missing, doubled or out of order.
    EXPECT_EQ(answers, expected);
}

TEST_F(MathsEngineTest, NoFormulaTextBreaksTheFraming)
{
    // Header-like text, line breaks of every kind, NULs and bytes that are not UTF-8, each
    // answered as that formula alone is, and the records after it still in step.
    const QByteArray formulas[] = {
        "<math><mtext>latex 3\nabc\nmathml 2\n</mtext></math>",
        QByteArray("x\0y", 3),
        "\\frac{a}{b}\r\nlatex 99999999\n",
        "<math><mi>\xff</mi></math>",
        "",
        "\n\n\n",
        "mathml 5\n<mi>",
        "\\sqrt{2}",
    };
    QByteArray input;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(formulas); ++i) {
        // The position picks the kind: even entries go as MathML and odd ones as LaTeX. Inserting
        // a formula above shifts the kind of all that follow, and the entry that is not UTF-8 must
        // stay at index 3 for the expected error below.
        const bool isLatex = i % 2 == 1;
        input += recordOf(formulas[i], isLatex);
        expected.push_back(
            i == 3 ? R"({"error":"The formula is not valid UTF-8"})" : alone(formulas[i], isLatex));
    }
    const auto [answers, status] = overRecords(input);
    EXPECT_EQ(answers, expected);
    // One refused record is enough for status 1, even though the run goes on and the last formula
    // is spoken.
    EXPECT_EQ(status, 1);
    // Checked against fixed words as well, since the last answer is right only if every length
    // before it was followed exactly.
    EXPECT_EQ(parsed(answers.back()), speech(QStringLiteral("the square root of 2")));
}

TEST_F(MathsEngineTest, ARecordLongerThanTheEngineReadsIsSkippedAndAnswered)
{
    // 98013 bytes, which must still be read, against 150013 below, which must not: the engine's
    // limit has to lie between the two.
    const QByteArray longest = "<math>" + QByteArray("<mi>x</mi>").repeated(9800) + "</math>";
    const QByteArray huge = "<math>" + QByteArray("<mi>x</mi>").repeated(15000) + "</math>";
    const auto [answers, status] = overRecords(
        recordOf(longest, false) + recordOf(huge, false) + recordOf("\\sqrt{2}", true));
    // The third answer shows that the skipped formula was consumed to its last byte: stopping
    // short would leave its remains to be taken for a header.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(parsed(answers[0]).first, "speech");
    EXPECT_EQ(parsed(answers[1]), failure("The formula is longer than the engine reads"));
    EXPECT_EQ(parsed(answers[2]), speech(QStringLiteral("the square root of 2")));
    EXPECT_EQ(status, 1);
}

TEST_F(MathsEngineTest, InputThatCannotBeFramedEndsTheRunWithOneError)
{
    // A complete record, "latex 1\nx", placed before a fault to show that formulas already read
    // keep their answers.
    const QByteArray good = recordOf("x", true);
    struct Case
    {
        const char *name;
        QByteArray input;
        std::size_t spoken;  // answers before the error
        const char *error;  // "" none
    };
    // After a framing fault the engine cannot tell where the next record starts, so it gives one
    // error and stops. The stray line end shows it: the good record behind it gets no answer,
    // leaving one spoken and not two. "latex 5\nab" promises five bytes and has two. Empty input
    // is no fault.
    const Case cases[] = {
        { "nothing", "", 0, "" },
        { "records only", good + good, 2, "" },
        { "unknown kind", good + "tex 1\nx", 1, "The input is not a formula record" },
        { "no length", good + "latex \nx", 1, "The input is not a formula record" },
        { "a sign", "latex -1\nx", 0, "The input is not a formula record" },
        { "a header without its line end", good + "latex 1", 1,
            "The input is not a formula record" },
        { "an endless header", QByteArray("latex ") + QByteArray("1").repeated(100000), 0,
            "The input is not a formula record" },
        { "a length past the end", good + "latex 5\nab", 1, "The input ends inside a formula" },
        { "a huge length past the end", "mathml 999999999999\nab", 0,
            "The input ends inside a formula" },
        { "a stray line end", good + "\n" + good, 1, "The input is not a formula record" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [answers, status] = overRecords(c.input);
        // The first character of an empty error is the terminating zero, so such rows add nothing:
        // "records only" expects 2 + 0 answers, "unknown kind" 1 + 1.
        ASSERT_EQ(answers.size(), c.spoken + (*c.error ? 1 : 0));
        for (std::size_t i = 0; i < c.spoken; ++i)
            EXPECT_EQ(parsed(answers[i]), speech(QStringLiteral("x")));
        if (*c.error) {
            EXPECT_EQ(parsed(answers.back()), failure(c.error));
        }
        // Input without any record also ends with 0.
        EXPECT_EQ(status, *c.error ? 1 : 0);
    }
}

TEST_F(MathsEngineTest, TheOptionsOfARunOverRecords)
{
    const QByteArray input = recordOf("<math><msqrt><mn>2</mn></msqrt></math>", false);
    // Leaves out --domain, which is therefore optional, and compares the raw line, so the exact
    // form of the JSON is checked along with the words.
    EXPECT_EQ(
        overRecords(input, { QStringLiteral("--locale=sv"), QStringLiteral("--input=records") })
            .first,
        std::vector<std::string>({ R"({"speech":"kvadratroten ur 2"})" }));
    const struct
    {
        QStringList arguments;
        const char *error;
    } cases[] = {
        { { QStringLiteral("--input=records"), QStringLiteral("--latex=eA==") },
            "Give the formula on the command line or as records, not both" },
        { { QStringLiteral("--input=records"), QStringLiteral("--domain=clearspeak") },
            "Unknown domain: clearspeak" },
        { { QStringLiteral("--input=lines") }, "Unknown option: --input" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        // The input holds a good record each time, yet the error is the only answer: the options
        // are refused before any formula is answered.
        const auto [answers, status] = overRecords(input, c.arguments);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(parsed(answers[0]), failure(c.error));
        EXPECT_EQ(status, 1);
    }
    // The command line's road refuses records.
    EXPECT_EQ(parsed(maths::answer(kRecordsCommandLine)).first, "error");
}

}  // namespace
