// The Word model's handlers. Positions are character offsets from 0; a range is the pair
// {start, end} kept in "myRange". Each formatting command records one undo step, as Word's
// undo list does, and Word's undo selects the text it changed back.
#include "platform/apps/docapps/WordApplication.h"

#include "platform/framework/Error.h"

#include <QRegularExpression>

#include <algorithm>

namespace docapps {

namespace {

using macos::HandlerInvocation;

constexpr int errWord = -1728;  // "Can't get …"

[[noreturn]] void refuse(const QString &what)
{
    // Throws, so callers go on without a check of their own after it.
    throw fw::Error(errWord, QStringLiteral("Microsoft Word got an error: Can’t get ") + what);
}

QVariant rangeValue(Span s)
{
    // Stored as 64-bit numbers in a two-item list, the form rangeOf demands when it reads the
    // range back.
    return QVariantList { qlonglong(s.start), qlonglong(s.end) };
}

Span rangeOf(
    const QHash<QString, QVariant> &properties, const QString &name = QStringLiteral("myrange"))
{
    const QVariant v = properties.value(name);
    // A property that was not set arrives here as an invalid value, so a handler that continues
    // from an earlier range is refused when no handler has left one.
    if (v.typeId() != QMetaType::QVariantList || v.toList().size() != 2)
        refuse(QStringLiteral("the range of ") + name);
    const auto l = v.toList();
    return { l.at(0).toLongLong(), l.at(1).toLongLong() };
}

Rgb rgbFrom(const std::vector<int> &n)
{
    // colourNumbers gives an empty list when the handler's source has no colour in the line
    // sought; that ends here as a script error, not as black.
    if (n.size() != 3)
        throw fw::Error(-2753, QStringLiteral("The colour is not defined."));
    return { n[0], n[1], n[2] };
}

// The highlight colour a handler's source sets, or empty.
QString highlightOf(const QStringList &body)
{
    static const QRegularExpression re(QStringLiteral("^set highlight color index of .* to (.+)$"));
    for (const QString &line : body) {
        const auto m = re.match(line);
        // A line that resets the highlight is passed over, so a handler that only clears
        // highlighting counts as setting none. "set highlight color index of myRange to yellow"
        // gives "yellow".
        if (m.hasMatch() && m.captured(1) != QLatin1String("no highlight"))
            return m.captured(1);
    }
    return {};
}

int stepsOf(const QStringList &body)
{
    // Takes a plain number only. It states how many undo steps the mark is worth, and
    // undolasthighlightset takes back exactly that many; the 0 for no such line means there is
    // nothing to take back.
    static const QRegularExpression re(QStringLiteral("^set markedsteps to (\\d+)$"));
    for (const QString &line : body) {
        const auto m = re.match(line);
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

QString wordSplitForm(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Runs of blanks are reduced to one before the blanks become split signs, so no empty words
    // arise. Each pass shortens a run: four blanks become two, then one.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    text.replace(QLatin1Char(' '), QLatin1String("__altTextWordSplit__"));
    text.replace(QLatin1Char('.'), QLatin1String("__altTextFullStop__"));
    // "a  b.c" comes out as "a__altTextWordSplit__b__altTextFullStop__c" and a blank. The result
    // holds no other blank or full stop, so it passes for a single word.
    return text + QLatin1Char(' ');
}

bool isMarker(const QString &word)
{
    // Word spans carry their trailing blanks, so the slash is compared together with one or two of
    // them. A slash directly before a paragraph mark is no marker.
    return word == QLatin1String("/ ") || word == QLatin1String("/  ");
}

}  // namespace

Rgb colourIndex(const QString &name)
{
    if (name == QLatin1String("gray25"))
        return { 49344, 49344, 49344 };
    // Every name but "gray25" gives black, which the handlers that blacken text rely on.
    return {};
}

WordApplication::WordApplication() = default;

void WordApplication::open(const QString &name, const QString &text, const CharFormat &format)
{
    QString t = text;
    // The closing mark keeps the text from being empty, so there is a word to be found at any
    // caret, and makes size() - 1 the end of the document as the handlers understand it.
    if (!t.endsWith(QLatin1Char('\r')))
        t += QLatin1Char('\r');
    // The text has to be in place before select, which clamps to its size.
    document.setText(t, format);
    documentName = name;
    hasDocument = true;
    select(0, 0);
}

void WordApplication::select(qsizetype start, qsizetype end)
{
    // The end is clamped against the start already clamped, so the selection cannot run backwards:
    // 9 to 3 becomes a caret at 9.
    selectionStart = std::clamp<qsizetype>(start, 0, document.size());
    selectionEnd = std::clamp<qsizetype>(end, selectionStart, document.size());
    // As in Word, the caret never stands after the final paragraph mark: a range that took it
    // in and is collapsed at its end leaves the caret before it, where the end of the document
    // is.
    if (selectionStart == selectionEnd && selectionStart == document.size() && document.size() > 0
        && document.text().endsWith(QLatin1Char('\r'))) {
        // In "Hi\r" a caret asked for at 3 lands at 2.
        selectionStart = document.size() - 1;
        selectionEnd = selectionStart;
    }
    selectionKind = SelectionKind::Text;
}

void WordApplication::typeText(qsizetype position, const QString &text)
{
    // Recorded before the insert, so the snapshot holds the old text, while the span describes
    // where the new text will stand.
    document.recordUndo(QStringLiteral("Typing"), { position, position + text.size() });
    document.insert(position, text);
}

void WordApplication::setColour(Span span, Rgb colour)
{
    // One step for the whole span, whatever its length. The span has to lie within the document,
    // since format() throws for an index beyond it.
    document.recordUndo(QStringLiteral("Font Color"), span);
    for (qsizetype i = span.start; i < span.end; ++i)
        document.format(i).colour = colour;
}

std::vector<Span> WordApplication::spellingErrors()
{
    // No answer from the speller and an answer without errors both come back as an empty list.
    return spelling.errors(document.text(), documentLanguage).value_or(std::vector<Span>());
}

QString WordApplication::alternativeText(const Span &word) const
{
    // Objects are looked up by the offset at which their marker word starts, so the caller has to
    // pass the whole word span and not a clipped one.
    const auto it = inlineObjects.find(word.start);
    if (it == inlineObjects.end())
        return {};
    QString alt = it->screenTips.join(QString());
    static const char *const markers[]
        = { "~numoran", "~handwriting", "~graph", "~null", "~companion", "~latex", "~speech" };
    if (!alt.isEmpty()) {
        // Screen tips that end in one of these markers are complete by themselves and are returned
        // without the alternative text. Otherwise the two are joined directly: "Chart" and "Sales"
        // give "ChartSales".
        for (const char *m : markers) {
            if (alt.endsWith(QLatin1String(m)))
                return alt;
        }
    }
    return alt + it->altTexts.join(QString());
}

QString WordApplication::textIncludingMaths(Span range, bool insertSplitter) const
{
    QString out;
    // unitsOf returns the unit at the start even for an empty range, so the empty case is settled
    // before it.
    if (range.end <= range.start)
        return out;
    for (const Span &w : document.unitsOf(range, Unit::Word)) {
        // The first and last word may reach beyond the range; only the part inside it is read. A
        // range that ends between a slash and its blank therefore yields a bare slash, which is
        // not treated as a marker.
        const Span clipped { std::max(w.start, range.start), std::min(w.end, range.end) };
        QString piece = document.mid(clipped);
        if (isMarker(piece)) {
            const QString alt = alternativeText(w);
            if (!alt.isEmpty()) {
                piece = (insertSplitter ? wordSplitForm(alt) : alt) + QLatin1Char(' ');
                // Keeps the alternative text from running into the word before it when no blank
                // separates them.
                if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
                    piece.prepend(QLatin1Char(' '));
            }
        }
        out += piece;
    }
    return out;
}

// Finds the handler by name and acts out its effect. The source lines in call.body supply its
// colours, highlight, step count and optional behaviour, and call.properties holds the script's
// variables, through which one call hands its range, text and mark to the next. A branch that does
// not return a value itself ends in the empty value at the bottom.
QVariant WordApplication::runHandler(HandlerInvocation &call)
{
    if (!hasDocument)
        refuse(QStringLiteral("active document."));
    auto &p = call.properties;
    const QString name = call.name.toLower();
    const QStringList &body = call.body;
    StyledText &doc = document;
    // The selection as it was on entry; moveSelection changes the members but not this copy.
    const Span selection { selectionStart, selectionEnd };
    const bool insertionPoint
        = selectionKind == SelectionKind::Text && selectionStart == selectionEnd;
    // With an inline shape selected, both this and insertionPoint are false.
    const bool normal = selectionKind == SelectionKind::Text && !insertionPoint;

    // A range taken from the selection's text object is the selection itself: moving it
    // moves the selection, as the reading highlight relies on.
    const QString bound = QStringLiteral("myrangeisselection");
    auto setRange = [&](Span s) {
        p.insert(QStringLiteral("myrange"), rangeValue(s));
        // A range set here is free of the selection, so a later movewords moves the range alone.
        p.insert(bound, false);
    };
    auto moveSelection = [&](Span s) {
        select(s.start, s.end);
        // Taken from the members, not from s, because select may have clamped the range or drawn
        // the caret back before the final mark.
        p.insert(QStringLiteral("myrange"), rangeValue({ selectionStart, selectionEnd }));
        p.insert(bound, true);
    };
    auto moveEnd = [&](Span s, Unit u, int n) {
        s.end = doc.moveBoundary(s.end, u, n);
        // Moving the end back past the start takes the start along, leaving an empty range instead
        // of a reversed one. moveStart does the same the other way round.
        s.start = std::min(s.start, s.end);
        return s;
    };
    auto moveStart = [&](Span s, Unit u, int n) {
        s.start = doc.moveBoundary(s.start, u, n);
        s.end = std::max(s.start, s.end);
        return s;
    };
    auto wordsOf = [&](Span s, int count) {
        // Counted from the range's first word on, as far as the document goes.
        const auto words = doc.spans(Unit::Word);
        const Span first = doc.unitsOf(s, Unit::Word).front();
        std::size_t i = 0;
        while (i < words.size() && words[i].start != first.start)
            ++i;
        // In "one two three\r" a range starting at 5 lies in word 1, so two words give {4, 13}.
        // Four would need more words than are left and are refused.
        if (i + std::size_t(count) > words.size())
            refuse(QStringLiteral("words 1 thru %1 of the range.").arg(count));
        return Span { words[i].start, words[i + std::size_t(count) - 1].end };
    };
    auto colour = [&](Span s, Rgb c, const QString &label) {
        // Each call adds one undo step, as highlight does below. The step counts written in the
        // handlers' sources have to agree with this.
        doc.recordUndo(label, s);
        for (qsizetype i = s.start; i < s.end; ++i)
            doc.format(i).colour = c;
    };
    auto highlight = [&](Span s, const QString &index) {
        doc.recordUndo(QStringLiteral("Highlight"), s);
        for (qsizetype i = s.start; i < s.end; ++i)
            doc.format(i).highlight = index;
    };
    auto remember = [&](Span s) {
        p.insert(QStringLiteral("markedsteps"), stepsOf(body));
        p.insert(QStringLiteral("markedlength"), qlonglong(doc.size()));
        // The full text is kept only for handlers whose source does so; the others are later
        // checked by length alone.
        if (!lineWith(body, QStringLiteral("set markedtext to")).isEmpty())
            p.insert(QStringLiteral("markedtext"), doc.text());
        p.insert(QStringLiteral("markedstart"), qlonglong(s.start));
        p.insert(QStringLiteral("markedend"), qlonglong(s.end));
        // The colour of the first character stands for the whole span when the mark is painted
        // over later. A span at the very end has no character and gives black.
        const Rgb c = s.start < doc.size() ? doc.format(s.start).colour : Rgb {};
        p.insert(QStringLiteral("markedcolour"), QVariantList { c.red, c.green, c.blue });
    };
    // Colours the mark the handler's source describes: its first colour line.
    auto mark = [&](Span s, const QString &colourLine) {
        // Has to come before the colouring, or the mark's own colour would be remembered as the
        // old one.
        remember(s);
        colour(s, rgbFrom(colourNumbers(lineWith(body, colourLine))), QStringLiteral("Font Color"));
        const QString index = highlightOf(body);
        // Makes a second undo step, so a source that colours and highlights has to set markedsteps
        // to 2.
        if (!index.isEmpty())
            highlight(s, index);
    };
    // Stores the value where the script and later handlers read it, and hands it back as a result
    // for the branches that return it.
    auto text = [&](const QString &value) {
        p.insert(QStringLiteral("strtext"), value);
        return QVariant(value);
    };

    if (name == QLatin1String("turnspelloff")) {
        // The settings are put away before they are switched off; resetspell reads them back, and
        // a property that was not set counts as false.
        p.insert(QStringLiteral("checkspell"), checkSpellingAsYouType);
        p.insert(QStringLiteral("checkgram"), checkGrammarAsYouType);
        checkSpellingAsYouType = checkGrammarAsYouType = false;
    } else if (name == QLatin1String("resetspell")) {
        checkSpellingAsYouType = p.value(QStringLiteral("checkspell")).toBool();
        checkGrammarAsYouType = p.value(QStringLiteral("checkgram")).toBool();
    } else if (name == QLatin1String("clearundo")) {
        if (!lineWith(body, QStringLiteral("undo clear")).isEmpty())
            doc.clearUndo();
        // Reset whether or not the source clears the list, so that a later undolasthighlightset
        // does not try to take back steps from before this point.
        p.insert(QStringLiteral("markedsteps"), 0);
    } else if (name.startsWith(QLatin1String("undolasthighlightset"))) {
        const bool keepCaret
            = !lineWith(body, QStringLiteral("set currentposition to selection start")).isEmpty();
        if (keepCaret)
            p.insert(QStringLiteral("currentposition"), qlonglong(selectionStart));
        const int steps = p.value(QStringLiteral("markedsteps")).toInt();
        if (steps > 0) {
            const bool textKept = lineWith(body, QStringLiteral("is markedtext")).isEmpty()
                || doc.text() == p.value(QStringLiteral("markedtext")).toString();
            // undo brings back a whole snapshot, text included, so it may be used only while the
            // document is as the mark left it. If something was typed since, undoing would throw
            // that typing away.
            if (doc.size() == p.value(QStringLiteral("markedlength")).toLongLong() && textKept) {
                Span last;
                // Takes back the newest step first, for example Highlight and then Font Color;
                // last ends up as the span of the oldest step undone.
                for (int i = 0; i < steps; ++i)
                    last = doc.undo();
                select(last.start, last.end);
            } else {
                // The text has changed, so the mark is painted over with the colour remembered, as
                // new undo steps. Its old positions are cut to the present length.
                const Span s { std::min(
                                   p.value(QStringLiteral("markedstart")).toLongLong(), doc.size()),
                    std::min(p.value(QStringLiteral("markedend")).toLongLong(), doc.size()) };
                const auto c = p.value(QStringLiteral("markedcolour")).toList();
                if (c.size() == 3)
                    colour(s, { c[0].toInt(), c[1].toInt(), c[2].toInt() },
                        QStringLiteral("Font Color"));
                if (!highlightOf(body).isEmpty()
                    || !lineWith(body, QStringLiteral("no highlight")).isEmpty())
                    highlight(s, QStringLiteral("no highlight"));
                select(s.start, s.end);
            }
            // The mark is gone; a second call must not undo steps that came before it.
            p.insert(QStringLiteral("markedsteps"), 0);
        }
        if (keepCaret)
            selectionStart
                = std::min(p.value(QStringLiteral("currentposition")).toLongLong(), selectionEnd);
        // The handler's name decides the side on which the selection collapses: a name ending in
        // "end" takes the end, the others the start.
        const qsizetype at = name.endsWith(QLatin1String("end")) ? selectionEnd : selectionStart;
        select(at, at);
        moveSelection({ selectionStart, selectionEnd });
    } else if (name == QLatin1String("nextword") || name == QLatin1String("nextwords")) {
        // nextwords marks as many words as its argument says, as one mark.
        int count = 1;
        if (name == QLatin1String("nextwords")) {
            bool ok = false;
            count = call.arguments.value(0).toString().trimmed().toInt(&ok);
            // A missing argument reads as an empty text and fails here too, as do zero and
            // negative counts.
            if (!ok || count < 1)
                throw fw::Error(-1700, QStringLiteral("Can’t make the text into type number."));
        }
        Span r = selection;
        setRange(r);
        // Looks at the character before the selection and takes it into the mark if it is a blank.
        // In "one two three\r" with the caret at 4 the range starts at 3 and the marked text is "
        // two ".
        if (!lineWith(body, QStringLiteral("if selection start of selection is not 0")).isEmpty()
            && selectionStart != 0) {
            r.start -= 1;
            setRange(r);
            text(doc.mid(r));
            if (!doc.mid(r).startsWith(QLatin1Char(' ')))
                r.start += 1;
            setRange(r);
        }
        r = moveEnd(r, Unit::Word, count);
        mark(r, QStringLiteral("set color of font object of myRange to "));
        // Selects the marked words and ties the range to the selection, so a following movewords
        // carries the selection on.
        moveSelection(r);
        return text(doc.mid(r));
    } else if (name == QLatin1String("movewords")) {
        bool ok = false;
        const int n = call.arguments.value(0).toString().trimmed().toInt(&ok);
        if (!ok)
            throw fw::Error(-1700, QStringLiteral("Can’t make the text into type number."));
        // Continues from the range an earlier handler left, not from the selection; a negative
        // number moves the end back.
        Span r = moveEnd(rangeOf(p), Unit::Word, n);
        if (!lineWith(body, QStringLiteral("collapse range myRange direction collapse end"))
                 .isEmpty())
            r.start = r.end;
        // Follows what the range was bound to: the selection moves along only when the range came
        // from it.
        if (p.value(bound).toBool())
            moveSelection(r);
        else
            setRange(r);
    } else if (name == QLatin1String("colourword")
        || name == QLatin1String("colourhomophoneword")) {
        setRange(selection);
        // With a caret this is the word around it; with a longer selection it is the first word
        // touched. The selection itself stays where it is.
        const Span w = doc.unitsOf(selection, Unit::Word).front();
        setRange(w);
        mark(w, QStringLiteral("set color of font object of myRange to "));
    } else if (name == QLatin1String("resethomophoneword")) {
        const auto &a = call.arguments;
        // The arguments are start, end, expected text and the three parts of the old colour. The
        // offsets may come from before an edit, so they are clamped to the present document.
        const Span r { std::clamp(a.value(0).toLongLong(), qlonglong(0), qlonglong(doc.size())),
            std::clamp(a.value(1).toLongLong(), qlonglong(0), qlonglong(doc.size())) };
        // The colour to look for is written in the same source line as the test of the text.
        const QString condition = lineWith(body, QStringLiteral("begins with resettext"));
        const Rgb homophone = rgbFrom(colourNumbers(condition));
        bool still = r.end > r.start && doc.mid(r).startsWith(a.value(2).toString());
        // The old colour returns only if the expected text still starts the range and each
        // character in it still has the homophone colour. One character coloured otherwise leaves
        // the whole range alone.
        for (qsizetype i = r.start; still && i < r.end; ++i)
            still = doc.format(i).colour == homophone;
        if (still)
            colour(r, { a.value(3).toInt(), a.value(4).toInt(), a.value(5).toInt() },
                QStringLiteral("Font Color"));
    } else if (name == QLatin1String("getactiveworddocumentname")) {
        return text(documentName);
    } else if (name == QLatin1String("nextsentence") || name == QLatin1String("nextparagraph")) {
        const bool sentence = name == QLatin1String("nextsentence");
        Span r = moveEnd(selection, sentence ? Unit::Sentence : Unit::Paragraph, 1);
        setRange(r);
        // Unlike nextword, this marks the text without moving the selection; only the stored range
        // changes.
        mark(r, QStringLiteral("set color of font object of myRange to "));
        return text(sentence ? textIncludingMaths(r, false) : doc.mid(r));
    } else if (name == QLatin1String("gettext")) {
        // Without a text selection the text of an earlier call is returned again.
        if (selectionKind != SelectionKind::Text)
            return p.value(QStringLiteral("strtext"));
        // A caret stands for the whole document.
        return text(normal ? doc.mid(selection) : doc.text());
    } else if (name == QLatin1String("getalltext")) {
        return text(doc.text());
    } else if (name == QLatin1String("getselectiontype")) {
        if (normal || selectionKind == SelectionKind::InlineShape) {
            setRange(selection);
            p.insert(QStringLiteral("startposition"), qlonglong(selectionStart));
            p.insert(QStringLiteral("endposition"), qlonglong(selectionEnd));
            return text(textIncludingMaths(selection, false));
        }
        if (insertionPoint)
            return text(QStringLiteral("@noselection@"));
    } else if (name == QLatin1String("getsentencetext")) {
        const Span r = moveEnd(selection, Unit::Sentence, 1);
        setRange(r);
        text(textIncludingMaths(r, true));
        // The range is collapsed once the text has been taken from it; the text in strtext is not
        // affected.
        setRange({ r.start, r.start });
        return p.value(QStringLiteral("strtext"));
    } else if (name == QLatin1String("getprecontexttext")) {
        setRange(selection);
        if (selectionStart == 0)
            return text(QString());
        // A caret inside a word uses the first of the six steps to reach that word's start. The
        // range still ends where the selection does, so selected text is part of the context.
        const Span r = moveStart(selection, Unit::Word, -6);
        setRange(r);
        text(doc.mid(r));
        setRange({ r.end, r.end });
    } else if (name == QLatin1String("getpostcontexttext")) {
        // Punctuation and paragraph marks count among the seven, as they are word spans of their
        // own.
        const Span r = moveEnd(selection, Unit::Word, 7);
        setRange(r);
        text(doc.mid(r));
        setRange({ r.start, r.start });
    } else if (name == QLatin1String("clearhomophones")) {
        if (selectionKind != SelectionKind::Text)
            return {};
        // With a caret the clearing runs from the caret to the end of the paragraph, leaving what
        // stands before the caret.
        Span r = normal ? selection : moveEnd(selection, Unit::Paragraph, 1);
        setRange(r);
        colour(r, {}, QStringLiteral("Font Color"));
        highlight(r, QStringLiteral("no highlight"));
        setRange({ r.start, r.start });
    } else if (name == QLatin1String("colourwordandprev")
        || name == QLatin1String("colourwordandnext")) {
        // The start goes back one word and the end goes on one. In "one two three\r" with the
        // caret at 4 this gives {0, 8}, the words "one " and "two ".
        Span r = name.endsWith(QLatin1String("prev"))
            ? moveEnd(moveStart(selection, Unit::Word, -1), Unit::Word, 1)
            : moveEnd(selection, Unit::Word, 2);
        setRange(r);
        const Span pair = wordsOf(r, 2);
        remember(pair);
        colour(pair, rgbFrom(colourNumbers(lineWith(body, QStringLiteral("words 1 thru 2")))),
            QStringLiteral("Font Color"));
        // Puts the range back on the second word of the pair, in the same example from 0 to 4, so
        // it collapses at the current word and not at the previous one.
        if (name.endsWith(QLatin1String("prev")))
            r = moveStart(r, Unit::Word, 1);
        setRange({ r.start, r.start });
    } else if (name == QLatin1String("greydocument") || name == QLatin1String("blackdocument")
        || name == QLatin1String("blacksentenceandmovestart")) {
        const Span r = name == QLatin1String("blacksentenceandmovestart")
            ? moveEnd(selection, Unit::Sentence, 1)
            : Span { 0, doc.size() };
        setRange(r);
        // Focus mode keeps each character's colour before greying and gives them back.
        const QString keptProperty = QStringLiteral("keptcolours");
        const bool keeps = !lineWith(body, QStringLiteral("set keptcolours to color")).isEmpty();
        const QVariantList kept = p.value(keptProperty).toList();
        // Colours are kept only if none are held yet. Greying twice in a row would otherwise store
        // the grey and lose the real colours.
        if (name == QLatin1String("greydocument") && keeps && kept.isEmpty()) {
            QVariantList colours;
            for (qsizetype i = 0; i < doc.size(); ++i) {
                const Rgb c = doc.format(i).colour;
                colours.append(QVariant(QVariantList { c.red, c.green, c.blue }));
            }
            p.insert(keptProperty, colours);
            p.insert(QStringLiteral("keptlength"), qlonglong(doc.size()));
        }
        const bool restores = name == QLatin1String("blackdocument")
            && !lineWith(body, QStringLiteral("item charindex of keptcolours")).isEmpty();
        // Kept colours are matched to characters by index, so they are used only if the length is
        // unchanged; otherwise the text simply turns black.
        if (restores && !kept.isEmpty() && kept.size() == doc.size()) {
            // A single step covers the whole restoring, the same number as the plain colouring in
            // the other branch makes.
            doc.recordUndo(QStringLiteral("Font Color"), r);
            for (qsizetype i = 0; i < doc.size(); ++i) {
                const QVariantList c = kept.at(i).toList();
                doc.format(i).colour
                    = { c.value(0).toInt(), c.value(1).toInt(), c.value(2).toInt() };
            }
        } else {
            colour(r,
                colourIndex(
                    name == QLatin1String("greydocument") ? QStringLiteral("gray25") : QString()),
                QStringLiteral("Font Color"));
        }
        // Emptied even when the length did not match, so that the next greydocument stores fresh
        // colours.
        if (restores)
            p.insert(keptProperty, QVariantList {});
        if (!lineWith(body, QStringLiteral("no highlight")).isEmpty())
            highlight(r, QStringLiteral("no highlight"));
        if (name == QLatin1String("blacksentenceandmovestart"))
            setRange({ r.start, r.start });
    } else if (name == QLatin1String("getword")) {
        setRange(selection);
        text(doc.mid(doc.unitsOf(selection, Unit::Word).front()));
        // Collapses at the selection's start, which may lie inside the word just read.
        setRange({ selection.start, selection.start });
    } else if (name == QLatin1String("getwordandprevword")) {
        setRange(selection);
        const qsizetype cp = selectionStart;
        p.insert(QStringLiteral("currentposition"), qlonglong(cp));
        Span r = selection;
        // At the start of the document there is no previous word, and the first word alone is
        // given.
        if (cp > 0)
            r = moveStart(r, Unit::Word, -1);
        r = moveEnd(r, Unit::Word, 1);
        setRange(r);
        if (cp > 0) {
            text(doc.mid(wordsOf(r, 2)));
            r = moveStart(r, Unit::Word, 1);
            setRange(r);
        } else {
            text(doc.mid(doc.unitsOf(r, Unit::Word).front()));
        }
        setRange({ r.start, r.start });
    } else if (name == QLatin1String("getwordandnextword")) {
        // Starts from the range left by an earlier handler, not from the selection. wordsOf
        // refuses when fewer than two words remain.
        Span r = moveEnd(rangeOf(p), Unit::Word, 2);
        setRange(r);
        text(doc.mid(wordsOf(r, 2)));
        setRange({ r.start, r.start });
    } else if (name == QLatin1String("movetonextword")) {
        text(QString());
        // The caret position just before the final mark, the last one select allows.
        const qsizetype end = doc.size() - 1;
        p.insert(QStringLiteral("currentposition"), qlonglong(selectionStart));
        p.insert(QStringLiteral("endposition"), qlonglong(end));
        if (selectionStart != end) {
            // Moving the start pulls an empty range along, and the second step then spans one
            // word: from 0 in "one two three\r" the range becomes {4, 8} and the caret goes to 4.
            // At the end of the document nothing moves and the text stays empty.
            Span r = moveEnd(moveStart(selection, Unit::Word, 1), Unit::Word, 1);
            setRange(r);
            text(doc.mid(r));
            moveSelection({ r.start, r.start });
        }
    } else if (name == QLatin1String("movetoprevword")) {
        // The range is the selection's own text object: collapsing it moves the caret back.
        const Span r = moveStart(selection, Unit::Word, -1);
        setRange(r);
        text(doc.mid(r));
        moveSelection({ r.start, r.start });
    } else if (name == QLatin1String("getcurrentposition")) {
        p.insert(QStringLiteral("currentposition"), qlonglong(selectionStart));
        return qlonglong(selectionStart);
    } else if (name == QLatin1String("atendofdoc")) {
        p.insert(QStringLiteral("currentposition"), qlonglong(selectionStart));
        // The same end as in movetonextword, so "true" is given where that handler stops moving.
        p.insert(QStringLiteral("endposition"), qlonglong(doc.size() - 1));
        return text(
            selectionStart == doc.size() - 1 ? QStringLiteral("true") : QStringLiteral("false"));
    } else if (name.startsWith(QLatin1String("movetostartof"))) {
        // The start of the document serves for names with neither ending below. Only the stored
        // range moves; the caret stays.
        Span r { 0, doc.size() };
        if (name.endsWith(QLatin1String("sentence")))
            r = moveStart(selection, Unit::Sentence, -1);
        else if (name.endsWith(QLatin1String("paragraph")))
            r = moveStart(selection, Unit::Paragraph, -1);
        setRange({ r.start, r.start });
    } else if (name == QLatin1String("getwordlist")) {
        const Span r = moveEnd(selection, Unit::Sentence, 1);
        setRange(r);
        QStringList items;
        for (const Span &w : doc.unitsOf(r, Unit::Word)) {
            QString piece = doc.mid({ std::max(w.start, r.start), std::min(w.end, r.end) });
            if (isMarker(piece)) {
                const QString alt = alternativeText(w);
                // The split form keeps an alternative text of several words together as one item
                // of the list.
                if (!alt.isEmpty())
                    piece = wordSplitForm(alt);
            }
            items.append(piece);
        }
        // unitsOf gives at least one unit, so an empty range would otherwise leave an item in the
        // list.
        if (r.end <= r.start)
            items.clear();
        setRange({ r.start, r.start });
        return text(items.join(QStringLiteral("   |*|   ")));
    } else if (name == QLatin1String("gettextincludingmaths")) {
        const auto l = call.arguments.value(0).toList();
        if (l.size() != 2)
            refuse(QStringLiteral("the range."));
        // The second argument chooses the split form. Neither the stored range nor strtext is
        // touched.
        return textIncludingMaths(
            { l[0].toLongLong(), l[1].toLongLong() }, call.arguments.value(1).toBool());
    } else if (name == QLatin1String("replace_chars")) {
        QString t = call.arguments.value(0).toString();
        return t.replace(call.arguments.value(1).toString(), call.arguments.value(2).toString());
    } else if (name == QLatin1String("convertlisttostring")) {
        return call.arguments.value(0).toStringList().join(call.arguments.value(1).toString());
    } else if (name.startsWith(QLatin1String("increase")) || name == QLatin1String("decreasefont")
        || name == QLatin1String("setfont")) {
        if (selectionKind != SelectionKind::Text)
            return {};
        const Span r = normal ? selection : Span { 0, doc.size() };
        setRange(r);
        // The character here sets the starting values for the whole range; the cap keeps the index
        // valid for a caret at the end.
        const qsizetype at = std::min(selectionStart, doc.size() - 1);
        // The new value is worked out from this one sample and given to the whole range: with 12
        // points at the sample, increasefont makes 14 of everything, including text that was 20.
        const CharFormat f = doc.format(at);
        const ParagraphFormat pf = doc.paragraphFormat(doc.paragraphIndexAt(at));
        doc.recordUndo(QStringLiteral("Formatting"), r);
        const qsizetype firstPara = doc.paragraphIndexAt(r.start);
        // One less than the end, so a selection that stops right after a paragraph mark does not
        // reach into the next paragraph. The max covers an empty range.
        const qsizetype lastPara = doc.paragraphIndexAt(std::max(r.start, r.end - 1));
        auto eachChar = [&](auto apply) {
            for (qsizetype i = r.start; i < r.end; ++i)
                apply(doc.format(i));
        };
        auto eachPara = [&](auto apply) {
            for (qsizetype i = firstPara; i <= lastPara; ++i)
                apply(doc.paragraphFormat(i));
        };
        if (name == QLatin1String("increasefont") || name == QLatin1String("decreasefont")) {
            const double size = f.size + (name == QLatin1String("increasefont") ? 2 : -2);
            // Size 2 made smaller would be 0, which is refused before any character changes.
            if (size < 1)
                refuse(QStringLiteral("font size ") + QString::number(size));
            eachChar([&](CharFormat &c) {
                c.size = size;
            });
        } else if (name == QLatin1String("setfont")) {
            const QString font = call.arguments.value(0).toString();
            eachChar([&](CharFormat &c) {
                c.font = font;
            });
        } else if (name == QLatin1String("increasecharacterspacing")) {
            // Steps through 0, 2, 4 and 6 points and then back to 0.
            const double v = f.spacing < 6 ? f.spacing + 2 : 0;
            eachChar([&](CharFormat &c) {
                c.spacing = v;
            });
        } else if (name == QLatin1String("increaselinespacing")) {
            const double lines = pf.lineSpacing / 12;
            // Twelve points count as one line. The spacing goes 12, 18, 24, 30 and back to 12.
            const double v = (lines < 2.5 ? lines + 0.5 : 1) * 12;
            eachPara([&](ParagraphFormat &q) {
                q.lineSpacing = v;
            });
            if (!normal)
                ++screenRefreshes;
        } else if (name == QLatin1String("increaseparagraphspacing")) {
            const double lines = pf.spaceAfter / 12;
            // Goes from 0 by half lines to 24 points and then back to 0: 0, 6, 12, 18, 24.
            const double v = (lines < 2 ? lines + 0.5 : 0) * 12;
            eachPara([&](ParagraphFormat &q) {
                q.spaceAfter = v;
            });
        }
    } else {
        throw fw::Error(
            -1708, QStringLiteral("Microsoft Word doesn’t understand the “%1” message.").arg(name));
    }
    return {};
}

}  // namespace docapps
