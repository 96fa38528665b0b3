// The maths speech engine's readers: a formula as MathML or as LaTeX, read into the tree and
// spoken. First byte: bit 0 LaTeX, bit 1 Swedish; the rest is the formula's text. A formula
// the readers refuse raises FormulaError, which the engine answers with; nothing else may
// escape, and no input may crash or hang the reading.
#include "FormulaReaders.h"
#include "FuzzSupport.h"
#include "MathsSpeech.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::setUp();
    fuzzsupport::Input input(data, size);
    const std::uint8_t options = input.byte();
    const QByteArray formula = input.rest();
    // The engine refuses a longer formula before reading it.
    if (formula.size() > maths::kMaxFormulaBytes)
        return 0;
    const QString text = QString::fromUtf8(formula);
    try {
        const maths::Node tree = (options & 1) ? maths::readLatex(text) : maths::readMathML(text);
        const QString speech = maths::speak(
            tree, (options & 2) ? maths::Language::Swedish : maths::Language::English);
        (void)speech;
    } catch (const maths::FormulaError &) { }
    return 0;
}
