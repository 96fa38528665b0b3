// The colour settings: the settings pane's colour buttons and example boxes open the colour
// panel (or the palette) for their colour, placed beside the main window; the panel applies
// or refuses each colour by kind and appearance.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "core/MyNSColorPanelMBS.h"
#include "formatting/FormattingFacet.h"
#include "formatting/frmColour.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/PredictionSettingsFacet.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/framework/Appearance.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Screens.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "prediction/PredictionWindowFacet.h"
#include "reading/ToolbarFacet.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Type = LectavoMod::ColourType;

// Each test gets a freshly started program with its launch played through on the test clock, and
// the usage events it sends collected in a list. Tests set colours and appearance directly through
// the facets, then act by a button, an example box or a pick in the panel, and read the result
// back from the same facets.
class ColourSettingsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        startApp();
        // Nothing runs in real time here: timers fire when the clock is moved on. Without this
        // step there would be no panel for panel() to return.
        clock().advance(1000);  // the launch, which makes the colour panel
        ASSERT_TRUE(facets::formatting(w()).cPanel);
        // Cleared by hand for these tests; after restartMainEdition the launch is expected to have
        // cleared it by itself.
        facets::launch(w()).loading = false;
        GlobalMod::state().canUseGA = true;
        // The poster takes the place of real sending, so a test can count what would have gone
        // out.
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
    }
    // The menu chooser is dropped first because its lambda refers to local variables of the test
    // that set it. The palette is a single shared window, so one left open would make the next
    // test's frmColour::existing() return non-null.
    void TearDown() override
    {
        fw::setMenuChooser(nullptr);
        fw::WindowInstance<frmColour>::reset();
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }
    // The program again, of the edition whose settings have the Highlight panel, started as
    // the user starts it: its launch loads the stored settings.
    void restartMainEdition()
    {
        // startApp replaces the running program, so references taken from w() before this call
        // must not be used after it. Callers fetch their controls again afterwards.
        App::Options options;
        options.edition = LectavoType::Main;
        startApp(options);
        clock().advance(1000);
        // A failed ASSERT leaves this helper and not the calling test, as Google Test returns from
        // the current function only.
        ASSERT_TRUE(facets::settingsTabs(w()).tabHighlightShowing);
        ASSERT_FALSE(facets::launch(w()).loading);
    }
    // Dereferences the shared pointer unchecked; SetUp has asserted that it is set.
    MyNSColorPanelMBS &panel() { return *facets::formatting(w()).cPanel; }
    // Gives the whole 32-bit value, top byte included, so black stored as 0x01000000 and plain 0
    // compare as different.
    std::uint32_t textOf(fw::DesktopLabel &l) { return l.TextColor().value().value(); }
    void pick(std::uint32_t colour)
    {
        // The panel holds a picked colour back until it has stayed unchanged for kSettleMs, so the
        // clock has to pass that time before the colour is applied or refused.
        panel().pick(fw::Color(colour));
        clock().advance(MyNSColorPanelMBS::kSettleMs);
    }

    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

// Runs one table over the buttons, then the homophone box, the font colour and the palette by
// hand, since these three open in other ways.
TEST_F(ColourSettingsTest, EachButtonOpensThePanelForItsColour)
{
    frmMain &m = w();
    // Six different start colours, so that a panel opened on the wrong setting, or on the variant
    // of the other appearance, shows a value that does not match.
    facets::highlightControls(m).lblHighlightExample.setTextColor(fw::Color(0x00112233u));
    facets::checkControls(m).lblHomophoneExample.setTextColor(fw::Color(0x00445566u));
    facets::predictionSettings(m).predictionForegroundColour = fw::Color(0x00010101u);
    facets::predictionSettings(m).predictionBackgroundColour = fw::Color(0x00020202u);
    facets::predictionSettings(m).predictionForegroundColourDM = fw::Color(0x00030303u);
    facets::predictionSettings(m).predictionBackgroundColourDM = fw::Color(0x00040404u);
    // One button press: the appearance it happens in, and the kind, title and start colour the
    // panel must then have.
    struct Case
    {
        const char *what;
        fw::DesktopButton *button;
        bool dark;
        Type type;
        const char *title;
        std::uint32_t start;
    };
    // The prediction buttons come twice, because the same button starts from the ordinary colour
    // in light appearance and from the DM one in dark: the text button from 0x010101 or from
    // 0x030303.
    const Case cases[] = {
        { "highlight text", &facets::highlightControls(m).btnChangeTextColour, false,
            Type::HighlightText, "Text Colour", 0x00112233u },
        { "homophone", &facets::checkControls(m).btnHomophoneColour, false, Type::Homophone,
            "Text Colour", 0x00445566u },
        { "prediction text, light", &facets::predictControls(m).btnChangePredictTextColour, false,
            Type::PredictText, "Text Colour", 0x00010101u },
        { "prediction text, dark", &facets::predictControls(m).btnChangePredictTextColour, true,
            Type::PredictText, "Text Colour", 0x00030303u },
        { "prediction back, light", &facets::predictControls(m).btnChangePredictBackColour, false,
            Type::PredictBack, "Background Colour", 0x00020202u },
        { "prediction back, dark", &facets::predictControls(m).btnChangePredictBackColour, true,
            Type::PredictBack, "Background Colour", 0x00040404u },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the press, because the appearance at that moment decides which prediction
        // colour the panel starts from.
        fw::setDarkModeOverride(c.dark);
        // Closed before each press, so that Visible() below proves this press opened it and not an
        // earlier one.
        panel().Close();
        // Enabled by the test, so the case does not depend on the state in which the launch left
        // the button.
        c.button->setEnabled(true);
        c.button->Press();
        EXPECT_TRUE(panel().Visible());
        EXPECT_EQ(facets::formatting(m).textColourType, c.type);
        EXPECT_EQ(panel().Title(), QString::fromLatin1(c.title));
        // The mask drops the top byte, which can be 1 for black and white; here just the red,
        // green and blue parts matter.
        EXPECT_EQ(panel().color().value() & 0xFFFFFFu, c.start);
    }
    fw::setDarkModeOverride(std::nullopt);
    // The homophone example itself opens the panel for its colour.
    panel().Close();
    // Set to another kind first, so that Homophone below can only come from the click on the
    // example.
    facets::formatting(m).textColourType = Type::DocumentFont;
    EXPECT_FALSE(facets::checkControls(m).rctHomophoneExample.MouseDown(2, 2));
    EXPECT_TRUE(panel().Visible());
    EXPECT_EQ(facets::formatting(m).textColourType, Type::Homophone);
    // The font colour: "Colour", on black before any font colour was chosen, whatever the
    // panel showed last (white at first, or another colour's): OK at once must not make the
    // text invisible.
    panel().setColor(fw::Color(0x00FFFFFFu));
    facets::formatting(m).ShowFontColour();
    EXPECT_EQ(facets::formatting(m).textColourType, Type::DocumentFont);
    EXPECT_EQ(panel().Title(), QStringLiteral("Colour"));
    EXPECT_EQ(panel().color().value() & 0xFFFFFFu, 0u);
    // Then on the font colour last chosen.
    facets::formatting(m).FontColour(fw::Color(0x00ABCDEFu));
    // Puts the homophone colour 0x445566 into the panel in between. ShowFontColour must then bring
    // back 0xABCDEF from its own memory and not from what the panel last showed.
    facets::formatting(m).ChangeHomophoneColour();
    facets::formatting(m).ShowFontColour();
    EXPECT_EQ(panel().color().value() & 0xFFFFFFu, 0x00ABCDEFu);
    // The background button opens the palette in its reading mode.
    facets::highlightControls(m).btnChangeBackColour.setEnabled(true);
    facets::highlightControls(m).btnChangeBackColour.Press();
    // existing() reports the palette without making one, so non-null means the press opened it.
    ASSERT_NE(frmColour::existing(), nullptr);
    EXPECT_EQ(
        facets::formatting(m).highlightLocation, LectavoMod::HighlightLocations::ReadingHighlight);
}

// The place is worked out afresh at each opening from the main window's bounds, so the window is
// moved first and the panel opened afterwards.
TEST_F(ColourSettingsTest, ThePanelStandsBesideTheMainWindowOrUnderTheFontButton)
{
    const fw::DesktopDisplay screen = fw::DesktopDisplay::DisplayAt(0);
    frmMain &m = w();
    // Two places for a window 420 wide. At 0 its right edge is 420 and the panel can stand to its
    // right; at the screen's width less 300 it ends 120 points past the edge, so the panel has to
    // go to the left.
    for (const int left : { 0, screen.Width - 300 }) {
        SCOPED_TRACE(left);
        facets::window(m).setBounds(fw::Rect { double(left), 40, 420, 500 });
        // Read back rather than taken from the request, so that the comparison uses the bounds the
        // window really has.
        const fw::Rect main = facets::window(m).Bounds();
        facets::formatting(m).ChangeHighlightTextColour();
        // To the right, unless the panel would then pass the right edge of the screen.
        const int right = int(main.Left + main.Width);
        // One point is left between the two windows on either side. On the left, the panel's own
        // width is subtracted as well, so its right edge ends next to the main window's left one.
        if (screen.Left + screen.Width < right + panel().Width())
            EXPECT_EQ(panel().Left(), int(main.Left) - panel().Width() - 1);
        else
            EXPECT_EQ(panel().Left(), right + 1);
        // Its top level with the main window's.
        EXPECT_EQ(panel().Top(), int(main.Top));
    }
    // The document's font colour: under the toolbar's Font item (its row in the toolbar list,
    // from 1), 10 points lower.
    facets::viewControls(m).lstToolbarButtons.RemoveAllRows();
    // The caption is the second column of the row. Font is the third row added, which gives the 3
    // used below.
    for (const char *caption : { "Play", "Stop", "Font", "Spacing" })
        facets::viewControls(m).lstToolbarButtons.AddRow(
            QStringList { QString(), QString::fromLatin1(caption) });
    facets::formatting(m).ShowFontColour();
    EXPECT_EQ(panel().Left(), facets::toolbar(m).GetLeftOfToolbarButtonNumber(3));
    EXPECT_EQ(panel().Top(), int(facets::window(m).Bounds().Top) + 10);
}

// The panel is as high as the main window, or as its controls need when the main window is
// lower; its top stays level with the main window's either way.
TEST_F(ColourSettingsTest, ThePanelIsAsHighAsTheMainWindowUnlessItsControlsNeedMore)
{
    frmMain &m = w();
    // 60 is lower than the panel's controls allow, so this first opening shows the panel's least
    // height.
    facets::window(m).setBounds(fw::Rect { 10, 40, 420, 60 });
    facets::formatting(m).ChangeHomophoneColour();
    // Measured instead of written as a number, since it depends on the fonts and the style of the
    // machine.
    const int least = panel().Height();
    // Were the least height not above 60, the panel would merely have copied the main window and
    // the loop below would prove nothing about the limit.
    ASSERT_GT(least, 60) << "the panel's controls need more than a toolbar's height";
    EXPECT_EQ(panel().Top(), 40);
    // Well above the limit, one point above it, and below it. Ending with 60 also shows that a
    // panel which has grown comes down again to its least height.
    for (const int height : { least + 120, least + 1, 60 }) {
        SCOPED_TRACE(height);
        facets::window(m).setBounds(fw::Rect { 10, 40, 420, double(height) });
        // The panel is still open from the step before, so this checks that an open panel is
        // resized too, while the close and reopening below check a new one.
        facets::formatting(m).ChangeHighlightTextColour();
        EXPECT_EQ(panel().Height(), std::max(height, least));
        EXPECT_EQ(panel().Top(), 40);
        panel().Close();
        facets::formatting(m).ChangeHomophoneColour();  // opened afresh
        EXPECT_EQ(panel().Height(), std::max(height, least));
    }
}

// Every kind in both appearances: what is refused, and where an accepted colour goes.
TEST_F(ColourSettingsTest, ThePanelAppliesOrRefusesEachColourByKindAndAppearance)
{
    frmMain &m = w();
    // One pick: the kind and appearance it is made under, and the value that must be found in its
    // setting afterwards. For a refused colour that is the value set before the pick.
    struct Case
    {
        const char *what;
        Type type;
        bool dark;
        std::uint32_t picked;
        bool refused;
        std::function<std::uint32_t(frmMain &)> where;  // where an accepted colour goes
        std::uint32_t expected;  // what is there afterwards
    };
    // The two label readers capture this because textOf is a member of the fixture; the four
    // prediction readers need nothing but the window passed in.
    auto highlightText = [this](frmMain &f) {
        return textOf(facets::highlightControls(f).lblHighlightExample);
    };
    auto homophone = [this](frmMain &f) {
        return textOf(facets::checkControls(f).lblHomophoneExample);
    };
    auto fgLight = [](frmMain &f) {
        return facets::predictionSettings(f).predictionForegroundColour.value();
    };
    auto bgLight = [](frmMain &f) {
        return facets::predictionSettings(f).predictionBackgroundColour.value();
    };
    auto fgDark = [](frmMain &f) {
        return facets::predictionSettings(f).predictionForegroundColourDM.value();
    };
    auto bgDark = [](frmMain &f) {
        return facets::predictionSettings(f).predictionBackgroundColourDM.value();
    };
    // Refusal goes by the colour behind or in front in the same appearance: 0x222222 as prediction
    // text is refused in light, where the background is 0x222222, and taken in dark, where it is
    // 0x444444. Near white counts as white, as 0xFEFEFE shows. Accepted black and white arrive
    // with 1 in the top byte, 0x01000000 and 0x01FFFFFF; other colours arrive as picked.
    const Case cases[] = {
        { "highlight text equal to its background", Type::HighlightText, false, 0x00FFFF00u, true,
            highlightText, 0x00000080u },
        { "highlight text white on no background", Type::HighlightText, true, 0x00FEFEFEu, true,
            highlightText, 0x00000080u },
        { "highlight text", Type::HighlightText, true, 0x00800000u, false, highlightText,
            0x00800000u },
        { "homophone white", Type::Homophone, false, 0x00FFFFFFu, true, homophone, 0x00008000u },
        { "homophone black", Type::Homophone, false, 0x00000000u, false, homophone, 0x01000000u },
        { "prediction text equal to the light background", Type::PredictText, false, 0x00222222u,
            true, fgLight, 0x00111111u },
        { "prediction text light", Type::PredictText, false, 0x00ABCDEFu, false, fgLight,
            0x00ABCDEFu },
        { "prediction text equal to the dark background", Type::PredictText, true, 0x00444444u,
            true, fgDark, 0x00333333u },
        { "prediction text dark, equal to the light background", Type::PredictText, true,
            0x00222222u, false, fgDark, 0x00222222u },
        { "prediction back equal to the light text", Type::PredictBack, false, 0x00111111u, true,
            bgLight, 0x00222222u },
        { "prediction back light", Type::PredictBack, false, 0x00FFFFFFu, false, bgLight,
            0x01FFFFFFu },
        { "prediction back equal to the dark text", Type::PredictBack, true, 0x00333333u, true,
            bgDark, 0x00444444u },
        { "prediction back dark", Type::PredictBack, true, 0x00000000u, false, bgDark,
            0x01000000u },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Everything is put back for each case, since an accepted colour from the case before
        // would change what the next one is compared with.
        facets::highlightControls(m).lblHighlightExample.setTextColor(fw::Color(0x00000080u));
        facets::checkControls(m).lblHomophoneExample.setTextColor(fw::Color(0x00008000u));
        facets::predictionSettings(m).predictionForegroundColour = fw::Color(0x00111111u);
        facets::predictionSettings(m).predictionBackgroundColour = fw::Color(0x00222222u);
        facets::predictionSettings(m).predictionForegroundColourDM = fw::Color(0x00333333u);
        facets::predictionSettings(m).predictionBackgroundColourDM = fw::Color(0x00444444u);
        facets::predictionWindow(m).predictionColourChanged = false;
        // The background shown: yellow for the first case, none for the others.
        facets::highlightControls(m).rctTextColour.setFillColor(
            fw::Color(c.picked == 0x00FFFF00u ? 0x00FFFF00u : 0x01FFFFFFu));
        fw::setDarkModeOverride(c.dark);
        // The kind is set directly, without a button, so the start colour and title play no part
        // and only the handling of the pick is tested.
        facets::formatting(m).textColourType = c.type;
        panel().Show();
        // Emptied after the panel is shown, so that the count below covers the pick alone.
        events.clear();
        pick(c.picked);
        EXPECT_EQ(c.where(m), c.expected);
        if (c.type == Type::PredictText || c.type == Type::PredictBack) {
            // The flag says that the prediction window has new colours to take up, so a refused
            // colour must leave it false.
            EXPECT_EQ(facets::predictionWindow(m).predictionColourChanged, !c.refused);
        }
        if (c.type == Type::HighlightText) {
            // Of the kinds tried here, the highlight's text colour is the one that sends a usage
            // event, and a refused pick sends none.
            EXPECT_EQ(events.size(), c.refused ? 0u : 1u);
        } else {
            EXPECT_TRUE(events.empty());
        }
        // The light variants are never touched in dark appearance, nor the dark in light.
        if (c.dark) {
            EXPECT_EQ(
                facets::predictionSettings(m).predictionForegroundColour.value(), 0x00111111u);
            EXPECT_EQ(
                facets::predictionSettings(m).predictionBackgroundColour.value(), 0x00222222u);
        } else {
            EXPECT_EQ(
                facets::predictionSettings(m).predictionForegroundColourDM.value(), 0x00333333u);
            EXPECT_EQ(
                facets::predictionSettings(m).predictionBackgroundColourDM.value(), 0x00444444u);
        }
    }
    fw::setDarkModeOverride(std::nullopt);
    // A refusal is an ordinary outcome and must not be logged as a failure.
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

// Works through the real Qt widgets, because what is tested is how the box, the button and the
// menu entry keep in step when the user clicks.
TEST_F(ColourSettingsTest, TheBackgroundButtonAndMenuEntryFollowTheBoxFromTheStart)
{
    restartMainEdition();
    frmMain &m = w();
    LayoutHighlightControls &controls = facets::highlightControls(m);
    // QAbstractButton::click() does nothing on a disabled button, just like the user's click, so
    // it shows whether the button is truly off.
    auto *button = qobject_cast<QAbstractButton *>(controls.btnChangeBackColour.widget());
    auto *box = qobject_cast<QAbstractButton *>(controls.chkShowBackground.widget());
    ASSERT_TRUE(button && box);
    bool entryShown = true;
    // Stands in for the user looking at the menu: it notes whether the background entry is there
    // and visible, then returns null, which closes the menu without a choice.
    fw::setMenuChooser([&](fw::DesktopMenuItem &menu, int, int) -> fw::DesktopMenuItem * {
        const fw::DesktopMenuItem *bg = menu.FindItem(QStringLiteral("mnuChangeBackground"));
        entryShown = bg && bg->Visible();
        return nullptr;
    });
    auto entryOffered = [&] {
        entryShown = !entryShown;
        controls.rctTextColour.MouseDown(1, 1);
        return entryShown;
    };

    // Started with the box off (nothing stored): neither the button nor the example's menu
    // offers a background, and a click on the button opens no palette.
    ASSERT_FALSE(controls.chkShowBackground.Value());
    // Asked of the program's control and of the Qt widget below it, since the two must agree.
    EXPECT_FALSE(controls.btnChangeBackColour.Enabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(entryOffered());
    button->click();
    EXPECT_EQ(frmColour::existing(), nullptr);
    EXPECT_EQ(
        facets::settingsLoading(m).readingHighlightBackColour, LectavoMod::HighlightColours::None);

    // The user ticks the box: both offer it, and the palette opens for it.
    box->click();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(entryOffered());
    // The palette is there without a click on the button: ticking the box opened it.
    ASSERT_NE(frmColour::existing(), nullptr);
    EXPECT_EQ(
        facets::formatting(m).highlightLocation, LectavoMod::HighlightLocations::ReadingHighlight);

    // And unticks it: neither again.
    box->click();
    EXPECT_FALSE(controls.chkShowBackground.Value());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(entryOffered());
}

// The counterpart of ticking the box by hand: the same state reached by loading must set the
// controls but bring up no palette.
TEST_F(ColourSettingsTest, AStartWithTheBoxStoredOnOffersTheBackgroundAndOpensNothing)
{
    // Stored when the program last quit (its closing saves the settings first).
    const std::shared_ptr<macos::NSUserDefaultsMBS> prefs = facets::settingsLoading(w()).userPrefs;
    // The old program must be gone before the values are written, or its closing save would
    // overwrite them. The shared pointer taken above keeps the defaults usable after it.
    app.reset();
    prefs->setBoolValue(QStringLiteral("showbackground"), true);
    prefs->setStringValue(QStringLiteral("highlightbackcolour"), QStringLiteral("yellow"));
    // The new program reads the stored settings at its launch, so they have to be written out
    // before it starts.
    ASSERT_TRUE(prefs->synchronize());
    restartMainEdition();
    LayoutHighlightControls &controls = facets::highlightControls(w());
    EXPECT_TRUE(controls.chkShowBackground.Value());
    EXPECT_TRUE(controls.btnChangeBackColour.Enabled());
    EXPECT_EQ(frmColour::existing(), nullptr);
    EXPECT_EQ(facets::settingsLoading(w()).readingHighlightBackColour,
        LectavoMod::HighlightColours::Yellow);
}

// Both boxes pop up menus with the same item names, so exampleBoxClicked has to tell the chosen
// command which box it belongs to.
TEST_F(ColourSettingsTest, TheExampleBoxesPopUpTheirColourMenu)
{
    frmMain &m = w();
    // What the last menu offered. The chooser fills it anew each time a menu pops up.
    struct Seen
    {
        QString foreground;
        QString background;
        bool backgroundShown = false;
    };
    Seen seen;
    QString choose;  // the item the user chooses
    fw::setMenuChooser([&](fw::DesktopMenuItem &menu, int, int) -> fw::DesktopMenuItem * {
        fw::DesktopMenuItem *fg = menu.FindItem(QStringLiteral("mnuChangeForeground"));
        fw::DesktopMenuItem *bg = menu.FindItem(QStringLiteral("mnuChangeBackground"));
        // A missing entry is recorded as empty text and not shown, so it fails the comparisons
        // below instead of crashing the test.
        seen = { fg ? fg->Text() : QString(), bg ? bg->Text() : QString(), bg && bg->Visible() };
        // With choose left empty the user closes the menu without a choice, which lets the first
        // press check the captions alone.
        return choose.isEmpty() ? nullptr : menu.FindItem(choose);
    });

    // The reading highlight's example: its buttons' captions; no background while the
    // background button is off.
    facets::highlightControls(m).btnChangeBackColour.setEnabled(false);
    EXPECT_FALSE(facets::highlightControls(m).rctTextColour.MouseDown(1, 1));
    EXPECT_EQ(
        facets::formatting(m).exampleBoxClicked, LectavoMod::ExampleBoxType::HighlightExample);
    EXPECT_EQ(seen.foreground, facets::highlightControls(m).btnChangeTextColour.Caption());
    EXPECT_EQ(seen.background, facets::highlightControls(m).btnChangeBackColour.Caption());
    EXPECT_FALSE(seen.backgroundShown);
    choose = QStringLiteral("mnuChangeForeground");
    facets::highlightControls(m).rctTextColour.MouseDown(1, 1);
    EXPECT_EQ(facets::formatting(m).textColourType, Type::HighlightText);
    EXPECT_TRUE(panel().Visible());

    // The prediction example: background always offered.
    choose = QStringLiteral("mnuChangeBackground");
    fw::setDarkModeOverride(false);
    EXPECT_FALSE(facets::predictControls(m).rctPredictColour.MouseDown(1, 1));
    EXPECT_EQ(facets::formatting(m).exampleBoxClicked, LectavoMod::ExampleBoxType::PredictExample);
    EXPECT_EQ(seen.foreground, facets::predictControls(m).btnChangePredictTextColour.Caption());
    // The highlight's background button is still off from above, and the prediction menu must not
    // be affected by it.
    EXPECT_TRUE(seen.backgroundShown);
    EXPECT_EQ(facets::formatting(m).textColourType, Type::PredictBack);
    fw::setDarkModeOverride(std::nullopt);
}

}  // namespace
