// The engine's whole work: the formulas in, one JSON object out for each ({"speech": …} or
// {"error": …}). A formula comes on the command line (Base64, one a run) or as records on
// standard input (any number a run, of any length: they never meet the system's limit on an
// argument). Apart from main so that tests run it in-process.
//
// A record is a header line of ASCII, the kind ("mathml" or "latex"), one space and the
// formula's length in bytes in decimal, then exactly that many bytes of UTF-8: the formula,
// line breaks, NULs and header-like text included, is never read for framing. The answers
// are one JSON object a line, in the order of the records, each written as soon as it is
// made. A record longer than the engine reads is skipped and answered with the same error as
// such a formula on the command line. A header that cannot be read, or input that ends
// inside a record, is answered with one error and ends the run: what follows cannot be
// framed.
#pragma once

#include "MathsSpeech.h"

#include <QStringList>

#include <iosfwd>
#include <string>

namespace maths {

// arguments: the command line without the program's name.
std::string answer(const QStringList &arguments);

// Whether the command line asks for the formulas on standard input ("--input=records").
bool readsRecords(const QStringList &arguments);

// The run over records: the options of the command line (domain and locale), the records
// from in, the answers to out. The exit status: 0 when every formula was spoken, else 1.
int answerRecords(const QStringList &arguments, std::istream &in, std::ostream &out);

// The answer to one formula's text (isLatex: LaTeX, else MathML): its JSON object, one line.
// Never throws for bad input; every road above parses a formula through it.
std::string answerFormula(const QString &text, bool isLatex, Language language);

}  // namespace maths
