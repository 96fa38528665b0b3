// A document's text with a format per character and an undo list of whole-state snapshots,
// shared by the document application models. Word, sentence and paragraph spans follow one
// rule for every model: a word is a run of letters, digits and apostrophes, or one other
// character, with the blanks after it; a paragraph mark ("\r" in Word, "\n" elsewhere) is a
// word of its own; a sentence ends after ".", "!" or "?" and its blanks, or after a mark.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace docapps {

struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb &) const = default;
};

struct CharFormat
{
    Rgb colour;  // 16-bit components in Word and Pages, 8-bit in PowerPoint
    QString highlight = QStringLiteral("no highlight");
    double size = 12;  // points
    QString font = QStringLiteral("Helvetica");
    double spacing = 0;  // points
    bool operator==(const CharFormat &) const = default;
};

struct ParagraphFormat
{
    double lineSpacing = 12;  // points
    double spaceAfter = 0;  // points
    bool operator==(const ParagraphFormat &) const = default;
};

struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;  // exclusive
};

enum class Unit { Character, Word, Sentence, Paragraph };

class StyledText
{
public:
    explicit StyledText(QChar paragraphMark = QLatin1Char('\n'));

    void setText(const QString &text, const CharFormat &format = {});
    const QString &text() const { return text_; }
    qsizetype size() const { return text_.size(); }
    QString mid(Span s) const { return text_.mid(s.start, s.end - s.start); }

    CharFormat &format(qsizetype i) { return formats_.at(std::size_t(i)); }
    const CharFormat &format(qsizetype i) const { return formats_.at(std::size_t(i)); }
    const std::vector<CharFormat> &formats() const { return formats_; }
    ParagraphFormat &paragraphFormat(qsizetype paragraph)
    {
        return paragraphs_.at(std::size_t(paragraph));
    }
    qsizetype paragraphIndexAt(qsizetype position) const;

    // The spans of a unit over the whole text, in order.
    std::vector<Span> spans(Unit unit) const;
    // A boundary moved count units (negative: back); clamped to the text.
    qsizetype moveBoundary(qsizetype position, Unit unit, int count) const;
    // The units overlapping [start, end) (at least the one at start).
    std::vector<Span> unitsOf(Span range, Unit unit) const;

    // Inserts text at position with the format of the character before it.
    void insert(qsizetype position, const QString &text);
    void remove(Span s);
    // Puts text in place of s, in the format of the first character it replaces.
    void replace(Span s, const QString &text);

    // Undo: each change the application makes records the state before it.
    void recordUndo(const QString &label, Span affected);
    // Undoes the last step; the span it affected, or a failure when there is none.
    Span undo();
    void clearUndo() { undo_.clear(); }
    QStringList undoLabels() const;
    qsizetype undoDepth() const { return qsizetype(undo_.size()); }

private:
    struct Snapshot
    {
        QString label;
        Span affected;
        QString text;
        std::vector<CharFormat> formats;
        std::vector<ParagraphFormat> paragraphs;
    };
    void syncParagraphs();

    QChar mark_;
    QString text_;
    std::vector<CharFormat> formats_;
    std::vector<ParagraphFormat> paragraphs_;
    std::vector<Snapshot> undo_;
};

// The three numbers of a "{r, g, b}" list in text, in order, or an empty list.
std::vector<int> colourNumbers(const QString &text);
// The first body line containing needle, or an empty text.
QString lineWith(const QStringList &body, const QString &needle);

// A script's text literal from its opening quote at `at`, its escapes read as AppleScript reads
// them: the value and the position after the closing quote, or nullopt when it is not one.
std::optional<std::pair<QString, qsizetype>> readScriptLiteral(const QString &line, qsizetype at);
// The value when text from at is exactly one literal.
std::optional<QString> wholeScriptLiteral(const QString &text, qsizetype at = 0);

}  // namespace docapps
