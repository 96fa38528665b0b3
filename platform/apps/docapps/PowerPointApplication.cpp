// The PowerPoint model's handlers. A shape's sentences and words are those of its text;
// numbers count from 1 and a number past the end is refused, as PowerPoint refuses it.
#include "platform/apps/docapps/PowerPointApplication.h"

#include "platform/framework/Error.h"

namespace docapps {

namespace {
// The message ends with what the caller passes, so each caller supplies its own closing full stop.
[[noreturn]] void refuse(const QString &what)
{
    throw fw::Error(-1728, QStringLiteral("Microsoft PowerPoint got an error: Can’t get ") + what);
}
}  // namespace

void PowerPointApplication::addSlide(const std::vector<std::optional<QString>> &shapes)
{
    Slide slide;
    for (const auto &text : shapes) {
        Shape s;
        // A missing text makes a shape without a text frame, while an empty string makes one with
        // a frame and no characters. The handlers below treat the two differently.
        s.hasTextFrame = text.has_value();
        if (text)
            s.text.setText(*text, CharFormat { Rgb { 0, 0, 0 } });
        slide.push_back(std::move(s));
    }
    slides.push_back(std::move(slide));
}

// The lower-cased name picks one branch, so a handler is found whatever its capitals. What one
// call must leave for a later one is kept in the script's properties (strtext and the gcurrent...
// values), in the model's own fields, or in undo_.
QVariant PowerPointApplication::runHandler(macos::HandlerInvocation &call)
{
    auto &p = call.properties;
    const QString name = call.name.toLower();
    const auto &a = call.arguments;
    // Puts a result both into strtext and into the return value, so a script can read it either
    // way.
    auto text = [&](const QString &value) {
        p.insert(QStringLiteral("strtext"), value);
        return QVariant(value);
    };
    // A running show takes precedence over the window's view. The reference points into slides, so
    // it must not be used once slides is replaced, as undocolour does.
    auto current = [&]() -> Slide & {
        if (!hasPresentation || slides.empty())
            refuse(QStringLiteral("active presentation."));
        return slides.at(std::size_t(showSlide >= 0 ? showSlide : viewSlide));
    };
    auto shapeOf = [&](Slide &slide, qlonglong n) -> Shape & {
        if (n < 1 || n > qlonglong(slide.size()))
            refuse(QStringLiteral("shape %1.").arg(n));
        return slide.at(std::size_t(n - 1));
    };
    auto nth = [&](const std::vector<Span> &spans, qlonglong n, const QString &what) {
        if (n < 1 || n > qlonglong(spans.size()))
            refuse(QStringLiteral("%1 %2.").arg(what).arg(n));
        return spans.at(std::size_t(n - 1));
    };
    auto sentences = [](const Shape &s) {
        return s.text.spans(Unit::Sentence);
    };
    // Keeps the words lying wholly inside the sentence, so word numbers start again at 1 in each
    // sentence. For a sentence spanning 10 to 20, a word at 12 to 15 counts and one at 8 to 12
    // does not.
    auto wordsOf = [](const Shape &s, Span sentence) {
        std::vector<Span> out;
        for (const Span &w : s.text.spans(Unit::Word)) {
            if (w.start >= sentence.start && w.end <= sentence.end)
                out.push_back(w);
        }
        return out;
    };
    auto paint = [](Shape &s, Span span, const Rgb &c) {
        for (qsizetype i = span.start; i < span.end; ++i)
            s.text.format(i).colour = c;
    };
    // The colour is taken from the handler's own script line, so a changed script changes the
    // colour here too. Anything but three numbers on that line is refused.
    auto colourOfSource = [&]() {
        const auto n
            = colourNumbers(lineWith(call.body, QStringLiteral("set font color of font of")));
        if (n.size() != 3)
            refuse(QStringLiteral("the colour."));
        return Rgb { n[0], n[1], n[2] };
    };
    auto list = [&](const QStringList &items) {
        return text(items.join(QStringLiteral("   |*|   ")));
    };
    // A failed read empties strtext before the error goes on, so the script cannot mistake the
    // previous call's text for this one's.
    auto listOrEmpty = [&](auto read) {
        try {
            return list(read());
        } catch (const fw::Error &) {
            text(QString());
            throw;
        }
    };

    if (name == QLatin1String("movetonextslide")) {
        // Cleared before current() can refuse, so a refusal leaves no old text behind.
        text(QString());
        current();
        const int index = showSlide >= 0 ? showSlide : viewSlide;
        // Slide indexes count from 0: with three slides, index 1 moves to 2, but at index 2 the
        // test 3 < 3 fails, the position stays and the end marker is returned.
        if (index + 1 < int(slides.size())) {
            (showSlide >= 0 ? showSlide : viewSlide) = index + 1;
            return text(QString());
        }
        return text(QStringLiteral("***END***"));
    }
    if (name == QLatin1String("colourword") || name == QLatin1String("coloursentence")
        || name == QLatin1String("colourshape")) {
        // These properties tell a later undocolour what to restore. Sentence 0 stands for the
        // whole shape.
        p.insert(QStringLiteral("gcurrentshape"), a.value(0));
        p.insert(QStringLiteral("gcurrentsentence"),
            name == QLatin1String("colourshape") ? QVariant(0) : a.value(1));
        // Word colouring adds to these lists call by call. The other two handlers empty them,
        // which sends undocolour to the saved slides instead of to single words.
        if (name != QLatin1String("colourword")) {
            p.insert(QStringLiteral("gcurrentword"), QVariantList());
            p.insert(QStringLiteral("gprevioustextcolour"), QVariantList());
        }
        Slide &slide = current();
        // A shape number past the end is passed over silently here, whereas one below 1 still
        // reaches shapeOf and is refused.
        if (a.value(0).toLongLong() > qlonglong(slide.size()))
            return {};
        Shape &shape = shapeOf(slide, a.value(0).toLongLong());
        if (!shape.hasTextFrame)
            return {};
        try {
            const Rgb c = colourOfSource();
            if (name == QLatin1String("colourword")) {
                const Span sentence
                    = nth(sentences(shape), a.value(1).toLongLong(), QStringLiteral("sentence"));
                const Span word = nth(
                    wordsOf(shape, sentence), a.value(2).toLongLong(), QStringLiteral("word"));
                auto words = p.value(QStringLiteral("gcurrentword")).toList();
                auto colours = p.value(QStringLiteral("gprevioustextcolour")).toList();
                words.append(a.value(2));
                // Must be read before paint overwrites it. The first character's colour stands for
                // the whole word, and entry i of one list belongs to entry i of the other.
                const Rgb before = shape.text.format(word.start).colour;
                colours.append(QVariant(QVariantList { before.red, before.green, before.blue }));
                p.insert(QStringLiteral("gcurrentword"), words);
                p.insert(QStringLiteral("gprevioustextcolour"), colours);
                paint(shape, word, c);
            } else {
                // Copies all slides before painting. The colour has been read by now, so a script
                // line without a usable colour adds nothing to the undo list.
                undo_.push_back(slides);
                const Span span = name == QLatin1String("coloursentence")
                    ? nth(sentences(shape), a.value(1).toLongLong(), QStringLiteral("sentence"))
                    : Span { 0, shape.text.size() };
                paint(shape, span, c);
            }
        } catch (const fw::Error &) {
            // the inner block: the handler's own step ends, nothing more
        }
        return {};
    }
    if (name == QLatin1String("undocolour")) {
        Slide &slide = current();
        Shape &shape = shapeOf(slide, p.value(QStringLiteral("gcurrentshape")).toLongLong());
        if (!shape.hasTextFrame)
            return {};
        const auto words = p.value(QStringLiteral("gcurrentword")).toList();
        const auto colours = p.value(QStringLiteral("gprevioustextcolour")).toList();
        const qlonglong sentenceNumber = p.value(QStringLiteral("gcurrentsentence")).toLongLong();
        try {
            // Coloured words are put back one by one from the remembered colours; with no words,
            // or sentence 0, the newest saved copy of the slides is taken back instead.
            if (!words.isEmpty() && sentenceNumber > 0) {
                const Span sentence
                    = nth(sentences(shape), sentenceNumber, QStringLiteral("sentence"));
                for (qsizetype i = 0; i < words.size(); ++i) {
                    const Span word = nth(
                        wordsOf(shape, sentence), words.at(i).toLongLong(), QStringLiteral("word"));
                    const auto c = colours.value(i).toList();
                    paint(shape, word,
                        { c.value(0).toInt(), c.value(1).toInt(), c.value(2).toInt() });
                }
                // Emptied after the whole loop has succeeded, so an error part-way keeps both
                // lists, and a second undo does not restore the same words again.
                p.insert(QStringLiteral("gcurrentword"), QVariantList());
                p.insert(QStringLiteral("gprevioustextcolour"), QVariantList());
            } else if (!undo_.empty()) {
                // This replaces every slide, so the slide and shape references above are invalid
                // from here on. The view and show positions are not part of the copy.
                slides = std::move(undo_.back());
                undo_.pop_back();
                ++undos;
            }
        } catch (const fw::Error &) { }
        return {};
    }
    if (name == QLatin1String("getshapeindex")) {
        if (!hasPresentation)
            refuse(QStringLiteral("active window."));
        // The answer is shape*character: shape 3 with a text selection from character 12 gives
        // "3*12", and the same shape selected as a whole gives "3*1".
        if (selectionType == SelectionType::Shapes || selectionType == SelectionType::Text)
            return text(QStringLiteral("%1*%2")
                            .arg(selectedShape)
                            .arg(selectionType == SelectionType::Text ? selectionOffset : 1));
        return text(QStringLiteral("1*1"));
    }
    if (name == QLatin1String("getslidetext")) {
        return listOrEmpty([&] {
            QStringList items;
            // A shape without a text frame still adds an empty item, so an item's place in the
            // list remains its shape number.
            for (const Shape &s : current())
                items.append(s.hasTextFrame ? s.text.text() : QString());
            return items;
        });
    }
    if (name == QLatin1String("getshapesentences") || name == QLatin1String("getshapewords")) {
        return listOrEmpty([&] {
            QStringList items;
            Shape &shape = shapeOf(current(), a.value(0).toLongLong());
            if (!shape.hasTextFrame)
                return QStringList { QString() };
            if (name == QLatin1String("getshapesentences")) {
                for (const Span &s : sentences(shape))
                    items.append(shape.text.mid(s));
            } else {
                const auto all = sentences(shape);
                const qlonglong t = a.value(1).toLongLong();
                // A sentence number out of range gives an empty list here rather than the refusal
                // nth would make.
                if (t >= 1 && t <= qlonglong(all.size())) {
                    for (const Span &w : wordsOf(shape, all.at(std::size_t(t - 1))))
                        items.append(shape.text.mid(w));
                }
            }
            return items;
        });
    }
    if (name == QLatin1String("getselectiontype")) {
        // Set first, so strtext holds this marker both when there is no presentation and when no
        // text is selected.
        text(QStringLiteral("@noselection@"));
        if (!hasPresentation)
            refuse(QStringLiteral("active window."));
        if (selectionType == SelectionType::Text && selectionLength > 0) {
            // The selection belongs to the window's view, so viewSlide is used even during a show.
            // Its offset counts from 1 and mid from 0: offset 3 with length 4 takes indexes 2 to
            // 5.
            Shape &shape = shapeOf(slides.at(std::size_t(viewSlide)), selectedShape);
            return text(shape.text.text().mid(selectionOffset - 1, selectionLength));
        }
        return p.value(QStringLiteral("strtext"));
    }
    // Works on a copy of the argument and, like convertlisttostring, leaves strtext alone.
    if (name == QLatin1String("replace_chars")) {
        QString t = a.value(0).toString();
        return t.replace(a.value(1).toString(), a.value(2).toString());
    }
    if (name == QLatin1String("convertlisttostring"))
        return a.value(0).toStringList().join(a.value(1).toString());
    throw fw::Error(-1708,
        QStringLiteral("Microsoft PowerPoint doesn’t understand the “%1” message.").arg(name));
}

}  // namespace docapps
