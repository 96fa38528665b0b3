#include "LibraryFixture.h"

namespace {

// The Pages library's handlers in their order, as its Parts list them ('M': homophone marking).
const std::vector<std::pair<QString, char>> pagesHandlers {
    { "delaysometime()", 0 },
    { "increasefont()", 0 },
    { "decreasefont()", 0 },
    { "setfont(inputstring)", 0 },
    { "colourhomophoneword(wordindex)", 'M' },
    { "blackselection()", 0 },
    { "blackparagraph(paragraphindex)", 0 },
    { "colourword(colourwordindex)", 0 },
    { "colourparagraph(paragraphindex)", 0 },
    { "unhighlightword(wordindex, resetwordcolourred, resetwordcolourgreen, resetwordcolourblue)",
        0 },
    { "highlightwordandunhighlightprevious(colourwordindex, resetwordcolourred, "
      "resetwordcolourgreen, "
      "resetwordcolourblue)",
        0 },
    { "colourrange(inputstart, inputend)", 0 },
    { "resetrange(inputstart, inputend, resetwordcolourred, resetwordcolourgreen, "
      "resetwordcolourblue)",
        0 },
    { "blackrange(inputstart, inputend)", 0 },
    { "colourwordrange(inputstart, inputend)", 0 },
    { "greydocument()", 0 },
    { "blackdocument()", 0 },
    { "getword(inputindex)", 0 },
    { "replacedoublespaces()", 0 },
    { "getwordfromindex(inputindex)", 0 },
    { "getparagraph(paragraphindex)", 0 },
    { "getselectiontype()", 0 },
    { "getwordcolour(wordindex)", 0 },
    { "getalltext()", 0 },
    { "getalltextasis()", 0 },
    { "gettext()", 0 },
    { "settextisselected()", 0 },
    { "getselectedtext()", 0 },
    { "getcaretposition()", 0 },
    { "getselectedtextindices()", 0 },
    { "getwordarray(textIn)", 0 },
    { "theSplit(theString, theDelimiter)", 0 },
    { "replace_chars(this_text, search_string, replacement_string)", 0 },
    { "trim(someText)", 0 },
    { "trimOutPunct(someText, includingSentenceBreaks, trimEnds)", 0 },
};

const char *const pagesProperties[]
    = { "strtext", "inputstring", "inputstart", "inputend", "wordcol", "wordcolred", "wordcolgreen",
          "wordcolblue", "wordnumber", "paragraphnumber", "wordtext", "paragraphtext", "charoffset",
          "paraoffset", "wordcount", "paracount", "endofparagraphindex", "textisselected",
          "textbeforecaret", "selectionstartindex", "selectionendindex" };

using PagesLibraryTest = bridgetest::LibraryTest;

TEST_F(PagesLibraryTest, EachBuildHoldsItsHandlersPropertiesAndLines)
{
    for (bool homophones : { false, true }) {
        bridges::PagesLibrarySettings s;
        s.homophoneMarking = homophones;
        const QStringList source = bridges::pagesLibrarySource(s);
        QStringList expected;
        for (const auto &[h, when] : pagesHandlers)
            if (when != 'M' || homophones)
                expected.append(h);
        EXPECT_EQ(handlersOf(source), expected);
        EXPECT_EQ(source.size(), homophones ? 450 : 440);
        const macos::CompiledScriptSource compiled(source.join(QLatin1Char('\n')));
        QStringList names;
        for (const auto &p : compiled.properties())
            names.append(p.name);
        QStringList expectedNames;
        for (const char *p : pagesProperties)
            expectedNames.append(QLatin1String(p));
        EXPECT_EQ(names, expectedNames);
        build(source);
        // No document text may reach a shell.
        EXPECT_TRUE(source.filter(QStringLiteral("do shell script")).isEmpty());
    }
}

TEST_F(PagesLibraryTest, TheColoursAreScaledIntoTheirSixLines)
{
    bridges::PagesLibrarySettings s;
    s.readingColour = 0xFF0000;
    s.homophoneColour = 0x00C000;
    const QStringList source = bridges::pagesLibrarySource(s);
    EXPECT_EQ(source.filter(QStringLiteral("{65535, 0, 0}")).size(), 5);
    EXPECT_EQ(
        source.filter(QStringLiteral("set color of word wordindex of body text to {0, 49344, 0}"))
            .size(),
        1);
    EXPECT_EQ(
        source.filter(QStringLiteral("set color of body text to {49344, 49344, 49344}")).size(), 1);
    s.readingColour = 0xAB0000FF;  // the top byte does not count
    EXPECT_EQ(bridges::pagesLibrarySource(s).filter(QStringLiteral("{0, 0, 65535}")).size(), 5);
}

}  // namespace
