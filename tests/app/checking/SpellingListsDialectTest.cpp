// The Check panel's dialect list in the partner edition: the check box that turns dialect
// correction on, the dialect window it opens for an empty list, the add and remove segments,
// and the partner speller's configuration, which follows every change of the list.
#include "analytics/GoogleAnalyticsMod.h"
#include "app/support/AppFixture.h"
#include "checking/PartnerSpellingServices.h"
#include "checking/SpellingListsFacet.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "partner/NeridaMod.h"
#include "partner/frmNeridaDialectSelection.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "platform/macos/SystemConfigurationMBS.h"

#include <gtest/gtest.h>

namespace {

// Drives the dialect check box, list and segments through the real main window, with the modal
// dialect window answered by a callback. A test fills picks, then ticks the box or presses add;
// each window shown takes the front entry of the queue and confirms it. The result is read back
// from the list, from the partner configuration file by way of written(), and from events, which
// collects the posted usage events. picks has to be filled before the action that opens a window,
// because an empty queue answers with Cancel.
class SpellingListsDialectTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        App::Options options;
        options.edition = LectavoType::Nerida;
        startApp(options);
        // The launch timer is stopped and the loading flag cleared by hand, so the tests begin
        // with the window in its launched state and no later launch step runs between their
        // actions.
        facets::launch(main()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(main()).loading = false;
        // The counter is static and outlives a test, so it starts again from zero here; the tests
        // compare it with absolute numbers.
        frmNeridaDialectSelection::shownCount = 0;
        // The user picks the next municipality of the queue and presses OK.
        frmNeridaDialectSelection::whileShown = [this](frmNeridaDialectSelection &w) {
            // A window no test has planned for is cancelled, so it closes without choosing a
            // dialect and the test goes on to its own checks.
            if (picks.empty()) {
                w.btnCancel.Press();
                return;
            }
            // The bindings hold a copy of the front entry, not references into the vector, so they
            // stay valid after the erase on the next line.
            const auto [county, municipality, id] = picks.front();
            picks.erase(picks.begin());
            // The county comes first, then the municipality within it. The row tag is then
            // compared with the expected id, so a right name carrying a wrong id fails here and
            // not later in the written file.
            choose(w.cmbCounty, county);
            choose(w.cmbMunicipals, municipality);
            EXPECT_EQ(w.cmbMunicipals.RowTagAt(w.cmbMunicipals.SelectedRowIndex()).toString(), id);
            w.btnOK.Press();
        };
        GlobalMod::state().canUseGA = true;
        macos::setReachabilityResponder([](const QString &) {
            return std::optional<std::uint32_t>(macos::ReachabilityFlags::Reachable);
        });
        // Other usage events are dropped. The one kept becomes name, category and new state in one
        // string, such as "CorrectDialectalErrorsChanged Settings true", so one comparison covers
        // all three.
        GoogleAnalyticsMod::setEventPoster([this](const GoogleAnalyticsMod::UsageEvent &e) {
            if (e.name == QLatin1String("CorrectDialectalErrorsChanged"))
                events << e.name + u' ' + e.category + u' '
                        + e.parameters.Lookup(QStringLiteral("enabled")).toString();
        });
    }
    void TearDown() override
    {
        // Both callbacks are held statically and capture this fixture, so they are cleared before
        // it goes away; a later call would otherwise reach a destroyed object.
        frmNeridaDialectSelection::whileShown = nullptr;
        GoogleAnalyticsMod::setEventPoster(nullptr);
        AppTest::TearDown();
    }

    // "GeoLocalizationIdentifiers" of the partner speller's configuration file.
    // The user picks the row of that text in a pop-up of the shipped list.
    static void choose(fw::DesktopPopupMenu &menu, const QString &text)
    {
        for (int row = 0; row < menu.RowCount(); ++row) {
            if (menu.RowTextAt(row) == text) {
                menu.chooseRow(row);
                return;
            }
        }
        // A missing text fails the test but does not stop it: the pop-up keeps its earlier
        // selection and the caller goes on.
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    // Reads the list back from the file itself. Two marker texts keep the failures apart: no file
    // at all, and a file without the key. An empty result therefore means that an empty list
    // really was written.
    QStringList written() const
    {
        const fw::FolderItem file = NeridaMod::state().wendrikConfigFile;
        if (file.isNull() || !file.Exists())
            return { QStringLiteral("<never written>") };
        return macos::NSUserDefaultsMBS(file.NativePath())
            .stringArrayForKey(QStringLiteral("GeoLocalizationIdentifiers"))
            .value_or(QStringList { QStringLiteral("<no list>") });
    }
    bool removeEnabled()
    {
        // Segment 0 adds and segment 1 removes.
        return facets::checkControls(main()).segAddRemoveDialect.SegmentAt(1).Enabled;
    }

    std::vector<std::tuple<QString, QString, QString>> picks;
    QStringList events;
};

TEST_F(SpellingListsDialectTest, TickingWithAnEmptyListOpensTheWindowAndWritesItsChoice)
{
    frmMain &m = main();
    picks = { { QStringLiteral("Nordland"), QStringLiteral("Bodø"), QStringLiteral("1804") } };
    facets::checkControls(m).chkCorrectDialect.setValue(true);
    EXPECT_EQ(frmNeridaDialectSelection::shownCount, 1);
    ASSERT_EQ(facets::checkControls(m).lstDialect.RowCount(), 1);
    EXPECT_EQ(facets::checkControls(m).lstDialect.CellTextAt(0, 1), QStringLiteral("Bodø"));
    // The file holds the municipality's id with a prefix, not its name: the tag "1804" of Bodø
    // becomes "Municipal_1804".
    EXPECT_EQ(written(), QStringList { "Municipal_1804" });
    EXPECT_TRUE(facets::checkControls(m).lstDialect.Enabled());
    EXPECT_TRUE(facets::checkControls(m).segAddRemoveDialect.Enabled());
    EXPECT_EQ(events, QStringList { "CorrectDialectalErrorsChanged Settings true" });

    // Ticking again with a dialect listed opens no window.
    facets::checkControls(m).chkCorrectDialect.setValue(false);
    // Unticking disables the list but keeps its row, and that row is why the next tick has no need
    // of the window.
    EXPECT_FALSE(facets::checkControls(m).lstDialect.Enabled());
    facets::checkControls(m).chkCorrectDialect.setValue(true);
    EXPECT_EQ(frmNeridaDialectSelection::shownCount, 1);
}

TEST_F(SpellingListsDialectTest, RemovingADialectRewritesThePartnerConfiguration)
{
    frmMain &m = main();
    // The tick takes the first entry and the two add presses take the others, so the third window
    // confirms a municipality that is already listed.
    picks = { { QStringLiteral("Nordland"), QStringLiteral("Bodø"), QStringLiteral("1804") },
        { QStringLiteral("Troms"), QStringLiteral("Tromsø"), QStringLiteral("5501") },
        { QStringLiteral("Troms"), QStringLiteral("Tromsø"), QStringLiteral("5501") } };
    facets::checkControls(m).chkCorrectDialect.setValue(true);
    facets::checkControls(m).segAddRemoveDialect.PressSegment(0);
    facets::checkControls(m).segAddRemoveDialect.PressSegment(
        0);  // the same municipality again: listed once
    ASSERT_EQ(facets::checkControls(m).lstDialect.RowCount(), 2);
    EXPECT_EQ(written(), QStringList({ "Municipal_1804", "Municipal_5501" }));
    // Ticking and adding have already notified and reloaded, so the removal is measured against
    // these counts: exactly one more of each.
    const int notificationsBefore = int(NeridaMod::state().postedNotifications.size());
    const int stopsBefore = partnerservices::state().reloads;

    facets::checkControls(m).lstDialect.setSelectedRowIndex(0);
    // The selection handler is called directly, so that the remove segment follows the row just
    // selected.
    facets::spellingLists(m).lstDialect_SelectionChanged();
    EXPECT_TRUE(removeEnabled());
    facets::checkControls(m).segAddRemoveDialect.PressSegment(1);
    EXPECT_EQ(written(), QStringList { "Municipal_5501" })
        << "the removed dialect is not corrected";
    EXPECT_EQ(NeridaMod::state().postedNotifications.size(), notificationsBefore + 1);
    EXPECT_EQ(NeridaMod::state().postedNotifications.last(),
        QStringLiteral("WendrikConfigDidChangeNotification"));
    EXPECT_EQ(partnerservices::state().reloads, stopsBefore + 1);
    EXPECT_TRUE(facets::checkControls(m).chkCorrectDialect.Value()) << "one dialect is left";
    EXPECT_EQ(removeEnabled(), facets::checkControls(m).lstDialect.SelectedRowIndex() >= 0)
        << "as the selection is";

    // The tick's own event is dropped, so what follows shows what removing the last dialect sends:
    // the box unticks itself, the list is disabled and one "false" event goes out.
    events.clear();
    facets::checkControls(m).lstDialect.setSelectedRowIndex(0);
    facets::spellingLists(m).lstDialect_SelectionChanged();
    facets::checkControls(m).segAddRemoveDialect.PressSegment(1);
    EXPECT_EQ(written(), QStringList());
    EXPECT_EQ(facets::checkControls(m).lstDialect.RowCount(), 0);
    EXPECT_FALSE(facets::checkControls(m).chkCorrectDialect.Value());
    EXPECT_FALSE(facets::checkControls(m).lstDialect.Enabled());
    EXPECT_EQ(events, QStringList { "CorrectDialectalErrorsChanged Settings false" });
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();

    // Remove with nothing selected: logged, nothing changed.
    facets::checkControls(m).chkCorrectDialect.setValue(false);
    // With the box off the segments are disabled, so they are enabled by force to bring a press
    // with no selection to the handler. The log was empty before, so its one entry comes from this
    // press.
    facets::checkControls(m).segAddRemoveDialect.setEnabled(true);
    facets::checkControls(m).segAddRemoveDialect.SegmentAt(1).Enabled = true;
    facets::checkControls(m).segAddRemoveDialect.Update();
    facets::checkControls(m).segAddRemoveDialect.PressSegment(1);
    EXPECT_EQ(log().failures().size(), 1);
}

TEST_F(SpellingListsDialectTest, DuringAProfileSwitchOrAfterItTheBoxOpensNoWindow)
{
    frmMain &m = main();
    // While the flag is set, the box takes its value and enables the list, but neither asks for a
    // dialect nor reports an event. It is unticked before the flag is cleared, so that change goes
    // unreported too.
    facets::languages(m).switchingLanguageProfiles = true;
    facets::checkControls(m).chkCorrectDialect.setValue(true);
    EXPECT_EQ(frmNeridaDialectSelection::shownCount, 0);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(facets::checkControls(m).lstDialect.Enabled());
    facets::checkControls(m).chkCorrectDialect.setValue(false);
    facets::languages(m).switchingLanguageProfiles = false;

    // With dialects disabled for the language, the tick is still reported as a change, yet the
    // list and segments stay disabled and no window opens although the list is empty.
    facets::languages(m).dialectEnabled = false;
    facets::checkControls(m).chkCorrectDialect.setValue(true);
    EXPECT_EQ(frmNeridaDialectSelection::shownCount, 0);
    EXPECT_FALSE(facets::checkControls(m).lstDialect.Enabled());
    EXPECT_FALSE(facets::checkControls(m).segAddRemoveDialect.Enabled());
    EXPECT_EQ(events, QStringList { "CorrectDialectalErrorsChanged Settings true" });
}

}  // namespace
