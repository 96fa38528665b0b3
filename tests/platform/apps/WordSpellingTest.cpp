// The Word model's spelling errors and the spelling scripts the program writes for Word, run as
// one-off scripts through the program's script host: the count of errors, marking error K, and
// the changes of a word (the word and the one before or after it, a hyphenated word, error K,
// the selected word).
#include "ModelSpellingFixture.h"
#include "OneOffScript.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Fixture.h"

#include <QFile>

namespace {

using docapps::Rgb;
using docapps::Span;
using docapps::WordApplication;
using testapps::runOneOff;
using testapps::scriptLiteral;

// Opens the tell block of the scripts below; changeScript puts two blanks before it because there
// it sits inside a try.
const QString tell = QStringLiteral("tell application \"Microsoft Word\"");

// The count comes back as text in the script variable strtext, so tests compare it with a string
// such as "4".
QStringList countScript()
{
    return { tell,
        QStringLiteral(
            "  set strtext to count of spelling errors of text object of active document"),
        QStringLiteral("end tell") };
}

// Reads the text of error k into strtext before colouring it, so the caller learns which word was
// marked. k counts from 1, and the colour parts run from 0 to 65535. There is no try block, so a k
// beyond the errors ends the script with an error code the caller can see.
QStringList markScript(int k, Rgb c, const QString &highlight)
{
    QStringList lines { tell,
        QStringLiteral(
            "    set mistakeRange to spelling error %1 of text object of active document")
            .arg(k),
        QStringLiteral("    set strtext to (content of mistakeRange as text)"),
        QStringLiteral(
            "    set color of font object of mistakeRange to ({%1, %2, %3} as RGB color)")
            .arg(c.red)
            .arg(c.green)
            .arg(c.blue) };
    // An empty name leaves the line out altogether, so the word keeps the highlight it has and the
    // marking takes one undo step instead of two.
    if (!highlight.isEmpty())
        lines.append(
            QStringLiteral("    set highlight color index of mistakeRange to ") + highlight);
    // Only the range variable is collapsed here; the document's selection stays where the user had
    // it.
    lines << QStringLiteral("    set mistakeRange to change start of range mistakeRange")
          << QStringLiteral("    return") << QStringLiteral("end tell");
    return lines;
}

// CheckAll finds its word by error number; the other kinds start from the selection, so the caret
// must stand at the right word before the script runs. For PreviousCompound that is the second
// word of the pair, for NextCompound and Hyphenated the first.
enum class Change { PreviousCompound, NextCompound, Hyphenated, CheckAll, Selected };

// The change script of a kind; n is the word count of a hyphenated word or the error number.
QStringList changeScript(Change kind, const QString &newWord, bool highlight, int n = 0)
{
    const QString lit = scriptLiteral(newWord);
    const QString num = QString::number(n);
    QStringList body;
    // Both helpers hold body by reference and append to it, so the order of their calls below is
    // the order of the script's lines.
    auto add = [&](const QString &line) {
        body.append(QStringLiteral("    ") + line);
    };
    // With highlight off no line is written, and words that were highlighted pass that highlight
    // on to the new text.
    auto addHighlight = [&](const QString &what) {
        if (highlight)
            body.append(QStringLiteral("set highlight color index of ") + what
                + QStringLiteral(" to no highlight"));
    };
    switch (kind) {
    // With "a some thing here" and the caret at 7, the start goes back over "some " to 2 and the
    // end forward over "thing " to 13. Words carry their trailing blank, so the new text
    // "something " needs one too. Colour and highlight come before the text: afterwards the pair
    // is a single word, and words 1 thru 2 would reach into "here".
    case Change::PreviousCompound:
        add(QStringLiteral("set myRange to text object of selection"));
        add(QStringLiteral("set myRange to move start of range myRange by a word item count -1"));
        add(QStringLiteral("set myRange to move end of range myRange by a word item count 1"));
        add(QStringLiteral("set color index of font object of words 1 thru 2 of myRange to black"));
        addHighlight(QStringLiteral("words 1 thru 2 of myRange"));
        add(QStringLiteral("set words 1 thru 2 of myRange to ") + lit);
        // These last moves change only myRange, not the selection.
        add(QStringLiteral("set myRange to move start of range myRange by a word item count 1"));
        add(QStringLiteral("set myRange to change start of range myRange"));
        break;
    // The caret stands before the first word, so only the end moves: from 2 to 13 in "a some thing
    // here", which covers "some thing ".
    case Change::NextCompound:
        add(QStringLiteral("set myRange to text object of selection"));
        add(QStringLiteral("set myRange to move end of range myRange by a word item count 2"));
        add(QStringLiteral("set color index of font object of words 1 thru 2 of myRange to black"));
        addHighlight(QStringLiteral("words 1 thru 2 of myRange"));
        add(QStringLiteral("set words 1 thru 2 of myRange to ") + lit);
        add(QStringLiteral("set myRange to change start of range myRange"));
        break;
    // The hyphen counts as a word of its own: "wel-knwon " is the three words "wel", "-" and
    // "knwon ", so n is 3. A smaller n would leave part of the old word behind the new one.
    case Change::Hyphenated:
        add(QStringLiteral("set myRange to text object of selection"));
        add(QStringLiteral("set myRange to move end of range myRange by a word item count ") + num);
        add(QStringLiteral("set color index of font object of words 1 thru ") + num
            + QStringLiteral(" of myRange to black"));
        addHighlight(QStringLiteral("words 1 thru ") + num + QStringLiteral(" of myRange"));
        add(QStringLiteral("set words 1 thru ") + num + QStringLiteral(" of myRange to ") + lit);
        add(QStringLiteral("set myRange to change start of range myRange"));
        break;
    // The range of an error holds the word alone, without the blank after it, so newWord comes
    // without one here, unlike in the cases that set words of myRange in the middle of a line. The
    // selection plays no part.
    case Change::CheckAll:
        add(QStringLiteral("set mistakeRange to spelling error ") + num
            + QStringLiteral(" of text object of active document"));
        add(QStringLiteral("set color index of font object of mistakeRange to black"));
        addHighlight(QStringLiteral("mistakeRange"));
        add(QStringLiteral("set content of mistakeRange to ") + lit);
        break;
    // Word 1 of a collapsed range is the whole word at the caret, with its trailing blank if it
    // has one.
    case Change::Selected:
        add(QStringLiteral("set myRange to text object of selection"));
        add(QStringLiteral("set color index of font object of word 1 of myRange to black"));
        addHighlight(QStringLiteral("word 1 of myRange"));
        add(QStringLiteral("set word 1 of myRange to ") + lit);
        break;
    }
    // The try block swallows a failing line, so the host reports error 0 whether or not the word
    // was changed; the tests look at the text to tell the two apart.
    return QStringList { QStringLiteral("try"), QStringLiteral("  ") + tell } + body
        + QStringList { QStringLiteral("  end tell"), QStringLiteral("end try") };
}

class WordSpellingTest : public testapps::ModelSpellingTest<WordApplication>
{
protected:
    // The member refers to the fixture's own pointer, so the two names can't come to stand for
    // different models.
    WordSpellingTest()
        : word(model)
    { }
    // The spans are positions in the text as it is now; after an edit they have to be fetched
    // again.
    QStringList errorWords()
    {
        QStringList out;
        for (const Span &s : word->spellingErrors())
            out.append(word->document.mid(s));
        return out;
    }
    // Ends with the "\r" of the last paragraph, which the model adds to the text it was opened
    // with.
    QString text() const { return word->document.text(); }
    Rgb colourAt(qsizetype i) const { return word->document.format(i).colour; }
    // An unmarked character reads "no highlight", not an empty string.
    QString highlightAt(qsizetype i) const { return word->document.format(i).highlight; }
    std::shared_ptr<WordApplication> &word;
};

TEST_F(WordSpellingTest, ErrorsAreCountedInDocumentOrder)
{
    struct Case
    {
        const char *text;
        QStringList errors;
    };
    // Words are reported as written, and a repeated one counts again: "Wrods" and "wrods" are two
    // of the four errors. The "\r" splits paragraphs without hiding or adding an error.
    const Case cases[] = {
        { "I am happy today.", {} },
        { "Teh cat sat on teh mat.", { "Teh", "teh" } },
        { "Wrods and mroe wrods, and dgos.\rA new paragraph.",
            { "Wrods", "mroe", "wrods", "dgos" } },
        { "", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        word->open(QStringLiteral("Document1"), QString::fromUtf8(c.text));
        EXPECT_EQ(errorWords(), c.errors);
        // The script's count has to agree with the list taken straight from the model, 0 included.
        EXPECT_EQ(runOneOff(countScript()).strtext, QString::number(c.errors.size()));
    }
}

TEST_F(WordSpellingTest, TheCustomDictionaryOfTheDocumentsLanguageAcceptsItsWords)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Lectavo helps Zorblat read."));
    ASSERT_EQ(errorWords(), QStringList({ "Lectavo", "Zorblat" }));
    // Word keeps its custom dictionary as UTF-16 lines ending in CR LF.
    const QString file = path(QStringLiteral("Custom Dictionary"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString words = QStringLiteral("Lectavo\r\n");
    // size() counts UTF-16 units of two bytes, so the nine units of "Lectavo\r\n" make 18 bytes.
    // The file gets the machine's byte order and no byte order mark.
    f.write(reinterpret_cast<const char *>(words.utf16()), words.size() * 2);
    // Closing flushes the data to disk; before that the model might read an empty file.
    f.close();
    word->spelling.setCustomDictionary(QStringLiteral("fr-FR"), file);
    EXPECT_EQ(errorWords(), QStringList({ "Lectavo", "Zorblat" }));  // another language's
    // The language tag matches whatever its letter case. One error is left, as "Zorblat" isn't in
    // the file.
    word->spelling.setCustomDictionary(QStringLiteral("EN-us"), file);
    EXPECT_EQ(errorWords(), QStringList({ "Zorblat" }));
    EXPECT_EQ(runOneOff(countScript()).strtext, QStringLiteral("1"));
    // A dictionary that cannot be read accepts nothing.
    word->spelling.setCustomDictionary(QStringLiteral("EN-us"), path(QStringLiteral("none")));
    EXPECT_EQ(errorWords(), QStringList({ "Lectavo", "Zorblat" }));
}

TEST_F(WordSpellingTest, ALanguageWithoutADictionaryHasNoErrors)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat."));
    // Nothing to check against counts as nothing wrong: the script answers "0" and doesn't fail.
    word->documentLanguage = QStringLiteral("xx-YY");
    EXPECT_TRUE(errorWords().isEmpty());
    EXPECT_EQ(runOneOff(countScript()).strtext, QStringLiteral("0"));
}

TEST_F(WordSpellingTest, MarkingErrorKColoursItAndLeavesTheSelection)
{
    const Rgb red { 65535, 0, 0 };
    struct Case
    {
        int k;
        const char *highlight;
        QString expected;
        qsizetype start;
        int steps;
    };
    // Positions in "Teh cat sat on teh mta." are counted from 0, so the errors start at 0, 15 and
    // 19. steps is the expected number of undo steps: one for the colour and one more if a
    // highlight is set.
    const Case cases[] = {
        { 1, "", QStringLiteral("Teh"), 0, 1 },
        { 2, "", QStringLiteral("teh"), 15, 1 },
        { 3, "yellow", QStringLiteral("mta"), 19, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.k);
        word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat sat on teh mta."));
        // The caret stands outside all three errors, so a script that moved it to the marked word
        // would be noticed.
        word->select(4, 4);
        const auto answer = runOneOff(markScript(c.k, red, QString::fromUtf8(c.highlight)));
        EXPECT_EQ(answer.strtext, c.expected);
        EXPECT_EQ(answer.error, 0);
        // One past the last character: error 3 covers 19 up to but not including 22. The loop
        // looks at the whole document, so colour that spills over to a neighbour fails the test as
        // well.
        const qsizetype end = c.start + c.expected.size();
        for (qsizetype i = 0; i < word->document.size(); ++i) {
            const bool inside = i >= c.start && i < end;
            EXPECT_EQ(colourAt(i), inside ? red : Rgb {}) << i;
            // *c.highlight is the first character; for "" that is the terminating zero, so no
            // highlight is expected anywhere.
            EXPECT_EQ(highlightAt(i),
                inside && *c.highlight ? QStringLiteral("yellow") : QStringLiteral("no highlight"))
                << i;
        }
        EXPECT_EQ(word->document.undoDepth(), c.steps);
        EXPECT_EQ(word->selectionStart, 4);
        EXPECT_EQ(word->selectionEnd, 4);
    }
}

// The step of a check of every error: error K's text, and the selection put on it.
QStringList selectScript(int k)
{
    // Text and selection both come from the one mistakeRange, so they can't name different errors.
    // As in markScript there is no try block, and a bad k shows up as an error code.
    return { tell,
        QStringLiteral(
            "    set mistakeRange to spelling error %1 of text object of active document")
            .arg(k),
        QStringLiteral("    set strtext to (content of mistakeRange as text)"),
        QStringLiteral("    select mistakeRange"), QStringLiteral("    return"),
        QStringLiteral("end tell") };
}

TEST_F(WordSpellingTest, SelectingErrorKPutsTheSelectionOnItAndChangesNothingElse)
{
    struct Case
    {
        int k;
        const char *expected;
        qsizetype start;
    };
    const Case cases[] = { { 1, "Teh", 0 }, { 2, "teh", 15 }, { 3, "mta", 19 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.k);
        word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat sat on teh mta."));
        // Selects "cat", which is no error, so each case has to move the selection.
        word->select(4, 7);
        const auto answer = runOneOff(selectScript(c.k));
        EXPECT_EQ(answer.error, 0);
        EXPECT_EQ(answer.strtext, QString::fromUtf8(c.expected));
        EXPECT_EQ(word->selectionStart, c.start);
        // All three expected words are three letters long.
        EXPECT_EQ(word->selectionEnd, c.start + 3);
        EXPECT_EQ(word->document.undoDepth(), 0) << "a selection is no edit";
        EXPECT_EQ(text(), QStringLiteral("Teh cat sat on teh mta.\r"));
    }
}

TEST_F(WordSpellingTest, SelectingARangeThatWasNeverSetFailsBeforeAnyLineRuns)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat."));
    // A partial run that selected error 1 would move the caret away from 5.
    word->select(5, 5);
    // An unknown variable fails where it is used; a malformed line is refused whole.
    const auto unset
        = runOneOff({ tell, QStringLiteral("    select nothingSet"), QStringLiteral("end tell") });
    // -1728 comes from a line that was understood but failed when run; -1708 below means that the
    // script was refused before it ran.
    EXPECT_EQ(unset.error, -1728);
    const auto malformed = runOneOff({ tell,
        QStringLiteral(
            "    set mistakeRange to spelling error 1 of text object of active document"),
        QStringLiteral("    select mistakeRange and more"), QStringLiteral("end tell") });
    EXPECT_EQ(malformed.error, -1708);
    EXPECT_EQ(word->selectionStart, 5);
    EXPECT_EQ(word->selectionEnd, 5);
    // Without a document there is nothing to select.
    word->closeDocument();
    // The script itself is well formed, so this is the failure at run time, not the refusal.
    EXPECT_EQ(runOneOff(selectScript(1)).error, -1728);
}

TEST_F(WordSpellingTest, AnErrorNumberBeyondTheCountFailsAndChangesNothing)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat."));
    // The text has one error, so 0 lies below the range, 2 just above it and 9 far above. The
    // script fails at its first line inside the tell block, before strtext is set or a colour is
    // given.
    for (int k : { 0, 2, 9 }) {
        const auto answer = runOneOff(markScript(k, { 65535, 0, 0 }, QStringLiteral("yellow")));
        EXPECT_EQ(answer.strtext, QString()) << k;
        EXPECT_EQ(answer.error, -1728) << k;
        EXPECT_EQ(word->document.undoDepth(), 0) << k;
        EXPECT_EQ(colourAt(0), Rgb {});
    }
}

// A document that holds only a part of a longer one (told how many of the longer one's errors
// lie before the part and how many it has) counts the longer one's errors and numbers them as
// the longer one does; a number outside the part's own fails as one beyond the count does.
TEST_F(WordSpellingTest, APartOfALongerDocumentCountsAndNumbersItsErrors)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat sat on teh mta."));
    // 40 errors lie before this part and the whole has 97, so the three found here are numbers 41
    // to 43: number k is the part's own error k - 40.
    word->errorsAround = WordApplication::ErrorsAround { 40, 97 };
    EXPECT_EQ(runOneOff(countScript()).strtext, QStringLiteral("97"));
    const struct
    {
        int k;
        const char *expected;
        qsizetype start;
    } cases[] = { { 41, "Teh", 0 }, { 42, "teh", 15 }, { 43, "mta", 19 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        word->select(4, 7);
        const auto answer = runOneOff(selectScript(c.k));
        EXPECT_EQ(answer.error, 0);
        EXPECT_EQ(answer.strtext, QString::fromUtf8(c.expected));
        EXPECT_EQ(word->selectionStart, c.start);
    }
    // 1 and 40 belong to the text before the part, 44 and 97 to the text after it. All four are
    // within the count of 97 and still fail, because this document doesn't hold their words.
    for (const int k : { 1, 40, 44, 97 }) {
        word->select(4, 7);
        EXPECT_EQ(runOneOff(selectScript(k)).error, -1728) << k;
        EXPECT_EQ(word->selectionStart, 4) << k;
    }
    // Without the surrounding counts the document speaks for itself again: three errors, numbered
    // from 1.
    word->errorsAround.reset();
    EXPECT_EQ(runOneOff(countScript()).strtext, QStringLiteral("3"));
    EXPECT_EQ(runOneOff(selectScript(1)).strtext, QStringLiteral("Teh"));
}

TEST_F(WordSpellingTest, ErrorsAreRenumberedAfterEachChange)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat and teh dgo ran."));
    ASSERT_EQ(errorWords(), QStringList({ "Teh", "teh", "dgo" }));
    // With "Teh" corrected, error 1 is "teh". A caller that goes through the errors must therefore
    // use the same number again after a correction, and the next number only after an error it
    // leaves as it is.
    runOneOff(changeScript(Change::CheckAll, QStringLiteral("The"), true, 1));
    EXPECT_EQ(text(), QStringLiteral("The cat and teh dgo ran.\r"));
    EXPECT_EQ(errorWords(), QStringList({ "teh", "dgo" }));
    EXPECT_EQ(runOneOff(markScript(1, { 0, 0, 65535 }, QString())).strtext, QStringLiteral("teh"));
    // The user's own typing counts too.
    word->typeText(0, QStringLiteral("Abuot "));
    EXPECT_EQ(errorWords(), QStringList({ "Abuot", "teh", "dgo" }));
    EXPECT_EQ(runOneOff(countScript()).strtext, QStringLiteral("3"));
    EXPECT_EQ(runOneOff(markScript(3, { 0, 0, 65535 }, QString())).strtext, QStringLiteral("dgo"));
}

TEST_F(WordSpellingTest, ChangeScriptsReplaceTheirWords)
{
    // n is the word count for Hyphenated, the error number for CheckAll and 0 where the script
    // doesn't use it. caret is where the selection is collapsed before the run, caretAfter where
    // it has to start afterwards.
    struct Case
    {
        const char *name;
        Change kind;
        QString before;
        qsizetype caret;
        QString newWord;
        int n;
        QString after;
        qsizetype caretAfter;
    };
    // Where a blank follows the replaced word, newWord ends in one; "dog" at the end of the text
    // has none, as only the "\r" follows. In the previous compound the caret goes from 7 to 2, the
    // start of the replaced pair, since its old place lies inside the text taken out. The
    // check-all caret stays at 0, away from the error.
    const Case cases[] = {
        { "previous compound", Change::PreviousCompound, QStringLiteral("a some thing here"), 7,
            QStringLiteral("something "), 0, QStringLiteral("a something here\r"), 2 },
        { "next compound", Change::NextCompound, QStringLiteral("a some thing here"), 2,
            QStringLiteral("something "), 0, QStringLiteral("a something here\r"), 2 },
        { "hyphenated", Change::Hyphenated, QStringLiteral("a wel-knwon fact"), 2,
            QStringLiteral("well-known "), 3, QStringLiteral("a well-known fact\r"), 2 },
        { "check-all", Change::CheckAll, QStringLiteral("a fine dgo ran"), 0, QStringLiteral("dog"),
            1, QStringLiteral("a fine dog ran\r"), 0 },
        { "selected word", Change::Selected, QStringLiteral("the dgo ran"), 4,
            QStringLiteral("dog "), 0, QStringLiteral("the dog ran\r"), 4 },
        { "selected word at the end", Change::Selected, QStringLiteral("the dgo"), 4,
            QStringLiteral("dog"), 0, QStringLiteral("the dog\r"), 4 },
        { "quotes and backslashes", Change::Selected, QStringLiteral("say hi now"), 4,
            QStringLiteral("\"a\\b\" "), 0, QStringLiteral("say \"a\\b\" now\r"), 4 },
    };
    for (const bool highlight : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            word->open(QStringLiteral("Document1"), c.before);
            // Marked as the session marks: colour, and a highlight.
            for (qsizetype i = 0; i < word->document.size(); ++i) {
                // Set straight on the model, not through a script, so this adds no undo steps to
                // the number checked below.
                word->document.format(i).colour = { 65535, 0, 0 };
                word->document.format(i).highlight = QStringLiteral("yellow");
            }
            word->select(c.caret, c.caret);
            const auto answer = runOneOff(changeScript(c.kind, c.newWord, highlight, c.n));
            EXPECT_EQ(answer.error, 0);
            EXPECT_EQ(text(), c.after);
            EXPECT_EQ(word->selectionStart, c.caretAfter);
            // The new text takes the format the script gave the words it replaced.
            const qsizetype at = c.after.indexOf(c.newWord);
            // For "something " in "a something here" the position is 2, and 2 to 11 are looked at.
            // A -1 must stop the test here, or the loop would ask for formats at a negative
            // position.
            ASSERT_GE(at, 0);
            for (qsizetype i = at; i < at + c.newWord.size(); ++i) {
                EXPECT_EQ(colourAt(i), Rgb {}) << i;
                EXPECT_EQ(highlightAt(i),
                    highlight ? QStringLiteral("no highlight") : QStringLiteral("yellow"))
                    << i;
            }
            // Colour, highlight and typing are a step each.
            EXPECT_EQ(word->document.undoDepth(), highlight ? 3 : 2);
            // The text is set last, after the format lines, so typing is the newest step.
            EXPECT_EQ(word->document.undoLabels().last(), QStringLiteral("Typing"));
        }
    }
}

TEST_F(WordSpellingTest, ChangeScriptsWhoseWordsAreMissingChangeNothing)
{
    // A hyphenated change of more words than the document has after the caret, and error 2 of
    // a document with one: the script's try block takes the failure.
    word->open(QStringLiteral("Document1"), QStringLiteral("a wel"));
    word->select(2, 2);
    // Each script fails no later than its colour line, the first one that edits, so there is no
    // half-done change and no undo step. The first asks for five words where only "wel" follows
    // the caret.
    for (const auto &lines : { changeScript(Change::Hyphenated, QStringLiteral("well"), false, 5),
             changeScript(Change::CheckAll, QStringLiteral("well"), false, 2) }) {
        EXPECT_EQ(runOneOff(lines).error, 0);
        EXPECT_EQ(text(), QStringLiteral("a wel\r"));
        EXPECT_EQ(word->document.undoDepth(), 0);
    }
}

TEST_F(WordSpellingTest, EveryEditIsAStepSoUndoingAMarkingAfterTheUsersTypingUndoesTheTyping)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat."));
    runOneOff(markScript(1, { 65535, 0, 0 }, QStringLiteral("yellow")));
    ASSERT_EQ(word->document.undoDepth(), 2);
    // 8 is the position after the full stop and before the closing "\r", so the text becomes "Teh
    // cat. Mine.".
    word->typeText(8, QStringLiteral(" Mine."));
    EXPECT_EQ(word->document.undoLabels(), QStringList({ "Font Color", "Highlight", "Typing" }));
    // Undoing the two steps the marking made would take the user's text away first.
    word->document.undo();
    EXPECT_EQ(text(), QStringLiteral("Teh cat.\r"));
    EXPECT_EQ(highlightAt(0), QStringLiteral("yellow"));
    // The second undo reaches only the highlight. The red stays, so undoing as many steps as the
    // marking made neither spares the user's typing nor clears the marking.
    word->document.undo();
    EXPECT_EQ(highlightAt(0), QStringLiteral("no highlight"));
    EXPECT_EQ(colourAt(0), (Rgb { 65535, 0, 0 }));
}

TEST_F(WordSpellingTest, AScriptWithAnUnknownLineIsRefusedWhole)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat."));
    // Each script has one line that the host can't take: an unknown verb, a joined value instead
    // of a single literal, and a colour part of 70000, above 65535. The first has a good colour
    // line before the bad one; undo depth 0 shows that it left no edit.
    const QStringList unknown[] = {
        { tell,
            QStringLiteral(
                "set mistakeRange to spelling error 1 of text object of active document"),
            QStringLiteral("set color index of font object of mistakeRange to black"),
            QStringLiteral("delete mistakeRange"), QStringLiteral("end tell") },
        { tell, QStringLiteral("set myRange to text object of selection"),
            QStringLiteral("set word 1 of myRange to \"x\" & \"y\""), QStringLiteral("end tell") },
        { tell, QStringLiteral("set myRange to text object of selection"),
            QStringLiteral("set color of font object of myRange to ({70000, 0, 0} as RGB color)"),
            QStringLiteral("end tell") },
    };
    for (const QStringList &lines : unknown) {
        SCOPED_TRACE(lines.at(2).toStdString());
        const auto answer = runOneOff(lines);
        EXPECT_NE(answer.error, 0);
        EXPECT_EQ(text(), QStringLiteral("Teh cat.\r"));
        EXPECT_EQ(word->document.undoDepth(), 0);
    }
    // Only the unknown verb's code is fixed; for the other two scripts any code but 0 will do.
    EXPECT_EQ(runOneOff(unknown[0]).error, -1708);
}

// The script that asks Word for the file of the custom dictionary of the selection's language.
QStringList customDictionaryScript()
{
    // Each pair is a line's indent in blanks and its text. strtext starts empty, so a script that
    // finds nothing, or fails inside the try, answers with empty text. With two or more
    // dictionaries the loop compares languages, and return ends the script at the first match;
    // with fewer, the else branch takes dictionary 1 whatever its language. The path is put
    // together from folder, ":" and name, then turned into a POSIX path.
    const std::pair<int, const char *> script[] = {
        { 0, "try" },
        { 3, "tell application \"Microsoft Word\"" },
        { 6, "set strtext to \"\"" },
        { 6, "set numberOfDictionaries to number of dictionary" },
        { 6, "if numberOfDictionaries is greater than 1 then" },
        { 8, "set languageOfText to language ID of selection as text" },
        { 8, "set counter to 1" },
        { 8, "repeat numberOfDictionaries times" },
        { 10, "set languageOfDictionary to (language ID of dictionary counter as text)" },
        { 10,
            "if languageOfDictionary is equal to languageOfText or languageOfDictionary is equal "
            "to \"language none\" then" },
        { 12,
            "set strtext to POSIX path of ((path of dictionary counter as text) & \":\" & (name "
            "of dictionary counter))" },
        { 12, "return" },
        { 12, "exit repeat" },
        { 10, "end if" },
        { 10, "set counter to counter + 1" },
        { 8, "end repeat" },
        { 6, "else" },
        { 8,
            "set strtext to POSIX path of ((path of dictionary 1 as text) & \":\" & (name of "
            "dictionary 1))" },
        { 8, "return" },
        { 6, "end if" },
        { 3, "end tell" },
        { 0, "end try" },
    };
    QStringList lines;
    for (const auto &[blanks, text] : script)
        lines.append(QString(blanks, QLatin1Char(' ')) + QString::fromUtf8(text));
    return lines;
}

TEST_F(WordSpellingTest, TheCustomDictionaryScriptNamesTheFileOfTheSelectionsLanguage)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("Teh cat."));
    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, QString>> dictionaries;
        QString language;
        QString expected;
    };
    // The test doesn't create these files: the script asks only for their paths.
    const QString us = path(QStringLiteral("Dictionaries/Custom US.dic"));
    const QString gb = path(QStringLiteral("Dictionaries/Custom GB.dic"));
    const QString all = path(QStringLiteral("Dictionaries/Custom.dic"));
    // A single dictionary is the answer even for a text in another language, because no language
    // is compared then. With no dictionaries, dictionary 1 doesn't exist, and the try block leaves
    // strtext empty. An empty language stands for every language, and wins over en-US here because
    // it comes earlier in the list. "EN-us" matches "en-US" since AppleScript compares text
    // without regard to case by default.
    const Case cases[] = {
        { "none", {}, QStringLiteral("en-US"), QString() },
        { "one, of another language", { { QStringLiteral("en-GB"), gb } }, QStringLiteral("en-US"),
            gb },
        { "the second", { { QStringLiteral("en-GB"), gb }, { QStringLiteral("en-US"), us } },
            QStringLiteral("en-US"), us },
        { "the first", { { QStringLiteral("en-GB"), gb }, { QStringLiteral("en-US"), us } },
            QStringLiteral("en-GB"), gb },
        { "letter case", { { QStringLiteral("en-GB"), gb }, { QStringLiteral("en-US"), us } },
            QStringLiteral("EN-us"), us },
        { "one for every language",
            { { QStringLiteral("fr-FR"), gb }, { QString(), all },
                { QStringLiteral("en-US"), us } },
            QStringLiteral("en-US"), all },
        { "no match", { { QStringLiteral("en-GB"), gb }, { QStringLiteral("fr-FR"), us } },
            QStringLiteral("sv-SE"), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object drops the dictionaries of the case before; otherwise they would still be
        // counted and could match first.
        word->spelling = {};
        for (const auto &[language, file] : c.dictionaries)
            word->spelling.setCustomDictionary(language, file);
        word->documentLanguage = c.language;
        const auto answer = runOneOff(customDictionaryScript());
        EXPECT_EQ(answer.error, 0);
        EXPECT_EQ(answer.strtext, c.expected);
    }
}

// The script that asks Word for its suggestions for a word: the word is put in place of the
// word at (or, moving around the selection, before) the caret, checked there, and undone.
QStringList suggestionScript(const QString &word, bool moves)
{
    // Always lines are in both forms of the script, Moves lines only when it works around the
    // selection. Word and TrimmedWord lines are cut off where the word has to be filled in.
    enum Kind { Always, Moves, Word, TrimmedWord };
    // The script replaces word 1 of myRange, checks it, and undoes that one edit. sp1 decides the
    // answer: a failure to read it gives @unknown@, no errors @correct@, and guesses come back
    // joined by "*". A misspelt word without guesses gives @misspelt@, or @duplicate@ if the word
    // before is the same. behindpunct remembers that the start went back further than one word, so
    // that it is also moved forward a second time.
    const std::pair<Kind, const char *> script[] = {
        { Always, "try" },
        { Always, "  tell application \"Microsoft Word\"" },
        { Always, "    set myRange to text object of selection" },
        { Moves, "    set behindpunct to false" },
        { Moves, "    if selection start of selection is not 0 then" },
        { Moves, "      set myRange to move start of range myRange by a word item count -1" },
        { Moves, "      if content of word 1 of myRange is return then" },
        { Moves, "        set myRange to move start of range myRange by a word item count -1" },
        { Moves, "        set behindpunct to true" },
        { Moves, "      end if" },
        { Moves, "      set lastword to content of word 1 of myRange" },
        { Moves,
            "      if length of lastword is equal to 1 and (lastword is \" \" or lastword is "
            "\".\"  or lastword is \"?\"  or lastword is \"!\") then" },
        { Moves, "        set myRange to move start of range myRange by a word item count -1" },
        { Moves, "        set behindpunct to true" },
        { Moves, "      end if" },
        { Moves, "    end if" },
        { Word, "    set content of word 1 of myRange to " },
        { Always, "    set errorsUnread to false" },
        { Always, "    try" },
        { Always, "      set sp1 to spelling errors of word 1 of myRange" },
        { Always, "    on error" },
        { Always, "      set sp1 to \"\"" },
        { Always, "      set errorsUnread to true" },
        { Always, "    end try" },
        { Always, "    if (count of sp1) is greater than 0 then" },
        { Always,
            "      set strtext to list of (text range spelling suggestions word 1 of myRange)" },
        { Always, "    end if" },
        { Moves, "    set myRange to move start of range myRange by a word item count 1" },
        { Moves, "    if behindpunct is true then" },
        { Moves, "      set myRange to move start of range myRange by a word item count 1" },
        { Moves, "    end if" },
        { Always, "    undo active document times 1" },
        { Moves, "    collapse range text object of selection direction collapse end" },
        { Always, "    if errorsUnread is true then" },
        { Always, "      set strtext to \"@unknown@\"" },
        { Always, "    else if (count of sp1) = 0 then" },
        { Always, "      set strtext to \"@correct@\"" },
        { Always, "    else" },
        { Always, "      if (count of strtext) is equal to 0 then" },
        { Always, "        set strtext to \"@misspelt@\"" },
        { Always, "        if selection start of selection is not 0 then" },
        { Always, "          set myRange to move start of range myRange by a word item count -1" },
        { Always, "          set previousWord to my trim(content of word 1 of myRange as text)" },
        { TrimmedWord, "          set currentWord to my trim(" },
        { Always, "          if previousWord is equal to currentWord then" },
        { Always, "            set strtext to \"@duplicate@\"" },
        { Always, "          end if" },
        { Always, "        end if" },
        { Always, "      end if" },
        { Always, "    end if" },
        { Always, "    set txdl to AppleScript's text item delimiters" },
        { Always, "    set AppleScript's text item delimiters to \"*\"" },
        { Always, "    set strtext to strtext as text" },
        { Always, "    set AppleScript's text item delimiters to txdl" },
        { Always, "    return strtext" },
        { Always, "  end tell" },
        { Always, "end try" },
        { Always, "on trim(someText)" },
        { Always, "  repeat until someText does not start with \" \"" },
        { Always, "    set someText to text 2 thru -1 of someText" },
        { Always, "  end repeat" },
        { Always, "  repeat until someText does not end with \" \"" },
        { Always, "    set someText to text 1 thru -2 of someText" },
        { Always, "  end repeat" },
        { Always, "  return someText" },
        { Always, "end trim" },
    };
    QStringList lines;
    // Word lines get the word with a blank after it, because a word in the text carries its own;
    // TrimmedWord lines get it without one, plus the bracket that closes "my trim(". Moves lines
    // are dropped when moves is false.
    for (const auto &[kind, text] : script) {
        const QString line = QString::fromUtf8(text);
        if (kind == Always || (kind == Moves && moves))
            lines.append(line);
        else if (kind == Word)
            lines.append(line + scriptLiteral(word + QLatin1Char(' ')));
        else if (kind == TrimmedWord)
            lines.append(line + scriptLiteral(word) + QLatin1Char(')'));
    }
    return lines;
}

TEST_F(WordSpellingTest, TheSuggestionScriptAnswersForTheWordAndLeavesTheDocumentAsItWas)
{
    // A second checker, apart from the model's, gives the expected guesses, so the test doesn't
    // need a fixed list that would change with the installed dictionary.
    const macos::NSSpellCheckerMBS::Folders folders { { QStringLiteral("/usr/share/hunspell") },
        QString(), path(QStringLiteral("Spelling")) };
    macos::NSSpellCheckerMBS reference(folders);
    const QStringList tehGuesses
        = reference.guessesForWord({ 0, 3 }, QStringLiteral("teh"), QStringLiteral("en_US"));
    // Stops here if the dictionary doesn't offer the obvious guess; comparing with an empty list
    // would say little about the script.
    ASSERT_TRUE(tehGuesses.contains(QStringLiteral("the")));
    struct Case
    {
        const char *name;
        QString text;
        qsizetype caret;
        QString word;
        bool moves;
        QString expected;
        // Where the selection is after Word's undo (the word it put back), collapsed to its
        // end when the script moved around the selection.
        Span selectionAfter;
    };
    const Case cases[] = {
        { "a correct word at the caret", QStringLiteral("I saw a cat."), 8, QStringLiteral("cat"),
            false, QStringLiteral("@correct@"), { 8, 11 } },
        { "a misspelt word at the caret", QStringLiteral("I saw teh cat."), 6,
            QStringLiteral("teh"), false, tehGuesses.join(QLatin1Char('*')), { 6, 10 } },
        { "a misspelt word after the caret's word", QStringLiteral("I saw it."), 6,
            QStringLiteral("teh"), true, tehGuesses.join(QLatin1Char('*')), { 6, 6 } },
        { "a correct word after the caret's word", QStringLiteral("I saw it."), 6,
            QStringLiteral("cat"), true, QStringLiteral("@correct@"), { 6, 6 } },
        { "at the start of the document", QStringLiteral("teh end"), 0, QStringLiteral("teh"), true,
            tehGuesses.join(QLatin1Char('*')), { 4, 4 } },
        { "behind a full stop", QStringLiteral("Stop.Go"), 5, QStringLiteral("cat"), true,
            QStringLiteral("@correct@"), { 4, 4 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        word->open(QStringLiteral("Document1"), c.text);
        word->select(c.caret, c.caret);
        const auto answer = runOneOff(suggestionScript(c.word, c.moves));
        EXPECT_EQ(answer.error, 0);
        EXPECT_EQ(answer.strtext, c.expected);
        // The word was put in and undone: the document is as it was.
        EXPECT_EQ(text(), c.text + QLatin1Char('\r'));
        // Depth 0 shows that the script's one edit was matched by its one undo.
        EXPECT_EQ(word->document.undoDepth(), 0);
        EXPECT_EQ(word->selectionStart, c.selectionAfter.start);
        EXPECT_EQ(word->selectionEnd, c.selectionAfter.end);
    }
}

TEST_F(WordSpellingTest, TheSuggestionScriptTellsAWordItCannotCheckAndADoubledWord)
{
    word->open(QStringLiteral("Document1"), QStringLiteral("I saw it."));
    word->select(6, 6);
    // Without a dictionary for this language, reading the spelling errors of the word fails, and
    // the inner "on error" branch leads to the answer. The plain count treats the same language as
    // free of errors instead.
    word->documentLanguage = QStringLiteral("xx-YY");
    EXPECT_EQ(runOneOff(suggestionScript(QStringLiteral("teh"), false)).strtext,
        QStringLiteral("@unknown@"));
    word->documentLanguage = QStringLiteral("en-US");
    // A misspelling without guesses is told apart from a failed script, and one that repeats
    // the word before it as well.
    const QString none = QStringLiteral("qxzqxzqxzqxz");
    // The next answers rest on this word having no guesses; with one, the script would give a list
    // instead.
    ASSERT_TRUE(word->spelling.guesses(none, QStringLiteral("en-US")).isEmpty());
    // The word before the caret is "saw", so this isn't a doubled word.
    EXPECT_EQ(runOneOff(suggestionScript(none, false)).strtext, QStringLiteral("@misspelt@"));
    word->open(QStringLiteral("Document1"), QStringLiteral("I ") + none + QStringLiteral(" it."));
    // 2 for "I ", 12 for the word and 1 for the blank put the caret at 15, before "it". The script
    // tries the word there, undoes it, and then finds the same word in front of the caret;
    // trimming is needed because that one carries a blank.
    word->select(2 + none.size() + 1, 2 + none.size() + 1);
    EXPECT_EQ(runOneOff(suggestionScript(none, false)).strtext, QStringLiteral("@duplicate@"));
    EXPECT_EQ(text(), QStringLiteral("I ") + none + QStringLiteral(" it.\r"));
}

}  // namespace
