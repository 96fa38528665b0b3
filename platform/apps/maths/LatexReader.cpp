// The LaTeX of documents' maths objects to the formula tree: the common commands of school
// maths (fractions, roots, scripts, brackets, matrices, Greek letters, relations). An unknown
// command is refused rather than read out as letters.
#include "FormulaReaders.h"

#include <QHash>

namespace maths {

namespace {

// Names as command() returns them, without the backslash, so \{ and \% are found under their
// single character. Both atom() and delimiter() look here, which is why brackets stand beside the
// operators.
const QHash<QString, QString> &symbolCommands()
{
    static const QHash<QString, QString> operators = {
        { "cdot", "⋅" },
        { "times", "×" },
        { "div", "÷" },
        { "pm", "±" },
        { "mp", "∓" },
        { "le", "≤" },
        { "leq", "≤" },
        { "ge", "≥" },
        { "geq", "≥" },
        { "ne", "≠" },
        { "neq", "≠" },
        { "approx", "≈" },
        { "equiv", "≡" },
        { "to", "→" },
        { "rightarrow", "→" },
        { "Rightarrow", "⇒" },
        { "in", "∈" },
        { "sum", "∑" },
        { "prod", "∏" },
        { "int", "∫" },
        { "oint", "∮" },
        { "partial", "∂" },
        { "nabla", "∇" },
        { "ldots", "…" },
        { "dots", "…" },
        { "cdots", "⋯" },
        { "angle", "∠" },
        { "perp", "⊥" },
        { "parallel", "∥" },
        { "prime", "′" },
        { "%", "%" },
        { "{", "{" },
        { "}", "}" },
        { "|", "‖" },
        { "langle", "⟨" },
        { "rangle", "⟩" },
        { "circ", "°" },
        { "degree", "°" },
        { "ast", "∗" },
        { "mid", "|" },
        { "vert", "|" },
        { "lvert", "|" },
        { "rvert", "|" },
        { "lbrace", "{" },
        { "rbrace", "}" },
        { "lbrack", "[" },
        { "rbrack", "]" },
        { "#", "#" },
        { "&", "&" },
        { "_", "_" },
        { "$", "$" },
    };
    return operators;
}

// Function names share this table with the Greek letters: \sin becomes one Identifier with the
// text "sin", whereas the bare letters sin become three Identifiers.
const QHash<QString, QString> &identifierCommands()
{
    static const QHash<QString, QString> identifiers = {
        { "alpha", "α" },
        { "beta", "β" },
        { "gamma", "γ" },
        { "delta", "δ" },
        { "Delta", "Δ" },
        { "epsilon", "ε" },
        { "varepsilon", "ε" },
        { "theta", "θ" },
        { "lambda", "λ" },
        { "mu", "μ" },
        { "pi", "π" },
        { "rho", "ρ" },
        { "sigma", "σ" },
        { "Sigma", "Σ" },
        { "tau", "τ" },
        { "phi", "φ" },
        { "varphi", "φ" },
        { "omega", "ω" },
        { "Omega", "Ω" },
        { "infty", "∞" },
        { "sin", "sin" },
        { "cos", "cos" },
        { "tan", "tan" },
        { "log", "log" },
        { "ln", "ln" },
        { "exp", "exp" },
        { "lim", "lim" },
        { "max", "max" },
        { "min", "min" },
        { "sec", "sec" },
        { "csc", "csc" },
        { "cot", "cot" },
        { "arcsin", "arcsin" },
        { "arccos", "arccos" },
        { "arctan", "arctan" },
        { "sinh", "sinh" },
        { "cosh", "cosh" },
        { "tanh", "tanh" },
        { "det", "det" },
    };
    return identifiers;
}

// The value is the mark that atom() puts as second child of an Over node, after the accented
// argument.
const QHash<QString, QString> &accentCommands()
{
    static const QHash<QString, QString> accents = { { "bar", "¯" }, { "overline", "¯" },
        { "vec", "→" }, { "overrightarrow", "→" }, { "hat", "^" }, { "widehat", "^" },
        { "dot", "˙" }, { "tilde", "~" }, { "widetilde", "~" } };
    return accents;
}

// A recursive descent over one formula: expression() gathers a row, atom() reads one item and
// scripts() wraps what follows it, all moving the shared pos_ forward. An object serves a single
// read(), as pos_ and nodes_ are not reset. The unnamed namespace keeps this class apart from the
// Reader in MathMLReader.cpp.
class Reader
{
public:
    explicit Reader(const QString &latex)
        : s_(latex)
    { }

    Node read()
    {
        Node n = expression(0, Stop::End);
        // expression() returns without complaint at a closing brace, since a group ends there too.
        // At the top level no group is open, so "x}" stops with pos_ at 1 and is refused here.
        if (pos_ < s_.size())
            fail(QStringLiteral("Unexpected “%1” in the formula").arg(s_.at(pos_)));
        return n;
    }

private:
    // What the caller of expression() waits for. Bracket makes ] a stop and End refuses leftovers;
    // the other three stop at the same places as each other, and the caller then checks for its
    // own closing mark.
    enum class Stop { End, Brace, Bracket, Right, Environment };

    [[noreturn]] void fail(const QString &message) { throw FormulaError(message.toStdString()); }

    Node make(Kind kind, QString text = {})
    {
        // Counts nodes as they are made, including spacing that expression() drops and Index or
        // Power nodes that scripts() replaces, so the count can exceed the size of the finished
        // tree.
        if (++nodes_ > kMaxNodes)
            fail(QStringLiteral("The formula has more than %1 parts").arg(kMaxNodes));
        Node n;
        n.kind = kind;
        n.text = std::move(text);
        return n;
    }

    void spaces()
    {
        while (pos_ < s_.size() && s_.at(pos_).isSpace())
            ++pos_;
    }

    // Skips white space even when the answer is false, but leaves the character itself unread; the
    // caller steps over it.
    bool at(QChar c)
    {
        spaces();
        return pos_ < s_.size() && s_.at(pos_) == c;
    }

    bool atCommand(const QString &name)
    {
        spaces();
        if (!s_.mid(pos_).startsWith(QLatin1Char('\\') + name))
            return false;
        // The name must end here, or \rightarrow would be taken for \right and close a bracket:
        // after "\right" comes the letter a, so the answer is false.
        const qsizetype after = pos_ + 1 + name.size();
        return after >= s_.size() || !s_.at(after).isLetter();
    }

    QString command()
    {
        // At a backslash: a run of letters, or one other character.
        ++pos_;
        // Needed before the character is looked at: a backslash at the very end has no name after
        // it.
        if (pos_ >= s_.size())
            fail(QStringLiteral("The formula ends with a backslash"));
        const qsizetype start = pos_;
        if (s_.at(pos_).isLetter()) {
            while (pos_ < s_.size() && s_.at(pos_).isLetter())
                ++pos_;
        } else {
            // One character that is not a letter is a whole name, so "\,x" gives "," and leaves x
            // to be read next.
            ++pos_;
        }
        return s_.mid(start, pos_ - start);
    }

    void expect(QChar c)
    {
        if (!at(c))
            fail(QStringLiteral("“%1” is missing in the formula").arg(c));
        ++pos_;
    }

    // {…} as raw text (\text, \mathrm, the name of an environment).
    QString braceText()
    {
        // Braces are required here, unlike in argument(), which also takes a single character or a
        // command.
        expect(QLatin1Char('{'));
        QString text;
        // Counts the braces still open. Inner pairs stay in the text, so {a{b}c} gives "a{b}c",
        // and the brace that brings the count to 0 is left out.
        int open = 1;
        while (pos_ < s_.size()) {
            const QChar c = s_.at(pos_++);
            if (c == QLatin1Char('{')) {
                ++open;
            } else if (c == QLatin1Char('}') && --open == 0) {
                return text;
            } else if (c == QLatin1Char('\\') && pos_ < s_.size()) {
                // The character after a backslash is taken as it is and skips the brace count, so
                // \} in a text neither closes it nor loses its brace; the backslash is dropped.
                text += s_.at(pos_++);
                continue;
            }
            text += c;
        }
        fail(QStringLiteral("“}” is missing in the formula"));
    }

    // Looks without consuming, apart from white space. Once it has returned false, a character is
    // there to read, which atom() relies on.
    bool stopsHere(Stop stop)
    {
        spaces();
        if (pos_ >= s_.size())
            return true;
        const QChar c = s_.at(pos_);
        if (c == QLatin1Char('}'))
            return true;
        // Only the index of \sqrt[…] ends at a bracket. Elsewhere ] is an ordinary operator, so an
        // interval such as [0, 1] can be read.
        if (stop == Stop::Bracket && c == QLatin1Char(']'))
            return true;
        if (c == QLatin1Char('&'))
            return true;
        // These, like & and the double backslash, stop an expression of whatever kind. A group
        // left open inside a matrix cell therefore ends at the cell's edge, and group() reports
        // the missing brace.
        if (atCommand(QStringLiteral("right")) || atCommand(QStringLiteral("end")))
            return true;
        return s_.mid(pos_).startsWith(QStringLiteral("\\\\"));
    }

    Node expression(int depth, Stop stop)
    {
        if (depth > kMaxDepth)
            fail(QStringLiteral("The formula is nested deeper than %1 levels").arg(kMaxDepth));
        Node n = make(Kind::Row);
        while (!stopsHere(stop)) {
            Node item = atom(depth);
            item = scripts(std::move(item), depth);
            // Tested after scripts(), so an empty group that carries a script is kept: {}^2 is by
            // now a Power with an empty base, while a lone {} or \quad is dropped.
            if (item.kind == Kind::Row && item.children.empty() && item.text.isEmpty())
                continue;  // spacing
            n.children.push_back(std::move(item));
        }
        // A cell mark, row break, \right or \end outside its construct ends up here. The closing
        // brace is left to read(), which gives the same message.
        if (stop == Stop::End && pos_ < s_.size() && s_.at(pos_) != QLatin1Char('}')) {
            fail(QStringLiteral("Unexpected “%1” in the formula").arg(s_.at(pos_)));
        }
        return n;
    }

    Node group(int depth)
    {
        expect(QLatin1Char('{'));
        // The result stays a Row even for one item, and scripts() depends on that: in {x_1}^2 the
        // base is a Row and not an Index, so the power applies to the whole group.
        Node n = expression(depth + 1, Stop::Brace);
        expect(QLatin1Char('}'));
        return n;
    }

    // The argument of a command or script: a group, a command, or one character.
    Node argument(int depth)
    {
        spaces();
        if (pos_ >= s_.size())
            fail(QStringLiteral("The formula ends where an argument is needed"));
        if (at(QLatin1Char('{')))
            return group(depth);
        const QChar c = s_.at(pos_);
        // The level goes up although no brace is opened; otherwise a chain such as
        // \sqrt\sqrt\sqrt… would recurse without ever meeting the depth limit.
        if (c == QLatin1Char('\\'))
            return atom(depth + 1);
        // Exactly one character, as in TeX: \frac12 is 1 over 2, and in x^12 the exponent is 1
        // while the 2 becomes a separate number.
        ++pos_;
        if (c.isDigit())
            return make(Kind::Number, QString(c));
        if (c.isLetter())
            return make(Kind::Identifier, QString(c));
        return make(Kind::Operator, QString(c));
    }

    // Takes the item just read and wraps it once for each script that follows, until something
    // else comes. An index and a power on the same base are merged into one IndexPower whose
    // children are base, index, power, whichever was written first.
    Node scripts(Node base, int depth)
    {
        for (;;) {
            spaces();
            if (pos_ >= s_.size())
                return base;
            const QChar c = s_.at(pos_);
            if (c == QLatin1Char('\'')) {
                // A run of primes makes one Power rather than one inside another: f'' becomes f
                // with the single mark ″.
                qsizetype primes = 0;
                while (pos_ < s_.size() && s_.at(pos_) == QLatin1Char('\'')) {
                    ++pos_;
                    ++primes;
                }
                Node p = make(Kind::Power);
                p.children.push_back(std::move(base));
                p.children.push_back(
                    make(Kind::Operator, primes == 1 ? QStringLiteral("′") : QStringLiteral("″")));
                base = std::move(p);
                continue;
            }
            if (c != QLatin1Char('^') && c != QLatin1Char('_'))
                return base;
            ++pos_;
            Node script = argument(depth);
            Node n;
            // x_1^2: the base is already Index(x, 1), so its two children are taken over and the
            // power 2 is added third.
            if (c == QLatin1Char('^') && base.kind == Kind::Index) {
                n = make(Kind::IndexPower);
                n.children = std::move(base.children);
                n.children.push_back(std::move(script));
            } else if (c == QLatin1Char('_') && base.kind == Kind::Power
                && !(base.children[1].kind == Kind::Operator
                    && base.children[1].text.startsWith(QStringLiteral("′")))) {
                n = make(Kind::IndexPower);
                n.children.push_back(std::move(base.children[0]));
                n.children.push_back(std::move(script));
                n.children.push_back(std::move(base.children[1]));
            } else {
                n = make(c == QLatin1Char('^') ? Kind::Power : Kind::Index);
                n.children.push_back(std::move(base));
                n.children.push_back(std::move(script));
            }
            base = std::move(n);
        }
    }

    // Reads the bracket after \left or \right. A full stop stands for no bracket on that side and
    // gives an empty string.
    QString delimiter()
    {
        spaces();
        if (pos_ >= s_.size())
            fail(QStringLiteral("A bracket is missing after \\left or \\right"));
        if (s_.at(pos_) == QLatin1Char('\\')) {
            // \left\{ comes through here: command() returns "{", which the symbol table maps to
            // the brace itself.
            const QString name = command();
            const auto found = symbolCommands().constFind(name);
            if (found == symbolCommands().cend())
                fail(QStringLiteral("\\%1 is not a bracket").arg(name));
            return found.value();
        }
        const QChar c = s_.at(pos_++);
        return c == QLatin1Char('.') ? QString() : QString(c);
    }

    // Entered with \begin already read, so the name in braces comes next.
    Node environment(int depth)
    {
        const QString name = braceText();
        // The opening and closing bracket each environment implies. An empty opening one means a
        // bare table; cases has an opening brace and nothing to close it.
        static const QHash<QString, QPair<QString, QString>> fences = {
            { "matrix", { "", "" } },
            { "pmatrix", { "(", ")" } },
            { "bmatrix", { "[", "]" } },
            { "Bmatrix", { "{", "}" } },
            { "vmatrix", { "|", "|" } },
            { "cases", { "{", "" } },
            { "array", { "", "" } },
            { "aligned", { "", "" } },
            { "align", { "", "" } },
            { "align*", { "", "" } },
            { "gathered", { "", "" } },
            { "smallmatrix", { "", "" } },
        };
        const auto found = fences.constFind(name);
        if (found == fences.cend())
            fail(QStringLiteral("The environment “%1” cannot be read aloud").arg(name));
        if (name == QLatin1String("array"))
            braceText();  // the column layout
        Node table = make(Kind::Table);
        Node row = make(Kind::TableRow);
        for (;;) {
            row.children.push_back(expression(depth + 1, Stop::Environment));
            spaces();
            if (at(QLatin1Char('&'))) {
                ++pos_;
                continue;
            }
            if (s_.mid(pos_).startsWith(QStringLiteral("\\\\"))) {
                pos_ += 2;
                table.children.push_back(std::move(row));
                // The old row has been moved from, so a new one must be made before more cells are
                // added.
                row = make(Kind::TableRow);
                continue;
            }
            if (atCommand(QStringLiteral("end"))) {
                command();
                if (braceText() != name)
                    fail(QStringLiteral("\\begin{%1} ends with another environment").arg(name));
                break;
            }
            // Reached when the cell stopped at something that belongs to no table: the end of the
            // input, a stray closing brace or a \right.
            fail(QStringLiteral("\\begin{%1} has no \\end").arg(name));
        }
        // A row left empty by a closing \\ is not a row.
        const bool lastEmpty = row.children.size() == 1 && row.children[0].children.empty();
        // An environment with nothing in it therefore gives a table without rows, while a last row
        // holding just & has two empty cells and is kept.
        if (!lastEmpty)
            table.children.push_back(std::move(row));
        const QPair<QString, QString> fence = found.value();
        if (fence.first.isEmpty())
            return table;
        Node fenced = make(Kind::Fenced, fence.first);
        fenced.close = fence.second;
        fenced.children.push_back(std::move(table));
        return fenced;
    }

    // Reads one item without its scripts. The caller must have made sure that a character is left,
    // as it is looked at without a check. The depth is tested here as well because argument()
    // comes straight in without passing through expression().
    Node atom(int depth)
    {
        if (depth > kMaxDepth)
            fail(QStringLiteral("The formula is nested deeper than %1 levels").arg(kMaxDepth));
        spaces();
        const QChar c = s_.at(pos_);
        if (c == QLatin1Char('{'))
            return group(depth);
        // A point starts a number just when a digit follows, so .5 is a Number and a lone point an
        // Operator. A comma is not part of a number: 1,5 gives three nodes.
        if (c.isDigit()
            || (c == QLatin1Char('.') && pos_ + 1 < s_.size() && s_.at(pos_ + 1).isDigit())) {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && (s_.at(pos_).isDigit() || s_.at(pos_) == QLatin1Char('.')))
                ++pos_;
            return make(Kind::Number, s_.mid(start, pos_ - start));
        }
        if (c.isLetter()) {
            ++pos_;
            return make(Kind::Identifier, QString(c));
        }
        // A script after an item has already been taken by scripts(), so one met here opens the
        // formula or a group.
        if (c == QLatin1Char('^') || c == QLatin1Char('_'))
            fail(QStringLiteral("“%1” has nothing before it").arg(c));
        if (c == QLatin1Char('~')) {
            ++pos_;
            return make(Kind::Row);
        }
        if (c != QLatin1Char('\\')) {
            ++pos_;
            return make(Kind::Operator, QString(c));
        }
        // The names that build structure are tried first, then the tables of accents, identifiers
        // and symbols; a name found in none of them is refused at the end.
        const QString name = command();
        if (name == QLatin1String("frac") || name == QLatin1String("dfrac")
            || name == QLatin1String("tfrac") || name == QLatin1String("cfrac")) {
            Node n = make(Kind::Fraction);
            // Two separate statements, because each call moves pos_ and the numerator has to be
            // read first.
            n.children.push_back(argument(depth));
            n.children.push_back(argument(depth));
            return n;
        }
        if (name == QLatin1String("sqrt")) {
            if (at(QLatin1Char('['))) {
                ++pos_;
                Node index = expression(depth + 1, Stop::Bracket);
                expect(QLatin1Char(']'));
                Node n = make(Kind::Root);
                // The index is written first but stored second, giving the order of MathML's
                // <mroot>: \sqrt[3]{x} has the children x and 3.
                n.children.push_back(argument(depth));
                n.children.push_back(std::move(index));
                return n;
            }
            Node n = make(Kind::SquareRoot);
            n.children.push_back(argument(depth));
            return n;
        }
        if (name == QLatin1String("left")) {
            Node n = make(Kind::Fenced, delimiter());
            // An inner \left … \right pair is consumed whole by the nested atom(), so the \right
            // this stops at belongs to this \left.
            Node inside = expression(depth + 1, Stop::Right);
            if (!atCommand(QStringLiteral("right")))
                fail(QStringLiteral("\\left has no \\right"));
            command();
            n.close = delimiter();
            n.children = std::move(inside.children);
            return n;
        }
        if (name == QLatin1String("begin"))
            return environment(depth);
        if (name == QLatin1String("text") || name == QLatin1String("textrm")
            || name == QLatin1String("mbox") || name == QLatin1String("textit")) {
            return make(Kind::Text, braceText().simplified());
        }
        if (name == QLatin1String("mathrm") || name == QLatin1String("operatorname")) {
            const QString text = braceText().simplified();
            // One letter of upright type is still a variable; a word is a name.
            return make(Kind::Identifier, text);
        }
        if (name == QLatin1String("mathbf") || name == QLatin1String("mathit")
            || name == QLatin1String("boldsymbol") || name == QLatin1String("mathbb")
            || name == QLatin1String("mathcal") || name == QLatin1String("displaystyle")
            || name == QLatin1String("textstyle")) {
            // These two switch the style for what follows and have no argument; taking one would
            // swallow the next item. The others change just the type face, so their argument is
            // returned unmarked.
            if (name == QLatin1String("displaystyle") || name == QLatin1String("textstyle"))
                return make(Kind::Row);
            return argument(depth);
        }
        if (name == QLatin1String(",") || name == QLatin1String(";") || name == QLatin1String(":")
            || name == QLatin1String("!") || name == QLatin1String(" ")
            || name == QLatin1String("quad") || name == QLatin1String("qquad")
            || name == QLatin1String("limits") || name == QLatin1String("nolimits")) {
            return make(Kind::Row);
        }
        if (const auto accent = accentCommands().constFind(name);
            accent != accentCommands().cend()) {
            Node n = make(Kind::Over);
            n.children.push_back(argument(depth));
            n.children.push_back(make(Kind::Operator, accent.value()));
            return n;
        }
        if (const auto id = identifierCommands().constFind(name); id != identifierCommands().cend())
            return make(Kind::Identifier, id.value());
        if (const auto sym = symbolCommands().constFind(name); sym != symbolCommands().cend())
            return make(Kind::Operator, sym.value());
        fail(QStringLiteral("\\%1 is not a command that can be read aloud").arg(name));
    }

    const QString s_;
    // Counts UTF-16 units, not characters or bytes, and does not go back.
    qsizetype pos_ = 0;
    int nodes_ = 0;
};

}  // namespace

Node readLatex(const QString &latex)
{
    // The limit is in bytes of UTF-8, whereas QString counts UTF-16 units: π is one unit but two
    // bytes. Checking first bounds the work of the parser.
    if (latex.toUtf8().size() > kMaxFormulaBytes)
        throw FormulaError("The formula is longer than the engine reads");
    return Reader(latex).read();
}

}  // namespace maths
