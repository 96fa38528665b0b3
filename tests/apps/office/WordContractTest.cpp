// One suite over the Word model and Writer behind the office application: the Word handler
// library's calls and the spelling and thesaurus scripts give the same answers and leave the
// same document in both. The Writer side is read back from the office over UNO.
#include "WordDrivers.h"
#include "bridges/HandlerLibraries.h"
#include "platform/apps/office/WriterWordApplication.h"
#include "platform/macos/AppleScript.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/ScriptHost.h"
#include "support/Fixture.h"

namespace {

using docapps::Rgb;
using officetest::longParagraph;
using officetest::longParagraphStart;
using officetest::longSentence;
using officetest::longText;
using officetest::WordDriver;

// Channels run to 65535, so full blue is { 0, 0, 65535 }. The tests compare for equality with what
// the driver reads back, so a change to the library's default colours must be made here too.
const Rgb blue16 { 0, 0, 65535 };  // the library's reading colour
const Rgb red16 { 65535, 0, 0 };  // its homophone colour
// The first line of the one-off scripts' Word blocks. A list of lines that uses it has to bring
// its own "end tell".
const QString tell = QStringLiteral("tell application \"Microsoft Word\"");

// A side is only a way to make a driver: the fixture calls Side::make() and afterwards talks to
// the WordDriver interface. The few expectations that hold for one side alone are chosen in the
// tests with std::is_same_v on this type.
struct ModelSide
{
    static std::unique_ptr<WordDriver> make() { return officetest::makeModelDriver(); }
};
struct WriterSide
{
    static std::unique_ptr<WordDriver> make() { return officetest::makeWriterDriver(); }
};

// The handler library acts on the document and the driver looks at it. A test changes the document
// as the user would through the driver, runs a handler with call(), reads the handler's answer
// with prop(), and then asks the driver what the document holds. Both sides run the same bodies,
// so an expectation written here has to be true of the model and of Writer alike, unless it stands
// in an if constexpr branch.
template <class Side> class WordContractTest : public testsupport::LectavoTest
{
protected:
    // Only the script host and the driver are made here. The document and the library wait for
    // open(), because each test brings its own text and sometimes its own library settings; until
    // then library is null.
    void SetUp() override
    {
        LectavoTest::SetUp();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        driver = Side::make();
    }
    void TearDown() override
    {
        // Taken down in the reverse of the order in which it was built. The compiled library goes
        // first, then the registered application and the host, and the driver last, because the
        // application that was registered came from driver->application().
        library.reset();
        macos::unregisterAllScriptableApplications();
        macos::setScriptHost(nullptr);
        driver.reset();
        LectavoTest::TearDown();
    }
    // Opens text in the application and builds the handler library with settings.
    bool open(const QString &text, const bridges::WordLibrarySettings &settings = {})
    {
        // False means only that the driver could not open the text, and its reason is kept for the
        // skip message. A library that does not compile is a failed expectation instead, and
        // open() still returns true, so such a test fails and is not skipped.
        QString why;
        if (!driver->open(text, why)) {
            skipWhy = why;
            return false;
        }
        // The checker is put in place before the application is registered, so no script can ask
        // for spelling errors without it. The dictionaries are looked for in /usr/share/hunspell,
        // which makes the spelling test depend on what is installed there.
        driver->model().spelling.setChecker(std::make_shared<macos::NSSpellCheckerMBS>(
            macos::NSSpellCheckerMBS::Folders { { QStringLiteral("/usr/share/hunspell") },
                QString(), path(QStringLiteral("Spelling")) }));
        macos::registerScriptableApplication(driver->application());
        // The settings become part of the library's source text, so they count only at this point:
        // changing the settings object after open() has no effect on the compiled library.
        library = std::make_unique<macos::NSAppleScriptMBS>(bridges::wordLibrarySource(settings));
        fw::Dictionary errors;
        EXPECT_TRUE(library->compile(errors));
        return true;
    }
    // Whatever the handler returns is dropped. Handlers leave their answers in the library's
    // properties, to be read with prop() before the next call overwrites them.
    void call(const QString &name, const std::vector<macos::NSAppleEventDescriptorMBS> &args = {})
    {
        bridges::callHandler(library.get(), name, args);
    }
    // Answers come back as text, numbers and booleans too, so tests compare with "0" or "false"
    // and not with 0 or false.
    QString prop(const QString &name) { return bridges::libraryProperty(library.get(), name); }
    // A one-off script's strtext and error number.
    std::pair<QString, int> script(QStringList lines)
    {
        // The property is declared ahead of the caller's lines and starts empty, so it can be read
        // even when the script stops before setting it. The caller must not declare it again. It
        // belongs to this script object and is not the library's strtext.
        lines.insert(0, QStringLiteral("property strtext : \"\""));
        macos::NSAppleScriptMBS s(lines);
        fw::Dictionary errors;
        // A script that does not compile gets a text no script would give and a number other than
        // 0, so a test that expects either a certain text or error 0 fails on it.
        if (!s.compile(errors))
            return { QStringLiteral("<does not compile>"), -2741 };
        fw::Dictionary failure;
        // The number is 0 when execution leaves no error behind. A script that wraps its work in
        // its own try block ends with 0 even when a step inside failed, so tests with such scripts
        // must look at strtext or at the document as well.
        s.execute(&failure);
        return { s.valueDescriptorForProperty(QStringLiteral("strtext")).stringValue(),
            int(failure.LookupInteger(QLatin1String(macos::NSAppleScriptErrorNumber), 0)) };
    }
    std::vector<Rgb> colours(qsizetype start, qsizetype end)
    {
        // The range is half open: colours(4, 7) gives the colours of characters 4, 5 and 6. Each
        // one is asked of the driver separately, so keep the ranges short in long documents.
        std::vector<Rgb> out;
        for (qsizetype i = start; i < end; ++i)
            out.push_back(driver->format(i).colour);
        return out;
    }

    // Focus mode over a reading step from the caret, the user's own colour at four characters
    // from own.start and from own.end to the end.
    void focusRoundTrip(qsizetype caret, docapps::Span own)
    {
        // This grey has to equal the one the library's greydocument sets. The assertions in this
        // helper leave only the helper when they fail; the calling test goes on with its next
        // line.
        const Rgb grey { 49344, 49344, 49344 };
        const Rgb green { 0, 32896, 0 };
        // text() ends with the document's final paragraph mark, which is left out here. For the
        // short document of the first focus test, text() has 48 characters and end is 47.
        const qsizetype end = driver->text().size() - 1;
        driver->setColour({ own.start, own.start + 4 }, green);
        driver->setColour({ own.end, end }, green);
        // The places are both edges of the first coloured stretch, the caret and the character
        // after it, and both edges of the second stretch. With caret 0 and own { 4, 44 } in the 47
        // characters of the short document they are 0, 4, 7, 0, 1, 44 and 46.
        const qsizetype places[]
            = { 0, own.start, own.start + 3, caret, caret + 1, own.end, end - 1 };
        std::vector<Rgb> before;
        for (const qsizetype at : places)
            before.push_back(driver->format(at).colour);
        // before[1] is the colour at own.start. Were the user's green not really there, the
        // comparison at the end would only match plain text with plain text and prove nothing.
        ASSERT_EQ(before[1], green);
        driver->select(caret, caret);
        // Counted after the two setColour calls above, so that the test's own steps are in the
        // number. It is read only in Writer's branch further down, hence maybe_unused for the
        // model.
        [[maybe_unused]] const auto undoBefore = driver->undoSteps();
        call(QStringLiteral("clearundo"));
        call(QStringLiteral("greydocument"));
        for (const qsizetype at : places)
            EXPECT_EQ(driver->format(at).colour, grey) << at;
        // A sentence read, its mark undone, the text greyed again, as a reading pass does.
        call(QStringLiteral("nextsentence"));
        EXPECT_EQ(driver->format(caret + 1).colour, blue16);
        // Taking the mark off and greying again is where the user's colours could be lost: the
        // text is already grey by then, and a second greying that kept what it found would keep
        // grey as the user's own colour. The comparison with before, after blackdocument, would
        // show that.
        call(QStringLiteral("undolasthighlightsetend"));
        call(QStringLiteral("greydocument"));
        EXPECT_EQ(driver->format(caret + 1).colour, grey);
        call(QStringLiteral("blacksentenceandmovestart"));
        // Stopped while the next sentence is marked: its mark goes with the grey.
        call(QStringLiteral("nextsentence"));
        const qsizetype marked = prop(QStringLiteral("strtext")).size();
        // With nothing read, marked would be 0 and the last loop would look at no character at
        // all.
        ASSERT_GT(marked, 0);
        call(QStringLiteral("blackdocument"));
        for (std::size_t i = 0; i < std::size(places); ++i)
            EXPECT_EQ(driver->format(places[i]).colour, before[i]) << places[i];
        // Twice the length of the sentence just read, counted from the caret, takes in the
        // sentence read earlier and reaches into the marked one. The bound at end keeps the loop
        // inside a short document. The first blue character ends it, so a whole sentence left blue
        // gives one message.
        for (qsizetype at = caret; at < std::min(caret + 2 * marked, end); ++at)
            ASSERT_NE(driver->format(at).colour, blue16) << at;
        // Word's own undo list has the colours; Writer's is left as the user made it.
        if constexpr (std::is_same_v<Side, WriterSide>) {
            EXPECT_EQ(driver->undoSteps(), undoBefore);
        }
    }

    // Declared before library because members are destroyed in reverse order: the library goes
    // before the driver here too, as in TearDown.
    std::unique_ptr<WordDriver> driver;
    std::unique_ptr<macos::NSAppleScriptMBS> library;
    QString skipWhy;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and from a helper it
// would not end the test. The arguments are variadic so that a test can pass its settings after
// the text, and this-> is needed because the fixture is a template base of the typed tests.
#define OPEN_OR_SKIP(...)                                                                          \
    do {                                                                                           \
        if (!this->open(__VA_ARGS__))                                                              \
            GTEST_SKIP() << this->skipWhy.toStdString();                                           \
    } while (false)

using Sides = ::testing::Types<ModelSide, WriterSide>;
// Gives the two runs of a test readable names, as in WordContractTest/Writer, where googletest
// would otherwise number the types.
class SideNames
{
public:
    template <class T> static std::string GetName(int)
    {
        return std::is_same_v<T, ModelSide> ? "Model" : "Writer";
    }
};
// Has to stand before the first TYPED_TEST of the suite. A type added to Sides runs every test
// below, and SideNames would call it "Writer" until it has a name of its own.
TYPED_TEST_SUITE(WordContractTest, Sides, SideNames);

TYPED_TEST(WordContractTest, TheDocumentOpensWithItsTextAndTheCaretAtTheStart)
{
    OPEN_OR_SKIP(QStringLiteral("One two three.\rSecond line here."));
    // The text is opened without a mark at its end, and the document has one more "\r" than was
    // given. Lengths taken from text() therefore count one character beyond the opened text.
    EXPECT_EQ(this->driver->text(), QStringLiteral("One two three.\rSecond line here.\r"));
    this->call(QStringLiteral("getalltext"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")),
        QStringLiteral("One two three.\rSecond line here.\r"));
    this->call(QStringLiteral("getcurrentposition"));
    EXPECT_EQ(this->prop(QStringLiteral("currentposition")), QStringLiteral("0"));
}

TYPED_TEST(WordContractTest, EachNextWordIsMarkedAndItsColourGivenBack)
{
    OPEN_OR_SKIP(QStringLiteral("One two three."));
    // Counted before clearundo, so the expectation at the end also says that clearundo leaves the
    // number of the user's steps alone.
    const auto undoBefore = this->driver->undoSteps();
    this->call(QStringLiteral("clearundo"));
    const struct
    {
        QString word;
        qsizetype start;
    } expected[] = { { "One ", 0 }, { "two ", 4 }, { "three", 8 }, { ".", 13 } };
    // A word takes the space after it along, and punctuation is a word by itself: "One " is 0 to
    // 4, "two " 4 to 8, "three" 8 to 13 and "." 13 to 14. While a word is marked, the selection
    // covers it; taking the mark off leaves the caret at its end, which is where the next nextword
    // begins.
    for (const auto &step : expected) {
        this->call(QStringLiteral("nextword"));
        EXPECT_EQ(this->prop(QStringLiteral("strtext")), step.word);
        const qsizetype end = step.start + step.word.size();
        // The spoken word is marked in the document, and nothing else is.
        for (qsizetype i = 0; i < 14; ++i)
            EXPECT_EQ(this->driver->format(i).colour, i >= step.start && i < end ? blue16 : Rgb {})
                << step.word.toStdString() << " at " << i;
        EXPECT_EQ(this->driver->selection(), std::make_pair(step.start, end));
        this->call(QStringLiteral("undolasthighlightsetend"));
        EXPECT_EQ(this->colours(0, 14), std::vector<Rgb>(14, Rgb {})) << step.word.toStdString();
        EXPECT_EQ(this->driver->selection(), std::make_pair(end, end));
    }
    // The reading leaves the user's own undo list as it was.
    EXPECT_EQ(this->driver->undoSteps(), undoBefore);
}

TYPED_TEST(WordContractTest, AnEditTheUserMakesWhileAWordIsMarkedIsKeptAndTheColourPutBack)
{
    OPEN_OR_SKIP(QStringLiteral("One two."));
    this->call(QStringLiteral("clearundo"));
    this->call(QStringLiteral("nextword"));
    EXPECT_EQ(this->colours(0, 4), std::vector<Rgb>(4, blue16));
    this->driver->typeText(8, QStringLiteral(" More"));  // typed while the word is marked
    // The typing is now the newest change, so simply undoing the last step would remove the user's
    // words and leave the word blue. The handler has to give back the colour of characters 0 to 4
    // and nothing else: the text keeps its 13 characters before the final mark, and the caret goes
    // to 4, the end of the marked word.
    this->call(QStringLiteral("undolasthighlightsetend"));
    EXPECT_EQ(this->driver->text(), QStringLiteral("One two. More\r"));
    EXPECT_EQ(this->colours(0, 13), std::vector<Rgb>(13, Rgb {}));
    EXPECT_EQ(this->driver->selection(), std::make_pair(qsizetype(4), qsizetype(4)));
    // The next word is read from the changed text.
    this->call(QStringLiteral("nextword"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("two"));
}

TYPED_TEST(WordContractTest, AHighlightBackgroundComesAndGoesWithTheWord)
{
    bridges::WordLibrarySettings s;
    s.readingHighlightBackColour = 15;  // yellow
    OPEN_OR_SKIP(QStringLiteral("Read this now."), s);
    this->call(QStringLiteral("clearundo"));
    this->call(QStringLiteral("nextword"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("Read "));
    for (qsizetype i = 0; i < 5; ++i)
        EXPECT_EQ(this->driver->format(i).highlight, QStringLiteral("yellow")) << i;
    // Character 5 is the "t" of "this", the first one after "Read ", so the background ends
    // exactly where the spoken word does.
    EXPECT_EQ(this->driver->format(5).highlight, QStringLiteral("no highlight"));
    this->call(QStringLiteral("undolasthighlightsetend"));
    for (qsizetype i = 0; i < 14; ++i)
        EXPECT_EQ(this->driver->format(i).highlight, QStringLiteral("no highlight")) << i;
}

TYPED_TEST(WordContractTest, SentencesAndParagraphsAreReadAndMarkedWhole)
{
    OPEN_OR_SKIP(QStringLiteral("First one. Second one.\rNext part."));
    this->call(QStringLiteral("clearundo"));
    this->call(QStringLiteral("nextsentence"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("First one. "));
    EXPECT_EQ(this->colours(0, 11), std::vector<Rgb>(11, blue16));
    EXPECT_EQ(this->driver->format(11).colour, Rgb {});
    this->call(QStringLiteral("undolasthighlightsetend"));
    EXPECT_EQ(this->colours(0, 11), std::vector<Rgb>(11, Rgb {}));
    // The caret stands at 11, behind the first sentence, so nextparagraph gives only the rest of
    // the paragraph, with its mark: "Second one.\r". The colours are then checked from 11 to 22,
    // the letters without the mark at 22.
    this->call(QStringLiteral("nextparagraph"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("Second one.\r"));
    EXPECT_EQ(this->colours(11, 22), std::vector<Rgb>(11, blue16));
    this->call(QStringLiteral("undolasthighlightsetend"));
    EXPECT_EQ(this->colours(0, 33), std::vector<Rgb>(33, Rgb {}));
}

// Far into a long document, each paragraph is read and marked in turn, at the document's
// positions, and its colour given back; Writer holds only a part of it in the mirror.
TYPED_TEST(WordContractTest, ALongDocumentIsReadOnFromTheCaretFarIntoIt)
{
    OPEN_OR_SKIP(longText());
    const auto undoBefore = this->driver->undoSteps();
    // The caret is put at the start of paragraph 200 before the first handler runs, so the reading
    // begins there and not at the document's start.
    this->driver->select(longParagraphStart(200), longParagraphStart(200));
    this->call(QStringLiteral("clearundo"));
    this->call(QStringLiteral("atendofdoc"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("false"));
    if constexpr (std::is_same_v<TypeParam, WriterSide>) {
        EXPECT_LT(this->driver->model().document.size(), longText().size() / 4);
    }
    // Thirty paragraphs: farther than the part first read reaches ahead of the caret.
    for (int p = 200; p < 230; ++p) {
        const qsizetype start = longParagraphStart(p);
        // end leaves out the paragraph mark. The mark is at end and the next paragraph begins at
        // end + 1, which is the position expected once the paragraph has been read. The character
        // at start - 1 is the mark of the paragraph before, and must have stayed plain.
        const qsizetype end = start + longParagraph(p).size();
        this->call(QStringLiteral("nextparagraph"));
        ASSERT_EQ(this->prop(QStringLiteral("strtext")), longParagraph(p) + QLatin1Char('\r')) << p;
        EXPECT_EQ(this->driver->format(start).colour, blue16) << p;
        EXPECT_EQ(this->driver->format(end - 1).colour, blue16) << p;
        EXPECT_EQ(this->driver->format(start - 1).colour, Rgb {}) << p;
        this->call(QStringLiteral("undolasthighlightsetend"));
        EXPECT_EQ(this->driver->format(start).colour, Rgb {}) << p;
        EXPECT_EQ(this->driver->format(end - 1).colour, Rgb {}) << p;
        this->call(QStringLiteral("getcurrentposition"));
        EXPECT_EQ(this->prop(QStringLiteral("currentposition")), QString::number(end + 1)) << p;
    }
    // Checked again after the thirty paragraphs: reading on may move the part that the mirror
    // holds, but must not make it grow towards the whole document.
    if constexpr (std::is_same_v<TypeParam, WriterSide>) {
        EXPECT_LT(this->driver->model().document.size(), longText().size() / 4);
    }
    EXPECT_EQ(this->driver->undoSteps(), undoBefore);
}

// The user types before the part being read and in a later part: the reading finds the text
// as it is now, at its new positions, and the end of the document is found at its end.
TYPED_TEST(WordContractTest, ALongDocumentIsReadAsTheUserChangedItBeforeAndAfterTheCaret)
{
    OPEN_OR_SKIP(longText());
    this->driver->select(longParagraphStart(200), longParagraphStart(200));
    this->call(QStringLiteral("clearundo"));
    this->call(QStringLiteral("nextsentence"));
    // Paragraph 200 begins with sentence 2000 and paragraph 290 with sentence 2900, ten sentences
    // to a paragraph. The answer is trimmed because it carries the space after the sentence.
    EXPECT_EQ(this->prop(QStringLiteral("strtext")).trimmed(), longSentence(2000));
    this->call(QStringLiteral("undolasthighlightsetend"));

    const QString early = QStringLiteral("Early words. ");
    const QString later = QStringLiteral("Later words here. ");
    // The later place is typed into first, while longParagraphStart(290) still holds. After the
    // early words, 13 characters, that place has moved on by 13.
    this->driver->typeText(longParagraphStart(290), later);
    this->driver->typeText(0, early);
    const qsizetype moved = early.size();

    // The sentence after the caret, which the early words moved on.
    const qsizetype second = longParagraphStart(200) + longSentence(2000).size() + 1 + moved;
    // second is the start of paragraph 200, plus sentence 2000 and the one space after it, plus
    // the 13 early characters. A reading that still used the old positions would begin 13
    // characters off.
    this->driver->select(second, second);
    this->call(QStringLiteral("getcurrentposition"));
    EXPECT_EQ(this->prop(QStringLiteral("currentposition")), QString::number(second));
    this->call(QStringLiteral("nextsentence"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")).trimmed(), longSentence(2001));
    EXPECT_EQ(this->driver->format(second).colour, blue16);
    this->call(QStringLiteral("undolasthighlightsetend"));
    EXPECT_EQ(this->driver->format(second).colour, Rgb {});

    // The later words, where the user typed them.
    const qsizetype typed = longParagraphStart(290) + moved;
    // Only the early words count in typed, since the later words begin at the very place where
    // they were put. They are expected untrimmed, with their closing space: the typed sentence is
    // found as one of its own, ahead of sentence 2900.
    this->driver->select(typed, typed);
    this->call(QStringLiteral("nextsentence"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), later);
    this->call(QStringLiteral("undolasthighlightsetend"));
    this->call(QStringLiteral("nextsentence"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")).trimmed(), longSentence(2900));
    this->call(QStringLiteral("undolasthighlightsetend"));
    this->call(QStringLiteral("getcurrentposition"));
    EXPECT_EQ(this->prop(QStringLiteral("currentposition")),
        QString::number(typed + later.size() + longSentence(2900).size() + 1));

    // The last sentence, and then the document's end.
    const qsizetype last = moved + later.size() + longText().size() - longSentence(2999).size();
    // The long text ends with sentence 2999 and nothing after it, so that sentence starts its own
    // length before the text's end, moved on by both insertions: 13 and 18 characters.
    this->driver->select(last, last);
    this->call(QStringLiteral("atendofdoc"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("false"));
    this->call(QStringLiteral("nextsentence"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")).trimmed(), longSentence(2999));
    this->call(QStringLiteral("undolasthighlightsetend"));
    this->call(QStringLiteral("atendofdoc"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("true"));
    // The whole text is compared at the end, so any character that the reading added, lost or
    // moved would show, also in parts the test never visited.
    EXPECT_EQ(this->driver->text(),
        early + longText().insert(longParagraphStart(290), later) + QLatin1Char('\r'));
}

TYPED_TEST(WordContractTest, TheSelectionAndCaretAreTheUsers)
{
    OPEN_OR_SKIP(QStringLiteral("Alpha beta gamma delta."));
    // With "beta" selected, characters 6 to 10, the answer is exactly the selection. With only a
    // caret at 6, getword gives the word with its space, "beta ". Moving to the next word leaves a
    // bare caret at 11, the start of "gamma ", and moving back returns it to 6.
    this->driver->select(6, 10);
    this->call(QStringLiteral("getselectiontype"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("beta"));
    EXPECT_EQ(this->prop(QStringLiteral("startposition")), QStringLiteral("6"));
    EXPECT_EQ(this->prop(QStringLiteral("endposition")), QStringLiteral("10"));
    this->driver->select(6, 6);
    this->call(QStringLiteral("getword"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("beta "));
    this->call(QStringLiteral("movetonextword"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("gamma "));
    EXPECT_EQ(this->driver->selection(), std::make_pair(qsizetype(11), qsizetype(11)));
    this->call(QStringLiteral("movetoprevword"));
    EXPECT_EQ(this->driver->selection(), std::make_pair(qsizetype(6), qsizetype(6)));
    this->call(QStringLiteral("atendofdoc"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("false"));
}

TYPED_TEST(WordContractTest, HomophonesAreColouredAndCleared)
{
    OPEN_OR_SKIP(QStringLiteral("Their dog is there."));
    this->driver->select(13, 13);
    this->call(QStringLiteral("colourhomophoneword"));
    // "there" is characters 13 to 18, and the full stop after it is not part of the word. "Their "
    // further down is six characters, since its space belongs to it. Both colourings are there
    // together when clearhomophones runs, so it has to clear more than the last one.
    EXPECT_EQ(this->colours(13, 18), std::vector<Rgb>(5, red16));
    EXPECT_EQ(this->driver->format(12).colour, Rgb {});
    this->driver->select(0, 0);
    this->call(QStringLiteral("colourhomophoneword"));
    EXPECT_EQ(this->colours(0, 6), std::vector<Rgb>(6, red16));
    this->call(QStringLiteral("clearhomophones"));
    EXPECT_EQ(this->colours(0, 19), std::vector<Rgb>(19, Rgb {}));
}

TYPED_TEST(WordContractTest, FontAndSpacingChangeTheWholeDocumentWithNoSelection)
{
    OPEN_OR_SKIP(QStringLiteral("Big words.\rMore."));
    this->call(QStringLiteral("increasefont"));
    EXPECT_EQ(this->driver->format(0).size, 14);
    // Character 12 is in the second paragraph, which begins at 11, so this shows that the step
    // went beyond the caret's own paragraph.
    EXPECT_EQ(this->driver->format(12).size, 14);
    this->call(QStringLiteral("setfont"),
        { macos::NSAppleEventDescriptorMBS::descriptorWithString(QStringLiteral("DejaVu Sans")) });
    EXPECT_EQ(this->driver->format(3).font, QStringLiteral("DejaVu Sans"));
    this->call(QStringLiteral("increasecharacterspacing"));
    EXPECT_EQ(this->driver->format(3).spacing, 2);
    this->call(QStringLiteral("increaselinespacing"));
    EXPECT_EQ(this->driver->paragraphFormat(0).lineSpacing, 18);
    EXPECT_EQ(this->driver->paragraphFormat(1).lineSpacing, 18);
    this->call(QStringLiteral("increaseparagraphspacing"));
    EXPECT_EQ(this->driver->paragraphFormat(0).spaceAfter, 6);
    this->call(QStringLiteral("decreasefont"));
    EXPECT_EQ(this->driver->format(0).size, 12);
    // A selection limits the change to itself.
    this->driver->select(0, 3);
    this->call(QStringLiteral("increasefont"));
    EXPECT_EQ(this->driver->format(0).size, 14);
    EXPECT_EQ(this->driver->format(4).size, 12);
}

// The same far into a long document, which Writer's mirror holds only a part of: with no
// selection each step and the colour reach the whole document, from its first character to its
// last, the paragraphs far before the caret included; a selection still limits the change.
TYPED_TEST(WordContractTest, FontAndSpacingChangeAllOfALongDocumentWithNoSelection)
{
    OPEN_OR_SKIP(longText());
    const qsizetype caret = longParagraphStart(200) + 3;
    const qsizetype last = longText().size() - 1;
    // A size of the user's own far before the caret: the step gives the whole text one size.
    this->driver->setFontSize({ 0, 40 }, 20);
    this->driver->select(caret, caret);
    // Characters 0 and 39 are the ends of the stretch given size 20; the others are plain text
    // before, at and after the caret, up to the last character. All of them must come to 14: the
    // step counts from the 12 at the caret, not from the 20 at the start, which would give 22.
    const qsizetype places[] = { 0, 39, longParagraphStart(100), caret, last };
    const int paragraphs[] = { 0, 100, 200, officetest::longParagraphs - 1 };
    this->call(QStringLiteral("increasefont"));
    if constexpr (std::is_same_v<TypeParam, WriterSide>) {
        EXPECT_LT(this->driver->model().document.size(), longText().size() / 4);
    }
    for (const qsizetype at : places)
        EXPECT_EQ(this->driver->format(at).size, 14) << at;
    this->call(QStringLiteral("setfont"),
        { macos::NSAppleEventDescriptorMBS::descriptorWithString(QStringLiteral("DejaVu Sans")) });
    this->call(QStringLiteral("increasecharacterspacing"));
    this->call(QStringLiteral("increaselinespacing"));
    this->call(QStringLiteral("increaseparagraphspacing"));
    // The script takes one of two ways: it colours the selection when there is one, and the text
    // object of the whole document when there is only a caret. The caret set above leads to the
    // second way, and its { 0, 0, 65535 } is what blue16 compares with.
    const auto [text, error] = this->script(
        { tell, QStringLiteral("if selection type of selection is selection normal then"),
            QStringLiteral("set color of font object of selection to ({0, 0, 65535} as RGB color)"),
            QStringLiteral("return"),
            QStringLiteral("else if selection type of selection is selection ip then"),
            QStringLiteral("set myRange to text object of active document"),
            QStringLiteral("set color of font object of myRange to ({0, 0, 65535} as RGB color)"),
            QStringLiteral("return"), QStringLiteral("end if"), QStringLiteral("end tell") });
    EXPECT_EQ(error, 0) << text.toStdString();
    for (const qsizetype at : places) {
        SCOPED_TRACE(at);
        EXPECT_EQ(this->driver->format(at).font, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(this->driver->format(at).spacing, 2);
        EXPECT_EQ(this->driver->format(at).colour, blue16);
    }
    for (const int p : paragraphs) {
        EXPECT_EQ(this->driver->paragraphFormat(p).lineSpacing, 18) << p;
        EXPECT_EQ(this->driver->paragraphFormat(p).spaceAfter, 6) << p;
    }
    this->call(QStringLiteral("decreasefont"));
    for (const qsizetype at : places)
        EXPECT_EQ(this->driver->format(at).size, 12) << at;
    // A selection limits the change to itself.
    this->driver->select(caret, caret + 5);
    this->call(QStringLiteral("increasefont"));
    EXPECT_EQ(this->driver->format(caret).size, 14);
    // caret + 5 is the first character after the selection. It and both ends of the document must
    // keep the 12 that decreasefont left.
    EXPECT_EQ(this->driver->format(caret + 5).size, 12);
    EXPECT_EQ(this->driver->format(0).size, 12);
    EXPECT_EQ(this->driver->format(last).size, 12);
}

// Focus mode greys the whole document while it reads and gives every character its own colour
// back at the end, the reading's marks between, and leaves no undo step: at the start of a
// short document and far into a long one, which Writer's mirror holds only a part of.
TYPED_TEST(WordContractTest, FocusModeGreysTheWholeDocumentAndGivesItsColoursBack)
{
    OPEN_OR_SKIP(QStringLiteral("One two three. Four five six.\rSeven eight nine."));
    // The user's green is on 4 to 8, "two ", and on 44 to 47, "ne.", the last characters before
    // the final mark. The caret at 0 makes the first sentence the one that is read.
    this->focusRoundTrip(0, { 4, 44 });
}

TYPED_TEST(WordContractTest, FocusModeFarIntoALongDocumentGivesAllOfItsColoursBack)
{
    OPEN_OR_SKIP(longText());
    // The green stretches lie far from the caret, in paragraph 10 and on the last three
    // characters, so their colours come back only if greying and restoring reach well outside the
    // part that the mirror holds.
    this->focusRoundTrip(
        longParagraphStart(200) + 3, { longParagraphStart(10), qsizetype(longText().size()) - 3 });
    if constexpr (std::is_same_v<TypeParam, WriterSide>) {
        EXPECT_LT(this->driver->model().document.size(), longText().size() / 4)
            << "the long document was read whole";
    }
}

// Writer's own: a greying whose caller stopped waiting before it ended (the script's kept
// colours never came back) is not made a second time, so that undoing it gives the colours back;
// a document longer than focus mode greys is read as it is, its colours never touched.
TYPED_TEST(WordContractTest, FocusModeInALongWriterDocumentGreysOnceAndLeavesATooLongOneAlone)
{
    if constexpr (!std::is_same_v<TypeParam, WriterSide>) {
        GTEST_SKIP() << "Writer's undo list and its bound on greying";
    } else {
        OPEN_OR_SKIP(longText());
        const Rgb green { 0, 32896, 0 };
        const qsizetype caret = longParagraphStart(200) + 3;
        const qsizetype far = longParagraphStart(10);
        // The colour lies 190 paragraphs before the caret. It is set before undoBefore is counted,
        // so the count includes this step of the test's own.
        this->driver->setColour({ far, far + 4 }, green);
        this->driver->select(caret, caret);
        const auto undoBefore = this->driver->undoSteps();
        this->call(QStringLiteral("greydocument"));
        // Compiled again, the library's properties start afresh, as for a call given up.
        fw::Dictionary errors;
        ASSERT_TRUE(this->library->compile(errors));
        // The library no longer knows any colours here, while the document is grey. Were it greyed
        // a second time, the grey would be kept as the text's own colour, and blackdocument would
        // then leave the green characters grey.
        this->call(QStringLiteral("greydocument"));
        this->call(QStringLiteral("blackdocument"));
        EXPECT_EQ(this->driver->format(far).colour, green);
        EXPECT_EQ(this->driver->format(caret).colour, Rgb {});
        EXPECT_EQ(this->driver->undoSteps(), undoBefore);

        // Half the text's length puts this document over the bound. The bound is static and
        // outlives the test, so the guard puts the usual one back on every way out, a failed
        // assertion included; later tests would otherwise run with this one.
        office::WriterWordApplication::setFocusGreysAtMost(longText().size() / 2);
        const auto atMost = qScopeGuard([] {
            office::WriterWordApplication::setFocusGreysAtMost(
                office::WriterWordApplication::focusGreysAtMost);
        });
        this->call(QStringLiteral("greydocument"));
        EXPECT_EQ(this->driver->format(caret).colour, Rgb {});
        this->call(QStringLiteral("nextsentence"));
        // Reading goes on without the grey: the sentence still gets its blue mark and loses it
        // again. The further greydocument and blackdocument must then change nothing either.
        EXPECT_EQ(this->driver->format(caret + 1).colour, blue16);
        this->call(QStringLiteral("undolasthighlightsetend"));
        this->call(QStringLiteral("greydocument"));
        this->call(QStringLiteral("blackdocument"));
        EXPECT_EQ(this->driver->format(far).colour, green);
        EXPECT_EQ(this->driver->format(caret + 1).colour, Rgb {});
        EXPECT_EQ(this->driver->undoSteps(), undoBefore);
    }
}

TYPED_TEST(WordContractTest, TheFontStepsFromTheSizeTheUserGaveTheSelection)
{
    OPEN_OR_SKIP(QStringLiteral("Some big words here."));
    this->driver->select(5, 8);
    this->call(QStringLiteral("increasefont"));
    EXPECT_EQ(this->driver->format(5).size, 14);
    struct Step
    {
        double byHand;  // what the user gives the selection in the application, or 0
        const char *handler;
        double then;
    };
    // Each row starts from what the row before left. The first gives 20 by hand and steps to 22;
    // the fourth gives nothing by hand, so the 18 of the third becomes 20. The last sets 18 by
    // hand over that 20 and expects 20 again, where a step from a remembered size would give 22.
    const Step steps[] = {
        { 20, "increasefont", 22 },
        { 9, "decreasefont", 7 },
        { 16, "increasefont", 18 },
        { 0, "increasefont", 20 },
        { 18, "increasefont", 20 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.byHand);
        if (s.byHand > 0)
            this->driver->setFontSize({ 5, 8 }, s.byHand);
        this->call(QLatin1String(s.handler));
        for (qsizetype i = 5; i < 8; ++i)
            EXPECT_EQ(this->driver->format(i).size, s.then) << i;
        // "big" is characters 5 to 8. The spaces at 4 and 8 are its nearest neighbours and must
        // keep their 12.
        EXPECT_EQ(this->driver->format(4).size, 12);
        EXPECT_EQ(this->driver->format(8).size, 12);
    }
}

TYPED_TEST(WordContractTest, AColourTheUserGaveWithoutAnUndoStepComesBackAfterItsMark)
{
    OPEN_OR_SKIP(QStringLiteral("One two three."));
    this->call(QStringLiteral("clearundo"));
    this->driver->typeText(14, QStringLiteral(" Four."));  // the document has changed already
    this->call(QStringLiteral("nextword"));
    this->call(QStringLiteral("undolasthighlightsetend"));
    // Between two words the user colours the next one, and the application records no step.
    this->driver->recordUserSteps(false);
    this->driver->setColour({ 4, 7 }, red16);
    this->driver->recordUserSteps(true);
    // The red has to be read from the document when the word is marked: no undo step tells of it,
    // and colours remembered from before would bring "two" back without it.
    this->call(QStringLiteral("nextword"));
    EXPECT_EQ(this->prop(QStringLiteral("strtext")), QStringLiteral("two "));
    EXPECT_EQ(this->colours(4, 8), std::vector<Rgb>(4, blue16));
    this->call(QStringLiteral("undolasthighlightsetend"));
    EXPECT_EQ(this->colours(4, 7), std::vector<Rgb>(3, red16));
    // The space at 7 was marked with the word but never coloured by the user. It must be automatic
    // again, and not hold a fixed colour that merely looks the same.
    EXPECT_TRUE(this->driver->automaticColour(7));
    EXPECT_EQ(this->driver->text(), QStringLiteral("One two three. Four.\r"));
}

TYPED_TEST(WordContractTest, TheFontStepsFromASizeGivenWithoutAnUndoStepAndChangesOnlyTheSelection)
{
    OPEN_OR_SKIP(QStringLiteral("Some big words here."));
    this->driver->select(5, 8);
    this->call(QStringLiteral("increasefont"));
    ASSERT_EQ(this->driver->format(5).size, 14);
    // The user gives the selection another size and colours a word elsewhere, and the
    // application records no step for either.
    this->driver->recordUserSteps(false);
    this->driver->setFontSize({ 5, 8 }, 20);
    this->driver->setColour({ 15, 19 }, red16);
    this->driver->recordUserSteps(true);
    // The step has to count from the 20 now in the document and give 22; from the remembered 14 it
    // would give 16. Writing back remembered formatting could also wipe the red on "here",
    // characters 15 to 19, which is why that word is checked after both steps.
    this->call(QStringLiteral("increasefont"));
    for (qsizetype i = 5; i < 8; ++i)
        EXPECT_EQ(this->driver->format(i).size, 22) << i;
    EXPECT_EQ(this->driver->format(4).size, 12);
    EXPECT_EQ(this->driver->format(8).size, 12);
    EXPECT_EQ(this->colours(15, 19), std::vector<Rgb>(4, red16));
    EXPECT_TRUE(this->driver->automaticColour(14));
    this->call(QStringLiteral("decreasefont"));
    for (qsizetype i = 5; i < 8; ++i)
        EXPECT_EQ(this->driver->format(i).size, 20) << i;
    EXPECT_EQ(this->colours(15, 19), std::vector<Rgb>(4, red16));
}

TYPED_TEST(WordContractTest, SpellingErrorsComeFromTheSpellCheckerAndAChangeEditsTheText)
{
    OPEN_OR_SKIP(QStringLiteral("The dgo sat on teh mat."));
    const auto count = this->script({ tell,
        QStringLiteral(
            "  set strtext to count of spelling errors of text object of active document"),
        QStringLiteral("end tell") });
    EXPECT_EQ(count, std::make_pair(QStringLiteral("2"), 0));
    const auto first = this->script({ tell,
        QStringLiteral(
            "    set mistakeRange to spelling error 1 of text object of active document"),
        QStringLiteral("    set strtext to (content of mistakeRange as text)"),
        QStringLiteral("end tell") });
    EXPECT_EQ(first.first, QStringLiteral("dgo"));
    // Errors are numbered from 1, and "dgo" is still uncorrected, so "teh" is the second. The try
    // block hides a failure from the error number; the text compared afterwards is the real check.
    const auto change = this->script({ QStringLiteral("try"), QStringLiteral("  ") + tell,
        QStringLiteral(
            "    set mistakeRange to spelling error 2 of text object of active document"),
        QStringLiteral("    set color index of font object of mistakeRange to black"),
        QStringLiteral("    set content of mistakeRange to \"the\""), QStringLiteral("  end tell"),
        QStringLiteral("end try") });
    EXPECT_EQ(change.second, 0);
    EXPECT_EQ(this->driver->text(), QStringLiteral("The dgo sat on the mat.\r"));
    // The change is a step the user can undo.
    this->driver->undo();
    EXPECT_EQ(this->driver->text(), QStringLiteral("The dgo sat on teh mat.\r"));
}

TYPED_TEST(WordContractTest, SynonymsComeFromTheThesaurus)
{
    OPEN_OR_SKIP(QStringLiteral("A happy day."));
    const QString info
        = QStringLiteral("      set synInfo to get synonym info object item to check "
                         "\"happy\" language ID (language ID of selection)");
    // The script that reads one answer of the synonym info into strtext, "*"-joined.
    const auto ask = [&](const QString &answer) {
        // strtext is emptied before the question is asked, so an error caught by the try block
        // leaves it empty and the checks for a non-empty answer fail. The delimiters are put back
        // after the list is joined, since joining depends on them.
        return this->script({ QStringLiteral("try"), QStringLiteral("   ") + tell,
            QStringLiteral("      set strtext to \"\""), info,
            QStringLiteral("      set strtext to ") + answer,
            QStringLiteral("      set defaultDelim to AppleScript's text item delimiters"),
            QStringLiteral("      set strtext to text items of strtext"),
            QStringLiteral("      set AppleScript's text item delimiters to \"*\""),
            QStringLiteral("      set strtext to strtext as text"),
            QStringLiteral("      set AppleScript's text item delimiters to defaultDelim"),
            QStringLiteral("   end tell"), QStringLiteral("end try") });
    };
    const auto meanings = ask(QStringLiteral("meanings of synInfo"));
    EXPECT_EQ(meanings.second, 0);
    EXPECT_FALSE(meanings.first.isEmpty());
    // Only the first meaning is asked for, and only that it has synonyms is checked: which words
    // come back is left to the thesaurus.
    const auto synonyms = ask(QStringLiteral("get synonym list from synInfo meaning index 1"));
    EXPECT_EQ(synonyms.second, 0);
    EXPECT_FALSE(synonyms.first.isEmpty());
}

}  // namespace
