// The menu bar as built and as the start-up leaves it per edition, and the handler of each item.
#include "ShellTestSupport.h"
#include "core/AppShellFacet.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LayoutScan.h"
#include "mainwindow/LayoutSpeech.h"
#include "platform/framework/SpecialFolder.h"
#include "prediction/PredictionFacet.h"
#include "reading/SpeechEnginesFacet.h"

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

// One menu's children as "name|text|shortcut|visible|enabled|appMenu".
QStringList describe(fw::DesktopMenuItem &menu)
{
    // Each row covers one item of this menu only; a submenu's children need a call of their own.
    // The three strings fill %1 to %3 in one call, then each flag takes the lowest marker left, so
    // the order of the arg() calls fixes the fields. Flags come out as 1 or 0: the Cut item gives
    // "EditCut|Cut|Cmd+X|1|1|0".
    QStringList rows;
    for (int i = 0; i < menu.Count(); ++i) {
        fw::DesktopMenuItem &item = menu.MenuAt(i);
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(item.Name(), item.Text(), item.Shortcut())
                    .arg(item.Visible())
                    .arg(item.AutoEnabled())
                    .arg(item.isApplicationMenuItem());
    }
    return rows;
}

// Adds nothing to ShellTest; it only gives the as-built test a suite of its own, apart from the
// suites that launch the program or choose items.
class MenuBarTest : public ShellTest
{ };

TEST_F(MenuBarTest, TheBarHoldsItsMenusInOrderWithTheirItemsAsBuilt)
{
    // launch() is deliberately absent here: the rows below are the state before the start-up
    // changes any item, and MenuAfterLaunchTest covers the state after it.
    start(LectavoType::Main);
    QStringList titles;
    for (int i = 0; i < menu().Count(); ++i)
        titles << menu().MenuAt(i).Name() + QLatin1Char('|') + menu().MenuAt(i).Text()
                + QLatin1Char('|') + QString::number(menu().MenuAt(i).Visible());
    // The lists compare by position, so moving a menu fails as surely as renaming one. The pop-up
    // menus sit in the same bar as hidden entries with an empty text, which is why their rows read
    // like "mnuPopupFont||0" with nothing between the bars.
    EXPECT_EQ(titles,
        QStringList({ "EditMenu|Edit|1", "mnuReading|Reading|1", "mnuWriting|Writing|1",
            "mnuExtras|Extras|1", "mnuHelp|Help|1", "mnuPopupFont||0", "mnuPopupSpacing||0",
            "mnuPopupExtras||0", "mnuPopupHomophones||0", "mnuPopupScan||0",
            "mnuPopupForeBackColours||0" }));

    EXPECT_EQ(describe(menu().item("EditMenu")),
        QStringList(
            { "EditCut|Cut|Cmd+X|1|1|0", "EditCopy|Copy|Cmd+C|1|1|0", "EditPaste|Paste|Cmd+V|1|1|0",
                "editSeparator|-||1|1|0", "EditSelectAll|Select All|Cmd+A|1|1|0" }));
    // The last flag splits this menu in two: the rows from mnuAbout to LanguageProfileSeparator
    // are marked as application menu items, those from mnuPlay on are not. Moving an item across
    // that border means changing its flag as well as its place. mnuUpdates is the one row built
    // hidden.
    EXPECT_EQ(describe(menu().item("mnuReading")),
        QStringList({ "mnuAbout|About|Cmd+B|1|1|1", "mnuWritingTemplates|Writing templates||1|1|1",
            "mnuStartupWizard|Startup Wizard||1|1|1", "mnuUpdates|Check for updates||0|1|1",
            "mnuPreferences|Settings|Cmd+,|1|1|1", "VoicesSeparator1|-||1|1|1",
            "mnuManageOnlineVoices|Manage online voices||1|1|1",
            "mnuManageAppleVoices|Manage system voices||1|1|1",
            "mnuManageVoices|Manage Vantra voices||1|1|1", "VoicesSeparator2|-||1|1|1",
            "mnuLanguageProfile|Language Profile||1|1|1", "LanguageProfileSeparator|-||1|1|1",
            "mnuPlay|Play|Cmd+F7|1|1|0", "mnuStop|Stop|Cmd+F8|1|1|0", "ReadingSeparator1|-||1|1|0",
            "mnuSelect|Speak when mouse selects|Cmd+Shift+S|1|1|0",
            "mnuHover|Speak on mouse hover|Cmd+Shift+V|1|1|0", "ReadingSeparator2|-||1|1|0",
            "mnuScan|Scan||1|1|0", "mnuSaveAudio|Save Audio|Cmd+Shift+A|1|1|0" }));
    // item() finds a menu by name at any depth: mnuLanguageProfile is itself a child of
    // mnuReading. An empty menu would give an empty list and fail here.
    EXPECT_EQ(describe(menu().item("mnuLanguageProfile")),
        QStringList({ "mnuEditLanguages|Edit...||1|1|0" }));
    EXPECT_EQ(describe(menu().item("mnuScan")),
        QStringList({ "mnuScanFromPaper|Scan from Paper|Cmd+Option+P|1|1|0",
            "mnuScanFromFile|Scan from PDF/File|Cmd+Option+F|1|1|0",
            "mnuScanFromScreen|Scan from Screen|Cmd+Option+S|1|1|0",
            "mnuScanMath|Scan math|Cmd+Option+M|1|1|0" }));
    // Every item of this menu is built hidden, and Font and Spacing are built with automatic
    // enabling off too. The menu itself is visible in the bar, so what the user sees in it depends
    // on what is switched on later.
    EXPECT_EQ(describe(menu().item("mnuWriting")),
        QStringList(
            { "mnuDictate|Dictate|Cmd+D|0|1|0", "mnuFont|Font||0|0|0", "mnuSpacing|Spacing||0|0|0",
                "mnuCheck|Check|Cmd+K|0|1|0", "mnuHomophones|Homophones||0|1|0",
                "mnuDictionary|Dictionary|Cmd+O|0|1|0", "mnuPredict|Predict|Cmd+P|0|1|0" }));
    // The children are visible although mnuFont itself is hidden, so Visible() gives an item's own
    // flag and says nothing about its parents. The separators keep automatic enabling on, while
    // the commands around them have it off.
    EXPECT_EQ(describe(menu().item("mnuFont")),
        QStringList({ "mnuIncreaseFont|Increase Font|Cmd++|1|0|0",
            "mnuDecreaseFont|Decrease Font|Cmd+-|1|0|0", "FontSeparator1|-||1|1|0",
            // The faces installed for the three parts (the tests' fonts).
            "mnuComicSans|Comic Neue|Cmd+1|1|0|0", "mnuTrebuchet|DejaVu Sans|Cmd+2|1|0|0",
            "mnuArial|Liberation Sans|Cmd+3|1|0|0", "FontSeparator2|-||1|1|0",
            "mnuFontColour|Font Colour|Cmd+Control+F|1|0|0",
            "mnuHighlight|Highlight Colour|Cmd+Control+H|1|0|0" }));
    EXPECT_EQ(describe(menu().item("mnuSpacing")),
        QStringList({ "mnuCharacter|Change Character Spacing|Cmd+Shift+C|1|0|0",
            "mnuLine|Change Line Spacing|Cmd+Shift+L|1|0|0",
            "mnuParagraph|Change Paragraph Spacing|Cmd+Shift+P|1|0|0" }));
    // Only the document check has automatic enabling on; showing and clearing are built with it
    // off.
    EXPECT_EQ(describe(menu().item("mnuHomophones")),
        QStringList({ "mnuHomophonesShow|Show Homophones|Cmd+Control++|1|0|0",
            "mnuHomophonesClear|Clear Homophones|Cmd+Control+-|1|0|0",
            "mnuHomophonesCheck|Check Document|Cmd+Shift+H|1|1|0" }));
    EXPECT_EQ(describe(menu().item("mnuExtras")), QStringList({ "mnuEditExtras|Edit...||1|1|0" }));
    EXPECT_EQ(describe(menu().item("mnuHelp")), QStringList({ "mnuAppHelp|Help||1|1|0" }));
    // The pop-up repeats the entries of mnuFont under names of its own, without shortcuts and with
    // automatic enabling on. A new entry in one menu therefore does not appear in the other by
    // itself.
    EXPECT_EQ(describe(menu().item("mnuPopupFont")),
        QStringList(
            { "mnuPopupIncFont|Increase Font||1|1|0", "mnuPopupDecFont|Decrease Font||1|1|0",
                "mnuPopupFontSeparator1|-||1|1|0", "mnuPopupFont1|Comic Neue||1|1|0",
                "mnuPopupFont2|DejaVu Sans||1|1|0", "mnuPopupFont3|Liberation Sans||1|1|0",
                "mnuPopupFontSeparator2|-||1|1|0", "mnuPopupFontColour|Font Colour||1|1|0",
                "mnuPopupHighlightColour|Highlight Colour||1|1|0" }));
    EXPECT_EQ(describe(menu().item("mnuPopupScan")),
        QStringList({ "mnuPopupScanFromPaper|Scan from Paper||1|1|0",
            "mnuPopupScanFromFile|Scan from PDF/File||1|1|0",
            "mnuPopupScanFromScreen|Scan from Screen||1|1|0",
            "mnuPopupScanMath|Scan math||1|1|0" }));
    EXPECT_EQ(describe(menu().item("mnuPopupForeBackColours")),
        QStringList(
            { "mnuChangeForeground|Foreground||1|1|0", "mnuChangeBackground|Background||1|1|0" }));
    // An unknown name raises an error instead of giving back some default item, so a misspelt name
    // in any test here fails loudly. FindItem(), used further down, is the lookup whose result can
    // be compared with null.
    EXPECT_THROW(menu().item("mnuNoSuchItem"), fw::Error);
}

// Which items are shown once the start-up has run, per edition, with the OCR application
// installed or not.
struct EditionCase
{
    // The fields are filled by position in the braces of the table below, so a new field belongs
    // at the end or every row must change.
    LectavoType edition;
    bool ocr;
    // Neither this list nor the next has to be complete. An item named in neither is simply not
    // checked for that edition, as with the short lists of the main edition without the OCR
    // application.
    QStringList shown;
    QStringList hidden;
    QString help;
};

class MenuAfterLaunchTest : public ShellTest, public ::testing::WithParamInterface<EditionCase>
{ };

TEST_P(MenuAfterLaunchTest, TheStartUpSetsTheEditionsItems)
{
    const EditionCase &c = GetParam();
    if (c.ocr) {
        const QString apps = path("Applications");
        QDir().mkpath(fw::SpecialFolder::SharedApplicationData().NativePath()
            + "/Vantra Software/Ocravo.app");
        GlobalMod::state().applicationsDirectory = fw::FolderItem(apps);
    }
    start(c.edition);
    launch();
    // These are the items' own flags, not whether the user can reach them. In the Pomerel row
    // mnuScanMath is expected shown while its parent mnuScan is expected hidden, and both checks
    // hold together.
    for (const QString &name : c.shown)
        EXPECT_TRUE(menu().item(name).Visible()) << name.toStdString();
    for (const QString &name : c.hidden)
        EXPECT_FALSE(menu().item(name).Visible()) << name.toStdString();
    EXPECT_EQ(menu().item("mnuAppHelp").Text(), c.help);
    // The screenshot reader is offered, with or without the OCR application, in every edition
    // but the Swedish-market one.
    EXPECT_EQ(OcravoMod::state().useReadingWindow, c.edition != LectavoType::Pomerel);
    // The online voices item goes with the online voice the settings loading made.
    EXPECT_EQ(menu().item("mnuManageOnlineVoices").Visible(),
        facets::speechEngines(main()).sonwell != nullptr);
    // The separator shows when at least one of the three voice items does, so it never stands
    // there with nothing to separate. Every row of the table expects the other two items hidden,
    // so for these editions it follows the online voices item alone.
    EXPECT_EQ(menu().item("VoicesSeparator1").Visible(),
        menu().item("mnuManageVoices").Visible() || menu().item("mnuManageAppleVoices").Visible()
            || menu().item("mnuManageOnlineVoices").Visible());
    // The start-up must leave the source menus of the pop-ups hidden, or they would appear as
    // extra menus in the bar.
    for (const QString &name : LectavoMenu::popupSourceNames())
        EXPECT_FALSE(menu().item(name).Visible()) << name.toStdString();
    // A failure that the program caught and only logged would not stop the test, so the log is
    // checked last, and its lines are printed when it is not empty.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// The desktop has no settings for the system voices, so no edition offers to manage them.
const QStringList alwaysHidden { "mnuStartupWizard", "mnuWritingTemplates", "mnuManageVoices",
    "mnuDictionary", "mnuScanMath", "mnuManageAppleVoices" };

// The Pomerel row spells out its hidden items instead of adding to alwaysHidden, because
// mnuScanMath is in that list and this edition shows it. An item added to alwaysHidden must be
// added to that row by hand if it applies there too.
INSTANTIATE_TEST_SUITE_P(Editions, MenuAfterLaunchTest,
    ::testing::Values(
        EditionCase { LectavoType::Main, true,
            { "mnuReading", "mnuPlay", "mnuStop", "mnuScan", "mnuScanFromScreen", "mnuScanFromFile",
                "mnuScanFromPaper", "mnuCheck", "mnuPredict", "mnuExtras", "mnuDictate",
                "mnuHomophones" },
            // The font and spacing buttons are off in the edition's default toolbar; the
            // Homophones menu shows, since the start-up counted the shipped homophones.
            alwaysHidden + QStringList { "mnuFont", "mnuSpacing" }, "Lectavo Help" },
        EditionCase { LectavoType::Main, false, { "mnuReading", "mnuPlay" },
            alwaysHidden + QStringList { "mnuScan" }, "Lectavo Help" },
        // The toolbar's loading applies the edition's buttons: the toolbar-linked items of the
        // buttons the edition lacks stay hidden.
        EditionCase { LectavoType::SE, true,
            { "mnuReading", "mnuScan", "mnuScanFromScreen", "mnuDictate", "mnuSaveAudio" },
            alwaysHidden
                + QStringList { "mnuScanFromFile", "mnuScanFromPaper", "mnuHomophones", "mnuFont",
                    "mnuSpacing", "mnuCheck", "mnuPredict", "mnuExtras" },
            "Lectavo SE Help" },
        EditionCase { LectavoType::Nerida, true,
            { "mnuScan", "mnuScanFromScreen", "mnuFont", "mnuCheck" },
            alwaysHidden + QStringList { "mnuScanFromFile", "mnuScanFromPaper" }, "Nerida Help" },
        EditionCase { LectavoType::Pomerel, true, { "mnuCheck", "mnuScanMath", "mnuHomophones" },
            { "mnuStartupWizard", "mnuWritingTemplates", "mnuManageVoices", "mnuDictionary",
                "mnuManageAppleVoices", "mnuReading", "mnuHover", "mnuSelect", "mnuScan",
                "mnuScanFromFile", "mnuScanFromPaper", "mnuSaveAudio", "mnuPlay", "mnuStop",
                "mnuFont", "mnuExtras" },
            "Pomerel Help" }));

// Each handler and the calls it makes.
struct HandlerCase
{
    const char *item;
    // The expected calls as the recorder writes them, name and arguments in one text, in the order
    // they are made.
    QStringList calls;
};

// The TEST_F tests below share this fixture with the parameterised one. They must not call
// GetParam(), which has a value only inside a TEST_P.
class MenuHandlerTest : public ShellTest, public ::testing::WithParamInterface<HandlerCase>
{ };

TEST_P(MenuHandlerTest, ChoosingTheItemCallsItsOperation)
{
    start(LectavoType::Main);
    // From here on the commands are noted in recorder.calls instead of being carried out. The
    // tests further down that speak of the real commands leave this call out.
    record();
    fw::DesktopMenuItem &item = menu().item(GetParam().item);
    // Many items are built hidden or without automatic enabling: mnuDictate is hidden, and
    // mnuIncreaseFont has automatic enabling off inside the hidden mnuFont. The item and its
    // direct parent are opened up so that the choice tests the handler and not the state of the
    // menu.
    item.setVisible(true);
    if (fw::DesktopMenuItem *parent = item.Parent())
        parent->setVisible(true);
    item.setAutoEnabled(true);
    // A choice that was not taken ends the test here, so the comparison of the calls is not
    // reported as a second failure.
    ASSERT_TRUE(fw::dispatchMenuChoice(item)) << GetParam().item;
    // The whole list must match, so an extra call or a changed order fails. Order matters for the
    // pop-ups: mnuPopupHomophonesClear presses Command-Tab before it clears,
    // mnuPopupHomophonesShow only after it has shown.
    EXPECT_EQ(recorder.calls, GetParam().calls);
}

// Items that lead to the same operation differ only in the argument: mnuScanFromScreen passes
// false and mnuScanMath true to ScanFromScreen. The font items of the bar ask for the fixed face
// name, so mnuArial gives SetFont(Arial) even though its text reads Liberation Sans here.
INSTANTIATE_TEST_SUITE_P(Handlers, MenuHandlerTest,
    ::testing::Values(HandlerCase { "mnuAbout", { "ShowAbout()" } },
        HandlerCase { "mnuAppHelp", { "ShowHelp(lectavo)" } },
        HandlerCase { "mnuArial", { "SetFont(Arial)" } },
        HandlerCase { "mnuComicSans", { "SetFont(Comic Sans MS)" } },
        HandlerCase { "mnuTrebuchet", { "SetFont(Trebuchet MS)" } },
        HandlerCase { "mnuChangeBackground", { "ChangeHighlightBackColour()" } },
        HandlerCase { "mnuChangeForeground", { "ChangeHighlightTextColour()" } },
        HandlerCase { "mnuCharacter", { "IncreaseCharacterSpacing()" } },
        HandlerCase { "mnuLine", { "IncreaseLineSpacing()" } },
        HandlerCase { "mnuParagraph", { "IncreaseParagraphSpacing()" } },
        HandlerCase { "mnuCheck", { "PressCheck(false)" } },
        HandlerCase { "mnuDecreaseFont", { "DecreaseFont()" } },
        HandlerCase { "mnuIncreaseFont", { "IncreaseFont()" } },
        HandlerCase { "mnuDictate", { "PressDictate(false)" } },
        HandlerCase { "mnuDictionary", { "PressDictionary()" } },
        HandlerCase { "mnuEditExtras", { "ShowExtrasEditor()" } },
        HandlerCase { "mnuPopupExtrasEdit", { "ShowExtrasEditor()" } },
        HandlerCase { "mnuEditLanguages", { "ShowLanguageProfiles()" } },
        HandlerCase { "mnuFontColour", { "ShowFontColour()" } },
        HandlerCase { "mnuPopupFontColour", { "ShowFontColour()" } },
        HandlerCase { "mnuHighlight", { "ShowHighlightColour()" } },
        HandlerCase { "mnuPopupHighlightColour", { "ShowHighlightColour()" } },
        HandlerCase { "mnuHomophonesCheck", { "PressHomophones()" } },
        HandlerCase { "mnuPopupHomophonesCheck", { "PressHomophones()" } },
        HandlerCase { "mnuHomophonesClear", { "ClearHomophones()" } },
        HandlerCase { "mnuHomophonesShow", { "ShowHomophones()" } },
        HandlerCase { "mnuPopupHomophonesClear", { "PressCommandTab()", "ClearHomophones()" } },
        HandlerCase { "mnuPopupHomophonesShow", { "ShowHomophones()", "PressCommandTab()" } },
        HandlerCase { "mnuHover", { "setHover(true)" } },
        HandlerCase { "mnuSelect", { "setSelects(true)" } },
        HandlerCase { "mnuPredict", { "PressPrediction(true)" } },
        HandlerCase { "mnuManageAppleVoices", { "ManageAppleVoices()" } },
        HandlerCase { "mnuManageOnlineVoices", { "ManageOnlineVoices()" } },
        HandlerCase { "mnuManageVoices", { "ManageVoices(false)" } },
        HandlerCase { "mnuPlay", { "PressPlay(App.mnuPlay)" } },
        HandlerCase { "mnuStop", { "PressStop(App.mnuStop,true)" } },
        HandlerCase { "mnuPopupDecFont", { "DecreaseFont()", "PressCommandTab()" } },
        HandlerCase { "mnuPopupIncFont", { "IncreaseFont()", "PressCommandTab()" } },
        // The pop-up's entries ask for the faces they show (the tests' fonts).
        HandlerCase { "mnuPopupFont1", { "SetFont(Comic Neue)", "PressCommandTab()" } },
        HandlerCase { "mnuPopupFont2", { "SetFont(DejaVu Sans)", "PressCommandTab()" } },
        HandlerCase { "mnuPopupFont3", { "SetFont(Liberation Sans)", "PressCommandTab()" } },
        HandlerCase {
            "mnuPopupSpacingChar", { "IncreaseCharacterSpacing()", "PressCommandTab()" } },
        HandlerCase { "mnuPopupSpacingLine", { "IncreaseLineSpacing()", "PressCommandTab()" } },
        HandlerCase {
            "mnuPopupSpacingPara", { "IncreaseParagraphSpacing()", "PressCommandTab()" } },
        HandlerCase { "mnuScanFromFile", { "ScanFromFile(false,false,false)" } },
        HandlerCase { "mnuPopupScanFromFile", { "ScanFromFile(false,false,false)" } },
        HandlerCase { "mnuScanFromPaper", { "ScanFromPaper(false,false)" } },
        HandlerCase { "mnuPopupScanFromPaper", { "ScanFromPaper(false,false)" } },
        HandlerCase { "mnuScanFromScreen", { "ScanFromScreen(false)" } },
        HandlerCase { "mnuPopupScanFromScreen", { "ScanFromScreen(false)" } },
        HandlerCase { "mnuScanMath", { "ScanFromScreen(true)" } },
        HandlerCase { "mnuPopupScanMath", { "ScanFromScreen(true)" } },
        HandlerCase { "mnuPreferences", { "ShowHideSettings(true)" } },
        HandlerCase { "mnuSaveAudio", { "SaveToAudio()" } },
        HandlerCase { "mnuStartupWizard", { "ShowStartupWizard()" } },
        HandlerCase { "mnuUpdates", { "ShowUpdates(false)" } }));

TEST_F(MenuHandlerTest, EveryItemWithAHandlerIsInTheBarAndEveryHandlerItemHasOne)
{
    start(LectavoType::Main);
    for (const QString &name : App::handlerNames()) {
        // EXPECT rather than ASSERT, so one run reports every name that lacks an item or a
        // handler.
        EXPECT_NE(menu().FindItem(name), nullptr) << name.toStdString();
        EXPECT_TRUE(fw::hasMenuHandler(name)) << name.toStdString();
    }
    // The loop alone would pass on a shortened or empty list. The fixed count catches a dropped
    // name, and it has to be changed whenever a handler is added or removed.
    EXPECT_EQ(App::handlerNames().size(), 58u);
}

TEST_F(MenuHandlerTest, TheHandlersThatReadStateFollowIt)
{
    start(LectavoType::Nerida);
    record();
    // Docked: About and Settings bring the toolbar back first.
    fw::StatusItem::setModelTrayForTesting(true);
    app->mainStatusItem = std::make_unique<fw::StatusItem>();
    // This changes only the text handed to ShowAbout, which was empty in the table's case for
    // mnuAbout.
    recorder.pomerel = true;
    app->mnuAbout();
    app->mnuPreferences();
    EXPECT_EQ(recorder.calls,
        QStringList({ "GiveOurselvesFocus()", "ShowToolbar()", "ShowAbout((with Pomerel))",
            "GiveOurselvesFocus()", "ShowToolbar()", "ShowHideSettings(true)" }));

    // Emptied so that the second comparison sees only the calls made from here on.
    recorder.calls.clear();
    // Each setting below turns one handler away from its result in the table above. Here the help
    // page becomes nerida_school.
    NeridaMod::state().isSchoolVersion = true;
    app->mnuAppHelp();
    // With this value both colour handlers act on the prediction colours; in the table they change
    // the highlight colours.
    recorder.exampleBox = 1;
    app->mnuChangeBackground();
    app->mnuChangeForeground();
    recorder.options = { true, true };
    app->mnuScanFromPaper();
    // Without a connection mnuScanMath shows the message and stops: no ScanFromScreen(true)
    // appears in the expected calls.
    recorder.online = false;
    app->mnuScanMath();
    // With the toolbar not visible, the language profiles are preceded by ShowToolbar(), a call
    // that the table's case for mnuEditLanguages does not have.
    recorder.visible = false;
    app->mnuEditLanguages();
    EXPECT_EQ(recorder.calls,
        QStringList(
            { "ShowHelp(nerida_school)", "ChangePredictBackColour()", "ChangePredictTextColour()",
                "ScanFromPaper(true,true)", "MessageBox(" + MathsMod::strNotOnline() + ")",
                "ShowToolbar()", "ShowLanguageProfiles()" }));
}

TEST_F(MenuHandlerTest, TogglesKeepTheCheckMarkWithTheSetting)
{
    start(LectavoType::Main);
    record();
    // Each handler is called twice, since the second call must pass the opposite value: on, then
    // off. The mark is read after each call, so a mark that is only ever set would fail on the
    // second.
    app->mnuHover();
    EXPECT_TRUE(menu().item("mnuHover").HasCheckMark());
    app->mnuHover();
    EXPECT_FALSE(menu().item("mnuHover").HasCheckMark());
    app->mnuPredict();
    EXPECT_TRUE(menu().item("mnuPredict").HasCheckMark());
    app->mnuPredict();
    EXPECT_FALSE(menu().item("mnuPredict").HasCheckMark());
    EXPECT_EQ(recorder.calls,
        QStringList({ "setHover(true)", "setHover(false)", "PressPrediction(true)",
            "PressPrediction(false)" }));
}

TEST_F(MenuHandlerTest, WritingTemplatesWithoutThePartnerComponentLogsOnceAndReportsNothing)
{
    start(LectavoType::Nerida);
    app->mnuWritingTemplates();
    // ASSERT, because first() on the next line needs a list that is not empty. The handler must
    // also return normally: an exception leaving it would fail the test before this line.
    ASSERT_EQ(log().failures().size(), 1);
    EXPECT_TRUE(log().failures().first().startsWith("App.mnuWritingTemplates Error ("));
}

TEST_F(MenuHandlerTest, TheRealCommandsReachTheMainWindow)
{
    start(LectavoType::Main, 0);
    app->mnuPlay();
    // The real command logs the name of its caller, which proves that the handler reached the main
    // window and passed its own name along.
    EXPECT_TRUE(log().lines().contains("frmMain.PressPlay called from App.mnuPlay"));
    app->mnuPredict();
    EXPECT_TRUE(facets::prediction(main()).bPredicting);
}

// The speech toggles of the menu act on the settings pane's boxes, which the settings are
// saved from: the box, its change handler and the check mark agree after every choice.
TEST_F(MenuHandlerTest, TheSpeechTogglesOfTheRealCommandsActOnTheSettingsBoxes)
{
    start(LectavoType::Main);
    frmMain &w = main();
    // launch() is not run in this test, so the loading flag is cleared by hand before the boxes
    // are touched.
    facets::launch(w).loading = false;
    // Both boxes start off, so that the first choice must turn them on, as the first round
    // expects.
    facets::speechControls(w).chkHover.setValue(false);
    facets::speechControls(w).chkSelects.setValue(false);
    // Three rounds cover on, off and on again, so a toggle that sticks after one full cycle fails
    // as well. The trace names the value of the round in any failure message.
    for (const bool expected : { true, false, true }) {
        SCOPED_TRACE(expected);
        app->mnuHover();
        EXPECT_EQ(facets::speechControls(w).chkHover.Value(), expected);
        EXPECT_EQ(menu().item("mnuHover").HasCheckMark(), expected);
        // The box's own handler ran: "Only in Safari" is open only while hover is on.
        EXPECT_EQ(facets::speechControls(w).chkHoverSafari.Enabled(), expected);
        app->mnuSelect();
        EXPECT_EQ(facets::speechControls(w).chkSelects.Value(), expected);
        EXPECT_EQ(menu().item("mnuSelect").HasCheckMark(), expected);
    }
}

struct ScanOptionsCase
{
    // The first four fields are what the panel is set to, the last two what scanOptions() must
    // return. The rows below fill them by position.
    bool viewResultVisible, viewResult;
    bool defaultAppVisible, defaultApp;
    bool openResult, openInDefaultApp;
};

// The scan commands take the Scan panel's options as they are at the moment of the command;
// a hidden control counts as false.
TEST_F(MenuHandlerTest, TheRealCommandsReadTheScanOptionsFromTheScanPanel)
{
    start(LectavoType::Main);
    frmMain &w = main();
    // Each option is its value and its visibility together, apart from the other option. In the
    // row { false, true, false, true, false, false } both are chosen but hidden, so both come out
    // false; in the next row only the first is hidden, so openInDefaultApp is true.
    const ScanOptionsCase cases[] = {
        { true, true, true, true, true, true },
        { true, false, true, false, false, false },
        { true, true, true, false, true, false },
        { true, false, true, true, false, true },
        { false, true, false, true, false, false },
        { false, true, true, true, false, true },
        { true, true, false, true, true, false },
    };
    for (const ScanOptionsCase &c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.viewResultVisible << c.viewResult << c.defaultAppVisible << c.defaultApp);
        facets::scanControls(w).chkViewResult.setVisible(c.viewResultVisible);
        facets::scanControls(w).chkViewResult.setValue(c.viewResult);
        facets::scanControls(w).optOpenScan(0).setVisible(c.defaultAppVisible);
        // The second button gets the opposite value, so the two are never both asked to be on. The
        // first is set last, and its value is the one the test is about.
        facets::scanControls(w).optOpenScan(1).setValue(!c.defaultApp);
        facets::scanControls(w).optOpenScan(0).setValue(c.defaultApp);
        // Asked for anew in each round, after the controls are set. Options kept from an earlier
        // round would fail at the second row, where both change from true to false.
        const ShellCommands::ScanOptions options
            = facets::appShell(w).shellCommands().scanOptions();
        EXPECT_EQ(options.openResult, c.openResult);
        EXPECT_EQ(options.openInDefaultApp, c.openInDefaultApp);
    }
}

}  // namespace
