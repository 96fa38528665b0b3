/*
 * Builds the script library for PowerPoint from its settings, calls its handlers by name and
 * checks both their answers and what they did to a model of the application. Answers come back
 * through script properties such as strtext, which keep their value until a handler writes them
 * again, so the order of calls within a test matters. SetUp builds a library with default settings
 * over two slides, and a test that needs other settings or fresh script state builds again. The
 * last test leaves the library aside and reads TextEdit's front document through a bridge
 * function.
 */
#include "LibraryFixture.h"
#include "bridges/SlideItems.h"
#include "core/GlobalMod.h"
#include "platform/apps/docapps/PowerPointApplication.h"
#include "platform/apps/docapps/TextEditApplication.h"

namespace {

using docapps::PowerPointApplication;
using docapps::Rgb;

// The PowerPoint library's handlers in the order the program relies on ('H': Highlight tab shown).
const std::vector<std::pair<QString, char>> powerPointHandlers {
    { "movetonextslide()", 0 },
    { "colourword(shapeNumber, sentenceNumber, wordNumber)", 'H' },
    { "coloursentence(shapeNumber, sentenceNumber)", 'H' },
    { "colourshape(shapeNumber)", 'H' },
    { "undocolour()", 'H' },
    { "getshapeindex()", 0 },
    { "getslidetext()", 0 },
    { "getshapesentences(shapeNumber)", 0 },
    { "getshapewords(shapeNumber, sentenceNumber)", 0 },
    { "getselectiontype()", 0 },
    { "replace_chars(this_text, search_string, replacement_string)", 0 },
    { "convertListToString(theList, theDelimiter)", 0 },
};

class PowerPointLibraryTest : public bridgetest::LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ppt = run<PowerPointApplication>();
        // The middle shape has no text, so shape numbers and positions in a list of sentences
        // drift apart: the box is shape 3 but holds the third sentence only because shape 1 has
        // two.
        ppt->addSlide(
            { QStringLiteral("Title one. Title two."), std::nullopt, QStringLiteral("Box text.") });
        ppt->addSlide({ QStringLiteral("Second slide.") });
        build(bridges::powerPointLibrarySource({}));
    }
    std::shared_ptr<PowerPointApplication> ppt;
};

TEST_F(PowerPointLibraryTest, EachBuildHoldsItsHandlersAndTheColourUnscaled)
{
    for (bool tab : { false, true }) {
        bridges::PowerPointLibrarySettings s;
        s.tabHighlightShowing = tab;
        // 0xFF8000 is red 255, green 128, blue 0, and the source must carry just these numbers;
        // the Word library scales its colours up instead.
        s.readingColour = 0xFF8000;
        const QStringList source = bridges::powerPointLibrarySource(s);
        QStringList expected;
        for (const auto &[h, when] : powerPointHandlers)
            if (when != 'H' || tab)
                expected.append(h);
        EXPECT_EQ(handlersOf(source), expected);
        build(source);
        // Three lines set the reading colour when the tab shows. Without the tab no line may
        // mention it.
        EXPECT_EQ(source.filter(QStringLiteral("to {255, 128, 0}")).size(), tab ? 3 : 0);
    }
    EXPECT_FALSE(
        bridges::powerPointLibrarySource({}).filter(QStringLiteral("{0, 0, 255}")).isEmpty());
}

TEST_F(PowerPointLibraryTest, SlideItemsStartAtTheSelectedShape)
{
    struct
    {
        std::vector<PPTItem> pptItemArray;
        std::int64_t pptCurrentItemIndex = 0;
        std::int64_t pptCurrentWordNumber = 0;
    } items;
    ppt->selectionType = PowerPointApplication::SelectionType::Text;
    ppt->selectedShape = 3;
    // Offsets count from 1, so 4 is the blank after "Box", which still counts to the first word.
    ppt->selectionOffset = 4;
    bridges::SetupPowerPointSlideInfo(
        library.get(), items.pptItemArray, items.pptCurrentItemIndex, items.pptCurrentWordNumber);
    // The items are "Title one.", "Title two." and "Box text."; the shape without text adds none.
    // The current index counts from 0, while shape, sentence and word numbers count from 1.
    ASSERT_EQ(items.pptItemArray.size(), 3u);
    EXPECT_EQ(items.pptItemArray[1].sentenceText, "Title two.");
    EXPECT_EQ(items.pptItemArray[2].shapeNumber, 3);
    EXPECT_EQ(items.pptItemArray[2].sentenceNumber, 1);
    EXPECT_EQ(items.pptCurrentItemIndex, 2);
    EXPECT_EQ(items.pptCurrentWordNumber, 1);
    ppt->selectionType = PowerPointApplication::SelectionType::None;
    bridges::SetupPowerPointSlideInfo(
        library.get(), items.pptItemArray, items.pptCurrentItemIndex, items.pptCurrentWordNumber);
    EXPECT_EQ(items.pptItemArray.size(), 3u);  // built anew, not appended
    EXPECT_EQ(items.pptCurrentItemIndex, 0);
}

TEST_F(PowerPointLibraryTest, ListsAndSelectionAnswers)
{
    call(QStringLiteral("getslidetext"));
    // The shape without text still gets its place, as an empty piece between two separators, so a
    // piece's position gives its shape number.
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Title one. Title two.   |*|      |*|   Box text.");
    callWithInts(QStringLiteral("getshapewords"), { 1, 2 });
    // A blank belongs to the word before it, and the full stop is a word of its own.
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Title    |*|   two   |*|   .");
    // A shape without text, a sentence number past the end and a shape that does not exist give an
    // empty answer.
    callWithInts(QStringLiteral("getshapesentences"), { 2 });
    EXPECT_EQ(prop(QStringLiteral("strtext")), "");
    callWithInts(QStringLiteral("getshapewords"), { 1, 9 });
    EXPECT_EQ(prop(QStringLiteral("strtext")), "");
    callWithInts(QStringLiteral("getshapesentences"), { 7 });
    EXPECT_EQ(prop(QStringLiteral("strtext")), "");
    ppt->selectionType = PowerPointApplication::SelectionType::Text;
    ppt->selectedShape = 1;
    ppt->selectionOffset = 1;
    ppt->selectionLength = 5;
    call(QStringLiteral("getselectiontype"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "Title");
    ppt->hasPresentation = false;  // a failing test answers no selection, not the old text
    call(QStringLiteral("getselectiontype"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "@noselection@");
}

TEST_F(PowerPointLibraryTest, ColouredWordsGetTheirOwnColoursBack)
{
    // Offset 6 lies in "one", the second word. Giving it alone a colour of its own shows that
    // undocolour restores word by word and not with one colour for all.
    ppt->shape(0, 1).text.format(6).colour = { 9, 9, 9 };
    for (int w : { 1, 2, 3 })
        callWithInts(QStringLiteral("colourword"), { 1, 1, w });
    EXPECT_EQ(ppt->shape(0, 1).text.format(6).colour, (Rgb { 0, 0, 255 }));
    call(QStringLiteral("undocolour"));
    EXPECT_EQ(ppt->shape(0, 1).text.format(6).colour, (Rgb { 9, 9, 9 }));
    EXPECT_EQ(ppt->shape(0, 1).text.format(0).colour, Rgb {});
    EXPECT_EQ(prop(QStringLiteral("gCurrentWord")), "");
    callWithInts(QStringLiteral("colourword"), { 1, 1, 12 });  // past the sentence's end
    EXPECT_EQ(prop(QStringLiteral("gCurrentSentence")), "1");
    callWithInts(QStringLiteral("coloursentence"), { 1, 2 });
    EXPECT_EQ(ppt->shape(0, 1).text.format(11).colour, (Rgb { 0, 0, 255 }));
    call(QStringLiteral("undocolour"));
    EXPECT_EQ(ppt->shape(0, 1).text.format(11).colour, Rgb {});
    // Two undocolour calls followed a colouring, yet the model counts a single undo.
    EXPECT_EQ(ppt->undos, 1);
}

TEST_F(PowerPointLibraryTest, SlidesMoveOnUntilTheLast)
{
    call(QStringLiteral("movetonextslide"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "");
    // viewSlide counts from 0, so 1 is the second and last slide; the next call answers the end
    // mark and leaves the view there.
    EXPECT_EQ(ppt->viewSlide, 1);
    call(QStringLiteral("movetonextslide"));
    EXPECT_EQ(prop(QStringLiteral("strtext")), "***END***");
    EXPECT_EQ(ppt->viewSlide, 1);
    // A fresh library: undocolour finds no shape 0 and changes nothing.
    build(bridges::powerPointLibrarySource({}));
    call(QStringLiteral("undocolour"));
    EXPECT_EQ(ppt->undos, 0);
}

// The first entry of documents is the front one. A TextEdit without documents and one that is not
// running both give an empty text.
TEST_F(PowerPointLibraryTest, TextEditsFrontDocumentOrNothing)
{
    auto textEdit = run<docapps::TextEditApplication>();
    EXPECT_EQ(bridges::GetAllTextEditText(), "");
    textEdit->documents = QStringList { QStringLiteral("Front text"), QStringLiteral("Back") };
    EXPECT_EQ(bridges::GetAllTextEditText(), "Front text");
    macos::unregisterScriptableApplication(QStringLiteral("TextEdit"));
    EXPECT_EQ(bridges::GetAllTextEditText(), "");
}

}  // namespace
