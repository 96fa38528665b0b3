// The main window's stored properties right after it is made, before any settings are loaded:
// the starting values the settings loading and every subsystem count on. The expected values
// are the documented starting values, written out here rather than read from the facets.
#include "app/support/AppFixture.h"
#include "core/App.h"
#include "core/GlobalMod.h"
#include "core/LectavoMod.h"
#include "mainwindow/frmMain.h"
#include "reading/ReadingFacet.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

using Value = std::variant<bool, std::int64_t, double, QString>;

// Turns a property of any supported type into a Value, so that one table can hold flags, whole
// numbers, fractions and strings. The alternative is chosen by the property's own type: a bool
// becomes alternative 0, an integer 1, a double 2 and a QString 3. A type that fits none of the
// four does not compile here.
template <typename T> Value toValue(const T &v)
{
    // A scoped enumeration does not convert to a number by itself, so it is cast; highlightType
    // therefore compares as the whole number 0. The choice is made at compile time, and the branch
    // not taken is never instantiated for T.
    if constexpr (std::is_enum_v<T>)
        return static_cast<std::int64_t>(v);
    else
        return Value(v);
}

// Used for the failure message only. Strings get quotation marks, so an empty one still shows as
// "". A double is printed with six decimals, 440.0 as 440.000000, so two values that differ by
// less can look alike in the message although the comparison told them apart.
std::string describe(const Value &v)
{
    // The return type is spelled out because std::visit needs the same one for every alternative;
    // left to deduction, the bool branch would give a const char pointer.
    return std::visit(
        [](const auto &x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // The order of the branches matters: std::to_string does not accept a QString, and it
            // would print a bool as 1 or 0, so both are dealt with before the numbers.
            if constexpr (std::is_same_v<T, QString>)
                return '"' + x.toStdString() + '"';
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else
                return std::to_string(x);
        },
        v);
}

// One row of the table of starting values: how to read a property from a window, and the value it
// must have there.
struct Start
{
    // The name is kept as a bare pointer, so it must outlive the row; the string literals made by
    // START do.
    Start(const char *n, Value (*r)(frmMain &), Value e)
        : name(n)
        , read(r)
        , expected(std::move(e))
    { }
    const char *name;
    // A plain function pointer: a lambda converts to it only when it captures nothing, so a row
    // depends on nothing but the window passed in.
    Value (*read)(frmMain &w);
    Value expected;
};

// Builds a row from the property's name. START(maxSettingsHeight, 440.0) gives the name
// "maxSettingsHeight", a reader returning toValue(w.maxSettingsHeight) and the expected Value
// 440.0. The literal must have the property's kind: 0 in place of 0.0 for a double would be stored
// as a whole number and fail the comparison of types.
#define START(prop, value)                                                                         \
    Start(                                                                                         \
        #prop,                                                                                     \
        [](frmMain &w) {                                                                           \
            return toValue(w.prop);                                                                \
        },                                                                                         \
        Value(value))
// For properties that start true; one that starts false is written with START and false.
#define FLAG(prop) START(prop, true)
// For integers and enumerations alike, since toValue brings both to std::int64_t. The braces make
// a fractional constant a compile error instead of cutting it off.
#define NUMBER(prop, n) START(prop, std::int64_t { n })

// Every property that starts at something other than false, 0, 0.0, "", black, nil or an empty
// list, and a sample of those that start at zero (enumerations as their stored numbers).
const Start kStarts[] = {
    FLAG(characterWavMale),
    FLAG(lectavoHasFocus),
    FLAG(dialectEnabled),
    FLAG(frmCheckExpanded),
    FLAG(listenForKeyPresses),
    FLAG(naturalStop),
    FLAG(newSentence),
    FLAG(showCaptions),
    FLAG(speakCheckOnHover),
    FLAG(toolbarButtonSizeRegular),
    FLAG(tabCheckDialectShowing),
    FLAG(tabCheckDictionariesShowing),
    FLAG(tabCheckHomophonesShowing),
    FLAG(tabCheckShowing),
    FLAG(tabCheckSpellingsShowing),
    FLAG(tabCheckUserWordsShowing),
    FLAG(tabHighlightShowing),
    FLAG(tabPredictGeneralShowing),
    FLAG(tabPredictShowing),
    FLAG(tabPredictTrainingShowing),
    FLAG(tabPredictWindowShowing),
    FLAG(tabScanShowing),
    FLAG(tabViewShowing),
    FLAG(toolCheckShowing),
    FLAG(toolDictateShowing),
    FLAG(toolDictionaryShowing),
    FLAG(toolExtrasShowing),
    FLAG(toolFontShowing),
    FLAG(toolHomophonesShowing),
    FLAG(toolPlayShowing),
    FLAG(toolPredictShowing),
    FLAG(toolSaveAudioShowing),
    FLAG(toolScanShowing),
    FLAG(toolSpacingShowing),
    FLAG(toolStopShowing),
    NUMBER(checkTabSpellingIndex, 1),
    NUMBER(currentScreenCount, 1),
    NUMBER(loadingCount, 1),
    NUMBER(dictateStartPosition, -1),
    NUMBER(speakingNumberLength, -1),
    NUMBER(wordsToSpeakIndex, -1),
    // The panel order of the settings pane.
    NUMBER(settingsTabSpeechIndex, 0),
    NUMBER(settingsTabHighlightIndex, 1),
    NUMBER(settingsTabViewIndex, 2),
    NUMBER(settingsTabCheckIndex, 3),
    NUMBER(settingsTabPredictIndex, 4),
    NUMBER(settingsTabScanIndex, 5),
    START(maxSettingsHeight, 440.0),
    START(currentUserWordListID, QStringLiteral("cat_none")),
    START(prefFileStart, QStringLiteral("com.vantra.Lectavo.")),
    START(prefFileStartNoLang, QStringLiteral("com.vantra.Lectavo.")),

    // Not the Spelling panel's place among all five Check panels (2).
    NUMBER(checkTabHomophoneIndex, 0),
    START(loading, false),
    START(programLoaded, false),
    START(switchingLanguageProfiles, false),
    START(bPredicting, false),
    START(characterWav, false),
    START(settingsShown, false),
    START(tablesChanged, false),
    START(windowHasMoved, false),
    NUMBER(currentVoiceNameIndex, 0),
    NUMBER(pages_currentwordindex, 0),
    NUMBER(undoMonitor, 0),
    START(pagesVersion, 0.0),
    START(minBoundsHeight, 0.0),
    START(HoverMouseX, 0.0),
    START(stringToSpeak, QString()),
    START(compWordXML, QString()),
    START(echoWordText, QString()),
    NUMBER(highlightType, 0),
    NUMBER(currentVoiceStatus, 0),
    NUMBER(lastVoiceStatus, 0),
    NUMBER(currentApplicationType, 0),
    NUMBER(currentSpeakingApplication, 0),
    NUMBER(readingHighlightBackColour, 0),
    NUMBER(exampleBoxClicked, 0),
    NUMBER(highlightLocation, 0),
    NUMBER(textColourType, 0),
};

// A row for properties that Value cannot hold, such as lists, references, folder items and
// colours. It answers only yes or no, so a failure names the property but not what was found in
// it.
struct Check
{
    Check(const char *n, bool (*h)(frmMain &))
        : name(n)
        , holds(h)
    { }
    const char *name;
    // True while the property is still in its starting state.
    bool (*holds)(frmMain &w);
};

#define EMPTY(prop)                                                                                \
    Check(#prop, [](frmMain &w) {                                                                  \
        return w.prop.empty();                                                                     \
    })
// Compares with nullptr, so it suits raw and smart pointers alike.
#define NIL(prop)                                                                                  \
    Check(#prop, [](frmMain &w) {                                                                  \
        return w.prop == nullptr;                                                                  \
    })
// Asks the item itself through isNull(), where NIL compares the property with nullptr.
#define NO_ITEM(prop)                                                                              \
    Check(#prop, [](frmMain &w) {                                                                  \
        return w.prop.isNull();                                                                    \
    })
#define BLACK(prop)                                                                                \
    Check(#prop, [](frmMain &w) {                                                                  \
        return w.prop == fw::Color::RGB(0, 0, 0);                                                  \
    })

// The rows are independent of each other, and the test walks the whole table, so a new row needs
// no change elsewhere.
const Check kChecks[] = {
    // Every list is there and empty, so code may append to it at once.
    EMPTY(compoundWordList),
    EMPTY(extrasFiles),
    EMPTY(extrasFilesOnQuit),
    EMPTY(extrasFilesOnStartup),
    EMPTY(languageProfileList),
    EMPTY(pages_alltext),
    EMPTY(pagesSentences),
    EMPTY(phoneticRules),
    EMPTY(picturesArray),
    EMPTY(pptItemArray),
    EMPTY(predictionBasicContenderList),
    EMPTY(predictionContenderList),
    EMPTY(predictionIgnoreList),
    EMPTY(selectedHomophoneEntry),
    EMPTY(selectedSpellingEntry),
    EMPTY(tooltipDictionaryList),
    EMPTY(ttsVoiceList),
    Check("wordsToSpeak",
        [](frmMain &w) {
            // This list is reached through a pointer, which EMPTY does not handle. The pointer is
            // tested first, so a missing list fails the check instead of being dereferenced.
            return facets::reading(w).wordsToSpeak && facets::reading(w).wordsToSpeak->empty();
        }),

    NIL(acapela),
    NIL(cerence),
    NIL(cereproc),
    NIL(nssp),
    NIL(sonwell),
    NIL(currentVoice),
    NIL(aEvents),
    NIL(eventMonitor),
    NIL(hotKeyF1),
    NIL(hotKeyF5),
    NIL(e),
    NIL(cPanel),
    NIL(languageButton),
    NIL(morePlayButton),
    NIL(tlb),
    NIL(win),
    NIL(toolPlay),
    NIL(toolSettings),
    NIL(toolStop),
    NIL(lectavoWordScript),
    NIL(lectavoPagesScript),
    NIL(lectavoPowerpointScript),
    NIL(spellingDB),
    NIL(predictDBBase),
    NIL(predictDBSubject),
    NIL(compWordXMLdoc),
    NIL(dictionaryXMLdoc),
    NIL(spellingsReportXMLDoc),
    NIL(userWordsXMLdoc),
    NIL(usbSettingsDictionary),
    NIL(userPrefs),
    NIL(regExTemp),
    NIL(regExCurrency),
    NIL(regExPunctuation),
    NO_ITEM(appSupportFolder),
    NO_ITEM(preferencesFolder),
    NO_ITEM(usbPrefsFile),
    NO_ITEM(folivoFile),
    NO_ITEM(msWordLocation),
    NO_ITEM(applePagesLocation),
    NO_ITEM(pomerelFolder),
    NO_ITEM(cerenceFolder),
    NO_ITEM(dictionaryFile),
    NO_ITEM(predictFileBase),
    NO_ITEM(saveToAudioFile),
    NO_ITEM(wavSoundsFolderMale),
    NO_ITEM(userWordsFile),

    BLACK(pages_originalwordcolour),
    BLACK(predictionBackgroundColour),
    BLACK(predictionBackgroundColourDM),
    BLACK(predictionForegroundColour),
    BLACK(predictionForegroundColourDM),
};

// GoogleTest makes a new fixture object and calls SetUp for each test, so each of the two tests
// below starts an app of its own.
class StoredPropertiesTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base's SetUp, so that one has to be called by hand, and before
        // the app starts.
        AppTest::SetUp();
        // Makes and opens the window; the start-up waits for the clock, which stays still.
        startApp();
    }
};

TEST_F(StoredPropertiesTest, StartingValuesBeforeTheSettingsLoad)
{
    frmMain &w = app->mainWindow();
    // The expectations in the loop do not end the test, so one run reports every property that is
    // off.
    for (const Start &s : kStarts) {
        // Adds the property's name to any failure in this round of the loop; the expectations
        // themselves do not mention it.
        SCOPED_TRACE(s.name);
        // Read once, so that both expectations and the message speak of the same value.
        const Value actual = s.read(w);
        // Variants holding different alternatives are unequal even when their numbers agree. A
        // double 0.0 against a whole 0 fails both expectations, and this one tells that the type
        // is the reason.
        EXPECT_EQ(actual.index(), s.expected.index()) << "of another type";
        // Doubles are compared exactly, without a tolerance; the values in the table, 440.0 and
        // 0.0, have exact binary forms.
        EXPECT_TRUE(actual == s.expected)
            << describe(actual) << ", expected " << describe(s.expected);
    }
}

TEST_F(StoredPropertiesTest, ListsEmptyReferencesNilColoursBlack)
{
    frmMain &w = app->mainWindow();
    for (const Check &c : kChecks)
        EXPECT_TRUE(c.holds(w)) << c.name;
}

// The numbers of the enumerations are what settings store and rules compare.
TEST(LectavoModNumbers, StoredNumbersOfTheMembers)
{
    using namespace LectavoMod;
    // The expected numbers are literals, so renumbering a listed member fails its row. The rows
    // are a sample: VoiceStatus, for instance, is pinned at 0, 1, 2, 5, 6 and 7. No app is needed,
    // hence TEST without a fixture.
    const struct
    {
        // Serves the failure message only; the number checked comes from the cast beside it, so
        // the two must name the same member.
        const char *member;
        std::int64_t actual;
        std::int64_t expected;
    } members[] = {
        { "HighlightExample", std::int64_t(ExampleBoxType::HighlightExample), 0 },
        { "PredictExample", std::int64_t(ExampleBoxType::PredictExample), 1 },
        { "DocumentHighlight", std::int64_t(HighlightLocations::DocumentHighlight), 0 },
        { "ReadingHighlight", std::int64_t(HighlightLocations::ReadingHighlight), 1 },
        { "Idle", std::int64_t(VoiceStatus::Idle), 0 },
        { "ReadingDocument", std::int64_t(VoiceStatus::ReadingDocument), 1 },
        { "SavingAudio", std::int64_t(VoiceStatus::SavingAudio), 2 },
        { "HoverAndCaptions", std::int64_t(VoiceStatus::HoverAndCaptions), 5 },
        { "TypingEchoLetter", std::int64_t(VoiceStatus::TypingEchoLetter), 6 },
        { "VoiceTest", std::int64_t(VoiceStatus::VoiceTest), 7 },
        { "None", std::int64_t(HighlightColours::None), 0 },
        { "BrightGreen", std::int64_t(HighlightColours::BrightGreen), 3 },
        { "Gray50", std::int64_t(HighlightColours::Gray50), 8 },
        { "Yellow", std::int64_t(HighlightColours::Yellow), 15 },
        { "White", std::int64_t(HighlightColours::White), 16 },
        { "DocumentFont", std::int64_t(ColourType::DocumentFont), 0 },
        { "HighlightText", std::int64_t(ColourType::HighlightText), 1 },
        { "PredictBack", std::int64_t(ColourType::PredictBack), 4 },
    };
    for (const auto &m : members)
        EXPECT_EQ(m.actual, m.expected) << m.member;
}

}  // namespace
