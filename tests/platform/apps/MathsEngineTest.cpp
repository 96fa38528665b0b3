// The maths speech engine: run as the program runs it (an argument list, the formula in Base64
// lines), and its answer routine in-process for the faults of the input.
#include "EngineAnswer.h"
#include "platform/framework/Process.h"
#include "support/Fixture.h"
#include "support/MathsSpeechCases.h"

#include <nlohmann/json.hpp>

namespace {

using testsupport::MathsSpeechCase;

const QString kEngine = QStringLiteral(LECTAVO_MATHS_ENGINE);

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
    const nlohmann::json object = nlohmann::json::parse(answer);
    EXPECT_TRUE(object.is_object()) << answer;
    EXPECT_EQ(object.size(), 1u) << answer;
    const auto member = object.begin();
    return { member.key(), QString::fromStdString(member.value().get<std::string>()) };
}

std::pair<std::string, QString> inProcess(
    const QString &formula, bool isLatex, const QString &locale = QStringLiteral("en"))
{
    return parsed(maths::answer(commandLine(formula, isLatex, locale)));
}

std::pair<std::string, QString> speech(const QString &text)
{
    return { "speech", text };
}

class MathsEngineTest : public testsupport::LectavoTest
{
protected:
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
    for (int i = 0; i < 20; ++i)
        formula += QStringLiteral("<mi>x</mi><mo>+</mo>");
    formula += QStringLiteral("<mn>1</mn></math>");
    QString expected;
    for (int i = 0; i < 20; ++i)
        expected += QStringLiteral("x plus ");
    expected += QStringLiteral("1");
    for (const char *end : { "\n", "\r\n" }) {
        const QString lines = base64Lines(formula.toUtf8(), end);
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
    EXPECT_EQ(inProcess(formula, false, QStringLiteral("SV")),
        speech(QStringLiteral("kvadratroten ur 2")));
}

TEST_F(MathsEngineTest, DamagedInputIsAnsweredWithAnError)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        const char *error;  // the start of the error text
    };
    const auto mathML = [](const char *formula) {
        return commandLine(QString::fromUtf8(formula), false, QStringLiteral("en"));
    };
    const auto latex = [](const char *formula) {
        return commandLine(QString::fromUtf8(formula), true, QStringLiteral("en"));
    };
    const QString deep = QStringLiteral("<math>") + QStringLiteral("<mrow>").repeated(100)
        + QStringLiteral("<mi>x</mi>") + QStringLiteral("</mrow>").repeated(100)
        + QStringLiteral("</math>");
    const QString huge = QStringLiteral("<math>") + QStringLiteral("<mi>x</mi>").repeated(20000)
        + QStringLiteral("</math>");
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
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.error))) << text.toStdString();
    }
}

TEST_F(MathsEngineTest, TheProgramAnswersAnErrorAsJSONAndEndsWithOne)
{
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
        for (qsizetype cut = 0; cut < formula.size(); ++cut) {
            const auto [member, text] = inProcess(formula.left(cut), false);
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

}  // namespace
