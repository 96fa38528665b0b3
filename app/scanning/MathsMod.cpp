#include "scanning/MathsMod.h"

#include "core/AppTexts.h"
#include "platform/framework/Error.h"
#include "platform/framework/Guard.h"
#include "platform/framework/Text.h"

#include <QStringList>
#include <QUrl>

namespace MathsMod {

namespace {

// How the word list of an inline object marks LaTeX that is to be spoken.
const char *const kLatexMarkers[]
    = { "~numoran", "~handwriting", "~graph", "~null", "~companion", "~latex", "~speech" };

const QString kOpenTag = QStringLiteral("<math");
const QString kCloseTag = QStringLiteral("</math>");
const QString kWordSplit = QStringLiteral("__altTextWordSplit__");
const QString kFullStop = QStringLiteral("__altTextFullStop__");

QString withoutLineFeedsAtEnds(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char('\n'))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char('\n'))
        --end;
    return text.mid(begin, end - begin);
}

QString spoken(const QString &formula, bool isLatex, bool asOneWord)
{
    const auto &engine = state().spokenForm;
    if (!engine)
        throw fw::NilObjectError(QStringLiteral("There is no maths speech engine"));
    QString words = engine(formula, isLatex);
    if (asOneWord) {
        words.replace(QLatin1Char(' '), kWordSplit);
        words.replace(QLatin1Char('.'), kFullStop);
    }
    return words;
}

QString replaceMathML(const QString &text, bool asOneWord)
{
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = fw::textIndexOf(text, kOpenTag, from);
        const qsizetype close = open < 0 ? -1 : fw::textIndexOf(text, kCloseTag, open);
        if (close < 0)
            break;
        const qsizetype end = close + kCloseTag.size();
        QString formula = text.mid(open, end - open);
        // The word list wrote the block's spaces and full stops as markers.
        formula.replace(kWordSplit, QStringLiteral(" "));
        formula.replace(kFullStop, QStringLiteral("."));
        out += QStringView(text).mid(from, open - from);
        out += spoken(formula, false, asOneWord);
        from = end;
    }
    out += QStringView(text).mid(from);
    return out;
}

bool endsWithLatexMarker(const QString &piece)
{
    for (const char *marker : kLatexMarkers) {
        if (fw::textEndsWith(piece, QString::fromLatin1(marker)))
            return true;
    }
    return false;
}

}  // namespace

State &state()
{
    static State current;
    return current;
}

void resetState()
{
    state() = State {};
}

QString GetLanguageTextFromMathsCode(const QString &text, bool asOneWord)
{
    const QString trimmed = withoutLineFeedsAtEnds(text);
    const bool hasTilde = trimmed.contains(QLatin1Char('~'));
    // Most words hold no "<" at all; the test for the tags is the costly one.
    const bool hasMathML = trimmed.contains(QLatin1Char('<')) && fw::textContains(trimmed, kOpenTag)
        && fw::textContains(trimmed, kCloseTag);
    if (!hasMathML && !hasTilde)
        return trimmed;
    return fw::guard(
        "MathsMod.GetLanguageTextFromMathsCode",
        [&]() -> QString {
            QString out = hasMathML ? replaceMathML(trimmed, asOneWord) : trimmed;
            if (!hasTilde)
                return out;
            QStringList pieces = fw::split(fw::trim(out), QStringLiteral(" "));
            for (QString &piece : pieces) {
                if (!endsWithLatexMarker(piece))
                    continue;
                const QString latex = QUrl::fromPercentEncoding(
                    piece.left(piece.indexOf(QLatin1Char('~'))).toUtf8());
                piece = spoken(latex, true, asOneWord);
            }
            return pieces.join(QLatin1Char(' '));
        },
        text);
}

}  // namespace MathsMod

namespace MathsMod {

QString strScanMaths(const QString &language)
{
    return texts::lookup("MathsMod.strScanMaths", "Scan math", language);
}

QString strNotOnline(const QString &language)
{
    return texts::lookup("MathsMod.strNotOnline",
        "Error: reading maths requires an internet connection, please connect to the internet "
        "and try again.",
        language);
}

}  // namespace MathsMod
