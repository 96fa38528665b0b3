// Formulas with the words a teacher reads them with, in English and in Swedish: one table
// for the engine's own tests and for the program's conversion of maths in a text.
#pragma once

namespace testsupport {

// Pairs formulas with the exact words expected for them in English and Swedish, as plain data for
// table-driven tests. Two arrays share this row type, one per notation, and several formulas stand
// in both with the same wording, such as x squared plus 2 x plus 1, so a change of wording has to
// be made in both. The arrays carry no end marker or count: go over them with a range-based for or
// std::size. Being inline, they are one object each in a program, however many sources include
// them.
struct MathsSpeechCase
{
    // Tells the row apart within its own table only: quadratic, sum and limit, among others, occur
    // in both tables, so a failure message needs the notation as well. The names hold spaces and
    // even an apostrophe, so they cannot serve unchanged as the names of parameterised GoogleTest
    // cases, which take letters, digits and underscores.
    const char *name;
    // The row does not say which notation it uses; the array it stands in does. MathML comes as a
    // whole math element, LaTeX as the bare formula without dollar signs. Backslashes are doubled
    // for C++, so the four between the rows of the matrix reach the reader as the two that end a
    // row in LaTeX. Invisible operators are written as character references, since typed directly
    // they could not be seen here.
    const char *formula;  // MathML or LaTeX
    // The closing words follow a rule: a part of several terms is closed only when something comes
    // after it. So (x+1)/2 = 3 has "end fraction" before "equals 3", while y = 1/(x-1) ends at "x
    // minus 1" with nothing to close. In the quadratic formula the root is closed, because "over 2
    // a" follows it, and the fraction is not, because it ends the formula. Exponents and roots
    // keep to the same rule.
    const char *english;
    // Not a word-for-word copy of the English. A fraction of single terms drops its opening word,
    // so a/b is "a genom b", while a longer one begins with "bråket"; in 1/(1/x) the outer
    // fraction has that word and the inner one does not. The decimal point becomes a comma, 3.5
    // giving "3,5". Text inside the formula is kept as written, which is why "if" and "area" stay
    // English here.
    const char *swedish;
};

// Several rows are near twins that differ in one element. A bare mtable is a table, but between
// brackets it is a matrix and the brackets go unspoken. With the invisible function application
// U+2061, f(x) is "f of x"; the prime row lacks it, so its brackets are read out. An mfenced
// without attributes means round brackets with commas between its children, and bars as its fences
// mean the absolute value. In mroot the radicand comes first, so 8 then 3 is the cube root of 8.
// The &times; entity is HTML's, which plain XML does not define.
inline const MathsSpeechCase kMathMLCases[] = {
    { "quadratic",
        "<math><msup><mi>x</mi><mn>2</mn></msup><mo>+</mo><mn>2</mn><mi>x</mi><mo>+</mo>"
        "<mn>1</mn></math>",
        "x squared plus 2 x plus 1", "x i kvadrat plus 2 x plus 1" },
    { "simple fraction", "<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>",
        "the fraction a over b", "a genom b" },
    { "square root", "<math><msqrt><mn>2</mn></msqrt></math>", "the square root of 2",
        "kvadratroten ur 2" },
    { "subscript", "<math><msub><mi>x</mi><mn>1</mn></msub></math>", "x sub 1", "x index 1" },
    { "cube", "<math><msup><mi>y</mi><mn>3</mn></msup></math>", "y cubed", "y i kubik" },
    { "power of a letter", "<math><msup><mn>2</mn><mi>n</mi></msup></math>", "2 to the power of n",
        "2 upphöjt till n" },
    { "long exponent closed before what follows",
        "<math><msup><mi>e</mi><mrow><mi>x</mi><mo>+</mo><mn>1</mn></mrow></msup><mo>-</mo>"
        "<mn>1</mn></math>",
        "e to the power of x plus 1 end exponent minus 1",
        "e upphöjt till x plus 1 slut på exponenten minus 1" },
    { "negative exponent", "<math><msup><mi>x</mi><mrow><mo>-</mo><mn>1</mn></mrow></msup></math>",
        "x to the power of minus 1", "x upphöjt till minus 1" },
    { "long fraction closed before what follows",
        "<math><mfrac><mrow><mi>x</mi><mo>+</mo><mn>1</mn></mrow><mn>2</mn></mfrac><mo>=</mo>"
        "<mn>3</mn></math>",
        "the fraction x plus 1 over 2 end fraction equals 3",
        "bråket x plus 1 genom 2 slut på bråket är lika med 3" },
    { "long fraction at the end",
        "<math><mi>y</mi><mo>=</mo><mfrac><mn>1</mn><mrow><mi>x</mi><mo>-</mo><mn>1</mn>"
        "</mrow></mfrac></math>",
        "y equals the fraction 1 over x minus 1", "y är lika med bråket 1 genom x minus 1" },
    { "cube root", "<math><mroot><mn>8</mn><mn>3</mn></mroot></math>", "the cube root of 8",
        "kubikroten ur 8" },
    { "fourth root", "<math><mroot><mi>x</mi><mn>4</mn></mroot></math>", "the fourth root of x",
        "fjärde roten ur x" },
    { "root of a letter's index", "<math><mroot><mi>a</mi><mi>n</mi></mroot></math>",
        "the n-th root of a", "n:te roten ur a" },
    { "long root closed before what follows",
        "<math><msqrt><mi>x</mi><mo>+</mo><mn>1</mn></msqrt><mo>+</mo><mn>2</mn></math>",
        "the square root of x plus 1 end root plus 2",
        "kvadratroten ur x plus 1 slut på roten plus 2" },
    { "subscript and power", "<math><msubsup><mi>x</mi><mn>1</mn><mn>2</mn></msubsup></math>",
        "x sub 1 squared", "x index 1 i kvadrat" },
    { "brackets squared",
        "<math><msup><mrow><mo>(</mo><mi>a</mi><mo>+</mo><mi>b</mi><mo>)</mo></mrow><mn>2</mn>"
        "</msup></math>",
        "open bracket a plus b close bracket squared",
        "parentes a plus b parentes slut i kvadrat" },
    { "fenced pair", "<math><mfenced><mi>x</mi><mi>y</mi></mfenced></math>",
        "open bracket x comma y close bracket", "parentes x komma y parentes slut" },
    { "square brackets",
        "<math><mfenced open=\"[\" close=\"]\"><mn>0</mn><mn>1</mn></mfenced></math>",
        "open square bracket 0 comma 1 close square bracket",
        "hakparentes 0 komma 1 hakparentes slut" },
    { "absolute value fenced", "<math><mfenced open=\"|\" close=\"|\"><mi>x</mi></mfenced></math>",
        "the absolute value of x", "absolutbeloppet av x" },
    { "absolute value between bars",
        "<math><mo>|</mo><mi>x</mi><mo>-</mo><mn>3</mn><mo>|</mo></math>",
        "the absolute value of x minus 3", "absolutbeloppet av x minus 3" },
    { "function of x", "<math><mi>f</mi><mo>&#x2061;</mo><mo>(</mo><mi>x</mi><mo>)</mo></math>",
        "f of x", "f av x" },
    { "sine", "<math><mi>sin</mi><mo>&#x2061;</mo><mi>x</mi></math>", "sine x", "sinus x" },
    { "Greek letter", "<math><mn>2</mn><mi>π</mi><mi>r</mi></math>", "2 pi r", "2 pi r" },
    { "relation", "<math><mi>a</mi><mo>≤</mo><mi>b</mi></math>", "a is less than or equal to b",
        "a är mindre än eller lika med b" },
    { "decimal", "<math><mn>3.5</mn><mo>×</mo><mn>2</mn></math>", "3.5 times 2", "3,5 gånger 2" },
    { "text and space",
        "<math><mi>x</mi><mspace width=\"1em\"/><mtext>if</mtext><mspace/><mi>x</mi>"
        "<mo>&gt;</mo><mn>0</mn></math>",
        "x if x is greater than 0", "x if x är större än 0" },
    { "annotation not read",
        "<math><semantics><mrow><mi>a</mi><mo>−</mo><mi>b</mi></mrow>"
        "<annotation encoding=\"application/x-tex\">a-b</annotation></semantics></math>",
        "a minus b", "a minus b" },
    { "table",
        "<math><mtable><mtr><mtd><mi>a</mi></mtd><mtd><mi>b</mi></mtd></mtr><mtr><mtd>"
        "<mi>c</mi></mtd><mtd><mi>d</mi></mtd></mtr></mtable></math>",
        "the table with 2 rows and 2 columns, row 1: a, b; row 2: c, d",
        "tabellen med 2 rader och 2 kolumner, rad 1: a, b; rad 2: c, d" },
    { "matrix in brackets",
        "<math><mrow><mo>(</mo><mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>0</mn></mtd></mtr>"
        "<mtr><mtd><mn>0</mn></mtd><mtd><mn>1</mn></mtd></mtr></mtable><mo>)</mo></mrow>"
        "</math>",
        "the 2 by 2 matrix, row 1: 1, 0; row 2: 0, 1",
        "matrisen 2 gånger 2, rad 1: 1, 0; rad 2: 0, 1" },
    { "sum",
        "<math><munderover><mo>∑</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi>"
        "</munderover><mi>i</mi></math>",
        "the sum from i equals 1 to n of i", "summan från i är lika med 1 till n av i" },
    { "integral",
        "<math><msubsup><mo>∫</mo><mn>0</mn><mn>1</mn></msubsup><msup><mi>x</mi><mn>2</mn>"
        "</msup><mi>d</mi><mi>x</mi></math>",
        "the integral from 0 to 1 of x squared d x",
        "integralen från 0 till 1 av x i kvadrat d x" },
    { "limit",
        "<math><munder><mi>lim</mi><mrow><mi>x</mi><mo>→</mo><mn>0</mn></mrow></munder>"
        "<mfrac><mrow><mi>sin</mi><mo>&#x2061;</mo><mi>x</mi></mrow><mi>x</mi></mfrac></math>",
        "the limit as x tends to 0 of the fraction sine x over x",
        "gränsvärdet då x går mot 0 av bråket sinus x genom x" },
    { "bar accent", "<math><mover><mi>x</mi><mo>¯</mo></mover></math>", "x bar", "x streck" },
    { "prime", "<math><msup><mi>f</mi><mo>′</mo></msup><mo>(</mo><mi>x</mi><mo>)</mo></math>",
        "f prime open bracket x close bracket", "f prim parentes x parentes slut" },
    { "character name of HTML",
        "<math><mn>2</mn><mo>&times;</mo><mn>3</mn><mo>=</mo><mn>6</mn></math>",
        "2 times 3 equals 6", "2 gånger 3 är lika med 6" },
    { "invisible times", "<math><mn>3</mn><mo>&#x2062;</mo><mi>y</mi></math>", "3 y", "3 y" },
    { "fraction of a fraction",
        "<math><mfrac><mn>1</mn><mfrac><mn>1</mn><mi>x</mi></mfrac></mfrac></math>",
        "the fraction 1 over the fraction 1 over x", "bråket 1 genom 1 genom x" },
    { "quadratic formula",
        "<math><mi>x</mi><mo>=</mo><mfrac><mrow><mo>−</mo><mi>b</mi><mo>±</mo><msqrt><msup>"
        "<mi>b</mi><mn>2</mn></msup><mo>−</mo><mn>4</mn><mi>a</mi><mi>c</mi></msqrt></mrow>"
        "<mrow><mn>2</mn><mi>a</mi></mrow></mfrac></math>",
        "x equals the fraction minus b plus or minus the square root of b squared minus 4 a c "
        "end root over 2 a",
        "x är lika med bråket minus b plus minus kvadratroten ur b i kvadrat minus 4 a c slut "
        "på roten genom 2 a" },
    { "style passed over",
        "<math display=\"block\"><mstyle mathvariant=\"bold\"><mi>v</mi></mstyle></math>", "v",
        "v" },
    { "percent", "<math><mn>50</mn><mo>%</mo></math>", "50 percent", "50 procent" },
    { "namespace and white space",
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">\n  <mi> x </mi>\n  <mo>=</mo>\n"
        "  <mn>4</mn>\n</math>",
        "x equals 4", "x är lika med 4" },
};

// Grouping decides the meaning in these rows. A superscript takes a single token unless braces
// widen it, so e^{-x} needs them to raise e to all of minus x, whereas x^2+2x+1 ends its exponent
// at the 2. The index of a root stands in square brackets, and the power after \right applies to
// the whole bracket. In the matrix, & parts the cells of a row. Spacing commands leave no word
// behind, and \text keeps area one word instead of four variables.
inline const MathsSpeechCase kLatexCases[] = {
    { "power", "x^2", "x squared", "x i kvadrat" },
    { "fraction", "\\frac{a}{b}", "the fraction a over b", "a genom b" },
    { "square root", "\\sqrt{2}", "the square root of 2", "kvadratroten ur 2" },
    { "subscript", "x_1", "x sub 1", "x index 1" },
    { "cube root", "\\sqrt[3]{8}", "the cube root of 8", "kubikroten ur 8" },
    { "quadratic", "x^2+2x+1", "x squared plus 2 x plus 1", "x i kvadrat plus 2 x plus 1" },
    { "brackets squared", "\\left(a+b\\right)^2", "open bracket a plus b close bracket squared",
        "parentes a plus b parentes slut i kvadrat" },
    { "sum", "\\sum_{i=1}^{n} i", "the sum from i equals 1 to n of i",
        "summan från i är lika med 1 till n av i" },
    { "matrix", "\\begin{pmatrix}1&0\\\\0&1\\end{pmatrix}",
        "the 2 by 2 matrix, row 1: 1, 0; row 2: 0, 1",
        "matrisen 2 gånger 2, rad 1: 1, 0; rad 2: 0, 1" },
    { "Greek letters", "\\alpha+\\beta", "alpha plus beta", "alfa plus beta" },
    { "limit", "\\lim_{x\\to 0} f", "the limit as x tends to 0 of f",
        "gränsvärdet då x går mot 0 av f" },
    { "prime", "f'(x)", "f prime open bracket x close bracket", "f prim parentes x parentes slut" },
    { "text", "\\text{area}=\\pi r^2", "area equals pi r squared",
        "area är lika med pi r i kvadrat" },
    { "decimal", "3.5\\times 2", "3.5 times 2", "3,5 gånger 2" },
    { "long fraction closed", "\\frac{x+1}{2}=3",
        "the fraction x plus 1 over 2 end fraction equals 3",
        "bråket x plus 1 genom 2 slut på bråket är lika med 3" },
    { "exponent group", "e^{-x}", "e to the power of minus x", "e upphöjt till minus x" },
    { "spacing passed over", "a\\,b\\quad c", "a b c", "a b c" },
    { "relation", "a\\neq b", "a is not equal to b", "a är inte lika med b" },
};

}  // namespace testsupport
