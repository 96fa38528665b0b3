// Word's one-off scripts: the thesaurus look-ups and the spelling scripts (the count of spelling
// errors, marking, selecting and changing a spelling error, changing words of the selection's
// text). Every line is read before any runs, so a script with a statement the model does not
// know changes nothing. Each change to the document is one step of its undo list. Values are
// texts, lists of texts, whole numbers and synonym-info objects; the script's properties
// ("strtext") are set in place, so a failure part-way leaves them as the statements before it
// left them.
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Error.h"

#include <QRegularExpression>

#include <map>
#include <optional>

namespace docapps {

namespace {

// AppleScript's own error numbers. -1728 and -1700 can also arise while the script runs, where its
// try block can take them; -1708 and -2741 are raised here only while the lines are being read and
// paired, before a try block is in force.
constexpr int errCantGet = -1728;
constexpr int errNotUnderstood = -1708;
constexpr int errSyntax = -2741;
constexpr int errType = -1700;

// The caller gives the rest of the sentence, full stop included. Because this is marked noreturn,
// lambdas such as info and range can end on a call to it without returning a value afterwards.
[[noreturn]] void cantGet(const QString &what)
{
    throw fw::Error(errCantGet, QStringLiteral("Microsoft Word got an error: Can’t get ") + what);
}

// One value for each statement form. parse picks it, pairBlocks links the block forms to each
// other, and the switch in runStatements carries it out, so a new form needs a branch in parse and
// a case there, and a block form needs its links as well.
enum class Op {
    Try,
    EndTry,
    Tell,
    EndTell,
    If,
    Else,
    EndIf,
    SetText,  // set a to "…"
    SetSynonymInfo,  // set a to get synonym info object item to check "…" language ID (…)
    SetMeanings,  // set a to meanings of b
    SetMeaningCount,  // set a to get meaning count of b
    SetSynonymList,  // set a to get synonym list from b meaning index n
    SetFromDelimiters,  // set a to AppleScript's text item delimiters
    SetDelimitersText,  // set AppleScript's text item delimiters to "…"
    SetDelimitersFrom,  // set AppleScript's text item delimiters to a
    SetTextItems,  // set a to text items of b
    SetAsText,  // set a to b as text
    Return,  // return a
    ReturnNothing,  // return
    SetErrorCount,  // set a to count of spelling errors of text object of active document
    SetSpellingError,  // set a to spelling error n of text object of active document
    SetSelectionRange,  // set a to text object of selection
    SetContentAsText,  // set a to (content of b as text)
    MoveRange,  // set a to move start|end of range b by a word|paragraph item count n
    ChangeRange,  // set a to change start|end of range b
    SetColourRgb,  // set color of font object of <words> to ({r, g, b} as RGB color)
    SetColourBlack,  // set color index of font object of <words> to black
    SetHighlight,  // set highlight color index of <words> to <name>
    SetWords,  // set <words> to "…"
    SetNumber,  // set a to n
    SetSum,  // set a to b + n
    SetDictionaryCount,  // set a to number of dictionary
    SetSelectionLanguage,  // set a to language ID of selection as text
    SetDictionaryLanguage,  // set a to (language ID of dictionary b as text)
    SetDictionaryPath,  // set a to the POSIX path of dictionary b's file
    Repeat,  // repeat a times
    EndRepeat,
    ExitRepeat,
    ElseIf,  // else if … then
    OnError,  // a try block's "on error"
    SetBoolean,  // set a to true|false
    SetContentOfWords,  // set a to content of <words>
    SetWordErrors,  // set a to spelling errors of <words>
    SetSuggestions,  // set a to list of (text range spelling suggestions <words>)
    SetTrimmed,  // set a to my trim(<operand>)
    Undo,  // undo active document times n
    CollapseSelection,  // collapse range text object of selection direction collapse end|start
    SelectRange,  // select a
    SetDocumentRange,  // set a to active document | text object of active document
    SetRangeOf,  // set a to text object of b (b a range or the document)
    CreateRange,  // set a to create range active document start n end m
    SetCharacterCount,  // set a to (number of characters in active document) - n
    SetOperand,  // set a to b | selection start of selection
};

// One side of a comparison: a variable, a text, a whole number, true or false, the return
// character, or a measure of a variable.
struct Operand
{
    enum Kind { Value, Length, Count, SelectionStart, WordContent, SelectionType };
    // Value covers both plain literals and variables: operandValue returns the literal when
    // variable is empty and looks the variable up otherwise.
    Kind kind = Value;
    QString variable;
    QVariant literal;
};

enum class Relation { Equal, Greater, NotEqual };

// "left is equal to right", "left is greater than right", "left is not right", "left = right".
struct Comparison
{
    Operand left;
    Operand right;
    Relation relation = Relation::Equal;
};

// A flat record shared by all the forms: op decides which fields mean something. Some are reused,
// for example CreateRange keeps the start in number and the end in words.
struct Statement
{
    Op op = Op::Try;
    QString target;  // the variable set or returned
    QString source;  // the variable read
    QString text;  // a literal
    qlonglong number = 0;
    bool counts = false;  // an If on "(count of source)" rather than on source
    QString comparison;  // an If's operator
    // The other block statements use this as a link too: a "try" points to its "on error", while
    // "end try", "end repeat" and "exit repeat" point back to the statement that opened their
    // block. All links are indexes into the program.
    qsizetype elseAt = -1;  // an If's "else", or -1
    // Set as well on "try", "on error", "repeat" and "exit repeat", so that each can jump past the
    // end of its block without searching for it.
    qsizetype endAt = -1;  // an If's "end if"; an Else's
    // Words of a range: 0 the whole range, else words 1 thru words of it.
    qlonglong words = 0;
    bool atEnd = false;  // a move or change of the range's end
    bool byParagraphs = false;  // a move by paragraphs, not words
    Rgb colour;
    // Left empty by the plain "variable operator number" form, and runStatements tells the two
    // kinds of If apart by that.
    std::vector<Comparison> anyOf;  // an If over comparisons joined by "or"
    std::vector<Comparison> allOf;  // and those joined to them by "and"
    Operand operand;  // a dictionary's number; a repeat's count
};

// AppleScript's identifiers ignore letter case, so variables are stored and looked up in lower
// case. A property passed to runStatements is therefore found only if its key is in lower case
// too.
QString name(const QString &n)
{
    return n.toLower();
}

// Turns one line into a Statement or throws; it touches neither the document nor the variables.
// The line must match a form exactly, with no indentation and with keywords in lower case, and a
// blank line is refused. Where two forms could match the same text, the order of the tests
// decides, so a new test has to go before the more general ones.
Statement parse(const QString &line)
{
    static const QString ident = QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)");
    // Anchors a pattern to the whole line. The anchors bind to the nearest alternative, so a
    // pattern with "|" must keep its alternatives inside a group, or part of a line would be
    // enough to match.
    auto rx = [](const QString &pattern) {
        return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
    };
    static const QRegularExpression tell
        = rx(QStringLiteral("tell application \"Microsoft Word\""));
    // The name is captured in one of two groups: the second for "(count of x)", the third for a
    // bare "x".
    static const QRegularExpression ifLine
        = rx(QStringLiteral("if (\\(count of %1\\)|%1) (>=|<=|>|<|=) (\\d+) then").arg(ident));
    static const QRegularExpression returnLine = rx(QStringLiteral("return %1").arg(ident));
    static const QRegularExpression variable = rx(ident);
    static const QRegularExpression setLine = rx(QStringLiteral("set %1 to (.+)").arg(ident));
    // The quoted part is greedy and runs to the last quote before the language parameter; whether
    // it is really one literal is checked further down with readScriptLiteral.
    static const QRegularExpression synInfo = rx(
        QStringLiteral("get synonym info object item to check (\".*\") language ID \\(language "
                       "ID of selection\\)"));
    // The values read from a variable (and a number).
    struct Form
    {
        QRegularExpression pattern;
        Op op;
    };
    // Tried in turn at the very end of parse. The empty group in the delimiters pattern gives it a
    // first capture like the others, so the loop can take the source variable from the same place
    // for each form.
    static const std::vector<Form> forms = {
        { rx(QStringLiteral("meanings of %1").arg(ident)), Op::SetMeanings },
        { rx(QStringLiteral("get meaning count of %1").arg(ident)), Op::SetMeaningCount },
        { rx(QStringLiteral("get synonym list from %1 meaning index (\\d+)").arg(ident)),
            Op::SetSynonymList },
        { rx(QStringLiteral("AppleScript's text item delimiters()")), Op::SetFromDelimiters },
        { rx(QStringLiteral("text items of %1").arg(ident)), Op::SetTextItems },
        { rx(QStringLiteral("%1 as text").arg(ident)), Op::SetAsText },
    };
    const QString setDelimiters = QStringLiteral("set AppleScript's text item delimiters to ");

    // Throws and never returns; it is declared to return a Statement just so that parse can write
    // "return refuse()".
    auto refuse = [&]() -> Statement {
        throw fw::Error(
            errNotUnderstood, QStringLiteral("Microsoft Word doesn’t understand “%1”.").arg(line));
    };
    // Digits that don't fit in 64 bits, such as 9223372036854775808, fail here with -1700 instead
    // of becoming some other number.
    auto number = [&](const QString &digits) {
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        if (!ok)
            throw fw::Error(
                errType, QStringLiteral("Can’t make %1 into type integer.").arg(digits));
        return n;
    };
    // Whole lines, compared exactly. The other one-phrase statements, such as "end repeat" and "on
    // error", are compared one by one below.
    static const std::map<QString, Op> keywords = { { QStringLiteral("try"), Op::Try },
        { QStringLiteral("end try"), Op::EndTry }, { QStringLiteral("end tell"), Op::EndTell },
        { QStringLiteral("else"), Op::Else }, { QStringLiteral("end if"), Op::EndIf } };
    Statement s;
    if (const auto k = keywords.find(line); k != keywords.end()) {
        s.op = k->second;
        return s;
    }
    if (tell.match(line).hasMatch()) {
        s.op = Op::Tell;
        return s;
    }
    // This must come before the general "if … then" test, which would match the same lines but
    // whose comparisons know no "<", "<=" or ">=". "if (count of x) <= 3 then" would be refused
    // there.
    if (const auto m = ifLine.match(line); m.hasMatch()) {
        s.op = Op::If;
        s.counts = m.captured(1).startsWith(QLatin1Char('('));
        s.source = name(s.counts ? m.captured(2) : m.captured(3));
        s.comparison = m.captured(4);
        s.number = number(m.captured(5));
        return s;
    }
    static const QRegularExpression ifWords = rx(QStringLiteral("if (.+) then"));
    static const QRegularExpression comparison
        = rx(QStringLiteral("(.+?) is (equal to|greater than) (.+)"));
    static const QRegularExpression integer = rx(QStringLiteral("-?\\d+"));
    static const QRegularExpression lengthOf = rx(QStringLiteral("length of %1").arg(ident));
    static const QRegularExpression countOf = rx(QStringLiteral("\\(count of %1\\)").arg(ident));
    static const QRegularExpression wordContent
        = rx(QStringLiteral("content of word 1 of %1( as text)?").arg(ident));
    // Reads one side of a comparison, or the operand of a repeat, a trim or a dictionary. Literals
    // and fixed phrases are tried first and a bare variable last, because "true", "false" and
    // "return" also look like variable names.
    auto operand = [&](const QString &text) {
        Operand o;
        if (const auto l = wholeScriptLiteral(text)) {
            o.literal = *l;
        } else if (integer.match(text).hasMatch()) {
            o.literal = number(text);
        } else if (text == QLatin1String("true") || text == QLatin1String("false")) {
            o.literal = text == QLatin1String("true");
        } else if (text == QLatin1String("return")) {
            // The same character that ends a paragraph in the document, so a script can test
            // whether a range's first word is just a paragraph mark.
            o.literal = QStringLiteral("\r");
        } else if (text == QLatin1String("selection start of selection")) {
            o.kind = Operand::SelectionStart;
        } else if (text == QLatin1String("selection type of selection")) {
            o.kind = Operand::SelectionType;
        } else if (text == QLatin1String("selection normal")
            || text == QLatin1String("selection ip")
            || text == QLatin1String("selection inline shape")) {
            // The constant is kept as its own words; operandValue describes the selection in the
            // same words, so the two compare as plain texts.
            o.literal = text;
        } else if (const auto w = wordContent.match(text); w.hasMatch()) {
            o.kind = Operand::WordContent;
            o.variable = name(w.captured(1));
        } else if (const auto len = lengthOf.match(text); len.hasMatch()) {
            o.kind = Operand::Length;
            o.variable = name(len.captured(1));
        } else if (const auto c = countOf.match(text); c.hasMatch()) {
            o.kind = Operand::Count;
            o.variable = name(c.captured(1));
        } else if (variable.match(text).hasMatch()) {
            o.variable = name(text);
        } else {
            refuse();
        }
        return o;
    };
    static const QRegularExpression comparisonSymbol = rx(QStringLiteral("(.+?) (=|>) (.+)"));
    static const QRegularExpression comparisonNot = rx(QStringLiteral("(.+?) is not (.+)"));
    static const QRegularExpression comparisonIs = rx(QStringLiteral("(.+?) is (.+)"));
    // The order matters: "is equal to" and "is not" have to be tried before the bare "is".
    // Otherwise "a is not b" would be split into "a" and "not b", and "not b" is no operand, so
    // the line would be refused.
    auto comparisonOf = [&](const QString &text) {
        if (const auto c = comparison.match(text); c.hasMatch())
            return Comparison { operand(c.captured(1)), operand(c.captured(3)),
                c.captured(2) == QLatin1String("greater than") ? Relation::Greater
                                                               : Relation::Equal };
        if (const auto c = comparisonSymbol.match(text); c.hasMatch())
            return Comparison { operand(c.captured(1)), operand(c.captured(3)),
                c.captured(2) == QLatin1String(">") ? Relation::Greater : Relation::Equal };
        if (const auto c = comparisonNot.match(text); c.hasMatch())
            return Comparison { operand(c.captured(1)), operand(c.captured(2)),
                Relation::NotEqual };
        if (const auto c = comparisonIs.match(text); c.hasMatch())
            return Comparison { operand(c.captured(1)), operand(c.captured(2)), Relation::Equal };
        refuse();
        // Not reached, since refuse throws; it gives the lambda a value to return at its end.
        return Comparison {};
    };
    static const QRegularExpression orSplit(QStringLiteral("\\s+or\\s+"));
    // "a and (b or c)", "a or b", "a".
    static const QRegularExpression andForm = rx(QStringLiteral("(.+?) and \\((.+)\\)"));
    // Fills allOf and anyOf of the statement being read. "a > 1 and (b = 2 or c = 3)" puts a > 1
    // in allOf and the other two in anyOf; a single comparison goes to anyOf alone, so anyOf is
    // never empty after this. An "and" is split only when parentheses follow it.
    auto condition = [&](const QString &text) {
        QString any = text;
        if (const auto a = andForm.match(text); a.hasMatch()) {
            s.allOf.push_back(comparisonOf(a.captured(1)));
            any = a.captured(2);
        }
        for (const QString &part : any.split(orSplit))
            s.anyOf.push_back(comparisonOf(part));
    };
    static const QRegularExpression elseIf = rx(QStringLiteral("else if (.+) then"));
    if (const auto m = elseIf.match(line); m.hasMatch()) {
        s.op = Op::ElseIf;
        condition(m.captured(1));
        return s;
    }
    if (const auto m = ifWords.match(line); m.hasMatch()) {
        s.op = Op::If;
        condition(m.captured(1));
        return s;
    }
    if (line == QLatin1String("on error")) {
        s.op = Op::OnError;
        return s;
    }
    static const QRegularExpression undo
        = rx(QStringLiteral("undo active document( times (\\d+))?"));
    if (const auto m = undo.match(line); m.hasMatch()) {
        s.op = Op::Undo;
        // Without "times" one step is undone; "times 0" is accepted and undoes nothing.
        s.number = m.captured(1).isEmpty() ? 1 : number(m.captured(2));
        return s;
    }
    static const QRegularExpression collapse = rx(
        QStringLiteral("collapse range text object of selection direction collapse (start|end)"));
    if (const auto m = collapse.match(line); m.hasMatch()) {
        s.op = Op::CollapseSelection;
        s.atEnd = m.captured(1) == QLatin1String("end");
        return s;
    }
    // The name may also be "selection", which the range lookup in runStatements knows even when no
    // such variable is set.
    static const QRegularExpression selectLine = rx(QStringLiteral("select %1").arg(ident));
    if (const auto m = selectLine.match(line); m.hasMatch()) {
        s.op = Op::SelectRange;
        s.source = name(m.captured(1));
        return s;
    }
    // The count is one word without spaces, so a number or a variable. Whether it really is a
    // whole number shows only when the loop is reached, where a try block can still take the
    // failure.
    static const QRegularExpression repeatLine = rx(QStringLiteral("repeat (\\S+) times"));
    if (const auto m = repeatLine.match(line); m.hasMatch()) {
        s.op = Op::Repeat;
        s.operand = operand(m.captured(1));
        return s;
    }
    if (line == QLatin1String("end repeat")) {
        s.op = Op::EndRepeat;
        return s;
    }
    if (line == QLatin1String("exit repeat")) {
        s.op = Op::ExitRepeat;
        return s;
    }
    if (const auto r = returnLine.match(line); r.hasMatch()) {
        s.op = Op::Return;
        s.source = name(r.captured(1));
        return s;
    }
    if (line == QLatin1String("return")) {
        s.op = Op::ReturnNothing;
        return s;
    }
    // A range's words: "r", "word 1 of r" or "words 1 thru n of r".
    // "text object of selection" and "selection" name the selection.
    static const QString words
        = QStringLiteral("(?:(word 1|words 1 thru (\\d+)) of )?(text object of selection|[A-Za-z_]"
                         "[A-Za-z0-9_]*)");
    // first is the index of the first of three neighbouring groups: the whole "word 1" or "words 1
    // thru n" phrase, the n alone, and the range's name. A pattern handed to this needs the three
    // in that order; wordsTo spells them out itself instead of using words.
    auto readWords = [&](const QRegularExpressionMatch &m, int first) {
        s.source = name(m.captured(first + 2));
        if (m.captured(first) == QLatin1String("word 1"))
            s.words = 1;
        else if (!m.captured(first + 1).isEmpty())
            s.words = number(m.captured(first + 1));
        // A words value of 0 means the whole range, so "words 1 thru 0" has to be stopped here. If
        // it went on, the statement would recolour or replace the entire range. The failure comes
        // while reading, so nothing has run yet.
        if (!m.captured(first).isEmpty() && s.words < 1)
            cantGet(QStringLiteral("word 0 of ") + s.source + QLatin1Char('.'));
    };
    static const QRegularExpression colourRgb
        = rx(QStringLiteral("set color of font object of %1 to \\(\\{(\\d+), (\\d+), "
                            "(\\d+)\\} as RGB color\\)")
                 .arg(words));
    static const QRegularExpression colourBlack
        = rx(QStringLiteral("set color index of font object of %1 to (black|blue)").arg(words));
    static const QRegularExpression highlight
        = rx(QStringLiteral("set highlight color index of %1 to ([a-z][a-z0-9 ]*)").arg(words));
    static const QRegularExpression content
        = rx(QStringLiteral("set content of (word 1 of )?%1 to (.+)").arg(ident));
    static const QRegularExpression wordsTo
        = rx(QStringLiteral("set (word 1|words 1 thru (\\d+)) of %1 to (.+)").arg(ident));
    if (const auto m = colourRgb.match(line); m.hasMatch()) {
        s.op = Op::SetColourRgb;
        readWords(m, 1);
        s.colour = { int(number(m.captured(4))), int(number(m.captured(5))),
            int(number(m.captured(6))) };
        // Each channel is on a 16-bit scale, from 0 to 65535, not 0 to 255: a channel of 70000 is
        // refused while the script is being read.
        if (s.colour.red > 65535 || s.colour.green > 65535 || s.colour.blue > 65535)
            throw fw::Error(errType, QStringLiteral("Can’t make the list into type RGB color."));
        return s;
    }
    if (const auto m = colourBlack.match(line); m.hasMatch()) {
        s.op = Op::SetColourBlack;
        readWords(m, 1);
        // One op serves both names, as it simply paints s.colour. "black" leaves the colour at its
        // default and "blue" sets the full third channel.
        if (m.captured(4) == QLatin1String("blue"))
            s.colour = { 0, 0, 65535 };
        return s;
    }
    if (const auto m = highlight.match(line); m.hasMatch()) {
        s.op = Op::SetHighlight;
        readWords(m, 1);
        s.text = m.captured(4);
        return s;
    }
    // "set content of r to …" and "set word 1 of r to …" end up as the same op, with words telling
    // how much of the range is replaced. Only a text literal is taken as the new content, not a
    // variable.
    if (const auto m = content.match(line); m.hasMatch()) {
        const auto l = wholeScriptLiteral(m.captured(3));
        if (!l)
            return refuse();
        s.op = Op::SetWords;
        s.words = m.captured(1).isEmpty() ? 0 : 1;
        s.source = name(m.captured(2));
        s.text = *l;
        return s;
    }
    if (const auto m = wordsTo.match(line); m.hasMatch()) {
        const auto l = wholeScriptLiteral(m.captured(4));
        if (!l)
            return refuse();
        s.op = Op::SetWords;
        readWords(m, 1);
        s.text = *l;
        return s;
    }
    // This has to come before the general "set a to …" test: the apostrophe in "AppleScript's"
    // keeps it from matching as a variable name, so the line would be refused there.
    if (line.startsWith(setDelimiters)) {
        const QString value = line.mid(setDelimiters.size());
        if (const auto l = wholeScriptLiteral(value)) {
            s.op = Op::SetDelimitersText;
            s.text = *l;
        } else if (variable.match(value).hasMatch()) {
            s.op = Op::SetDelimitersFrom;
            s.source = name(value);
        } else {
            return refuse();
        }
        return s;
    }
    // From here on the line has the form "set a to value" and only the value decides the op. Fixed
    // phrases come before the test for a bare variable.
    const auto set = setLine.match(line);
    if (!set.hasMatch())
        return refuse();
    s.target = name(set.captured(1));
    const QString value = set.captured(2);
    if (const auto l = wholeScriptLiteral(value)) {
        s.op = Op::SetText;
        s.text = *l;
        return s;
    }
    static const QRegularExpression errorCount
        = rx(QStringLiteral("count of spelling errors of text object of active document"));
    static const QRegularExpression spellingError
        = rx(QStringLiteral("spelling error (\\d+) of text object of active document"));
    static const QRegularExpression contentAsText
        = rx(QStringLiteral("\\(content of %1 as text\\)").arg(ident));
    static const QRegularExpression moveRange = rx(
        QStringLiteral("move (start|end) of range %1 by a (word|paragraph) item count (-?\\d+)")
            .arg(ident));
    static const QRegularExpression changeRange
        = rx(QStringLiteral("change (start|end) of range %1").arg(ident));
    static const QRegularExpression sum = rx(QStringLiteral("%1 \\+ (\\d+)").arg(ident));
    static const QRegularExpression dictionaryLanguage
        = rx(QStringLiteral("\\(language ID of dictionary (\\S+) as text\\)"));
    static const QRegularExpression dictionaryPath
        = rx(QStringLiteral("POSIX path of \\(\\(path of dictionary (\\S+) as text\\) & \":\" "
                            "& \\(name of dictionary (\\S+)\\)\\)"));
    // The groups are the kind of value, the word phrase, its n, the range's name and a closing
    // parenthesis, which belongs to the suggestions form alone.
    static const QRegularExpression ofWords
        = rx(QStringLiteral("(content of|spelling errors of|list of \\(text range spelling "
                            "suggestions) (word 1|words 1 thru (\\d+)) of %1(\\))?")
                 .arg(ident));
    if (const auto m = ofWords.match(value); m.hasMatch()) {
        const QString what = m.captured(1);
        // The suggestions form opens a parenthesis and must close it; the other two must not end
        // in one. "content of word 1 of r)" is refused, and so is a suggestions line without its
        // ")".
        if (what.startsWith(QLatin1String("list")) == m.captured(5).isEmpty())
            return refuse();
        s.op = what == QLatin1String("content of")        ? Op::SetContentOfWords
            : what == QLatin1String("spelling errors of") ? Op::SetWordErrors
                                                          : Op::SetSuggestions;
        s.words = m.captured(2) == QLatin1String("word 1") ? 1 : number(m.captured(3));
        s.source = name(m.captured(4));
        // As in readWords, 0 must not get through, because it would stand for the whole range.
        if (s.words < 1)
            return refuse();
        return s;
    }
    static const QRegularExpression trim = rx(QStringLiteral("my trim\\((.+)\\)"));
    // The argument may be anything operand knows, so "my trim(content of word 1 of r)" is read
    // here as one statement and not as a call to a handler of the script.
    if (const auto m = trim.match(value); m.hasMatch()) {
        s.op = Op::SetTrimmed;
        s.operand = operand(m.captured(1));
        return s;
    }
    // Tested ahead of the bare variable further down, which would otherwise take "true" for a
    // variable's name.
    if (value == QLatin1String("true") || value == QLatin1String("false")) {
        s.op = Op::SetBoolean;
        s.number = value == QLatin1String("true");
        return s;
    }
    if (integer.match(value).hasMatch()) {
        s.op = Op::SetNumber;
        s.number = number(value);
        return s;
    }
    // Only a variable plus an unsigned whole number, in that order: "n + 1" is a sum, "1 + n" is
    // not.
    if (const auto m = sum.match(value); m.hasMatch()) {
        s.op = Op::SetSum;
        s.source = name(m.captured(1));
        s.number = number(m.captured(2));
        return s;
    }
    if (value == QLatin1String("number of dictionary")) {
        s.op = Op::SetDictionaryCount;
        return s;
    }
    if (value == QLatin1String("language ID of selection as text")) {
        s.op = Op::SetSelectionLanguage;
        return s;
    }
    if (const auto m = dictionaryLanguage.match(value); m.hasMatch()) {
        s.op = Op::SetDictionaryLanguage;
        s.operand = operand(m.captured(1));
        return s;
    }
    if (const auto m = dictionaryPath.match(value); m.hasMatch()) {
        // The folder and the name of one dictionary.
        if (m.captured(1) != m.captured(2))
            return refuse();
        s.op = Op::SetDictionaryPath;
        s.operand = operand(m.captured(1));
        return s;
    }
    if (errorCount.match(value).hasMatch()) {
        s.op = Op::SetErrorCount;
        return s;
    }
    if (value == QLatin1String("text object of selection")) {
        s.op = Op::SetSelectionRange;
        return s;
    }
    if (value == QLatin1String("active document")
        || value == QLatin1String("text object of active document")) {
        s.op = Op::SetDocumentRange;
        return s;
    }
    static const QRegularExpression textObjectOf
        = rx(QStringLiteral("text object of %1").arg(ident));
    if (const auto m = textObjectOf.match(value); m.hasMatch()) {
        s.op = Op::SetRangeOf;
        s.source = name(m.captured(1));
        return s;
    }
    // Minus signs are let through so that a negative position fails when the statement runs, with
    // -1728 and within reach of a try block, and doesn't make the whole script unreadable.
    static const QRegularExpression createRange
        = rx(QStringLiteral("create range active document start (-?\\d+) end (-?\\d+)"));
    if (const auto m = createRange.match(value); m.hasMatch()) {
        s.op = Op::CreateRange;
        s.number = number(m.captured(1));
        s.words = number(m.captured(2));
        return s;
    }
    static const QRegularExpression characterCount
        = rx(QStringLiteral("\\(number of characters in active document\\) - (\\d+)"));
    if (const auto m = characterCount.match(value); m.hasMatch()) {
        s.op = Op::SetCharacterCount;
        s.number = number(m.captured(1));
        return s;
    }
    // The bare name is the most general single-word value, so the tests for "true", "false" and
    // whole numbers have to stay above it.
    if (value == QLatin1String("selection start of selection")
        || variable.match(value).hasMatch()) {
        s.op = Op::SetOperand;
        s.operand = operand(value);
        return s;
    }
    if (const auto m = spellingError.match(value); m.hasMatch()) {
        s.op = Op::SetSpellingError;
        s.number = number(m.captured(1));
        return s;
    }
    if (const auto m = contentAsText.match(value); m.hasMatch()) {
        s.op = Op::SetContentAsText;
        s.source = name(m.captured(1));
        return s;
    }
    if (const auto m = moveRange.match(value); m.hasMatch()) {
        s.op = Op::MoveRange;
        s.atEnd = m.captured(1) == QLatin1String("end");
        s.source = name(m.captured(2));
        s.byParagraphs = m.captured(3) == QLatin1String("paragraph");
        s.number = number(m.captured(4));
        return s;
    }
    if (const auto m = changeRange.match(value); m.hasMatch()) {
        s.op = Op::ChangeRange;
        s.atEnd = m.captured(1) == QLatin1String("end");
        s.source = name(m.captured(2));
        return s;
    }
    // The greedy capture can span more than one literal. For "a" & "b" it covers both, while
    // readScriptLiteral stops after the first, so the two ends differ and the line fails as a
    // syntax error.
    if (const auto i = synInfo.match(value); i.hasMatch()) {
        const auto word = readScriptLiteral(value, i.capturedStart(1));
        // The literal must close where the language parameter begins.
        if (!word || word->second != i.capturedEnd(1))
            throw fw::Error(errSyntax, QStringLiteral("Expected end of line."));
        s.op = Op::SetSynonymInfo;
        s.text = word->first;
        return s;
    }
    for (const Form &f : forms) {
        const auto x = f.pattern.match(value);
        if (!x.hasMatch())
            continue;
        s.op = f.op;
        s.source = name(x.captured(1));
        // Of these forms only the synonym list has a second group, the number of the meaning.
        if (x.lastCapturedIndex() >= 2)
            s.number = number(x.captured(2));
        return s;
    }
    return refuse();
}

// Pairs each "if" with its "else if", "else" and "end if", each "try" with its "on error" and
// "end try", each "repeat" with its "end repeat" and "exit repeat".
void pairBlocks(std::vector<Statement> &program)
{
    // Each kind of block has its own stack of the blocks still open. The pass over the program
    // stores every jump as an index, so runStatements never has to search for the end of a block.
    // For an if at 0, an else at 2 and an end if at 4, the if gets elseAt 2 and endAt 4, and the
    // else gets endAt 4.
    std::vector<std::vector<std::size_t>> open;  // the branches of each open if chain
    std::vector<std::size_t> tries;
    std::vector<std::size_t> loops;
    // An "exit repeat" is met before its loop's end, so its target is filled in after the pass.
    std::vector<std::size_t> exits;
    for (std::size_t i = 0; i < program.size(); ++i) {
        Statement &s = program[i];
        if (s.op == Op::Repeat) {
            loops.push_back(i);
        } else if (s.op == Op::ExitRepeat) {
            if (loops.empty())
                throw fw::Error(errSyntax, QStringLiteral("“exit” outside a repeat."));
            s.elseAt = qsizetype(loops.back());  // the loop, until its end is known
            exits.push_back(i);
        } else if (s.op == Op::EndRepeat) {
            if (loops.empty())
                throw fw::Error(errSyntax, QStringLiteral("Expected end of script."));
            // The links go both ways: the loop needs its end to be skipped when it has no passes,
            // and the end needs the loop to start the next pass.
            program[loops.back()].endAt = qsizetype(i);
            s.elseAt = qsizetype(loops.back());
            loops.pop_back();
        } else if (s.op == Op::Try) {
            tries.push_back(i);
        } else if (s.op == Op::OnError || s.op == Op::EndTry) {
            if (tries.empty())
                throw fw::Error(errSyntax, QStringLiteral("Expected end of script."));
            Statement &owner = program[tries.back()];
            if (s.op == Op::OnError) {
                owner.elseAt = qsizetype(i);
            } else {
                owner.endAt = qsizetype(i);
                // The "on error" also learns where the block ends, because a block that finishes
                // without a failure has to jump over its handler.
                if (owner.elseAt >= 0)
                    program[std::size_t(owner.elseAt)].endAt = qsizetype(i);
                // Lets "end try" recognise its own block when it runs; see the check there.
                s.elseAt = qsizetype(tries.back());
                tries.pop_back();
            }
        } else if (s.op == Op::If) {
            open.push_back({ i });
        } else if ((s.op == Op::ElseIf || s.op == Op::Else || s.op == Op::EndIf) && !open.empty()) {
            // Each branch of a chain leads to the next; all of them end at its "end if".
            std::vector<std::size_t> &chain = open.back();
            // The endAt of all the branches is set together, since any of them may be the one that
            // was taken and must then leave the chain from its own place.
            if (s.op == Op::EndIf) {
                for (const std::size_t b : chain)
                    program[b].endAt = qsizetype(i);
                open.pop_back();
            } else {
                // An "else" closes the list of branches: only "end if" may follow it in its chain.
                if (program[chain.back()].op == Op::Else)
                    throw fw::Error(errSyntax, QStringLiteral("Expected “end if”."));
                program[chain.back()].elseAt = qsizetype(i);
                chain.push_back(i);
            }
        }
    }
    // Blocks left open are found before anything runs. The step after this relies on it: each loop
    // has its endAt by then, so each exit gets a real target.
    if (!open.empty() || !loops.empty() || !tries.empty())
        throw fw::Error(errSyntax, QStringLiteral("Expected “end” but found end of script."));
    for (const std::size_t i : exits)
        program[i].endAt = program[std::size_t(program[i].elseAt)].endAt;
}

}  // namespace

QVariant WordApplication::runStatements(
    const QStringList &lines, QHash<QString, QVariant> &properties)
{
    // Reading and pairing come first and may throw; the variables, the document and the properties
    // are untouched until both have succeeded for the whole script.
    std::vector<Statement> program;
    program.reserve(std::size_t(lines.size()));
    for (const QString &line : lines)
        program.push_back(parse(line));
    pairBlocks(program);

    // A variable can live in three places: its value here or in properties, its range in ranges,
    // its meanings in synonymInfos. assign and setRange keep these in step, so don't write to the
    // maps directly without clearing the others.
    QHash<QString, QVariant> locals;
    std::map<QString, std::vector<macos::ThesaurusMeaning>> synonymInfos;
    // Ranges of the document by variable; they follow the changes the script makes.
    std::map<QString, Span> ranges;
    // Starts empty on each run, so delimiters set by one script don't carry over to the next.
    QString delimiters;
    // A property hides a local of the same name. A variable that holds a range or a synonym info
    // is defined here too, but its value is empty: its content is in the other maps.
    auto value = [&](const QString &n) -> QVariant {
        if (properties.contains(n))
            return properties.value(n);
        if (!locals.contains(n))
            throw fw::Error(-2753, QStringLiteral("The variable %1 is not defined.").arg(n));
        return locals.value(n);
    };
    // Giving a variable a new value first drops the range or synonym info it had, so a name never
    // stands for two things. References into those maps for this name are dead after the call, so
    // whatever is needed from the old content has to be read before it.
    auto assign = [&](const QString &n, const QVariant &v) {
        synonymInfos.erase(n);
        ranges.erase(n);
        if (properties.contains(n))
            properties.insert(n, v);
        else
            locals.insert(n, v);
    };
    // The reference points into synonymInfos and holds until the variable is assigned again.
    auto info = [&](const QString &n) -> const std::vector<macos::ThesaurusMeaning> & {
        const auto it = synonymInfos.find(n);
        if (it == synonymInfos.end())
            cantGet(QStringLiteral("the synonym info of ") + n + QLatin1Char('.'));
        return it->second;
    };
    auto isList = [](const QVariant &v) {
        return v.typeId() == QMetaType::QStringList;
    };
    // closeDocument only clears the flag and leaves the text in place, so steps that touch the
    // document go through here, or test hasDocument themselves, to fail with -1728 when none is
    // open.
    auto doc = [&]() -> StyledText & {
        if (!hasDocument)
            cantGet(QStringLiteral("active document."));
        return this->document;
    };
    // assign comes first because it erases the variable's range; the other way round the new range
    // would be lost at once. The span is passed by value, so "set r to text object of r" still
    // works after the old entry is gone.
    auto setRange = [&](const QString &n, Span r) {
        assign(n, QVariant());
        ranges[n] = r;
    };
    // The script's own range variables come first, then the two names of the selection. The
    // selection is read at the moment of the call, so an earlier select or collapse in the script
    // counts.
    auto range = [&](const QString &n) {
        const auto it = ranges.find(n);
        if (it != ranges.end())
            return it->second;
        if (n == QLatin1String("selection") || n == QLatin1String("text object of selection")) {
            doc();
            return Span { selectionStart, selectionEnd };
        }
        cantGet(QStringLiteral("the range ") + n + QLatin1Char('.'));
    };
    // The words a statement names: the range itself, or its first words.
    auto wordsOf = [&](const Statement &st) {
        const Span r = range(st.source);
        if (st.words == 0)
            return r;
        // The span runs from the start of the first word to the end of word n: for "words 1 thru
        // 3" from the start of units[0] to the end of units[2]. A range with only two words fails
        // with -1728 and isn't cut short. As words is at least 1 here, the size test also keeps
        // front() off an empty list.
        const auto units = doc().unitsOf(r, Unit::Word);
        if (qlonglong(units.size()) < st.words)
            cantGet(QStringLiteral("words 1 thru %1 of %2.").arg(st.words).arg(st.source));
        return Span { units.front().start, units[std::size_t(st.words - 1)].end };
    };
    auto recolour = [&](Span r, Rgb c) {
        StyledText &d = doc();
        // Recorded once and before the loop, so the whole range is one undo step, however many
        // characters it has.
        d.recordUndo(QStringLiteral("Font Color"), r);
        for (qsizetype i = r.start; i < r.end; ++i)
            d.format(i).colour = c;
    };
    // A list is measured by its items and anything else by the length of its text, so the number
    // 120 measures 3.
    auto measure = [&](const QVariant &v) {
        return qlonglong(isList(v) ? v.toStringList().size() : v.toString().size());
    };
    // Evaluated each time the statement runs, so inside a loop it sees the current variables,
    // selection and text.
    auto operandValue = [&](const Operand &o) -> QVariant {
        switch (o.kind) {
        case Operand::Value:
            return o.variable.isEmpty() ? o.literal : value(o.variable);
        case Operand::Length:
        case Operand::Count:
            return measure(value(o.variable));
        case Operand::SelectionStart:
            doc();
            return qlonglong(selectionStart);
        case Operand::SelectionType:
            doc();
            if (selectionKind == SelectionKind::InlineShape)
                return QStringLiteral("selection inline shape");
            // The parser has no constant of this name. It makes such a selection unequal to the
            // three selection constants a script can name.
            if (selectionKind == SelectionKind::Other)
                return QStringLiteral("selection none");
            return selectionStart == selectionEnd ? QStringLiteral("selection ip")
                                                  : QStringLiteral("selection normal");
        case Operand::WordContent: {
            const Span r = range(o.variable);
            return doc().mid(doc().unitsOf(r, Unit::Word).front());
        }
        }
        return {};
    };
    // Numbers come from parse and from counts as 64-bit integers. Truth values don't count as
    // numbers, so they can be neither added to nor compared by size.
    auto isNumber = [](const QVariant &v) {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    };
    // Two numbers compare as numbers; "greater than" with anything else fails with -1700. A truth
    // value equals only another truth value, so true differs from the text "true". The rest
    // compares as text, so the number 5 equals the text "5".
    auto compare = [&](const Comparison &c) {
        const QVariant l = operandValue(c.left);
        const QVariant r = operandValue(c.right);
        bool equal = false;
        if (isNumber(l) && isNumber(r)) {
            if (c.relation == Relation::Greater)
                return l.toLongLong() > r.toLongLong();
            equal = l.toLongLong() == r.toLongLong();
        } else if (c.relation == Relation::Greater) {
            throw fw::Error(errType, QStringLiteral("Can’t make the value into type number."));
        } else if (l.typeId() == QMetaType::Bool || r.typeId() == QMetaType::Bool) {
            equal = l.typeId() == r.typeId() && l.toBool() == r.toBool();
        } else {
            // Texts compare without regard to letter case, as AppleScript compares them.
            equal = l.toString().compare(r.toString(), Qt::CaseInsensitive) == 0;
        }
        return c.relation == Relation::NotEqual ? !equal : equal;
    };
    // All of allOf must hold, and at least one of anyOf. It stops as soon as the answer is known,
    // so an operand further on is not evaluated and can't fail: with a false "a" in "a and (b or
    // c)", b and c are never read.
    auto conditionHolds = [&](const Statement &st) {
        for (const Comparison &c : st.allOf) {
            if (!compare(c))
                return false;
        }
        for (const Comparison &c : st.anyOf) {
            if (compare(c))
                return true;
        }
        return false;
    };
    // The whole number behind a repeat or a dictionary number. A text is not converted, even if it
    // consists of digits.
    auto count = [&](const Operand &o) {
        const QVariant v = operandValue(o);
        if (!isNumber(v))
            throw fw::Error(errType, QStringLiteral("Can’t make the value into type integer."));
        return v.toLongLong();
    };
    // Read once before the first statement, so the numbers a script uses for dictionaries stay the
    // same while it runs. Each entry is a pair: the language first, then the path.
    const auto dictionaries = spelling.customDictionaries();
    auto dictionary = [&](const Operand &o) {
        const qlonglong n = count(o);
        // Scripts number dictionaries from 1, so dictionary 1 is entry 0.
        if (n < 1 || n > qlonglong(dictionaries.size()))
            cantGet(QStringLiteral("dictionary %1.").arg(n));
        return dictionaries[std::size_t(n - 1)];
    };
    std::vector<qlonglong> remaining;  // the passes left of each loop running
    // A position after text in edited was replaced by length characters: one inside the
    // replaced text goes to its start.
    auto follow = [](qsizetype at, Span edited, qsizetype length) {
        // When 5 to 8 is replaced by five characters, a position of 10 moves to 10 + 5 - 3 = 12
        // and one at 8 moves to 10, while 6, inside the replaced text, goes back to 5 and 3 stays
        // where it is.
        if (at >= edited.end && edited.end > edited.start)
            return at + length - (edited.end - edited.start);
        return std::min(at, edited.start);
    };

    struct TryFrame
    {
        // Index of the "try" statement, whose links tell where its handler and its end are.
        std::size_t at;
        std::size_t loops;  // the loops running when it began
    };
    std::vector<TryFrame> tries;
    bool elseIfTaken = false;  // a failed condition passed on to the "else if" next
    // Where a failed condition goes on: its next branch, or past its "end if".
    auto branchFrom = [&](const Statement &st, std::size_t &pc) {
        const std::size_t to = std::size_t(st.elseAt >= 0 ? st.elseAt : st.endAt);
        // The main loop adds one to pc after each step. For an "else if" pc therefore stops one
        // short, so that the statement itself runs and tests its condition; for an "else" or "end
        // if" it stops on the statement, and the next one to run is the one after it.
        elseIfTaken = program[to].op == Op::ElseIf;
        pc = elseIfTaken ? to - 1 : to;
    };
    // Each jump sets pc to the statement before the one that should run next, because the loop
    // still adds one. Setting it to a block's end thus continues after that end, without running
    // the end statement.
    for (std::size_t pc = 0; pc < program.size(); ++pc) {
        try {
            const Statement &s = program[pc];
            switch (s.op) {
            case Op::Try:
                // The number of running loops is kept with the frame, so that a failure deep
                // inside the block can drop the loops begun since.
                tries.push_back({ pc, remaining.size() });
                break;
            case Op::OnError:
                // Reached only at the end of the block without a failure.
                tries.pop_back();
                // Lands on the "end try" and so passes over both the handler and that statement,
                // which is why the frame is already popped here.
                pc = std::size_t(s.endAt);
                break;
            case Op::EndTry:
                // After a handler has run, its own frame is gone and the innermost frame may
                // belong to an outer try. The index check keeps that outer one in force.
                if (!tries.empty() && tries.back().at == std::size_t(s.elseAt))
                    tries.pop_back();
                break;
            case Op::ElseIf:
                // Without the flag this line was reached by running off the end of the branch
                // before it, so the chain is finished. With the flag a failed condition sent
                // control here to try the next one.
                if (!elseIfTaken) {
                    pc = std::size_t(s.endAt);
                    break;
                }
                // Cleared before the condition is tested: if the test throws, a flag left set
                // would make a later "else if" test its condition although the branch before it
                // had been taken.
                elseIfTaken = false;
                if (!conditionHolds(s))
                    branchFrom(s, pc);
                break;
            case Op::Tell:
            case Op::EndTell:
            case Op::EndIf:
                break;
            case Op::Else:
                // Reached only at the end of the taken branch.
                pc = std::size_t(s.endAt);
                break;
            case Op::If: {
                // Conditions built from comparisons take this way out; what follows handles the
                // plain "variable operator number" form.
                if (!s.anyOf.empty()) {
                    if (!conditionHolds(s))
                        branchFrom(s, pc);
                    break;
                }
                const QVariant v = value(s.source);
                qlonglong left = 0;
                if (s.counts)
                    left = isList(v) ? v.toStringList().size() : v.toString().size();
                else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                    left = v.toLongLong();
                else
                    throw fw::Error(
                        errType, QStringLiteral("Can’t make %1 into type number.").arg(s.source));
                const QString &o = s.comparison;
                const bool holds = o == QLatin1String(">=") ? left >= s.number
                    : o == QLatin1String("<=")              ? left <= s.number
                    : o == QLatin1String(">")               ? left > s.number
                    : o == QLatin1String("<")               ? left < s.number
                                                            : left == s.number;
                if (!holds)
                    pc = std::size_t(s.elseAt >= 0 ? s.elseAt : s.endAt);
                break;
            }
            case Op::SetText:
                assign(s.target, s.text);
                break;
            case Op::SetSynonymInfo: {
                if (!hasDocument)
                    cantGet(QStringLiteral("language ID of selection."));
                // With no thesaurus for the language the word simply gets no meanings, so the
                // meaning count is 0 and the script sees no failure.
                const macos::Thesaurus *thesaurus
                    = thesaurusFor ? thesaurusFor(documentLanguage) : nullptr;
                auto meanings = thesaurus ? thesaurus->meanings(s.text)
                                          : std::vector<macos::ThesaurusMeaning>();
                // assign must come first, because it also erases the variable's entry in
                // synonymInfos.
                assign(s.target, QVariant());
                synonymInfos[s.target] = std::move(meanings);
                break;
            }
            case Op::SetMeanings: {
                // The texts are collected before the assignment, so the target may be the same
                // variable as the source.
                QStringList texts;
                for (const auto &m : info(s.source))
                    texts.append(m.text);
                assign(s.target, texts);
                break;
            }
            case Op::SetMeaningCount:
                assign(s.target, qlonglong(info(s.source).size()));
                break;
            case Op::SetSynonymList: {
                const auto &meanings = info(s.source);
                if (s.number < 1 || s.number > qlonglong(meanings.size()))
                    cantGet(QStringLiteral("synonym list of meaning %1.").arg(s.number));
                // The list is copied into the argument before assign drops the target's synonym
                // info, so "set a to get synonym list from a meaning index 1" works although
                // meanings points into that info.
                assign(s.target, meanings[std::size_t(s.number - 1)].synonyms);
                break;
            }
            case Op::SetFromDelimiters:
                assign(s.target, delimiters);
                break;
            case Op::SetDelimitersText:
                delimiters = s.text;
                break;
            case Op::SetDelimitersFrom:
                delimiters = value(s.source).toString();
                break;
            case Op::SetTextItems: {
                const QVariant v = value(s.source);
                // A list already consists of items and is taken over unchanged, whatever the
                // delimiters are.
                if (isList(v)) {
                    assign(s.target, v);
                } else if (delimiters.isEmpty()) {
                    QStringList characters;
                    for (const QChar c : v.toString())
                        characters.append(QString(c));
                    assign(s.target, characters);
                } else {
                    assign(s.target, v.toString().split(delimiters));
                }
                break;
            }
            case Op::SetAsText: {
                const QVariant v = value(s.source);
                // The reverse of the text items step: the items a and b with the delimiter ","
                // become "a,b". A number becomes its digits.
                assign(s.target, isList(v) ? v.toStringList().join(delimiters) : v.toString());
                break;
            }
            // Ends the whole script, also from within a loop or a try block.
            case Op::Return:
                return value(s.source);
            case Op::ReturnNothing:
                return {};
            case Op::SetNumber:
                assign(s.target, s.number);
                break;
            case Op::SetSum: {
                const QVariant v = value(s.source);
                // A text is not converted, even "5", so adding to one fails with -1700.
                if (!isNumber(v))
                    throw fw::Error(
                        errType, QStringLiteral("Can’t make %1 into type number.").arg(s.source));
                assign(s.target, v.toLongLong() + s.number);
                break;
            }
            case Op::SetDictionaryCount:
                assign(s.target, qlonglong(dictionaries.size()));
                break;
            case Op::SetSelectionLanguage:
                if (!hasDocument)
                    cantGet(QStringLiteral("language ID of selection."));
                assign(s.target, documentLanguage);
                break;
            case Op::SetDictionaryLanguage: {
                const QString language = dictionary(s.operand).first;
                // A dictionary whose entry has no language gets this text, so the script has a
                // name it can compare.
                assign(s.target, language.isEmpty() ? QStringLiteral("language none") : language);
                break;
            }
            case Op::SetDictionaryPath:
                assign(s.target, dictionary(s.operand).second);
                break;
            case Op::Repeat: {
                // The count is read once, on entering the loop; changing the variable inside the
                // loop doesn't change the number of passes. With a count below 1 control goes past
                // the "end repeat" and nothing is pushed, as nothing would pop it.
                const qlonglong n = count(s.operand);
                if (n < 1)
                    pc = std::size_t(s.endAt);
                else
                    remaining.push_back(n);
                break;
            }
            case Op::EndRepeat:
                // A count of 3 goes to 2, 1 and 0, which makes three passes. Jumping to the repeat
                // statement continues with the one after it, so the repeat isn't run again and
                // pushes no second count.
                if (--remaining.back() > 0) {
                    pc = std::size_t(s.elseAt);
                } else {
                    remaining.pop_back();
                }
                break;
            case Op::ExitRepeat:
                // The jump passes over the "end repeat" that would have removed this count, so it
                // has to be removed here.
                remaining.pop_back();
                pc = std::size_t(s.endAt);
                break;
            case Op::SetErrorCount:
                doc();
                assign(s.target,
                    errorsAround ? errorsAround->total : qlonglong(spellingErrors().size()));
                break;
            case Op::SetSpellingError: {
                doc();
                const auto errors = spellingErrors();
                // Scripts number the errors of the longer document. With 10 errors before the
                // part, error 12 is the part's second, found at index 1, and error 10 gives 0 and
                // fails, because it lies outside the part.
                const qlonglong n = s.number - (errorsAround ? errorsAround->before : 0);
                if (n < 1 || n > qlonglong(errors.size()))
                    cantGet(QStringLiteral("spelling error %1 of text object of active document.")
                                .arg(s.number));
                setRange(s.target, errors[std::size_t(n - 1)]);
                break;
            }
            case Op::SetSelectionRange:
                doc();
                setRange(s.target, { selectionStart, selectionEnd });
                break;
            case Op::SetDocumentRange:
                setRange(s.target, { 0, doc().size() });
                break;
            case Op::SetRangeOf:
                setRange(s.target, range(s.source));
                break;
            case Op::SetContentAsText:
                assign(s.target, doc().mid(range(s.source)));
                break;
            case Op::MoveRange: {
                Span r = range(s.source);
                // moveBoundary takes an int, so the 64-bit count is brought into range before the
                // cast; greater counts act like 100000 steps.
                const int by = int(std::clamp<qlonglong>(s.number, -100000, 100000));
                const Unit unit = s.byParagraphs ? Unit::Paragraph : Unit::Word;
                if (s.atEnd) {
                    r.end = doc().moveBoundary(r.end, unit, by);
                    // Keeps the start from lying after the end: if the end of 10 to 20 moves back
                    // to 4, the range becomes the empty one at 4.
                    r.start = std::min(r.start, r.end);
                } else {
                    r.start = doc().moveBoundary(r.start, unit, by);
                    // The same rule from the other side: a start that moves past the end takes the
                    // end along.
                    r.end = std::max(r.start, r.end);
                }
                setRange(s.target, r);
                break;
            }
            case Op::ChangeRange: {
                const Span r = range(s.source);
                // The new range is empty and sits at the chosen edge: 10 to 20 becomes 20 to 20
                // for "end". The source keeps its extent unless it is also the target.
                const qsizetype at = s.atEnd ? r.end : r.start;
                setRange(s.target, { at, at });
                break;
            }
            case Op::SetColourRgb:
                recolour(wordsOf(s), s.colour);
                break;
            case Op::SetColourBlack:
                recolour(wordsOf(s), s.colour);
                break;
            case Op::CreateRange: {
                // s.words holds the end.
                if (s.number < 0 || s.words < s.number || s.words > doc().size())
                    cantGet(QStringLiteral("the range %1 thru %2 of active document.")
                                .arg(s.number)
                                .arg(s.words));
                setRange(s.target, { qsizetype(s.number), qsizetype(s.words) });
                break;
            }
            // The count is subtracted as a signed number, so taking off more characters than there
            // are gives a negative result, not a failure.
            case Op::SetCharacterCount:
                assign(s.target, qlonglong(doc().size()) - s.number);
                break;
            case Op::SetOperand:
                assign(s.target, operandValue(s.operand));
                break;
            case Op::SetHighlight: {
                const Span r = wordsOf(s);
                StyledText &d = doc();
                // Recorded before the loop for the same reason as in recolour: one undo step for
                // the whole range. The highlight is stored under the name the script gave.
                d.recordUndo(QStringLiteral("Highlight"), r);
                for (qsizetype i = r.start; i < r.end; ++i)
                    d.format(i).highlight = s.text;
                break;
            }
            case Op::SetWords: {
                const Span r = wordsOf(s);
                StyledText &d = doc();
                // The undo step has to be recorded before the replacement, while r still describes
                // the old text.
                d.recordUndo(QStringLiteral("Typing"), r);
                d.replace(r, s.text);
                const qsizetype length = s.text.size();
                // Every range the script holds is carried along, the source included. If word 1 of
                // a range 0 to 20 covers 0 to 4 and gets six characters, the range becomes 0 to
                // 22.
                for (auto &entry : ranges) {
                    Span &other = entry.second;
                    other = { follow(other.start, r, length), follow(other.end, r, length) };
                }
                // The range set becomes the new text, as Word's does.
                if (s.words == 0)
                    ranges[s.source] = { r.start, r.start + length };
                // The selection follows by the same rule as the ranges, and its end is kept from
                // falling before its start.
                selectionStart = follow(selectionStart, r, length);
                selectionEnd = std::max(selectionStart, follow(selectionEnd, r, length));
                break;
            }
            case Op::SetBoolean:
                // Stored as a real truth value and not as 0 or 1, because compare treats the two
                // types differently.
                assign(s.target, s.number != 0);
                break;
            case Op::SetContentOfWords:
                assign(s.target, doc().mid(wordsOf(s)));
                break;
            case Op::SetWordErrors: {
                const Span r = wordsOf(s);
                QStringList errors;
                // The whole text is checked and the result cut down to the range afterwards. When
                // the checker gives no answer this fails with -1728, unlike spellingErrors, which
                // then reports no errors.
                const auto found = spelling.errors(doc().text(), documentLanguage);
                if (!found)
                    cantGet(QStringLiteral("spelling errors of the range."));
                for (const Span &e : *found) {
                    // Only errors lying wholly inside the words count: for 5 to 10, an error at 8
                    // to 12 is left out. The script gets their texts, not ranges.
                    if (e.start >= r.start && e.end <= r.end)
                        errors.append(doc().mid(e));
                }
                assign(s.target, errors);
                break;
            }
            // White space around the words is removed first, so that only the words themselves are
            // looked up.
            case Op::SetSuggestions:
                assign(
                    s.target, spelling.guesses(doc().mid(wordsOf(s)).trimmed(), documentLanguage));
                break;
            case Op::SetTrimmed: {
                QString t = operandValue(s.operand).toString();
                // Takes off spaces alone. A paragraph mark or tab at either end stays, and so do
                // spaces shielded by one, which is why QString's trimmed() would give a different
                // result.
                while (t.startsWith(QLatin1Char(' ')))
                    t.remove(0, 1);
                while (t.endsWith(QLatin1Char(' ')))
                    t.chop(1);
                assign(s.target, t);
                break;
            }
            case Op::Undo:
                // The selection is set after each step, so in the end it covers the text of the
                // last step undone.
                for (qlonglong i = 0; i < s.number; ++i) {
                    // Word's undo selects the text it changed back.
                    const Span last = doc().undo();
                    select(last.start, last.end);
                }
                break;
            case Op::SelectRange: {
                // A range variable may exist without an open document, so the document is checked
                // separately before the selection changes.
                doc();
                const Span r = range(s.source);
                select(r.start, r.end);
                break;
            }
            case Op::CollapseSelection:
                doc();
                // Only the selection changes; the text and the script's range variables stay as
                // they are.
                if (s.atEnd)
                    select(selectionEnd, selectionEnd);
                else
                    select(selectionStart, selectionStart);
                break;
            }
        } catch (const fw::Error &) {
            // The innermost try block takes the failure: on to its "on error" or its end.
            if (tries.empty())
                throw;
            // Taken before the frame is popped, since the index comes from it.
            const Statement &t = program[tries.back().at];
            // Drops the counts of loops begun inside the block, which will never reach their "end
            // repeat"; loops around the block go on with the passes they have left.
            remaining.resize(tries.back().loops);
            // Popped before the handler starts, so a failure inside the handler goes to the next
            // try block further out, or out of runStatements if there is none.
            tries.pop_back();
            // Without an "on error" the failure is dropped and the script goes on after the "end
            // try".
            pc = std::size_t(t.elseAt >= 0 ? t.elseAt : t.endAt);
        }
    }
    // A script that runs to its end without "return" gives an empty value, the same as a bare
    // "return".
    return {};
}

}  // namespace docapps
