// Mathematics in a text turned into spoken words: MathML blocks ("<math" … "</math>") and the
// LaTeX of inline objects (a word ending in "~latex" and the like), each replaced by the spoken
// form the maths speech engine gives. The engine is a program of the program tree's helper
// folder; it takes its formulas as records on its standard input, so a text's formulas are
// converted in one run, and is ended when it stays silent too long. A text without maths
// comes back at once, so the call is cheap for ordinary words. Module state in one struct
// (resetState() for tests). Main thread.
#pragma once

#include "platform/framework/FolderItem.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

namespace texts {
struct TextConstant;
}

namespace MathsMod {

// What the engine answered for one formula: its spoken form, or the engine's error.
struct Answer
{
    QString speech;
    QString error;  // empty: none
};

struct State
{
    // The engine program: looked up on the first conversion and kept for the run, also when
    // it is missing (each conversion tests again that it exists).
    fw::FolderItem speechEngineEXE;
    // How long the engine may go without answering its next formula before it is ended and
    // the formulas it has not answered are left unspoken.
    int engineTimeoutMs = 10000;
    // Stands in for the engine where only the word lists are under test: the spoken form of
    // one formula, MathML or (isLatex) LaTeX, asked for each formula where it is met. Unset:
    // the engine program runs.
    std::function<QString(const QString &formula, bool isLatex)> spokenForm;
    // The conversion of one text (a ConversionPass lives): the messages already shown, so
    // that a text of many formulas with the same fault shows it once, and the engine's
    // answers so far, by kind, locale and formula, so that each formula costs the engine once.
    struct Pass
    {
        QStringList messages;
        QHash<QString, Answer> answers;
    };
    std::optional<Pass> pass;
};

State &state();
void resetState();

// While one lives, each fault of the maths is shown once and each formula converted once,
// however many conversions of the same text meet it. GetLanguageTextFromMathsCode holds one;
// a caller that converts a text twice, or word by word, holds one round all of it.
class ConversionPass
{
public:
    ConversionPass();
    ~ConversionPass();
    ConversionPass(const ConversionPass &) = delete;
    ConversionPass &operator=(const ConversionPass &) = delete;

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
// that is not a JSON object, an engine that cannot start, stays silent or answers too few)
// are logged as "MathsMod.ConvertMathToWritten Error (".
QString ConvertMathToWritten(const QString &formula, bool isLatex);
// Within a ConversionPass: converts the formulas of all the texts in one engine run, so that
// the conversions of these texts that follow in the pass start no engine. Outside a pass, or
// with the stand-in spokenForm, it does nothing.
void ConvertAhead(const QStringList &texts);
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
// Both texts, with their keys and English defaults, for the translation tables.
std::span<const texts::TextConstant> textConstants();

}  // namespace MathsMod
