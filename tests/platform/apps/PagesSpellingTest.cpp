// The Pages model's spelling errors and the script the program writes to set a word of the body
// text, run as a one-off script through the program's script host.
#include "ModelSpellingFixture.h"
#include "OneOffScript.h"
#include "platform/apps/docapps/PagesApplication.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "support/Fixture.h"

namespace {

using docapps::PagesApplication;
using docapps::Rgb;
using docapps::Span;
using testapps::runOneOff;
using testapps::scriptLiteral;

// Words are counted from 1 over the whole body text. The number is filled in before the literal is
// appended, so a "%1" inside the new text would be left alone.
QString setWordLine(qlonglong n, const QString &text)
{
    return QStringLiteral("      set word %1 of body text of front document to ").arg(n)
        + scriptLiteral(text);
}

// The tell block sits inside a try, so a line that fails ends the block and skips the lines after
// it.
QStringList setWordScript(const QStringList &lines)
{
    return QStringList { QStringLiteral("try"), QStringLiteral("  tell application \"Pages\"") }
    + lines + QStringList { QStringLiteral("  end tell"), QStringLiteral("end try") };
}

class PagesSpellingTest : public testapps::ModelSpellingTest<PagesApplication>
{
protected:
    // Binds to the fixture's own pointer instead of copying it, so a model put there later is the
    // one seen through this name.
    PagesSpellingTest()
        : pages(model)
    { }
    // Reads the words through the spans of this moment. A change to the body can move or remove
    // spans, so call this again after a script.
    QStringList errorWords()
    {
        QStringList out;
        for (const Span &s : pages->spellingErrors())
            out.append(pages->body.mid(s));
        return out;
    }
    std::shared_ptr<PagesApplication> &pages;
};

TEST_F(PagesSpellingTest, SettingWordsChangesThoseWords)
{
    struct Case
    {
        const char *name;
        QString before;
        QStringList lines;
        QString after;
    };
    // Lines run top to bottom, and each counts the words anew. In the previous compound "thing"
    // (word 3) goes first: emptying word 2 first would leave "a  thing here", where word 3 is
    // "here". In the second paragraph case "tow" is word 3, so neither the full stop nor the line
    // break counts as a word.
    const Case cases[] = {
        { "one word", QStringLiteral("Teh cat sat."), { setWordLine(1, QStringLiteral("The")) },
            QStringLiteral("The cat sat.") },
        { "a longer word", QStringLiteral("a cat sat"), { setWordLine(3, QStringLiteral("slept")) },
            QStringLiteral("a cat slept") },
        // The previous compound: the word becomes the pair, the word before it empty.
        { "previous compound", QStringLiteral("a some thing here"),
            { setWordLine(3, QStringLiteral("something")), setWordLine(2, QString()) },
            QStringLiteral("a  something here") },
        // The next compound: the next word empty first, then the word.
        { "next compound", QStringLiteral("a some thing here"),
            { setWordLine(3, QString()), setWordLine(2, QStringLiteral("something")) },
            QStringLiteral("a something  here") },
        { "second paragraph", QStringLiteral("One.\nTwo tow."),
            { setWordLine(3, QStringLiteral("two")) }, QStringLiteral("One.\nTwo two.") },
        { "quotes", QStringLiteral("say hi"), { setWordLine(2, QStringLiteral("\"hi\"")) },
            QStringLiteral("say \"hi\"") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pages->open(c.before);
        EXPECT_EQ(runOneOff(setWordScript(c.lines)).error, 0);
        EXPECT_EQ(pages->body.text(), c.after);
    }
}

TEST_F(PagesSpellingTest, TheNewWordKeepsTheColourOfTheOldOneAndTheCaretFollows)
{
    pages->open(QStringLiteral("Teh cat sat."));
    // Only "Teh" (0 to 2) is red. All five letters of "These" must be red, the two added ones too,
    // while the blank now at 5 keeps the default colour.
    for (qsizetype i = 0; i < 3; ++i)
        pages->body.format(i).colour = { 65535, 0, 0 };
    // The caret stands before "sat". The new word is two characters longer, so the caret has to
    // end at 10.
    pages->select(8, 8);
    runOneOff(setWordScript({ setWordLine(1, QStringLiteral("These")) }));
    EXPECT_EQ(pages->body.text(), QStringLiteral("These cat sat."));
    for (qsizetype i = 0; i < 5; ++i)
        EXPECT_EQ(pages->body.format(i).colour, (Rgb { 65535, 0, 0 })) << i;
    EXPECT_EQ(pages->body.format(5).colour, Rgb {});
    EXPECT_EQ(pages->selectionStart, 10);
    EXPECT_EQ(pages->selectionEnd, 10);
}

TEST_F(PagesSpellingTest, ErrorsAreRenumberedAfterEachChange)
{
    pages->open(QStringLiteral("Teh cat sat on teh mta."));
    EXPECT_EQ(errorWords(), QStringList({ "Teh", "teh", "mta" }));
    // "teh" is word 5 but error 2. Once it is right, error 2 (index 1) is "mta", still at 19
    // because the replacement has the same length.
    runOneOff(setWordScript({ setWordLine(5, QStringLiteral("the")) }));
    EXPECT_EQ(errorWords(), QStringList({ "Teh", "mta" }));
    EXPECT_EQ(pages->spellingErrors().at(1).start, 19);
    pages->documentLanguage = QStringLiteral("xx-YY");
    EXPECT_TRUE(errorWords().isEmpty());
}

TEST_F(PagesSpellingTest, AWordTheDocumentLacksStopsTheScriptThere)
{
    pages->open(QStringLiteral("Teh cat."));
    // The text has two words: 0 lies below the range, 3 just past it and 99 far past it.
    for (qlonglong n : { 0, 3, 99 }) {
        runOneOff(setWordScript({ setWordLine(n, QStringLiteral("x")) }));
        EXPECT_EQ(pages->body.text(), QStringLiteral("Teh cat.")) << n;
    }
    // Without a front document nothing is set.
    pages->hasDocument = false;
    runOneOff(setWordScript({ setWordLine(1, QStringLiteral("The")) }));
    EXPECT_EQ(pages->body.text(), QStringLiteral("Teh cat."));
}

TEST_F(PagesSpellingTest, AScriptWithAnUnknownLineIsRefusedWhole)
{
    pages->open(QStringLiteral("Teh cat."));
    // Each script has a good line before the unknown one. Were lines run as they are read, the
    // text would become "The cat.".
    const QStringList unknown[] = {
        { QStringLiteral("tell application \"Pages\""), setWordLine(1, QStringLiteral("The")),
            QStringLiteral("set paragraph 1 of body text of front document to \"x\""),
            QStringLiteral("end tell") },
        { QStringLiteral("tell application \"Pages\""), setWordLine(1, QStringLiteral("The")),
            QStringLiteral("set word 2 of body text of front document to \"a\" & \"b\""),
            QStringLiteral("end tell") },
    };
    for (const QStringList &lines : unknown) {
        EXPECT_EQ(runOneOff(lines).error, -1708);
        EXPECT_EQ(pages->body.text(), QStringLiteral("Teh cat."));
    }
}

}  // namespace
