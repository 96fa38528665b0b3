// RegEx over QRegularExpression. The line-end convention is set by a leading "(*ANYCRLF)" so
// that "." stops at CR as well as LF, as the texts of other applications may use either.
#include "platform/framework/RegEx.h"

namespace fw {

namespace {

const QString kLineEnds = QStringLiteral("(*ANYCRLF)");

QRegularExpression build(const QString &pattern, const RegExOptions &options)
{
    QRegularExpression::PatternOptions flags = QRegularExpression::NoPatternOption;
    if (!options.CaseSensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    if (options.DotMatchAll)
        flags |= QRegularExpression::DotMatchesEverythingOption;
    if (!options.Greedy)
        flags |= QRegularExpression::InvertedGreedinessOption;
    if (options.MultiLine)
        flags |= QRegularExpression::MultilineOption;
    QRegularExpression regex(kLineEnds + pattern, flags);
    if (!regex.isValid()) {
        // The offset counts the ten units of the prefix, so an error at 13 is reported as 3 in the
        // caller's pattern; one inside the prefix is reported as 0.
        const qsizetype offset
            = std::max<qsizetype>(0, regex.patternErrorOffset() - kLineEnds.size());
        throw RegExError(QStringLiteral("The pattern “%1” does not compile at position %2: %3")
                             .arg(pattern)
                             .arg(offset)
                             .arg(regex.errorString()));
    }
    regex.optimize();
    return regex;
}

// The replacement for one match (see RegEx::ReplacementPattern).
QString expand(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString out;
    // Inserted text is not scanned again, so a "$1" inside a captured string stays as it is. In
    // "$$1" the first "$" is literal and the second starts the reference.
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && i + 1 < replacement.size()) {
            const QChar next = replacement.at(i + 1);
            // isDigit also accepts digits of other scripts; the range check leaves only 0 to 9.
            if (next.isDigit() && next.unicode() < 128) {
                int group = next.digitValue();
                qsizetype used = 2;
                if (i + 2 < replacement.size() && replacement.at(i + 2).isDigit()
                    && replacement.at(i + 2).unicode() < 128) {
                    const int two = group * 10 + replacement.at(i + 2).digitValue();
                    // Two digits are read as one number only if a group that high captured in this
                    // match. With 3 as the highest, "$12" gives group 1 followed by a literal "2";
                    // with 12, it gives group 12.
                    if (two <= match.lastCapturedIndex()) {
                        group = two;
                        used = 3;
                    }
                }
                out += match.captured(group);
                i += used - 1;
                continue;
            }
            if (c == QLatin1Char('\\') && (next == QLatin1Char('\\') || next == QLatin1Char('$'))) {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace

RegExMatch::RegExMatch(QRegularExpressionMatch match)
    : match_(std::move(match))
{ }

int RegExMatch::SubExpressionCount() const
{
    return match_.regularExpression().captureCount() + 1;
}

// Qt answers an unknown index as it does a group that took no part (an empty string, or -1 as the
// start), so the check is what tells the two apart.
void RegExMatch::requireIndex(int i) const
{
    if (i < 0 || i >= SubExpressionCount()) {
        throw OutOfBoundsError(
            QStringLiteral("Sub-expression %1 does not exist (the pattern has %2)")
                .arg(i)
                .arg(SubExpressionCount()));
    }
}

QString RegExMatch::SubExpressionString(int i) const
{
    requireIndex(i);
    return match_.captured(i);
}

qsizetype RegExMatch::SubExpressionStart(int i) const
{
    requireIndex(i);
    return match_.capturedStart(i);
}

qsizetype RegExMatch::SubExpressionLength(int i) const
{
    requireIndex(i);
    return match_.capturedLength(i);
}

void RegEx::setSearchPattern(const QString &pattern)
{
    // build raises before any member is changed, which is what keeps the previous pattern usable.
    regex_ = build(pattern, Options);
    compiledWith_ = Options;
    compiled_ = true;
    pattern_ = pattern;
}

// Options is a public field that can change without a call, so each use compares it with the
// options of the last compile. The comparison covers ReplaceAllMatches too, so changing that also
// recompiles.
const QRegularExpression &RegEx::compiled() const
{
    if (!compiled_ || !(compiledWith_ == Options)) {
        regex_ = build(pattern_, Options);
        compiledWith_ = Options;
        compiled_ = true;
    }
    return regex_;
}

std::optional<RegExMatch> RegEx::Search(const QString &target, qsizetype startPosition) const
{
    const QRegularExpression &regex = compiled();
    // The end of the text is a valid start, since an empty match can still be found there.
    if (startPosition < 0 || startPosition > target.size())
        return std::nullopt;
    QRegularExpressionMatch match = regex.match(target, startPosition);
    if (!match.hasMatch())
        return std::nullopt;
    return RegExMatch(std::move(match));
}

// Copies the text between matches and puts the expanded replacement in place of each match; copied
// marks how far target has been used. Replacing all of "\d+" by "#" in "a1b22" moves copied from 0
// to 2 to 5 and gives "a#b#".
QString RegEx::replace(const QString &target, qsizetype startPosition, bool all) const
{
    const QRegularExpression &regex = compiled();
    if (startPosition < 0 || startPosition > target.size())
        return target;
    QString out = target.left(startPosition);
    qsizetype copied = startPosition;
    // The whole target is searched from an offset rather than cut, so lookbehind and "^" still
    // take account of the text before startPosition.
    QRegularExpressionMatchIterator it = regex.globalMatch(target, startPosition);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(target).mid(copied, match.capturedStart() - copied);
        out += expand(ReplacementPattern, match);
        copied = match.capturedEnd();
        if (!all)
            break;
    }
    out += QStringView(target).mid(copied);
    return out;
}

QString RegEx::Replace(const QString &target, qsizetype startPosition) const
{
    return replace(target, startPosition, Options.ReplaceAllMatches);
}

QString RegEx::ReplaceAll(const QString &target) const
{
    return replace(target, 0, true);
}

}  // namespace fw
