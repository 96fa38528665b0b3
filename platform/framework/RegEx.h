// Regular expressions with the framework's semantics over QRegularExpression (PCRE2 in UTF
// mode): matching ignores letter case by default (Unicode case folding, so "É" matches "é");
// "." matches no line end (neither LF nor CR); "\w" and "\d" are ASCII only (no Unicode
// properties); Greedy = false inverts the greediness of every quantifier. Positions and
// lengths are UTF-16 units of the searched text. Main thread only.
#pragma once

#include "platform/framework/Error.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace fw {

// A search pattern that does not compile; the message says why and where.
class RegExError : public NumberedError<1005>
{
public:
    using NumberedError::NumberedError;
};

struct RegExOptions
{
    bool CaseSensitive = false;
    bool DotMatchAll = false;  // "." also matches line ends
    bool Greedy = true;  // false: every quantifier's greediness is inverted
    bool MultiLine = false;  // "^" and "$" also match at line ends
    bool ReplaceAllMatches = false;  // Replace() replaces every match, not only the first
    bool operator==(const RegExOptions &) const = default;
};

class RegExMatch
{
public:
    // The number of sub-expressions, the whole match (0) included.
    int SubExpressionCount() const;
    // Sub-expression i (0 = the whole match); "" for a group that took no part. Raises
    // OutOfBoundsError outside 0..SubExpressionCount()-1.
    QString SubExpressionString(int i) const;
    // Where sub-expression i starts in the searched text, or -1 when it took no part.
    qsizetype SubExpressionStart(int i) const;
    qsizetype SubExpressionLength(int i) const;

private:
    friend class RegEx;
    explicit RegExMatch(QRegularExpressionMatch match);
    void requireIndex(int i) const;
    QRegularExpressionMatch match_;
};

class RegEx
{
public:
    RegEx() = default;

    QString SearchPattern() const { return pattern_; }
    // Compiles the pattern with the current options. Raises RegExError; the previous pattern
    // then stays.
    void setSearchPattern(const QString &pattern);

    // The replacement text: "$n" or "\n" (n of 0 to 99) inserts sub-expression n, "\\" and
    // "\$" insert "\" and "$"; everything else is literal.
    QString ReplacementPattern;
    RegExOptions Options;

    // The first match at or after startPosition, or none. Raises RegExError when the pattern
    // does not compile with the current options.
    std::optional<RegExMatch> Search(const QString &target, qsizetype startPosition = 0) const;
    // target with the first match at or after startPosition (every match, each search
    // resuming after the previous match, when Options.ReplaceAllMatches) replaced by the
    // ReplacementPattern.
    QString Replace(const QString &target, qsizetype startPosition = 0) const;
    // Every match replaced, whatever Options.ReplaceAllMatches says.
    QString ReplaceAll(const QString &target) const;

private:
    const QRegularExpression &compiled() const;
    QString replace(const QString &target, qsizetype startPosition, bool all) const;

    QString pattern_;
    mutable QRegularExpression regex_;
    mutable RegExOptions compiledWith_;
    mutable bool compiled_ = false;
};

}  // namespace fw
