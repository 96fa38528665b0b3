// The partner speller: its configuration property list (18 keys on creation, then the
// dialect locations and options), the change signal on the session bus, the services inside
// the spell checker that read it again, the shipped list of counties and municipalities, the
// dialect selection sheet and the start-up wizard.
#include "app/support/AppFixture.h"
#include "checking/PartnerSpellingServices.h"
#include "checking/SpellingMod.h"
#include "core/GlobalMod.h"
#include "core/LaunchFacet.h"
#include "mainwindow/LanguagesFacet.h"
#include "mainwindow/LayoutCheck.h"
#include "mainwindow/LayoutPredict.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "partner/NeridaMod.h"
#include "partner/PartnerSpellerFacet.h"
#include "partner/frmNeridaDialectSelection.h"
#include "partner/frmNeridaWizard.h"
#include "platform/framework/Localization.h"
#include "platform/framework/SpecialFolder.h"
#include "platform/framework/WindowInstance.h"
#include "platform/macos/NSSpellCheckerMBS.h"
#include "platform/macos/NSUserDefaultsMBS.h"
#include "support/PrivateBus.h"
#include "support/Screenshots.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Serves two kinds of check: it is compared with the names NeridaMod records as posted, and it is
// the signal name in the D-Bus messages that the bus cases send themselves.
const QString kChanged = QStringLiteral("WendrikConfigDidChangeNotification");

// Runs each case against a started program in the Nerida edition with a Norwegian interface. The
// dialect sheet is answered by a hook instead of a user: pick() stores the answer in act, and the
// next opening of the sheet plays it. The bus is shared by the whole suite, while act belongs to
// one case, since googletest builds a new fixture object for each test.
class PartnerSpellerTest : public apptest::AppTest
{
protected:
    static void SetUpTestSuite() { bus_ = testsupport::PrivateBus::startForSuite(); }
    static void TearDownTestSuite()
    {
        // Deleting a null pointer does nothing, so a suite that never got a bus ends the same way
        // as one that did.
        delete bus_;
        bus_ = nullptr;
    }
    void SetUp() override
    {
        AppTest::SetUp();
        // The partner edition is Norwegian.
        fw::setInterfaceLanguage(QStringLiteral("nb"));
        App::Options options;
        options.edition = LectavoType::Nerida;
        startApp(options);
        // The launch is treated as over: its timer is stopped so that advancing the clock cannot
        // set it off, and loading is cleared by hand, because an option changed while loading is
        // true is not written to the configuration.
        facets::launch(main()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        facets::launch(main()).loading = false;
        GlobalMod::state().appLanguage = QStringLiteral("nb");
        GlobalMod::QueryRowColours();  // as the launch does
        // The counter is static and would carry over from the previous case, while the cases
        // compare it with exact numbers.
        frmNeridaDialectSelection::shownCount = 0;
        // Called for a sheet that opens. Without an answer in act the sheet is cancelled, so a
        // case that calls no pick() behaves like a user who backs out. The lambda holds this
        // fixture's address, so it must not outlive the case.
        frmNeridaDialectSelection::whileShown = [this](frmNeridaDialectSelection &w) {
            shown << w.cmbCounty.SelectedRowText() + u'/' + w.cmbMunicipals.SelectedRowText();
            if (act)
                act(w);
            else
                w.btnCancel.Press();
        };
    }
    void TearDown() override
    {
        // Removes the lambda that points at this fixture before the object is destroyed.
        frmNeridaDialectSelection::whileShown = nullptr;
        // The wizard is kept by its class's instance holder and not by the fixture, so it has to
        // be dropped here or the next case could find it through existing().
        fw::WindowInstance<frmNeridaWizard>::reset();
        // Takes back the connection that startBus() handed over, so the next case does not start
        // out on this one's bus connection.
        partnerservices::setBus(std::nullopt);
        AppTest::TearDown();
    }
    // The path is spelled out here and not asked of the code under test, so a change of folder
    // there shows up as a file that is not found.
    QString configPath() const
    {
        return fw::SpecialFolder::ApplicationData()
                   .Child(QStringLiteral("group.com.vantrasoftware.vantra"))
                   .NativePath()
            + QStringLiteral(
                "/Data/Library/Application Support/Korvan/Wendrik/WendrikConfig.plist");
    }
    // Gives a new object over the same path at each call, so nothing is held between checks. A
    // case that sets a value through one call and synchronizes through the next relies on both
    // objects working on the same stored values.
    macos::NSUserDefaultsMBS config() const { return macos::NSUserDefaultsMBS(configPath()); }
    // Compares the whole text and gives the first matching row, or -1 when there is none. Callers
    // must check for -1 before choosing the row.
    static int rowOf(fw::DesktopPopupMenu &menu, const QString &text)
    {
        for (int row = 0; row < menu.RowCount(); ++row) {
            if (menu.RowTextAt(row) == text)
                return row;
        }
        return -1;
    }
    // The user picks county and municipality, then presses OK.
    void pick(const QString &county, const QString &municipality)
    {
        // Only stores the answer; the sheet opens later, when the case sets the check box or
        // presses the add segment. The answer stays in force for further openings until the next
        // pick() replaces it.
        act = [county, municipality](frmNeridaDialectSelection &w) {
            const int c = rowOf(w.cmbCounty, county);
            ASSERT_GE(c, 0) << county.toStdString();
            // The county has to be chosen first, because choosing it fills the list of
            // municipalities that the next lookup searches.
            w.cmbCounty.chooseRow(c);
            const int m = rowOf(w.cmbMunicipals, municipality);
            ASSERT_GE(m, 0) << municipality.toStdString();
            w.cmbMunicipals.chooseRow(m);
            w.btnOK.Press();
        };
    }
    // A connection of the case's own to the suite's private session bus, which the speller
    // services listen on; false when dbus-daemon is missing.
    bool startBus()
    {
        if (!bus_)
            return false;
        // Qt keeps bus connections by name, so the running number gives each case a connection of
        // its own: k38-private-1, k38-private-2 and so on.
        static int n = 0;
        QDBusConnection connection = bus_->connect(QStringLiteral("k38-private-%1").arg(++n));
        if (!connection.isConnected())
            return false;
        // Must come before partnerservices::listen(), which the bus cases call once this has
        // returned true.
        partnerservices::setBus(connection);
        return true;
    }

    // The program started anew over the same profile and files: nothing of the last run stays
    // in memory, and the settings load as at a start; with wholeSettings false only the part
    // that reads the speller configuration runs, which keeps a table of cases quick.
    void restart(bool wholeSettings = true)
    {
        // The old program goes first, then the global state it used, and only then is a new one
        // started. References to the old main window or its controls are dead from here on, so
        // callers fetch main() again after a restart.
        app.reset();
        apptest::resetApplicationState();
        fw::setInterfaceLanguage(QStringLiteral("nb"));
        App::Options options;
        options.edition = LectavoType::Nerida;
        startApp(options);
        facets::launch(main()).tmrLaunch.setRunMode(fw::Timer::RunModes::Off);
        GlobalMod::state().appLanguage = QStringLiteral("nb");
        GlobalMod::QueryRowColours();
        // The identifier is set before the standard defaults are fetched, so that the program's
        // preferences are the ones belonging to it.
        macos::NSUserDefaultsMBS::setStandardIdentifier(apptest::kAppID);
        facets::settingsLoading(main()).userPrefs
            = macos::NSUserDefaultsMBS::standardUserDefaults();
        // The folder is created under the case's own path before the settings code is pointed at
        // it.
        QDir().mkpath(path(QStringLiteral("support")));
        facets::settingsStoring(main()).appSupportFolder
            = fw::FolderItem(path(QStringLiteral("support")));
        // Filling the controls during the load counts as a change to them. With loading true such
        // changes are not written back, which the cases check by expecting no posted notification.
        facets::launch(main()).loading = true;
        if (wholeSettings)
            facets::settingsLoading(main()).LoadSettings();
        else
            NeridaMod::LoadDialectListSettings();
        // From here on changes count as the user's again and reach the configuration.
        facets::launch(main()).loading = false;
    }
    // The failures logged under the dialect loading's tags.
    QStringList dialectLoadingFailures()
    {
        // Loading the whole settings may log failures that have nothing to do with dialects, so
        // only lines starting with one of the two dialect tags are kept.
        QStringList found;
        for (const QString &line : log().failures()) {
            if (line.startsWith(QStringLiteral("frmMain.LoadSettings (Dialect)"))
                || line.startsWith(QStringLiteral("NeridaMod.LoadDialectListSettings")))
                found << line;
        }
        return found;
    }
    // Puts each row into one string of county, municipality and tag, such as "Nordland/Bodø/1804",
    // so that a single comparison covers the texts, the hidden number and the order.
    QStringList rowsOf(fw::DesktopListBox &list)
    {
        QStringList rows;
        for (int row = 0; row < list.RowCount(); ++row)
            rows << list.CellTextAt(row, 0) + u'/' + list.CellTextAt(row, 1) + u'/'
                    + list.RowTagAt(row).toString();
        return rows;
    }
    // Knows two kinds of value: a string list is stored as an array and everything else as a
    // boolean. A number or a text put into the map would therefore be stored as true or false.
    void writeConfig(const QVariantMap &keys)
    {
        // At the first call nothing has made the folders on the way to the file yet.
        QDir().mkpath(QFileInfo(configPath()).path());
        macos::NSUserDefaultsMBS file(configPath());
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            if (it.value().typeId() == QMetaType::QStringList)
                file.setStringArrayValue(it.key(), it.value().toStringList());
            else
                file.setBoolValue(it.key(), it.value().toBool());
        }
        // The values must be stored before the restart that reads them. On failure the assertion
        // leaves this helper only; the calling case goes on, marked as failed.
        ASSERT_TRUE(file.synchronize());
    }

    QStringList shown;
    // Empty at the start of each case, which the hook takes as pressing Cancel.
    std::function<void(frmNeridaDialectSelection &)> act;
    // Owned by the suite: set before the first case, deleted after the last, and tested for null
    // by startBus().
    static testsupport::PrivateBus *bus_;
};

testsupport::PrivateBus *PartnerSpellerTest::bus_ = nullptr;

// Follows one addition from the check box to the services: the box opens the sheet, the choice
// becomes a row, the configuration is created and then given the location, and the services
// reload.
TEST_F(PartnerSpellerTest, TheFirstDialectCreatesTheConfigurationThenWritesItsLocation)
{
    frmMain &m = main();
    // Creation happens only when there is no file, so the case would prove nothing if one were
    // already there.
    ASSERT_FALSE(QFile::exists(configPath()));
    pick(QStringLiteral("Nordland"), QStringLiteral("Bodø"));
    // The list is still empty, so switching correction on opens the sheet, and the stored answer
    // adds Bodø.
    facets::checkControls(m).chkCorrectDialect.setValue(true);
    EXPECT_EQ(frmNeridaDialectSelection::shownCount, 1);
    ASSERT_TRUE(QFile::exists(configPath())) << "in a fixed folder, found at every start";

    const QVariantMap keys = config().dictionaryRepresentation();
    // Counting the keys catches an extra one, which the comparison by name further down would
    // miss.
    EXPECT_EQ(keys.size(), 18);
    // Three of the expected values are read from the prediction boxes, because the new file takes
    // over their present state. The location is the row's tag with a prefix: 1804 becomes
    // Municipal_1804.
    const struct
    {
        const char *key;
        QVariant value;
    } expected[] = {
        { "AllowWildcardsInPrediction", facets::predictControls(m).chkWildcardPrediction.Value() },
        { "CompoundingStrategy", QStringLiteral("SUGGEST_COMPOUND") },
        { "CorrectivePredictionMinPrefixLength", qint64(1) },
        { "DialectSupportEnabled", true },
        { "ExtendedSupportEnabled", true },
        { "FrequencyFloor", qint64(0) },
        { "FrequencySorted", true },
        { "GeoLocalizationIdentifiers", QVariantList { QStringLiteral("Municipal_1804") } },
        { "IgnoreIncorrectForms", false },
        { "IgnoreSideForms", false },
        { "IgnoreUserWords", false },
        { "MaxNumberOfSuggestions", qint64(20) },
        { "SpellingStrategy", QStringLiteral("RULES_THEN_BASIS") },
        { "TypedWordFirst", true },
        { "UseCorrectivePrediction", facets::predictControls(m).chkCorrectivePrediction.Value() },
        { "UserWordFrequency", qint64(89) },
        { "VisualErrorSupportEnabled", facets::predictControls(m).chkCorrectVisual.Value() },
        { "VocabularyType", qint64(3) },
    };
    for (const auto &e : expected)
        EXPECT_EQ(keys.value(QLatin1String(e.key)), e.value) << e.key;
    // This mark is kept in the program's own defaults and not in the partner's configuration. It
    // records that the strategy has been set for this user.
    EXPECT_TRUE(macos::NSUserDefaultsMBS::standardUserDefaults()->boolForKey(
        QStringLiteral("SpellingStrategyUpdated")));
    EXPECT_EQ(NeridaMod::state().postedNotifications, QStringList({ kChanged, kChanged }))
        << "one for the creation, one for the addition";
    // One reload against two posted notifications: the two counts do not run in step.
    EXPECT_EQ(partnerservices::state().reloads, 1) << "the services were restarted";
    EXPECT_EQ(partnerservices::state().locations, QStringList { "Municipal_1804" });

    // The same municipality again: nothing changes.
    pick(QStringLiteral("Nordland"), QStringLiteral("Bodø"));
    // Segment 0 adds and segment 1 removes. The sheet opens again and returns 1804, which the list
    // already holds, so there is no second row, no posting and no reload.
    facets::checkControls(m).segAddRemoveDialect.PressSegment(0);
    EXPECT_EQ(facets::checkControls(m).lstDialect.RowCount(), 1);
    EXPECT_EQ(NeridaMod::state().postedNotifications.size(), 2);
    EXPECT_EQ(partnerservices::state().reloads, 1);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// Carries the same set of places through two restarts, since an addition or removal writes the
// whole list: a place lost while loading would be lost from the file at the next change.
TEST_F(PartnerSpellerTest, TheChosenDialectsComeBackAfterARestartAndTheNextAdditionKeepsThem)
{
    pick(QStringLiteral("Nordland"), QStringLiteral("Bodø"));
    facets::checkControls(main()).chkCorrectDialect.setValue(true);
    pick(QStringLiteral("Troms"), QStringLiteral("Tromsø"));
    facets::checkControls(main()).segAddRemoveDialect.PressSegment(0);
    ASSERT_EQ(config().stringArrayForKey(QStringLiteral("GeoLocalizationIdentifiers")),
        QStringList({ "Municipal_1804", "Municipal_5501" }));
    // Taken before the restart, to show afterwards that loading left every key as it was.
    const QVariantMap before = config().dictionaryRepresentation();

    restart();
    // Fetched after the restart, because the earlier main window no longer exists.
    frmMain &m = main();
    EXPECT_EQ(rowsOf(facets::checkControls(m).lstDialect),
        QStringList({ "Nordland/Bodø/1804", "Troms/Tromsø/5501" }));
    EXPECT_TRUE(facets::checkControls(m).chkCorrectDialect.Value());
    EXPECT_TRUE(facets::checkControls(m).lstDialect.Enabled());
    EXPECT_EQ(
        partnerservices::state().locations, QStringList({ "Municipal_1804", "Municipal_5501" }))
        << "the services work from the stored places from the start";
    EXPECT_TRUE(partnerservices::state().dialectSupport);
    EXPECT_TRUE(NeridaMod::state().postedNotifications.isEmpty()) << "loading writes nothing";
    EXPECT_EQ(config().dictionaryRepresentation(), before);
    EXPECT_TRUE(dialectLoadingFailures().isEmpty())
        << dialectLoadingFailures().join(u'\n').toStdString();

    // The next addition writes all three places.
    pick(QStringLiteral("Finnmark"), QStringLiteral("Alta"));
    facets::checkControls(m).segAddRemoveDialect.PressSegment(0);
    EXPECT_EQ(config().stringArrayForKey(QStringLiteral("GeoLocalizationIdentifiers")),
        QStringList({ "Municipal_1804", "Municipal_5501", "Municipal_5601" }));
    EXPECT_TRUE(config().boolForKey(QStringLiteral("DialectSupportEnabled")));

    // A removal after a further restart keeps the others.
    restart();
    // The rows are now 1804, 5501 and 5601, so index 1 is Tromsø. Taking the middle one shows that
    // the neighbours on both sides survive.
    facets::checkControls(main()).lstDialect.setSelectedRowIndex(1);
    facets::checkControls(main()).segAddRemoveDialect.PressSegment(1);
    EXPECT_EQ(config().stringArrayForKey(QStringLiteral("GeoLocalizationIdentifiers")),
        QStringList({ "Municipal_1804", "Municipal_5601" }));

    // With the last one gone the services are told to correct no dialect, and the box goes off.
    for (int left = 2; left > 0; --left) {
        // Two rows are left. Index 0 is right both times, because the second row moves up when the
        // first is removed.
        facets::checkControls(main()).lstDialect.setSelectedRowIndex(0);
        facets::checkControls(main()).segAddRemoveDialect.PressSegment(1);
    }
    EXPECT_EQ(
        config().stringArrayForKey(QStringLiteral("GeoLocalizationIdentifiers")), QStringList {});
    // Removing the last place has to turn the stored switch off as well, not just empty the array.
    EXPECT_FALSE(config().boolForKey(QStringLiteral("DialectSupportEnabled")));
    EXPECT_FALSE(facets::checkControls(main()).chkCorrectDialect.Value());
}

// Each entry of the table is a configuration file, followed by what a start must make of it.
TEST_F(PartnerSpellerTest, TheStoredConfigurationFillsTheListAndTheOptionsAsItHoldsThem)
{
    const struct
    {
        const char *name;
        QVariantMap keys;  // none: no file
        // Written in the form rowsOf() gives. In the last case five stored items make two rows:
        // Municipal_9999 has no known name and becomes "/9999/9999", Kommune_1804 has the wrong
        // prefix, Municipal_ has no number, the second 9999 is a repeat, and Municipal_5601
        // becomes Alta.
        QStringList rows;
        // True only when the stored switch is on and at least one place was loaded. The third case
        // has a place but the switch off, the fourth has the switch on but no place.
        bool correctDialect;
        // An option whose key is absent from the file is expected to load as off.
        bool visual, corrective, wildcard;
    } cases[] = {
        { "no configuration", {}, {}, false, false, false, false },
        { "places and options",
            { { "GeoLocalizationIdentifiers", QStringList { "Municipal_0301", "Municipal_1804" } },
                { "DialectSupportEnabled", true }, { "VisualErrorSupportEnabled", true },
                { "UseCorrectivePrediction", true }, { "AllowWildcardsInPrediction", false } },
            { "Oslo/Oslo/0301", "Nordland/Bodø/1804" }, true, true, true, false },
        { "dialect correction off keeps the places",
            { { "GeoLocalizationIdentifiers", QStringList { "Municipal_0301" } },
                { "DialectSupportEnabled", false }, { "AllowWildcardsInPrediction", true } },
            { "Oslo/Oslo/0301" }, false, false, false, true },
        { "correction on without places stays off",
            { { "GeoLocalizationIdentifiers", QStringList {} }, { "DialectSupportEnabled", true } },
            {}, false, false, false, false },
        { "a place the list does not name keeps its number; a foreign item and a repeat are "
          "left out",
            { { "GeoLocalizationIdentifiers",
                  QStringList { "Municipal_9999", "Kommune_1804", "Municipal_", "Municipal_9999",
                      "Municipal_5601" } },
                { "DialectSupportEnabled", true } },
            { "/9999/9999", "Finnmark/Alta/5601" }, true, false, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote, since the case without keys must find no file at
        // all.
        QFile::remove(configPath());
        if (!c.keys.isEmpty())
            writeConfig(c.keys);
        restart(false);
        frmMain &m = main();
        EXPECT_EQ(rowsOf(facets::checkControls(m).lstDialect), c.rows);
        EXPECT_EQ(facets::checkControls(m).chkCorrectDialect.Value(), c.correctDialect);
        EXPECT_EQ(facets::predictControls(m).chkCorrectVisual.Value(), c.visual);
        EXPECT_EQ(facets::predictControls(m).chkCorrectivePrediction.Value(), c.corrective);
        EXPECT_EQ(facets::predictControls(m).chkWildcardPrediction.Value(), c.wildcard);
        // Switching correction on over an empty list opens the sheet when a user does it; loading
        // the fourth case must not.
        EXPECT_EQ(frmNeridaDialectSelection::shownCount, 0) << "no window at a start";
        EXPECT_EQ(QFile::exists(configPath()), !c.keys.isEmpty()) << "nothing is created";
        EXPECT_TRUE(NeridaMod::state().postedNotifications.isEmpty());
        EXPECT_TRUE(dialectLoadingFailures().isEmpty())
            << dialectLoadingFailures().join(u'\n').toStdString();
    }
}

// Each of the three option boxes must write its own key at once, unless settings are loading or a
// language profile is being switched.
TEST_F(PartnerSpellerTest, ASpellerOptionReachesTheConfigurationWhenItChanges)
{
    frmMain &m = main();
    // The sheet is cancelled, so no place is added and no file made. The file that appears below
    // can then only come from an option.
    facets::checkControls(m).chkCorrectDialect.setValue(true);  // nothing picked: cancelled
    ASSERT_FALSE(QFile::exists(configPath()));
    const struct
    {
        const char *key;
        // A reference to the live control, so setting it runs the same change handling as in the
        // window.
        fw::DesktopCheckBox &box;
    } options[] = {
        { "VisualErrorSupportEnabled", facets::predictControls(m).chkCorrectVisual },
        { "UseCorrectivePrediction", facets::predictControls(m).chkCorrectivePrediction },
        { "AllowWildcardsInPrediction", facets::predictControls(m).chkWildcardPrediction },
    };
    for (const auto &o : options) {
        SCOPED_TRACE(o.key);
        const QString key = QLatin1String(o.key);
        // The count grows from one option to the next, so each round is measured against its own
        // start.
        const int reloads = partnerservices::state().reloads;
        facets::partnerSpeller(m).neridaSpellerSettingsChanged = false;
        // Turning the present value round guarantees a real change, whatever the box's default is.
        const bool value = !o.box.Value();
        o.box.setValue(value);
        ASSERT_TRUE(QFile::exists(configPath()));
        EXPECT_EQ(config().boolForKey(key), value);
        EXPECT_TRUE(facets::partnerSpeller(m).neridaSpellerSettingsChanged);
        EXPECT_EQ(partnerservices::state().reloads, reloads + 1) << "the services read it";
        ASSERT_FALSE(NeridaMod::state().postedNotifications.isEmpty());
        EXPECT_EQ(NeridaMod::state().postedNotifications.last(), kChanged);
        // Afterwards both the box and the file hold the opposite of value, which is the starting
        // point for the blocked changes below.
        o.box.setValue(!value);
        EXPECT_EQ(config().boolForKey(key), !value);

        // While settings load or a profile is switched, nothing is written.
        for (bool *flag :
            { &facets::launch(m).loading, &facets::languages(m).switchingLanguageProfiles }) {
            *flag = true;
            facets::partnerSpeller(m).neridaSpellerSettingsChanged = false;
            // The box moves to value but the file must stay behind. The box is put back while the
            // flag is still set, so the two agree again before the next round.
            o.box.setValue(value);
            EXPECT_EQ(config().boolForKey(key), !value);
            EXPECT_FALSE(facets::partnerSpeller(m).neridaSpellerSettingsChanged);
            o.box.setValue(!value);
            *flag = false;
        }
    }
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// A file that was already there keeps its contents, apart from the spelling strategy, which is
// replaced a single time, and the places.
TEST_F(PartnerSpellerTest, AnExistingConfigurationGetsTheStrategyOnceAndIsNeverRecreated)
{
    QDir().mkpath(QFileInfo(configPath()).path());
    {
        macos::NSUserDefaultsMBS existing(configPath());
        // One key the program is expected to replace and one it must leave alone. The other keys
        // of a new configuration are missing on purpose.
        existing.setStringValue(QStringLiteral("SpellingStrategy"), QStringLiteral("BASIS"));
        existing.setIntegerValue(QStringLiteral("MaxNumberOfSuggestions"), 5);
        ASSERT_TRUE(existing.synchronize());
    }
    frmMain &m = main();
    facets::checkControls(m).chkCorrectDialect.setValue(true);  // nothing picked: cancelled
    // The row is added to the list directly, without the sheet, so nothing is posted until the
    // save below.
    facets::checkControls(m).lstDialect.AddRow(
        QStringList { QStringLiteral("Troms"), QStringLiteral("Tromsø") });
    // The tag is what gets saved: 5501 becomes Municipal_5501. The two visible texts do not enter
    // the configuration.
    facets::checkControls(m).lstDialect.setRowTagAt(0, QStringLiteral("5501"));
    NeridaMod::SaveDialectListSettings();
    EXPECT_EQ(config().stringForKey(QStringLiteral("SpellingStrategy")), "RULES_THEN_BASIS");
    EXPECT_EQ(config().integerForKey(QStringLiteral("MaxNumberOfSuggestions")), 5)
        << "the user's file is not rewritten";
    EXPECT_EQ(config().stringArrayForKey(QStringLiteral("GeoLocalizationIdentifiers")),
        QStringList { "Municipal_5501" });
    // A single posting, where the first case had two, because no file was created here.
    EXPECT_EQ(NeridaMod::state().postedNotifications, QStringList { kChanged });

    // Plays a user who goes back to the old strategy after the program has changed it.
    config().setStringValue(QStringLiteral("SpellingStrategy"), QStringLiteral("BASIS"));
    ASSERT_TRUE(config().synchronize());
    // The places are the same as at the last save and the strategy has had its one change, so this
    // save writes nothing and posts nothing.
    NeridaMod::SaveDialectListSettings();
    EXPECT_EQ(config().stringForKey(QStringLiteral("SpellingStrategy")), "BASIS")
        << "once per user";
    EXPECT_EQ(NeridaMod::state().postedNotifications.size(), 1);
}

TEST_F(PartnerSpellerTest, TheChangeSignalOnTheBusReloadsTheServices)
{
    if (!startBus())
        GTEST_SKIP() << "no dbus-daemon";
    // Needs the connection set by startBus(). Listening by itself causes no reload, as the next
    // check shows.
    partnerservices::listen();
    EXPECT_EQ(partnerservices::state().reloads, 0);
    // Sent as another program of the partner's sends it (the program's own posting also
    // reloads at once).
    QDBusConnection other = bus_->connect(QStringLiteral("k38-other"));
    // The same text is used twice: as the interface of the signal and, through objectPath(), as
    // the source of its path.
    const QString object = QStringLiteral("no.korvan.WendrikConfig");
    ASSERT_TRUE(other.send(
        QDBusMessage::createSignal(partnerservices::objectPath(object), object, kChanged)));
    // Two kinds of time meet here. The signal travels over a real bus and needs the event loop to
    // be pumped, while the reload delay runs on the test clock and passes only when the case
    // advances it.
    ASSERT_TRUE(testsupport::pumpUntil([] {
        return partnerservices::state().changeSignals == 1;
    })) << "the services heard the signal";
    EXPECT_EQ(partnerservices::state().reloads, 0) << "not before its time";
    clock().advance(partnerservices::reloadDelayMs);
    EXPECT_EQ(partnerservices::state().reloads, 1);
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join(u'\n').toStdString();
}

// Anyone on the bus may send the change signal: a flood of them makes one reload, not one per
// signal (each reads the configuration and every dialect list).
TEST_F(PartnerSpellerTest, AFloodOfChangeSignalsMakesOneReload)
{
    if (!startBus())
        GTEST_SKIP() << "no dbus-daemon";
    partnerservices::listen();
    QDBusConnection other = bus_->connect(QStringLiteral("k38-flood"));
    const QString object = QStringLiteral("no.korvan.WendrikConfig");
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(other.send(
            QDBusMessage::createSignal(partnerservices::objectPath(object), object, kChanged)));
    }
    // All 200 must have arrived before the clock moves. A signal that came in after the reload
    // would count as a later change and cause another one.
    ASSERT_TRUE(testsupport::pumpUntil([] {
        return partnerservices::state().changeSignals == 200;
    }));
    // The test clock stood still during the flood, so one delay is enough for the whole of it.
    clock().advance(partnerservices::reloadDelayMs);
    EXPECT_EQ(partnerservices::state().reloads, 1);
    // A later signal is a later change: it makes a reload of its own.
    ASSERT_TRUE(other.send(
        QDBusMessage::createSignal(partnerservices::objectPath(object), object, kChanged)));
    // The counter runs on and is not reset by a reload, hence 201.
    ASSERT_TRUE(testsupport::pumpUntil([] {
        return partnerservices::state().changeSignals == 201;
    }));
    clock().advance(partnerservices::reloadDelayMs);
    EXPECT_EQ(partnerservices::state().reloads, 2);
}

// Follows a dialect's words from a file in the resources folder through the services into the
// spell checker, and out again when correction is switched off.
TEST_F(PartnerSpellerTest, TheServicesAcceptTheChosenDialectsWordsWhereAListShips)
{
    // A resources folder of the case's own with one dialect list.
    const QString resources = path(QStringLiteral("Resources"));
    QDir().mkpath(resources + QStringLiteral("/Spelling/Dialects"));
    QFile list(resources + QStringLiteral("/Spelling/Dialects/Municipal_1804.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // One plain word, one with spaces around it and one blank line. They must yield exactly two
    // words, so lines are trimmed and empty ones skipped.
    list.write("kvarsnakkelse\n  bodøsk \n\n");
    list.close();
    // Points the program at this folder, and must be set before the services look for the lists.
    setEnv("LECTAVO_RESOURCES", resources);

    frmMain &m = main();
    facets::checkControls(m).chkCorrectDialect.setValue(true);
    facets::checkControls(m).lstDialect.AddRow(
        QStringList { QStringLiteral("Nordland"), QStringLiteral("Bodø") });
    facets::checkControls(m).lstDialect.setRowTagAt(0, QStringLiteral("1804"));
    facets::checkControls(m).lstDialect.AddRow(
        QStringList { QStringLiteral("Troms"), QStringLiteral("Tromsø") });
    facets::checkControls(m).lstDialect.setRowTagAt(
        1, QStringLiteral("5501"));  // no list ships for it
    SpellingMod::SetupSpeller(false);
    ASSERT_TRUE(SpellingMod::spellChecker);
    // Shows that the word is unknown beforehand, so that its acceptance further down can only come
    // from the dialect list.
    EXPECT_NE(SpellingMod::spellChecker->checkWord(QStringLiteral("kvarsnakkelse")),
        macos::SpellingVerdict::Correct);
    // Rows added directly to the list do not reach the services on their own; this call passes
    // them on.
    NeridaMod::DialectListChanged();
    // Both words come from the list for 1804. The place 5501 has no file and adds nothing.
    EXPECT_EQ(partnerservices::state().dialectWords.size(), 2);
    // The list holds the word in small letters; the form with a capital, as at the start of a
    // sentence, has to pass too.
    EXPECT_EQ(SpellingMod::spellChecker->checkWord(QStringLiteral("Kvarsnakkelse")),
        macos::SpellingVerdict::Correct);
    EXPECT_EQ(SpellingMod::spellChecker->checkWord(QStringLiteral("bodøsk")),
        macos::SpellingVerdict::Correct);

    // A spell checker made anew has them too; turning dialect correction off takes them away.
    SpellingMod::SetupSpeller(true);
    EXPECT_EQ(SpellingMod::spellChecker->checkWord(QStringLiteral("kvarsnakkelse")),
        macos::SpellingVerdict::Correct);
    // The rows stay in the list when the box goes off, so switching it on again below has places
    // to work from and needs no new choice.
    facets::checkControls(m).chkCorrectDialect.setValue(false);
    EXPECT_FALSE(config().boolForKey(QStringLiteral("DialectSupportEnabled")))
        << "the box alone reaches the configuration";
    EXPECT_NE(SpellingMod::spellChecker->checkWord(QStringLiteral("kvarsnakkelse")),
        macos::SpellingVerdict::Correct);
    facets::checkControls(m).chkCorrectDialect.setValue(true);
    EXPECT_TRUE(config().boolForKey(QStringLiteral("DialectSupportEnabled")));
    EXPECT_EQ(SpellingMod::spellChecker->checkWord(QStringLiteral("kvarsnakkelse")),
        macos::SpellingVerdict::Correct);
}

TEST_F(PartnerSpellerTest, TheShippedListHoldsEveryCountyWithItsMunicipalities)
{
    // The result is optional, which keeps "no list found" apart from a list that was read.
    const std::optional<QStringList> counties = NeridaMod::GetCounties();
    ASSERT_TRUE(counties);
    ASSERT_EQ(counties->size(), 15);
    EXPECT_EQ(counties->first(), QStringLiteral("Oslo"));
    // A county's position in this list is the key that GetMunicipals() expects, so the order of
    // the two calls' data must agree.
    const int nordland = int(counties->indexOf(QStringLiteral("Nordland")));
    ASSERT_GE(nordland, 0);
    const QStringList municipals = NeridaMod::GetMunicipals(nordland);
    // An entry is the name and the number joined by a slash; the sheet splits them later.
    EXPECT_TRUE(municipals.contains(QStringLiteral("Bodø/1804")));
    // The sum over all counties shows a loss anywhere in the list, even where no single county is
    // checked.
    int all = 0;
    for (int i = 0; i < counties->size(); ++i)
        all += int(NeridaMod::GetMunicipals(i).size());
    EXPECT_EQ(all, 357);
    // Valid indexes run from 0 to size minus 1. One past the end, and the -1 that stands for "not
    // found" or "no row chosen", give an empty list.
    EXPECT_TRUE(NeridaMod::GetMunicipals(counties->size()).isEmpty());
    EXPECT_TRUE(NeridaMod::GetMunicipals(-1).isEmpty());
}

TEST_F(PartnerSpellerTest, AListOfOurOwnIsReadAsItStands)
{
    const QString resources = path(QStringLiteral("Resources"));
    QDir().mkpath(resources);
    setEnv("LECTAVO_RESOURCES", resources);
    EXPECT_FALSE(NeridaMod::GetCounties()) << "no list: no counties";
    EXPECT_TRUE(NeridaMod::GetMunicipals(0).isEmpty());
    // A missing list is an accepted state and is not logged as a failure.
    EXPECT_TRUE(log().failures().isEmpty());

    QFile file(resources + QStringLiteral("/VellGeoLocations.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each entry tests one rule: untidy spaces and uneven pieces, a county without municipalities,
    // an entry without a name, and a complete county after it that must not be reached.
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>VellGeoLocations</key><array>
<dict><key>County</key><string>  Nord Fylke </string><key>Municipals</key><array>
<string>Alfa/100</string><string> Beta/200/extra </string><string>Gamma</string></array></dict>
<dict><key>County</key><string>Tom</string><key>Municipals</key><array/></dict>
<dict><key>Municipals</key><array/></dict>
<dict><key>County</key><string>Never read</string></dict>
</array></dict></plist>)");
    file.close();
    EXPECT_EQ(NeridaMod::GetCounties(), QStringList({ "Nord Fylke", "Tom" }))
        << "trimmed, and ended at the entry without a name";
    // Only the outer spaces are removed here. The entries keep their pieces, because taking them
    // apart is the sheet's work.
    EXPECT_EQ(NeridaMod::GetMunicipals(0), QStringList({ "Alfa/100", "Beta/200/extra", "Gamma" }));
    EXPECT_TRUE(NeridaMod::GetMunicipals(1).isEmpty());

    // The sheet splits the entries: a third piece is dropped, an entry without an identifier
    // is logged and ends the county's rows.
    frmNeridaDialectSelection &w = fw::WindowInstance<frmNeridaDialectSelection>::get();
    ASSERT_EQ(w.cmbCounty.RowCount(), 2);
    // Gamma still counts as a row: its name was added before the missing identifier was noticed.
    ASSERT_EQ(w.cmbMunicipals.RowCount(), 3);
    EXPECT_EQ(w.cmbMunicipals.RowTextAt(1), QStringLiteral("Beta"));
    EXPECT_EQ(w.cmbMunicipals.RowTagAt(1).toString(), QStringLiteral("200"));
    // Loading a county normally leaves its first municipality selected. The faulty entry ends the
    // loading before that, so nothing is selected.
    EXPECT_EQ(w.cmbMunicipals.SelectedRowIndex(), -1);
    ASSERT_EQ(log().failures().size(), 1);
    // Only the start is compared, since what follows the bracket is the detail of the error.
    EXPECT_TRUE(log().failures()[0].startsWith(
        QStringLiteral("frmNeridaDialectSelection.LoadMunicipals Error (")));
    // OK with nothing chosen adds nothing.
    w.btnOK.Press();
    EXPECT_EQ(facets::checkControls(main()).lstDialect.RowCount(), 0);
    EXPECT_TRUE(NeridaMod::state().postedNotifications.isEmpty());
}

TEST_F(PartnerSpellerTest, PictureOfTheDialectSheet)
{
    frmNeridaDialectSelection &w = fw::WindowInstance<frmNeridaDialectSelection>::get();
    EXPECT_EQ(w.Title(), QStringLiteral("Dialekt"));
    EXPECT_EQ(w.cmbCounty.SelectedRowText(), QStringLiteral("Oslo"));
    EXPECT_EQ(w.cmbMunicipals.SelectedRowText(), QStringLiteral("Oslo"));
    // Choosing a county by row refills the municipalities and selects the first, replacing Oslo's.
    w.cmbCounty.chooseRow(rowOf(w.cmbCounty, QStringLiteral("Vestland")));
    EXPECT_EQ(w.cmbMunicipals.SelectedRowText(), QStringLiteral("Bergen")) << "the first one";
    w.Show();
    testsupport::writeScreenshot(w.widget(), QStringLiteral("DialectSelection.png"));
    w.btnCancel.Press();
    EXPECT_EQ(facets::checkControls(main()).lstDialect.RowCount(), 0);
}

// The wizard has its own, shorter list beside the main window's. Additions go into both, and
// removals must find the same place in both although the row numbers differ.
TEST_F(PartnerSpellerTest, TheWizardAddsAndRemovesDialectsByTheirIdentifier)
{
    frmMain &m = main();
    app->mnuStartupWizard();
    frmNeridaWizard *wizard = frmNeridaWizard::existing();
    ASSERT_NE(wizard, nullptr);
    app->mnuStartupWizard();
    EXPECT_EQ(frmNeridaWizard::existing(), wizard) << "one wizard";
    EXPECT_EQ(wizard->Title(), QStringLiteral("Velkommen til Nerida"));
    // The wizard's start-up work waits for a timer on the test clock. The further 1000 ms show
    // that the timer does not repeat.
    clock().advance(200);
    EXPECT_EQ(wizard->launchCount, 1);
    clock().advance(1000);
    EXPECT_EQ(wizard->launchCount, 1) << "once";

    // Removing from the empty list: logged, nothing removed.
    wizard->segAddRemoveDialect.PressSegment(1);
    ASSERT_EQ(log().failures().size(), 1);

    // The main window holds a dialect the wizard does not show.
    facets::checkControls(m).lstDialect.AddRow(
        QStringList { QStringLiteral("Oslo"), QStringLiteral("Oslo") });
    // Oslo takes row 0 of the main window only, so from now on each wizard row sits one lower
    // there: wizard row 0 is main row 1.
    facets::checkControls(m).lstDialect.setRowTagAt(0, QStringLiteral("0301"));
    pick(QStringLiteral("Troms"), QStringLiteral("Tromsø"));
    wizard->segAddRemoveDialect.PressSegment(0);
    pick(QStringLiteral("Finnmark"), QStringLiteral("Alta"));
    wizard->segAddRemoveDialect.PressSegment(0);
    ASSERT_EQ(wizard->lstDialect.RowCount(), 2);
    ASSERT_EQ(facets::checkControls(m).lstDialect.RowCount(), 3);
    // The wizard already has rows.
    wizard->chkCorrectDialect.setValue(true);

    testsupport::writeScreenshot(wizard->widget(), QStringLiteral("StartupWizardWelcome.png"));
    // The first picture shows the panel the wizard opens with, the second the panel at index 2.
    wizard->tpWizard.setSelectedPanelIndex(2);
    testsupport::writeScreenshot(wizard->widget(), QStringLiteral("StartupWizard.png"));

    wizard->lstDialect.setSelectedRowIndex(0);  // Tromsø, row 1 of the main window
    // The main window holds 0301, 5501 and 5601, the wizard 5501 and 5601. Removing main row 0
    // would take Oslo; going by the tag 5501 takes Tromsø.
    wizard->segAddRemoveDialect.PressSegment(1);
    ASSERT_EQ(facets::checkControls(m).lstDialect.RowCount(), 2);
    EXPECT_EQ(facets::checkControls(m).lstDialect.RowTagAt(0).toString(), QStringLiteral("0301"))
        << "not by row number";
    EXPECT_EQ(facets::checkControls(m).lstDialect.RowTagAt(1).toString(), QStringLiteral("5601"));
    // The configuration is written from the main window's list, so it includes Oslo, which the
    // wizard never showed.
    EXPECT_EQ(config().stringArrayForKey(QStringLiteral("GeoLocalizationIdentifiers")),
        QStringList({ "Municipal_0301", "Municipal_5601" }));
    EXPECT_TRUE(wizard->chkCorrectDialect.Value());
    // Alta has moved up to row 0 and is the wizard's last row.
    wizard->lstDialect.setSelectedRowIndex(0);
    wizard->segAddRemoveDialect.PressSegment(1);
    // The wizard's box follows the wizard's own list: it goes off although the main window still
    // holds Oslo.
    EXPECT_FALSE(wizard->chkCorrectDialect.Value()) << "its last row went";
    EXPECT_EQ(facets::checkControls(m).lstDialect.RowCount(), 1);
}

}  // namespace
