// What the defaults and the save take from other parts of the program: default voices and
// profile lists by language, highlight palette names, scan result words, and the toolbar
// buttons an edition lacks.
#include "app/mainwindow/SettingsTestSupport.h"
#include "formatting/FormattingFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "reading/ToolbarFacet.h"
#include "reading/VoiceSelectionFacet.h"

namespace {

using settingstest::SettingsTest;

// Adds nothing to the shared settings fixture; its own name only gives these tests a suite of
// their own.
class SettingsNeighboursTest : public SettingsTest
{ };

TEST_F(SettingsNeighboursTest, EachLanguageHasItsDefaultVoiceAndItsFirstProfiles)
{
    startApp();
    // The codes are matched whatever their case: "en-us" and "EN-US" give the same voice. Plain
    // "en" goes with the American voice, not the British one, the three Norwegian codes share one
    // voice, and a language without a row of its own, such as "pt", falls back to the voice of
    // "en-GB".
    const std::pair<const char *, const char *> voices[] = {
        { "en", "Vantra Tom" },
        { "en-us", "Vantra Tom" },
        { "EN-US", "Vantra Tom" },
        { "en-gb", "Vantra Daniel" },
        { "en-GB", "Vantra Daniel" },
        { "sv", "Vantra Alva" },
        { "nl", "Vantra Claire" },
        { "it", "Vantra Luca" },
        { "no", "Vantra Henrik" },
        { "nn", "Vantra Henrik" },
        { "nb", "Vantra Henrik" },
        { "da", "Vantra Sara" },
        { "fr", "Vantra Thomas" },
        { "de", "Vantra Anna" },
        { "es", "Vantra Monica" },
        { "cy", "Gwyneth" },
        { "pt", "Vantra Daniel" },
        { "", "Vantra Daniel" },
    };
    // The streamed code names the failing row, since all rows share one EXPECT line.
    for (const auto &[code, voice] : voices)
        EXPECT_EQ(facets::voiceSelection(main()).GetDefaultVoiceFromLanguage(code), voice) << code;

    // A list is one text joined by commas without spaces and starts with the language itself.
    // English and Welsh stand alone; the others add en-GB, straight after the first entry except
    // for nb and nn, which name each other before it.
    const std::pair<const char *, const char *> lists[] = {
        { "da", "da,en-GB,de" },
        { "de", "de,en-GB,it,fr" },
        { "es", "es,en-GB" },
        { "fr", "fr,en-GB,it,de" },
        { "it", "it,en-GB,fr,de" },
        { "nb", "nb,nn,en-GB" },
        { "nl", "nl,en-GB,de,fr" },
        { "nn", "nn,nb,en-GB" },
        { "sv", "sv,en-GB" },
        { "en", "en" },
        { "en-GB", "en-GB" },
        { "cy", "cy" },
    };
    for (const auto &[code, list] : lists)
        EXPECT_EQ(facets::languages(main()).GetDefaultLanguageListFromLanguage(code), list) << code;
}

TEST_F(SettingsNeighboursTest, HighlightColoursAndScanResultsHaveTheWordsTheSettingsKeep)
{
    startApp();
    // The position in this array is the number of the enum value, so the order is part of the
    // test: 7 must give "gray25" and 16 "white". A new colour needs its name at its own number and
    // a higher loop limit.
    const char *const names[] = { "no highlight", "black", "blue", "bright green", "dark blue",
        "dark red", "dark yellow", "gray25", "gray50", "green", "pink", "red", "teal", "turquoise",
        "violet", "yellow", "white" };
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(facets::formatting(main()).ConvertHighlightColourToString(
                      LectavoMod::HighlightColours(i)),
            names[i]);
    }
    // 17 is the first number past the palette and -1 the last before it; both must give an empty
    // text instead of a neighbour's name.
    EXPECT_EQ(
        facets::formatting(main()).ConvertHighlightColourToString(LectavoMod::HighlightColours(17)),
        "");
    EXPECT_EQ(
        facets::formatting(main()).ConvertHighlightColourToString(LectavoMod::HighlightColours(-1)),
        "");

    using OcravoMod::DocumentTypes;
    // Only 0 to 2 have words of their own beside pdf; 4 and -1 show that numbers outside the known
    // types come out as "pdf" too.
    const std::pair<std::int64_t, const char *> words[]
        = { { 0, "txt" }, { 1, "rtf" }, { 2, "docx" }, { 3, "pdf" }, { 4, "pdf" }, { -1, "pdf" } };
    for (const auto &[type, word] : words)
        EXPECT_EQ(OcravoMod::GetTextForDocumentType(DocumentTypes(type)), word) << type;
    // The way back ignores case, and an unknown word such as "odt" ends at Pdf, the same fallback
    // as for unknown numbers.
    EXPECT_EQ(OcravoMod::GetDocumentTypeFromText("DOCX"), DocumentTypes::Docx);
    EXPECT_EQ(OcravoMod::GetDocumentTypeFromText("odt"), DocumentTypes::Pdf);
}

TEST_F(SettingsNeighboursTest, EachEditionSwitchesOffTheButtonsItLacksAndNothingElse)
{
    // Play, Stop, Scan, Dictate, Font, Spacing, Homophones, Check, Predict, Save Audio, Extras,
    // Dictionary.
    using Flags = std::array<bool, 12>;
    // Each row follows the order of names above, counted from 0. Pomerel, for example, keeps only
    // 6 and 7, Homophones and Check. Dictionary, the last, is off in all four rows.
    const std::pair<LectavoType, Flags> editions[] = {
        { LectavoType::Main, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0 } },
        { LectavoType::SE, { 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0 } },
        { LectavoType::Nerida, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0 } },
        { LectavoType::Pomerel, { 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0 } },
    };
    for (const auto &[edition, expected] : editions) {
        SCOPED_TRACE(int(edition));
        // A new application for each edition, so the window is fetched only after it; flags
        // switched off in one pass must not reach the next.
        startApp(edition);
        frmMain &w = main();
        // Reads the twelve flags afresh at each call, in the same order as the rows above; a
        // changed order here would compare the wrong buttons.
        const auto flags = [&] {
            return Flags { facets::toolbarChoices(w).toolPlayShowing,
                facets::toolbarChoices(w).toolStopShowing,
                facets::toolbarChoices(w).toolScanShowing,
                facets::toolbarChoices(w).toolDictateShowing,
                facets::toolbarChoices(w).toolFontShowing,
                facets::toolbarChoices(w).toolSpacingShowing,
                facets::toolbarChoices(w).toolHomophonesShowing,
                facets::toolbarChoices(w).toolCheckShowing,
                facets::toolbarChoices(w).toolPredictShowing,
                facets::toolbarChoices(w).toolSaveAudioShowing,
                facets::toolbarChoices(w).toolExtrasShowing,
                facets::toolbarChoices(w).toolDictionaryShowing };
        };
        facets::toolbar(w).SetBuildToolShowing();
        EXPECT_EQ(flags(), expected);
        // It never switches a flag back on.
        facets::toolbarChoices(w).toolHomophonesShowing = false;
        // A second call with a flag already off: were the flags assigned from the edition instead
        // of only cleared, Homophones would come back on for the editions that have it.
        facets::toolbar(w).SetBuildToolShowing();
        Flags after = expected;
        // Index 6 is Homophones, the flag switched off by hand; the other eleven must stay as the
        // first call left them.
        after[6] = false;
        EXPECT_EQ(flags(), after);
    }
}

}  // namespace
