// The highlight palette window in both modes: its geometry, its placement by the two openers,
// the 200 ms close after a pick, what a pick does in each mode and what the closing does; and
// pictures of it in build-asan/screenshots/.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "bridges/PagesPowerPointBridgeFacet.h"
#include "bridges/WordBridgeFacet.h"
#include "core/GlobalMod.h"
#include "core/InstalledSoftwareFacet.h"
#include "core/LaunchFacet.h"
#include "formatting/FormattingFacet.h"
#include "formatting/frmColour.h"
#include "input/InputFacet.h"
#include "mainwindow/LayoutHighlight.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/WindowLink.h"
#include "platform/apps/docapps/WordApplication.h"
#include "platform/framework/Screens.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/ScriptHost.h"
#include "reading/ToolbarFacet.h"
#include "scanning/OcravoMod.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using HC = LectavoMod::HighlightColours;
using Mode = LectavoMod::HighlightLocations;

// Drives the palette through the same ways in as the user: the document opener, the background
// tick box and the swatch and button presses. The fixture registers a scriptable Word before the
// program starts, collects usage events in a vector and leaves time to a test clock, so the
// delayed close happens when a test advances it. A pick acts at once on the document or the
// reading background, depending on the facet's highlightLocation; the closing afterwards switches
// application or corrects the tick box. The palette is a single shared instance, so tests that
// open it repeatedly close or reset it in between.
class PaletteWindowTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        macos::setScriptHost(std::make_unique<macos::DocumentScriptHost>());
        word = std::make_shared<docapps::WordApplication>();
        macos::registerScriptableApplication(word);
        startApp();
        app->StageCode = 0;  // a development build logs every line
        // With the launch timer off, advancing the clock for the palette's close cannot set off
        // launch work as well.
        facets::launch(w()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(w()).loading = false;
        // Set by hand so the tests do not depend on which programs the machine has installed.
        facets::installedSoftware(w()).wordExists = true;
        facets::installedSoftware(w()).pagesExists = true;
        // As the settings load leaves it with no background stored.
        facets::highlightControls(w()).rctTextColour.setFillColor(
            facets::formatting(w()).ConvertHighlightColourToColourValue(HC::None));
        GlobalMod::state().canUseGA = true;
        // Events are kept in posting order, so a test can check both how many a pick raised and
        // what they carried.
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            events.push_back(e);
        });
    }
    void TearDown() override
    {
        // The palette is dropped before the base class takes the program down, so it neither
        // outlives the main window it acts on nor turns up as the existing instance in the next
        // test.
        fw::WindowInstance<frmColour>::reset();
        AppTest::TearDown();
    }
    frmMain &w() { return app->mainWindow(); }
    frmColour &openDocumentMode()
    {
        facets::formatting(w()).ShowHighlightColour();
        // A non-fatal check, since googletest's fatal assertions can only be used in functions
        // that return void.
        EXPECT_NE(frmColour::existing(), nullptr);
        return *frmColour::existing();
    }
    // Goes through the tick box and not the opener, so the box's own effects, such as enabling
    // btnChangeBackColour, take place too. The reference is good until the palette closes.
    frmColour &openReadingMode()
    {
        facets::highlightControls(w()).chkShowBackground.setValue(
            true);  // as the user ticks it; this opens the palette
        EXPECT_NE(frmColour::existing(), nullptr);
        return *frmColour::existing();
    }
    fw::DesktopRectangle &rect(frmColour &p, HC member)
    {
        // The swatch table and the window's rects run in parallel: the index found in one is used
        // in the other. A member without a swatch ends in an exception, as there is no rectangle
        // to return.
        const auto &all = frmColour::swatches();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].member == member)
                return *p.rects[i];
        throw std::logic_error("no swatch");
    }
    // A press on the swatch, as the rectangle raises it.
    void click(frmColour &p, HC member) { EXPECT_FALSE(rect(p, member).MouseDown(3, 3)); }
    // Counts the lines that contain the text, over the whole log of the test so far. Expected
    // numbers therefore add up: a second closing in the same test makes the count 2.
    int logged(const QString &text) { return int(log().lines().filter(text).size()); }

    // Kept by the test as well as registered, so the document can be read back after a pick has
    // changed it.
    std::shared_ptr<docapps::WordApplication> word;
    std::vector<GoogleAnalyticsMod::UsageEvent> events;
};

TEST_F(PaletteWindowTest, TheSwatchesStandInTheirGridWithTheirOwnColours)
{
    frmColour &p = openDocumentMode();
    EXPECT_EQ(p.Width(), 182);
    EXPECT_EQ(p.Height(), 168);
    EXPECT_FALSE(p.Resizeable());
    EXPECT_TRUE(p.HasCloseButton());
    EXPECT_FALSE(p.HasMinimizeButton());
    EXPECT_EQ(p.Title(), QStringLiteral("Colour"));
    // Five columns from left 7 and three rows from top 7, 34 points apart.
    const struct
    {
        HC member;
        int column;
        int row;
    } grid[] = {
        { HC::Yellow, 0, 0 },
        { HC::BrightGreen, 1, 0 },
        { HC::Turquoise, 2, 0 },
        { HC::Pink, 3, 0 },
        { HC::Blue, 4, 0 },
        { HC::Red, 0, 1 },
        { HC::DarkBlue, 1, 1 },
        { HC::Teal, 2, 1 },
        { HC::Green, 3, 1 },
        { HC::Violet, 4, 1 },
        { HC::DarkRed, 0, 2 },
        { HC::DarkYellow, 1, 2 },
        { HC::Gray50, 2, 2 },
        { HC::Gray25, 3, 2 },
        { HC::Black, 4, 2 },
    };
    for (const auto &g : grid) {
        const fw::DesktopRectangle &r = rect(p, g.member);
        SCOPED_TRACE(r.Name().toStdString());
        // A 32 point swatch plus a gap of 2 gives the step of 34. Violet, in column 4 and row 1,
        // stands at left 7 + 136 = 143 and top 41; its right edge at 175 leaves the same margin of
        // 7 in the 182 wide window.
        EXPECT_EQ(r.Left(), 7 + 34 * g.column);
        EXPECT_EQ(r.Top(), 7 + 34 * g.row);
        EXPECT_EQ(r.Width(), 32);
        EXPECT_EQ(r.Height(), 32);
        EXPECT_EQ(r.BorderThickness(), 1);
        EXPECT_EQ(r.CornerSize(), 0);
    }
    // The display colours are the swatches' own, not the palette's values.
    EXPECT_EQ(rect(p, HC::Yellow).FillColor().value().value() & 0xFFFFFFu, 0xFBFC00u);
    // The mask drops the top byte, so red, green and blue alone are compared. Teal is shown as
    // 0x007F7E, although picking it sets the palette's 0x0F9881.
    EXPECT_EQ(rect(p, HC::Teal).FillColor().value().value() & 0xFFFFFFu, 0x007F7Eu);
    EXPECT_EQ(rect(p, HC::DarkYellow).BorderColor().value().value() & 0xFFFFFFu, 0x545401u);
    EXPECT_TRUE(p.btnNone.Visible());
    // The last swatch row ends at 7 + 68 + 32 = 107, and None follows 7 below it. Cancel comes 27
    // further down at 141, and another 27 gives the window height of 168.
    EXPECT_EQ(p.btnNone.Top(), 114);
    EXPECT_EQ(p.btnCancel.Top(), 141);
    EXPECT_EQ(p.btnNone.Caption(), QStringLiteral("None"));
    EXPECT_EQ(p.btnCancel.Caption(), QStringLiteral("Cancel"));
    EXPECT_TRUE(p.btnCancel.Cancel());
    EXPECT_FALSE(p.btnNone.Default() || p.btnCancel.Default());
}

TEST_F(PaletteWindowTest, TheReadingModeOffersNoNoneAndIsShorter)
{
    frmColour &p = openReadingMode();
    EXPECT_FALSE(p.btnNone.Visible());
    // Cancel takes the place of the hidden None button. Both its top and the window's height
    // shrink by the one button row of 27: 141 to 114 and 168 to 141.
    EXPECT_EQ(p.btnCancel.Top(), 114);
    EXPECT_EQ(p.Height(), 141);
    EXPECT_EQ(p.Width(), 182);
}

TEST_F(PaletteWindowTest, TheDocumentModeOpensUnderTheFontButtonBelowTheMainWindow)
{
    // The Font button's row in the toolbar list (from 1) gives its number; without a Font row
    // the number of rows.
    struct Case
    {
        std::vector<const char *> rows;
        // The expected button number: Font in the third row gives 3, while two rows without Font
        // give 2.
        std::int64_t number;
    };
    const Case cases[] = {
        { { "Play", "Stop", "Font", "Spacing" }, 3 },
        { { "Font" }, 1 },
        { { "Play", "Stop" }, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        facets::viewControls(w()).lstToolbarButtons.RemoveAllRows();
        // The caption belongs in the second column; the first is left empty.
        for (const char *caption : c.rows)
            facets::viewControls(w()).lstToolbarButtons.AddRow(
                QStringList { QString(), QString::fromLatin1(caption) });
        frmColour &p = openDocumentMode();
        EXPECT_EQ(p.Left(), facets::toolbar(w()).GetLeftOfToolbarButtonNumber(c.number));
        EXPECT_EQ(p.Bounds().Top,
            facets::window(w()).Bounds().Top + facets::window(w()).Bounds().Height + 10);
        EXPECT_TRUE(p.Visible());
        EXPECT_EQ(facets::formatting(w()).highlightLocation, Mode::DocumentHighlight);
        // Without the reset the next round would find the open palette instead of opening a new
        // one.
        fw::WindowInstance<frmColour>::reset();
    }
}

TEST_F(PaletteWindowTest, TheReadingModeOpensBesideTheMainWindowLevelWithTheExample)
{
    const fw::DesktopDisplay screen = fw::DesktopDisplay::DisplayAt(0);
    struct Case
    {
        const char *what;
        // The main window is made 420 wide, so a left of screen width - 300 puts its right edge
        // 120 past the screen. That leaves no space on the right and sends the palette to the left
        // side.
        int left;  // of the main window
        bool onTheRight;
    };
    const Case cases[] = {
        { "room on the right", 10, true },
        { "no room on the right", screen.Width - 300, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        facets::window(w()).setBounds(fw::Rect { double(c.left), 40, 420, 500 });
        // Read back after setting, so the expected place follows from the bounds the window really
        // has.
        const fw::Rect main = facets::window(w()).Bounds();
        facets::formatting(w()).ChangeHighlightBackColour();
        frmColour *p = frmColour::existing();
        ASSERT_NE(p, nullptr);
        // With the main window at left 10 and 420 wide, the palette starts at 431, one point clear
        // of its edge. On the other side the palette's own width is subtracted too, with the same
        // one point gap.
        const fw::Rect b = p->Bounds();
        if (c.onTheRight)
            EXPECT_EQ(b.Left, main.Left + main.Width + 1);
        else
            EXPECT_EQ(b.Left, main.Left - b.Width - 1);
        // The example rectangle's top is relative to the main window, so the window's top is added
        // to get a place on the screen.
        EXPECT_EQ(b.Top, main.Top + double(facets::highlightControls(w()).rctTextColour.Top()));
        EXPECT_EQ(facets::formatting(w()).highlightLocation, Mode::ReadingHighlight);
        fw::WindowInstance<frmColour>::reset();
    }
}

TEST_F(PaletteWindowTest, APickClosesThePalette200msLaterAndCancelTheSame)
{
    for (const bool cancel : { false, true }) {
        SCOPED_TRACE(cancel ? "Cancel" : "a swatch");
        frmColour &p = openDocumentMode();
        if (cancel)
            p.btnCancel.Press();
        else
            click(p, HC::Teal);
        // The two steps pin the delay exactly: still open at 199 ms, gone at 200. After the second
        // step p refers to a closed window and must not be used.
        clock().advance(199);
        ASSERT_NE(frmColour::existing(), nullptr) << "closed before its time";
        clock().advance(1);
        EXPECT_EQ(frmColour::existing(), nullptr);
    }
}

// The Escape key is Cancel in either mode: nothing is applied and the palette closes 200 ms
// later. The title bar's close box closes at once, with the same closing.
TEST_F(PaletteWindowTest, EscapeIsCancelInEitherModeAndTheCloseBoxClosesAtOnce)
{
    // Red is put in both the setting and the example rectangle, so a cancel that changed the
    // background would show, and the closing finds a background in place.
    facets::settingsLoading(w()).readingHighlightBackColour = HC::Red;
    facets::highlightControls(w()).rctTextColour.setFillColor(
        facets::formatting(w()).ConvertHighlightColourToColourValue(HC::Red));
    for (const bool reading : { false, true }) {
        SCOPED_TRACE(reading ? "reading" : "document");
        frmColour &p = reading ? openReadingMode() : openDocumentMode();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QApplication::sendEvent(p.widget(), &escape);
        ASSERT_NE(frmColour::existing(), nullptr) << "closed before its time";
        clock().advance(200);
        EXPECT_EQ(frmColour::existing(), nullptr);
        EXPECT_TRUE(events.empty()) << "no colour applied";
        EXPECT_EQ(facets::settingsLoading(w()).readingHighlightBackColour, HC::Red);
    }
    // The name is set after the loop, so the single line counted below belongs to the closing that
    // follows and not to the earlier rounds.
    GlobalMod::state().lastApplicationName = QStringLiteral("Microsoft Word");
    app->StageCode = 0;
    frmColour &p = openDocumentMode();
    // Goes through the widget's own close, and the clock is not advanced: the palette must be gone
    // when the call returns.
    p.widget()->close();
    EXPECT_EQ(frmColour::existing(), nullptr);
    EXPECT_EQ(logged(QStringLiteral("frmMain.SwitchToApp Microsoft Word")), 1);
}

TEST_F(PaletteWindowTest, TheDocumentModeHighlightsWordAndGoesBackToIt)
{
    word->open(QStringLiteral("Doc"), QStringLiteral("One two three."));
    // Position 5, read back below, lies inside this selection, in the word "two".
    word->select(4, 7);
    facets::input(w()).currentApplicationType = LectavoMod::CurrentApplications::Word;
    GlobalMod::state().lastApplicationName = QStringLiteral("Microsoft Word");
    frmColour &p = openDocumentMode();
    click(p, HC::Teal);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, QStringLiteral("FontHighlightColourSelected"));
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_name")).toString(),
        QStringLiteral("teal"));
    // Checked before the clock moves: the highlight is set by the pick itself, while the switch
    // back to Word waits for the closing.
    EXPECT_EQ(word->document.format(5).highlight, QStringLiteral("teal"));
    EXPECT_EQ(
        facets::settingsLoading(w()).readingHighlightBackColour, HC::None);  // nothing else changed
    EXPECT_EQ(logged(QStringLiteral("frmMain.SwitchToApp")), 0);
    clock().advance(200);
    // Closing, by any way, brings the document's application back to the front.
    EXPECT_EQ(logged(QStringLiteral("frmMain.SwitchToApp Microsoft Word")), 1);

    frmColour &again = openDocumentMode();
    again.btnNone.Press();
    // None is a real choice in document mode: it writes "no highlight" over the teal set before.
    EXPECT_EQ(word->document.format(5).highlight, QStringLiteral("no highlight"));
    again.Close();  // the title bar's close button closes at once
    EXPECT_EQ(frmColour::existing(), nullptr);
    // The first closing's line is still in the log, so the second one makes 2.
    EXPECT_EQ(logged(QStringLiteral("frmMain.SwitchToApp Microsoft Word")), 2);
}

TEST_F(PaletteWindowTest, TheReadingModeSetsTheBackgroundEverywhereItIsUsed)
{
    // A change of background builds again only a library that has been initialised. Word's is
    // initialised here and Pages' is left alone, so the test sees both sides of that rule.
    facets::wordBridge(w()).InitWordAppleScript();
    ASSERT_TRUE(facets::wordBridge(w()).initialisedWordScript);
    ASSERT_FALSE(facets::pagesPowerPointBridge(w()).initialisedPagesScript);
    const auto before = facets::wordBridge(w()).lectavoWordScript;
    struct Case
    {
        // One pick appears in three forms. Teal, 0x0F9881, is stored as the fill 0x000F9881,
        // reported as "#0F9881" and given to the reader as 0xCC0F9881. Black shows that the top
        // byte of 0x01000000 is kept in the fill but dropped from the other two.
        HC member;
        std::uint32_t fill;
        const char *event;
        std::uint32_t reader;
    };
    const Case cases[] = {
        { HC::Red, 0x00FF0000u, "#FF0000", 0xCCFF0000u },
        { HC::Black, 0x01000000u, "#000000", 0xCC000000u },
        { HC::Teal, 0x000F9881u, "#0F9881", 0xCC0F9881u },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        // Emptied in each round, so the count of one below stands for this pick alone.
        events.clear();
        frmColour &p = openReadingMode();
        // Taken after the palette is open and just before the pick, so a difference afterwards is
        // the pick's doing.
        const auto library = facets::wordBridge(w()).lectavoWordScript;
        click(p, c.member);
        EXPECT_EQ(facets::settingsLoading(w()).readingHighlightBackColour, c.member);
        // The whole value is compared, top byte included. The example gets the palette's colour
        // and not the swatch's display colour.
        EXPECT_EQ(facets::highlightControls(w()).rctTextColour.FillColor().value().value(), c.fill);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, QStringLiteral("TextHighlightColourChanged"));
        EXPECT_EQ(events[0].feature, QStringLiteral("Colour"));
        EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
            QString::fromLatin1(c.event));
        EXPECT_EQ(OcravoMod::state().ssrHighlightColour.value(), c.reader);
        // The Word library was built again, in the new background; Pages' was never built.
        EXPECT_NE(facets::wordBridge(w()).lectavoWordScript, library);
        EXPECT_FALSE(facets::pagesPowerPointBridge(w()).initialisedPagesScript);
        // The new source must name the colour in words, for Red "set highlight color index of
        // myRange to red".
        EXPECT_TRUE(facets::wordBridge(w()).lectavoWordScript->source().contains(
            QStringLiteral("set highlight color index of myRange to ")
            + facets::formatting(w()).ConvertHighlightColourToString(c.member)));
        clock().advance(200);
        EXPECT_EQ(frmColour::existing(), nullptr);
        EXPECT_TRUE(facets::highlightControls(w()).chkShowBackground.Value());
        // The box stays ticked after a pick, so it is cleared here to make the next round's tick a
        // change that opens the palette.
        facets::highlightControls(w()).chkShowBackground.setValue(false);
    }
    EXPECT_NE(facets::wordBridge(w()).lectavoWordScript, before);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
}

TEST_F(PaletteWindowTest, ClosingTheReadingModeWithoutABackgroundTicksTheBoxOff)
{
    // Ticking opens the palette; Cancel leaves no background: the box goes off again.
    frmColour &p = openReadingMode();
    // The button is enabled by the tick itself, before a colour has been chosen.
    EXPECT_TRUE(facets::highlightControls(w()).btnChangeBackColour.Enabled());
    p.btnCancel.Press();
    EXPECT_TRUE(events.empty());
    clock().advance(200);
    // The box is put right by the closing, not by the Cancel press, so the clock has to reach 200
    // ms first.
    EXPECT_FALSE(facets::highlightControls(w()).chkShowBackground.Value());
    EXPECT_FALSE(facets::highlightControls(w()).btnChangeBackColour.Enabled());

    // With a background chosen before, Cancel leaves the box ticked.
    facets::highlightControls(w()).chkShowBackground.setValue(true);
    click(*frmColour::existing(), HC::Yellow);
    clock().advance(200);
    // The box is already ticked, so the palette is opened directly, as setting it again would be
    // no change.
    facets::formatting(w()).ChangeHighlightBackColour();
    frmColour::existing()->btnCancel.Press();
    clock().advance(200);
    EXPECT_TRUE(facets::highlightControls(w()).chkShowBackground.Value());
    EXPECT_EQ(facets::settingsLoading(w()).readingHighlightBackColour, HC::Yellow);
}

TEST_F(PaletteWindowTest, APickAfterTheBoxWentOffWhileThePaletteStayedOpenSetsNoBackground)
{
    facets::wordBridge(w()).InitWordAppleScript();
    ASSERT_TRUE(facets::wordBridge(w()).initialisedWordScript);
    // Ticking opens the palette; the user unticks the box before choosing, then picks.
    frmColour &p = openReadingMode();
    facets::highlightControls(w()).chkShowBackground.setValue(false);
    // Taken after the box went off, so the comparison below covers the pick and nothing that the
    // unticking did.
    const auto library = facets::wordBridge(w()).lectavoWordScript;
    click(p, HC::Red);
    EXPECT_EQ(facets::settingsLoading(w()).readingHighlightBackColour, HC::None);
    EXPECT_EQ(
        facets::highlightControls(w()).rctTextColour.FillColor().value().value(), 0x01FFFFFFu);
    // Without a background the reader's colour is 0xCCFFFF00, a yellow, and not one made from
    // None's white.
    EXPECT_EQ(OcravoMod::state().ssrHighlightColour.value(), 0xCCFFFF00u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(facets::wordBridge(w()).lectavoWordScript, library);
    EXPECT_FALSE(facets::wordBridge(w()).lectavoWordScript->source().contains(
        QStringLiteral("set highlight color index of myRange to red")));
    // The pick still closes the palette, and the box stays off.
    clock().advance(200);
    EXPECT_EQ(frmColour::existing(), nullptr);
    EXPECT_FALSE(facets::highlightControls(w()).chkShowBackground.Value());
    EXPECT_FALSE(facets::highlightControls(w()).btnChangeBackColour.Enabled());
}

TEST_F(PaletteWindowTest, APaletteReopenedInTheOtherModeKeepsItsLayoutAndActsInTheNewMode)
{
    frmColour &p = openDocumentMode();
    // A background is in place beforehand, so the change to None further down can be seen.
    facets::settingsLoading(w()).readingHighlightBackColour = HC::Red;
    facets::formatting(w()).ChangeHighlightBackColour();
    // The same address shows that the open window was reused and not built again, which is why
    // None and the height of 168 remain in reading mode.
    ASSERT_EQ(frmColour::existing(), &p);
    EXPECT_TRUE(p.btnNone.Visible());
    EXPECT_EQ(p.Height(), 168);
    // In reading mode a pick counts only while the box is ticked; without this line None would set
    // nothing and raise no event.
    facets::highlightControls(w()).chkShowBackground.setValue(true);
    p.btnNone.Press();
    EXPECT_EQ(facets::settingsLoading(w()).readingHighlightBackColour, HC::None);
    EXPECT_EQ(
        facets::highlightControls(w()).rctTextColour.FillColor().value().value(), 0x01FFFFFFu);
    EXPECT_EQ(OcravoMod::state().ssrHighlightColour.value(), 0xCCFFFF00u);
    ASSERT_EQ(events.size(), 1u);
    // None is 0x01FFFFFF; without its top byte it is reported as "#FFFFFF", the same text White
    // would give.
    EXPECT_EQ(events[0].parameters.Value(QStringLiteral("colour_value")).toString(),
        QStringLiteral("#FFFFFF"));
    clock().advance(200);
    EXPECT_FALSE(facets::highlightControls(w()).chkShowBackground.Value());
}

// The palette as the user sees it, in both modes: every swatch shows its own colour where the
// grid puts it, and the reading mode has no None button.
TEST_F(PaletteWindowTest, PicturesOfThePaletteInBothModes)
{
    // The build directory macro must be a string literal, because it is joined to the folder name
    // at compile time.
    const QString folder = QStringLiteral(LECTAVO_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const bool reading : { false, true }) {
        SCOPED_TRACE(reading ? "reading" : "document");
        frmColour &p = reading ? openReadingMode() : openDocumentMode();
        const QImage picture = p.contentWidget()->grab().toImage();
        ASSERT_TRUE(picture.save(folder
            + (reading ? QStringLiteral("/palette-reading.png")
                       : QStringLiteral("/palette-document.png"))));
        // On a high-density screen the grabbed image has more pixels than points: at ratio 2 it is
        // 364 wide, and dividing gives 182 again.
        const qreal scale = picture.devicePixelRatio();
        EXPECT_EQ(int(picture.width() / scale), 182);
        EXPECT_EQ(int(picture.height() / scale), reading ? 141 : 168);
        for (const auto &s : frmColour::swatches()) {
            // Samples the middle of the 32 point swatch, away from its border. At ratio 2 the
            // swatch at left 7 is read at pixel (7 + 16) * 2 = 46.
            const QColor c
                = picture.pixelColor(int((s.left + 16) * scale), int((s.top + 16) * scale));
            // QColor::rgb() carries an opaque alpha in its top byte, which the mask removes before
            // the comparison with the swatch's fill.
            EXPECT_EQ(c.rgb() & 0xFFFFFFu, s.fill) << s.control;
        }
        // Below the grid: the None button's face in document mode, Cancel's in reading mode;
        // either way no swatch colour.
        fw::WindowInstance<frmColour>::reset();
        facets::highlightControls(w()).chkShowBackground.setValue(false);
    }
}

}  // namespace
