// The clean-up, case, splitting and counting helpers of the main window. They read no
// property and keep no state; the splitting loops let queued events run.
#include "platform/framework/Guard.h"
#include "platform/framework/RegEx.h"
#include "platform/framework/Text.h"
#include "reading/SegmentationFacet.h"
#include "reading/SegmentationText.h"
#include "reading/TextHelpersFacet.h"
#include "reading/YieldPoint.h"
#include "scanning/MathsMod.h"

using LectavoMod::CaseType;

namespace {

// The typographic characters and their plain forms, in the order they are replaced. No plain
// form holds one of the characters replaced, so one pass gives what the replacements one after
// the other give.
struct StyledCharacter
{
    char16_t styled;
    const char16_t *plain;
};
constexpr StyledCharacter kStyled[] = { { u'\u2019', u"'" }, { u'\u2018', u"'" },
    { u'\u201C', u"\"" }, { u'\u201D', u"\"" }, { u'\u2026', u"..." }, { u'\u00AC', u"" },
    { u'\u2014', u"-" }, { u'\u2013', u"-" }, { u'\uFB00', u"ff" }, { u'\uFB01', u"fi" },
    { u'\uFB02', u"fl" }, { u'\uFB03', u"ffi" }, { u'\uFB04', u"ffl" },
    { u'\uFB05', u"\u017Ft" },  // long s and t, as the ligature is written
    { u'\uFB06', u"st" } };

const char16_t *styledReplacement(char16_t c)
{
    if (c < u'\u00AC')
        return nullptr;  // the usual case
    for (const StyledCharacter &s : kStyled) {
        if (s.styled == c)
            return s.plain;
    }
    return nullptr;
}

}  // namespace

QString TextHelpersFacet::RemoveWordStyledText(const QString &text) const
{
    return fw::guard(
        "frmMain.RemoveWordStyledText",
        [&]() -> QString {
            qsizetype first = 0;
            while (first < text.size() && !styledReplacement(text.at(first).unicode()))
                ++first;
            if (first == text.size())
                return text;  // the usual case: nothing to replace, no copy
            QString out = text.left(first);
            out.reserve(text.size() + 8);
            for (qsizetype i = first; i < text.size(); ++i) {
                const QChar c = text.at(i);
                if (const char16_t *plain = styledReplacement(c.unicode()))
                    out.append(QStringView(plain));
                else
                    out.append(c);
            }
            return out;
        },
        text);
}

bool SegmentationFacet::isPlainDash(const QString &text) const
{
    // Most texts hold nothing to make plain, and then only "-" itself is a dash; the copy that
    // RemoveWordStyledText answers costs more than the whole test.
    for (const QChar c : text) {
        if (styledReplacement(c.unicode()))
            return links.textHelpers.RemoveWordStyledText(text) == QStringLiteral("-");
    }
    return text == QStringLiteral("-");
}

QString TextHelpersFacet::RemovePunctuation(const QString &text, bool removeSpaces) const
{
    QString out = text;
    fw::guard("frmMain.RemovePunctuation", [&] {
        out = segmentation::withoutPunctuation(text, removeSpaces);
    });
    return out;
}

QString TextHelpersFacet::RemoveReferences(const QString &text)
{
    return fw::guard(
        "frmMain.RemoveReferences",
        [&]() -> QString {
            if (!referencePattern_) {
                auto pattern = std::make_unique<fw::RegEx>();
                // With greediness inverted: the run inside the brackets takes all it can, the
                // stretch after the digit or "ibid" as little as it can.
                pattern->Options.Greedy = false;
                pattern->setSearchPattern(QStringLiteral("[\\[(][^\\])]*?(?:\\d|ibid).*[\\])\\]]"));
                referencePattern_ = std::move(pattern);
            }
            return referencePattern_->ReplaceAll(text);
        },
        text);
}

CaseType TextHelpersFacet::GetCaseTypeFromWord(const QString &word) const
{
    return fw::guard(
        "frmMain.GetCaseTypeFromWord",
        [&]() -> CaseType {
            if (word.isEmpty() || word == word.toLower())
                return CaseType::LowerCase;
            if (word == word.toUpper()) {
                return segmentation::isOneCharacter(word) ? CaseType::TitleCase
                                                          : CaseType::UpperCase;
            }
            if (word == fw::titleCase(word))
                return CaseType::TitleCase;
            return CaseType::LowerCase;
        },
        CaseType::LowerCase);
}

QString TextHelpersFacet::TitlecaseFirstWord(const QString &text) const
{
    return fw::guard(
        "frmMain.TitlecaseFirstWord",
        [&]() -> QString {
            if (text.isEmpty())
                return text;
            const qsizetype firstLength
                = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()
                ? 2
                : 1;
            return text.left(firstLength).toUpper() + text.mid(firstLength).toLower();
        },
        text);
}

std::optional<QStringList> TextHelpersFacet::SplitOnSpace(const QString &text)
{
    return fw::guard(
        "frmMain.SplitOnSpace",
        [&]() -> std::optional<QStringList> {
            QString joined = fw::trim(text);
            // Line feeds become spaces and runs of spaces one space, in one pass; carriage
            // returns and tabs stay inside their words.
            if (joined.contains(QLatin1Char('\n')) || joined.contains(QStringLiteral("  "))) {
                QString closed(joined.size(), Qt::Uninitialized);
                qsizetype length = 0;
                for (const QChar c : std::as_const(joined)) {
                    const QChar s = c == QLatin1Char('\n') ? QChar(u' ') : c;
                    if (s == QLatin1Char(' ') && length > 0 && closed.at(length - 1) == s)
                        continue;
                    closed[length++] = s;
                }
                closed.truncate(length);
                joined = fw::trim(closed);
            }
            QStringList words;
            if (joined.isEmpty())
                return words;
            words = joined.split(QLatin1Char(' '));
            // The words' formulas go to the engine in one run, not one run a word.
            const MathsMod::ConversionPass maths;
            MathsMod::ConvertAhead(words);
            YieldPoint yield(links.segmentation.loopYieldIntervalMs);
            for (QString &word : words) {
                word = MathsMod::GetLanguageTextFromMathsCode(word, true);
                yield();
            }
            return words;
        },
        std::nullopt);
}

std::int64_t TextHelpersFacet::GetWordCountFromString(const QString &text) const
{
    return fw::guard(
        "frmMain.GetWordCountFromString",
        [&]() -> std::int64_t {
            QString t = fw::trim(text);
            for (const char16_t separator : { u'/', u'\\', u'-', u'\u2013' })
                t.replace(QChar(separator), QLatin1Char(' '));
            QString previous;
            for (int pass = 0; previous.size() != t.size() && pass < 100; ++pass) {
                previous = t;
                t.replace(QStringLiteral("  "), QStringLiteral(" "));
            }
            t = RemovePunctuation(t, false);
            if (t.isEmpty())
                return 0;
            return t.count(QLatin1Char(' ')) + 1;
        },
        0);
}

std::optional<QStringList> TextHelpersFacet::SplitOnChars(
    const QString &text, const QStringList &separators, bool keep)
{
    return fw::guard(
        "frmMain.SplitOnChars",
        [&]() -> std::optional<QStringList> {
            QStringList pieces;
            QString word;
            YieldPoint yield(links.segmentation.loopYieldIntervalMs);
            for (qsizetype i = 0; i < text.size(); ++i) {
                const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size()
                        && text.at(i + 1).isLowSurrogate()
                    ? 2
                    : 1;
                const QString character = text.mid(i, length);
                i += length - 1;
                bool isSeparator = false;
                for (const QString &separator : separators) {
                    if (fw::textEquals(separator, character)) {
                        isSeparator = true;
                        break;
                    }
                }
                if (!isSeparator) {
                    word += character;
                } else if (keep) {
                    if (!word.isEmpty())
                        pieces.append(word);
                    pieces.append(character);
                    word.clear();
                } else {
                    pieces.append(word);
                    word.clear();
                }
                yield();
            }
            if (!word.isEmpty())
                pieces.append(word);
            return pieces;
        },
        std::nullopt);
}
