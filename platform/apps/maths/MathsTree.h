// The formula as the speech rules see it: one tree for MathML and LaTeX alike, so both are
// read aloud the same way.
#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace maths {

enum class Kind {
    Row,  // items read one after the other
    Number,
    Identifier,
    Operator,
    Text,
    Fraction,  // numerator, denominator
    SquareRoot,  // the radicand
    Root,  // radicand, index
    Power,  // base, exponent
    Index,  // base, subscript
    IndexPower,  // base, subscript, exponent
    Under,  // base, below
    Over,  // base, above
    UnderOver,  // base, below, above
    Fenced,  // text: the opening fence, close: the closing fence; the items inside
    Table,  // rows
    TableRow,  // cells
};

struct Node
{
    Kind kind = Kind::Row;
    QString text;
    QString close;
    std::vector<Node> children;
};

// A formula that cannot be read: malformed markup, an unknown construct or one too large.
// The message is the engine's answer to the caller.
class FormulaError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Guards against formulas that would cost too much to read.
constexpr int kMaxDepth = 64;
constexpr int kMaxNodes = 20000;
constexpr qsizetype kMaxFormulaBytes = 96 * 1024;

}  // namespace maths
