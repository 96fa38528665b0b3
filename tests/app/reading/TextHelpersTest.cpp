/*
 * Checks the text helpers one by one, mostly with tables of input and expected output: plain
 * typography, punctuation and citation removal, letter case, splitting, word counts and case-fold
 * keys. Many rows pin edge cases that look surprising but are the expected behaviour, so a changed
 * row means changed behaviour for callers. The two maths tests also set the state of MathsMod, and
 * one answers a message dialog through a responder.
 */
#include "app/reading/SegmentationFixture.h"
#include "platform/framework/MessageDialog.h"
#include "reading/TextHelpersFacet.h"

namespace {

using LectavoMod::CaseType;
using segtest::SegmentationTest;

// One row of a string-to-string table; name appears only in the trace of a failing case.
struct TextCase
{
    const char *name;
    QString in;
    QString out;
};

class TextHelpersTest : public SegmentationTest
{ };

TEST_F(TextHelpersTest, RemoveWordStyledTextMakesTypographyPlain)
{
    // One character may become several, as the ellipsis becomes three full stops, or none, as the
    // not sign does. The output can thus differ in length from the input, and positions in one
    // don't carry over to the other.
    const TextCase cases[] = {
        { "curly quotes", QStringLiteral("‘It’s’ “so”"), QStringLiteral("'It's' \"so\"") },
        { "dashes and ellipsis", QStringLiteral("a—b–c…"), QStringLiteral("a-b-c...") },
        { "not sign removed", QStringLiteral("x¬y"), QStringLiteral("xy") },
        { "ligatures", QStringLiteral("ﬀ ﬁ ﬂ ﬃ ﬄ ﬆ"), QStringLiteral("ff fi fl ffi ffl st") },
        { "long s ligature keeps its long s", QStringLiteral("ﬅ"), QStringLiteral("ſt") },
        { "plain text unchanged", QStringLiteral("plain - text"), QStringLiteral("plain - text") },
        { "empty", QString(), QString() },
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(facets::textHelpers(main()).RemoveWordStyledText(c.in), c.out);
    }
}

TEST_F(TextHelpersTest, RemovePunctuationKeepsInnerApostrophesAndHyphens)
{
    struct Case
    {
        const char *name;
        QString in;
        bool removeSpaces;
        QString out;
    };
    // For apostrophes and hyphens the first one decides for the rest. In "a-b-" the first hyphen
    // is inside the word, so the trailing one stays too; in "'tis'n" the first apostrophe leads,
    // so the inner one goes as well, giving "tisn".
    const Case cases[] = {
        { "straight single quotes", QStringLiteral("'word'"), false, QStringLiteral("word") },
        { "inner apostrophe", QStringLiteral("don't"), false, QStringLiteral("don't") },
        { "leading minus", QStringLiteral("-5"), false, QStringLiteral("5") },
        { "inner hyphen", QStringLiteral("well-known"), false, QStringLiteral("well-known") },
        { "only the first hyphen is tested", QStringLiteral("a-b-"), false,
            QStringLiteral("a-b-") },
        { "a leading apostrophe takes the inner one too", QStringLiteral("'tis'n"), false,
            QStringLiteral("tisn") },
        { "sentence punctuation and brackets", QStringLiteral("(Yes!) {a} [b]: c; d? \"e\""), false,
            QStringLiteral("Yes a b c d e") },
        { "spaces stay", QStringLiteral("a b"), false, QStringLiteral("a b") },
        { "spaces go", QStringLiteral("a b"), true, QStringLiteral("ab") },
        { "carriage return goes, line feed stays", QStringLiteral("a\r\nb"), false,
            QStringLiteral("a\nb") },
        { "backquote, slash, backslash, tilde", QStringLiteral("`a/b\\c~"), false,
            QStringLiteral("abc") },
        { "curly single quotes stay", QStringLiteral("‘a’"), false, QStringLiteral("‘a’") },
        { "trailing en dash", QStringLiteral("a–"), false, QStringLiteral("a") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(facets::textHelpers(main()).RemovePunctuation(c.in, c.removeSpaces), c.out);
    }
}

TEST_F(TextHelpersTest, RemoveReferencesTakesOutCitations)
{
    // A bracketed part goes when it holds a digit or is "ibid." in any case, with or without the
    // full stop. The spaces around it stay, which leaves two in a row. The digit must be on the
    // line where the bracket closes: "(see\np. 4)" goes whole, "(3\nsee)" stays.
    const TextCase cases[] = {
        { "a number in square brackets", QStringLiteral("as shown [12] here"),
            QStringLiteral("as shown  here") },
        { "author and year", QStringLiteral("it is (Smith, 2001) so"),
            QStringLiteral("it is  so") },
        { "ibid in any case with a full stop", QStringLiteral("so (IBID.) and [Ibid] too"),
            QStringLiteral("so  and  too") },
        { "letters only stay", QStringLiteral("a (note) b"), QStringLiteral("a (note) b") },
        { "only the bracket with a digit", QStringLiteral("x (see) y (p. 4) z"),
            QStringLiteral("x (see) y  z") },
        { "either bracket closes", QStringLiteral("a (3] b"), QStringLiteral("a  b") },
        { "digit on the closing line", QStringLiteral("a (see\np. 4) b"), QStringLiteral("a  b") },
        { "digit on an earlier line", QStringLiteral("a (3\nsee) b"),
            QStringLiteral("a (3\nsee) b") },
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(facets::textHelpers(main()).RemoveReferences(c.in), c.out);
    }
}

TEST_F(TextHelpersTest, CaseTypesAndTitleCase)
{
    struct Case
    {
        QString word;
        CaseType type;
    };
    // LowerCase is also the answer for whatever fits neither other type: empty text, digits alone,
    // and mixed forms such as "wORD" and "McDonald". A lone capital is TitleCase, yet "A4" is
    // UpperCase.
    const Case cases[] = {
        { QString(), CaseType::LowerCase },
        { QStringLiteral("word"), CaseType::LowerCase },
        { QStringLiteral("1234"), CaseType::LowerCase },
        { QStringLiteral("Word"), CaseType::TitleCase },
        { QStringLiteral("Word,"), CaseType::TitleCase },
        { QStringLiteral("W"), CaseType::TitleCase },
        { QStringLiteral("WORD"), CaseType::UpperCase },
        { QStringLiteral("A4"), CaseType::UpperCase },
        { QStringLiteral("wORD"), CaseType::LowerCase },
        { QStringLiteral("McDonald"), CaseType::LowerCase },
        { QStringLiteral("Émile"), CaseType::TitleCase },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(facets::textHelpers(main()).GetCaseTypeFromWord(c.word), c.type);
    }
    // Only the first letter of the whole string ends up as a capital; later words are lowered too,
    // so "There" becomes "there".
    EXPECT_EQ(facets::textHelpers(main()).TitlecaseFirstWord(QStringLiteral("HELLO There")),
        QStringLiteral("Hello there"));
    EXPECT_EQ(facets::textHelpers(main()).TitlecaseFirstWord(QStringLiteral("éLAN")),
        QStringLiteral("Élan"));
    EXPECT_EQ(facets::textHelpers(main()).TitlecaseFirstWord(QString()), QString());
}

TEST_F(TextHelpersTest, SplitOnSpaceGivesTheWords)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList words;
    };
    // Only spaces and line feeds separate words, and runs of them leave no empty entries. A tab or
    // carriage return stays inside its word, but text made of white space alone still gives no
    // words, even with a tab in it.
    const Case cases[] = {
        { "spaces and a line feed", QStringLiteral("  The cat\nsat  "), { "The", "cat", "sat" } },
        { "a thousand spaces", QStringLiteral("one") + QString(1000, u' ') + u"two",
            { "one", "two" } },
        { "a carriage return stays in its word", QStringLiteral("one\r\ntwo"), { "one\r", "two" } },
        { "a tab joins", QStringLiteral("one\ttwo"), { "one\ttwo" } },
        { "white space only", QStringLiteral(" \n\t "), {} },
        { "empty", QString(), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing with a filled optional makes an empty list differ from a failed split, which
        // would be an empty optional.
        EXPECT_EQ(
            facets::textHelpers(main()).SplitOnSpace(c.text), std::optional<QStringList>(c.words));
    }
}

TEST_F(TextHelpersTest, SplitOnSpaceSpeaksMathsAsOneWord)
{
    MathsMod::state().spokenForm = [](const QString &formula, bool isLatex) {
        EXPECT_TRUE(isLatex);
        EXPECT_EQ(formula, QStringLiteral("x^2"));
        return QStringLiteral("x squared.");
    };
    // The space and the full stop of "x squared." come back as marker words, so the spoken formula
    // stays a single entry that contains neither character.
    EXPECT_EQ(facets::textHelpers(main()).SplitOnSpace(QStringLiteral("then x%5E2~latex follows")),
        std::optional<QStringList>(
            { "then", "x__altTextWordSplit__squared__altTextFullStop__", "follows" }));
}

TEST_F(TextHelpersTest, WithoutAMathsEngineTheWordIsLeftOutAndTheSplitGoesOn)
{
    // Points the engine at a path in the test's folder where no engine is expected, so that the
    // formula can't be spoken.
    MathsMod::state().speechEngineEXE = fw::FolderItem(path(QStringLiteral("no-engine")));
    QStringList shown;
    // Answers the dialog in place of a user and keeps its message for the check below.
    fw::setMessageDialogResponder([&](const fw::MessageDialog &d, fw::DesktopWindow *) {
        shown.push_back(d.Message);
        return fw::MessageDialog::Buttons::Action;
    });
    auto words = facets::textHelpers(main()).SplitOnSpace(QStringLiteral("a x~latex b"));
    // The responder refers to the local list shown, so it must be removed before the test returns.
    // Doing it ahead of the ASSERT covers the early exit as well.
    fw::setMessageDialogResponder(nullptr);
    ASSERT_TRUE(words);
    // An empty entry may stand where the formula was; dropping it leaves the check to the real
    // words.
    words->removeAll(QString());
    EXPECT_EQ(*words, QStringList({ "a", "b" }));
    EXPECT_EQ(shown, QStringList({ "Error: (02) Can't locate speech-rule-engine" }));
    EXPECT_TRUE(log().failures().isEmpty());
}

TEST_F(TextHelpersTest, WordCounts)
{
    struct Case
    {
        QString text;
        std::int64_t count;
    };
    // Counting differs from splitting on spaces: a slash or hyphen inside a word makes two, while
    // an em dash does not. A punctuation mark standing alone counts, so "Yes , no" is 3, but a
    // spaced en dash does not, so "a – b" is 2.
    const Case cases[] = {
        { QString(), 0 },
        { QStringLiteral("and/or"), 2 },
        { QStringLiteral("well-known"), 2 },
        { QStringLiteral("a – b"), 2 },
        { QStringLiteral("C:\\Users"), 2 },
        { QStringLiteral("Hello !"), 2 },
        { QStringLiteral("Yes , no"), 3 },
        { QStringLiteral("don't"), 1 },
        { QStringLiteral("this—that"), 1 },
        { QStringLiteral("  three   plain  words "), 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(facets::textHelpers(main()).GetWordCountFromString(c.text), c.count);
    }
}

TEST_F(TextHelpersTest, SplitOnCharsWithAndWithoutTheSeparators)
{
    struct Case
    {
        QString text;
        QStringList separators;
        QStringList dropped;
        QStringList kept;
    };
    const QString comma = QStringLiteral(",");
    // Each separator closes an entry, even an empty one, but nothing is added after the last
    // separator if no text follows: ",a," gives "" and "a". When separators are kept, the empty
    // entries are left out. Matching ignores case, and the kept separator has the case of the
    // text. The two-character separator ",b" matches nothing, though the text contains it.
    const Case cases[] = {
        { QStringLiteral("a,b,,c"), { comma }, { "a", "b", "", "c" },
            { "a", ",", "b", ",", ",", "c" } },
        { QStringLiteral(",a,"), { comma }, { "", "a" }, { ",", "a", "," } },
        { QStringLiteral("abc"), { comma }, { "abc" }, { "abc" } },
        { QString(), { comma }, {}, {} },
        { QStringLiteral("XxX"), { "x" }, { "", "", "" }, { "X", "x", "X" } },
        { QStringLiteral("a,b"), { ",b" }, { "a,b" }, { "a,b" } },
        { QStringLiteral("a,b"), {}, { "a,b" }, { "a,b" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(facets::textHelpers(main()).SplitOnChars(c.text, c.separators, false),
            std::optional<QStringList>(c.dropped));
        EXPECT_EQ(facets::textHelpers(main()).SplitOnChars(c.text, c.separators, true),
            std::optional<QStringList>(c.kept));
    }
}

TEST_F(TextHelpersTest, CaseFoldKeysAgreeWithTheProgramsTextEquality)
{
    // The pairs cover plain case, a letter that folds to two, an accent, the final sigma and the
    // Kelvin sign; the last pair is there for the unequal result.
    const std::pair<QString, QString> pairs[] = {
        { QStringLiteral("Colour"), QStringLiteral("cOLOUR") },
        { QStringLiteral("Straße"), QStringLiteral("STRASSE") },
        { QStringLiteral("Émile"), QStringLiteral("éMILE") },
        { QStringLiteral("ΣΑΣ"), QStringLiteral("σας") },
        { QStringLiteral("K"), QStringLiteral("\u212A") },
        { QStringLiteral("a"), QStringLiteral("b") },
    };
    for (const auto &[a, b] : pairs) {
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        // Compares the two verdicts, not a fixed answer: wherever keys stand in for
        // fw::textEquals, a pair must match under both or under neither.
        EXPECT_EQ(
            segmentation::caseFoldKey(a) == segmentation::caseFoldKey(b), fw::textEquals(a, b));
    }
}

}  // namespace
