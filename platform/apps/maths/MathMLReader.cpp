// MathML presentation markup to the formula tree, over QXmlStreamReader. Layout that does not
// change what is read aloud (styles, padding, spacing, alignment marks, annotations) is passed
// over; an element outside presentation markup is refused rather than guessed at.
#include "FormulaReaders.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace maths {

namespace {

// Pasted MathML often uses the HTML names of the characters, which plain XML does not know.
QString withCharacterNamesAsNumbers(const QString &markup)
{
    // Several names may share one character, as times do under InvisibleTimes and it. The
    // invisible operators are written as code points because they could not be seen in the source.
    static const QHash<QString, char32_t> names = {
        { "times", U'×' },
        { "minus", U'−' },
        { "plus", U'+' },
        { "div", U'÷' },
        { "divide", U'÷' },
        { "pm", U'±' },
        { "PlusMinus", U'±' },
        { "middot", U'·' },
        { "sdot", U'⋅' },
        { "le", U'≤' },
        { "leq", U'≤' },
        { "ge", U'≥' },
        { "geq", U'≥' },
        { "ne", U'≠' },
        { "NotEqual", U'≠' },
        { "approx", U'≈' },
        { "infin", U'∞' },
        { "rarr", U'→' },
        { "sum", U'∑' },
        { "Sum", U'∑' },
        { "int", U'∫' },
        { "Integral", U'∫' },
        { "prod", U'∏' },
        { "prime", U'′' },
        { "deg", U'°' },
        { "InvisibleTimes", U'\u2062' },
        { "it", U'\u2062' },
        { "ApplyFunction", U'\u2061' },
        { "af", U'\u2061' },
        { "InvisibleComma", U'\u2063' },
        { "ic", U'\u2063' },
        { "nbsp", U'\u00a0' },
        { "alpha", U'α' },
        { "beta", U'β' },
        { "gamma", U'γ' },
        { "delta", U'δ' },
        { "Delta", U'Δ' },
        { "epsilon", U'ε' },
        { "theta", U'θ' },
        { "lambda", U'λ' },
        { "mu", U'μ' },
        { "pi", U'π' },
        { "sigma", U'σ' },
        { "Sigma", U'Σ' },
        { "phi", U'φ' },
        { "omega", U'ω' },
        { "Omega", U'Ω' },
    };
    // Letters alone between & and ; are matched, so references that are already numeric, such as
    // &#x3c0;, pass through untouched.
    static const QRegularExpression named(QStringLiteral("&([A-Za-z]+);"));
    QString out;
    qsizetype from = 0;
    auto it = named.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto found = names.constFind(m.captured(1));
        if (found == names.cend())
            continue;  // the XML names (amp, lt, gt, quot, apos) and unknown ones stay
        // A name that was left alone did not move from, so it is copied here together with the
        // text around it.
        out += QStringView(markup).mid(from, m.capturedStart() - from);
        // Numeric references need no declaration in XML: 2&times;3 becomes 2&#xd7;3.
        out += QStringLiteral("&#x%1;").arg(quint32(found.value()), 0, 16);
        from = m.capturedEnd();
    }
    out += QStringView(markup).mid(from);
    return out;
}

// Pulls tokens from one stream and builds the tree as it goes. The rule that holds it together:
// element() is entered on a start tag and returns with the stream on the matching end tag. A new
// branch in element() must consume its element whole, or children() will take the wrong end tag
// for its own.
class Reader
{
public:
    explicit Reader(const QString &markup)
        : xml_(markup)
    { }

    Node read()
    {
        // Passes over the XML declaration, comments and the like; the first start tag met decides,
        // and it must be math.
        while (!xml_.atEnd()) {
            if (xml_.readNext() == QXmlStreamReader::StartElement) {
                if (xml_.name() != QLatin1String("math"))
                    fail(QStringLiteral("The formula does not start with <math>"));
                Node root = element(0);
                // Anything but white space, comments or processing instructions after it.
                while (!xml_.atEnd()) {
                    const auto token = xml_.readNext();
                    if (token == QXmlStreamReader::StartElement
                        || (token == QXmlStreamReader::Characters && !xml_.isWhitespace())) {
                        fail(QStringLiteral("Text follows the end of the formula"));
                    }
                }
                // The stream is read to its end before the tree is returned, so an error after
                // </math> still refuses the formula.
                checkXml();
                return root;
            }
        }
        // Malformed markup is reported with its own message and position before the general one
        // about a missing element.
        checkXml();
        fail(QStringLiteral("There is no <math> element"));
    }

private:
    [[noreturn]] void fail(const QString &message) { throw FormulaError(message.toStdString()); }

    // QXmlStreamReader does not throw: on an error it stops and reports atEnd(). Loops on atEnd()
    // therefore finish as if the input were over, and this call afterwards tells the two apart.
    void checkXml()
    {
        if (xml_.hasError()) {
            fail(QStringLiteral("Malformed MathML: %1 (line %2, column %3)")
                     .arg(xml_.errorString())
                     .arg(xml_.lineNumber())
                     .arg(xml_.columnNumber()));
        }
    }

    Node make(Kind kind, QString text = {})
    {
        if (++nodes_ > kMaxNodes)
            fail(QStringLiteral("The formula has more than %1 parts").arg(kMaxNodes));
        Node n;
        n.kind = kind;
        n.text = std::move(text);
        return n;
    }

    QString tokenText()
    {
        // Markup nested in a token, such as a styled letter, contributes its text; the default
        // behaviour would raise an error on it.
        const QString text = xml_.readElementText(QXmlStreamReader::IncludeChildElements);
        checkXml();
        return text.simplified();
    }

    void skip()
    {
        // Leaves the stream on the end tag of the skipped element. What is inside is not
        // interpreted, so foreign markup in an annotation is not refused.
        xml_.skipCurrentElement();
        checkXml();
    }

    // The child elements of the current element, each read; text between them is kept as text.
    std::vector<Node> children(int depth)
    {
        std::vector<Node> out;
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            // Each child's own end tag was consumed by element(), so this one closes the parent.
            if (token == QXmlStreamReader::EndElement)
                return out;
            if (token == QXmlStreamReader::StartElement) {
                Node child = element(depth + 1);
                out.push_back(std::move(child));
            } else if (token == QXmlStreamReader::Characters && !xml_.isWhitespace()) {
                out.push_back(make(Kind::Text, xml_.text().toString().simplified()));
            }
        }
        // The loop ends here just when the stream stopped before the end tag, normally with an XML
        // error that this reports.
        checkXml();
        fail(QStringLiteral("The formula ends inside an element"));
    }

    Node row(std::vector<Node> items)
    {
        Node n = make(Kind::Row);
        n.children = std::move(items);
        return n;
    }

    // For elements whose children have a meaning by position. The number is checked so that a tree
    // node of these kinds is complete: <mfrac> with one child fails with "needs 2 parts, not 1".
    // An element read as an empty Row still counts as a part.
    Node fixed(Kind kind, int depth, std::size_t count, const QString &name)
    {
        Node n = make(kind);
        n.children = children(depth);
        if (n.children.size() != count) {
            fail(QStringLiteral("<%1> needs %2 parts, not %3")
                     .arg(name)
                     .arg(count)
                     .arg(n.children.size()));
        }
        return n;
    }

    Node element(int depth)
    {
        if (depth > kMaxDepth)
            fail(QStringLiteral("The formula is nested deeper than %1 levels").arg(kMaxDepth));
        // Copied, because name() refers to the stream's current tag and the name is still needed
        // after the children have moved the stream on.
        const QString name = xml_.name().toString();
        if (name == QLatin1String("mi"))
            return make(Kind::Identifier, tokenText());
        if (name == QLatin1String("mn"))
            return make(Kind::Number, tokenText());
        if (name == QLatin1String("mo"))
            return make(Kind::Operator, tokenText());
        if (name == QLatin1String("mtext") || name == QLatin1String("ms"))
            return make(Kind::Text, tokenText());
        if (name == QLatin1String("mspace") || name == QLatin1String("mphantom")
            || name == QLatin1String("malignmark") || name == QLatin1String("maligngroup")
            || name == QLatin1String("annotation") || name == QLatin1String("annotation-xml")
            || name == QLatin1String("none") || name == QLatin1String("mglyph")) {
            skip();
            return make(Kind::Row);
        }
        if (name == QLatin1String("semantics")) {
            // The presentation is the first child; the annotations after it are not read.
            std::vector<Node> parts = children(depth);
            Node n = make(Kind::Row);
            if (!parts.empty())
                n.children.push_back(std::move(parts.front()));
            return n;
        }
        if (name == QLatin1String("math") || name == QLatin1String("mrow")
            || name == QLatin1String("mstyle") || name == QLatin1String("mpadded")
            || name == QLatin1String("merror") || name == QLatin1String("menclose")
            || name == QLatin1String("mtd") || name == QLatin1String("msqrt")) {
            // <msqrt> may hold any number of children, which form one row under the root, so a
            // SquareRoot has a single child here as in the LaTeX reader.
            Node n = row(children(depth));
            if (name == QLatin1String("msqrt")) {
                Node root = make(Kind::SquareRoot);
                root.children.push_back(std::move(n));
                return root;
            }
            return n;
        }
        if (name == QLatin1String("mtr") || name == QLatin1String("mlabeledtr")) {
            Node n = make(Kind::TableRow);
            // Each cell is an <mtd>, read above as a Row, so an empty cell still counts as a
            // column.
            n.children = children(depth);
            // A labelled row's first cell is its equation number, not part of the maths.
            if (name == QLatin1String("mlabeledtr") && !n.children.empty())
                n.children.erase(n.children.begin());
            return n;
        }
        if (name == QLatin1String("mfrac"))
            return fixed(Kind::Fraction, depth, 2, name);
        // The radicand comes first and the index second, the order the LaTeX reader also produces;
        // likewise base, index, power for <msubsup>.
        if (name == QLatin1String("mroot"))
            return fixed(Kind::Root, depth, 2, name);
        if (name == QLatin1String("msup"))
            return fixed(Kind::Power, depth, 2, name);
        if (name == QLatin1String("msub"))
            return fixed(Kind::Index, depth, 2, name);
        if (name == QLatin1String("msubsup"))
            return fixed(Kind::IndexPower, depth, 3, name);
        if (name == QLatin1String("munder"))
            return fixed(Kind::Under, depth, 2, name);
        if (name == QLatin1String("mover"))
            return fixed(Kind::Over, depth, 2, name);
        if (name == QLatin1String("munderover"))
            return fixed(Kind::UnderOver, depth, 3, name);
        if (name == QLatin1String("mfenced"))
            return fenced(depth);
        if (name == QLatin1String("mtable"))
            return table(depth);
        fail(QStringLiteral("<%1> is not presentation markup that can be read aloud").arg(name));
    }

    Node fenced(int depth)
    {
        // Must be taken before children() is called, which moves the stream past this start tag.
        const auto attributes = xml_.attributes();
        // A missing attribute means the default parenthesis, while one that is present but empty
        // means no bracket on that side; hence hasAttribute() and not a test for an empty value.
        // The separators work the same way.
        Node n = make(Kind::Fenced,
            attributes.hasAttribute(QLatin1String("open"))
                ? attributes.value(QLatin1String("open")).toString().trimmed()
                : QStringLiteral("("));
        n.close = attributes.hasAttribute(QLatin1String("close"))
            ? attributes.value(QLatin1String("close")).toString().trimmed()
            : QStringLiteral(")");
        QString separators = attributes.hasAttribute(QLatin1String("separators"))
            ? attributes.value(QLatin1String("separators")).toString()
            : QStringLiteral(",");
        separators.remove(QRegularExpression(QStringLiteral("\\s")));
        std::vector<Node> items = children(depth);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Without separators nothing is put between the items; the test also keeps the index
            // below from becoming -1.
            if (i > 0 && !separators.isEmpty()) {
                // The last separator serves for the rest.
                const qsizetype at = std::min<qsizetype>(qsizetype(i) - 1, separators.size() - 1);
                // With the separators ";," and four items, the positions are 0, 1 and 1: a
                // semicolon, then two commas.
                n.children.push_back(make(Kind::Operator, separators.mid(at, 1)));
            }
            n.children.push_back(std::move(items[i]));
        }
        return n;
    }

    Node table(int depth)
    {
        Node n = make(Kind::Table);
        // The temporary vector lives as long as the loop, so its nodes can be moved out.
        for (Node &r : children(depth)) {
            // Rows are <mtr> (read as rows of cells); a bare cell stands for a row of one.
            if (r.kind == Kind::TableRow) {
                n.children.push_back(std::move(r));
            } else {
                Node one = make(Kind::TableRow);
                one.children.push_back(std::move(r));
                n.children.push_back(std::move(one));
            }
        }
        return n;
    }

    QXmlStreamReader xml_;
    // Counts across the whole formula, dropped label cells and annotations included.
    int nodes_ = 0;
};

}  // namespace

Node readMathML(const QString &markup)
{
    // Measured on the markup as it came in, before names are replaced, which can lengthen it: &pi;
    // grows from four characters to seven.
    if (markup.toUtf8().size() > kMaxFormulaBytes)
        throw FormulaError("The formula is longer than the engine reads");
    // The names must be replaced before the parser sees them, since an undeclared entity is an
    // error in XML.
    return Reader(withCharacterNamesAsNumbers(markup)).read();
}

}  // namespace maths
