// Reading a formula into the tree the speech rules work on: MathML presentation markup, or the
// LaTeX that documents' maths objects carry. Both raise FormulaError on input they cannot read.
#pragma once

#include "MathsTree.h"

namespace maths {

Node readMathML(const QString &markup);
Node readLatex(const QString &latex);

}  // namespace maths
