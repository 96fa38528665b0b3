// The toolbar and the View panel's button list through the start-up, the user's ticks, spaces
// and drags, and the saved order through both settings stores.
#include "app/reading/ToolbarFixture.h"
#include "mainwindow/LayoutView.h"
#include "mainwindow/PortableSettings.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/ToolbarChoicesFacet.h"
#include "mainwindow/WindowLink.h"
#include "partner/NeridaMod.h"
#include "reading/ToolbarButtonListFacet.h"
#include "reading/ToolbarFacet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

using toolbartest::ToolbarTest;

// One start-up and what it must leave behind. The toolbar column holds what is visible, while rows
// holds each button the edition offers, ticked or not.
struct LaunchCase
{
    const char *name;
    LectavoType edition;
    // Goes to scanningAvailable, which launch() combines with the edition to decide whether Scan
    // is shown.
    bool ocr;
    QStringList toolbar;
    // In the form that the fixture's rows() gives: the tick, the label, then the tag that names
    // the button.
    QStringList rows;
};

// Covers four editions with and without OCR where that makes a difference. Settings ends each
// toolbar but has no row, so the user can't untick or move it.
TEST_F(ToolbarTest, TheStartUpGivesEachEditionItsToolbarAndRows)
{
    // In the main edition eleven rows give ten buttons: Font and Spacing start unticked, which
    // leaves nine, and Settings is added. Without OCR the Scan row is missing altogether instead
    // of being shown unticked.
    const std::vector<LaunchCase> cases {
        { "main", LectavoType::Main, true,
            { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolHomophones", "toolCheck",
                "toolPredict", "toolSaveAudio", "toolExtras", "toolSettings" },
            { "[x] Play toolPlay", "[x] Stop toolStop", "[x] Scan toolScan",
                "[x] Dictate toolDictate", "[ ] Font toolFont", "[ ] Spacing toolSpacing",
                "[x] Homophones toolHomophones", "[x] Check toolCheck", "[x] Predict toolPredict",
                "[x] Save Audio toolSaveAudio", "[x] Extras toolExtras" } },
        { "main without OCR", LectavoType::Main, false,
            { "toolPlay", "toolStop", "toolDictate", "toolHomophones", "toolCheck", "toolPredict",
                "toolSaveAudio", "toolExtras", "toolSettings" },
            { "[x] Play toolPlay", "[x] Stop toolStop", "[x] Dictate toolDictate",
                "[ ] Font toolFont", "[ ] Spacing toolSpacing", "[x] Homophones toolHomophones",
                "[x] Check toolCheck", "[x] Predict toolPredict", "[x] Save Audio toolSaveAudio",
                "[x] Extras toolExtras" } },
        { "SE", LectavoType::SE, true,
            { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolSaveAudio", "toolSettings" },
            { "[x] Play toolPlay", "[x] Stop toolStop", "[x] Scan toolScan",
                "[x] Dictate toolDictate", "[x] Save Audio toolSaveAudio" } },
        { "SE without OCR", LectavoType::SE, false,
            { "toolPlay", "toolStop", "toolDictate", "toolSaveAudio", "toolSettings" },
            { "[x] Play toolPlay", "[x] Stop toolStop", "[x] Dictate toolDictate",
                "[x] Save Audio toolSaveAudio" } },
        { "Nerida", LectavoType::Nerida, true,
            { "toolPlay", "toolScan", "toolDictate", "toolCheck", "toolPredict", "toolSaveAudio",
                "toolSettings" },
            { "[x] Play toolPlay", "[x] Scan toolScan", "[x] Dictate toolDictate",
                "[x] Check toolCheck", "[x] Predict toolPredict",
                "[x] Save Audio toolSaveAudio" } },
        { "Pomerel", LectavoType::Pomerel, true, { "toolHomophones", "toolCheck", "toolSettings" },
            { "[x] Homophones toolHomophones", "[x] Check toolCheck" } },
        { "Pomerel without OCR", LectavoType::Pomerel, false,
            { "toolHomophones", "toolCheck", "toolSettings" },
            { "[x] Homophones toolHomophones", "[x] Check toolCheck" } },
    };
    for (const LaunchCase &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.edition, c.ocr);
        // Rebuilds before the list has any rows. The buttons take their order from the list, so
        // only Settings can appear, and this must not fail or log.
        facets::toolbar(main()).LoadToolbar();
        EXPECT_EQ(toolbarNames(), QStringList { "toolSettings" })
            << "the first rebuild, list empty";
        // launch() rebuilds twice more, once before the list is filled and once after. A rebuild
        // that didn't first clear the toolbar would show here as a second Settings button.
        launch();
        EXPECT_EQ(toolbarNames(), c.toolbar);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_FALSE(menuVisible("mnuDictionary"));
        EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join('\n').toStdString();
    }
}

// The variant has four rows where the plain edition has six: Dictate and Check are gone, and the
// rest keep their relative order.
TEST_F(ToolbarTest, TheSchoolVariantHasItsOwnOrder)
{
    start(LectavoType::Nerida);
    // Must come before launch(), which builds the list from it.
    NeridaMod::state().isSchoolVersion = true;
    launch();
    EXPECT_EQ(rows(),
        (QStringList { "[x] Play toolPlay", "[x] Scan toolScan", "[x] Predict toolPredict",
            "[x] Save Audio toolSaveAudio" }));
    // The flag lives in NeridaMod's own state and not in the window, so it is put back by hand.
    // Left on, it would shorten the list for later tests of this edition in the same process.
    NeridaMod::state().isSchoolVersion = false;
}

// Each case stores an order, runs the start-up and compares two results: the rows shown, and the
// order that would be saved next. They differ only where the saved order names a button that this
// run can't offer.
TEST_F(ToolbarTest, ASavedOrderGivesItsRowsAndKeepsButtonsThisRunLacks)
{
    struct Case
    {
        const char *name;
        // What an earlier run left in the store; it may be incomplete, repeated or unknown.
        QStringList saved;
        bool ocr;
        QStringList tags;
        // Like tags, but with the buttons this run can't show still in their places.
        QStringList toSave;
    };
    // The default order of the main edition with OCR. It is the expected result whenever the saved
    // order adds nothing to it.
    const QStringList all { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont",
        "toolSpacing", "toolHomophones", "toolCheck", "toolPredict", "toolSaveAudio",
        "toolExtras" };
    // Saved names come first in their saved order, then the remaining buttons in the default
    // order. With Check and Play saved, the rows go on with Stop, Scan, Dictate and so on. A name
    // without a row, such as toolSettings, is dropped, and so is the second toolPlay.
    const std::vector<Case> cases {
        { "reordered",
            { "toolExtras", "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont",
                "toolSpacing", "toolHomophones", "toolCheck", "toolPredict", "toolSaveAudio" },
            true,
            { "toolExtras", "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont",
                "toolSpacing", "toolHomophones", "toolCheck", "toolPredict", "toolSaveAudio" },
            { "toolExtras", "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont",
                "toolSpacing", "toolHomophones", "toolCheck", "toolPredict", "toolSaveAudio" } },
        // Scan was not offered: it keeps its place in what is saved, for a run that has it.
        { "Scan missing this run", { "toolCheck", "toolScan", "toolPlay" }, false,
            { "toolCheck", "toolPlay", "toolStop", "toolDictate", "toolFont", "toolSpacing",
                "toolHomophones", "toolPredict", "toolSaveAudio", "toolExtras" },
            { "toolCheck", "toolScan", "toolPlay", "toolStop", "toolDictate", "toolFont",
                "toolSpacing", "toolHomophones", "toolPredict", "toolSaveAudio", "toolExtras" } },
        // An order saved in a run without Scan: Scan comes back at the end.
        { "Scan back", { "toolCheck", "toolPlay" }, true,
            { "toolCheck", "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont",
                "toolSpacing", "toolHomophones", "toolPredict", "toolSaveAudio", "toolExtras" },
            { "toolCheck", "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont",
                "toolSpacing", "toolHomophones", "toolPredict", "toolSaveAudio", "toolExtras" } },
        { "nothing known", { "toolSettings", "somethingElse" }, true, all, all },
        { "empty", {}, true, all, all },
        { "twice", { "toolPlay", "toolPlay", "toolStop" }, true, all, all },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(LectavoType::Main, c.ocr);
        // The store's arrays hold variants, so the names are copied over one by one.
        QVariantList saved;
        for (const QString &id : c.saved)
            saved.append(id);
        // Stored between start() and launch(), since the start-up is what reads it. The empty case
        // writes an empty array, which must give the default order too.
        store().setArrayValue(QStringLiteral("ToolbarOrder"), saved);
        launch();
        QStringList tags;
        for (int r = 0; r < facets::viewControls(main()).lstToolbarButtons.RowCount(); ++r)
            tags.append(facets::viewControls(main()).lstToolbarButtons.RowTagAt(r).toString());
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(facets::toolbarButtonList(main()).ToolbarOrderToSave(), c.toSave);
        // A name saved twice must not put two Play buttons on the toolbar.
        EXPECT_EQ(toolbarNames().count("toolPlay"), 1);
        EXPECT_EQ(toolbarNames().last(), "toolSettings");
    }
}

// Moves two rows, saves, and starts a second App on the same preferences. The rows must come back
// with the same order and the same ticks.
TEST_F(ToolbarTest, TheOrderRoundTripsThroughTheStore)
{
    start(LectavoType::Main);
    launch();
    facets::viewControls(main()).lstToolbarButtons.dragRow(rowOf("toolCheck"), 0);
    // A target equal to the row count means after the last row. The row is looked up again because
    // the first drag moved it: Check went from row 7 to row 0, which pushed Play from 0 to 1.
    facets::viewControls(main()).lstToolbarButtons.dragRow(
        rowOf("toolPlay"), facets::viewControls(main()).lstToolbarButtons.RowCount());
    const QStringList before = rows();
    facets::settingsStoring(main()).SaveSettings();
    // Has the store write out its values before the next App reads them.
    facets::settingsLoading(main()).userPrefs->synchronize();

    startApp(LectavoType::Main);
    // startApp() doesn't set this, unlike the fixture's start(). Without it the second run could
    // lack the Scan row and the comparison would fail for the wrong reason.
    OcravoMod::state().scanningAvailable = true;
    launch();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(toolbarNames().first(), "toolCheck");
    // Play was dragged to the end of the list, yet Settings still follows it.
    EXPECT_EQ(toolbarNames().mid(toolbarNames().size() - 2),
        (QStringList { "toolPlay", "toolSettings" }));
}

// Here the order travels as one joined string in a dictionary instead of as an array in the
// preferences. The dictionary is filled in memory, so no file is read or written.
TEST_F(ToolbarTest, TheOrderRoundTripsThroughThePortableFile)
{
    startApp(LectavoType::SE, true);
    OcravoMod::state().scanningAvailable = true;
    // Put in place before the list is loaded, as that step takes the saved order from it.
    facets::settingsLoading(main()).usbSettingsDictionary = std::make_shared<fw::Dictionary>();
    facets::settingsLoading(main()).usbSettingsDictionary->setValue(QStringLiteral("ToolbarOrder"),
        portable::joinList({ "toolSaveAudio", "toolPlay", "toolStop" }));
    // The list's part of the start-up in the same order as launch(), but without loading the other
    // settings: rebuild, fill the list, rebuild from the list.
    facets::toolbar(main()).LoadToolbar();
    facets::toolbarButtonList(main()).LoadToolbarButtonList();
    facets::toolbar(main()).LoadToolbar();
    // The three saved names lead, and Scan and Dictate, which the saved order doesn't name, follow
    // in their default order.
    EXPECT_EQ(toolbarNames(),
        (QStringList {
            "toolSaveAudio", "toolPlay", "toolStop", "toolScan", "toolDictate", "toolSettings" }));
    // The clock isn't advanced after this drag. The order to save comes from the rows, which have
    // moved already, so it doesn't wait for the delayed rebuild of the toolbar.
    facets::viewControls(main()).lstToolbarButtons.dragRow(rowOf("toolDictate"), 0);

    // The writer's line, read back by the next run.
    const QStringList saved = facets::toolbarButtonList(main()).ToolbarOrderToSave();
    // Five names and no toolSettings, because that button has no row.
    EXPECT_EQ(saved,
        (QStringList { "toolDictate", "toolSaveAudio", "toolPlay", "toolStop", "toolScan" }));
    const QString line = portable::joinList(saved);
    // A new App with a new dictionary, so the joined line is all that passes from the first run to
    // the second.
    startApp(LectavoType::SE, true);
    OcravoMod::state().scanningAvailable = true;
    facets::settingsLoading(main()).usbSettingsDictionary = std::make_shared<fw::Dictionary>();
    facets::settingsLoading(main()).usbSettingsDictionary->setValue(
        QStringLiteral("ToolbarOrder"), line);
    facets::toolbar(main()).LoadToolbar();
    facets::toolbarButtonList(main()).LoadToolbarButtonList();
    facets::toolbar(main()).LoadToolbar();
    EXPECT_EQ(toolbarNames(),
        (QStringList {
            "toolDictate", "toolSaveAudio", "toolPlay", "toolStop", "toolScan", "toolSettings" }));
}

// Changes the check state on the tree's item, so the list has to notice the change itself; the
// test doesn't call the handler. One tick must set the flag, show the menu entry, rebuild the
// toolbar and post one usage event.
TEST_F(ToolbarTest, TickingARowShowsOrHidesItsButtonAndMenuItem)
{
    start(LectavoType::Main);
    launch();
    fw::DesktopListBox &list = facets::viewControls(main()).lstToolbarButtons;
    // Goes below the framework's list control to the Qt widget it wraps, where the items can be
    // changed as the user would change them.
    auto *tree = static_cast<QTreeWidget *>(list.widget());
    // The user's click on the Font row's check box.
    const int font = rowOf("toolFont");
    tree->topLevelItem(font)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(facets::toolbarChoices(main()).toolFontShowing);
    EXPECT_TRUE(menuVisible("mnuFont"));
    EXPECT_TRUE(toolbarNames().contains("toolFont"));
    EXPECT_FALSE(button("toolFont").Enabled()) << "Font waits for the front application";
    // An assertion, since the lines below index into the events. Events are posted only with
    // consent, which the fixture gives again after the settings are loaded.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "OptionVisibilityChanged");
    EXPECT_EQ(events[0].category, "Controls");
    EXPECT_EQ(events[0].parameters.Value("button_selected").toString(), "Font");
    EXPECT_EQ(events[0].parameters.Value("visibility").toString(), "ON");

    // The way back: unticking removes the button, hides the menu entry and posts the value OFF.
    tree->topLevelItem(rowOf("toolCheck"))->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(toolbarNames().contains("toolCheck"));
    EXPECT_FALSE(menuVisible("mnuCheck"));
    ASSERT_EQ(events.size(), 2u);
    // The event has its own name for the button. The row's label is Check, so the label can't be
    // used as the event's value.
    EXPECT_EQ(events[1].parameters.Value("button_selected").toString(), "Spellcheck");
    EXPECT_EQ(events[1].parameters.Value("visibility").toString(), "OFF");
}

// The rule kept here is that Stop is never shown without Play. Unticking Play takes Stop with it
// and ticking Stop brings Play back, but Play may stand alone.
TEST_F(ToolbarTest, PlayAndStopGoTogether)
{
    start(LectavoType::Main);
    launch();
    fw::DesktopListBox &list = facets::viewControls(main()).lstToolbarButtons;
    using S = fw::DesktopListBox::CheckBoxStates;
    list.setCellCheckBoxStateAt(rowOf("toolPlay"), 0, S::Unchecked);
    // Setting a box through the list control doesn't report a change, so the handler is called by
    // hand with the row. That also explains why exactly one event is expected afterwards.
    facets::toolbarButtonList(main()).ToolbarButtonListCheckChanged(rowOf("toolPlay"));
    EXPECT_EQ(list.CellCheckBoxStateAt(rowOf("toolStop"), 0), S::Unchecked);
    EXPECT_FALSE(facets::toolbarChoices(main()).toolPlayShowing);
    EXPECT_FALSE(facets::toolbarChoices(main()).toolStopShowing);
    EXPECT_FALSE(menuVisible("mnuPlay"));
    EXPECT_FALSE(menuVisible("mnuStop"));
    EXPECT_FALSE(toolbarNames().contains("toolStop"));
    // The box that is changed along with the other posts no event of its own; only the row the
    // user touched is reported.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters.Value("button_selected").toString(), "Play");

    list.setCellCheckBoxStateAt(rowOf("toolStop"), 0, S::Checked);
    facets::toolbarButtonList(main()).ToolbarButtonListCheckChanged(rowOf("toolStop"));
    EXPECT_EQ(list.CellCheckBoxStateAt(rowOf("toolPlay"), 0), S::Checked);
    EXPECT_TRUE(facets::toolbarChoices(main()).toolPlayShowing);
    // Both return to their old places at the front, because hiding them never moved their rows.
    EXPECT_EQ(toolbarNames().mid(0, 2), (QStringList { "toolPlay", "toolStop" }));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].parameters.Value("button_selected").toString(), "Stop");

    // Ticking Play alone leaves Stop as it is.
    list.setCellCheckBoxStateAt(rowOf("toolStop"), 0, S::Unchecked);
    // Stop is unticked this time while Play stays on. This is the one direction in which the pair
    // may part, and it gives the state in which Play has to act as Stop during reading.
    facets::toolbarButtonList(main()).ToolbarButtonListCheckChanged(rowOf("toolStop"));
    EXPECT_TRUE(facets::toolbarChoices(main()).toolPlayShowing);
    EXPECT_FALSE(facets::toolbarChoices(main()).toolStopShowing);
}

// Labels are translated and may be equal, so a row has to be identified by its tag.
TEST_F(ToolbarTest, RowsAreFoundByTagWhateverTheirLabels)
{
    start(LectavoType::Main);
    launch();
    fw::DesktopListBox &list = facets::viewControls(main()).lstToolbarButtons;
    // A translation that gives two buttons one label.
    list.setCellTextAt(rowOf("toolCheck"), 1, QStringLiteral("Kontroll"));
    // Homophones is row 6 and Check row 7. A search for the shared label would stop at Homophones
    // first, so unticking Check would hide the wrong button.
    list.setCellTextAt(rowOf("toolHomophones"), 1, QStringLiteral("Kontroll"));
    list.setCellCheckBoxStateAt(
        rowOf("toolCheck"), 0, fw::DesktopListBox::CheckBoxStates::Unchecked);
    facets::toolbarButtonList(main()).ToolbarButtonListCheckChanged(rowOf("toolCheck"));
    EXPECT_FALSE(facets::toolbarChoices(main()).toolCheckShowing);
    EXPECT_TRUE(facets::toolbarChoices(main()).toolHomophonesShowing);
    EXPECT_TRUE(toolbarNames().contains("toolHomophones"));

    // The opposite direction, from a button's name to the box in its row. It has to find the row
    // by tag as well.
    facets::toolbarButtonList(main()).SetToolbarButtonChecked(
        QStringLiteral("toolHomophones"), false);
    EXPECT_EQ(list.CellCheckBoxStateAt(rowOf("toolHomophones"), 0),
        fw::DesktopListBox::CheckBoxStates::Unchecked);
    EXPECT_EQ(list.CellCheckBoxStateAt(rowOf("toolCheck"), 0),
        fw::DesktopListBox::CheckBoxStates::Unchecked);
}

// Sends real key events to the list's widget. Space must do what a click on the check box does,
// and with no row selected it must do nothing.
TEST_F(ToolbarTest, SpaceTogglesTheSelectedRowAndOtherKeysChangeNothing)
{
    start(LectavoType::Main);
    launch();
    facets::window(main()).Show();
    fw::DesktopListBox &list = facets::viewControls(main()).lstToolbarButtons;
    auto *tree = static_cast<QTreeWidget *>(list.widget());
    // sendEvent delivers the key before it returns, so the results can be checked straight after.
    // The event stays owned by this function, which is why it can live on the stack.
    auto press = [&](Qt::Key key, const QString &text) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(tree, &e);
    };
    using S = fw::DesktopListBox::CheckBoxStates;

    // No row selected: nothing to toggle, nothing rebuilt.
    list.setSelectedRowIndex(-1);
    const QStringList before = rows();
    press(Qt::Key_Space, " ");
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(events.empty());

    // Ticking doesn't reorder the rows, so this index stays valid to the end of the test.
    const int spacing = rowOf("toolSpacing");
    list.setSelectedRowIndex(spacing);
    press(Qt::Key_Space, " ");
    EXPECT_EQ(list.CellCheckBoxStateAt(spacing, 0), S::Checked);
    EXPECT_TRUE(toolbarNames().contains("toolSpacing"));
    // Qt's item views can toggle a checkable item on Space by themselves. If that happened as well
    // as the list's own toggle, the two would cancel out or post two events.
    EXPECT_EQ(events.size(), 1u) << "one change for one press";
    press(Qt::Key_Space, " ");
    EXPECT_EQ(list.CellCheckBoxStateAt(spacing, 0), S::Unchecked);
    EXPECT_FALSE(toolbarNames().contains("toolSpacing"));

    // A box in the mixed state goes to ticked on the next Space, not to unticked.
    list.setCellCheckBoxStateAt(spacing, 0, S::Indeterminate);
    press(Qt::Key_Space, " ");
    EXPECT_EQ(list.CellCheckBoxStateAt(spacing, 0), S::Checked);

    const QStringList now = rows();
    // The arrow keys are included because a Qt tree normally moves its current row with them. Here
    // the selection must stay on the same row, and no tick may change.
    for (const auto &[key, text] :
        std::vector<std::pair<Qt::Key, QString>> { { Qt::Key_Down, QString() },
            { Qt::Key_Up, QString() }, { Qt::Key_Return, "\r" }, { Qt::Key_A, "a" } }) {
        press(key, text);
        EXPECT_EQ(list.SelectedRowIndex(), spacing);
        EXPECT_EQ(rows(), now);
    }
}

// The list and the toolbar follow a drag at different times: the row moves at once, the buttons
// only after the delay. The fixture's clock stands in for real time, so nothing waits.
TEST_F(ToolbarTest, ADraggedRowReordersTheToolbar200MsLater)
{
    start(LectavoType::Main);
    launch();
    const QStringList before = toolbarNames();
    facets::viewControls(main()).lstToolbarButtons.dragRow(rowOf("toolScan"), 0);
    EXPECT_EQ(facets::viewControls(main()).lstToolbarButtons.RowTagAt(0).toString(), "toolScan")
        << "the row moves at once";
    EXPECT_EQ(toolbarNames(), before);
    // One millisecond short of the delay, the old order must still be there. The next single step
    // brings the total to 200 and triggers the rebuild.
    clock().advance(199);
    EXPECT_EQ(toolbarNames(), before);
    clock().advance(1);
    EXPECT_EQ(toolbarNames().first(), "toolScan");
    // The rebuild changes the order alone: no button is lost or doubled.
    EXPECT_EQ(toolbarNames().size(), before.size());
    EXPECT_EQ(toolbarNames().last(), "toolSettings");
}

// A button needs more than its flag. The first half shows that the edition can still refuse it,
// and the second that a ticked row doesn't help once the flag is off.
TEST_F(ToolbarTest, RebuildsFollowTheFlagsAndTheEdition)
{
    start(LectavoType::Pomerel);
    launch();
    // Ticking buttons the edition lacks changes nothing on the toolbar.
    facets::toolbarChoices(main()).toolPlayShowing = true;
    facets::toolbarChoices(main()).toolExtrasShowing = true;
    // Play gets both a flag and a row, so that the edition is the only thing left to keep it off
    // the toolbar. The first cell is the check box column and stays empty; the label goes in the
    // second.
    facets::viewControls(main()).lstToolbarButtons.AddRow(QStringList { QString(), "Play" });
    facets::viewControls(main()).lstToolbarButtons.setRowTagAt(
        facets::viewControls(main()).lstToolbarButtons.LastRowIndex(), QStringLiteral("toolPlay"));
    facets::toolbar(main()).LoadToolbar();
    EXPECT_EQ(toolbarNames(), (QStringList { "toolHomophones", "toolCheck", "toolSettings" }));
    EXPECT_FALSE(menuVisible("mnuPlay"));
    EXPECT_FALSE(menuVisible("mnuExtras"));

    // Every flag off: Settings alone, every entry of the table hidden.
    start(LectavoType::Main);
    launch();
    // Fetched after the second start(), because that makes a new App and a reference into the old
    // window would no longer be valid.
    ToolbarChoicesFacet &choices = facets::toolbarChoices(main());
    // The flags are cleared directly, so the rows keep their ticks. An empty result therefore
    // shows that the rebuild goes by the flags.
    for (bool *flag :
        { &choices.toolPlayShowing, &choices.toolStopShowing, &choices.toolScanShowing,
            &choices.toolDictateShowing, &choices.toolFontShowing, &choices.toolSpacingShowing,
            &choices.toolCheckShowing, &choices.toolHomophonesShowing, &choices.toolPredictShowing,
            &choices.toolSaveAudioShowing, &choices.toolExtrasShowing })
        *flag = false;
    facets::toolbar(main()).LoadToolbar();
    // Repeated on purpose: a second rebuild with the same flags must still leave one Settings
    // button.
    facets::toolbar(main()).LoadToolbar();
    EXPECT_EQ(toolbarNames(), QStringList { "toolSettings" });
    // Twelve entries for eleven flags: the Dictionary entry has no flag in the list above and must
    // be hidden as well.
    for (const char *menu :
        { "mnuPlay", "mnuStop", "mnuScan", "mnuDictate", "mnuFont", "mnuSpacing", "mnuCheck",
            "mnuHomophones", "mnuDictionary", "mnuPredict", "mnuSaveAudio", "mnuExtras" })
        EXPECT_FALSE(menuVisible(menu)) << menu;
}

}  // namespace
