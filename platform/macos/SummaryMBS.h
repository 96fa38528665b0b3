// The kit's text summary: the sentences and the paragraphs of a text in reading order. Each
// sentence keeps the blanks that follow it, so the lengths of the sentences add up to the
// length of the text and positions worked out from them stay on the text. Whitespace alone is
// no sentence. A line break ("\n") ends a paragraph, and a sentence with it.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace macos {

class SummaryMBS
{
public:
    explicit SummaryMBS(const QString &text);

    std::int64_t SentenceCount() const { return std::int64_t(sentences_.size()); }
    // The sentence at index (from 0); the empty text outside the range.
    QString SentenceAtIndex(std::int64_t index) const;
    // The paragraphs: the pieces between line breaks, the breaks left out; an empty line is
    // an empty paragraph. An empty text has none.
    std::int64_t ParagraphCount() const { return std::int64_t(paragraphs_.size()); }
    QString ParagraphAtIndex(std::int64_t index) const;

private:
    QStringList sentences_;
    QStringList paragraphs_;
};

}  // namespace macos
