// Mathematics in a text turned into spoken words: MathML blocks ("<math" … "</math>") and the
// LaTeX of inline objects (a word ending in "~latex" and the like), each replaced by the spoken
// form the maths speech engine gives. A text without maths comes back at once, so the call is
// cheap for ordinary words. Module state in one struct (resetState() for tests). Main thread.
#pragma once

#include <QString>

#include <functional>

namespace MathsMod {

struct State
{
    // The maths speech engine: the spoken form of one formula, MathML or (isLatex) LaTeX.
    // Raises on failure. Unset: there is no engine, and a text with maths comes back as given.
    std::function<QString(const QString &formula, bool isLatex)> spokenForm;
};

State &state();
void resetState();

// The text with its line feeds at both ends removed and its maths replaced by spoken words.
// With asOneWord the spaces of an inserted spoken form become "__altTextWordSplit__" and its
// full stops "__altTextFullStop__", so spoken maths stays one word of a list. A text holding a
// "~" comes back with white space trimmed at both ends. On a failure it logs
// "MathsMod.GetLanguageTextFromMathsCode Error (" and returns the text it was given.
QString GetLanguageTextFromMathsCode(const QString &text, bool asOneWord);
// The text with every MathML block, from "<math" to the end of the next "</math>", removed.
QString RemoveMathMLFromString(const QString &text);

QString strScanMaths(const QString &language = {});
QString strNotOnline(const QString &language = {});

}  // namespace MathsMod
