// A copied text too long to hand to the voice at once (a whole book selected in another
// application): kept once, and handed on a piece at a time as the voice finishes the one before,
// so that only the piece being spoken is made ready for the voice and split into words. Main
// thread only.
#pragma once

#include <QString>

#include <cstdint>

class CopiedTextPieces
{
public:
    // The longest copied text spoken whole, as one utterance, in UTF-16 units (some 5,000
    // words); a longer one comes here.
    static constexpr qsizetype kWhole = 32768;
    // The longest piece (some 600 words, a few minutes of speech): the voice makes the sound of
    // a whole utterance ahead and holds it until it has played.
    static constexpr qsizetype kMost = 4096;

    // Keeps text to be spoken from its start, in place of any text kept before.
    void load(QString text);
    // Whether a piece is left to hand on.
    bool loaded() const { return at_ < text_.size(); }
    // The next piece, as copied: at most kMost units (unless a MathML block longer than that
    // starts it), ending after a sentence's end where one lies in its second half, else after
    // its last space, else where a character ends; never inside a line's CR LF or a MathML
    // block. The text is let go with its last piece.
    QString next();
    // Lets the text go: nothing is left to hand on.
    void clear();
    // How much of the text it holds in memory, in UTF-16 units (0 once it is let go).
    qsizetype held() const { return text_.capacity(); }
    // The utterance that speaks the last piece handed on: only its end carries the reading on.
    std::uint64_t utterance = 0;

private:
    qsizetype keepingFormulasWhole(qsizetype end) const;
    QString text_;
    qsizetype at_ = 0;
};
