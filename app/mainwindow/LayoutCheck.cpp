/*
 * Builds the inner tab panel tpCheck with its lists, buttons and labels, and binds references to
 * them. createCheckControls runs in two stretches, which LayoutFacet::CreateControls puts into its
 * first and second creation groups, and the second needs controls made by the first. Controls are
 * linked by name: the helpers look up a parent with find, and the constructor of
 * LayoutCheckControls finds its members the same way. Both stretches must therefore have run
 * before that constructor, which LayoutFacet ensures through its first base class.
 */
#include "mainwindow/LayoutCheck.h"

#include "core/AppTexts.h"
#include "partner/NeridaModTexts.h"

namespace layout {

namespace {

// Looks tpCheck up by name at each call, so both stretches can use it without sharing a reference;
// tpCheck must have been made first.
Place on(fw::DesktopWindow &window, int panel)
{
    return { &find<fw::DesktopTabPanel>(window, "tpCheck"), panel };
}

// The lists of this panel: a row height of 22 and a focus ring.
fw::DesktopListBox &checkList(
    fw::DesktopWindow &window, const char *name, Place at, Box box, int tab, int columns)
{
    auto &l = listBox(window, name, at, box, tab, columns);
    l.setDefaultRowHeight(22);
    l.setHasFocusRing(true);
    return l;
}

// A wheel in the middle of its list, hidden until the list loading shows it.
void listWheel(fw::DesktopWindow &window, const char *name, const char *list, Box box)
{
    // The parent is the list, yet the box stays in window coordinates: lstHomophones starts at 65
    // and is 226 high, so its middle is at 178, and its wheel starts at 170 and is 16 high, with
    // the same middle.
    auto &wheel = make<fw::DesktopProgressWheel>(
        window, name, { &find<fw::DesktopListBox>(window, list) }, box, 0);
    wheel.setLockRight(true);
    wheel.setAllowTabStop(false);
    wheel.setVisible(false);
}

fw::DesktopSegmentedButton &segments(fw::DesktopWindow &window, const char *name, Place at, Box box,
    int tab, std::initializer_list<const char *> icons)
{
    auto &s = make<fw::DesktopSegmentedButton>(window, name, at, box, tab);
    addIconSegments(s, icons);
    return s;
}

void createFirst(fw::DesktopWindow &window)
{
    auto &check = make<fw::DesktopTabPanel>(window, "tpCheck",
        { &find<fw::DesktopTabPanel>(window, "tpSettings"), CheckPanel }, { 23, 37, 502, 298 }, 0);
    // One string defines the tabs, separated by carriage returns. The caption order must agree
    // with the panel numbers passed to on, or controls land under the wrong tab.
    check.setTabDefinition(AppTexts::strHomophones() + QLatin1Char('\r')
        + NeridaMod::strNRUserWords() + QLatin1Char('\r') + AppTexts::strSpelling()
        + QLatin1Char('\r') + NeridaMod::strNRDialect() + QLatin1Char('\r')
        + NeridaMod::strNRDictionaries());
    check.setTabSize(fw::DesktopTabPanel::TabSizes::Small);
    check.setSelectedPanelIndex(0);

    // Tab position 2 although made first here: lstHomophones takes 0, segAddRemoveHomophones, made
    // only in createRest, takes 1, and the example box 3.
    pushButton(window, "btnHomophoneColour", on(window, HomophonesPanel), { 140, 299, 199, 20 }, 2,
        AppTexts::strHomophoneColour());

    auto &homophones = checkList(
        window, "lstHomophones", on(window, HomophonesPanel), { 35, 65, 486, 226 }, 0, 4);
    // The widths add up to 215% of the list, about 1045 points for a width of 486, so the
    // description column runs past the right edge and needs the horizontal scrollbar set below.
    homophones.setColumnWidths(QStringLiteral("5%, 20%,40%,150%"));
    homophones.setHasHeader(true);
    homophones.setHeaderAt(fw::DesktopListBox::AllColumns,
        headings({ QStringLiteral(" "), AppTexts::strHomophone(), AppTexts::strAlternatives(),
            AppTexts::strDescription() }));
    homophones.setColumnsResizable(true);
    homophones.setHasHorizontalScrollbar(true);

    listWheel(window, "waitHomophones", "lstHomophones", { 264, 170, 16, 16 });
    exampleBox(
        window, "rctHomophoneExample", on(window, HomophonesPanel), { 348, 299, 169, 20 }, 3);
}

void createRest(fw::DesktopWindow &window)
{
    // The label lies inside the box made in createFirst: one point in from the left, top and
    // bottom, with both right edges at 517.
    lineLabel(window, "lblHomophoneExample",
        { &find<fw::DesktopRectangle>(window, "rctHomophoneExample") }, { 349, 300, 168, 18 }, 0,
        AppTexts::strHomophoneExample(), fw::TextAlignments::Center, kBlack);

    // Tab positions run on across the User Words and Spelling panels: the user word controls take
    // 4 to 8, this list 9, its segments 10 and btnReport 11.
    auto &spellings
        = checkList(window, "lstSpellings", on(window, SpellingPanel), { 39, 69, 480, 217 }, 9, 2);
    spellings.setColumnWidths(QStringLiteral("50%,50%"));
    spellings.setHasHeader(true);
    spellings.setHeaderAt(fw::DesktopListBox::AllColumns,
        headings({ AppTexts::strMisspeltWord(), AppTexts::strCorrection() }));
    spellings.setColumnsResizable(true);
    // The two columns start at exactly the list's width, but they can be dragged wider, so the
    // scrollbar is still on.
    spellings.setHasHorizontalScrollbar(true);

    listWheel(window, "waitSpellings", "lstSpellings", { 263, 169, 16, 16 });
    pushButton(window, "btnReport", on(window, SpellingPanel), { 343, 298, 171, 20 }, 11,
        AppTexts::strSpellingReport());

    auto &userWords = checkList(
        window, "lstUserWords", on(window, UserWordsPanel), { 223, 77, 282, 209 }, 6, 1);
    userWords.setHasHorizontalScrollbar(false);

    auto &userWordLists = checkList(
        window, "lstUserWordLists", on(window, UserWordsPanel), { 43, 75, 166, 209 }, 4, 2);
    userWordLists.setColumnWidths(QStringLiteral("15%, 85%"));
    userWordLists.setHasHorizontalScrollbar(false);

    checkBox(window, "chkCorrectDialect", on(window, DialectPanel), { 105, 85, 347, 20 }, 1,
        NeridaMod::strNRCorrectDialect());

    auto &dialect
        = checkList(window, "lstDialect", on(window, DialectPanel), { 105, 117, 347, 128 }, 2, 2);
    dialect.setColumnWidths(QStringLiteral("50%,50%"));
    dialect.setHasHeader(true);
    dialect.setHeaderAt(fw::DesktopListBox::AllColumns,
        headings({ NeridaMod::strNRCounty(), NeridaMod::strNRMunicipal() }));
    dialect.setHasHorizontalScrollbar(false);

    auto &dictionaries = checkList(
        window, "lstDictionaries", on(window, DictionariesPanel), { 83, 86, 383, 220 }, 0, 2);
    dictionaries.setColumnWidths(QStringLiteral("5%,95%"));
    dictionaries.setLockRight(true);
    dictionaries.setHasHorizontalScrollbar(false);

    // Widths follow the number of icons at 28 points each: 56 for two, 84 for three.
    segments(window, "segAddRemoveDialect", on(window, DialectPanel), { 103, 257, 56, 20 }, 4,
        { "plus", "minus" });
    segments(window, "segAddRemoveHomophones", on(window, HomophonesPanel), { 35, 299, 56, 20 }, 1,
        { "plus", "minus" });
    segments(window, "segAddRemoveSpellings", on(window, SpellingPanel), { 43, 298, 56, 20 }, 10,
        { "plus", "minus" });
    // With the import icon in the middle, minus is the third segment here but the second in the
    // two-icon controls; a handler that goes by position must tell them apart.
    segments(window, "segAddRemoveUserWordLists", on(window, UserWordsPanel), { 43, 298, 84, 20 },
        5, { "plus", "nerida_import_wordlist", "minus" });
    segments(window, "segAddRemoveUserWords", on(window, UserWordsPanel), { 221, 298, 84, 20 }, 7,
        { "plus", "nerida_import_wordlist", "minus" });
    segments(window, "segAddRemoveUserWordsSchool", on(window, UserWordsPanel),
        { 317, 298, 56, 20 }, 8, { "plus", "minus" });
}

}  // namespace

void createCheckControls(fw::DesktopWindow &window, Stretch stretch)
{
    if (stretch == Stretch::First)
        createFirst(window);
    else
        createRest(window);
}

}  // namespace layout

// Each string must equal the name given at creation, so renaming a control means changing both
// places. References cannot be bound later, hence the need for the complete set of controls here.
LayoutCheckControls::LayoutCheckControls(fw::DesktopWindow &window)
    : tpCheck(layout::find<fw::DesktopTabPanel>(window, "tpCheck"))
    , btnHomophoneColour(layout::find<fw::DesktopButton>(window, "btnHomophoneColour"))
    , lstHomophones(layout::find<fw::DesktopListBox>(window, "lstHomophones"))
    , waitHomophones(layout::find<fw::DesktopProgressWheel>(window, "waitHomophones"))
    , rctHomophoneExample(layout::find<fw::DesktopRectangle>(window, "rctHomophoneExample"))
    , lblHomophoneExample(layout::find<fw::DesktopLabel>(window, "lblHomophoneExample"))
    , lstSpellings(layout::find<fw::DesktopListBox>(window, "lstSpellings"))
    , waitSpellings(layout::find<fw::DesktopProgressWheel>(window, "waitSpellings"))
    , btnReport(layout::find<fw::DesktopButton>(window, "btnReport"))
    , lstUserWords(layout::find<fw::DesktopListBox>(window, "lstUserWords"))
    , lstUserWordLists(layout::find<fw::DesktopListBox>(window, "lstUserWordLists"))
    , chkCorrectDialect(layout::find<fw::DesktopCheckBox>(window, "chkCorrectDialect"))
    , lstDialect(layout::find<fw::DesktopListBox>(window, "lstDialect"))
    , lstDictionaries(layout::find<fw::DesktopListBox>(window, "lstDictionaries"))
    , segAddRemoveDialect(layout::find<fw::DesktopSegmentedButton>(window, "segAddRemoveDialect"))
    , segAddRemoveHomophones(
          layout::find<fw::DesktopSegmentedButton>(window, "segAddRemoveHomophones"))
    , segAddRemoveSpellings(
          layout::find<fw::DesktopSegmentedButton>(window, "segAddRemoveSpellings"))
    , segAddRemoveUserWordLists(
          layout::find<fw::DesktopSegmentedButton>(window, "segAddRemoveUserWordLists"))
    , segAddRemoveUserWords(
          layout::find<fw::DesktopSegmentedButton>(window, "segAddRemoveUserWords"))
    , segAddRemoveUserWordsSchool(
          layout::find<fw::DesktopSegmentedButton>(window, "segAddRemoveUserWordsSchool"))
{ }
