// The Pages model's handlers, with the same word and paragraph measures the library uses.
#include "platform/apps/docapps/PagesApplication.h"

#include "platform/framework/Error.h"

#include <QRegularExpression>

namespace docapps {

namespace {
// Callers pass the missing object with its full stop, which ends the message. Being [[noreturn]],
// it can stand as the last statement of a lambda that returns a value, as in reading().
[[noreturn]] void refuse(const QString &what)
{
    throw fw::Error(-1719, QStringLiteral("Pages got an error: Can’t get ") + what);
}
// Apostrophes and commas hold a word together, so "don't" and "1,000" are one word each.
// pagesTrimOutPunct() deletes the straight apostrophe and the comma instead of blanking them,
// which keeps its pieces in step with these words.
bool isPagesWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('\'') || c == QLatin1Char(',')
        || c == QChar(0x2019);
}
// The order red, green, blue matters: blackdocument reads the kept lists back by index.
QVariant colourValue(const Rgb &c)
{
    return QVariantList { c.red, c.green, c.blue };
}
}  // namespace

// Takes off spaces and nothing else; tabs and line ends stay, unlike with QString::trimmed().
QString pagesTrim(QString text)
{
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Turns text into pieces divided by single spaces, ready for splitting into words. With
// includingSentenceBreaks false, the marks . ? ! all become a full stop; with true they become
// spaces like other punctuation. "Hi! It's 1,5." gives "Hi. Its 15." in the first case and "Hi Its
// 15 " in the second. Trimming comes before the replacements, so a space made from punctuation can
// remain at either end.
QString pagesTrimOutPunct(const QString &text, bool includingSentenceBreaks, bool trimEnds)
{
    QString out = trimEnds ? pagesTrim(text) : text;
    for (const QChar c : { QChar(10), QChar(13), QChar(160), QChar(0x2022) })
        out.replace(c, QLatin1Char(' '));
    out.remove(QLatin1Char('\''));
    out.remove(QLatin1Char(','));
    out.replace(QChar(0x2014), QLatin1Char(' '));
    out.replace(QChar(0x2013), QLatin1Char(' '));
    static const QString punct = QStringLiteral("!\"#$%&()*+-./:;<=>?@[\\]^_`{|}~");
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const bool stop = c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!');
        if (stop && !includingSentenceBreaks)
            out[i] = QLatin1Char('.');
        else if (punct.contains(c))
            out[i] = QLatin1Char(' ');
    }
    // One pass halves a run of spaces, four to two, so it repeats until no pair is left.
    while (out.contains(QLatin1String("  ")))
        out.replace(QLatin1String("  "), QLatin1String(" "));
    return out;
}

// The text is set before the selection, because select() clamps to the body's current size.
void PagesApplication::open(const QString &text)
{
    body.setText(text, CharFormat {});
    hasDocument = true;
    select(0, 0);
}

// The start is clamped first and then serves as the lower bound for the end. Reversed ends
// therefore give an empty selection at start, and 0 <= selectionStart <= selectionEnd <=
// body.size() holds afterwards.
void PagesApplication::select(qsizetype start, qsizetype end)
{
    selectionStart = std::clamp<qsizetype>(start, 0, body.size());
    selectionEnd = std::clamp<qsizetype>(end, selectionStart, body.size());
}

// Scans for runs of word characters and gives them as half-open spans. A comma cannot begin a word
// but stays in one it follows: "one, two" gives 0 to 4 ("one,") and 5 to 8 ("two"). Script word
// numbers count from 1 into this list.
std::vector<Span> PagesApplication::words() const
{
    std::vector<Span> out;
    const QString &t = body.text();
    for (qsizetype i = 0; i < t.size();) {
        if (!isPagesWordChar(t.at(i)) || t.at(i) == QLatin1Char(',')) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < t.size() && isPagesWordChar(t.at(j)))
            ++j;
        out.push_back({ i, j });
        i = j;
    }
    return out;
}

// A checker that cannot tell gives the same empty list as a text without errors.
std::vector<Span> PagesApplication::spellingErrors()
{
    return spelling.errors(body.text(), documentLanguage).value_or(std::vector<Span>());
}

// Works in two passes: each line is first matched to a Change, then the changes run in order on
// the body. Nothing is altered until the whole script has been read, but a refusal during the
// second pass leaves the statements already run in effect. Numeric variables last for this call;
// strtext goes into the caller's properties.
QVariant PagesApplication::runStatements(
    const QStringList &lines, QHash<QString, QVariant> &properties)
{
    // The patterns are anchored at both ends, so a line with anything extra before or after a
    // statement is not taken for it.
    static const QRegularExpression setWord(
        QStringLiteral("^set word (\\d+) of body text of front document to (.+)$"));
    static const QRegularExpression setColour(
        QStringLiteral("^set color of body text to \\{(\\d+), (\\d+), (\\d+)\\}$"));
    static const QRegularExpression setNumber(
        QStringLiteral("^set ([A-Za-z_][A-Za-z0-9_]*) to (-?\\d+)$"));
    static const QRegularExpression setText(QStringLiteral("^set strtext to (.+)$"));
    // "characters a thru b of body text[ of front document] to {r, g, b}"; a and b are
    // numbers or variables.
    static const QRegularExpression colourCharacters(
        QStringLiteral("^set color of characters (\\S+) thru (\\S+) of body text( of front "
                       "document)? to \\{(\\d+), (\\d+), (\\d+)\\}$"));
    static const QRegularExpression deleteCharacters(
        QStringLiteral("^delete characters (\\(\\S+ \\+ \\d+\\)|\\S+) thru (\\S+) of body text$"));
    static const QRegularExpression setCharacter(
        QStringLiteral("^set character (\\S+) of body text to (.+)$"));
    // A statement: a word replaced, the body text or some characters coloured, characters
    // deleted, one character set, a variable or strtext set, or the script's end.
    struct Change
    {
        enum Kind { Word, Colour, ColourCharacters, Delete, Character, Variable, Text, Return };
        Kind kind = Word;
        // For a Variable this is the value to assign, and from holds the variable's name.
        qlonglong word = 0;
        QString text;
        Rgb colour;
        QString from;  // positions: numbers, variables or "(variable + n)"
        QString to;
        bool inDocument = true;  // addressed inside "tell front document" (or names it)
    };
    auto make = [](Change::Kind kind) {
        Change change;
        change.kind = kind;
        return change;
    };
    // Returns the error instead of throwing it, so that the throw stays visible at each use.
    auto refuseLine = [](const QString &line) {
        return fw::Error(-1708, QStringLiteral("Pages doesn’t understand “%1”.").arg(line));
    };
    // The patterns admit digits without a sign, so the upper bound is the one left to check. It
    // runs while the script is being read, so a colour out of range changes nothing.
    auto colourOf = [](const QString &r, const QString &g, const QString &b) {
        const Rgb colour { r.toInt(), g.toInt(), b.toInt() };
        if (colour.red > 65535 || colour.green > 65535 || colour.blue > 65535)
            throw fw::Error(-1700, QStringLiteral("Can’t make the list into type color."));
        return colour;
    };
    // Read every line first: a script the model does not know changes nothing.
    std::vector<std::optional<Change>> program;
    bool inDocument = false;  // inside "tell front document"
    for (const QString &line : lines) {
        if (line == QLatin1String("try") || line == QLatin1String("end try")
            || line == QLatin1String("tell application \"Pages\"")) {
            // Lines that merely frame the script become empty entries, which the second pass
            // skips. A try block catches nothing here: an error inside it still reaches the
            // caller.
            program.emplace_back();
            continue;
        }
        if (line == QLatin1String("end tell")) {
            inDocument = false;
            program.emplace_back();
            continue;
        }
        if (line == QLatin1String("tell front document")) {
            inDocument = true;
            program.emplace_back();
            continue;
        }
        if (line == QLatin1String("return")) {
            program.push_back(make(Change::Return));
            continue;
        }
        // A match outside "tell front document" is not enough. The line then falls through the
        // remaining patterns to the word statement, fails there and is refused.
        if (const auto c = setColour.match(line); c.hasMatch() && inDocument) {
            Change change = make(Change::Colour);
            change.colour = colourOf(c.captured(1), c.captured(2), c.captured(3));
            program.push_back(change);
            continue;
        }
        // This statement may name the front document itself, in captured group 3, and then needs
        // no surrounding tell block.
        if (const auto c = colourCharacters.match(line);
            c.hasMatch() && (inDocument || !c.captured(3).isEmpty())) {
            Change change = make(Change::ColourCharacters);
            change.from = c.captured(1);
            change.to = c.captured(2);
            change.colour = colourOf(c.captured(4), c.captured(5), c.captured(6));
            program.push_back(change);
            continue;
        }
        if (const auto d = deleteCharacters.match(line); d.hasMatch() && inDocument) {
            Change change = make(Change::Delete);
            change.from = d.captured(1);
            change.to = d.captured(2);
            program.push_back(change);
            continue;
        }
        if (const auto c = setCharacter.match(line); c.hasMatch() && inDocument) {
            const auto text = wholeScriptLiteral(c.captured(2));
            if (!text)
                throw refuseLine(line);
            Change change = make(Change::Character);
            change.from = c.captured(1);
            change.text = *text;
            program.push_back(change);
            continue;
        }
        if (const auto n = setNumber.match(line); n.hasMatch()) {
            Change change = make(Change::Variable);
            // Names are stored in lower case and position() looks them up the same way, since
            // AppleScript ignores the case of names.
            change.from = n.captured(1).toLower();
            change.word = n.captured(2).toLongLong();
            program.push_back(change);
            continue;
        }
        if (const auto t = setText.match(line); t.hasMatch()) {
            const auto text = wholeScriptLiteral(t.captured(1));
            if (!text)
                throw refuseLine(line);
            Change change = make(Change::Text);
            change.text = *text;
            program.push_back(change);
            continue;
        }
        // The last pattern tried, so what matches none of them is refused below. ok also turns
        // false when the digits do not fit a qlonglong.
        const auto m = setWord.match(line);
        const auto text = m.hasMatch() ? wholeScriptLiteral(m.captured(2)) : std::nullopt;
        bool ok = false;
        const qlonglong n = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
        if (!text || !ok)
            throw refuseLine(line);
        Change change = make(Change::Word);
        change.word = n;
        change.text = *text;
        program.push_back(change);
    }
    QHash<QString, qlonglong> variables;
    // A position: a number, a variable, or "(variable + n)".
    auto position = [&](const QString &written) -> qlonglong {
        // With a set to 5, "(a + 2)" gives 7, while a plain "12" gives 12 without looking at the
        // variables.
        static const QRegularExpression sum(QStringLiteral("^\\((\\S+) \\+ (\\d+)\\)$"));
        QString name = written;
        qlonglong add = 0;
        if (const auto m = sum.match(written); m.hasMatch()) {
            name = m.captured(1);
            add = m.captured(2).toLongLong();
        }
        bool ok = false;
        const qlonglong n = name.toLongLong(&ok);
        if (ok)
            return n + add;
        const auto v = variables.constFind(name.toLower());
        if (v == variables.constEnd())
            throw fw::Error(-2753, QStringLiteral("The variable %1 is not defined.").arg(name));
        return *v + add;
    };
    // Characters a thru b (from 1, both included; reversed ends are swapped, as AppleScript
    // does) as a span of the body.
    auto characters = [&](qlonglong a, qlonglong b) {
        if (a > b)
            std::swap(a, b);
        if (a < 1 || b > body.size())
            refuse(QStringLiteral("characters %1 thru %2 of body text.").arg(a).arg(b));
        // Positions that count from 1 with both ends included become a half-open span from 0:
        // characters 2 thru 4 are 1 to 4.
        return Span { qsizetype(a - 1), qsizetype(b) };
    };
    // Moves the selection along with an edit. With 4 to 7 replaced by five characters, delta is 2:
    // a selection of 10 to 12 moves to 12 to 14, a position of 5 falls back to 4, and 2 stays.
    // Positions in replaced are those before the edit, but the body must already be changed,
    // because select() clamps to its new size.
    auto followEdit = [&](Span replaced, qsizetype length) {
        const qsizetype delta = length - (replaced.end - replaced.start);
        auto follow = [&](qsizetype at) {
            return at >= replaced.end ? at + delta : std::min(at, replaced.start);
        };
        select(follow(selectionStart), follow(selectionEnd));
    };
    for (const auto &change : program) {
        if (!change)
            continue;
        // Lines after the return are not run, though they were read and had to be understood.
        if (change->kind == Change::Return)
            break;
        if (change->kind == Change::Variable) {
            variables.insert(change->from, change->word);
            continue;
        }
        if (change->kind == Change::Text) {
            properties.insert(QStringLiteral("strtext"), change->text);
            continue;
        }
        // Variables and strtext are dealt with above this check, so a script that sets nothing
        // else runs without a document.
        if (!hasDocument)
            refuse(QStringLiteral("front document."));
        // Each continue here goes on with the next statement of the outer loop. Word is the one
        // kind left for the code below the switch.
        switch (change->kind) {
        case Change::Colour:
            for (qsizetype i = 0; i < body.size(); ++i)
                body.format(i).colour = change->colour;
            continue;
        case Change::ColourCharacters: {
            const Span r = characters(position(change->from), position(change->to));
            for (qsizetype i = r.start; i < r.end; ++i)
                body.format(i).colour = change->colour;
            continue;
        }
        case Change::Delete: {
            const Span r = characters(position(change->from), position(change->to));
            body.replace(r, QString());
            followEdit(r, 0);
            continue;
        }
        case Change::Character: {
            // One character is replaced by text of whatever length the literal has, so the
            // selection follows by that length and not by one.
            const qlonglong at = position(change->from);
            const Span r = characters(at, at);
            body.replace(r, change->text);
            followEdit(r, change->text.size());
            continue;
        }
        default:
            break;
        }
        // The words are found again for each statement, since an earlier one may have changed
        // their number: in "a b", setting word 1 to "x y" makes "b" word 3.
        const auto all = words();
        if (change->word < 1 || change->word > qlonglong(all.size()))
            refuse(QStringLiteral("word %1 of body text of front document.").arg(change->word));
        const Span w = all.at(std::size_t(change->word - 1));
        body.replace(w, change->text);
        followEdit(w, change->text.size());
    }
    return {};
}

// Stands in for the script's handlers, chosen by name without regard to letter case.
// call.properties holds the script's variables: handlers leave results there and later calls read
// them, such as the colours kept in inputstring. call.body, the handler's own lines, supplies the
// reading colour and tells whether colours are to be kept or restored. Numbers of words and
// paragraphs count from 1, and one out of range is refused.
QVariant PagesApplication::runHandler(macos::HandlerInvocation &call)
{
    auto &p = call.properties;
    const QString name = call.name.toLower();
    const auto &a = call.arguments;
    // The handlers listed work on their arguments alone or do nothing, so they need no document.
    // Without one, an unknown name is refused here too, before the "doesn't understand" error at
    // the end.
    if (!hasDocument && name != QLatin1String("delaysometime") && name != QLatin1String("trim")
        && name != QLatin1String("trimoutpunct") && name != QLatin1String("thesplit")
        && name != QLatin1String("replace_chars") && name != QLatin1String("getwordarray"))
        refuse(QStringLiteral("front document."));
    // Gives the value back, so that a handler can store a result and return it in one statement.
    auto set = [&](const char *property, const QVariant &value) {
        p.insert(QLatin1String(property), value);
        return value;
    };
    auto word = [&](qlonglong n) {
        const auto all = words();
        if (n < 1 || n > qlonglong(all.size()))
            refuse(QStringLiteral("word %1 of body text.").arg(n));
        return all.at(std::size_t(n - 1));
    };
    auto paragraphs = [&] {
        return body.spans(Unit::Paragraph);
    };
    // The line end is left out of the span. Code that adds up paragraph lengths therefore adds 1
    // for each.
    auto paragraph = [&](qlonglong n) {
        const auto all = paragraphs();
        if (n < 1 || n > qlonglong(all.size()))
            refuse(QStringLiteral("paragraph %1 of body text.").arg(n));
        Span s = all.at(std::size_t(n - 1));
        if (s.end > s.start && body.text().at(s.end - 1) == QLatin1Char('\n'))
            --s.end;
        return s;
    };
    auto paint = [&](Span s, Rgb c) {
        for (qsizetype i = s.start; i < s.end; ++i)
            body.format(i).colour = c;
    };
    // The reading colour is not an argument: it comes from the first line of the handler that
    // starts with "set color of", holds exactly three numbers and does not mention "reset".
    auto reading = [&]() {
        for (const QString &line : call.body) {
            const auto n = colourNumbers(line);
            if (n.size() == 3 && line.startsWith(QLatin1String("set color of"))
                && !line.contains(QLatin1String("reset")))
                return Rgb { n[0], n[1], n[2] };
        }
        refuse(QStringLiteral("the colour."));
    };
    // Unlike its namesake in runStatements(), this refuses reversed ends instead of swapping them.
    auto characters = [&](qlonglong from, qlonglong to) {
        if (from < 1 || to > body.size() || from > to)
            refuse(QStringLiteral("characters %1 thru %2.").arg(from).arg(to));
        return Span { from - 1, to };
    };
    // Stores both textbeforecaret and charoffset; handlers below call it and then read the text
    // back from the properties. With text selected, the caret is the selection's start.
    auto caret = [&]() {
        // The marker goes in and the paste is undone: the text before the selection.
        const QString before = body.text().left(selectionStart);
        set("textbeforecaret", before);
        return set("charoffset", qlonglong(before.size()));
    };
    // Sentence marks stay on their words as full stops: " Hi! You?" gives "Hi." and "You.".
    auto wordArray = [](const QString &text) {
        return pagesTrimOutPunct(pagesTrim(text), false, false).split(QLatin1Char(' '));
    };
    const bool selected = selectionEnd > selectionStart;

    if (name == QLatin1String("delaysometime"))
        return {};
    // The step is added to each character's own size, so differences in size within the text are
    // kept.
    if (name == QLatin1String("increasefont") || name == QLatin1String("decreasefont")) {
        const double step = name == QLatin1String("increasefont") ? 2 : -2;
        for (qsizetype i = 0; i < body.size(); ++i)
            body.format(i).size += step;
        return {};
    }
    if (name == QLatin1String("setfont")) {
        for (qsizetype i = 0; i < body.size(); ++i)
            body.format(i).font = a.value(0).toString();
        return {};
    }
    if (name == QLatin1String("colourhomophoneword")) {
        // Both the word and the colour are found before painting starts, so a refusal of either
        // changes nothing.
        paint(word(a.value(0).toLongLong()), reading());
        return {};
    }
    if (name == QLatin1String("colourword") || name == QLatin1String("unhighlightword")) {
        const Span w = word(a.value(0).toLongLong());
        paint(w,
            name == QLatin1String("colourword")
                ? reading()
                : Rgb { a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt() });
        return set("strtext", body.mid(w));
    }
    if (name == QLatin1String("highlightwordandunhighlightprevious")) {
        const qlonglong n = a.value(0).toLongLong();
        // Word n - 1 must exist, so n starts at 2; for 1 the handler refuses before painting. For
        // a number just past the last word, the refusal comes after the previous word has been
        // repainted.
        paint(word(n - 1), { a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt() });
        const Span w = word(n);
        paint(w, reading());
        set("strtext", body.mid(w));
        return {};
    }
    if (name == QLatin1String("colourwordrange")) {
        const Span first = word(a.value(0).toLongLong());
        const Span last = word(a.value(1).toLongLong());
        // One span from the first word's start to the last one's end also colours the spaces and
        // punctuation between them. strtext gets the last word alone.
        paint({ first.start, last.end }, reading());
        set("strtext", body.mid(last));
        return {};
    }
    if (name == QLatin1String("colourparagraph") || name == QLatin1String("blackparagraph")) {
        const Span s = paragraph(a.value(0).toLongLong());
        paint(s, name == QLatin1String("colourparagraph") ? reading() : Rgb {});
        if (name == QLatin1String("colourparagraph"))
            return set("strtext", body.mid(s));
        return {};
    }
    if (name == QLatin1String("colourrange") || name == QLatin1String("blackrange")
        || name == QLatin1String("resetrange")) {
        const Span s = characters(a.value(0).toLongLong(), a.value(1).toLongLong());
        // The colour for resetrange follows the two positions, in arguments 2 to 4.
        paint(s,
            name == QLatin1String("colourrange") ? reading()
                : name == QLatin1String("blackrange")
                ? Rgb {}
                : Rgb { a.value(2).toInt(), a.value(3).toInt(), a.value(4).toInt() });
        return {};
    }
    if (name == QLatin1String("greydocument") || name == QLatin1String("keepdocumentcolours")) {
        // Keeps the characters' colours first, unless colours are kept already.
        if (!lineWith(call.body, QStringLiteral("to color of every character")).isEmpty()
            && p.value(QStringLiteral("inputstring")).typeId() != QMetaType::QVariantList) {
            // One entry for each character, in order, so that blackdocument can match them by
            // index. Keeping them again over a greyed text would replace the real colours with
            // grey, hence the test for an existing list.
            QVariantList kept;
            for (qsizetype i = 0; i < body.size(); ++i)
                kept.append(colourValue(body.format(i).colour));
            set("inputstring", kept);
        }
        if (name == QLatin1String("greydocument"))
            paint({ 0, body.size() }, { 49344, 49344, 49344 });
        return {};
    }
    if (name == QLatin1String("blackdocument")) {
        const QVariant kept = p.value(QStringLiteral("inputstring"));
        const bool restores
            = !lineWith(call.body, QStringLiteral("item charindex of inputstring")).isEmpty();
        // The kept colours fit while the text has as many characters as when they were taken.
        // After a change in length they would land on other characters, so the whole body gets the
        // default colour instead.
        if (restores && kept.typeId() == QMetaType::QVariantList
            && kept.toList().size() == body.size()) {
            const QVariantList colours = kept.toList();
            for (qsizetype i = 0; i < body.size(); ++i) {
                const QVariantList c = colours.at(i).toList();
                body.format(i).colour
                    = { c.value(0).toInt(), c.value(1).toInt(), c.value(2).toInt() };
            }
        } else {
            paint({ 0, body.size() }, Rgb {});
        }
        // A string in place of the list lets the next greydocument or keepdocumentcolours keep
        // colours afresh.
        if (restores)
            set("inputstring", QString());
        return {};
    }
    if (name == QLatin1String("getwordcolour")) {
        // The first character speaks for the whole word, even when its colours are mixed.
        const Rgb c = body.format(word(a.value(0).toLongLong()).start).colour;
        set("wordcol", colourValue(c));
        set("wordcolred", c.red);
        set("wordcolgreen", c.green);
        set("wordcolblue", c.blue);
        return {};
    }
    if (name == QLatin1String("getword")) {
        set("wordcount", qlonglong(words().size()));
        set("paracount", qlonglong(paragraphs().size()));
        const qlonglong index = a.value(0).toLongLong();
        qlonglong offset = 0;
        // An index of -1 asks for the word at the caret. Other values are character positions from
        // 0, and offset + 1 makes the text before the caret include that character.
        if (index == -1) {
            offset = caret().toLongLong();
        } else {
            offset = index;
            set("charoffset", offset);
            set("textbeforecaret", body.mid(characters(1, offset + 1)));
        }
        const QString cleaned
            = pagesTrimOutPunct(p.value(QStringLiteral("textbeforecaret")).toString(), true, false);
        // The number of pieces is the word's number. In "one two three", index 4 gives "one t",
        // two pieces, so word 2. A caret at 4 gives "one ", whose trailing space makes an empty
        // second piece, so again word 2; this is why the ends are not trimmed. No text before the
        // caret means word 1.
        qlonglong number = cleaned.isEmpty() ? 0 : cleaned.split(QLatin1Char(' ')).size();
        if (number == 0)
            number = 1;
        set("wordnumber", number);
        const Span w = word(number);
        set("wordtext", body.mid(w));
        const Rgb c = body.format(w.start).colour;
        set("wordcol", colourValue(c));
        set("wordcolred", c.red);
        set("wordcolgreen", c.green);
        set("wordcolblue", c.blue);
        // Finds the paragraph whose running end passes the offset; paraoffset is where it starts.
        // In "ab" and "cde" on two lines, offset 3 is not below the first end, 2 + 1 = 3, so
        // paragraph 2 is taken, with paraoffset 3 and endofparagraphindex 3 + 3 + 1 = 7.
        qlonglong running = 0;
        qlonglong paraoffset = 0;
        qlonglong paragraphNumber = 1;
        const auto all = paragraphs();
        for (qlonglong i = 1; i <= qlonglong(all.size()); ++i) {
            running += paragraph(i).end - paragraph(i).start + 1;
            if (running > offset) {
                paragraphNumber = i;
                break;
            }
            paraoffset = running;
        }
        set("paragraphnumber", paragraphNumber);
        set("paraoffset", paraoffset);
        const QString text = body.mid(paragraph(paragraphNumber));
        set("paragraphtext", text);
        set("endofparagraphindex", paraoffset + text.size() + 1);
        // The answer proper is in the properties; the return value is the same for each word.
        return -1;
    }
    if (name == QLatin1String("replacedoublespaces")) {
        // The scan runs over an unchanged copy, so positions in the body lie behind by the
        // characters already removed. In "a  b  c" the second pair is at 4 in the copy and at 3 in
        // the body.
        const QString all = body.text();
        qsizetype removed = 0;
        for (qsizetype i = 0; i + 1 < all.size();) {
            if (all.at(i) == QLatin1Char(' ') && all.at(i + 1) == QLatin1Char(' ')) {
                body.remove({ i - removed, i - removed + 1 });
                ++removed;
                i += 2;
            } else {
                ++i;
            }
        }
        return {};
    }
    if (name == QLatin1String("getwordfromindex"))
        return set("wordtext", body.mid(word(a.value(0).toLongLong())));
    if (name == QLatin1String("getparagraph")) {
        const qlonglong n = a.value(0).toLongLong();
        const QString text = body.mid(paragraph(n));
        qlonglong offset = 0;
        // paragraph(n) above has already refused a bad number, so the paragraphs added up here
        // exist. The sum is the position, from 0, where paragraph n starts.
        for (qlonglong i = 1; i < n; ++i)
            offset += paragraph(i).end - paragraph(i).start + 1;
        set("paragraphtext", text);
        set("paraoffset", offset);
        return text;
    }
    if (name == QLatin1String("settextisselected")) {
        ++activations;
        return set("textisselected", selected);
    }
    if (name == QLatin1String("getselectedtext"))
        return body.text().mid(selectionStart, selectionEnd - selectionStart);
    if (name == QLatin1String("getcaretposition"))
        return caret();
    if (name == QLatin1String("getselectiontype") || name == QLatin1String("gettext")) {
        ++activations;
        set("textisselected", selected);
        // A selection is returned as it stands, while gettext without one gives the whole text
        // with its punctuation cleaned.
        if (selected)
            return set("strtext", body.text().mid(selectionStart, selectionEnd - selectionStart));
        if (name == QLatin1String("gettext"))
            return set("strtext", pagesTrimOutPunct(body.text(), false, false));
        // A marker instead of an empty string, so that the caller can tell that nothing is
        // selected.
        return set("strtext", QStringLiteral("@noselection@"));
    }
    if (name == QLatin1String("getalltext"))
        return set("strtext", pagesTrimOutPunct(body.text(), false, false));
    if (name == QLatin1String("getalltextasis"))
        return set("strtext", body.text());
    if (name == QLatin1String("getselectedtextindices")
        || name == QLatin1String("blackselection")) {
        set("textisselected", selected);
        // The other properties keep the values of an earlier call in this case; textisselected
        // tells whether they are fresh.
        if (!selected)
            return {};
        set("wordcount", qlonglong(words().size()));
        const QString text = body.text().mid(selectionStart, selectionEnd - selectionStart);
        set("strtext", text);
        // Called for the textbeforecaret it stores, which the next statement reads.
        caret();
        const qlonglong first
            = wordArray(p.value(QStringLiteral("textbeforecaret")).toString()).size() + 1;
        // With "two three" selected in "one two three four", the text before is "one ", one word,
        // so first is 2 and last is 2 + 2 - 1 = 3.
        const qlonglong last = first + wordArray(text).size() - 1;
        set("selectionstartindex", first);
        set("selectionendindex", last);
        if (name == QLatin1String("blackselection"))
            paint({ word(first).start, word(last).end }, Rgb {});
        return {};
    }
    if (name == QLatin1String("getwordarray"))
        return wordArray(a.value(0).toString());
    if (name == QLatin1String("thesplit"))
        return a.value(0).toString().split(a.value(1).toString());
    if (name == QLatin1String("replace_chars")) {
        // The replacement works on a copy, so the caller's argument list stays as it was.
        QString t = a.value(0).toString();
        return t.replace(a.value(1).toString(), a.value(2).toString());
    }
    if (name == QLatin1String("trim"))
        return pagesTrim(a.value(0).toString());
    if (name == QLatin1String("trimoutpunct"))
        return pagesTrimOutPunct(a.value(0).toString(), a.value(1).toBool(), a.value(2).toBool());
    throw fw::Error(
        -1708, QStringLiteral("Pages doesn’t understand the “%1” message.").arg(call.name));
}

}  // namespace docapps
