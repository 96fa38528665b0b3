// How the toolbar looks and behaves around the window: captions and sizes with the window's
// width, pictures by appearance and by front application, docking back out of the tray, the
// reading-highlight background option, and the rendered toolbar (its PNGs and contrast).
#include "app/reading/ToolbarFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "checking/CheckCommandsFacet.h"
#include "core/LaunchFacet.h"
#include "formatting/FormattingFacet.h"
#include "input/InputFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutSpeech.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/LayoutWindow.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsWindowFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Controls.h"
#include "platform/framework/StatusItem.h"
#include "platform/macos/NSToolbarMBS.h"
#include "prediction/PredictionFacet.h"
#include "reading/SpeakingFacet.h"
#include "reading/ToolbarButtonsFacet.h"
#include "reading/ToolbarFacet.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

using toolbartest::ToolbarTest;
using Front = LectavoMod::CurrentApplications;

// Compares pixel content, not object identity: both sides go through QImage's equality, so a
// button's picture matches even when it was loaded separately from the named one.
bool samePicture(const fw::Picture &a, const char *name)
{
    return a.image() == fw::Picture::Named(QLatin1String(name)).image();
}

// Works out the expected window width from the item frames, independently of the code under test.
// An item at 300 that is 50 wide gives 300 + 50 + 5 = 355; with no frames, or a smaller result,
// the floor is returned.
std::int64_t neededWidth(const fw::DesktopToolbar &bar, std::int64_t floor)
{
    std::int64_t needed = 0;
    // Takes the largest right edge rather than the last frame's, so the result does not depend on
    // the order in which the frames are listed.
    for (const fw::ToolbarItemFrame &f : bar.ItemFrames())
        needed = std::max(needed, std::int64_t(f.Left + f.Width + 5));
    return std::max(needed, floor);
}

TEST_F(ToolbarTest, CaptionsOrTooltipsFollowTheOption)
{
    start(LectavoType::Main);
    launch();
    for (const QString &name : toolbarNames()) {
        // Caption and tooltip exclude each other: a visible button carries its name in one of them
        // and leaves the other empty.
        EXPECT_FALSE(button(name).Caption().isEmpty()) << name.toStdString();
        EXPECT_TRUE(button(name).Tooltip().isEmpty()) << name.toStdString();
    }
    // The caption is a shortened form; the tooltip checked further down spells the word out, so
    // the two texts cannot simply be swapped.
    EXPECT_EQ(button("toolHomophones").Caption(), "H'phones");
    EXPECT_EQ(facets::toolbarButtons(main()).tlb->displayMode(), 1);

    // A hidden button keeps what it had.
    facets::toolbarButtons(main()).toolFont->setCaption(QStringLiteral("kept"));
    // Changing the check box is the only trigger here. The stored choice, the captions, the
    // tooltips and the display mode must all follow from its handler, without a rebuild being
    // asked for.
    facets::viewControls(main()).chkShowCaptions.setValue(false);
    EXPECT_FALSE(facets::toolbarChoices(main()).showCaptions);
    for (const QString &name : toolbarNames()) {
        EXPECT_TRUE(button(name).Caption().isEmpty()) << name.toStdString();
        EXPECT_FALSE(button(name).Tooltip().isEmpty()) << name.toStdString();
    }
    EXPECT_EQ(button("toolHomophones").Tooltip(), "Homophones");
    EXPECT_EQ(button("toolSettings").Tooltip(), "Settings");
    EXPECT_EQ(facets::toolbarButtons(main()).toolFont->Caption(), "kept");
    EXPECT_EQ(facets::toolbarButtons(main()).tlb->displayMode(), 2);
    EXPECT_EQ(facets::toolbarButtons(main()).tlb->sizeMode(), 1) << "the two modes are independent";

    // Option 1 is the small size and option 0 the regular one. They map to size modes 2 and 1,
    // while the display mode stays at 2 because captions are still off.
    facets::viewControls(main()).optButtonSize(1).setValue(true);
    EXPECT_FALSE(facets::toolbarChoices(main()).toolbarButtonSizeRegular);
    EXPECT_EQ(facets::toolbarButtons(main()).tlb->sizeMode(), 2);
    EXPECT_EQ(facets::toolbarButtons(main()).tlb->displayMode(), 2);
    facets::viewControls(main()).optButtonSize(0).setValue(true);
    EXPECT_TRUE(facets::toolbarChoices(main()).toolbarButtonSizeRegular);

    // While the settings load or the profile changes, the options change nothing.
    facets::languages(main()).switchingLanguageProfiles = true;
    facets::viewControls(main()).chkShowCaptions.setValue(true);
    facets::viewControls(main()).optButtonSize(1).setValue(true);
    // The controls now show captions on and the small size, yet the stored choices still hold the
    // values from before the flag was set. Had a handler run, the display mode would be back at 1.
    EXPECT_FALSE(facets::toolbarChoices(main()).showCaptions);
    EXPECT_TRUE(facets::toolbarChoices(main()).toolbarButtonSizeRegular);
    EXPECT_EQ(facets::toolbarButtons(main()).tlb->displayMode(), 2);
}

TEST_F(ToolbarTest, TheWindowTakesTheToolbarsWidth)
{
    start(LectavoType::Main);
    launch();
    facets::window(main()).setHeight(0);  // the settings pane closed
    struct Mode
    {
        bool captions;
        bool regular;
    };
    // Filled in the order of the modes below: 0 is captions with regular icons, 1 captions with
    // small icons, 2 regular icons alone, 3 small icons alone. The comparisons after the loop rely
    // on these positions.
    std::vector<std::int64_t> widths;
    for (const Mode m : { Mode { true, true }, Mode { true, false }, Mode { false, true },
             Mode { false, false } }) {
        facets::viewControls(main()).chkShowCaptions.setValue(m.captions);
        facets::viewControls(main()).optButtonSize(m.regular ? 0 : 1).setValue(true);
        // Measured after both options are applied, so the frames are those of the layout that the
        // window should have followed. 68 is the least width accepted, whatever the buttons need.
        const std::int64_t expected = neededWidth(facets::windowControls(main()).tlbMain, 68);
        EXPECT_EQ(facets::window(main()).Width(), expected);
        widths.push_back(facets::window(main()).Width());
    }
    EXPECT_GT(widths[0], widths[2]) << "captions need room";
    EXPECT_GT(widths[2], widths[3]) << "small icons need less";
    EXPECT_GT(facets::toolbar(main()).minBoundsHeight, 0.0);

    // Only Settings: the window's minimum width.
    ToolbarChoicesFacet &choices = facets::toolbarChoices(main());
    // These are plain flags, so clearing them through pointers changes nothing on screen by
    // itself. The toolbar drops the buttons, and the window shrinks, when LoadToolbar runs
    // afterwards.
    for (bool *flag : { &choices.toolPlayShowing, &choices.toolStopShowing,
             &choices.toolScanShowing, &choices.toolDictateShowing, &choices.toolCheckShowing,
             &choices.toolHomophonesShowing, &choices.toolPredictShowing,
             &choices.toolSaveAudioShowing, &choices.toolExtrasShowing })
        *flag = false;
    facets::toolbar(main()).LoadToolbar();
    EXPECT_EQ(facets::window(main()).Width(),
        std::max<std::int64_t>(68, neededWidth(facets::windowControls(main()).tlbMain, 68)));

    // A language button at the toolbar's right end needs its room after the buttons while it
    // shows, and the window 100 points at least; nothing while hidden.
    ASSERT_LT(neededWidth(facets::windowControls(main()).tlbMain, 0), 100);
    // A local button stands in for the real one. The shared pointer built on it is reset at the
    // end of the test, before this local goes out of scope.
    fw::DesktopButton corner;
    facets::languages(main()).languageButton = std::make_shared<MyNSButtonMBS>(corner);
    facets::languages(main()).languageButton->setHidden(false);
    // Passes the choice as it already stands, so the captions stay as they are and the call serves
    // to have the width worked out again with the language button showing.
    facets::toolbar(main()).ShowButtonCaptions(facets::toolbarChoices(main()).showCaptions);
    // Floor 0 yields the buttons' own need, to which the room is added before the minimum of 100
    // applies. If the buttons needed 60 and the room were 30, the sum of 90 would lose to 100.
    EXPECT_EQ(facets::window(main()).Width(),
        std::max<std::int64_t>(100,
            neededWidth(facets::windowControls(main()).tlbMain, 0)
                + LanguagesFacet::languageButtonRoom));
    // Hiding the button must give its room back: the same call now returns the window to the plain
    // toolbar width with its minimum of 68, even though the language button still exists.
    facets::languages(main()).languageButton->setHidden(true);
    facets::toolbar(main()).ShowButtonCaptions(facets::toolbarChoices(main()).showCaptions);
    EXPECT_EQ(facets::window(main()).Width(),
        std::max<std::int64_t>(68, neededWidth(facets::windowControls(main()).tlbMain, 68)));
    facets::languages(main()).languageButton.reset();
}

TEST_F(ToolbarTest, WithThePaneOpenTheWindowOnlyWidens)
{
    start(LectavoType::Main);
    launch();
    // A height above zero stands for the open settings pane, where the other width test uses 0 for
    // the closed one. With the pane open, a window wider than the toolbar must not shrink.
    facets::window(main()).setHeight(440);
    facets::window(main()).setWidth(1200);
    facets::toolbar(main()).ShowButtonCaptions(true);
    const std::int64_t needed = neededWidth(facets::windowControls(main()).tlbMain, 68);
    // A precondition: unless the toolbar needs less than 1200, an unchanged width would not show
    // that shrinking was held back.
    ASSERT_LT(needed, 1200);
    EXPECT_EQ(facets::window(main()).Width(), 1200);
    // The toolbar's own need is remembered even though the window kept its 1200, and the flag on
    // the next line records that the two differ.
    EXPECT_EQ(facets::toolbar(main()).oldWidth, needed);
    EXPECT_TRUE(facets::toolbar(main()).settingsHaveChangedWidth);

    // The opposite case: the window is now too narrow for the buttons, so the same call has to
    // widen it to exactly what they need.
    facets::window(main()).setWidth(200);
    facets::toolbar(main()).ShowButtonCaptions(true);
    EXPECT_EQ(facets::window(main()).Width(), needed);
    EXPECT_EQ(facets::toolbar(main()).oldWidth, needed);
}

TEST_F(ToolbarTest, TheStartUpSetsTheListsCheckMarksFromTheFlags)
{
    start(LectavoType::Main);
    launch();
    // Puts the program back into its start-up state by hand, since launch() has finished. While
    // this flag is set, LoadToolbar copies the show flags into the list's check marks.
    facets::launch(main()).loading = true;
    // The flag is changed directly and not through the list, so the mark can turn to unchecked
    // only if LoadToolbar carries it over.
    facets::toolbarChoices(main()).toolDictateShowing = false;
    facets::toolbar(main()).LoadToolbar();
    EXPECT_EQ(
        facets::viewControls(main()).lstToolbarButtons.CellCheckBoxStateAt(rowOf("toolDictate"), 0),
        fw::DesktopListBox::CheckBoxStates::Unchecked);
    // After the start-up a caption change leaves the marks alone.
    facets::launch(main()).loading = false;
    // Flag and mark now disagree on purpose. If the caption change copied the flags again, the
    // mark would become checked and the last expectation would fail.
    facets::toolbarChoices(main()).toolDictateShowing = true;
    facets::toolbar(main()).ShowButtonCaptions(false);
    EXPECT_EQ(
        facets::viewControls(main()).lstToolbarButtons.CellCheckBoxStateAt(rowOf("toolDictate"), 0),
        fw::DesktopListBox::CheckBoxStates::Unchecked);
}

TEST_F(ToolbarTest, PicturesFollowTheAppearance)
{
    start(LectavoType::Main);
    launch();
    // Both buttons have to be shown before the appearance changes, because a hidden button does
    // not get a new picture. The rebuild makes the flags take effect.
    facets::toolbarChoices(main()).toolFontShowing
        = facets::toolbarChoices(main()).toolSpacingShowing = true;
    facets::toolbar(main()).LoadToolbar();
    // No refresh is called after this line: the change of appearance alone has to bring the new
    // pictures to the buttons, the segmented control and the popup menu.
    fw::setDarkModeOverride(true);
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolScan->Icon(), "scan_dm"));
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolFont->Icon(), "font_dm"));
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolExtras->Icon(), "extras_dm"));
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolSpacing->Icon(), "spacing_dm"));
    // Predict has no separate dark picture. Its picture depends on whether prediction is on, as
    // the later part of this test shows with "predict_on".
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolPredict->Icon(), "predict_off"));
    EXPECT_TRUE(samePicture(
        facets::speechControls(main()).segAddRemovePronounce.SegmentAt(0).Icon, "plus_dm"));
    EXPECT_TRUE(
        samePicture(App::shared().menu().item("mnuPopupIncFont").Icon(), "increasefont_dm"));
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolPlay->Icon(), "play"))
        << "one picture for both";

    // A hidden button keeps its picture.
    facets::toolbarChoices(main()).toolExtrasShowing = false;
    // Extras was hidden just before, with its dark picture in place. Going back to light changes
    // Scan and Font, while Extras must still hold "extras_dm".
    fw::setDarkModeOverride(false);
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolScan->Icon(), "scan"));
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolFont->Icon(), "font"));
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolExtras->Icon(), "extras_dm"));
    EXPECT_TRUE(samePicture(
        facets::speechControls(main()).segAddRemovePronounce.SegmentAt(1).Icon, "minus"));

    // Setting the field notifies nobody, so the refresh has to be called explicitly for the
    // Predict button to pick up its new state.
    facets::prediction(main()).bPredicting = true;
    facets::toolbar(main()).RefreshToolbarIcons();
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolPredict->Icon(), "predict_on"));
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();

    // Starts a second edition within the same test. There Scan uses "scanscreen" in dark mode,
    // without the "_dm" ending that the Main edition's picture has.
    start(LectavoType::SE);
    launch();
    fw::setDarkModeOverride(true);
    EXPECT_TRUE(samePicture(facets::toolbarButtons(main()).toolScan->Icon(), "scanscreen"));
}

TEST_F(ToolbarTest, TheStatusItemsGetTemplatePictures)
{
    start(LectavoType::Main);
    launch();
    App::shared().CreateStatusItem(false);
    ASSERT_TRUE(App::shared().mainStatusItem);
    // The refresh now has status items to update as well as buttons. An empty failure log is the
    // main evidence that their pictures could be set; no pixels are compared here.
    facets::toolbar(main()).RefreshToolbarIcons();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    EXPECT_TRUE(App::shared().showingPlayIcon);
}

TEST_F(ToolbarTest, ThePlayButtonTurnsIntoStopOnlyWithoutASeparateStopButton)
{
    start(LectavoType::Main);
    launch();
    facets::toolbarChoices(main()).toolPlayShowing = true;
    // A tray to show the Play status item in, for this test only.
    struct ModelTray
    {
        ModelTray() { fw::StatusItem::setModelTrayForTesting(true); }
        // The destructor also runs when an ASSERT leaves the test early, so the tray override
        // cannot leak into the tests that follow. The object must exist before the status items
        // are created.
        ~ModelTray() { fw::StatusItem::setModelTrayForTesting(std::nullopt); }
    } tray;
    App::shared().CreateStatusItem(false);
    ASSERT_TRUE(App::shared().playStatusItem);
    for (const bool stopShown : { false, true }) {
        SCOPED_TRACE(stopShown ? "Stop shown" : "no Stop button");
        // No rebuild follows, so UpdatePlayButton has to read this flag itself each time it
        // decides between the two looks.
        facets::toolbarChoices(main()).toolStopShowing = stopShown;
        // False asks for the stop look. Without a Stop button, Play takes over Stop's caption and
        // picture; with one, Play stays as it is, since the toolbar already offers a way to stop.
        facets::speaking(main()).UpdatePlayButton(false);
        const fw::DesktopToolbarButton &play = *facets::toolbarButtons(main()).toolPlay;
        EXPECT_EQ(play.Caption(), stopShown ? App::strPlay() : App::strStop());
        EXPECT_TRUE(samePicture(play.Icon(), stopShown ? "play" : "stop"));
        EXPECT_FALSE(App::shared().showingPlayIcon) << "the status item follows either way";
        // True must bring back the play look in both rounds. In the first round this undoes the
        // change to Stop, and in the second it must leave the button as it was.
        facets::speaking(main()).UpdatePlayButton(true);
        EXPECT_EQ(play.Caption(), App::strPlay());
        EXPECT_TRUE(samePicture(play.Icon(), "play"));
        EXPECT_TRUE(App::shared().showingPlayIcon);
    }
}

// One row of the expectations: the application in front, whether font, spacing and highlight
// commands are available for it, and the name of the Homophones picture in light and in dark mode.
struct FrontCase
{
    Front front;
    bool font;
    bool spacing;
    bool highlight;
    const char *light;
    const char *dark;
};

TEST_F(ToolbarTest, FontSpacingAndHomophonesFollowTheFrontApplication)
{
    start(LectavoType::Main);
    launch();
    facets::toolbarChoices(main()).toolFontShowing
        = facets::toolbarChoices(main()).toolSpacingShowing = true;
    facets::checkCommands(main()).homophonesCount = 1;  // one is enough
    facets::toolbar(main()).LoadToolbar();
    // Freshly built, Font and Spacing are disabled even though they are shown. They wait for
    // UpdateToolbarStatus to look at the application in front.
    EXPECT_FALSE(facets::toolbarButtons(main()).toolFont->Enabled());
    EXPECT_FALSE(facets::toolbarButtons(main()).toolSpacing->Enabled());
    LectavoMenu &menu = App::shared().menu();
    // Word allows all three command groups, Pages just the font ones, PowerPoint and Finder none.
    // The "_dd" Homophones picture appears for Word and Pages; the other two rows use one picture
    // for both appearances.
    for (const FrontCase &c :
        { FrontCase { Front::Word, true, true, true, "homophones_dd", "homophones_dd_dm" },
            FrontCase { Front::Pages, true, false, false, "homophones_dd", "homophones_dd_dm" },
            FrontCase { Front::PowerPoint, false, false, false, "homophones", "homophones" },
            FrontCase { Front::Finder, false, false, false, "homophones", "homophones" } }) {
        SCOPED_TRACE(int(c.front));
        // The front application is set directly, so the rows do not depend on what really runs on
        // the machine. The status is recalculated below for each appearance in turn.
        facets::input(main()).currentApplicationType = c.front;
        for (const bool dark : { false, true }) {
            fw::setDarkModeOverride(dark);
            facets::toolbar(main()).UpdateToolbarStatus();
            EXPECT_EQ(facets::toolbarButtons(main()).toolFont->Enabled(), c.font);
            EXPECT_EQ(facets::toolbarButtons(main()).toolSpacing->Enabled(), c.spacing);
            // One menu item represents each command group and must agree with the toolbar, so a
            // command cannot be on in one place and off in the other. The highlight colour popup
            // is hidden instead of disabled.
            EXPECT_EQ(menu.item("mnuIncreaseFont").AutoEnabled(), c.font);
            EXPECT_EQ(menu.item("mnuLine").AutoEnabled(), c.spacing);
            EXPECT_EQ(menu.item("mnuHighlight").AutoEnabled(), c.highlight);
            EXPECT_EQ(menu.isVisible("mnuPopupHighlightColour"), c.highlight);
            EXPECT_TRUE(samePicture(
                facets::toolbarButtons(main()).toolHomophones->Icon(), dark ? c.dark : c.light));
        }
    }
    // A rebuild leaves Font and Spacing waiting for the next front application.
    facets::input(main()).currentApplicationType = Front::Word;
    // With Word in front this turns Font on, as the table's first row shows. The disabled state
    // checked below can therefore come only from the rebuild.
    facets::toolbar(main()).UpdateToolbarStatus();
    facets::toolbar(main()).LoadToolbar();
    EXPECT_FALSE(facets::toolbarButtons(main()).toolFont->Enabled());
}

TEST_F(ToolbarTest, ShowToolbarBringsTheWindowBackBelowTheTop)
{
    start(LectavoType::Main);
    launch();
    facets::window(main()).Show();
    const fw::DesktopDisplay display = fw::DesktopDisplay::DisplayAt(0);
    // The window starts 30 points above the usable area, while left 123 and width 420 are easily
    // recognised values that must survive. With an available top of 25, it goes from -5 to 40.
    facets::window(main()).setBounds(fw::Rect { 123, double(display.AvailableTop) - 30, 420, 90 });
    facets::window(main()).setVisible(false);
    // Puts the program in the tray state: the window is hidden and the status items exist.
    // ShowToolbar has to undo both.
    App::shared().CreateStatusItem(false);
    ASSERT_TRUE(App::shared().mainStatusItem);
    // Drops what the launch reported, so the counts below cover ShowToolbar alone.
    events.clear();

    facets::toolbar(main()).ShowToolbar();
    EXPECT_TRUE(facets::window(main()).Visible());
    EXPECT_EQ(facets::window(main()).Bounds().Top, display.AvailableTop + 15);
    EXPECT_EQ(facets::window(main()).Bounds().Left, 123);
    EXPECT_EQ(facets::window(main()).Bounds().Width, 420);
    EXPECT_FALSE(App::shared().mainStatusItem);
    EXPECT_FALSE(App::shared().playStatusItem);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ToolbarDocked");
    EXPECT_EQ(events[0].category, "Controls");
    EXPECT_EQ(events[0].feature, "View");
    // The event is sent when the toolbar leaves the tray, which is why "docked" is false despite
    // the event's name.
    EXPECT_EQ(events[0].parameters.Value("docked"), QVariant(false));

    // Shown already: placed again, reported again, nothing to close.
    facets::toolbar(main()).ShowToolbar();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(ToolbarTest, TheBackgroundOptionOpensThePaletteOrClearsTheColour)
{
    start(LectavoType::Main);
    launch();
    int palettes = 0;
    // Replaces the button's handler with a counter, so the test can tell how often the option asks
    // for the palette without opening one.
    facets::highlightControls(main()).btnChangeBackColour.Pressed = [&] {
        ++palettes;
    };
    // Marks Word's script as already set up, and Pages' not yet. Only a library that was set up
    // before gets built again, so the first command list holds Word alone.
    facets::wordBridge(main()).initialisedWordScript = true;
    facets::settingsLoading(main()).readingHighlightBackColour = LectavoMod::HighlightColours::Teal;
    // Both the stored colour and the drawing colour start away from their cleared values, so the
    // reset further down is visible as a real change.
    OcravoMod::state().ssrHighlightColour = fw::Color::RGB(15, 152, 129, 204);

    facets::highlightControls(main()).chkShowBackground.setValue(true);
    EXPECT_TRUE(facets::highlightControls(main()).btnChangeBackColour.Enabled());
    EXPECT_EQ(palettes, 1);
    EXPECT_EQ(commands.calls, QStringList { "InitWordAppleScript" });

    commands.calls.clear();
    // With both scripts marked as set up, the next change has to rebuild both, Word first and then
    // Pages.
    facets::pagesPowerPointBridge(main()).initialisedPagesScript = true;
    facets::highlightControls(main()).chkShowBackground.setValue(false);
    EXPECT_FALSE(facets::highlightControls(main()).btnChangeBackColour.Enabled());
    EXPECT_EQ(facets::settingsLoading(main()).readingHighlightBackColour,
        LectavoMod::HighlightColours::None);
    // Clearing the option does not leave the drawing colour empty: it falls back to yellow with
    // the same alpha of 204, while the stored choice becomes None and the swatch shows None's
    // colour.
    EXPECT_EQ(OcravoMod::state().ssrHighlightColour, fw::Color::RGB(255, 255, 0, 204));
    EXPECT_EQ(facets::highlightControls(main()).rctTextColour.FillColor().light(),
        facets::formatting(main()).ConvertHighlightColourToColourValue(
            LectavoMod::HighlightColours::None));
    EXPECT_EQ(commands.calls, (QStringList { "InitWordAppleScript", "InitPagesAppleScript" }));

    // While the settings load: no palette, no library built.
    commands.calls.clear();
    facets::launch(main()).loading = true;
    facets::highlightControls(main()).chkShowBackground.setValue(true);
    EXPECT_EQ(palettes, 1);
    EXPECT_TRUE(commands.calls.isEmpty());
    // While the profile changes: no palette, but the libraries follow.
    facets::launch(main()).loading = false;
    // Unchecks the box so that checking it again is a real change. This step rebuilds the
    // libraries too, hence the clearing of the command list right after it.
    facets::highlightControls(main()).chkShowBackground.setValue(false);
    commands.calls.clear();
    facets::languages(main()).switchingLanguageProfiles = true;
    facets::highlightControls(main()).chkShowBackground.setValue(true);
    EXPECT_EQ(palettes, 1);
    EXPECT_EQ(commands.calls.size(), 2);
}

// --- The rendered toolbar --------------------------------------------------------------------

double luminance(QRgb c)
{
    // Undoes the sRGB gamma curve so that the channels can be added as light: linear near black, a
    // power curve above. The weights give green the largest share, and they sum to 1, so white has
    // luminance 1.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The WCAG contrast ratio, the same whichever colour comes first. Equal colours give 1, and black
// on white gives (1 + 0.05) / (0 + 0.05) = 21.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast that the strongest ink of a region reaches against the region's background
// (its most common colour), taken over the dozen most contrasting pixels so that a stray
// pixel decides nothing. Also the extent of the ink that stands out from the background.
struct Ink
{
    double contrast = 1;
    QRect extent;
};

// Goes over the region twice: first to count colours and find the background, then to measure each
// pixel against it. The region has to lie within the image, since pixels are read without a bounds
// check.
Ink inkOf(const QImage &image, const QRect &region)
{
    // Alpha is forced to opaque for the keys, so pixels that differ only in alpha count as one
    // colour. On a tie the lower colour value wins, because the map is ordered and the comparison
    // is strict.
    std::map<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    }
    QRgb background = 0;
    int most = -1;
    for (const auto &[colour, n] : counts) {
        if (n > most) {
            most = n;
            background = colour;
        }
    }
    std::vector<double> values;
    Ink ink;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const double c = contrast(image.pixel(x, y) | 0xFF000000u, background);
            values.push_back(c);
            // Pixels below a ratio of 2 still enter the contrast list but do not stretch the
            // extent, so faint antialiased edges do not make a drawing look larger than it is.
            if (c >= 2.0)
                ink.extent |= QRect(x, y, 1, 1);
        }
    }
    // Sorting through reverse iterators puts the highest ratio first. The twelfth value is taken:
    // five stray pixels at 21 among others at 1.1 give 1.1. A region of twelve pixels or fewer
    // counts as having no contrast.
    std::sort(values.rbegin(), values.rend());
    ink.contrast = values.size() > 12 ? values[11] : 1.0;
    return ink;
}

struct RenderCase
{
    LectavoType edition;
    bool dark;
    bool captions;
};

TEST_F(ToolbarTest, TheRenderedToolbarIsReadableInBothAppearances)
{
    const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const RenderCase c : { RenderCase { LectavoType::Main, false, true },
             RenderCase { LectavoType::Main, false, false },
             RenderCase { LectavoType::Main, true, true },
             RenderCase { LectavoType::Main, true, false },
             RenderCase { LectavoType::Pomerel, false, true },
             RenderCase { LectavoType::Pomerel, false, false },
             RenderCase { LectavoType::Pomerel, true, true },
             RenderCase { LectavoType::Pomerel, true, false } }) {
        // The name doubles as file name and trace label. It is built from the edition's number,
        // the appearance and the caption mode, so the eight cases write eight different files.
        const QString name = QStringLiteral("toolbar-%1-%2-%3")
                                 .arg(int(c.edition))
                                 .arg(c.dark ? "dark" : "light", c.captions ? "captions" : "icons");
        SCOPED_TRACE(name.toStdString());
        start(c.edition);
        launch();
        fw::setDarkModeOverride(c.dark);
        frmMain &w = main();
        // Every button the edition offers, with Word in front so that all of them work.
        if (c.edition == LectavoType::Main)
            facets::toolbarChoices(w).toolFontShowing = facets::toolbarChoices(w).toolSpacingShowing
                = true;
        facets::checkCommands(w).homophonesCount = 3;
        facets::window(w).setHeight(
            0);  // the settings pane closed: the window takes the toolbar's width
        facets::viewControls(w).chkShowCaptions.setValue(c.captions);
        // The rebuild has to come before the status update: it leaves Font and Spacing disabled,
        // and every button is expected to be enabled below.
        facets::toolbar(w).LoadToolbar();
        facets::input(w).currentApplicationType = Front::Word;
        facets::toolbar(w).UpdateToolbarStatus();
        facets::window(w).Show();
        // Lets pending layout and paint events run, so the grabbed image and the button geometry
        // show the finished toolbar.
        QApplication::processEvents();

        QWidget *bar = facets::windowControls(w).tlbMain.widget();
        const QImage image = bar->grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(folder + u'/' + name + QStringLiteral(".png")));

        const QList<QToolButton *> buttons = bar->findChildren<QToolButton *>();
        // Guards the loop below: if buttons were missing from the bar, the checks on those that
        // are there would still pass.
        ASSERT_EQ(buttons.size(), facets::windowControls(w).tlbMain.Count());
        for (QToolButton *b : buttons) {
            SCOPED_TRACE(
                b->toolTip().isEmpty() ? b->text().toStdString() : b->toolTip().toStdString());
            EXPECT_TRUE(b->isEnabled());
            EXPECT_GE(b->iconSize().width(), 32);
            const QRect r = b->geometry();
            // The lower strip of the button belongs to the caption: the font's height plus 2
            // pixels, or nothing when captions are off. Icon and text are measured apart, so
            // strong text cannot hide a pale icon.
            const int captionHeight = c.captions ? b->fontMetrics().height() + 2 : 0;
            const QRect iconBand(r.left(), r.top(), r.width(), r.height() - captionHeight);
            const Ink icon = inkOf(image, iconBand);
            // 4.5 is the ratio that WCAG asks of normal text; the icons are held to it as well as
            // the captions.
            EXPECT_GE(icon.contrast, 4.5);
            // The drawing fills most of its 32-pixel box.
            EXPECT_GE(std::max(icon.extent.width(), icon.extent.height()), 20);
            if (c.captions) {
                EXPECT_FALSE(b->text().isEmpty());
                // Never elided: the caption fits the button with room to spare.
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 4, r.width());
                // QRect's bottom is top + height - 1. For a button at top 0, 60 high, with a
                // caption strip of 18, the band starts at 59 - 18 = 41 and ends at row 58.
                const QRect textBand(
                    r.left(), r.bottom() - captionHeight, r.width(), captionHeight);
                const Ink text = inkOf(image, textBand);
                EXPECT_GE(text.contrast, 4.5);
                // Ink as wide as the text's advance means no letters are missing. Two pixels are
                // allowed for the blank space at the ends of the first and last letters.
                EXPECT_GE(text.extent.width(), b->fontMetrics().horizontalAdvance(b->text()) - 2)
                    << "the whole caption is drawn";
            }
        }
    }
}

// With two profiles the language button stands at the right end of the toolbar's row, after
// the last button, whole inside the window, with the settings pane closed or open, in English
// and in Swedish: screenshots/language-button-<language>-<closed|open>.png.
TEST_F(ToolbarTest, TheLanguageButtonStandsAfterTheToolbarsButtonsWithThePaneClosedOrOpen)
{
    for (const char *language : { "en-GB", "sv" }) {
        SCOPED_TRACE(language);
        startApp(LectavoType::Main, false, QLatin1String(language));
        // This and the two stored profile values are set before launch(), because the language
        // button is expected to exist as soon as the launch is over.
        OcravoMod::state().scanningAvailable = true;
        store().setStringArrayValue(QStringLiteral("languageProfileList"), { "en-GB", "sv" });
        store().setStringValue(QStringLiteral("languageProfile"), QLatin1String(language));
        launch();
        frmMain &w = main();
        ASSERT_TRUE(facets::languages(w).languageButton);
        facets::window(w).Show();
        for (const bool open : { false, true }) {
            SCOPED_TRACE(open ? "pane open" : "pane closed");
            if (open) {
                facets::settingsWindow(w).ShowHideSettings(true);
            } else {
                // Setting the height alone marks the pane as closed but does not refit the width.
                // The caption call does that and makes room for the language button.
                facets::window(w).setHeight(0);
                facets::toolbar(w).ShowButtonCaptions(facets::toolbarChoices(w).showCaptions);
            }
            QApplication::processEvents();
            QWidget *window = facets::window(w).widget();
            const QWidget *button = facets::languages(w).languageButton->button.widget();
            ASSERT_TRUE(button->isVisibleTo(window));
            // The button's rectangle is mapped to window coordinates, as are the tool buttons'
            // below, so that they can be compared although their parents may differ.
            const QRect r(button->mapTo(window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window->rect().contains(r)) << "cut by the window's edge";
            // The added 1 turns QRect's last row into the lower edge: a button at top 5, 20 high,
            // has bottom 24 and ends at 25.
            EXPECT_LE(r.bottom() + 1, facets::windowControls(w).tlbMain.BarHeight())
                << "in the toolbar's row";
            for (const QToolButton *b :
                facets::windowControls(w).tlbMain.widget()->findChildren<QToolButton *>()) {
                // Buttons that are not visible may keep an old geometry, and an overlap with one
                // of those would mean nothing.
                if (b->isVisible()) {
                    EXPECT_FALSE(QRect(b->mapTo(window, QPoint(0, 0)), b->size()).intersects(r))
                        << b->text().toStdString();
                }
            }
            testsupport::writeScreenshot(window,
                QStringLiteral("language-button-%1-%2.png")
                    .arg(QLatin1String(language), open ? "open" : "closed"));
        }
    }
}

}  // namespace
