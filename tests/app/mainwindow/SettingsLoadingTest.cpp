// The settings loading from stored values to the window's properties and controls: the
// toolbar per edition, speech and reading options, highlight colours, window places, the
// sections' guards, a profile change.
#include "app/mainwindow/SettingsLoadingFixture.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Dictionary.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Screens.h"
#include "platform/framework/StatusItem.h"
#include "reading/ReadingFacet.h"

namespace {

using loadtest::SettingsLoadingTest;

// One flag for each toolbar button. The order of the members is a contract: flagsOf and the rows
// of the edition table fill them by position, and as all of them are bool the compiler would not
// notice two that changed places.
struct ToolbarFlags
{
    bool play, stop, scan, dictate, font, spacing, homophones, check, predict, saveAudio, extras,
        dictionary;
    bool operator==(const ToolbarFlags &) const = default;
};

// Copies the window's flags into one value, so that a whole toolbar is compared in a single
// expectation. The list must follow the declaration order of ToolbarFlags.
ToolbarFlags flagsOf(frmMain &m)
{
    return { facets::toolbarChoices(m).toolPlayShowing, facets::toolbarChoices(m).toolStopShowing,
        facets::toolbarChoices(m).toolScanShowing, facets::toolbarChoices(m).toolDictateShowing,
        facets::toolbarChoices(m).toolFontShowing, facets::toolbarChoices(m).toolSpacingShowing,
        facets::toolbarChoices(m).toolHomophonesShowing, facets::toolbarChoices(m).toolCheckShowing,
        facets::toolbarChoices(m).toolPredictShowing,
        facets::toolbarChoices(m).toolSaveAudioShowing, facets::toolbarChoices(m).toolExtrasShowing,
        facets::toolbarChoices(m).toolDictionaryShowing };
}

// Gives all twelve flags the same value through chained assignments. A button added to
// ToolbarFlags has to be added here as well, or it would enter the load with whatever value it had
// before.
void setAllFlags(frmMain &m, bool on)
{
    facets::toolbarChoices(m).toolPlayShowing = facets::toolbarChoices(m).toolStopShowing
        = facets::toolbarChoices(m).toolScanShowing = facets::toolbarChoices(m).toolDictateShowing
        = on;
    facets::toolbarChoices(m).toolFontShowing = facets::toolbarChoices(m).toolSpacingShowing
        = facets::toolbarChoices(m).toolHomophonesShowing
        = facets::toolbarChoices(m).toolCheckShowing = on;
    facets::toolbarChoices(m).toolPredictShowing = facets::toolbarChoices(m).toolSaveAudioShowing
        = facets::toolbarChoices(m).toolExtrasShowing = on;
    facets::toolbarChoices(m).toolDictionaryShowing = on;
}

// GoogleTest prints both sides of a failed comparison with this, as twelve digits in member order.
// The Pomerel row reads 000000110000: homophones and check on, the rest off.
std::ostream &operator<<(std::ostream &os, const ToolbarFlags &f)
{
    return os << f.play << f.stop << f.scan << f.dictate << f.font << f.spacing << f.homophones
              << f.check << f.predict << f.saveAudio << f.extras << f.dictionary;
}

TEST_F(SettingsLoadingTest, TheToolbarKeysAreReadOnlyForTheButtonsOfTheEdition)
{
    // Every key stored on, every flag off before the load: a flag that ends on was read.
    struct Case
    {
        LectavoType edition;
        bool scanning;
        ToolbarFlags expected;
    };
    constexpr bool T = true, F = false;
    // Turning scanning off in the Main edition changes the third flag alone. The dictionary flag
    // is expected off in each row, and it has no stored key in the list below.
    const Case cases[] = {
        { LectavoType::Main, true, { T, T, T, T, T, T, T, T, T, T, T, F } },
        { LectavoType::Main, false, { T, T, F, T, T, T, T, T, T, T, T, F } },
        { LectavoType::SE, true, { T, T, T, T, F, F, F, F, F, T, F, F } },
        { LectavoType::Nerida, true, { T, T, T, T, F, F, T, T, T, T, F, F } },
        { LectavoType::Pomerel, true, { F, F, F, F, F, F, T, T, F, F, F, F } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.edition));
        SCOPED_TRACE(c.scanning);
        startApp(c.edition);
        for (const char *key :
            { "ShowPlay", "ShowStop", "ShowScan", "ShowDictate", "ShowFont", "ShowSpacing",
                "ShowHomophones", "ShowCheck", "ShowPredict", "ShowSaveAudio", "ShowExtras" })
            store().setBoolValue(QLatin1String(key), true);
        OcravoMod::state().scanningAvailable = c.scanning;
        setAllFlags(main(), false);
        // The dictionary flag starts the other way round from the rest. As each row expects it
        // off, starting it on shows that the load itself clears it; had it started off, a load
        // that never touched it would pass too.
        facets::toolbarChoices(main()).toolDictionaryShowing = true;
        // Called with the tag of a section before that section runs. Resetting the flags right
        // before the view settings means that what the test sees afterwards was set from there on
        // and not by an earlier step of the load.
        settingsload::hooks().beforeSection = [&](const char *tag) {
            // The defaults' registration may switch flags off; the test wants them off.
            if (QLatin1String(tag) == QLatin1String("frmMain.LoadSettings (View settings)")) {
                // Has to repeat both assignments made before the load, with the dictionary flag
                // last, since setAllFlags clears that one as well.
                setAllFlags(main(), false);
                facets::toolbarChoices(main()).toolDictionaryShowing = true;
            }
        };
        load();
        EXPECT_EQ(flagsOf(main()), c.expected);
    }
}

// Two runs store the same two values, both false, and differ in whether the View tab is there.
// With the tab the values reach the properties and the controls. Without it the properties end as
// true in spite of the store, and the controls are left alone.
TEST_F(SettingsLoadingTest, CaptionsAndButtonSizeGoToTheViewTabOnlyWhenItIsThere)
{
    store().setBoolValue(QStringLiteral("ShowCaptions"), false);
    store().setBoolValue(QStringLiteral("ButtonSizeRegular"), false);
    load();
    EXPECT_FALSE(facets::toolbarChoices(main()).showCaptions);
    EXPECT_FALSE(facets::toolbarChoices(main()).toolbarButtonSizeRegular);
    EXPECT_FALSE(facets::viewControls(main()).chkShowCaptions.Value());
    // The two size buttons form a pair: index 0 stands for the regular size and index 1 for the
    // other, so a stored false selects index 1.
    EXPECT_FALSE(facets::viewControls(main()).optButtonSize(0).Value());
    EXPECT_TRUE(facets::viewControls(main()).optButtonSize(1).Value());

    startApp(LectavoType::Main);
    store().setBoolValue(QStringLiteral("ShowCaptions"), false);
    store().setBoolValue(QStringLiteral("ButtonSizeRegular"), false);
    facets::settingsTabs(main()).tabViewShowing = false;
    // The properties start as false, the same as the stored values, so the true expected below can
    // come neither from the store nor from a load that left them as they were.
    facets::toolbarChoices(main()).showCaptions = false;
    facets::toolbarChoices(main()).toolbarButtonSizeRegular = false;
    // The controls are put in the state that contradicts the expected properties. A load that
    // copied the properties to the controls would tick the captions box and move the selection
    // away from index 1.
    facets::viewControls(main()).chkShowCaptions.setValue(false);
    facets::viewControls(main()).optButtonSize(1).setValue(true);
    load();
    EXPECT_TRUE(facets::toolbarChoices(main()).showCaptions);
    EXPECT_TRUE(facets::toolbarChoices(main()).toolbarButtonSizeRegular);
    EXPECT_FALSE(facets::viewControls(main()).chkShowCaptions.Value());
    EXPECT_TRUE(facets::viewControls(main()).optButtonSize(1).Value());
}

// Mixes true and false among the stored options, so that a load which ticked or cleared all the
// boxes alike would fail. The label, the Edit button, the sound folders and the menu check marks
// are not stored themselves but follow from what is.
TEST_F(SettingsLoadingTest, TheProfilesSpeechOptionsReachTheirControls)
{
    setProfile(QStringLiteral("voicespeed"), 200);
    setProfile(QStringLiteral("hover"), true);
    setProfile(QStringLiteral("hoversafari"), false);
    setProfile(QStringLiteral("select"), false);
    setProfile(QStringLiteral("echocharacters"), true);
    setProfile(QStringLiteral("characterwav"), true);
    setProfile(QStringLiteral("characterwavmale"), false);
    setProfile(QStringLiteral("echowords"), false);
    setProfile(QStringLiteral("echosentences"), true);
    setProfile(QStringLiteral("echodictation"), false);
    setProfile(QStringLiteral("pause"), true);
    setProfile(QStringLiteral("stopsentence"), true);
    setProfile(QStringLiteral("skipreferences"), true);
    load();
    frmMain &m = main();
    EXPECT_EQ(facets::speechControls(m).sldSpeed.Value(), 200);
    EXPECT_EQ(facets::speechControls(m).lblSpeedValue.Text(), QStringLiteral("200 wpm"));
    EXPECT_TRUE(facets::speechControls(m).chkHover.Value());
    EXPECT_FALSE(facets::speechControls(m).chkHoverSafari.Value());
    // Whether the box can be used depends on the hover option, which is on here, and not on the
    // box's own value, which is stored as off.
    EXPECT_TRUE(facets::speechControls(m).chkHoverSafari.Enabled());
    EXPECT_FALSE(facets::speechControls(m).chkSelects.Value());
    EXPECT_TRUE(facets::speechControls(m).chkCharacters.Value());
    // Two conditions meet in this button: it is visible because the language has letter sounds,
    // and enabled because the echo of characters is on. The tests below take these apart.
    EXPECT_TRUE(facets::speechControls(m).btnEditCharacters.Visible());
    EXPECT_TRUE(facets::speechControls(m).btnEditCharacters.Enabled());
    EXPECT_TRUE(facets::settingsLoading(m).characterWav);
    EXPECT_FALSE(facets::settingsLoading(m).characterWavMale);
    // Both folders are set whichever voice is chosen; characterWavMale is false here, and the male
    // folder is filled in all the same.
    EXPECT_EQ(facets::settingsLoading(m).wavSoundsFolderMale.NativePath(),
        resources(QStringLiteral("en-GB.lproj/letter_sounds/Male")));
    EXPECT_EQ(facets::settingsLoading(m).wavSoundsFolderFemale.NativePath(),
        resources(QStringLiteral("en-GB.lproj/letter_sounds/Female")));
    EXPECT_FALSE(facets::speechControls(m).chkWords.Value());
    EXPECT_TRUE(facets::speechControls(m).chkSentences.Value());
    EXPECT_FALSE(facets::speechControls(m).chkEchoDictation.Value());
    EXPECT_TRUE(facets::speechControls(m).chkPause.Value());
    EXPECT_TRUE(facets::speechControls(m).chkStopSentence.Value());
    EXPECT_TRUE(facets::speechControls(m).chkSkipReferences.Value());
    // The window may have no menu bar, and the bar may lack an item, so each pointer is tested
    // first. The check marks are compared where the items exist and passed over where they don't.
    if (fw::DesktopMenuBar *bar = facets::window(m).MenuBar()) {
        if (fw::DesktopMenuItem *item = bar->FindItem(QStringLiteral("mnuSelect"))) {
            EXPECT_FALSE(item->HasCheckMark());
        }
        if (fw::DesktopMenuItem *item = bar->FindItem(QStringLiteral("mnuHover"))) {
            EXPECT_TRUE(item->HasCheckMark());
        }
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// The Safari option depends on hover. It is stored as true, yet with hover off the load clears the
// box and disables it, so the stored value of the dependent option doesn't come through.
TEST_F(SettingsLoadingTest, HoverOffClearsAndDisablesTheSafariOption)
{
    setProfile(QStringLiteral("hover"), false);
    setProfile(QStringLiteral("hoversafari"), true);
    load();
    EXPECT_FALSE(facets::speechControls(main()).chkHover.Value());
    EXPECT_FALSE(facets::speechControls(main()).chkHoverSafari.Value());
    EXPECT_FALSE(facets::speechControls(main()).chkHoverSafari.Enabled());
}

TEST_F(SettingsLoadingTest, AProfileWithoutTheEchoKeysTakesTheDefaultsGivenInCode)
{
    setProfile(QStringLiteral("voicespeed"), 180);  // a stored dictionary without echo keys
    // Both boxes start opposite to their defaults, words off and characters on, so the values
    // expected below must have been written by the load.
    facets::speechControls(main()).chkWords.setValue(false);
    facets::speechControls(main()).chkCharacters.setValue(true);
    load();
    EXPECT_TRUE(facets::speechControls(main()).chkWords.Value());
    EXPECT_TRUE(facets::speechControls(main()).chkEchoDictation.Value());
    EXPECT_FALSE(facets::speechControls(main()).chkCharacters.Value());
    EXPECT_FALSE(facets::speechControls(main()).chkSentences.Value());
    // The letter sounds are there, the echo of characters off: the Edit button shows, greyed.
    EXPECT_TRUE(facets::speechControls(main()).btnEditCharacters.Visible());
    EXPECT_FALSE(facets::speechControls(main()).btnEditCharacters.Enabled());
}

TEST_F(SettingsLoadingTest, ALanguageWithoutLetterSoundsHidesTheEditButtonAndKeepsTheChoice)
{
    // The language is set before the load, and the two options are stored under the same language.
    // Stored under another one they would not be found, and the test would pass without showing
    // that a missing set of sounds outweighs a stored true.
    GlobalMod::state().appLanguage = QStringLiteral("sv");
    setProfile(QStringLiteral("echocharacters"), true, QStringLiteral("sv"));
    setProfile(QStringLiteral("characterwav"), true, QStringLiteral("sv"));
    // Starts as false against a stored true, so a load that read the value without letter sounds
    // present would show up as true. The button in the next line likewise starts visible and has
    // to be hidden by the load.
    facets::settingsLoading(main()).characterWav = false;
    facets::speechControls(main()).btnEditCharacters.setVisible(true);
    load();
    EXPECT_FALSE(facets::speechControls(main()).btnEditCharacters.Visible());
    EXPECT_FALSE(facets::settingsLoading(main()).characterWav);
    EXPECT_TRUE(facets::settingsLoading(main()).wavSoundsFolderMale.isNull());
}

TEST_F(SettingsLoadingTest, TheHighlightBackgroundColourByName)
{
    struct Case
    {
        const char *stored;
        LectavoMod::HighlightColours colour;
        fw::Color fill;
        fw::Color reader;
    };
    using HC = LectavoMod::HighlightColours;
    // One stored name leads to two colours. For a real colour the fill and the reader's colour
    // share red, green and blue, and the reader's has 204 as its fourth component. For "no
    // highlight" they differ: the fill is white with 1, the reader's yellow with 204. "mauve" is
    // not a known name and ends exactly like "no highlight".
    const Case cases[] = {
        { "red", HC::Red, fw::Color::RGB(255, 0, 0), fw::Color::RGB(255, 0, 0, 204) },
        { "Bright Green", HC::BrightGreen, fw::Color::RGB(0, 255, 0),
            fw::Color::RGB(0, 255, 0, 204) },
        { "no highlight", HC::None, fw::Color::RGB(255, 255, 255, 1),
            fw::Color::RGB(255, 255, 0, 204) },
        { "mauve", HC::None, fw::Color::RGB(255, 255, 255, 1), fw::Color::RGB(255, 255, 0, 204) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        startApp(LectavoType::Main);
        store().setStringValue(QStringLiteral("highlightbackcolour"), QLatin1String(c.stored));
        store().setBoolValue(QStringLiteral("showbackground"), true);
        // The text colour is stored as decimal text: 0x00FF00 becomes "65280", which must come
        // back as the pure green expected for the example label.
        store().setStringValue(QStringLiteral("highlightcolour"), QString::number(0x00FF00));
        // The number is both the index of the option button and the kind of highlight: 3 selects
        // optHighlight(3) and gives Paragraph.
        store().setIntegerValue(QStringLiteral("highlightelement"), 3);
        store().setBoolValue(QStringLiteral("focussentence"), true);
        load();
        EXPECT_EQ(facets::settingsLoading(main()).readingHighlightBackColour, c.colour);
        EXPECT_EQ(facets::highlightControls(main()).rctTextColour.FillColor().light(), c.fill);
        EXPECT_EQ(OcravoMod::state().ssrHighlightColour, c.reader);
        EXPECT_EQ(facets::highlightControls(main()).lblHighlightExample.TextColor().light(),
            fw::Color::RGB(0, 255, 0));
        EXPECT_TRUE(facets::highlightControls(main()).optHighlight(3).Value());
        EXPECT_EQ(facets::reading(main()).highlightType, LectavoMod::HighlightTypes::Paragraph);
        EXPECT_TRUE(facets::highlightControls(main()).chkFocus.Value());
        EXPECT_TRUE(facets::highlightControls(main()).chkShowBackground.Value());
    }
}

TEST_F(SettingsLoadingTest, AHighlightChoiceOutOfRangeCostsThatValueOnly)
{
    // There is no choice 9. The load logs one failure for it and falls back to the sentence
    // highlight, index 2. The other two values belong to the same section and show that it was not
    // abandoned at the bad one.
    store().setIntegerValue(QStringLiteral("highlightelement"), 9);
    store().setStringValue(QStringLiteral("highlightbackcolour"), QStringLiteral("red"));
    store().setBoolValue(QStringLiteral("checkscreenexpanded"), false);
    load();
    ASSERT_EQ(failuresOf("frmMain.LoadSettings (settings 1)").size(), 1);
    EXPECT_TRUE(facets::highlightControls(main()).optHighlight(2).Value());
    EXPECT_EQ(facets::reading(main()).highlightType, LectavoMod::HighlightTypes::Sentence);
    // The rest of the section was read all the same.
    EXPECT_EQ(facets::settingsLoading(main()).readingHighlightBackColour,
        LectavoMod::HighlightColours::Red);
    EXPECT_FALSE(facets::settingsLoading(main()).frmCheckExpanded);
}

TEST_F(SettingsLoadingTest, AValueOfTheWrongKindLogsItsSectionAndTheLoadingGoesOn)
{
    // Text where a number is expected. The failure is logged under the section's tag with the key
    // in the line, so the log tells which stored value was bad.
    setProfile(QStringLiteral("voicespeed"), QStringLiteral("fast"));
    setProfile(QStringLiteral("hover"), false);
    // Neither the starting 100 nor the stored text can produce the 180 expected below, so that
    // number is the fallback written by the load.
    facets::speechControls(main()).sldSpeed.setValue(100);
    load();
    const QStringList lines = failuresOf("frmMain.LoadSettings (settings 1)");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("voicespeed")));
    EXPECT_EQ(facets::speechControls(main()).sldSpeed.Value(), 180);
    EXPECT_FALSE(facets::speechControls(main())
                     .chkHover.Value());  // read after the bad value, in the same section
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 2);  // the next section ran
}

TEST_F(SettingsLoadingTest, AFailingSectionIsLoggedWithItsTagAndTheNextOneRuns)
{
    // The error is thrown ahead of the section's own work, so nothing of that section takes place
    // and the list of pronunciations stays at 0 rows. The guard around the section must therefore
    // cover the hook as well.
    settingsload::hooks().beforeSection = [](const char *tag) {
        if (QLatin1String(tag) == QLatin1String("frmMain.LoadSettings (Pron)"))
            throw fw::Error(5, QStringLiteral("injected"));
    };
    // Starts at 0 so that the default of 120 can be recognised as the work of the section after
    // the failing one.
    facets::settingsLoading(main()).frmNeridaDictionaryTop = 0;
    load();
    // Compares the whole list, which fixes both the number of lines and their form: the tag, then
    // the error number in brackets, then the message.
    EXPECT_EQ(failuresOf("frmMain.LoadSettings (Pron)"),
        QStringList { QStringLiteral("frmMain.LoadSettings (Pron) Error (5): injected") });
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 0);
    EXPECT_EQ(facets::settingsLoading(main()).frmNeridaDictionaryTop, 120);  // "settings 2" ran
}

TEST_F(SettingsLoadingTest, WithoutAStoreEverySectionFailsAloneAndNothingBreaks)
{
    // Takes away the settings store while the sections still run. Each section named below must
    // turn that into one logged line of its own, and the load must reach its end.
    facets::settingsLoading(main()).userPrefs.reset();
    load();
    for (const char *tag : { "frmMain.LoadSettings (View settings)",
             "frmMain.LoadSettings (settings 1)", "frmMain.LoadSettings (settings 2)",
             "frmMain.LoadSettings (Prediction)", "frmMain.LoadSettings (Scanning)" }) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(failuresOf(tag).size(), 1);
    }
    // Sections that need no setting still did their work.
    EXPECT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 2);
    // The phonetic rules are read within the section that failed, so they stay empty. The pictures
    // are there, with two entries, because loading them doesn't depend on that section getting
    // through.
    EXPECT_EQ(facets::predictionSettings(main()).phoneticRules.size(),
        0u);  // inside the Prediction section
    EXPECT_EQ(facets::predictionSettings(main()).picturesArray.size(), 2u);
}

TEST_F(SettingsLoadingTest, TheToolbarWindowIsPlacedOnItsDisplayOrDockedAbove)
{
    // The expected places are worked out from the display the test runs on, so the cases hold for
    // any screen size and any menu-bar height.
    const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(0);
    struct Case
    {
        const char *name;
        int top, left;
        int expectedTop, expectedLeft;
        bool docked;
    };
    // A place beyond the bottom or right edge is given up as a whole: both coordinates go to the
    // default, the usable top plus 15 and the left plus 100, even if just one was out of range. A
    // top 10 above the usable area is kept and docks the toolbar. The comparison is strict, as a
    // top exactly at the usable top doesn't dock.
    const Case cases[] = {
        { "on the display", d.AvailableTop + 40, d.Left + 60, d.AvailableTop + 40, d.Left + 60,
            false },
        { "below it", d.Top + d.Height + 1, d.Left + 60, d.AvailableTop + 15, d.Left + 100, false },
        { "right of it", d.AvailableTop + 40, d.Left + d.Width + 1, d.AvailableTop + 15,
            d.Left + 100, false },
        { "in the menu-bar band", d.AvailableTop - 10, d.Left + 60, d.AvailableTop - 10,
            d.Left + 60, true },
        { "exactly at the usable top", d.AvailableTop, d.Left + 60, d.AvailableTop, d.Left + 60,
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startApp(LectavoType::Main);
        store().setIntegerValue(QStringLiteral("top"), c.top);
        store().setIntegerValue(QStringLiteral("left"), c.left);
        // Set beforehand so that the load has something to clear. Placing the window is itself a
        // move, and after the load the flag must not claim that one had happened.
        facets::launch(main()).windowHasMoved = true;
        load();
        // The place is the window's outer edge, as the save keeps it.
        EXPECT_EQ(facets::window(main()).Bounds().Top, c.expectedTop);
        EXPECT_EQ(facets::window(main()).Bounds().Left, c.expectedLeft);
        EXPECT_EQ(app->mainStatusItem != nullptr, c.docked);
        EXPECT_FALSE(facets::launch(main()).windowHasMoved);
    }
    // A docked toolbar that was showing is hidden: the status item stands for it.
    startApp(LectavoType::Main);
    store().setIntegerValue(QStringLiteral("top"), d.AvailableTop - 10);
    // The window has to be showing before the load; otherwise the hidden state expected afterwards
    // would prove nothing.
    facets::window(main()).Show();
    load();
    EXPECT_FALSE(facets::window(main()).Visible());
    EXPECT_TRUE(app->mainStatusItem);
}

TEST_F(SettingsLoadingTest, TheCheckWindowGoesBackToItsDefaultPlaceWhenOffItsDisplay)
{
    const fw::DesktopDisplay d = fw::DesktopDisplay::DisplayAt(0);
    // One above the display's top. The toolbar would be docked for such a place, but this window
    // is sent back to its default. The left of +10 is valid by itself and is still replaced by
    // +100, since the place is judged as a pair.
    store().setIntegerValue(QStringLiteral("checkscreentop"), d.Top - 1);
    store().setIntegerValue(QStringLiteral("checkscreenleft"), d.Left + 10);
    load();
    EXPECT_EQ(facets::settingsLoading(main()).frmCheckTop, d.AvailableTop + 150);
    EXPECT_EQ(facets::settingsLoading(main()).frmCheckLeft, d.Left + 100);

    startApp(LectavoType::Main);
    store().setIntegerValue(QStringLiteral("checkscreentop"), d.Top + 20);
    store().setIntegerValue(QStringLiteral("checkscreenleft"), d.Left + 30);
    load();
    EXPECT_EQ(facets::settingsLoading(main()).frmCheckTop, d.Top + 20);
    EXPECT_EQ(facets::settingsLoading(main()).frmCheckLeft, d.Left + 30);
}

TEST_F(SettingsLoadingTest, AProfileChangeReloadsWithoutSplashTextsOrMovingWindows)
{
    load();
    // Remembers where the first load put the window and the check window. The profile change is
    // measured against these and not against fixed numbers, which would depend on the display.
    const std::int64_t top = facets::window(main()).Top();
    const std::int64_t checkTop = facets::settingsLoading(main()).frmCheckTop;
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    // The text read from the spelling database tells which language's copy is open: "shipped-en"
    // now, "shipped-sv" after the change.
    EXPECT_EQ(
        homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("shipped-en"));
    // A marker that the load would overwrite if it wrote its start-up texts again.
    frmSplash::shared().lblLoading.setText(QStringLiteral("unchanged"));
    // Both stored places are moved by 50, so a reload that read them would shift the window and
    // the remembered place. The Swedish speed of 250, stored next, has to be taken over in the
    // same reload.
    store().setIntegerValue(QStringLiteral("top"), top + 50);
    store().setIntegerValue(QStringLiteral("checkscreentop"), checkTop + 50);
    setProfile(QStringLiteral("voicespeed"), 250, QStringLiteral("sv"));

    switchTo(QStringLiteral("sv"));
    EXPECT_EQ(frmSplash::shared().lblLoading.Text(), QStringLiteral("unchanged"));
    EXPECT_EQ(facets::window(main()).Top(), top);
    EXPECT_EQ(facets::settingsLoading(main()).frmCheckTop, checkTop);
    EXPECT_EQ(facets::speechControls(main()).sldSpeed.Value(), 250);
    ASSERT_TRUE(facets::settingsLoading(main()).spellingDB);
    EXPECT_EQ(
        homophoneOf(*facets::settingsLoading(main()).spellingDB), QStringLiteral("shipped-sv"));
    // The count is asserted before the cell is read, so a list that was not filled stops the test
    // here. The Swedish list has one row where the English one has two, so rows left over from the
    // first load would be noticed.
    ASSERT_EQ(facets::speechControls(main()).lstPronounce.RowCount(), 1);
    EXPECT_EQ(
        facets::speechControls(main()).lstPronounce.CellTextAt(0, 0), QStringLiteral("t.ex."));
    ASSERT_EQ(facets::predictionSettings(main()).phoneticRules.size(), 1u);
    EXPECT_EQ(facets::predictionSettings(main()).phoneticRules[0].lookup, QStringLiteral("sj"));
    // The change of profile has to leave a prediction profile for the new language on disk.
    EXPECT_TRUE(QFileInfo::exists(profile(QStringLiteral("Prediction"), QStringLiteral("sv"))));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

TEST_F(SettingsLoadingTest, TheSplashShowsWhatTheStartUpLoadsAndThePomerelLine)
{
    load();
    // The text that remains after the load is the last one it wrote, so this pins down the final
    // start-up text and not the ones before it.
    EXPECT_EQ(frmSplash::shared().lblLoading.Text(), QStringLiteral("Loading resources..."));
    EXPECT_FALSE(frmSplash::shared().lblPomerel.Visible());

    // The Swedish-market edition's application installed beside the program, with resources.
    startApp(LectavoType::Main);
    // Creating the folders is enough for the other application to count as installed. The path
    // goes down to the language folder, as it is the resources in there that the program would
    // use.
    QDir().mkpath(fw::SpecialFolder::SharedApplicationData().NativePath()
        + QStringLiteral("/Vantra Software/Pomerel.app/Contents/Resources/en-GB.lproj"));
    load();
    EXPECT_TRUE(facets::settingsLoading(main()).usePomerel);
    EXPECT_TRUE(frmSplash::shared().lblPomerel.Visible());

    // The Pomerel edition itself never uses another copy, nor does the partner edition.
    for (const LectavoType edition : { LectavoType::Pomerel, LectavoType::Nerida }) {
        startApp(edition);
        load();
        EXPECT_FALSE(facets::settingsLoading(main()).usePomerel) << int(edition);
        EXPECT_FALSE(frmSplash::shared().lblPomerel.Visible()) << int(edition);
    }
}

TEST_F(SettingsLoadingTest, TheDictionaryWindowKeepsToItsRanges)
{
    // One value for each outcome: the top of 10 is raised to 34, the left of 1281 falls back to
    // 100, the width of 1280 is the limit and stays, and the height was never stored and becomes
    // 300. Each is judged alone, so a bad left doesn't cost the good width.
    store().setIntegerValue(QStringLiteral("dictionaryscreentop"), 10);
    store().setIntegerValue(QStringLiteral("dictionaryscreenleft"), 1281);
    store().setIntegerValue(QStringLiteral("dictionaryscreenwidth"), 1280);
    load();
    EXPECT_EQ(facets::settingsLoading(main()).frmNeridaDictionaryTop, 34);
    EXPECT_EQ(facets::settingsLoading(main()).frmNeridaDictionaryLeft, 100);
    EXPECT_EQ(facets::settingsLoading(main()).frmNeridaDictionaryWidth, 1280);
    EXPECT_EQ(facets::settingsLoading(main()).frmNeridaDictionaryHeight, 300);
}

TEST_F(SettingsLoadingTest, ScanningOptions)
{
    // Three states of the other application: no place known, a place known but nothing there any
    // more, and present on disk.
    enum class Folivo { Unknown, Missing, Installed };
    struct Case
    {
        const char *option;
        Folivo folivo;
        int chosen;
    };
    // The stored "vantra" leads to option 1 only in the row where the application exists. With no
    // known place, or with one where nothing is left, the load falls back to option 0.
    const Case cases[] = { { "Default", Folivo::Installed, 0 }, { "vantra", Folivo::Installed, 1 },
        { "vantra", Folivo::Unknown, 0 }, { "vantra", Folivo::Missing, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        SCOPED_TRACE(int(c.folivo));
        startApp(LectavoType::Main);
        store().setStringValue(QStringLiteral("scanviewresultoption"), QLatin1String(c.option));
        store().setBoolValue(QStringLiteral("scanviewresult"), false);
        store().setStringValue(QStringLiteral("lastscanfiletype"), QStringLiteral("DOCX"));
        store().setStringValue(
            QStringLiteral("scanfileinputdirectory"), path(QStringLiteral("in")));
        // The folder is created before the load and the path handed over afterwards. The Missing
        // branch sets a path too but creates nothing, and that is the one difference between the
        // two states.
        if (c.folivo == Folivo::Installed)
            QDir().mkpath(path(QStringLiteral("Folivo.app")));
        if (c.folivo == Folivo::Installed)
            facets::installedSoftware(main()).folivoFile
                = fw::FolderItem(path(QStringLiteral("Folivo.app")));
        if (c.folivo == Folivo::Missing)  // known where it was, since removed
            facets::installedSoftware(main()).folivoFile
                = fw::FolderItem(path(QStringLiteral("Removed/Folivo.app")));
        load();
        EXPECT_TRUE(facets::scanControls(main()).optOpenScan(c.chosen).Value());
        EXPECT_FALSE(facets::scanControls(main()).chkViewResult.Value());
        EXPECT_EQ(OcravoMod::state().lastSavedFileType, OcravoMod::DocumentTypes::Docx);
        EXPECT_EQ(
            OcravoMod::state().scanFileInputDirectory.NativePath(), path(QStringLiteral("in")));
        EXPECT_TRUE(facets::scanControls(main()).lblViewResult.Visible());
    }
}

// The other editions keep the scan result options as their Scan tab was set up, and their
// stored values unread.
TEST_F(SettingsLoadingTest, TheScanResultOptionsAreReadAndShownInTheMainAndPartnerEditionsOnly)
{
    for (const LectavoType edition :
        { LectavoType::Main, LectavoType::SE, LectavoType::Nerida, LectavoType::Pomerel }) {
        SCOPED_TRACE(int(edition));
        startApp(edition);
        // The tab is marked as showing in all four editions, so the differences expected below
        // come from the edition and not from a missing tab.
        facets::settingsTabs(main()).tabScanShowing = true;
        auto &scan = facets::scanControls(main());
        // Hidden before the load, so where the controls are visible afterwards the load has shown
        // them, and where they stay hidden it left them alone.
        scan.lblViewResult.setVisible(false);
        scan.optOpenScan(0).setVisible(false);
        scan.optOpenScan(1).setVisible(false);
        // Ticked here and stored as false: the box ends cleared if the stored value was read and
        // stays ticked if it wasn't. That is why the expectation below is the opposite of shown.
        scan.chkViewResult.setValue(true);
        store().setBoolValue(QStringLiteral("scanviewresult"), false);
        store().setStringValue(QStringLiteral("lastscanfiletype"), QStringLiteral("DOCX"));
        load();
        const bool shown = edition == LectavoType::Main || edition == LectavoType::Nerida;
        EXPECT_EQ(scan.chkViewResult.Value(), !shown);
        // The last file type is not tied to these options: it is read in all four editions,
        // including the two that leave the result options unread.
        EXPECT_EQ(OcravoMod::state().lastSavedFileType, OcravoMod::DocumentTypes::Docx);
        EXPECT_EQ(scan.lblViewResult.Visible(), shown);
        EXPECT_EQ(scan.optOpenScan(0).Visible(), shown);
        EXPECT_EQ(scan.optOpenScan(1).Visible(), shown);
    }
}

TEST_F(SettingsLoadingTest, ExtrasEntriesOfMissingApplicationsAreLeftOutButStayStored)
{
    QDir().mkpath(path(QStringLiteral("Apps/Tool.app")));
    writeBytes(path(QStringLiteral("notes.txt")), "notes");
    const QVariantList stored {
        QVariantMap { { QStringLiteral("url"), QStringLiteral("https://example.org") },
            { QStringLiteral("title"), QStringLiteral("Site") } },
        QVariantMap { { QStringLiteral("url"), QStringLiteral("WWW.example.org") },
            { QStringLiteral("title"), QStringLiteral("Site 2") } },
        QVariantMap { { QStringLiteral("url"), path(QStringLiteral("Apps/Tool.app")) },
            { QStringLiteral("title"), QStringLiteral("Tool") } },
        QVariantMap { { QStringLiteral("url"), path(QStringLiteral("Apps/Gone.app")) },
            { QStringLiteral("title"), QStringLiteral("Gone") } },
        QStringLiteral("not an entry"),
    };
    store().setArrayValue(QStringLiteral("ExtrasFiles"), stored);
    store().setArrayValue(QStringLiteral("ExtrasFilesOnStartup"),
        { path(QStringLiteral("notes.txt")), path(QStringLiteral("gone.txt")) });
    std::vector<QString> opened;
    // Records the path in place of opening the item. The lambda holds a reference to the local
    // vector, so the vector has to outlive each load and profile change that may call it.
    settingsload::hooks().openItem = [&](const fw::FolderItem &item) {
        opened.push_back(item.NativePath());
    };
    load();
    // Asserted before the third entry is read by index. The order of the stored list is kept,
    // which puts Tool last.
    ASSERT_EQ(facets::settingsLoading(main()).extrasFiles.size(), 3u);
    EXPECT_EQ(facets::settingsLoading(main())
                  .extrasFiles[2]
                  .toMap()
                  .value(QStringLiteral("title"))
                  .toString(),
        QStringLiteral("Tool"));
    // The store still holds all five entries: the filtering applies to the list in memory and is
    // not written back, so an application that returns can be found again at a later load.
    EXPECT_EQ(
        store().arrayForKey(QStringLiteral("ExtrasFiles")).value_or(QVariantList()).size(), 5);
    EXPECT_EQ(failuresOf("frmMain.LoadSettings (Extras settings)").size(), 1);
    EXPECT_EQ(opened, std::vector<QString> { path(QStringLiteral("notes.txt")) });
    // The startup list is treated differently from the list above: the missing gone.txt is not
    // opened but keeps its place in the list, which gives 2 entries and 1 opened item.
    EXPECT_EQ(facets::settingsLoading(main()).extrasFilesOnStartup.size(), 2u);

    // A profile change reads the lists in place of those it had and opens the entries again.
    opened.clear();
    switchTo(QStringLiteral("en-GB"));
    // Still 2 after the second reading. A reload that appended to the old list would give 4.
    EXPECT_EQ(facets::settingsLoading(main()).extrasFilesOnStartup.size(), 2u);
    EXPECT_EQ(opened, std::vector<QString> { path(QStringLiteral("notes.txt")) });

    // Other editions have no Extras lists.
    for (const LectavoType edition :
        { LectavoType::SE, LectavoType::Nerida, LectavoType::Pomerel }) {
        SCOPED_TRACE(int(edition));
        startApp(edition);
        store().setArrayValue(QStringLiteral("ExtrasFiles"), stored);
        // The file named here exists, so in these editions nothing but the edition itself keeps it
        // from being opened.
        store().setArrayValue(
            QStringLiteral("ExtrasFilesOnStartup"), { path(QStringLiteral("notes.txt")) });
        opened.clear();
        load();
        EXPECT_TRUE(facets::settingsLoading(main()).extrasFiles.empty());
        EXPECT_TRUE(facets::settingsLoading(main()).extrasFilesOnStartup.empty());
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(SettingsLoadingTest, ThePortableBuildReadsItsDictionaryWithTheProfilesNames)
{
    startApp(LectavoType::Main, true);
    // With the ordinary store gone, the values checked below can come only from the dictionary or
    // from defaults.
    facets::settingsLoading(main()).userPrefs.reset();
    auto dict = std::make_shared<fw::Dictionary>();
    // The dictionary holds plain text under the setting's name followed by a hyphen and the
    // language. "210" has to become a number and "False" a false. The Swedish 120 lies beside it,
    // so a lookup that ignored the language ending could pick up the wrong speed.
    dict->setValue(QStringLiteral("voicespeed-en-GB"), QStringLiteral("210"));
    dict->setValue(QStringLiteral("voicespeed-sv"), QStringLiteral("120"));
    dict->setValue(QStringLiteral("hover-en-GB"), QStringLiteral("False"));
    // Settings that don't belong to a profile are stored under the bare name, without a language
    // ending.
    dict->setValue(QStringLiteral("ShowPlay"), QStringLiteral("False"));
    dict->setValue(QStringLiteral("highlightbackcolour"), QStringLiteral("teal"));
    facets::settingsLoading(main()).usbSettingsDictionary = dict;
    // Starts off, so the default expected below has to be written by the load. In the ordinary
    // build the same missing option ends as off.
    facets::speechControls(main()).chkCharacters.setValue(false);
    load();
    EXPECT_EQ(facets::speechControls(main()).sldSpeed.Value(), 210);
    EXPECT_FALSE(facets::speechControls(main()).chkHover.Value());
    EXPECT_FALSE(facets::toolbarChoices(main()).toolPlayShowing);
    EXPECT_EQ(facets::settingsLoading(main()).readingHighlightBackColour,
        LectavoMod::HighlightColours::Teal);
    // Absent names take the portable build's defaults: the echo of characters is on there.
    EXPECT_TRUE(facets::speechControls(main()).chkCharacters.Value());
    EXPECT_TRUE(facets::toolbarChoices(main()).toolStopShowing);
    EXPECT_TRUE(failuresOf("frmMain.LoadSettings (settings 1)").isEmpty())
        << log().failures().join(u'\n').toStdString();
}

}  // namespace
