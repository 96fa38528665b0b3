// A long copied text handed on a piece at a time: the pieces are the text itself, whole and in
// order, none longer than a piece may be, each ending where a reader would pause; the text is
// let go with its last piece.
#include "reading/CopiedTextPieces.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr qsizetype kMost = CopiedTextPieces::kMost;

QStringList piecesOf(const QString &text)
{
    CopiedTextPieces pieces;
    pieces.load(text);
    QStringList out;
    while (pieces.loaded())
        out.append(pieces.next());
    return out;
}

TEST(CopiedTextPieces, AreTheWholeTextInOrderAndEndWhereAReaderPauses)
{
    const QString sentence = QStringLiteral("Ten words make up this sentence of the test here. ");
    const QString words = QStringLiteral("word ");
    const QString surrogates = QString::fromUcs4(U"\U0001F600");  // two units, one character
    const struct
    {
        const char *what;
        QString text;
        // What every piece but the last ends with.
        QString end;
    } cases[] = {
        { "sentences", sentence.repeated(3 * kMost / sentence.size()), QStringLiteral(". ") },
        { "a sentence ends with a line", QStringLiteral("A line\n").repeated(kMost / 3),
            QStringLiteral("\n") },
        { "no sentence ends", words.repeated(3 * kMost / words.size()), QStringLiteral(" ") },
        // Its first letter puts a piece's last unit inside a pair.
        { "no space at all", QStringLiteral("x") + surrogates.repeated(kMost), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList pieces = piecesOf(c.text);
        ASSERT_GT(pieces.size(), 1);
        EXPECT_EQ(pieces.join(QString()), c.text);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            EXPECT_LE(pieces[i].size(), kMost);
            EXPECT_FALSE(pieces[i].isEmpty());
            if (i + 1 < pieces.size()) {
                EXPECT_TRUE(pieces[i].endsWith(c.end)) << i;
                EXPECT_FALSE(pieces[i].back().isHighSurrogate()) << i;
                // Not cut short: a pause lies in a piece's second half.
                EXPECT_GT(pieces[i].size(), kMost / 2) << i;
            }
        }
    }
}

TEST(CopiedTextPieces, NeverSplitALineEndOrAFormula)
{
    // Spaced out, as MathML may be: a cut at a space could fall inside it.
    const QString formula = QStringLiteral("<math> <mi>x</mi> <mo>+</mo> <mn>1</mn> </math>");
    const struct
    {
        const char *what;
        QString text;
    } cases[] = {
        { "a line end at the cut",
            QStringLiteral("x").repeated(kMost - 2) + QStringLiteral(".\r\nNext line.") },
        { "a formula across the cut",
            QStringLiteral("word ").repeated((kMost - 20) / 5) + formula
                + QStringLiteral(" after.") },
        { "a formula longer than a piece that starts it",
            QStringLiteral("<MATH>") + QStringLiteral("y ").repeated(kMost)
                + QStringLiteral("</math> end.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList pieces = piecesOf(c.text);
        EXPECT_EQ(pieces.join(QString()), c.text);
        for (const QString &piece : pieces) {
            EXPECT_FALSE(piece.startsWith(QLatin1Char('\n')));
            EXPECT_FALSE(piece.endsWith(QLatin1Char('\r')));
            EXPECT_EQ(piece.count(QStringLiteral("<math"), Qt::CaseInsensitive),
                piece.count(QStringLiteral("</math>"), Qt::CaseInsensitive));
        }
    }
}

TEST(CopiedTextPieces, ATextOfOnePieceIsOnePieceAndNothingIsNothing)
{
    const QString full = QStringLiteral("x").repeated(kMost);
    EXPECT_EQ(piecesOf(full), QStringList { full });
    EXPECT_TRUE(piecesOf(QString()).isEmpty());
    CopiedTextPieces pieces;
    EXPECT_FALSE(pieces.loaded());
    EXPECT_TRUE(pieces.next().isEmpty());
}

TEST(CopiedTextPieces, TheTextIsLetGoWithItsLastPieceOrWhenCleared)
{
    const QString text = QStringLiteral("Some words here. ").repeated(kMost / 4);
    CopiedTextPieces pieces;
    pieces.load(text);
    pieces.next();
    EXPECT_GE(pieces.held(), text.size());
    while (pieces.loaded())
        pieces.next();
    EXPECT_EQ(pieces.held(), 0);

    pieces.load(text);
    pieces.next();
    pieces.clear();
    EXPECT_FALSE(pieces.loaded());
    EXPECT_EQ(pieces.held(), 0);
    EXPECT_TRUE(pieces.next().isEmpty());
}

}  // namespace
