// Mathematics in a text turned into spoken words: MathML blocks ("<math" … "</math>") and the
// LaTeX of inline objects (a word ending in "~latex" and the like), each replaced by the spoken
// form the maths speech engine gives. The engine is a program of the program tree's helper
// folder, started once per formula from an argument list and ended when it takes too long.
// A text without maths comes back at once, so the call is cheap for ordinary words. Module
// state in one struct (resetState() for tests). Main thread.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace MathsMod {

struct State
{
    // The engine program: looked up on the first conversion and kept for the run, also when
    // it is missing (each conversion tests again that it exists).
    fw::FolderItem speechEngineEXE;
    // How long one formula may take before its engine is ended and the formula left unspoken.
    int engineTimeoutMs = 10000;
    // Stands in for the engine where only the word lists are under test: the spoken form of
    // one formula, MathML or (isLatex) LaTeX. Unset: the engine program runs.
    std::function<QString(const QString &formula, bool isLatex)> spokenForm;
    // The messages already shown during the conversion of one text, so that a text of many
    // formulas with the same fault shows it once. Unset outside such a conversion.
    std::optional<QStringList> messagesThisPass;
};

State &state();
void resetState();

// While one lives, each fault of the maths is shown once, however many formulas or
// conversions of the same text meet it. GetLanguageTextFromMathsCode holds one; a caller that
// converts a text twice holds one round both.
class MessagePass
{
public:
    MessagePass();
    ~MessagePass();
    MessagePass(const MessagePass &) = delete;
    MessagePass &operator=(const MessagePass &) = delete;

private:
    bool outermost_;
};

// The engine's file name for this processor ("numora-speech-rule-engine-x64" or "-arm64").
QString speechEngineName();
// Where the engine lies: the helper folder of the program tree that GlobalMod names.
fw::FolderItem speechEngineLocation();

// The spoken form of one formula (isLatex: LaTeX, else MathML); empty when nothing could be
// converted. A missing engine shows "(02) Can't locate speech-rule-engine" and an engine's
// error "(01) " and its text, each after GlobalMod's error word; other failures (an answer
// that is not a JSON object, an engine that cannot start or does not end) are logged as
// "MathsMod.ConvertMathToWritten Error (".
QString ConvertMathToWritten(const QString &formula, bool isLatex);
// The text with its line feeds at both ends removed and its maths replaced by spoken words.
// With asOneWord the spaces of an inserted spoken form become "__altTextWordSplit__" and its
// full stops "__altTextFullStop__", so spoken maths stays one word of a list. A text holding
// maths comes back with white space trimmed at both ends. On a failure it logs
// "MathsMod.GetLanguageTextFromMathsCode Error (" and returns the text it was given.
QString GetLanguageTextFromMathsCode(const QString &text, bool asOneWord);
// The text with every MathML block, from "<math" to the end of the next "</math>", removed.
QString RemoveMathMLFromString(const QString &text);

QString strScanMaths(const QString &language = {});
QString strNotOnline(const QString &language = {});

}  // namespace MathsMod
