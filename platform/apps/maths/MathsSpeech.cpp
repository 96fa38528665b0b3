/*
 * Turns a formula tree into one spoken sentence in English or Swedish. speak picks one of two
 * phrase tables, and a Speaker walks the tree from its node method, which looks leaves up in the
 * table and hands larger constructs to helpers; these read their parts through node again and put
 * them into the table's numbered templates. The followed flag travels down the walk and says
 * whether more speech comes after a part, which decides whether a closing phrase such as "end
 * fraction" is added. Rows also look at neighbouring items, for big operators and function
 * application. The tree is only read, and the tables do not change once built.
 */
#include "MathsSpeech.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace maths {

namespace {

// All the wording of one language, so that the Speaker holds the rules and no phrases of its own.
// Templates carry numbered markers, which lets each language put the parts in its own order. A new
// field has to be filled in both english() and swedish(), since one left out is an empty string
// and its construct would be read as nothing.
struct Words
{
    QHash<QString, QString> operators;
    QHash<QString, QString> identifiers;  // Greek letters and named functions
    QHash<QString, QString> fences;  // opening and closing fences
    QString functionOf;  // f ⁡ x
    QString squared, cubed, power, endPower, prime, doublePrime;
    QString sub, endSub;
    QString fraction, simpleFraction, over, endFraction;  // %1 numerator, %2 denominator
    QString squareRoot, cubeRoot, nthRoot, indexRoot, endRoot;  // %1 radicand, %2 index
    QStringList ordinalRoots;  // the 4th to the 10th root, %1 the radicand
    QString absolute, norm, endFence;
    QString sum, product, integral, limit;  // the big operators alone
    QString fromTo, from, of;  // %1 below, %2 above
    QString limitAs;  // %1 what is below "lim"
    QString withAbove, withBelow;  // %1 base, %2 the other part
    QHash<QString, QString> accents;  // %1 the base
    QString table, tableColumns, matrix, row, determinant;
    QString rowOne, rowMany, columnOne, columnMany;
    // When set, a point between two digits of a Number is read as a comma; the words themselves
    // are not affected.
    bool decimalComma = false;
};

Words english()
{
    Words w;
    // Keys are compared with the whole text of an operator, so each character variant needs its
    // own entry, as the hyphen and the minus sign have here. An operator without an entry is
    // spoken as its own symbol.
    w.operators = {
        { "+", "plus" },
        { "-", "minus" },
        { "−", "minus" },
        { "=", "equals" },
        { "≠", "is not equal to" },
        { "<", "is less than" },
        { ">", "is greater than" },
        { "≤", "is less than or equal to" },
        { "≥", "is greater than or equal to" },
        { "≈", "is approximately equal to" },
        { "≡", "is identical to" },
        { "×", "times" },
        { "⋅", "times" },
        { "·", "times" },
        { "*", "times" },
        { "∗", "times" },
        { "÷", "divided by" },
        { "/", "divided by" },
        { "±", "plus or minus" },
        { "∓", "minus or plus" },
        { "→", "tends to" },
        { "⇒", "implies" },
        { "∈", "is in" },
        { "∞", "infinity" },
        { "%", "percent" },
        { "°", "degrees" },
        { "!", "factorial" },
        { ",", "comma" },
        { ";", "semicolon" },
        { ":", "colon" },
        { "…", "dot dot dot" },
        { "⋯", "dot dot dot" },
        { "∂", "partial" },
        { "′", "prime" },
        { "'", "prime" },
        { "|", "vertical bar" },
        { "∑", "the sum" },
        { "∏", "the product" },
        { "∫", "the integral" },
        { "∮", "the contour integral" },
        { "∇", "nabla" },
        { "∠", "angle" },
        { "⊥", "is perpendicular to" },
        { "∥", "is parallel to" },
    };
    // Names not listed, such as x or arcsin, are read as they are written. Infinity is here as
    // well as among the operators because the lookup depends on whether the tree holds it as an
    // Identifier or an Operator.
    w.identifiers = {
        { "α", "alpha" },
        { "β", "beta" },
        { "γ", "gamma" },
        { "δ", "delta" },
        { "Δ", "capital delta" },
        { "ε", "epsilon" },
        { "ϵ", "epsilon" },
        { "θ", "theta" },
        { "λ", "lambda" },
        { "μ", "mu" },
        { "π", "pi" },
        { "ρ", "rho" },
        { "σ", "sigma" },
        { "Σ", "capital sigma" },
        { "τ", "tau" },
        { "φ", "phi" },
        { "ϕ", "phi" },
        { "ω", "omega" },
        { "Ω", "capital omega" },
        { "∞", "infinity" },
        { "sin", "sine" },
        { "cos", "cosine" },
        { "tan", "tangent" },
        { "log", "log" },
        { "ln", "natural log" },
        { "exp", "exponential" },
        { "lim", "the limit" },
        { "max", "the maximum of" },
        { "min", "the minimum of" },
    };
    // Looked up before the operators. The vertical bar is left out because it opens and closes
    // alike; alone it falls through to "vertical bar" in the operator table.
    w.fences = {
        { "(", "open bracket" },
        { ")", "close bracket" },
        { "[", "open square bracket" },
        { "]", "close square bracket" },
        { "{", "open brace" },
        { "}", "close brace" },
        { "⟨", "open angle bracket" },
        { "⟩", "close angle bracket" },
    };
    w.functionOf = "of";
    w.squared = "%1 squared";
    w.cubed = "%1 cubed";
    w.power = "%1 to the power of %2";
    w.endPower = "end exponent";
    w.prime = "%1 prime";
    w.doublePrime = "%1 double prime";
    w.sub = "%1 sub %2";
    w.endSub = "end sub";
    w.fraction = "the fraction %1 over %2";
    w.simpleFraction = "the fraction %1 over %2";
    w.endFraction = "end fraction";
    w.squareRoot = "the square root of %1";
    w.cubeRoot = "the cube root of %1";
    w.nthRoot = "the %2-th root of %1";
    w.indexRoot = "the root of index %2 of %1";
    // Position 0 is the fourth root and position 6 the tenth. root() indexes this list with the
    // degree minus 4, so it must hold exactly these seven entries in order, in both languages.
    w.ordinalRoots = { "the fourth root of %1", "the fifth root of %1", "the sixth root of %1",
        "the seventh root of %1", "the eighth root of %1", "the ninth root of %1",
        "the tenth root of %1" };
    w.endRoot = "end root";
    w.absolute = "the absolute value of %1";
    w.norm = "the norm of %1";
    w.endFence = "end absolute value";
    w.sum = "the sum";
    w.product = "the product";
    w.integral = "the integral";
    w.limit = "the limit";
    // The operator's name fills %3. A sum from 1 to n is given the parts "1", "n" and "the sum",
    // and becomes "the sum from 1 to n".
    w.fromTo = "%3 from %1 to %2";
    // There is no %2 here. QString::arg hands its arguments out by ascending marker number, not by
    // the number itself, so of two arguments the first goes to %1 and the second to %3.
    w.from = "%3 over %1";
    w.of = "of";
    w.limitAs = "the limit as %1";
    w.withAbove = "%1 with %2 above";
    w.withBelow = "%1 with %2 below";
    // Used only for a mark placed over a base, which is why the arrow means "vector" here but
    // "tends to" in the operator table.
    w.accents = { { "¯", "%1 bar" }, { "‾", "%1 bar" }, { "_", "%1 bar" }, { "→", "vector %1" },
        { "⃗", "vector %1" }, { "^", "%1 hat" }, { "ˆ", "%1 hat" }, { "˙", "%1 dot" },
        { "~", "%1 tilde" }, { "˜", "%1 tilde" } };
    w.table = "the table with %1";
    w.tableColumns = "the table with %1 and %2";
    w.matrix = "the %1 by %2 matrix";
    w.determinant = "the determinant of the %1 by %2 matrix";
    w.row = "row %1: %2";
    w.rowOne = "1 row";
    w.rowMany = "%1 rows";
    w.columnOne = "1 column";
    w.columnMany = "%1 columns";
    return w;
}

Words swedish()
{
    Words w;
    w.operators = {
        { "+", "plus" },
        { "-", "minus" },
        { "−", "minus" },
        { "=", "är lika med" },
        { "≠", "är inte lika med" },
        { "<", "är mindre än" },
        { ">", "är större än" },
        { "≤", "är mindre än eller lika med" },
        { "≥", "är större än eller lika med" },
        { "≈", "är ungefär lika med" },
        { "≡", "är identiskt lika med" },
        { "×", "gånger" },
        { "⋅", "gånger" },
        { "·", "gånger" },
        { "*", "gånger" },
        { "∗", "gånger" },
        { "÷", "delat med" },
        { "/", "delat med" },
        { "±", "plus minus" },
        { "∓", "minus plus" },
        { "→", "går mot" },
        { "⇒", "medför" },
        { "∈", "tillhör" },
        { "∞", "oändligheten" },
        { "%", "procent" },
        { "°", "grader" },
        { "!", "fakultet" },
        { ",", "komma" },
        { ";", "semikolon" },
        { ":", "kolon" },
        { "…", "och så vidare" },
        { "⋯", "och så vidare" },
        { "∂", "del" },
        { "′", "prim" },
        { "'", "prim" },
        { "|", "lodstreck" },
        { "∑", "summan" },
        { "∏", "produkten" },
        { "∫", "integralen" },
        { "∮", "kurvintegralen" },
        { "∇", "nabla" },
        { "∠", "vinkeln" },
        { "⊥", "är vinkelrät mot" },
        { "∥", "är parallell med" },
    };
    w.identifiers = {
        { "α", "alfa" },
        { "β", "beta" },
        { "γ", "gamma" },
        { "δ", "delta" },
        { "Δ", "stora delta" },
        { "ε", "epsilon" },
        { "ϵ", "epsilon" },
        { "θ", "theta" },
        { "λ", "lambda" },
        { "μ", "my" },
        { "π", "pi" },
        { "ρ", "rå" },
        { "σ", "sigma" },
        { "Σ", "stora sigma" },
        { "τ", "tau" },
        { "φ", "fi" },
        { "ϕ", "fi" },
        { "ω", "omega" },
        { "Ω", "stora omega" },
        { "∞", "oändligheten" },
        { "sin", "sinus" },
        { "cos", "cosinus" },
        { "tan", "tangens" },
        { "log", "log" },
        { "ln", "ln" },
        { "exp", "exp" },
        { "lim", "gränsvärdet" },
        { "max", "största värdet av" },
        { "min", "minsta värdet av" },
    };
    w.fences = {
        { "(", "parentes" },
        { ")", "parentes slut" },
        { "[", "hakparentes" },
        { "]", "hakparentes slut" },
        { "{", "klammerparentes" },
        { "}", "klammerparentes slut" },
        { "⟨", "vinkelparentes" },
        { "⟩", "vinkelparentes slut" },
    };
    w.functionOf = "av";
    w.squared = "%1 i kvadrat";
    w.cubed = "%1 i kubik";
    w.power = "%1 upphöjt till %2";
    w.endPower = "slut på exponenten";
    w.prime = "%1 prim";
    w.doublePrime = "%1 biss";
    w.sub = "%1 index %2";
    w.endSub = "slut på index";
    w.fraction = "bråket %1 genom %2";
    // Here the two fraction wordings differ: a over b is just "a genom b", while a numerator or
    // denominator of several parts is announced with "bråket", so the listener knows where it
    // starts.
    w.simpleFraction = "%1 genom %2";
    w.endFraction = "slut på bråket";
    w.squareRoot = "kvadratroten ur %1";
    w.cubeRoot = "kubikroten ur %1";
    w.nthRoot = "%2:te roten ur %1";
    w.indexRoot = "roten av ordning %2 ur %1";
    w.ordinalRoots = { "fjärde roten ur %1", "femte roten ur %1", "sjätte roten ur %1",
        "sjunde roten ur %1", "åttonde roten ur %1", "nionde roten ur %1", "tionde roten ur %1" };
    w.endRoot = "slut på roten";
    w.absolute = "absolutbeloppet av %1";
    w.norm = "normen av %1";
    w.endFence = "slut på absolutbeloppet";
    w.sum = "summan";
    w.product = "produkten";
    w.integral = "integralen";
    w.limit = "gränsvärdet";
    w.fromTo = "%3 från %1 till %2";
    w.from = "%3 över %1";
    w.of = "av";
    w.limitAs = "gränsvärdet då %1";
    w.withAbove = "%1 med %2 ovanför";
    w.withBelow = "%1 med %2 under";
    w.accents = { { "¯", "%1 streck" }, { "‾", "%1 streck" }, { "_", "%1 streck" },
        { "→", "vektor %1" }, { "⃗", "vektor %1" }, { "^", "%1 hatt" }, { "ˆ", "%1 hatt" },
        { "˙", "%1 prick" }, { "~", "%1 tilde" }, { "˜", "%1 tilde" } };
    w.table = "tabellen med %1";
    w.tableColumns = "tabellen med %1 och %2";
    w.matrix = "matrisen %1 gånger %2";
    w.determinant = "determinanten av matrisen %1 gånger %2";
    w.row = "rad %1: %2";
    w.rowOne = "1 rad";
    w.rowMany = "%1 rader";
    w.columnOne = "1 kolumn";
    w.columnMany = "%1 kolumner";
    // Makes 3.14 come out as "3,14".
    w.decimalComma = true;
    return w;
}

// The invisible MathML operators: characters that carry structure but have no printed form.
// Function application steers how a row is read, and op() gives no words for any of the four.
const QString kApplyFunction = QStringLiteral("\u2061");
const QString kInvisibleTimes = QStringLiteral("\u2062");
const QString kInvisibleComma = QStringLiteral("\u2063");
const QString kInvisiblePlus = QStringLiteral("\u2064");

// True for the leaves, whose whole content is their text. Other code relies on a token being
// readable in one go, without parts that would need closing.
bool isToken(const Node &n)
{
    return n.kind == Kind::Number || n.kind == Kind::Identifier || n.kind == Kind::Text
        || n.kind == Kind::Operator;
}

// A row of one item is that item.
const Node &unwrapped(const Node &n)
{
    // Follows nested single-item rows down to the first node that is something else, so a 2 inside
    // extra grouping is still recognised as a 2. An empty row is returned as it is. The result
    // refers into the tree passed in and is valid only as long as that tree.
    const Node *at = &n;
    while (at->kind == Kind::Row && at->children.size() == 1)
        at = &at->children.front();
    return *at;
}

// Tells whether a part is heard as one unit, in which case its construct needs no closing phrase.
// A token, an empty row and a signed token count: −1 is simple, but n+1 has three items and is
// not, and neither is a power such as x², though it is short.
bool isSimple(const Node &n)
{
    const Node &u = unwrapped(n);
    if (u.kind == Kind::Row && u.children.empty())
        return true;
    if (isToken(u))
        return true;
    // A signed token: "minus 1".
    if (u.kind == Kind::Row && u.children.size() == 2 && u.children[0].kind == Kind::Operator
        && (u.children[0].text == QLatin1String("-") || u.children[0].text == QStringLiteral("−"))
        && isToken(u.children[1])) {
        return true;
    }
    return false;
}

bool isFunctionName(const Node &n)
{
    // Decides only whether the application sign after a name is silent; the spoken form comes from
    // the identifier table. "max" and "lim" must be here, because their wording in a row already
    // brings its own "of" and a second one would follow. Names without a table entry, such as
    // "det", are still spoken as spelled.
    static const QStringList names = { "sin", "cos", "tan", "log", "ln", "exp", "lim", "max", "min",
        "sec", "csc", "cot", "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "det" };
    const Node &u = unwrapped(n);
    return u.kind == Kind::Identifier && names.contains(u.text);
}

// The operators that are read together with their bounds. None means the node is read by the
// ordinary rules.
enum class BigOperator { None, Sum, Product, Integral, Limit };

BigOperator bigOperatorOf(const Node &n)
{
    const Node &u = unwrapped(n);
    if (u.kind != Kind::Operator && u.kind != Kind::Identifier)
        return BigOperator::None;
    // The summation sign counts as a sum whatever its kind, but the Greek capital sigma only as an
    // Operator. As an Identifier it is a letter and stays "capital sigma".
    if (u.text == QStringLiteral("∑") || u.text == QStringLiteral("Σ"))
        return u.kind == Kind::Operator || u.text == QStringLiteral("∑") ? BigOperator::Sum
                                                                         : BigOperator::None;
    if (u.text == QStringLiteral("∏"))
        return BigOperator::Product;
    if (u.text == QStringLiteral("∫") || u.text == QStringLiteral("∮"))
        return BigOperator::Integral;
    if (u.text == QLatin1String("lim"))
        return BigOperator::Limit;
    return BigOperator::None;
}

QString joined(const QStringList &pieces)
{
    // Silent operators come back as empty strings, and keeping them would leave double spaces: the
    // pieces "2", "" and "x" give "2 x".
    QStringList kept;
    for (const QString &p : pieces) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            kept.push_back(t);
    }
    return kept.join(QLatin1Char(' '));
}

// Reads nodes with the words of one language. It keeps no state between calls beyond the table, so
// all context reaches a method through its arguments, above all the followed flag.
class Speaker
{
public:
    explicit Speaker(const Words &words)
        : w_(words)
    { }

    // followed: more of the formula is read after this node, so a long construct is closed.
    QString node(const Node &n, bool followed)
    {
        // Each construct must arrive with the children its Kind lists, because they are indexed
        // without a check. A part with more words of the same phrase after it is read with
        // followed set, so that it closes itself. The last part is usually read without it, as the
        // closing phrase of the surrounding construct ends both.
        switch (n.kind) {
        case Kind::Row:
            return row(n.children, followed);
        case Kind::Number:
            return number(n.text);
        case Kind::Identifier:
            return w_.identifiers.value(n.text, n.text);
        case Kind::Operator:
            return op(n.text);
        case Kind::Text:
            return n.text;
        case Kind::Fraction:
            return fraction(n, followed);
        case Kind::SquareRoot:
            // The root of x+1 followed by +1 becomes "the square root of x plus 1 end root plus
            // 1". Without the closing words the last "plus 1" would seem to be under the root. For
            // the root of 2, a simple radicand, they are left out.
            return closed(QString(w_.squareRoot).arg(node(n.children[0], false)),
                !isSimple(n.children[0]) && followed, w_.endRoot);
        case Kind::Root:
            return root(n, followed);
        case Kind::Power:
            return power(node(n.children[0], true), n.children[1], followed);
        case Kind::Index:
            return closed(
                QString(w_.sub).arg(node(n.children[0], true), node(n.children[1], false)),
                !isSimple(n.children[1]) && followed, w_.endSub);
        case Kind::IndexPower:
            // The base with its subscript is spoken first and then serves as the base of the
            // power, so x with subscript i and exponent 2 is "x sub i squared".
            return power(QString(w_.sub).arg(node(n.children[0], true), node(n.children[1], true)),
                n.children[2], followed);
        case Kind::Under:
            return QString(w_.withBelow).arg(node(n.children[0], true), node(n.children[1], false));
        case Kind::Over:
            return over(n);
        case Kind::UnderOver:
            return QString(w_.fromTo).arg(
                node(n.children[1], true), node(n.children[2], false), node(n.children[0], true));
        case Kind::Fenced:
            return fenced(n, followed);
        case Kind::Table:
            return table(n, false, false);
        case Kind::TableRow:
            return cells(n);
        }
        return {};
    }

private:
    static QString closed(const QString &spoken, bool close, const QString &end)
    {
        return close ? spoken + QLatin1Char(' ') + end : spoken;
    }

    QString number(QString text)
    {
        // The lookbehind and lookahead demand a digit on both sides, so a point at the start or
        // end of the text stays. The text is taken by value because it is edited in place.
        if (w_.decimalComma) {
            static const QRegularExpression point(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
            text.replace(point, QStringLiteral(","));
        }
        return text;
    }

    QString op(const QString &text)
    {
        // An empty answer means silence, and joined() later drops it. Without this test the lookup
        // would fall back to the invisible character itself and put it into the speech.
        if (text == kApplyFunction || text == kInvisibleTimes || text == kInvisibleComma
            || text == kInvisiblePlus) {
            return {};
        }
        if (w_.fences.contains(text))
            return w_.fences.value(text);
        return w_.operators.value(text, text);
    }

    // The scripts of a big operator: what it runs over, then "of" when more follows.
    QString bigOperator(BigOperator kind, const Node *below, const Node *above, bool followed)
    {
        QString spoken;
        if (kind == BigOperator::Limit) {
            spoken = below ? QString(w_.limitAs).arg(node(*below, true)) : w_.limit;
        } else {
            const QString name = kind == BigOperator::Sum ? w_.sum
                : kind == BigOperator::Product            ? w_.product
                                                          : w_.integral;
            // Bounds are read as followed because "to", "of" or the operand may come next. With
            // only one bound, above or below, the shorter "over" form is used.
            if (below && above)
                spoken = QString(w_.fromTo).arg(node(*below, true), node(*above, true), name);
            else if (below || above)
                spoken = QString(w_.from).arg(node(below ? *below : *above, true), name);
            else
                spoken = name;
        }
        // With nothing after it, the operator must not end on a dangling "of".
        return followed ? spoken + QLatin1Char(' ') + w_.of : spoken;
    }

    QString row(const std::vector<Node> &items, bool followed)
    {
        // |x| read as the absolute value when the bars enclose the row.
        if (items.size() >= 3 && items.front().kind == Kind::Operator
            && items.back().kind == Kind::Operator && items.front().text == QLatin1String("|")
            && items.back().text == QLatin1String("|")) {
            const std::vector<Node> inner(items.begin() + 1, items.end() - 1);
            return closed(QString(w_.absolute).arg(row(inner, false)), inner.size() > 1 && followed,
                w_.endFence);
        }
        // A table between brackets is a matrix; between bars, its determinant.
        if (items.size() == 3 && items[0].kind == Kind::Operator && items[2].kind == Kind::Operator
            && unwrapped(items[1]).kind == Kind::Table) {
            const QString &open = items[0].text;
            const QString &close = items[2].text;
            if ((open == QLatin1String("(") && close == QLatin1String(")"))
                || (open == QLatin1String("[") && close == QLatin1String("]"))
                || (open == QLatin1String("|") && close == QLatin1String("|"))) {
                return table(unwrapped(items[1]), true, open == QLatin1String("|"));
            }
        }
        QStringList pieces;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Node &item = items[i];
            // Every item but the last has something after it in this row; the last one inherits
            // the answer from whatever surrounds the row.
            const bool more = followed || i + 1 < items.size();
            if (item.kind == Kind::Operator && item.text == kApplyFunction) {
                // For sin, the application sign and x this gives "sine x". Only a bare name
                // counts: after sin with an exponent the previous item is a Power, so the reading
                // is "sine squared of x".
                if (i > 0 && isFunctionName(items[i - 1]))
                    continue;  // "sine x"
                pieces.push_back(w_.functionOf);
                // f(x): "f of x", without the brackets round a single token.
                if (i + 3 < items.size() && items[i + 1].kind == Kind::Operator
                    && items[i + 1].text == QLatin1String("(") && isToken(items[i + 2])
                    && items[i + 3].kind == Kind::Operator
                    && items[i + 3].text == QLatin1String(")")) {
                    pieces.push_back(node(items[i + 2], true));
                    // Steps over the opening bracket and the token to the closing bracket; the
                    // loop's own increment then moves past it. For f(x) the pieces are "f", "of"
                    // and "x". An argument of several parts does not match and keeps its spoken
                    // brackets.
                    i += 3;
                }
                continue;
            }
            // Has to come before the general call to node, which would read the sign from the
            // operator table and never add "of".
            const BigOperator big = bigOperatorOf(item);
            if (big != BigOperator::None) {
                pieces.push_back(bigOperator(big, nullptr, nullptr, more));
                continue;
            }
            // For these kinds the first child is the base. If it is a big operator, its scripts
            // are bounds and not a subscript or an exponent, so the sum with n as exponent must
            // not become "to the power of n".
            if (item.kind == Kind::Index || item.kind == Kind::Power
                || item.kind == Kind::IndexPower || item.kind == Kind::Under
                || item.kind == Kind::Over || item.kind == Kind::UnderOver) {
                const BigOperator scripted = bigOperatorOf(item.children[0]);
                if (scripted != BigOperator::None) {
                    pieces.push_back(scriptedBigOperator(scripted, item, more));
                    continue;
                }
            }
            pieces.push_back(node(item, more));
        }
        return joined(pieces);
    }

    QString scriptedBigOperator(BigOperator kind, const Node &n, bool followed)
    {
        const Node *below = nullptr;
        const Node *above = nullptr;
        // Bounds may be written as scripts beside the operator or as parts under and over it; both
        // forms lead to the same speech. The default branch serves the two kinds with three
        // children, where the lower part comes before the upper.
        switch (n.kind) {
        case Kind::Index:
        case Kind::Under:
            below = &n.children[1];
            break;
        case Kind::Power:
        case Kind::Over:
            above = &n.children[1];
            break;
        default:
            below = &n.children[1];
            above = &n.children[2];
            break;
        }
        return bigOperator(kind, below, above, followed);
    }

    QString fraction(const Node &n, bool followed)
    {
        // Both parts must be simple for the short form without a closing phrase. The numerator is
        // read as followed because "over" comes after it: (a+b)/c followed by +1 is "the fraction
        // a plus b over c end fraction plus 1".
        const bool simple = isSimple(n.children[0]) && isSimple(n.children[1]);
        const QString spoken = QString(simple ? w_.simpleFraction : w_.fraction)
                                   .arg(node(n.children[0], true), node(n.children[1], false));
        return closed(spoken, !simple && followed, w_.endFraction);
    }

    QString root(const Node &n, bool followed)
    {
        const QString radicand = node(n.children[0], false);
        const Node &index = unwrapped(n.children[1]);
        QString spoken;
        // Stays false unless the index is a Number that parses as a whole number, so an index such
        // as 2.5 goes to the general wording at the end.
        bool ok = false;
        // Degrees 2 and 3 have their own words and 4 to 10 come from the list. An Identifier gives
        // "the n-th root of x", and anything else, such as 12, "the root of index 12 of x".
        const int degree = index.kind == Kind::Number ? index.text.toInt(&ok) : 0;
        if (ok && degree == 2)
            spoken = QString(w_.squareRoot).arg(radicand);
        else if (ok && degree == 3)
            spoken = QString(w_.cubeRoot).arg(radicand);
        else if (ok && degree >= 4 && degree <= 10)
            spoken = QString(w_.ordinalRoots.at(degree - 4)).arg(radicand);
        else if (index.kind == Kind::Identifier)
            spoken = QString(w_.nthRoot).arg(radicand, node(index, true));
        else
            spoken = QString(w_.indexRoot).arg(radicand, node(n.children[1], true));
        return closed(spoken, !isSimple(n.children[0]) && followed, w_.endRoot);
    }

    QString power(const QString &base, const Node &exponent, bool followed)
    {
        // The base is already spoken text, which lets Power and IndexPower share this method. The
        // exponent is unwrapped so that a grouped 2 still gives "squared", and a prime written as
        // an exponent is read as a prime.
        const Node &e = unwrapped(exponent);
        if (e.kind == Kind::Number && e.text == QLatin1String("2"))
            return QString(w_.squared).arg(base);
        if (e.kind == Kind::Number && e.text == QLatin1String("3"))
            return QString(w_.cubed).arg(base);
        if (e.kind == Kind::Operator
            && (e.text == QStringLiteral("′") || e.text == QLatin1String("'"))) {
            return QString(w_.prime).arg(base);
        }
        if (e.kind == Kind::Operator
            && (e.text == QStringLiteral("″") || e.text == QLatin1String("''"))) {
            return QString(w_.doublePrime).arg(base);
        }
        // x to the n+1, then +1, becomes "x to the power of n plus 1 end exponent plus 1"; with
        // the exponent n alone it is "x to the power of n plus 1". The closing words are what
        // tells the two apart.
        return closed(QString(w_.power).arg(base, node(exponent, false)),
            !isSimple(exponent) && followed, w_.endPower);
    }

    QString over(const Node &n)
    {
        // Only a single token can be an accent, as with a bar over x, read "x bar". Anything else
        // above the base is described in full, "x with … above".
        const Node &accent = unwrapped(n.children[1]);
        if (isToken(accent) && w_.accents.contains(accent.text))
            return QString(w_.accents.value(accent.text)).arg(node(n.children[0], true));
        return QString(w_.withAbove).arg(node(n.children[0], true), node(n.children[1], false));
    }

    QString fenced(const Node &n, bool followed)
    {
        // Null unless there is exactly one item, so an empty pair of fences is never looked into.
        // The table test must come before the bar test below it, or a determinant would be read as
        // an absolute value.
        const Node *only = n.children.size() == 1 ? &unwrapped(n.children.front()) : nullptr;
        if (only && only->kind == Kind::Table && !n.text.isEmpty())
            return table(*only, true, n.text == QLatin1String("|"));
        const QString inside = row(n.children, false);
        if (n.text == QLatin1String("|") && n.close == QLatin1String("|"))
            return closed(QString(w_.absolute).arg(inside), !isSimple(n) && followed, w_.endFence);
        if (n.text == QStringLiteral("‖") && n.close == QStringLiteral("‖"))
            return closed(QString(w_.norm).arg(inside), !isSimple(n) && followed, w_.endFence);
        // A fence left blank on one side yields no words and is dropped by joined(), so a
        // one-sided fence is read with just the side it has.
        return joined({ op(n.text), inside, op(n.close) });
    }

    QString cells(const Node &r)
    {
        // Empty cells are skipped, so they leave no stray commas, but the listener does not hear
        // that a cell was there.
        QStringList spoken;
        for (const Node &cell : r.children) {
            const QString c = node(cell, false);
            if (!c.isEmpty())
                spoken.push_back(c);
        }
        return spoken.join(QStringLiteral(", "));
    }

    QString table(const Node &t, bool asMatrix, bool determinant)
    {
        const qsizetype rows = qsizetype(t.children.size());
        qsizetype columns = 0;
        // Rows may differ in length; the longest one sets the column count that is announced.
        for (const Node &r : t.children)
            columns = std::max(columns, qsizetype(r.children.size()));
        QString head;
        if (asMatrix) {
            // A matrix with rows a, b and c, d is read "the 2 by 2 matrix, row 1: a, b; row 2: c,
            // d". Commas part the cells and semicolons the rows.
            head = QString(determinant ? w_.determinant : w_.matrix).arg(rows).arg(columns);
        } else {
            const QString rowCount = rows == 1 ? w_.rowOne : QString(w_.rowMany).arg(rows);
            head = columns > 1
                ? QString(w_.tableColumns).arg(rowCount, QString(w_.columnMany).arg(columns))
                : QString(w_.table).arg(rowCount);
        }
        QStringList spokenRows;
        // The row number is filled in first and the cell text last, in a separate step. The other
        // way round, a percent sign with a digit in a cell could be taken for a marker.
        for (qsizetype i = 0; i < rows; ++i)
            spokenRows.push_back(QString(w_.row).arg(i + 1).arg(cells(t.children[std::size_t(i)])));
        return rows == 0 ? head
                         : head + QStringLiteral(", ") + spokenRows.join(QStringLiteral("; "));
    }

    // A reference and not a copy, so the table must outlive the Speaker.
    const Words &w_;
};

}  // namespace

Language languageOfLocale(const QString &locale)
{
    // The whole string has to match, in upper or lower case. A longer form such as "sv-SE" gives
    // English, so callers must cut the locale down to its two letters first.
    return locale.compare(QLatin1String("sv"), Qt::CaseInsensitive) == 0 ? Language::Swedish
                                                                         : Language::English;
}

QString speak(const Node &formula, Language language)
{
    // Both tables are built on the first call, whichever language is asked for, and then live
    // until the program ends, which is what the Speaker's reference needs.
    static const Words en = english();
    static const Words sv = swedish();
    Speaker speaker(language == Language::Swedish ? sv : en);
    // The whole formula has nothing after it, so its last construct is left unclosed. simplified()
    // then trims the ends and collapses runs of white space, including line breaks that came in
    // with Text nodes.
    return speaker.node(formula, false).simplified();
}

}  // namespace maths
