#include "reading/CopiedTextPieces.h"

#include <utility>

namespace {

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
    }
    QString piece = text_.mid(at_, end - at_);
    at_ = end;
    if (!loaded())
        clear();
    return piece;
}

void CopiedTextPieces::clear()
{
    QString().swap(text_);
    at_ = 0;
}
