// Maths in a text read aloud: the conversion of MathML blocks and marker tokens through the
// real engine program, the command line it gets, its answers, its faults and its time limit.
#include "scanning/MathsMod.h"

#include "app/support/AppFixture.h"
#include "core/GlobalMod.h"
#include "platform/framework/MessageDialog.h"
#include "support/MathsSpeechCases.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cerrno>
#include <csignal>

namespace {

using testsupport::MathsSpeechCase;

// The blank and the full stop inside speech that must stay one word. Most expected one-word
// results are built from these constants; TheMarkerTokensOfTheText spells them out, so a changed
// marker must be changed there as well.
const QString kWordSplit = QStringLiteral("__altTextWordSplit__");
const QString kFullStop = QStringLiteral("__altTextFullStop__");

// The one-word form the conversion gives when its second argument is true: "0.5 plus y" becomes
// "0__altTextFullStop__5__altTextWordSplit__plus__altTextWordSplit__y". The parameter is taken by
// value because replace edits in place.
QString asOneWord(QString words)
{
    return words.replace(QLatin1Char(' '), kWordSplit).replace(QLatin1Char('.'), kFullStop);
}

// Percent-encodes the formula's UTF-8 bytes, so that no blank or backslash is left to break the
// token apart: "x^2" of kind "latex" gives "x%5E2~latex". A "~" inside the formula would stay as
// it is, since toPercentEncoding leaves it alone.
QString token(const char *latex, const char *kind)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(latex))) + QLatin1Char('~')
        + QString::fromLatin1(kind);
}

// SetUp chooses no engine: a test calls useRealEngine or useFakeEngine before its first
// conversion, sets a path itself, or leaves the path to be looked up in the program tree.
class MathsModTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Every dialog is answered at once with its action button and its text kept, so a fault
        // shown to the user can be checked without anyone there to press a button.
        fw::setMessageDialogResponder([this](const fw::MessageDialog &d, fw::DesktopWindow *) {
            messages.push_back(d.Message);
            return fw::MessageDialog::Buttons::Action;
        });
        // The language is global state. Setting it here gives each test English speech unless the
        // test itself asks for another language.
        GlobalMod::state().appLanguage = QStringLiteral("en");
    }
    void TearDown() override
    {
        // The responder holds a pointer to this test object, so it has to go before the object
        // does; a later dialog would otherwise write into a destroyed list.
        fw::setMessageDialogResponder(nullptr);
        AppTest::TearDown();
    }

    static void useRealEngine()
    {
        MathsMod::state().speechEngineEXE = fw::FolderItem(QStringLiteral(LECTAVO_MATHS_ENGINE));
    }
    // The stand-in engine, answering answer; its arguments and process id go to the record.
    void useFakeEngine(const QString &answer, int sleepMs = 0)
    {
        MathsMod::state().speechEngineEXE
            = fw::FolderItem(QStringLiteral(LECTAVO_FAKE_MATHS_ENGINE));
        // The answer, the delay and the record's place travel as environment variables, which a
        // started process inherits. They therefore have to be set before the conversion they are
        // meant for, and can be changed between two conversions.
        setEnv("LECTAVO_FAKE_ENGINE_ANSWER", answer);
        setEnv("LECTAVO_FAKE_ENGINE_SLEEP_MS", QString::number(sleepMs));
        setEnv("LECTAVO_FAKE_ENGINE_RECORD", recordFile());
    }
    QString recordFile() const { return path(QStringLiteral("engine-record.json")); }
    // A record that cannot be opened gives an empty object, from which runs() reads 0 and
    // recordedFormulas() an empty list.
    QJsonObject record() const
    {
        QFile f(recordFile());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()
                                           : QJsonObject();
    }

    // The formulas of the last run's input, as "mathml <formula>" or "latex <formula>", read
    // by their records' lengths.
    QStringList recordedFormulas() const
    {
        // The input is kept in Base64 because a JSON string could not carry arbitrary bytes;
        // decoding gives back line breaks and UTF-8 exactly as the engine got them.
        const QByteArray input
            = QByteArray::fromBase64(record().value(QStringLiteral("input")).toString().toLatin1());
        QStringList out;
        qsizetype at = 0;
        // Each record is a header line with kind and length, followed at once by that many bytes.
        // In "latex 3\nx^2" the line ends at 7 and the length is 3, so the next record starts at 7
        // + 1 + 3 = 11.
        while (at < input.size()) {
            const qsizetype lineEnd = input.indexOf('\n', at);
            const QList<QByteArray> header = input.mid(at, lineEnd - at).split(' ');
            // A header without its line break or without exactly two fields ends the reading. The
            // mark put in the list makes the caller's comparison fail visibly instead of looping
            // or passing on half an input.
            if (lineEnd < 0 || header.size() != 2)
                return out << QStringLiteral("(damaged input)");
            // The length counts bytes, not characters: "Å" takes two. That is why the text is cut
            // as a QByteArray and decoded only afterwards.
            const qsizetype length = header[1].toLongLong();
            out << QString::fromUtf8(header[0] + ' ' + input.mid(lineEnd + 1, length));
            // Jumps by the stated length and never searches for the next header, so a formula that
            // itself holds a line like "latex 3" is not split.
            at = lineEnd + 1 + length;
        }
        return out;
    }
    // The count goes on across the runs of one test, while the recorded input is that of the last
    // run only.
    qint64 runs() const { return record().value(QStringLiteral("runs")).toInteger(); }

    // The dialogs' texts in the order shown. They pile up over a whole test, so one that checks
    // several conversions separately clears the list in between.
    QStringList messages;
};

TEST_F(MathsModTest, MathMLBlocksAreReadInTheProfilesLanguage)
{
    useRealEngine();
    for (const MathsSpeechCase &c : testsupport::kMathMLCases) {
        SCOPED_TRACE(c.name);
        const QString formula = QString::fromUtf8(c.formula);
        // The round before left the language at Swedish, so English has to be set again for each
        // case.
        GlobalMod::state().appLanguage = QStringLiteral("en");
        EXPECT_EQ(
            MathsMod::GetLanguageTextFromMathsCode(formula, false), QString::fromUtf8(c.english));
        EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(formula, true),
            asOneWord(QString::fromUtf8(c.english)));
        GlobalMod::state().appLanguage = QStringLiteral("sv");
        EXPECT_EQ(
            MathsMod::GetLanguageTextFromMathsCode(formula, false), QString::fromUtf8(c.swedish));
    }
    // A fault is shown in a dialog or written to the log and not returned as text, so both have to
    // be empty for the readings to count as undisturbed.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(MathsModTest, MarkerTokensOfEveryKindAreReadAsLatex)
{
    useRealEngine();
    const char *const kinds[] = { "equation", "handwriting", "graph", "null", "companion", "latex",
        "speech", "LaTeX", "numoran" };
    std::size_t k = 0;
    for (const MathsSpeechCase &c : testsupport::kLatexCases) {
        // Walks through the nine kinds in turn, the tenth case starting again at "equation". Every
        // kind is tried only as long as there are at least nine LaTeX cases.
        const char *kind = kinds[k++ % std::size(kinds)];
        SCOPED_TRACE(std::string(c.name) + " ~" + kind);
        const QString word = token(c.formula, kind);
        GlobalMod::state().appLanguage = QStringLiteral("en");
        EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(QStringLiteral("see ") + word, false),
            QStringLiteral("see ") + QString::fromUtf8(c.english));
        EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(word, true),
            asOneWord(QString::fromUtf8(c.english)));
        GlobalMod::state().appLanguage = QStringLiteral("sv");
        // The token stands first here and last in the English check, so text on either side of a
        // token is seen to survive.
        EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(word + QStringLiteral(" nu"), false),
            QString::fromUtf8(c.swedish) + QStringLiteral(" nu"));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MathsModTest, ATextWithTwoBlocksAndTokensReadsWithTheirSpeechInPlace)
{
    useRealEngine();
    // Both tokens go into one call of arg. An encoded token holds sequences such as "%5C" and
    // "%7B", which a second, chained arg could take for place markers of its own.
    const QString text = QStringLiteral(
        "\n\nSolve <math><msup><mi>x</mi><mn>2</mn></msup><mo>=</mo><mn>4</mn></math> and "
        "then <math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>, with %1 and %2 now.\n")
                             .arg(token("\\sqrt{2}", "latex"), token("x_1", "equation"));
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(text, false),
        QStringLiteral("Solve x squared equals 4 and then the fraction a over b, with the square "
                       "root of 2 and x sub 1 now."));
    // Only the blanks within a formula's speech become markers; those of the surrounding sentence
    // stay, so the text can still be split into words there.
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(text, true),
        QStringLiteral("Solve %1 and then %2, with %3 and %4 now.")
            .arg(asOneWord(QStringLiteral("x squared equals 4")),
                asOneWord(QStringLiteral("the fraction a over b")),
                asOneWord(QStringLiteral("the square root of 2")), asOneWord("x sub 1")));
    // The language governs the maths alone: the English words around the formulas come back
    // unchanged.
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(text, false),
        QStringLiteral("Solve x i kvadrat är lika med 4 and then a genom b, with kvadratroten ur "
                       "2 and x index 1 now."));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MathsModTest, ABlockTheWordListMarkedIsReadAsWritten)
{
    useRealEngine();
    // The word list wrote the block's spaces and full stops as markers.
    const QString block = QStringLiteral("<math") + kWordSplit
        + QStringLiteral("display=\"block\"><mn>0") + kFullStop
        + QStringLiteral("5</mn><mo>+</mo><mi>y</mi></math>");
    // The markers have to be turned back before the engine reads the block: the number arrives as
    // 0.5, and its full stop is marked again in the speech that comes out.
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(block, true),
        asOneWord(QStringLiteral("0.5 plus y")));
}

TEST_F(MathsModTest, ADamagedBlockIsLeftOutWithTheEnginesErrorShownOnce)
{
    useRealEngine();
    const QString damaged = QStringLiteral("<math><mfrac><mi>a</mi></mfrac></math>");
    // A block that fails is replaced by nothing and the blanks on both sides stay, hence the
    // double blanks in the result. The sound block in the same text is still read.
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(QStringLiteral("Look ") + damaged
                      + QStringLiteral(" and ") + damaged
                      + QStringLiteral(" and <math><mi>x</mi></math> here"),
                  false),
        QStringLiteral("Look  and  and x here"));
    // The same fault twice in one text is told once.
    EXPECT_EQ(messages, QStringList({ "Error: (01) <mfrac> needs 2 parts, not 1" }));
    messages.clear();
    EXPECT_EQ(
        MathsMod::GetLanguageTextFromMathsCode(
            QStringLiteral("a <math><mi>x</mo></math> b %1 c").arg(token("\\frac{a}", "latex")),
            false),
        QStringLiteral("a  b  c"));
    // Two different faults give two messages, the block's before the token's. The assertion stops
    // the test here because the next lines index into the list.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error: (01) Malformed MathML: ")));
    EXPECT_EQ(
        messages[1], QStringLiteral("Error: (01) The formula ends where an argument is needed"));
    // A fault in the formula is told to the user and is no failure of the program, so nothing is
    // logged.
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(MathsModTest, WithoutTheEngineEachTextTellsItOnceAndLeavesTheMathsOut)
{
    MathsMod::state().speechEngineEXE = fw::FolderItem(path(QStringLiteral("no-engine")));
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(
                  QStringLiteral("a <math><mi>x</mi></math> b <math><mi>y</mi></math> c %1")
                      .arg(token("x^2", "latex")),
                  false),
        QStringLiteral("a  b  c "));
    // Three formulas in one text, two blocks and a token, give a single message.
    EXPECT_EQ(messages, QStringList({ "Error: (02) Can't locate speech-rule-engine" }));
    // A formula converted on its own tells it each time.
    EXPECT_EQ(MathsMod::ConvertMathToWritten(QStringLiteral("x^2"), true), QString());
    EXPECT_EQ(MathsMod::ConvertMathToWritten(QStringLiteral("x^2"), true), QString());
    // One message from the text and one from each of the two single conversions.
    EXPECT_EQ(messages.size(), 3);
}

TEST_F(MathsModTest, TheEngineIsLookedUpInTheProgramTreeOnceAndTestedEachTime)
{
    // The program tree of the build holds the engine.
    const fw::FolderItem built(QStringLiteral(LECTAVO_BUILD_DIR));
    // The program's folder is given as parent and name, which the look-up joins again before it
    // adds lib/lectavo/helpers. No engine path is set beforehand, as that would bypass the
    // look-up.
    GlobalMod::state().appFolder = built.Parent();
    GlobalMod::state().appName = built.Name();
    EXPECT_EQ(MathsMod::ConvertMathToWritten(QStringLiteral("\\sqrt{2}"), true),
        QStringLiteral("the square root of 2"));
    EXPECT_EQ(MathsMod::state().speechEngineEXE.NativePath(),
        QDir(QStringLiteral(LECTAVO_BUILD_DIR))
            .filePath(QStringLiteral("lib/lectavo/helpers/") + MathsMod::speechEngineName()));

    // A tree without it: the place is kept, and found once the engine is there.
    MathsMod::resetState();
    const QString tree = path(QStringLiteral("tree"));
    GlobalMod::state().appFolder = fw::FolderItem(tree);
    GlobalMod::state().appName = QStringLiteral("Lectavo");
    EXPECT_EQ(MathsMod::ConvertMathToWritten(QStringLiteral("x"), true), QString());
    EXPECT_EQ(messages, QStringList({ "Error: (02) Can't locate speech-rule-engine" }));
    const QString helpers = tree + QStringLiteral("/Lectavo/lib/lectavo/helpers");
    // The path is remembered although no file is there yet; the copy below is made to exactly this
    // place.
    EXPECT_EQ(MathsMod::state().speechEngineEXE.NativePath(),
        helpers + QLatin1Char('/') + MathsMod::speechEngineName());
    // QFile::copy creates no folders, so the copy would fail without this step.
    ASSERT_TRUE(QDir().mkpath(helpers));
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(LECTAVO_MATHS_ENGINE), MathsMod::state().speechEngineEXE.NativePath()));
    // With the folder emptied a new look-up could not lead to the engine, so the reading below can
    // only come from the remembered path, tested again.
    GlobalMod::state().appFolder = {};  // no second look-up
    EXPECT_EQ(MathsMod::ConvertMathToWritten(QStringLiteral("x"), true), QStringLiteral("x"));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MathsModTest, TheEngineGetsTheFormulasAsRecordsOnItsInput)
{
    useFakeEngine(QStringLiteral("{\"speech\":\"spoken\"}"));
    // Shell syntax, line breaks and what looks like a record's header stay inside the formula.
    const QString formula = QStringLiteral("<math><mtext>$(touch x) `id` \"q\" 'a' ; | &amp; "
                                           "ÅÄÖ\nlatex 3\nabc\r\n</mtext>")
        + QStringLiteral("<mi>x</mi>").repeated(10) + QStringLiteral("</math>");
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    EXPECT_EQ(MathsMod::ConvertMathToWritten(formula, false), QStringLiteral("spoken"));
    // The formula is in none of the arguments; it reaches the engine on its input alone, whatever
    // characters it holds.
    EXPECT_EQ(record().value(QStringLiteral("arguments")).toArray(),
        QJsonArray({ "--domain=mathspeak", "--locale=sv", "--input=records" }));
    EXPECT_EQ(recordedFormulas(), QStringList({ QStringLiteral("mathml ") + formula }));

    EXPECT_EQ(
        MathsMod::ConvertMathToWritten(QStringLiteral("x^2"), true), QStringLiteral("spoken"));
    EXPECT_EQ(recordedFormulas(), QStringList({ "latex x^2" }));
    // Had a shell run the "touch x" in the formula with the case's folder as its working
    // directory, this file would exist.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x"))));
}

TEST_F(MathsModTest, ATextsFormulasGoToTheEngineInOneRunEachOnce)
{
    // One fixed answer for every formula is enough here, since the test counts runs and compares
    // what was sent.
    useFakeEngine(QStringLiteral("{\"speech\":\"s\"}"));
    QString text;
    QStringList expected;
    for (int i = 0; i < 150; ++i) {
        const QString n = QString::number(i);
        // arg fills both %1 and leaves "%5E2" alone, because it replaces only the lowest-numbered
        // marker. For 7 the token becomes "7%5E2~latex", which decodes to "7^2".
        text += QStringLiteral("a <math><mn>%1</mn></math> b %1%5E2~latex ").arg(n);
        expected << QStringLiteral("mathml <math><mn>%1</mn></math>").arg(n);
    }
    // All blocks come before all tokens in the input, though they alternate in the text, so the
    // expected list is filled by two loops.
    for (int i = 0; i < 150; ++i)
        expected << QStringLiteral("latex %1^2").arg(i);
    // The same formula again costs nothing more.
    text += QStringLiteral("<math><mn>0</mn></math> 0%5E2~latex");
    const QString spoken = MathsMod::GetLanguageTextFromMathsCode(text, false);
    EXPECT_EQ(spoken, QStringLiteral("a s b s ").repeated(150) + QStringLiteral("s s"));
    EXPECT_EQ(runs(), 1);
    // 300 formulas for 302 places: the two repeated at the end of the text are not sent again.
    EXPECT_EQ(recordedFormulas(), expected);

    // Word by word and then as a whole, in one pass: still one run.
    {
        // Lives until the end of the block. While it does, results of ConvertAhead serve the later
        // conversions; what was converted before it began is not reused, which is why the pass
        // costs a run of its own.
        const MathsMod::ConversionPass pass;
        QStringList words = text.split(u' ');
        MathsMod::ConvertAhead(words);
        for (QString &word : words)
            word = MathsMod::GetLanguageTextFromMathsCode(word, true);
        // 150 blocks, 150 tokens and the two repeats. The blocks hold no blanks, so splitting at
        // blanks leaves each of them a whole word.
        EXPECT_EQ(words.count(QStringLiteral("s")), 302);
        EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(text, false), spoken);
    }
    EXPECT_EQ(runs(), 2);
    // Outside a pass there is nothing to convert ahead for.
    MathsMod::ConvertAhead({ text });
    // The count has not moved: without a pass to keep the results, ConvertAhead starts no engine.
    EXPECT_EQ(runs(), 2);
}

TEST_F(MathsModTest, FormulasThatLookLikeFramingReachTheEngineWhole)
{
    useRealEngine();
    // Each is read in company as the engine reads it alone, in a run of its own.
    const QString latex = QStringLiteral("\\frac{a}{b}\nlatex 4\n+x");
    const QString mathML[] = { QStringLiteral("<math><mtext>mathml 9\nlatex 1\n</mtext></math>"),
        QStringLiteral("<math><mi>y</mi>\r\n<mo>+</mo><mn>2</mn></math>") };
    const QString text
        = QStringLiteral("%1 and %2 and %3")
              .arg(mathML[0],
                  QString::fromLatin1(QUrl::toPercentEncoding(latex)) + QStringLiteral("~latex"),
                  mathML[1]);
    QStringList alone;
    alone << MathsMod::ConvertMathToWritten(mathML[0], false)
          << MathsMod::ConvertMathToWritten(latex, true)
          << MathsMod::ConvertMathToWritten(mathML[1], false);
    // A failed conversion gives an empty text, and three of them joined would equal the reading of
    // a text whose formulas all failed. This check rules out such a match.
    EXPECT_FALSE(alone.contains(QString()));
    EXPECT_EQ(
        MathsMod::GetLanguageTextFromMathsCode(text, false), alone.join(QStringLiteral(" and ")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(MathsModTest, TheLocaleIsTheProfilesTwoLettersOrEnglish)
{
    useFakeEngine(QStringLiteral("{\"speech\":\"s\"}"));
    const struct
    {
        const char *appLanguage;
        // The first two characters count, in lower case: "en_GB" gives "en" and "NO" gives "no". A
        // shorter language, or one with something other than a letter among those two, as in "d;"
        // and "ö1", falls back to "en".
        const char *locale;
    } cases[] = { { "sv", "sv" }, { "en_GB", "en" }, { "NO", "no" }, { "-x", "en" }, { "e", "en" },
        { "", "en" }, { "d;", "en" }, { "ö1", "en" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.appLanguage);
        GlobalMod::state().appLanguage = QString::fromUtf8(c.appLanguage);
        // Stops at a failure, since the record read next would otherwise be that of an earlier
        // round.
        ASSERT_EQ(MathsMod::ConvertMathToWritten(QStringLiteral("x"), true), QStringLiteral("s"));
        EXPECT_EQ(record().value(QStringLiteral("arguments")).toArray()[1].toString(),
            QStringLiteral("--locale=") + QString::fromLatin1(c.locale));
    }
}

TEST_F(MathsModTest, AnEmptyFormulaStartsNoEngine)
{
    useFakeEngine(QStringLiteral("{\"speech\":\"never\"}"));
    EXPECT_EQ(MathsMod::ConvertMathToWritten(QString(), true), QString());
    // A token with nothing before its "~" is still a token: it is taken out of the text, but there
    // is no formula to send.
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(QStringLiteral("a ~latex b"), false),
        QStringLiteral("a  b"));
    EXPECT_FALSE(QFile::exists(recordFile()));
}

TEST_F(MathsModTest, TheEnginesAnswers)
{
    struct Case
    {
        const char *name;
        const char *answer;
        const char *spoken;
        const char *message;  // "" none
        const char *failure;  // the start of the logged line, "" none
    };
    // An answer ends in one of three ways: its speech is returned, its non-empty error is shown as
    // message 01, or, when it is missing or no JSON object, a failure is logged and nothing shown.
    // Numbers are taken as text, and an object without either member gives empty speech without
    // complaint.
    const Case cases[] = {
        { "speech", "{\"speech\":\"x squared\"}", "x squared", "", "" },
        { "white space round it", "  \n{\"speech\":\"x\"}\n\n", "x", "", "" },
        { "an empty error", "{\"error\":\"\",\"speech\":\"y\"}", "y", "", "" },
        { "a number", "{\"speech\":12}", "12", "", "" },
        { "no members", "{}", "", "", "" },
        { "nothing", "", "", "",
            "MathsMod.ConvertMathToWritten Error (74): The maths speech engine answered 0 of 1 "
            "formulas" },
        { "only white space", " \n\t", "", "",
            "MathsMod.ConvertMathToWritten Error (74): The maths speech engine answered 0 of 1 "
            "formulas" },
        { "an error", "{\"error\":\"bad formula\",\"speech\":\"z\"}", "", "Error: (01) bad formula",
            "" },
        { "an error number", "{\"error\":5}", "", "Error: (01) 5", "" },
        { "an array", "[1,2]", "", "",
            "MathsMod.ConvertMathToWritten Error (74): The maths speech engine's answer is not "
            "a JSON object" },
        { "not JSON", "x squared", "", "",
            "MathsMod.ConvertMathToWritten Error (74): The maths speech engine's answer is not "
            "a JSON object: " },
        { "cut short", "{\"speech\":\"x", "", "", "MathsMod.ConvertMathToWritten Error (74): " },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and log both gather over the rounds, so each case has to start with them empty.
        messages.clear();
        log().clear();
        useFakeEngine(QString::fromUtf8(c.answer));
        EXPECT_EQ(MathsMod::ConvertMathToWritten(QStringLiteral("x"), false),
            QString::fromUtf8(c.spoken));
        EXPECT_EQ(
            messages, *c.message ? QStringList({ QString::fromUtf8(c.message) }) : QStringList());
        const QStringList failures = log().failures();
        if (*c.failure) {
            ASSERT_EQ(failures.size(), 1);
            // Only the start is compared, so the table can leave out what follows it, such as the
            // details of a JSON error.
            EXPECT_TRUE(failures[0].startsWith(QString::fromUtf8(c.failure)))
                << failures[0].toStdString();
        } else {
            EXPECT_TRUE(failures.isEmpty());
        }
    }
}

TEST_F(MathsModTest, AHangingEngineIsEndedWithinTheLimit)
{
    useFakeEngine(QStringLiteral("{\"speech\":\"late\"}"), 60000);
    MathsMod::state().engineTimeoutMs = 500;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(
                  QStringLiteral("a <math><mi>x</mi></math> b"), false),
        QStringLiteral("a  b"));
    // Well short of the engine's own minute.
    EXPECT_LT(clock.elapsed(), 30000);
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_EQ(log().failures()[0],
        QStringLiteral("MathsMod.ConvertMathToWritten Error (110): The maths speech engine gave "
                       "no answer in 500 ms and was ended"));
    EXPECT_TRUE(messages.isEmpty());
    const qint64 pid = record().value(QStringLiteral("pid")).toInteger();
    // Process id 0 would make kill address the test's own process group and succeed, so a missing
    // record has to stop the test here.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH means it is gone
    // altogether: one ended but not yet waited for would still be found.
    EXPECT_EQ(::kill(pid_t(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(MathsModTest, AFormulaUpToTheEnginesBoundIsReadAndALongerOneGetsItsMessage)
{
    useRealEngine();
    // Just under the engine's bound, and longer than one argument of a command line may be
    // once in Base64.
    const QString longest = QStringLiteral("<math>") + QStringLiteral("<mi>x</mi>").repeated(9800)
        + QStringLiteral("</math>");
    // 9800 elements of 10 bytes and 13 bytes for the outer tags make 98013, between 97280 and
    // 98304. These checks keep the formula close under the bound if it is ever edited.
    ASSERT_GT(longest.size(), 95 * 1024);
    ASSERT_LT(longest.size(), 96 * 1024);
    const QString spoken
        = MathsMod::GetLanguageTextFromMathsCode(QStringLiteral("a ") + longest, false);
    EXPECT_EQ(spoken, QStringLiteral("a ") + QStringLiteral("x ").repeated(9800).trimmed());

    const QString huge = QStringLiteral("<math>") + QStringLiteral("<mi>x</mi>").repeated(15000)
        + QStringLiteral("</math>");
    // At 150013 bytes the first block is refused, yet the short one after it in the same text is
    // still read: the bound holds for each formula and not for the text.
    EXPECT_EQ(
        MathsMod::GetLanguageTextFromMathsCode(
            QStringLiteral("a ") + huge + QStringLiteral(" b <math><mi>y</mi></math>"), false),
        QStringLiteral("a  b y"));
    EXPECT_EQ(messages, QStringList({ "Error: (01) The formula is longer than the engine reads" }));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(MathsModTest, TheMarkerTokensOfTheText)
{
    // The speech ends in a full stop so that the one-word case has both a blank and a full stop to
    // mark.
    useFakeEngine(QStringLiteral("{\"speech\":\"x squared.\"}"));
    // A kind counts in upper or lower case but only as a whole word, so "latexy" and "numorans"
    // are left as written. The last rows pin the trimming: a text without maths loses its outer
    // line breaks and keeps its outer blanks.
    const struct
    {
        const char *text;
        bool asOneWord;
        const char *result;
    } cases[] = {
        { "a x%5E2~latex b", false, "a x squared. b" },
        { "a x%5E2~LATEX b", false, "a x squared. b" },
        { "a x%5E2~Equation b", false, "a x squared. b" },
        { "a x%5E2~latexy b", false, "a x%5E2~latexy b" },
        { "a x%5E2~numoran b", false, "a x squared. b" },
        { "a x%5E2~numorans b", false, "a x%5E2~numorans b" },
        { "a x%5E2~other b", false, "a x%5E2~other b" },
        { "a x%5E2~latex b", true, "a x__altTextWordSplit__squared__altTextFullStop__ b" },
        { "  \n\ta~b  ", false, "a~b" },
        { "\n\nno maths here\n\n", false, "no maths here" },
        { "\n  spaces stay  \n", false, "  spaces stay  " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(QString::fromUtf8(c.text), c.asOneWord),
            QString::fromUtf8(c.result));
    }
}

TEST_F(MathsModTest, ATextWithMathMLIsTrimmedOfWhiteSpace)
{
    useFakeEngine(QStringLiteral("{\"speech\":\"x\"}"));
    // Unlike a text without maths, this one loses blanks and tabs at its ends along with the line
    // breaks.
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(
                  QStringLiteral("\n  \t<math><mi>x</mi></math> is it \t\n"), false),
        QStringLiteral("x is it"));
}

TEST_F(MathsModTest, TheBlockIsConvertedBeforeTheToken)
{
    useFakeEngine(QStringLiteral("{\"speech\":\"s\"}"));
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(
                  QStringLiteral("y~latex <math><mi>x</mi></math>"), false),
        QStringLiteral("s s"));
    // The token stands first in the text, so the recorded order shows that blocks are gathered
    // before tokens.
    EXPECT_EQ(recordedFormulas(), QStringList({ "mathml <math><mi>x</mi></math>", "latex y" }));
}

TEST_F(MathsModTest, SpeechThatLooksLikeMathMLIsNotConvertedAgain)
{
    useFakeEngine(QStringLiteral("{\"speech\":\"<math>y</math>\"}"));
    EXPECT_EQ(MathsMod::GetLanguageTextFromMathsCode(
                  QStringLiteral("a <math><mi>x</mi></math> b"), false),
        QStringLiteral("a <math>y</math> b"));
}

TEST_F(MathsModTest, RemovingMathMLFromText)
{
    // Tags match in either case, a block goes with its contents while the blanks round it stay,
    // and a tag without its partner is left. In the last row the first removal leaves
    // "<math>y</math>z" and a second one "z", so the removal has to repeat until no block is left.
    const struct
    {
        const char *text;
        const char *result;
    } cases[] = {
        { "one <math><mi>x</mi></math> two <MATH><mn>2</mn></MATH> three", "one  two  three" },
        { "no maths", "no maths" },
        { "a <math> b", "a <math> b" },
        { "</math> a <math", "</math> a <math" },
        { "</math> a <math>x</math>", "</math> a " },
        // Joining round a removed block makes a new one.
        { "<ma<math>x</math>th>y</math>z", "z" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MathsMod::RemoveMathMLFromString(QString::fromUtf8(c.text)),
            QString::fromUtf8(c.result));
    }
}

}  // namespace
