// Saving the settings into the preferences store: every key into its scope, hidden controls
// leaving their keys alone, the guarded parts failing one at a time, and the work beside the
// store (prediction dictionaries, spelling report, pronunciation list, spelling database).
#include "app/mainwindow/SettingsTestSupport.h"
#include "core/LaunchFacet.h"
#include "input/UsageCountsFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsKeys.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Color.h"
#include "platform/framework/SQLiteDatabase.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/XMLDocument.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "prediction/PredictionFacet.h"

#include <cerrno>

namespace {

using settingstest::SettingsTest;

// Fixture for what the save puts into the store. A test calls start(), sets controls and
// properties, runs SaveSettings() and reads the result with storedOnDisk(), a map in which general
// keys lie at the top level and a profile's keys lie in a nested map under the profile's name. The
// window must be fetched through main() after start(), since start() is what sets up the
// application for the chosen edition.
class SettingsSaveTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        settingskeys::sectionHook() = nullptr;
        SettingsTest::TearDown();
    }

    // Edition, every tab present, the store in the test's Preferences folder, the profile "sv"
    // active and its folder made.
    void start(LectavoType edition = LectavoType::Main)
    {
        startStoreApp(edition);
        GlobalMod::state().appLanguage = "sv";
        // Comes before the next statement, which builds the profile's folder from
        // appSupportFolder.
        facets::settingsStoring(main()).SetPrefsDir();
        ASSERT_TRUE(
            QDir().mkpath(facets::settingsStoring(main()).appSupportFolder.NativePath() + "/sv"));
    }
    QString pronounceFile() const
    {
        return fw::SpecialFolder::ApplicationData().NativePath()
            + "/com.vantrasoftware.Lectavo/sv/pronounce.txt";
    }
};

// The keys of the save, their scope and what each must hold after the controls and properties
// below were set, in the main edition with every tab present.
struct Written
{
    // The flag picks the map to search: true means inside the dictionary "sv", false means the top
    // level of the file. A key stored in the wrong scope is therefore reported as missing.
    const char *key;
    bool profile;
    QVariant value;
};

// Gives the controls and properties known values, saves once, then compares both the values and
// the complete lists of keys. A key newly written by the save must be added to the table below, or
// the comparison of the lists fails even though all the values are right.
TEST_F(SettingsSaveTest, ASaveWritesEveryKeyIntoItsScopeFromItsControlOrProperty)
{
    start();
    frmMain &w = main();
    // Without this consent the two speech counters at the end of the table would not be written.
    GlobalMod::state().canUseGA = true;
    // Another profile's dictionary is never touched.
    facets::settingsLoading(w).userPrefs->setDictionaryValue(
        "en-GB", QVariantMap { { "voicename", "Keep Me" } });
    // Puts the other profile into the file before the save, so the later check is about stored
    // data that survives and not about a value still in memory.
    facets::settingsLoading(w).userPrefs->synchronize();

    // The list is stored in this order, which is not alphabetical, so sorting it on the way would
    // be noticed.
    facets::languages(w).languageProfileList = { "sv", "en-GB" };
    // Filled as the loading fills them: the voice handlers stay out of it.
    facets::launch(w).loading = true;
    facets::speechControls(w).cboVoiceName.AddRow("Vantra Alva");
    facets::speechControls(w).cboVoiceName.AddRow("Hulda");
    // The voice is stored by name, not by row: choosing row 1 must give "Hulda". Two rows are
    // added so that the first one cannot pass for the choice.
    facets::speechControls(w).cboVoiceName.setSelectedRowIndex(1);
    // The maximum is raised before the value is set, so that 215 lies within the slider's range
    // whatever the maximum was before.
    facets::speechControls(w).sldSpeed.setMaximumValue(400);
    facets::speechControls(w).sldSpeed.setValue(215);
    facets::launch(w).loading = false;
    facets::settingsLoading(w).initialSaveAudioDir = fw::FolderItem(path("audio"));
    facets::speechControls(w).chkHover.setValue(false);
    facets::speechControls(w).chkHoverSafari.setValue(true);
    facets::speechControls(w).chkSelects.setValue(false);
    facets::speechControls(w).chkCharacters.setValue(true);
    // These two properties have no check box of their own in the save. They are written when
    // btnEditCharacters is visible, which is why that button is in the list of controls shown
    // further down.
    facets::settingsLoading(w).characterWav = true;
    facets::settingsLoading(w).characterWavMale = false;
    facets::speechControls(w).chkWords.setValue(true);
    facets::speechControls(w).chkSentences.setValue(true);
    facets::speechControls(w).chkEchoDictation.setValue(true);
    facets::speechControls(w).chkPause.setValue(true);
    facets::speechControls(w).chkStopSentence.setValue(true);
    facets::speechControls(w).chkSkipReferences.setValue(true);
    // A group of option buttons is stored as the index of the chosen one, so this gives 3 under
    // "highlightelement".
    facets::highlightControls(w).optHighlight(3).setValue(true);
    facets::highlightControls(w).chkFocus.setValue(true);
    facets::highlightControls(w).chkShowBackground.setValue(true);
    // Colours are stored as text with "&h" and eight hexadecimal digits, leading zeros included:
    // this one becomes "&h00FF0000".
    facets::highlightControls(w).lblHighlightExample.setTextColor(fw::Color(0x00FF0000));
    // The background colour of the highlight goes the other way from the text colour: it is an
    // enumeration value and is stored as the words "bright green".
    facets::settingsLoading(w).readingHighlightBackColour
        = LectavoMod::HighlightColours::BrightGreen;
    facets::settingsLoading(w).frmCheckExpanded = false;
    facets::settingsLoading(w).speakCheckOnHover = false;
    facets::settingsLoading(w).frmCheckTop = 321;
    facets::settingsLoading(w).frmCheckLeft = 123;
    facets::checkControls(w).lblHomophoneExample.setTextColor(fw::Color(0x0100FF00));
    facets::checkControls(w).lstHomophones.setColumnWidths("10%,20%,30%,40%");
    facets::checkControls(w).lstSpellings.setColumnWidths("30%,70%");
    facets::prediction(w).bPredicting = true;
    facets::predictionSettings(w).frmPredictTop = 11;
    facets::predictionSettings(w).frmPredictLeft = 12;
    facets::predictionSettings(w).frmPredictWidth = 300;
    facets::predictionSettings(w).frmPredictHeight = 310;
    // Set as the loading sets them: the chooser's and the box's handlers open nothing then.
    const bool wasLoading = facets::launch(w).loading;
    facets::launch(w).loading = true;
    facets::predictControls(w).cboDictionaryName.AddRow("base");
    facets::predictControls(w).cboDictionaryName.AddRow("mine");
    // One choice feeds two profile keys: row 1 under "predictdictionaryindex" and its text "mine"
    // under "predictdictionaryname".
    facets::predictControls(w).cboDictionaryName.setSelectedRowIndex(1);
    facets::predictionSettings(w).predictionFileInputDirectory = fw::FolderItem(path("lists"));
    facets::predictControls(w).chkIncludeBasicDictionary.setValue(true);
    facets::launch(w).loading = wasLoading;
    facets::predictControls(w).chkAutoAdd.setValue(false);
    facets::predictControls(w).chkSpellcheckPredict.setValue(false);
    facets::predictControls(w).chkLearnWordOrder.setValue(false);
    facets::predictControls(w).chkLearnFreq.setValue(false);
    facets::predictControls(w).chkSavePredictOnExit.setValue(true);
    // Button 0 has two roles here. Its visibility decides whether "predictlistwords" is written at
    // all, and being chosen makes the stored value 0, so a zero must not be taken for no choice.
    facets::predictControls(w).optListWords(0).setVisible(true);
    facets::predictControls(w).optListWords(0).setValue(true);
    // This and the next boxes are shown explicitly because the save skips hidden ones. Their value
    // is false, so the table also proves that an unticked box is written and not left out.
    facets::predictControls(w).chkShowIgnored.setVisible(true);
    facets::predictControls(w).chkShowIgnored.setValue(false);
    facets::predictControls(w).chkPredictNextWord.setVisible(true);
    facets::predictControls(w).chkPredictNextWord.setValue(false);
    facets::predictControls(w).chkPredictShowPictures.setVisible(true);
    facets::predictControls(w).chkPredictShowPictures.setValue(false);
    // Hidden on purpose: "spellasyoutype" and "grammarcheck" are not in the table, and the
    // comparison of the complete key lists fails if either is written.
    facets::predictControls(w).chkSpellcheckAsYouType.setVisible(false);
    facets::predictControls(w).chkGrammarCheck.setVisible(false);
    // The four colours differ in their first byte, 01, 00, 7F and FF, so that dropping it or
    // mishandling the highest bit would show. The last must come back as "&hFF000000" and not as a
    // negative number.
    facets::predictionSettings(w).predictionForegroundColour = fw::Color(0x01000001);
    facets::predictionSettings(w).predictionBackgroundColour = fw::Color(0x00FFFFFE);
    facets::predictionSettings(w).predictionForegroundColourDM = fw::Color(0x7F123456);
    facets::predictionSettings(w).predictionBackgroundColourDM = fw::Color(0xFF000000);
    facets::predictControls(w).cboTrainingSource.AddRow("Clipboard");
    // Row 0 is a real choice and must be stored as 0.
    facets::predictControls(w).cboTrainingSource.setSelectedRowIndex(0);
    facets::predictControls(w).chkTrainNewWords.setValue(false);
    facets::predictControls(w).chkTrainWordOrder.setValue(false);
    facets::predictControls(w).chkTrainWordFreq.setValue(false);
    facets::scanControls(w).cboOmnipageLanguage.AddRow("Svenska");
    facets::scanControls(w).cboOmnipageLanguage.AddRow("English");
    // The row chosen here ends up in two places: the profile's "scanlanguage" and the preference
    // of the OCR application, which is checked at the end of the test.
    facets::scanControls(w).cboOmnipageLanguage.setSelectedRowIndex(1);
    facets::scanControls(w).chkViewResult.setValue(false);
    // Unlike the other option groups this one is stored as a word: button 0 gives "default". The
    // file type below is stored as a word too, "docx".
    facets::scanControls(w).optOpenScan(0).setValue(true);
    OcravoMod::state().lastSavedFileType = OcravoMod::DocumentTypes::Docx;
    OcravoMod::state().scanFileInputDirectory = fw::FolderItem(path("in"));
    OcravoMod::state().scanFileOutputDirectory = fw::FolderItem(path("out"));
    // The fractions show how the position is made whole: 300.75 is stored as 300 and 120.5 as 120,
    // so it is cut off and not rounded, which would give 301 for the left edge.
    facets::window(w).setBounds(300.75, 120.5, 400, 80);
    facets::settingsLoading(w).msWordLocation = fw::FolderItem(path("Word.app"));
    facets::settingsLoading(w).applePagesLocation = fw::FolderItem(path("Pages.app"));
    facets::toolbarChoices(w).toolDictionaryShowing = true;
    facets::settingsLoading(w).frmNeridaDictionaryTop = 40;
    facets::settingsLoading(w).frmNeridaDictionaryLeft = 0;  // not known yet: not written
    facets::settingsLoading(w).frmNeridaDictionaryWidth = 500;
    facets::settingsLoading(w).frmNeridaDictionaryHeight = 600;
    // The toolbar choices mix true and false, so a pair of swapped keys shows up wherever the two
    // values differ.
    facets::toolbarChoices(w).toolPlayShowing = false;
    facets::toolbarChoices(w).toolStopShowing = true;
    facets::toolbarChoices(w).toolScanShowing = false;
    facets::toolbarChoices(w).toolDictateShowing = false;
    facets::toolbarChoices(w).toolFontShowing = true;
    facets::toolbarChoices(w).toolSpacingShowing = true;
    facets::toolbarChoices(w).toolHomophonesShowing = false;
    facets::toolbarChoices(w).toolCheckShowing = false;
    facets::toolbarChoices(w).toolPredictShowing = false;
    facets::toolbarChoices(w).toolSaveAudioShowing = true;
    facets::toolbarChoices(w).toolExtrasShowing = false;
    facets::toolbarChoices(w).showCaptions = false;
    facets::toolbarChoices(w).toolbarButtonSizeRegular = false;
    // Emptied first, since the stored order is that of the rows and any row already present would
    // appear in it.
    facets::viewControls(w).lstToolbarButtons.RemoveAllRows();
    for (const char *name : { "toolStop", "toolPlay" }) {
        // Stop is placed before Play, and "ToolbarOrder" must repeat that order. The name goes
        // into the second column and also into the row's tag, which is set on the last row because
        // that is the one just added.
        facets::viewControls(w).lstToolbarButtons.AddRow(QStringList { "", name });
        facets::viewControls(w).lstToolbarButtons.setRowTagAt(
            facets::viewControls(w).lstToolbarButtons.LastRowIndex(), QString(name));
    }
    facets::settingsLoading(w).extrasFiles
        = { QVariantMap { { "url", "/Applications/A.app" }, { "title", "A" } } };
    // Only a path is kept here, while the list above keeps a map with address and title for each
    // entry. The empty list below must be stored as an empty list, not left out.
    facets::settingsLoading(w).extrasFilesOnStartup = { QString("/Applications/A.app") };
    facets::settingsLoading(w).extrasFilesOnQuit = {};
    // Zero on purpose: with consent given, a counter that has not moved is still written.
    facets::usageCounts(w).speechEngagedCount = 0;
    facets::usageCounts(w).speechCancelledCount = 7;
    // Every control the save tests for visibility is visible.
    for (fw::DesktopUIControl *c : std::initializer_list<fw::DesktopUIControl *> {
             &facets::speechControls(w).cboVoiceName, &facets::speechControls(w).sldSpeed,
             &facets::speechControls(w).chkHover, &facets::speechControls(w).chkHoverSafari,
             &facets::speechControls(w).chkSelects, &facets::speechControls(w).chkCharacters,
             &facets::speechControls(w).btnEditCharacters, &facets::speechControls(w).chkWords,
             &facets::speechControls(w).chkSentences, &facets::speechControls(w).chkEchoDictation,
             &facets::speechControls(w).chkPause, &facets::speechControls(w).chkStopSentence,
             &facets::speechControls(w).chkSkipReferences,
             &facets::checkControls(w).lblHomophoneExample })
        c->setVisible(true);

    facets::settingsStoring(w).SaveSettings();
    // Fatal, because a part that failed would leave many keys missing and bury the real cause
    // under the comparisons that follow.
    ASSERT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();

    // The table drives both checks below: each value in its scope, and the list of keys that may
    // exist at all. Whole numbers are given as qint64, and colours, paths and column widths as
    // text.
    const Written expected[] = {
        { "languageProfile", false, "sv" },
        { "languageProfileList", false, QVariantList { "sv", "en-GB" } },
        { "voicename", true, "Hulda" },
        { "voicespeed", true, qint64(215) },
        { "saveaudiodir", false, path("audio") },
        { "hover", true, false },
        { "hoversafari", true, true },
        { "select", true, false },
        { "echocharacters", true, true },
        { "characterwav", true, true },
        { "characterwavmale", true, false },
        { "echowords", true, true },
        { "echosentences", true, true },
        { "echodictation", true, true },
        { "pause", true, true },
        { "stopsentence", true, true },
        { "skipreferences", true, true },
        { "highlightelement", false, qint64(3) },
        { "focussentence", false, true },
        { "showbackground", false, true },
        { "highlightcolour", false, "&h00FF0000" },
        { "highlightbackcolour", false, "bright green" },
        { "checkscreenexpanded", false, false },
        { "speakcheckonhover", false, false },
        { "checkscreentop", false, qint64(321) },
        { "checkscreenleft", false, qint64(123) },
        { "homophonecolour", false, "&h0100FF00" },
        { "homophonecolumnwidths", true, "10%,20%,30%,40%" },
        { "spellingscolumnwidths", true, "30%,70%" },
        { "predict", false, true },
        { "predictscreentop", false, qint64(11) },
        { "predictscreenleft", false, qint64(12) },
        { "predictscreenwidth", false, qint64(300) },
        { "predictscreenheight", false, qint64(310) },
        { "predictdictionaryindex", true, qint64(1) },
        { "predictdictionaryname", true, "mine" },
        { "predictionfileinputdirectory", false, path("lists") },
        { "predictincbasic", true, true },
        { "predictautoadd", false, false },
        { "predictspellcheck", false, false },
        { "predictlearnorder", false, false },
        { "predictlearnfreq", false, false },
        { "predictsave", false, true },
        { "predictlistwords", false, qint64(0) },
        { "predictshowignored", false, false },
        { "predictnextword", false, false },
        { "predictshowpictures", false, false },
        { "predicttextcolour", false, "&h01000001" },
        { "predictbackcolour", false, "&h00FFFFFE" },
        { "predicttextcolourdm", false, "&h7F123456" },
        { "predictbackcolourdm", false, "&hFF000000" },
        { "predicttrainingsource", false, qint64(0) },
        { "predicttrainnewwords", false, false },
        { "predicttrainwordorder", false, false },
        { "predicttrainwordfreq", false, false },
        { "scanlanguage", true, qint64(1) },
        { "scanviewresult", false, false },
        { "scanviewresultoption", false, "default" },
        { "lastscanfiletype", false, "docx" },
        { "scanfileinputdirectory", false, path("in") },
        { "scanfileoutputdirectory", false, path("out") },
        { "top", false, qint64(120) },
        { "left", false, qint64(300) },
        { "wordlocation", false, path("Word.app") },
        { "pageslocation", false, path("Pages.app") },
        { "dictionaryscreentop", false, qint64(40) },
        { "dictionaryscreenwidth", false, qint64(500) },
        { "dictionaryscreenheight", false, qint64(600) },
        { "ShowPlay", false, false },
        { "ShowStop", false, true },
        { "ShowScan", false, false },
        { "ShowDictate", false, false },
        { "ShowFont", false, true },
        { "ShowSpacing", false, true },
        { "ShowHomophones", false, false },
        { "ShowCheck", false, false },
        { "ShowPredict", false, false },
        { "ShowSaveAudio", false, true },
        { "ShowExtras", false, false },
        { "ShowCaptions", false, false },
        { "ButtonSizeRegular", false, false },
        { "ToolbarOrder", false, QVariantList { "toolStop", "toolPlay" } },
        { "ExtrasFiles", false,
            QVariantList { QVariantMap { { "url", "/Applications/A.app" }, { "title", "A" } } } },
        { "ExtrasFilesOnStartup", false, QVariantList { "/Applications/A.app" } },
        { "ExtrasFilesOnQuit", false, QVariantList {} },
        { "SpeechEngagedCount", false, qint64(0) },
        { "SpeechCancelledCount", false, qint64(7) },
    };

    const QVariantMap disk = storedOnDisk();
    const QVariantMap profile = disk.value("sv").toMap();
    // The profiles are themselves keys at the top level, next to the general ones, so the list
    // starts with both names before the table adds the rest.
    QStringList expectedTop { "en-GB", "sv" };
    QStringList expectedProfile;
    for (const Written &e : expected) {
        SCOPED_TRACE(e.key);
        // Both branches are maps that outlive the loop, so this refers to one of them without
        // copying it.
        const QVariantMap &where = e.profile ? profile : disk;
        (e.profile ? expectedProfile : expectedTop).append(e.key);
        // Looked for separately before the value is compared, so a missing key is told apart from
        // a wrong value.
        ASSERT_TRUE(where.contains(e.key));
        EXPECT_EQ(where.value(e.key), e.value) << where.value(e.key).toString().toStdString();
    }
    // The map gives its keys in ascending order, so the expected names must be sorted the same way
    // before the lists can be compared. The order is case-sensitive, with "ShowPlay" ahead of
    // "hover".
    expectedTop.sort();
    expectedProfile.sort();
    // Nothing else: not the keys no save writes, not the hidden partner options, not the
    // dictionary window's unknown left edge.
    EXPECT_EQ(disk.keys(), expectedTop);
    EXPECT_EQ(profile.keys(), expectedProfile);
    // Compares the whole dictionary, so the save may neither change this profile's voice nor add
    // keys of its own to it.
    EXPECT_EQ(disk.value("en-GB").toMap(), (QVariantMap { { "voicename", "Keep Me" } }));
    // The OCR application's own preference follows the profile's scan language.
    EXPECT_EQ(macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Ocravo")
                  ->objectForKey("scanlanguage"),
        QVariant(qint64(1)));
}

// Runs the save once for each control, with that control hidden and an older value already stored
// under its keys, and expects the older value afterwards. A control that the save starts to test
// for visibility needs a row here.
TEST_F(SettingsSaveTest, AHiddenControlLeavesItsKeyAsItWas)
{
    struct Case
    {
        const char *control;
        // A list, because one control can govern several keys: btnEditCharacters stands for both
        // "characterwav" and "characterwavmale".
        std::vector<const char *> keys;
        bool profile;
        // A function and not a reference, because the table is built before start() has run for
        // the case; the control is looked up in the window that exists by then.
        std::function<fw::DesktopUIControl &(frmMain &)> of;
    };
    const Case cases[] = {
        { "cboVoiceName", { "voicename" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                // The return type is spelled out in each of these lambdas. Without it the lambda
                // would return the control by value, while the test has to hide the real one.
                return facets::speechControls(w).cboVoiceName;
            } },
        { "sldSpeed", { "voicespeed" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).sldSpeed;
            } },
        { "chkHover", { "hover" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkHover;
            } },
        { "chkHoverSafari", { "hoversafari" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkHoverSafari;
            } },
        { "chkSelects", { "select" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkSelects;
            } },
        { "chkCharacters", { "echocharacters" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkCharacters;
            } },
        { "btnEditCharacters", { "characterwav", "characterwavmale" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).btnEditCharacters;
            } },
        { "chkWords", { "echowords" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkWords;
            } },
        { "chkSentences", { "echosentences" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkSentences;
            } },
        { "chkEchoDictation", { "echodictation" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkEchoDictation;
            } },
        { "chkPause", { "pause" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkPause;
            } },
        { "chkStopSentence", { "stopsentence" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkStopSentence;
            } },
        { "chkSkipReferences", { "skipreferences" }, true,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::speechControls(w).chkSkipReferences;
            } },
        { "lblHomophoneExample", { "homophonecolour" }, false,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::checkControls(w).lblHomophoneExample;
            } },
        { "optListWords(0)", { "predictlistwords" }, false,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::predictControls(w).optListWords(0);
            } },
        { "chkShowIgnored", { "predictshowignored" }, false,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::predictControls(w).chkShowIgnored;
            } },
        { "chkPredictNextWord", { "predictnextword" }, false,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::predictControls(w).chkPredictNextWord;
            } },
        { "chkPredictShowPictures", { "predictshowpictures" }, false,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::predictControls(w).chkPredictShowPictures;
            } },
        { "chkSpellcheckAsYouType", { "spellasyoutype" }, false,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::predictControls(w).chkSpellcheckAsYouType;
            } },
        { "chkGrammarCheck", { "grammarcheck" }, false,
            [](frmMain &w) -> fw::DesktopUIControl & {
                return facets::predictControls(w).chkGrammarCheck;
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        start();
        frmMain &w = main();
        // What an earlier run stored, of another kind than the save would write.
        QVariantMap profile { { "untouched", "yes" } };
        for (const char *key : c.keys) {
            // Profile keys are collected first and stored together below, since the dictionary is
            // set as a whole. General keys go straight into the store one by one.
            if (c.profile)
                profile.insert(key, "stored before");
            else
                facets::settingsLoading(w).userPrefs->setStringValue(key, "stored before");
        }
        // Set for general keys as well, where it holds only "untouched", so that the last check of
        // the loop applies to every case.
        facets::settingsLoading(w).userPrefs->setDictionaryValue("sv", profile);
        // Gives the group a choice other than button 0. In the case that hides button 0 the key
        // must still be left alone, so it is that button's visibility that counts and not the
        // chosen one's.
        facets::predictControls(w).optListWords(1).setValue(true);
        c.of(w).setVisible(false);

        facets::settingsStoring(w).SaveSettings();
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();
        const QVariantMap disk = storedOnDisk();
        // One branch is a temporary map, so the expression yields a new map, which the const
        // reference keeps alive until the end of the round.
        const QVariantMap &where = c.profile ? disk.value("sv").toMap() : disk;
        for (const char *key : c.keys)
            EXPECT_EQ(where.value(key), QVariant("stored before")) << key;
        // The save writes other keys into this dictionary, so finding this one again shows that it
        // adds to the stored profile and does not replace it.
        EXPECT_EQ(disk.value("sv").toMap().value("untouched"), QVariant("yes"));
    }
}

// Registered defaults are not stored values, and a stored dictionary hides the registered one of
// the same name as a whole. The first save must therefore take the defaults along, or the keys it
// does not write would lose them.
TEST_F(SettingsSaveTest, TheFirstSaveOfAProfileStoresItsRegisteredDefaultsWithWhatItWrites)
{
    start();
    // Has to come before the save, as this is what registers the defaults that the checks below
    // look for.
    facets::settingsStoring(main()).LoadDefaultSettings();
    facets::speechControls(main()).chkPause.setVisible(true);
    facets::speechControls(main()).chkPause.setValue(true);
    // Hiding the slider and the Safari box keeps the save from writing their keys, so the 180 and
    // the true found afterwards can only be the registered defaults.
    facets::speechControls(main()).sldSpeed.setVisible(false);
    facets::speechControls(main()).chkHoverSafari.setVisible(false);
    facets::settingsStoring(main()).SaveSettings();
    const QVariantMap profile = storedOnDisk().value("sv").toMap();
    EXPECT_EQ(profile.value("pause"), QVariant(true));
    // Registered, and not written by this save: the registered default is kept.
    EXPECT_EQ(profile.value("voicespeed"), QVariant(qint64(180)));
    EXPECT_EQ(profile.value("hoversafari"), QVariant(true));
}

TEST_F(SettingsSaveTest, AProfileWithNothingStoredOrRegisteredIsStillSaved)
{
    start();
    // Changed after start(), which has prepared the folder of "sv" only; that is why the folder of
    // "nb" is made by hand on the next lines. LoadDefaultSettings() is not called, so nothing is
    // registered for this profile.
    GlobalMod::state().appLanguage = "nb";
    ASSERT_TRUE(
        QDir().mkpath(facets::settingsStoring(main()).appSupportFolder.NativePath() + "/nb"));
    facets::speechControls(main()).chkHover.setVisible(true);
    facets::speechControls(main()).chkHover.setValue(false);
    facets::settingsStoring(main()).SaveSettings();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();
    const QVariantMap disk = storedOnDisk();
    EXPECT_EQ(disk.value("languageProfile"), QVariant("nb"));
    // The dictionary did not exist before, so the save has to create it to hold this value.
    EXPECT_EQ(disk.value("nb").toMap().value("hover"), QVariant(false));
}

TEST_F(SettingsSaveTest, TheRegistrationWritesNothingToDisk)
{
    start();
    GlobalMod::state().applicationsDirectory = fw::FolderItem(path("Applications"));
    setDictateMenuVisible(true);
    facets::settingsStoring(main()).LoadDefaultSettings();
    // Moves the test's clock well past the delay after which the store flushes, so a write that
    // the registration had scheduled would be due by now. The call after it forces out anything
    // still pending.
    clock().advance(10 * macos::NSUserDefaultsMBS::flushDelayMs);
    facets::settingsLoading(main()).userPrefs->synchronize();
    const QVariantMap disk = storedOnDisk();
    // The whole file must be empty, not just free of certain keys; on failure the message lists
    // the keys that were found.
    EXPECT_TRUE(disk.isEmpty()) << QStringList(disk.keys()).join(", ").toStdString();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();
}

TEST_F(SettingsSaveTest, TheSpeechCountersAreKeptOnlyWithTheUsersConsent)
{
    for (const bool consent : { false, true }) {
        SCOPED_TRACE(consent);
        start();
        GlobalMod::state().canUseGA = consent;
        facets::usageCounts(main()).speechEngagedCount = 3;
        facets::settingsStoring(main()).SaveSettings();
        const QVariantMap disk = storedOnDisk();
        // Comparing with the flag covers both directions in one line: the key must be absent
        // without consent and present with it.
        EXPECT_EQ(disk.contains("SpeechEngagedCount"), consent);
        EXPECT_EQ(disk.contains("SpeechCancelledCount"), consent);
        if (consent) {
            EXPECT_EQ(disk.value("SpeechEngagedCount"), QVariant(qint64(3)));
            // This counter was not set by the test, and it is stored as 0 along with the other
            // one.
            EXPECT_EQ(disk.value("SpeechCancelledCount"), QVariant(qint64(0)));
        }
    }
}

// Saves once in each edition and checks which keys appear. Only the presence of a key is looked
// at, not its value, since the table is about who may write what.
TEST_F(SettingsSaveTest, EachEditionWritesOnlyItsOwnKeys)
{
    // Keys whose writing depends on the edition alone, with every tab present.
    struct Case
    {
        const char *key;
        // The columns follow the numeric values of LectavoType, because the loop below uses the
        // same number as the edition and as the index. A new or moved edition means changing the
        // size, the columns and the loop limit together.
        std::array<bool, 4> written;  // main, SE, Nerida, Pomerel
    };
    // To read a row: "ShowHomophones" with 1, 0, 1, 1 is written by all editions but the second,
    // SE. The last two rows are written by all four and show that the save ran in editions that
    // leave out nearly everything else.
    const Case cases[] = {
        { "ShowPlay", { 1, 1, 1, 0 } },
        { "ShowStop", { 1, 1, 1, 0 } },
        { "ShowScan", { 1, 1, 1, 0 } },
        { "ShowDictate", { 1, 1, 1, 0 } },
        { "ShowFont", { 1, 0, 0, 0 } },
        { "ShowSpacing", { 1, 0, 0, 0 } },
        { "ShowHomophones", { 1, 0, 1, 1 } },
        { "ShowCheck", { 1, 0, 1, 1 } },
        { "ShowPredict", { 1, 0, 1, 0 } },
        { "ShowSaveAudio", { 1, 1, 1, 0 } },
        { "ShowExtras", { 1, 0, 0, 0 } },
        { "ExtrasFiles", { 1, 0, 0, 0 } },
        { "ExtrasFilesOnStartup", { 1, 0, 0, 0 } },
        { "ExtrasFilesOnQuit", { 1, 0, 0, 0 } },
        { "scanviewresult", { 1, 0, 1, 0 } },
        { "scanviewresultoption", { 1, 0, 1, 0 } },
        { "lastscanfiletype", { 1, 0, 1, 0 } },
        { "ToolbarOrder", { 1, 1, 1, 1 } },
        { "top", { 1, 1, 1, 1 } },
    };
    for (int edition = 0; edition < 4; ++edition) {
        SCOPED_TRACE(edition);
        // Starts the application afresh for each edition, so the keys read below belong to a save
        // made in that edition.
        start(LectavoType(edition));
        facets::settingsStoring(main()).SaveSettings();
        const QVariantMap disk = storedOnDisk();
        for (const Case &c : cases)
            EXPECT_EQ(disk.contains(c.key), c.written[edition]) << c.key;
    }
}

// Switches off the optional tabs together and expects none of their keys, in either scope or in
// the OCR application's store.
TEST_F(SettingsSaveTest, TabsThatThePaneLacksLeaveTheirKeysAlone)
{
    start();
    frmMain &w = main();
    facets::settingsTabs(w).tabHighlightShowing = false;
    facets::settingsTabs(w).tabCheckShowing = false;
    // The homophones and spellings pages have flags of their own beside the one for the check tab,
    // and their column widths are stored per profile, so these are switched off too.
    facets::settingsTabs(w).tabCheckHomophonesShowing = false;
    facets::settingsTabs(w).tabCheckSpellingsShowing = false;
    facets::settingsTabs(w).tabPredictShowing = false;
    facets::settingsTabs(w).tabScanShowing = false;
    facets::settingsTabs(w).tabViewShowing = false;
    facets::settingsStoring(w).SaveSettings();
    const QVariantMap disk = storedOnDisk();
    // General keys, looked for at the top level. "ShowScan" is among them while "ShowPlay" is in
    // the list of keys that are written regardless, so the toolbar choices do not all follow the
    // same condition.
    for (const char *key : { "highlightelement", "focussentence", "showbackground",
             "highlightcolour", "highlightbackcolour", "checkscreentop", "checkscreenleft",
             "homophonecolour", "predict", "predictscreentop", "predictautoadd", "predictlistwords",
             "predicttextcolour", "predicttrainingsource", "scanviewresult", "ShowScan",
             "ShowCaptions", "ButtonSizeRegular", "ToolbarOrder" })
        EXPECT_FALSE(disk.contains(key)) << key;
    // These belong to the profile and must be looked for inside "sv"; at the top level they would
    // be missing in any case and the check would prove nothing.
    for (const char *key : { "homophonecolumnwidths", "spellingscolumnwidths",
             "predictdictionaryindex", "predictdictionaryname", "predictincbasic", "scanlanguage" })
        EXPECT_FALSE(disk.value("sv").toMap().contains(key)) << key;
    // Written whatever the tabs.
    for (const char *key :
        { "checkscreenexpanded", "speakcheckonhover", "top", "left", "ShowPlay" })
        EXPECT_TRUE(disk.contains(key)) << key;
    // An invalid value means that the key does not exist, so without the scan tab the save stays
    // out of the other application's preferences as well.
    EXPECT_FALSE(macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Ocravo")
                     ->objectForKey("scanlanguage")
                     .isValid());
}

TEST_F(SettingsSaveTest, AnUnreadListOfScanLanguagesLeavesTheStoredChoicesAlone)
{
    start();
    frmMain &w = main();
    // Set explicitly, so that the empty list is the only reason left for the save to skip the
    // language.
    facets::settingsTabs(w).tabScanShowing = true;
    // The precondition of the test: with no rows there is no valid choice, and whatever index the
    // chooser reports must not be stored.
    ASSERT_EQ(facets::scanControls(w).cboOmnipageLanguage.RowCount(), 0);
    const auto ocr = macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Ocravo");
    // A choice made earlier, which the save has to leave at 4. The profile gets no key at all, so
    // a missing choice is not recorded there either.
    ocr->setIntegerValue("scanlanguage", 4);
    facets::settingsStoring(w).SaveSettings();
    EXPECT_EQ(ocr->objectForKey("scanlanguage"), QVariant(qint64(4)));
    EXPECT_FALSE(storedOnDisk().value("sv").toMap().contains("scanlanguage"));
}

// The counterpart of the test above: the same tab, but now with rows in the list, so the choice is
// valid and gets written.
TEST_F(SettingsSaveTest, AReadListOfScanLanguagesGivesTheChoiceToBothStores)
{
    start();
    frmMain &w = main();
    facets::settingsTabs(w).tabScanShowing = true;
    facets::scanControls(w).cboOmnipageLanguage.AddRow("English");
    facets::scanControls(w).cboOmnipageLanguage.AddRow("Svenska");
    // Row 1 and not row 0, so the stored 1 cannot be confused with a default of zero. Both stores
    // must end up with the same number.
    facets::scanControls(w).cboOmnipageLanguage.setSelectedRowIndex(1);
    facets::settingsStoring(w).SaveSettings();
    EXPECT_EQ(macos::NSUserDefaultsMBS::forDomain("com.vantrasoftware.Ocravo")
                  ->objectForKey("scanlanguage"),
        QVariant(qint64(1)));
    EXPECT_EQ(storedOnDisk().value("sv").toMap().value("scanlanguage"), QVariant(qint64(1)));
}

}  // namespace
