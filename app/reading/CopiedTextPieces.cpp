#include "reading/CopiedTextPieces.h"

#include <algorithm>
#include <utility>

namespace {

const QString kOpenTag = QStringLiteral("<math");
const QString kCloseTag = QStringLiteral("</math>");

bool endsSentence(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?')
        || c == QLatin1Char('\n') || c == QChar(0x2029);
}

}  // namespace

void CopiedTextPieces::load(QString text)
{
    text_ = std::move(text);
    at_ = 0;
    utterance = 0;
}

QString CopiedTextPieces::next()
{
    if (!loaded())
        return {};
    qsizetype end = at_ + kMost;
    if (end >= text_.size()) {
        end = text_.size();
    } else {
        // Past the space after a sentence's end; else past the last space; else a cut that
        // leaves no half of a surrogate pair on either side.
        const qsizetype half = at_ + kMost / 2;
        qsizetype cut = -1;
        for (qsizetype i = end - 1; i > half && cut < 0; --i)
            if (text_[i].isSpace() && endsSentence(text_[i - 1]))
                cut = i + 1;
        for (qsizetype i = end - 1; i > at_ && cut < 0; --i)
            if (text_[i].isSpace())
                cut = i + 1;
        if (cut < 0 && text_[end - 1].isHighSurrogate())
            --end;
        if (cut > 0)
            end = cut;
        if (text_[end - 1] == QLatin1Char('\r') && text_[end] == QLatin1Char('\n'))
            --end;  // a line's end stays whole
        end = keepingFormulasWhole(end);
    }
    QString piece = text_.mid(at_, end - at_);
    at_ = end;
    if (!loaded())
        clear();
    return piece;
}

qsizetype CopiedTextPieces::keepingFormulasWhole(qsizetype end) const
{
    // MathML is read as its text only when a piece holds the whole block: a block the cut
    // would split goes to the next piece, or makes this one longer when it starts it. A close
    // so far off that no formula is that long is taken as no block, and cuts nothing.
    // Only the piece is looked through (with a tag the cut itself would split): the rest of
    // the text may be long.
    const qsizetype lookedAt = std::min(end + kOpenTag.size() - 1, text_.size());
    for (qsizetype from = at_;;) {
        const qsizetype found = QStringView(text_)
                                    .mid(from, lookedAt - from)
                                    .indexOf(kOpenTag, 0, Qt::CaseInsensitive);
        if (found < 0 || from + found >= end)
            return end;
        const qsizetype open = from + found;
        const qsizetype close
            = QStringView(text_).mid(open, 4 * kMost).indexOf(kCloseTag, 0, Qt::CaseInsensitive);
        if (close < 0)
            return end;
        const qsizetype after = open + close + kCloseTag.size();
        if (after <= end) {
            from = after;
            continue;
        }
        return open > at_ ? open : after;
    }
}

void CopiedTextPieces::clear()
{
    QString().swap(text_);
    at_ = 0;
}
