/*
 * Splits a text once, on construction, into paragraphs at line feeds and sentences at Qt's
 * boundaries, then serves both by zero-based index, with an empty string outside the range.
 */
#include "platform/macos/SummaryMBS.h"

#include <QTextBoundaryFinder>

namespace macos {

SummaryMBS::SummaryMBS(const QString &text)
{
    if (!text.isEmpty())
        paragraphs_ = text.split(QLatin1Char('\n'));
    // Blank text has paragraphs but no sentences: "\n" gives two empty paragraphs.
    if (text.trimmed().isEmpty())
        return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when no boundary is left; taking the rest keeps the loop
        // advancing.
        if (end <= start)
            end = text.size();
        // Trailing spaces and line breaks stay, so the sentences joined give back the text.
        sentences_.append(text.mid(start, end - start));
        start = end;
    }
}

QString SummaryMBS::SentenceAtIndex(std::int64_t index) const
{
    if (index < 0 || index >= std::int64_t(sentences_.size()))
        return {};
    return sentences_.at(qsizetype(index));
}

QString SummaryMBS::ParagraphAtIndex(std::int64_t index) const
{
    if (index < 0 || index >= std::int64_t(paragraphs_.size()))
        return {};
    return paragraphs_.at(qsizetype(index));
}

}  // namespace macos
