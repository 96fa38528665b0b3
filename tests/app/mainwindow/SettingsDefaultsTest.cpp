// The defaults registered for every settings key, in every edition, with the settings pane's
// tabs present and removed. The expected table is written from what each key's defaults are
// meant to be, independently of the program's own table.
#include "app/mainwindow/SettingsTestSupport.h"
#include "core/AppTexts.h"
#include "mainwindow/SettingsLoadingFacet.h"
#include "mainwindow/SettingsStoringFacet.h"
#include "mainwindow/SettingsTabsFacet.h"
#include "platform/framework/DateTime.h"
#include "platform/framework/Screens.h"
#include "platform/framework/SpecialFolder.h"

#include <QDir>

#include <array>
#include <optional>

namespace {

using settingstest::SettingsTest;

// The settings-pane flag a default is registered under.
enum class Gate {
    // Rows under this gate are expected in both passes, with the tab flags on and with them off.
    None,
    // From here on each gate stands for one tab flag that setAllTabs switches. The flags are
    // switched together, so a row's gate decides only whether it may disappear with the tabs;
    // naming the wrong tab among these would not make the test fail.
    Highlight,
    Check,
    Homophones,
    Spellings,
    Predict,
    General,
    Window,
    Training,
    Scan,
    View
};

// Top keys sit directly in the store's dictionary. Profile keys sit one level down, in the map
// stored under the profile's language, here "en-GB".
enum class Where { Top, Profile };

// One row for one key. A row is also a claim of absence: where its value is empty or its gate is
// closed, the test demands that the key is missing.
struct Expected
{
    const char *key;
    Where where;
    // Any gate but None makes the key expected only while the tab flags are on.
    Gate gate;
    // By edition: main, SE, Nerida, Pomerel; nothing where no default is registered.
    std::array<std::optional<QVariant>, 4> value;
};

// The default is the same in the four editions. An empty text passed here still fills the
// optional, so the key must be present and hold "", which differs from nullopt, where the key must
// be missing.
std::array<std::optional<QVariant>, 4> all(const QVariant &v)
{
    return { v, v, v, v };
}
// The last slot is Pomerel's, so "hover" is expected as true at indexes 0 to 2 and must be missing
// at index 3.
std::array<std::optional<QVariant>, 4> notPomerel(const QVariant &v)
{
    return { v, v, v, std::nullopt };
}
std::array<std::optional<QVariant>, 4> mainOnly(const QVariant &v)
{
    return { v, std::nullopt, std::nullopt, std::nullopt };
}
// Gives the whole-number rows one type, qint64. The width the store uses is not tested, because
// comparable widens int before values are compared.
QVariant i64(qint64 v)
{
    return QVariant::fromValue(v);
}

// The expected values that depend on the machine or the moment. The test fills them from the
// framework classes and its own folder, so the table holds no fixed paths, positions or times.
struct Environment
{
    QString music;
    QString documents;
    // Base of the vertical window positions. With an available top of 25, "checkscreentop" is
    // expected at 175, "predictscreentop" at 145 and "top" at 40.
    int availableTop = 0;
    // Base of the horizontal positions, which are each 100 further in: a display starting at 0
    // gives 100 for "checkscreenleft", "predictscreenleft" and "left".
    int left = 0;
    QString word;  // the Word application's path, or ""
    QString recordTime;
};

// The test compares complete key lists with this table, so a newly registered default needs a row
// here or the test fails. A key must have one row only: a second would put it twice into the
// expected list, which then no longer equals the store's keys. The order of rows is free, since
// the lists are sorted first.
std::vector<Expected> expectedDefaults(const Environment &env)
{
    // For keys that must have no default in any edition, whatever the tabs. Such a row makes an
    // accidental registration fail under the key's own name.
    const std::array<std::optional<QVariant>, 4> nothing {};
    return {
        { "languageProfile", Where::Top, Gate::None, all(QString("en-GB")) },
        // The interface is Danish in these tests.
        { "languageProfileList", Where::Top, Gate::None,
            { QStringList { "da", "en-GB", "de" }, QString(), QStringList { "da", "en-GB", "de" },
                QString() } },

        { "voicename", Where::Profile, Gate::None, all(QString("Vantra Daniel")) },
        { "voicespeed", Where::Profile, Gate::None, all(i64(180)) },
        { "hover", Where::Profile, Gate::None, notPomerel(true) },
        { "hoversafari", Where::Profile, Gate::None, notPomerel(true) },
        { "select", Where::Profile, Gate::None, notPomerel(true) },
        { "echocharacters", Where::Profile, Gate::None, notPomerel(false) },
        { "characterwav", Where::Profile, Gate::None, notPomerel(false) },
        { "characterwavmale", Where::Profile, Gate::None, notPomerel(true) },
        { "echowords", Where::Profile, Gate::None, notPomerel(false) },
        { "echosentences", Where::Profile, Gate::None, notPomerel(false) },
        { "echodictation", Where::Profile, Gate::None, notPomerel(false) },
        { "pause", Where::Profile, Gate::None, notPomerel(false) },
        { "stopsentence", Where::Profile, Gate::None, notPomerel(false) },
        { "skipreferences", Where::Profile, Gate::None, nothing },
        { "saveaudiodir", Where::Top, Gate::None, notPomerel(env.music) },
        { "ExcludedVoices", Where::Top, Gate::None,
            all(QStringList { "Albert", "Bad News", "Bahh", "Bells", "Boing", "Bubbles", "Cellos",
                "Deranged", "Good News", "Hysterical", "Organ", "Pipe Organ", "Trinoids", "Whisper",
                "Zarvox", "Junior", "Ralph", "Fred", "Princess", "Agnes", "Kathy", "Eddy", "Flo",
                "Grandma", "Grandpa", "Reed", "Rocko", "Sandy", "Shelley", "Jacques", "Jester",
                "Superstar", "Wobble" }) },
        { "ShowCompactVoices", Where::Top, Gate::None, all(true) },
        { "SpeechEngagedCount", Where::Top, Gate::None, all(i64(0)) },
        { "SpeechCancelledCount", Where::Top, Gate::None, all(i64(0)) },
        { "SpeechRecordTime", Where::Top, Gate::None, all(env.recordTime) },

        { "highlightelement", Where::Top, Gate::Highlight, all(i64(2)) },
        { "focussentence", Where::Top, Gate::Highlight, all(false) },
        { "showbackground", Where::Top, Gate::Highlight, all(false) },
        { "highlightcolour", Where::Top, Gate::Highlight, all(QString("&h000000FF")) },
        { "highlightbackcolour", Where::Top, Gate::Highlight, all(QString("no highlight")) },
        { "checkscreenexpanded", Where::Top, Gate::Check, all(true) },
        { "speakcheckonhover", Where::Top, Gate::Check, all(true) },
        { "checkscreentop", Where::Top, Gate::Check, all(i64(env.availableTop + 150)) },
        { "checkscreenleft", Where::Top, Gate::Check, all(i64(env.left + 100)) },
        { "homophonecolour", Where::Top, Gate::Homophones, all(QString("&h000000FF")) },
        { "homophonecolumnwidths", Where::Profile, Gate::Homophones,
            all(QString("5%,20%,40%,150%")) },
        { "spellingscolumnwidths", Where::Profile, Gate::Spellings, all(QString("50%,50%")) },

        // Prediction: the main edition and Nerida; the pane of SE and Pomerel has no Predict
        // tab, which the gate covers.
        { "predict", Where::Top, Gate::General, all(false) },
        { "predictscreentop", Where::Top, Gate::Predict, all(i64(env.availableTop + 120)) },
        { "predictscreenleft", Where::Top, Gate::Predict, all(i64(env.left + 100)) },
        { "predictscreenwidth", Where::Top, Gate::Predict, all(i64(220)) },
        { "predictscreenheight", Where::Top, Gate::Predict, all(i64(220)) },
        { "predictdictionaryindex", Where::Profile, Gate::Predict, all(i64(0)) },
        { "predictionfileinputdirectory", Where::Top, Gate::General, all(env.documents) },
        { "predictincbasic", Where::Profile, Gate::Predict, all(false) },
        { "predictautoadd", Where::Top, Gate::General, all(true) },
        { "predictspellcheck", Where::Top, Gate::General, all(true) },
        { "predictlearnorder", Where::Top, Gate::General, all(true) },
        { "predictlearnfreq", Where::Top, Gate::General, all(true) },
        { "predictsave", Where::Top, Gate::General, all(false) },
        { "predictlistwords", Where::Top, Gate::Window, all(i64(1)) },
        { "predictshowignored", Where::Top, Gate::Window, all(true) },
        { "predictnextword", Where::Top, Gate::Window, all(true) },
        { "predictshowpictures", Where::Top, Gate::Window, all(true) },
        { "spellasyoutype", Where::Top, Gate::None, nothing },
        { "grammarcheck", Where::Top, Gate::None, nothing },
        { "predicttextcolour", Where::Top, Gate::Predict, all(QString("&h01000000")) },
        { "predictbackcolour", Where::Top, Gate::Predict, all(QString("&h01FFFFFF")) },
        { "predicttextcolourdm", Where::Top, Gate::Predict, all(QString("&h01FFFFFF")) },
        { "predictbackcolourdm", Where::Top, Gate::Predict, all(QString("&h00212121")) },
        { "predicttrainingsource", Where::Top, Gate::Training, all(i64(0)) },
        { "predicttrainnewwords", Where::Top, Gate::Training, all(true) },
        { "predicttrainwordorder", Where::Top, Gate::Training, all(true) },
        { "predicttrainwordfreq", Where::Top, Gate::Training, all(true) },

        { "scanlanguage", Where::Profile, Gate::Scan, all(i64(-1)) },
        { "scanviewresult", Where::Top, Gate::Scan, all(true) },
        { "scanviewresultoption", Where::Top, Gate::Scan, all(QString("vantra")) },
        { "lastscanfiletype", Where::Top, Gate::Scan, all(QString("pdf")) },
        { "scanfileinputdirectory", Where::Top, Gate::Scan, all(env.documents) },
        { "scanfileoutputdirectory", Where::Top, Gate::Scan, all(env.documents) },
        { "top", Where::Top, Gate::None, all(i64(env.availableTop + 15)) },
        { "left", Where::Top, Gate::None, all(i64(env.left + 100)) },
        { "wordlocation", Where::Top, Gate::None, all(env.word) },
        { "pageslocation", Where::Top, Gate::None, all(QString()) },
        { "dictionaryscreentop", Where::Top, Gate::None, nothing },
        { "dictionaryscreenleft", Where::Top, Gate::None, nothing },
        { "dictionaryscreenwidth", Where::Top, Gate::None, nothing },
        { "dictionaryscreenheight", Where::Top, Gate::None, nothing },
        { "TimesPopoverShownOnLaunch", Where::Top, Gate::None, all(i64(0)) },
        { "TimesPopoverShownOnDock", Where::Top, Gate::None, all(i64(0)) },

        // The toolbar; the Dictate item is hidden in these tests.
        { "ShowPlay", Where::Top, Gate::None, notPomerel(true) },
        { "ShowStop", Where::Top, Gate::None, notPomerel(true) },
        { "ShowScan", Where::Top, Gate::None, notPomerel(true) },
        { "ShowSaveAudio", Where::Top, Gate::None, notPomerel(true) },
        { "ShowDictate", Where::Top, Gate::None, notPomerel(false) },
        { "ShowPredict", Where::Top, Gate::None, { true, std::nullopt, true, std::nullopt } },
        { "ShowFont", Where::Top, Gate::None, mainOnly(false) },
        { "ShowSpacing", Where::Top, Gate::None, mainOnly(false) },
        { "ShowExtras", Where::Top, Gate::None, mainOnly(true) },
        { "ShowCheck", Where::Top, Gate::None, { true, std::nullopt, true, true } },
        { "ShowHomophones", Where::Top, Gate::None, { true, std::nullopt, std::nullopt, true } },
        { "ShowCaptions", Where::Top, Gate::View, all(true) },
        { "ButtonSizeRegular", Where::Top, Gate::View, all(true) },
        { "ToolbarOrder", Where::Top, Gate::None,
            { QStringList { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolFont",
                  "toolSpacing", "toolHomophones", "toolCheck", "toolPredict", "toolSaveAudio",
                  "toolExtras" },
                QStringList { "toolPlay", "toolStop", "toolScan", "toolDictate", "toolSaveAudio" },
                QStringList { "toolPlay", "toolScan", "toolDictate", "toolCheck", "toolDictionary",
                    "toolPredict", "toolSaveAudio" },
                QStringList { "toolHomophones", "toolCheck" } } },

        // The desktop's own applications (ExtrasDefaultsTest); the case's folders hold none.
        { "ExtrasFiles", Where::Top, Gate::None, mainOnly(QVariantList {}) },
        // The empty Text, not a list.
        { "ExtrasFilesOnStartup", Where::Top, Gate::None, mainOnly(QString()) },
        { "ExtrasFilesOnQuit", Where::Top, Gate::None, mainOnly(QString()) },
    };
}

// Lists compare element by element, whatever list type holds them.
QVariant comparable(const QVariant &v)
{
    // QVariants holding a QStringList and a QVariantList do not compare equal even with the same
    // texts, so a list of texts is turned into the general list first.
    if (v.metaType() == QMetaType::fromType<QStringList>()) {
        const QStringList texts = v.toStringList();
        return QVariant(QVariantList(texts.begin(), texts.end()));
    }
    // An int 180 and a qint64 180 both become the qint64 180.
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
        return QVariant::fromValue<qint64>(v.toLongLong());
    if (v.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList out;
        // Recursion gives the elements the same treatment, so a list of ints matches a list of
        // qint64 with the same numbers. Maps are not opened; they fall through and are returned as
        // they are.
        for (const QVariant &e : v.toList())
            out.append(comparable(e));
        return out;
    }
    return v;
}

// Used only for failure messages. The type name goes before each plain value, so an empty text
// still shows as a QString and a number can be told from a text with the same digits. The list
// "da", "de" becomes "[QString da, QString de]".
std::string describe(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QVariantList>()
        || v.metaType() == QMetaType::fromType<QStringList>()) {
        QStringList parts;
        for (const QVariant &e : v.toList())
            parts.append(QString::fromStdString(describe(e)));
        return QString("[" + parts.join(", ") + "]").toStdString();
    }
    // QVariant::toString gives no text for a map, so its entries are written out one by one, in
    // the map's key order.
    if (v.metaType() == QMetaType::fromType<QVariantMap>()) {
        QStringList parts;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            parts.append(it.key() + ": " + QString::fromStdString(describe(it.value())));
        return QString("{" + parts.join(", ") + "}").toStdString();
    }
    return QString(QString(v.metaType().name()) + " " + v.toString()).toStdString();
}

class SettingsDefaultsTest : public SettingsTest
{
protected:
    // Sets the ten flags that match the ten gates other than None. They belong to the running
    // window, so this comes after the app is started and before LoadDefaultSettings reads them.
    // They are forced on in every edition, even one whose pane lacks the tab, which is why the
    // Predict rows expect a value in all four.
    void setAllTabs(bool on)
    {
        frmMain &w = main();
        for (bool *flag : { &facets::settingsTabs(w).tabHighlightShowing,
                 &facets::settingsTabs(w).tabCheckShowing,
                 &facets::settingsTabs(w).tabCheckHomophonesShowing,
                 &facets::settingsTabs(w).tabCheckSpellingsShowing,
                 &facets::settingsTabs(w).tabPredictShowing,
                 &facets::settingsTabs(w).tabPredictGeneralShowing,
                 &facets::settingsTabs(w).tabPredictWindowShowing,
                 &facets::settingsTabs(w).tabPredictTrainingShowing,
                 &facets::settingsTabs(w).tabScanShowing, &facets::settingsTabs(w).tabViewShowing })
            *flag = on;
    }
};

// Runs eight passes, four editions with the tabs on and then off, each with a freshly started app.
// Every pass checks each row of the table and then the complete key lists, so missing, wrong and
// surplus defaults all show.
TEST_F(SettingsDefaultsTest, EachEditionRegistersTheDefaultsOfItsKeysUnderTheTabsItsPaneHas)
{
    Environment env;
    env.music = fw::SpecialFolder::Music().NativePath();
    env.documents = fw::SpecialFolder::Documents().NativePath();
    env.availableTop = fw::DesktopDisplay::DisplayAt(0).AvailableTop;
    env.left = fw::DesktopDisplay::DisplayAt(0).Left;
    // An application bundle is a directory, so an empty one is enough for "wordlocation" to name
    // it. No other bundle is made, and "pageslocation" is therefore expected to be empty.
    ASSERT_TRUE(QDir().mkpath(path("Applications/Microsoft Word.app")));
    env.word = path("Applications/Microsoft Word.app");

    // The number serves both as the LectavoType and as the index into a row's values, so the order
    // main, SE, Nerida, Pomerel in the table must follow the enumeration.
    for (int edition = 0; edition < 4; ++edition) {
        for (const bool tabs : { true, false }) {
            SCOPED_TRACE(
                "edition " + std::to_string(edition) + (tabs ? ", every tab" : ", no tab"));
            // The Danish interface is what puts "da" first in the expected "languageProfileList"
            // of the main edition and Nerida.
            startStoreApp(static_cast<LectavoType>(edition), QStringLiteral("da"));
            // The state from here to the tab flags is input to LoadDefaultSettings and must be in
            // place before the call. The app is started anew in each pass, so it is set again each
            // time.
            GlobalMod::state().applicationsDirectory = fw::FolderItem(path("Applications"));
            // This language is the expected "languageProfile" and also the key under which the
            // profile defaults are looked up below.
            GlobalMod::state().appLanguage = QStringLiteral("en-GB");
            // The hidden item is why "ShowDictate" is expected as false while the other play
            // buttons are true.
            setDictateMenuVisible(false);
            setAllTabs(tabs);
            // Compared as exact text, so it is taken again in each pass, right before the defaults
            // are registered.
            env.recordTime = fw::DateTime::Now().AddHours(8).SQLDateTime();

            facets::settingsStoring(main()).LoadDefaultSettings();

            // LoadDefaultSettings reports trouble in the log, so an early end shows here with its
            // reason, ahead of the keys that would be missing because of it.
            EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();
            // Nothing is stored in a new store: what it holds is what was registered.
            QVariantMap top = facets::settingsLoading(main()).userPrefs->dictionaryRepresentation();
            top.remove("AppleLanguages");  // the system's languages, not a default of ours
            // If no profile defaults were registered this is an empty map, and the first Profile
            // row then fails as a missing key.
            const QVariantMap profile = top.value("en-GB").toMap();
            QStringList expectedTop { "en-GB" };  // the profile defaults' own key
            QStringList expectedProfile;
            for (const Expected &e : expectedDefaults(env)) {
                SCOPED_TRACE(e.key);
                // With the tabs off only the rows under Gate::None remain expected.
                const bool gateOpen = e.gate == Gate::None || tabs;
                const std::optional<QVariant> &want = e.value[edition];
                const QVariantMap &where = e.where == Where::Top ? top : profile;
                if (want && gateOpen) {
                    (e.where == Where::Top ? expectedTop : expectedProfile).append(e.key);
                    // Ends the test at the first missing key, since comparing the value of an
                    // absent key would say nothing useful.
                    ASSERT_TRUE(where.contains(e.key));
                    EXPECT_EQ(comparable(where.value(e.key)), comparable(*want))
                        << describe(where.value(e.key)) << " instead of " << describe(*want);
                    // Every kind as the store keeps it: lists stay lists, texts texts.
                    EXPECT_EQ(where.value(e.key).canConvert<QVariantList>()
                            && where.value(e.key).metaType() != QMetaType::fromType<QString>(),
                        want->canConvert<QVariantList>()
                            && want->metaType() != QMetaType::fromType<QString>());
                } else {
                    // Reached for two reasons: the edition has no default, such as "ShowPredict"
                    // in SE, or the tabs are off and the row has a gate.
                    EXPECT_FALSE(where.contains(e.key));
                }
            }
            // A QVariantMap returns its keys in ascending order, so the expected names are sorted
            // to match.
            expectedTop.sort();
            expectedProfile.sort();
            // The row checks cannot see a key that the table does not name; comparing all the keys
            // does.
            EXPECT_EQ(top.keys(), expectedTop);
            EXPECT_EQ(profile.keys(), expectedProfile);
            stopApp();
        }
    }
}

// The opposite of the case with a Word bundle: both locations must still be registered, as empty
// texts.
TEST_F(SettingsDefaultsTest, WithoutAnApplicationsFolderTheDocumentApplicationsAreNotThere)
{
    startStoreApp();
    GlobalMod::state().appLanguage = QStringLiteral("en-GB");
    setDictateMenuVisible(true);
    // Guards the premise. If the fixture supplied a folder, the expectations below would no longer
    // be about a missing one.
    ASSERT_TRUE(GlobalMod::state().applicationsDirectory.isNull());
    facets::settingsStoring(main()).LoadDefaultSettings();
    EXPECT_TRUE(log().failures().isEmpty()) << log().failures().join("\n").toStdString();
    // The expected QVariant holds an empty text, which an invalid QVariant does not equal, so a
    // default that was never registered would fail here.
    EXPECT_EQ(facets::settingsLoading(main()).userPrefs->objectForKey("wordlocation"),
        QVariant(QString()));
    EXPECT_EQ(facets::settingsLoading(main()).userPrefs->objectForKey("pageslocation"),
        QVariant(QString()));
}

// startApp, unlike startStoreApp, leaves the window without a preferences store. Comparing the
// whole failure list shows that the call ends with this one line and no further errors after it.
TEST_F(SettingsDefaultsTest, WithoutAStoreNothingIsRegisteredAndThatIsSaid)
{
    startApp();
    setDictateMenuVisible(true);
    facets::settingsStoring(main()).LoadDefaultSettings();
    EXPECT_EQ(log().failures(),
        QStringList { "frmMain.LoadDefaultSettings Error (1001): There is no preferences store" });
}

}  // namespace
